#pragma once
// The client's diagnostic log file: a rotating file (about 1 MB × 3) in the user's
// state folder, plus stderr in debug runs. Installed as the sink of the program's
// log lines at start.
#include <string>

namespace zq {

// The folder for the log: $XDG_STATE_HOME/zelqon-client, else
// ~/.local/state/zelqon-client.
std::string defaultLogFolder();

// Opens <folder>/client.log and routes every log line there; with `alsoStderr`
// the lines go to stderr as well. Returns false (and keeps the stderr default)
// when the file cannot be opened.
bool installLogFile(const std::string& folder, bool alsoStderr);

}  // namespace zq
