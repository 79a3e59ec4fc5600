/*
 * Converts between the dialer seam's RasEntryProps and the RAS RASENTRYW structure, and names RAS
 * connection states. Enumerations go through paired switch functions, and values a switch does not
 * list fall back to the default. Option flags go through the kOptionBits table, which both
 * buildRasEntry and readRasEntry walk, so a pair added there changes both directions at once. Text
 * fields cross through copyToField and fieldText, so a text that does not fit makes buildRasEntry
 * fail instead of being cut.
 */
#include "platform/win32/ras_entry_mapping.h"

#include <cstring>
#include <utility>

#include "platform/win32/wide_text.h"

namespace zq::win32 {
namespace {

// Default has no case of its own: it and any number outside the enumeration both reach VS_Default
// after the switch.
DWORD toWin(VpnStrategy s) {
  switch (s) {
    case VpnStrategy::PptpOnly: return VS_PptpOnly;
    case VpnStrategy::PptpFirst: return VS_PptpFirst;
    case VpnStrategy::L2tpOnly: return VS_L2tpOnly;
    case VpnStrategy::L2tpFirst: return VS_L2tpFirst;
    case VpnStrategy::Default: break;
  }
  return VS_Default;
}

// Any number read from an entry that is not listed here becomes Default.
VpnStrategy fromWinStrategy(DWORD s) {
  switch (s) {
    case VS_PptpOnly: return VpnStrategy::PptpOnly;
    case VS_PptpFirst: return VpnStrategy::PptpFirst;
    case VS_L2tpOnly: return VpnStrategy::L2tpOnly;
    case VS_L2tpFirst: return VpnStrategy::L2tpFirst;
    default: return VpnStrategy::Default;
  }
}

DWORD toWin(EncryptionType e) {
  switch (e) {
    case EncryptionType::None: return ET_None;
    case EncryptionType::Require: return ET_Require;
    case EncryptionType::RequireMax: return ET_RequireMax;
    case EncryptionType::Optional: break;
  }
  return ET_Optional;
}

// Mirrors toWin for encryption: numbers it does not list read back as Optional.
EncryptionType fromWinEncryption(DWORD e) {
  switch (e) {
    case ET_None: return EncryptionType::None;
    case ET_Require: return EncryptionType::Require;
    case ET_RequireMax: return EncryptionType::RequireMax;
    default: return EncryptionType::Optional;
  }
}

// Option flags of the seam and their RASEO_* bits. Header compression has no
// bit of its own in RAS: the only header compression an entry can ask for is
// the IP (Van Jacobson) one, so both flags map onto RASEO_IpHeaderCompression.
using Flag = bool RasEntryProps::*;
// Each pair is a member pointer into RasEntryProps and the bit it stands for. Two pairs share
// RASEO_IpHeaderCompression, so reading an entry back sets headerCompression and
// ipHeaderCompression to the same value.
constexpr std::pair<Flag, DWORD> kOptionBits[] = {
    {&RasEntryProps::previewUserPw, RASEO_PreviewUserPw},
    {&RasEntryProps::previewPhoneNumber, RASEO_PreviewPhoneNumber},
    {&RasEntryProps::requireDataEncryption, RASEO_RequireDataEncryption},
    {&RasEntryProps::promoteAlternates, RASEO_PromoteAlternates},
    {&RasEntryProps::headerCompression, RASEO_IpHeaderCompression},
    {&RasEntryProps::softwareCompression, RASEO_SwCompression},
    {&RasEntryProps::requireEncryptedPassword, RASEO_RequireEncryptedPw},
    {&RasEntryProps::requireMsChap2, RASEO_RequireMsCHAP2},
    {&RasEntryProps::requirePap, RASEO_RequirePAP},
    {&RasEntryProps::requireChap, RASEO_RequireCHAP},
    {&RasEntryProps::requireMsChap, RASEO_RequireMsCHAP},
    {&RasEntryProps::custom, RASEO_Custom},
    {&RasEntryProps::remoteDefaultGateway, RASEO_RemoteDefaultGateway},
    {&RasEntryProps::ipHeaderCompression, RASEO_IpHeaderCompression},
};

}  // namespace

bool buildRasEntry(const RasEntryProps& props, RASENTRYW& entry) {
  // Every field not set below stays zero, and dwfOptions starts empty so the loop can OR bits into
  // it.
  std::memset(&entry, 0, sizeof entry);
  // dwSize has to come after the memset, which would otherwise clear it.
  entry.dwSize = sizeof entry;
  entry.dwFramingProtocol = RASFP_Ppp;
  entry.dwfNetProtocols = props.tcpIp ? RASNP_Ip : 0;
  for (const auto& [flag, bit] : kOptionBits) {
    if (props.*flag) entry.dwfOptions |= bit;
  }
  entry.dwEncryptionType = toWin(props.encryptionType);
  entry.dwVpnStrategy = toWin(props.vpnStrategy);
  // The type number is passed through as it is, with no check against the RASET_ values.
  entry.dwType = static_cast<DWORD>(props.type);
  // The && chain stops at the first text that does not fit, and the fields after it stay zeroed.
  // That is why the caller must not write the entry on false.
  return copyToField(entry.szDeviceType, widen(props.deviceType)) &&
         copyToField(entry.szDeviceName, widen(props.deviceName)) &&
         copyToField(entry.szLocalPhoneNumber, widen(props.localPhoneNumber));
}

RasEntryProps readRasEntry(const RASENTRYW& entry) {
  RasEntryProps props;
  props.deviceType = fieldText(entry.szDeviceType);
  props.deviceName = fieldText(entry.szDeviceName);
  props.localPhoneNumber = fieldText(entry.szLocalPhoneNumber);
  props.vpnStrategy = fromWinStrategy(entry.dwVpnStrategy);
  props.encryptionType = fromWinEncryption(entry.dwEncryptionType);
  // Every flag in the table is overwritten from the entry's bits, so no default a fresh
  // RasEntryProps carries for them survives.
  for (const auto& [flag, bit] : kOptionBits) props.*flag = (entry.dwfOptions & bit) != 0;
  props.tcpIp = (entry.dwfNetProtocols & RASNP_Ip) != 0;
  props.type = static_cast<int>(entry.dwType);
  return props;
}

std::string rasStateText(int state) {
  switch (state) {
    case RASCS_OpenPort: return "Opening port";
    case RASCS_PortOpened: return "Port opened";
    case RASCS_ConnectDevice: return "Connecting device";
    case RASCS_DeviceConnected: return "Device connected";
    case RASCS_AllDevicesConnected: return "All devices connected";
    case RASCS_Authenticate: return "Authenticating";
    case RASCS_AuthNotify: return "Authentication notify";
    case RASCS_AuthRetry: return "Authentication retry";
    case RASCS_AuthCallback: return "Authentication callback";
    case RASCS_AuthChangePassword: return "Change password";
    case RASCS_AuthProject: return "Projection started";
    case RASCS_AuthLinkSpeed: return "Link speed calculation";
    case RASCS_AuthAck: return "Authentication acknowledged";
    case RASCS_ReAuthenticate: return "Reauthenticating";
    case RASCS_Authenticated: return "Authenticated";
    case RASCS_PrepareForCallback: return "Preparing for callback";
    case RASCS_WaitForModemReset: return "Waiting for modem reset";
    case RASCS_WaitForCallback: return "Waiting for callback";
    case RASCS_Projected: return "Projected";
    case RASCS_StartAuthentication: return "Starting authentication";
    case RASCS_CallbackComplete: return "Callback complete";
    case RASCS_LogonNetwork: return "Logging on to network";
    case RASCS_SubEntryConnected: return "Subentry connected";
    case RASCS_SubEntryDisconnected: return "Subentry disconnected";
    case RASCS_Interactive: return "Interactive";
    case RASCS_RetryAuthentication: return "Retry authentication";
    case RASCS_CallbackSetByCaller: return "Callback set by caller";
    case RASCS_PasswordExpired: return "Password expired";
    case RASCS_InvokeEapUI: return "Invoke EAP UI";
    // The connection monitors compare this text.
    case RASCS_Connected: return "Connected/Online";
    case RASCS_Disconnected: return "Disconnected";
    // Any other number gives an empty string, which is distinct from every listed text.
    default: return {};
  }
}

}  // namespace zq::win32
