// The diagnostic log file: lines appended, the file moved aside at its size
// limit, the oldest dropped, and an existing log continued after a restart.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "check.h"
#include "platform/win32/wide_text.h"
#include "winui/log_file.h"

using namespace zq;

namespace {

std::wstring freshFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"zq-log-check-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t* name : {L"\\client.log", L"\\client.1.log", L"\\client.2.log", L"\\client.3.log"})
    DeleteFileW((folder + name).c_str());
  return folder;
}

std::string contents(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

CHECK_GROUP("log file: rotation at the size limit, three files kept") {
  const std::wstring folder = freshFolder();
  const std::wstring path = folder + L"\\client.log";
  {
    winui::RotatingLogFile log(path, 100, 3);
    CHECK(log.isOpen());
    CHECK(log.rotatedName(2) == folder + L"\\client.2.log");
    for (int i = 10; i < 30; ++i) log.write("line " + std::to_string(i) + " ..................");  // 28 bytes with the line break
  }
  // 20 lines of 28 bytes, three a file: the last two in client.log, three each in .1 and .2, the rest dropped.
  CHECK_NOTE(contents(path) == "line 28 ..................\r\nline 29 ..................\r\n", contents(path));
  CHECK(contents(folder + L"\\client.1.log").rfind("line 25 ", 0) == 0);
  CHECK(contents(folder + L"\\client.2.log").rfind("line 22 ", 0) == 0);
  CHECK(!exists(folder + L"\\client.3.log"));

  // A restart continues the current file and counts what it already holds.
  {
    winui::RotatingLogFile again(path, 100, 3);
    again.write("line 30 ..................");
    again.write("line 31 ..................");
  }
  CHECK_NOTE(contents(path) == "line 31 ..................\r\n", contents(path));
  CHECK(contents(folder + L"\\client.1.log") ==
        "line 28 ..................\r\nline 29 ..................\r\nline 30 ..................\r\n");
  CHECK(contents(folder + L"\\client.2.log").rfind("line 25 ", 0) == 0);
}

CHECK_GROUP("log file: line format and an unwritable folder") {
  SYSTEMTIME at{};
  at.wYear = 2026;
  at.wMonth = 5;
  at.wDay = 20;
  at.wHour = 14;
  at.wMinute = 3;
  at.wSecond = 11;
  at.wMilliseconds = 250;
  CHECK(winui::formatLogLine(LogLevel::Warn, "dial failed", at) == "[2026-05-20 14:03:11.250] [warning] dial failed");
  winui::RotatingLogFile nowhere(L"Q:\\no\\such\\folder\\client.log", 100, 3);
  CHECK(!nowhere.isOpen());
  nowhere.write("dropped, not a crash");
}
