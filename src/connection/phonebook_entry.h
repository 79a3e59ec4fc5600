#pragma once
// The temporary phonebook entry of a connection attempt: device by protocol and
// language, the encryption set, the entry and connection names, and the text
// shown when the entry cannot be written.
#include <cstdint>
#include <random>
#include <string>

#include "platform/ras.h"

namespace zq {

class Texts;

// The PPTP device applies for (mode one and protocol "1") or protocol "2", and
// whenever the L2TP parameters could not be opened; otherwise L2TP.
bool usesPptpDevice(bool modeOneChecked, const std::string& l2tpStatus, bool l2tpUnavailable);

// DeviceType, DeviceName (by language) and VpnStrategy.
void applyDevice(RasEntryProps& props, bool pptp, const Texts& texts);
// The encryption options, then software compression, custom and the VPN type.
// 128-bit only for enhanced encryption over PPTP.
void applyEncryption(RasEntryProps& props, bool pptp, bool enhancedEncryption);

// "mmddhnszz" of a local time in ms since the epoch: month and day two digits,
// hour, minute, second without leading zeros, milliseconds at least two digits.
std::string formatEntryName(std::int64_t localTimeMs);
// "yyyymmddhnszz" followed by eight random decimal digits.
std::string makeUniqueId(std::int64_t localTimeMs, std::mt19937& random);

std::string entryFailureText(const Texts& texts);

}  // namespace zq
