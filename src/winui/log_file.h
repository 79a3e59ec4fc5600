#pragma once
// The client's diagnostic log file on Windows: client.log in the folder
// zelqon-client of the local application data, rotated at about 1 MB into
// client.1.log and client.2.log (the oldest dropped), installed as the sink
// of the program's log lines at start. Lines also go to stderr when the
// process has one (a console, or a test run that captures it). Written by
// spdlog, compiled in from its headers so the executable stays one file.
#include <cstddef>
#include <string>

namespace zq::winui {

// "<local application data>\zelqon-client"; "" when Windows names no such folder.
std::wstring defaultLogFolder();

// Creates the folder, opens client.log there (continuing an existing one) and
// routes every log line to it. Returns false, and keeps the stderr default,
// when the file cannot be opened.
bool installLogFile(const std::wstring& folder, std::size_t maxBytes = 1024 * 1024, int olderFiles = 2);

}  // namespace zq::winui
