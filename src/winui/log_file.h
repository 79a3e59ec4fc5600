#pragma once
// The client's diagnostic log file on Windows: client.log in the folder
// zelqon-client of the local application data, rotated at about 1 MB into
// client.1.log and client.2.log (the oldest dropped), installed as the sink
// of the program's log lines at start. Lines also go to stderr when the
// process has one (a console, or a test run that captures it). Written by
// spdlog, compiled in from its headers so the executable stays one file.
// Before the log opens, the program turns on RedirectionGuard where Windows
// has it (platform/win32/redirection_guard.h); the check of the links below
// covers the folder and its files where it does not.
#include <cstddef>
#include <string>

namespace zq::winui {

// "<local application data>\zelqon-client"; "" when Windows names no such folder.
std::wstring defaultLogFolder();

// The folder, or one of the log files in it, when it is a junction, a symbolic
// link or a file with a second name (hard link); "" when none is. The folder
// is the user's own: any program of the user could put such a link there, and
// the elevated client would then write or rotate a file of the link's choosing.
std::wstring redirectedLogPath(const std::wstring& folder, int olderFiles = 2);

// Creates the folder, opens client.log there (continuing an existing one) and
// routes every log line to it. Returns false, and keeps the stderr default,
// when the file cannot be opened or redirectedLogPath names a link.
bool installLogFile(const std::wstring& folder, std::size_t maxBytes = 1024 * 1024, int olderFiles = 2);

}  // namespace zq::winui
