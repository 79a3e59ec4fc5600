#pragma once
// Remote-access dialer seam: the RAS API calls the client makes (RasSetEntryProperties,
// RasSetEntryDialParams, RasGetEntryDialParams, RasDial with a notifier, RasGetConnectStatus,
// RasGetProjectionInfo, RasHangUp, RasValidateEntryName, RasEnumConnections,
// RasDeleteEntry, RasGetConnectionStatistics). Each call answers with a RasResult.
// Always the all-users phonebook.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zq {

using RasHandle = std::uint32_t;  // 0 = none

constexpr int kRasConnected = 8192;     // RASCS_Connected
constexpr int kRasDisconnected = 8193;  // RASCS_Disconnected

// ERROR_CANNOT_WRITE_PHONEBOOK: the number a failed phonebook store is shown with.
constexpr int kRasErrorCannotWritePhonebook = 624;
// ERROR_INVALID_HANDLE: the handle names no connection (any more).
constexpr int kRasErrorNoConnection = 6;
// ERROR_CANNOT_FIND_PHONEBOOK_ENTRY: no entry of that name.
constexpr int kRasErrorNoEntry = 623;
// ERROR_TIMEOUT: the number a hang-up that did not finish in its wait is shown with.
constexpr int kRasErrorHangUpUnfinished = 1460;

enum class RasError {
  None,           // the call succeeded
  System,         // the system refused: its RAS or Win32 error number is in `code`
  StorageFailed,  // the phonebook or the entry's credentials could not be stored
  StillUp,        // the hang-up was accepted but the connection had not ended when the wait did
};

// What a dialer call came back with. `code` is the number the user sees next to
// the error text (691, 800, ...): the system's own for System, 624 for
// StorageFailed, 1460 for StillUp, 0 on success.
struct RasResult {
  RasError error = RasError::None;
  int code = 0;

  static RasResult success() { return {}; }
  // 0 is success, as the system's calls answer it.
  static RasResult system(int code) { return code == 0 ? RasResult{} : RasResult{RasError::System, code}; }
  static RasResult storageFailed() { return {RasError::StorageFailed, kRasErrorCannotWritePhonebook}; }
  static RasResult stillUp() { return {RasError::StillUp, kRasErrorHangUpUnfinished}; }

  bool ok() const { return error == RasError::None; }
  bool operator==(const RasResult&) const = default;
};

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

// Entry names compared as the system compares them: without case.
bool sameEntryName(const std::string& a, const std::string& b);

// Progress of an asynchronous dial, as RasDial's notifier reports it.
// state: RASCONNSTATE value; error: 0 or a RAS error code (600..1000).
using RasNotify = std::function<void(RasHandle handle, int state, int error)>;

class RasApi {
 public:
  virtual ~RasApi() = default;
  virtual RasResult setEntryProperties(const std::string& entry, const RasEntryProps& props) = 0;
  virtual RasResult getEntryProperties(const std::string& entry, RasEntryProps& out) = 0;
  virtual RasResult setEntryDialParams(const std::string& entry, const std::string& user, const std::string& password) = 0;
  virtual RasResult getEntryDialParams(const std::string& entry, RasDialParams& out) = 0;
  // Starts an asynchronous dial; `handle` is filled at once. Progress arrives through
  // `notify` on the user-interface thread.
  virtual RasResult dial(const RasDialParams& params, RasHandle& handle, RasNotify notify) = 0;
  // RasGetConnectStatus: state, and error when the dial failed.
  virtual RasResult connectStatus(RasHandle handle, int& state, int& error) = 0;
  virtual RasResult projection(RasHandle handle, std::string& clientIp, std::string& serverIp) = 0;
  // Hangs up and waits at most waitMs for the connection to end: success once the
  // system no longer knows the connection, StillUp when the wait ended first (the
  // connection may still be up, and may end later).
  virtual RasResult hangUp(RasHandle handle, int waitMs) = 0;
  // RasValidateEntryName: success when the name is valid and free, code 183 when an
  // entry of that name exists, another code when the name is not valid.
  virtual RasResult validateEntryName(const std::string& entry) = 0;
  virtual RasResult enumConnections(std::vector<RasConnInfo>& out) = 0;
  virtual RasResult deleteEntry(const std::string& entry) = 0;
  virtual RasResult statistics(RasHandle handle, std::uint32_t& bytesXmited, std::uint32_t& bytesRcved) = 0;
  // Text of a state or error code (RasGetErrorString for errors).
  virtual std::string statusText(int code) = 0;
};

}  // namespace zq
