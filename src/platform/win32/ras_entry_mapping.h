#pragma once
// Translation between the dialer seam's entry properties and RASENTRYW.
#include <windows.h>
#include <ras.h>

#include <string>

#include "platform/ras.h"

namespace zq::win32 {

// Fills `entry` (dwSize set, everything else from `props` or PPP defaults).
// False when a text does not fit its field; the entry must not be written then.
bool buildRasEntry(const RasEntryProps& props, RASENTRYW& entry);

// The properties an entry read back from the phonebook carries.
RasEntryProps readRasEntry(const RASENTRYW& entry);

// Text of a RASCONNSTATE value; empty for codes that are not states.
std::string rasStateText(int state);

}  // namespace zq::win32
