/*
 * Sets up the diagnostic log file: where it lives, a refusal to open it through links, and the
 * spdlog sinks it installs. installLogFile creates the folder and asks redirectedLogPath whether
 * the folder or any of the rotated file names leads elsewhere. Only when none does is a rotating
 * file sink installed, plus a stderr sink when the process has a standard error handle. Every
 * failure is logged as a warning and returns false, leaving the existing sinks in place.
 */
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
  // An empty string comes back when the known folder cannot be resolved; installLogFile then gives
  // up.
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder)) && folder)
    out = std::wstring(folder) + L"\\zelqon-client";
  // The buffer is freed on both paths; CoTaskMemFree accepts the null left by a failed call.
  CoTaskMemFree(folder);
  return out;
}

namespace {

// A path that leads elsewhere: a junction or symbolic link (a reparse point),
// or a file with a second name (a hard link) that other folders may hold.
bool leadsElsewhere(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A name that does not exist is allowed, because the rotating sink creates it.
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;  // not there: made by the log itself
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // FILE_FLAG_OPEN_REPARSE_POINT opens the name itself without following it, and the broad share
  // mode lets it open while the log is in use.
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;  // cannot be looked at: not written either
  BY_HANDLE_FILE_INFORMATION info{};
  // A file whose information cannot be read is counted as linked, so in doubt the log is not
  // opened.
  const bool linked = !GetFileInformationByHandle(file, &info) || info.nNumberOfLinks > 1;
  CloseHandle(file);
  return linked;
}

}  // namespace

std::wstring redirectedLogPath(const std::wstring& folder, int olderFiles) {
  // The folder is checked first, since a redirected folder would redirect every file in it.
  if (leadsElsewhere(folder)) return folder;
  for (int i = 0; i <= olderFiles; ++i) {
    // With olderFiles = 2 this checks client.log, client.1.log and client.2.log, every name the
    // rotating sink writes or renames.
    const std::wstring file = folder + (i ? L"\\client." + std::to_wstring(i) + L".log" : std::wstring(L"\\client.log"));
    if (leadsElsewhere(file)) return file;
  }
  return {};
}

bool installLogFile(const std::wstring& folder, std::size_t maxBytes, int olderFiles) {
  if (folder.empty()) return false;
  // The result is ignored: an existing folder is the normal case, and a real failure shows when
  // the sink opens the file.
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);  // also when it exists
  if (const std::wstring elsewhere = redirectedLogPath(folder, olderFiles); !elsewhere.empty()) {
    logWarn("log file not opened: " + win32::narrow(elsewhere) + " is a link leading elsewhere");
    return false;
  }
  try {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(folder + L"\\client.log", maxBytes,
                                                                          static_cast<std::size_t>(olderFiles)));
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    // A GUI process usually has no stderr handle, so the console sink is only added when one is
    // present.
    if (err != nullptr && err != INVALID_HANDLE_VALUE) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    installSpdlogSinks(std::move(sinks), spdlog::level::debug);
    return true;
  } catch (const std::exception& e) {
    logWarn("opening the log file failed in " + win32::narrow(folder) + ": " + e.what());
    return false;
  }
}

}  // namespace zq::winui
