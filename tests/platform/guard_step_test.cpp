// A guarded step that throws is written to the log with its name and the error,
// and the program goes on with the step's fallback.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/diag_log.h"

namespace zq {
namespace {

// Swaps in a sink that records each line with its level as a prefix, and puts the previous sink
// back when it goes out of scope, so the tests can compare the exact log text.
struct LogCapture {
  std::vector<std::string> lines;
  LogSink previous;
  LogCapture() {
    previous = setLogSink([this](LogLevel level, std::string_view text) {
      lines.push_back(std::string(level == LogLevel::Warn ? "warn: " : "other: ") + std::string(text));
    });
  }
  ~LogCapture() { setLogSink(std::move(previous)); }
};

// A step that throws makes guardStep return false and logs "<name> failed: <message>" at warn
// level. A thrown value that is not a standard exception is logged as "unknown error", and a step
// that succeeds logs nothing.
TEST(GuardStep, ReportsWhetherTheStepRanAndLogsOnlyAFailure) {
  LogCapture log;
  int ran = 0;
  EXPECT_TRUE(guardStep("counting", [&] { ++ran; }));
  EXPECT_FALSE(guardStep("storing the options", [&] {
    ++ran;
    throw std::runtime_error("registry refused");
  }));
  EXPECT_FALSE(guardStep("hang-up", [] { throw 7; }));
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"warn: storing the options failed: registry refused",
                                                 "warn: hang-up failed: unknown error"}));
}

TEST(GuardStep, LogCurrentFailureNamesTheStepInsideACatch) {
  LogCapture log;
  try {
    throw std::out_of_range("row 9");
  } catch (...) {
    logCurrentFailure("line list click");
  }
  EXPECT_EQ(log.lines, (std::vector<std::string>{"warn: line list click failed: row 9"}));
}

// The second lambda's return type is spelled out because it only throws; without it the lambda
// would return void and not match the fallback's type.
TEST(GuardStepOr, GivesTheStepsValueOrTheFallbackAfterLoggingTheFailure) {
  LogCapture log;
  EXPECT_EQ(guardStepOr("status report", std::string("none"), [] { return std::string("ok"); }), "ok");
  EXPECT_EQ(guardStepOr("status report", std::string("none"),
                        []() -> std::string { throw std::runtime_error("no route to host"); }),
            "none");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"warn: status report failed: no route to host"}));
}

}  // namespace
}  // namespace zq
