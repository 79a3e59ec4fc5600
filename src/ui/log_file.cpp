#include "ui/log_file.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/diag_log.h"

namespace zq {

std::string defaultLogFolder() {
  namespace fs = std::filesystem;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
    return (fs::path(state) / "zelqon-client").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "state" / "zelqon-client").string();
  return (fs::temp_directory_path() / "zelqon-client").string();
}

bool installLogFile(const std::string& folder, bool alsoStderr) {
  try {
    std::filesystem::create_directories(folder);
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        (std::filesystem::path(folder) / "client.log").string(), 1024 * 1024, 3));
    if (alsoStderr) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    auto logger = std::make_shared<spdlog::logger>("client", sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::info);
    setLogSink([logger](LogLevel level, std::string_view text) {
      switch (level) {
        case LogLevel::Debug: logger->debug("{}", text); break;
        case LogLevel::Info: logger->info("{}", text); break;
        case LogLevel::Warn: logger->warn("{}", text); break;
        case LogLevel::Error: logger->error("{}", text); break;
      }
    });
    return true;
  } catch (const std::exception& e) {
    logWarn(std::string("opening the log file failed: ") + e.what());
    return false;
  }
}

}  // namespace zq
