#include "winui/log_file.h"

#include <shlobj.h>

#include <cstdio>
#include <memory>

#include "platform/win32/wide_text.h"

namespace zq::winui {

RotatingLogFile::RotatingLogFile(std::wstring path, std::uint64_t maxBytes, int keep)
    : path_(std::move(path)), maxBytes_(maxBytes), keep_(keep < 1 ? 1 : keep) {
  open();
}

RotatingLogFile::~RotatingLogFile() {
  if (isOpen()) CloseHandle(file_);
}

std::wstring RotatingLogFile::rotatedName(int n) const {
  if (n == 0) return path_;
  const std::size_t dot = path_.find_last_of(L'.');
  const std::size_t slash = path_.find_last_of(L"\\/");
  const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  const std::wstring stem = hasExtension ? path_.substr(0, dot) : path_;
  const std::wstring extension = hasExtension ? path_.substr(dot) : std::wstring();
  return stem + L"." + std::to_wstring(n) + extension;
}

void RotatingLogFile::open() {
  // Other processes may read the log while the client runs.
  file_ = CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER size{};
  size_ = isOpen() && GetFileSizeEx(file_, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

void RotatingLogFile::rotate() {
  CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  DeleteFileW(rotatedName(keep_ - 1).c_str());
  for (int n = keep_ - 2; n >= 0; --n)
    MoveFileExW(rotatedName(n).c_str(), rotatedName(n + 1).c_str(), MOVEFILE_REPLACE_EXISTING);
  open();
}

void RotatingLogFile::write(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (!isOpen()) return;
  std::string record(line);
  record += "\r\n";
  if (size_ > 0 && size_ + record.size() > maxBytes_ && keep_ > 1) {
    rotate();
    if (!isOpen()) return;
  }
  DWORD written = 0;
  WriteFile(file_, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  size_ += written;
}

std::wstring defaultLogFolder() {
  PWSTR folder = nullptr;
  std::wstring out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder)) && folder)
    out = std::wstring(folder) + L"\\zelqon-client";
  CoTaskMemFree(folder);
  return out;
}

std::string formatLogLine(LogLevel level, std::string_view text, const SYSTEMTIME& at) {
  const char* name = level == LogLevel::Debug  ? "debug"
                     : level == LogLevel::Info ? "info"
                     : level == LogLevel::Warn ? "warning"
                                               : "error";
  char stamp[40];
  std::snprintf(stamp, sizeof(stamp), "[%04u-%02u-%02u %02u:%02u:%02u.%03u] ", at.wYear, at.wMonth, at.wDay, at.wHour,
                at.wMinute, at.wSecond, at.wMilliseconds);
  return std::string(stamp) + "[" + name + "] " + std::string(text);
}

bool installLogFile(const std::wstring& folder) {
  if (folder.empty()) return false;
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);  // also when it exists
  auto file = std::make_shared<RotatingLogFile>(folder + L"\\client.log", 1024 * 1024, 3);
  if (!file->isOpen()) {
    logWarn("opening the log file failed in " + win32::narrow(folder) + " (" + std::to_string(GetLastError()) + ")");
    return false;
  }
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  const bool alsoStderr = err != nullptr && err != INVALID_HANDLE_VALUE;
  setLogSink([file, alsoStderr](LogLevel level, std::string_view text) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::string line = formatLogLine(level, text, now);
    file->write(line);
    if (alsoStderr) std::fprintf(stderr, "%s\n", line.c_str());
  });
  return true;
}

}  // namespace zq::winui
