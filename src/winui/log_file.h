#pragma once
// The client's diagnostic log file on Windows: client.log in the folder
// zelqon-client of the local application data, rotated at about 1 MB into
// client.1.log and client.2.log (the oldest dropped), installed as the sink
// of the program's log lines at start. Lines also go to stderr when the
// process has one (a console, or a test run that captures it).
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/diag_log.h"

namespace zq::winui {

// Appends lines to a file and moves it aside once it passes `maxBytes`:
// name.log -> name.1.log -> ... -> name.<keep-1>.log.
class RotatingLogFile {
 public:
  RotatingLogFile(std::wstring path, std::uint64_t maxBytes, int keep);
  ~RotatingLogFile();
  RotatingLogFile(const RotatingLogFile&) = delete;
  RotatingLogFile& operator=(const RotatingLogFile&) = delete;

  bool isOpen() const { return file_ != INVALID_HANDLE_VALUE; }
  // Writes one line (a line break is added); thread-safe.
  void write(std::string_view line);
  // The name of the n-th older file (0: the current one).
  std::wstring rotatedName(int n) const;

 private:
  void open();
  void rotate();

  std::wstring path_;
  std::uint64_t maxBytes_;
  int keep_;
  std::mutex mutex_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::uint64_t size_ = 0;
};

// "<local application data>\zelqon-client"; "" when Windows names no such folder.
std::wstring defaultLogFolder();

// One log line as written: "[2026-05-20 14:03:11.250] [info] text".
std::string formatLogLine(LogLevel level, std::string_view text, const SYSTEMTIME& at);

// Creates the folder, opens client.log there and routes every log line to it.
// Returns false (and keeps the stderr default) when the file cannot be opened.
bool installLogFile(const std::wstring& folder);

}  // namespace zq::winui
