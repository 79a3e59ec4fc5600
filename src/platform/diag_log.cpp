/*
 * Sends diagnostic lines to one replaceable sink, with stderr as the fallback when no sink is set.
 * The sink and its mutex are function-local statics, so they are built on first use. `logLine`
 * holds the mutex while the sink runs, which keeps lines from different threads whole; a sink that
 * logged through `logLine` itself would block on that same mutex.
 */
#include "platform/diag_log.h"

#include <cstdio>
#include <exception>
#include <mutex>

namespace zq {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

LogSink& currentSink() {
  static LogSink sink;
  return sink;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

LogSink setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  LogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

void logLine(LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (currentSink()) {
    currentSink()(level, text);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
}

std::string currentFailureText() {
  try {
    // Rethrows the exception currently being handled so it can be matched by type. Called outside
    // a catch block, this would call std::terminate.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

void logCurrentFailure(std::string_view stepName) { logWarn(std::string(stepName) + " failed: " + currentFailureText()); }

// Catches everything, including exceptions not derived from std::exception. Those are logged as
// "unknown error".
bool guardStep(std::string_view stepName, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (...) {
    logCurrentFailure(stepName);
  }
  return false;
}

}  // namespace zq
