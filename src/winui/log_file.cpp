#include "winui/log_file.h"

#include <windows.h>

#include <shlobj.h>

#include <exception>
#include <memory>
#include <utility>
#include <string_view>
#include <vector>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "platform/diag_log.h"
#include "platform/spdlog_sink.h"
#include "platform/win32/wide_text.h"

namespace zq::winui {

std::wstring defaultLogFolder() {
  PWSTR folder = nullptr;
  std::wstring out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder)) && folder)
    out = std::wstring(folder) + L"\\zelqon-client";
  CoTaskMemFree(folder);
  return out;
}

bool installLogFile(const std::wstring& folder, std::size_t maxBytes, int olderFiles) {
  if (folder.empty()) return false;
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);  // also when it exists
  try {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(folder + L"\\client.log", maxBytes,
                                                                          static_cast<std::size_t>(olderFiles)));
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err != nullptr && err != INVALID_HANDLE_VALUE) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    installSpdlogSinks(std::move(sinks), spdlog::level::debug);
    return true;
  } catch (const std::exception& e) {
    logWarn("opening the log file failed in " + win32::narrow(folder) + ": " + e.what());
    return false;
  }
}

}  // namespace zq::winui
