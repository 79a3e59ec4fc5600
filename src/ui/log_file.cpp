/*
 * Chooses the log folder from the environment and installs spdlog sinks: a rotating client.log in
 * that folder and, when asked, a coloured stderr sink.
 */
#include "ui/log_file.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "platform/diag_log.h"
#include "platform/spdlog_sink.h"

namespace zq {

std::string defaultLogFolder() {
  namespace fs = std::filesystem;
  // XDG_STATE_HOME wins when it is set and non-empty, then HOME's .local/state. With neither, the
  // system temp directory is used.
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
    installSpdlogSinks(std::move(sinks), spdlog::level::info);
    return true;
  } catch (const std::exception& e) {
    logWarn(std::string("opening the log file failed: ") + e.what());
    return false;
  }
}

}  // namespace zq
