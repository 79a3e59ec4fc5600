#pragma once
// Routes the program's log lines to spdlog sinks (a rotating file, stderr). The
// front-ends' log files share it; only they have spdlog on their include path.
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "platform/diag_log.h"

namespace zq {

inline spdlog::level::level_enum spdlogLevel(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::err;
}

// Every line from now on goes to `sinks` through the logger "client", written
// to disk at once from level `flushFrom` up.
inline void installSpdlogSinks(std::vector<spdlog::sink_ptr> sinks, spdlog::level::level_enum flushFrom) {
  auto logger = std::make_shared<spdlog::logger>("client", sinks.begin(), sinks.end());
  logger->set_level(spdlog::level::debug);
  logger->flush_on(flushFrom);
  setLogSink([logger = std::move(logger)](LogLevel level, std::string_view text) {
    logger->log(spdlogLevel(level), "{}", text);
  });
}

}  // namespace zq
