// The diagnostic log file: lines appended, the file moved aside at its size
// limit, the oldest dropped, an existing log continued after a restart, and a
// folder that cannot be written leaves the program running.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "check.h"
#include "platform/diag_log.h"
#include "platform/win32/redirection_guard.h"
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

CHECK_GROUP("log file: rotation at the size limit, two older files kept") {
  const std::wstring folder = freshFolder();
  const std::wstring path = folder + L"\\client.log";
  CHECK(winui::installLogFile(folder, 400, 2));
  for (int i = 10; i < 40; ++i) logWarn("line " + std::to_string(i) + " ..................");
  const std::string current = contents(path);
  CHECK_NOTE(current.find("[warning] line 39 ..") != std::string::npos, current);
  CHECK_NOTE(current.find("[client]") != std::string::npos, current);
  CHECK(contents(folder + L"\\client.1.log").find("line ") != std::string::npos);
  CHECK(contents(folder + L"\\client.2.log").find("line ") != std::string::npos);
  CHECK(!exists(folder + L"\\client.3.log"));
  CHECK(contents(folder + L"\\client.2.log").find("line 10 ") == std::string::npos);  // the oldest dropped

  // A restart continues the current file.
  CHECK(winui::installLogFile(folder, 100000, 2));
  logInfo("after the restart");
  const std::string continued = contents(path);
  CHECK_NOTE(continued.find("line 39 ..") != std::string::npos, continued);
  CHECK_NOTE(continued.find("[info] after the restart") != std::string::npos, continued);
  setLogSink(nullptr);
}

CHECK_GROUP("log file: a folder that cannot be written") {
  CHECK(!winui::installLogFile(L"Q:\\no\\such\\folder"));
  CHECK(!winui::installLogFile(L""));
  logInfo("dropped or on stderr, not a crash");
  setLogSink(nullptr);
}

// A log file with a second name elsewhere (a hard link a standard user made)
// is not written: the elevated client would write into the other file.
CHECK_GROUP("log file: a link leading elsewhere is not written") {
  const std::wstring folder = freshFolder();
  const std::wstring outside = folder + L"-outside.txt";
  { std::ofstream(outside.c_str(), std::ios::binary) << "someone else's file\n"; }
  CHECK(winui::redirectedLogPath(folder).empty());
  const bool linked = CreateHardLinkW((folder + L"\\client.1.log").c_str(), outside.c_str(), nullptr) != 0;
  CHECK_NOTE(linked, "CreateHardLinkW");
  if (linked) {
    CHECK(winui::redirectedLogPath(folder) == folder + L"\\client.1.log");
    CHECK(!winui::installLogFile(folder));
    logInfo("a line that must not reach the linked file");
    CHECK(contents(outside) == "someone else's file\n");
    setLogSink({});
  }
  DeleteFileW((folder + L"\\client.1.log").c_str());
  DeleteFileW(outside.c_str());
}

// RedirectionGuard where Windows has it; Wine and Windows before it report why not.
CHECK_GROUP("log file: RedirectionGuard turned on where Windows has it") {
  const win32::RedirectionGuardResult guard = win32::enforceRedirectionTrust();
  std::printf("  RedirectionGuard: %s\n", guard.on ? "on" : ("off, " + guard.why).c_str());
  CHECK(guard.on || !guard.why.empty());
}
