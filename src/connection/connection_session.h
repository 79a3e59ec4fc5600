#pragma once
// The connection session values: live as long as the main window and are
// shared by the connect sequence, the monitors, the reports and the disconnect.
#include <cstdint>
#include <string>

#include "platform/ras.h"

namespace zq {

// (Whether the connection is up is its state: Connection::vpnConnected.)
struct ConnectionSession {
  bool ownCredentials = true;  // no reports until the service issued the credentials
  RasHandle connectionHandle = 0;
  std::string entryName;
  std::string uniqueId;
  std::string lineServer;
  std::int64_t connectTime = 0;  // tick count (ms) when the dial started: a change of the wall clock moves no online time
  // currentNode, the row last connected, lives with the line list (LineList::currentNode).
  std::int32_t redialCount = 0;  // redials by the drop monitor; never reset
};

}  // namespace zq
