#pragma once
// The diagnostic log: what happened, for a failure a user reports. The toolkit-free
// code writes lines through these functions; the program entry installs the sink
// (a rotating file, stderr in debug runs). Without a sink, lines go to stderr.
//
// Never pass a password, a check code or a credential issued by the service:
// write "***" in its place.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace zq {

enum class LogLevel { Debug, Info, Warn, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Installs the sink that receives every line (thread-safe); an empty sink
// restores the stderr default. Returns the previous sink.
LogSink setLogSink(LogSink sink);

void logLine(LogLevel level, std::string_view text);
inline void logDebug(std::string_view text) { logLine(LogLevel::Debug, text); }
inline void logInfo(std::string_view text) { logLine(LogLevel::Info, text); }
inline void logWarn(std::string_view text) { logLine(LogLevel::Warn, text); }
inline void logError(std::string_view text) { logLine(LogLevel::Error, text); }

// Inside a catch block: what the failure being handled says (its what(), or
// "unknown error").
std::string currentFailureText();

// Inside a catch block: writes the failure being handled to the log with the
// step's name (the program then goes on without the step).
void logCurrentFailure(std::string_view stepName);

// Runs one named step and goes on when it throws: the failure is written to the
// log with the step's name. Returns false when the step failed.
bool guardStep(std::string_view stepName, const std::function<void()>& step);

// Runs one named step that yields a value; when it throws, the failure is written
// to the log with the step's name and `fallback` is returned in its place.
template <typename T, typename Step>
T guardStepOr(std::string_view stepName, T fallback, Step&& step) {
  T result = std::move(fallback);
  guardStep(stepName, [&] { result = step(); });
  return result;
}

}  // namespace zq
