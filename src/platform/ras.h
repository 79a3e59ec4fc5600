#pragma once
// Remote-access dialer seam: the RAS API calls the client makes (RasSetEntryProperties,
// RasSetEntryDialParams, RasGetEntryDialParams, RasDial with a notifier, RasGetConnectStatus,
// RasGetProjectionInfo, RasHangUp, RasValidateEntryName, RasEnumConnections,
// RasDeleteEntry, RasGetConnectionStatistics). Results are RAS error codes, 0 = success.
// Always the all-users phonebook.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zq {

using RasHandle = std::uint32_t;  // 0 = none

constexpr int kRasConnected = 8192;     // RASCS_Connected
constexpr int kRasDisconnected = 8193;  // RASCS_Disconnected

enum class VpnStrategy { Default, PptpOnly, PptpFirst, L2tpOnly, L2tpFirst };
enum class EncryptionType { None, Require /*encrypt128bit*/, Optional, RequireMax };

struct RasEntryProps {
  std::string deviceType;   // "vpn"
  std::string deviceName;   // "WAN Miniport (PPTP)", ...
  VpnStrategy vpnStrategy = VpnStrategy::Default;
  std::string localPhoneNumber;
  EncryptionType encryptionType = EncryptionType::Optional;
  // RASEO_* options
  bool previewUserPw = false;
  bool previewPhoneNumber = false;
  bool requireDataEncryption = false;
  bool promoteAlternates = false;
  bool headerCompression = true;
  bool softwareCompression = false;
  bool requireEncryptedPassword = false;
  bool requireMsChap2 = false;
  bool requirePap = false;
  bool requireChap = false;
  bool requireMsChap = false;
  bool custom = false;
  bool remoteDefaultGateway = true;
  bool ipHeaderCompression = true;
  bool tcpIp = true;
  int type = 2;  // RASET_Vpn
};

struct RasDialParams {
  std::string entryName;
  std::string phoneNumber;
  std::string userName;
  std::string password;
};

struct RasConnInfo {
  RasHandle handle = 0;
  std::string entryName;
};

// Progress of an asynchronous dial, as RasDial's notifier reports it.
// state: RASCONNSTATE value; error: 0 or a RAS error code (600..1000).
using RasNotify = std::function<void(RasHandle handle, int state, int error)>;

class RasApi {
 public:
  virtual ~RasApi() = default;
  virtual int setEntryProperties(const std::string& entry, const RasEntryProps& props) = 0;
  virtual int getEntryProperties(const std::string& entry, RasEntryProps& out) = 0;
  virtual int setEntryDialParams(const std::string& entry, const std::string& user, const std::string& password) = 0;
  virtual int getEntryDialParams(const std::string& entry, RasDialParams& out) = 0;
  // Starts an asynchronous dial; `handle` is filled at once. Progress arrives through
  // `notify` on the user-interface thread.
  virtual int dial(const RasDialParams& params, RasHandle& handle, RasNotify notify) = 0;
  // RasGetConnectStatus: state, and error when the dial failed.
  virtual int connectStatus(RasHandle handle, int& state, int& error) = 0;
  virtual int projection(RasHandle handle, std::string& clientIp, std::string& serverIp) = 0;
  // Hangs up and waits at most waitMs for the connection to end.
  virtual int hangUp(RasHandle handle, int waitMs) = 0;
  // RasValidateEntryName: 0 when the name is valid and free, 183 when an entry of
  // that name exists, another code when the name is not valid.
  virtual int validateEntryName(const std::string& entry) = 0;
  virtual int enumConnections(std::vector<RasConnInfo>& out) = 0;
  virtual int deleteEntry(const std::string& entry) = 0;
  virtual int statistics(RasHandle handle, std::uint32_t& bytesXmited, std::uint32_t& bytesRcved) = 0;
  // Text of a state or error code (RasGetErrorString for errors).
  virtual std::string statusText(int code) = 0;
};

}  // namespace zq
