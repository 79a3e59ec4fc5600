#pragma once
// The connection session values: live as long as the main window and are
// shared by the connect sequence, the monitors, the reports and the disconnect.
#include <cstdint>
#include <string>

#include "platform/ras.h"

namespace zq {

struct ConnectionSession {
  bool vpnconnected = false;
  bool owncredentials = true;  // no reports until the service issued the credentials
  RasHandle connhandle = 0;
  std::string entryname;
  std::string uniqueid;
  std::string lineserver;
  std::int64_t connecttime = 0;  // local time in ms when the dial started
  // currentnode, the row last connected, lives with the line list (LineList::currentnode).
  std::int32_t redialcount = 0;  // redials by the drop monitor; never reset
};

}  // namespace zq
