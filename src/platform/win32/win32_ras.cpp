#include "platform/win32/win32_ras.h"

#include <windows.h>
#include <ras.h>
#include <raserror.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>

#include "platform/diag_log.h"
#include "platform/hang_up_wait.h"
#include "platform/phonebook_entry_record.h"
#include "platform/win32/ras_entry_mapping.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide_text.h"

// The structure sizes below are those of the headers' target version; Windows 7
// refuses the larger ones of newer targets (error 632).
#if !defined(_WIN32_WINNT) || _WIN32_WINNT != 0x0601 || WINVER != 0x0601
#error "build the win32 backend with _WIN32_WINNT=0x0601 and WINVER=0x0601"
#endif

namespace zq::win32 {
namespace {

// rasapi32 is not one of the DLLs Windows protects: it is loaded from the
// system folder at run time, once, and kept for the process (a dial's
// notifier may still be called after its Win32RasApi is gone).
struct RasFunctions {
  decltype(&::RasSetEntryPropertiesW) setEntryProperties = nullptr;
  decltype(&::RasGetEntryPropertiesW) getEntryProperties = nullptr;
  decltype(&::RasSetEntryDialParamsW) setEntryDialParams = nullptr;
  decltype(&::RasGetEntryDialParamsW) getEntryDialParams = nullptr;
  decltype(&::RasDialW) dial = nullptr;
  decltype(&::RasHangUpW) hangUp = nullptr;
  decltype(&::RasGetConnectStatusW) getConnectStatus = nullptr;
  decltype(&::RasGetProjectionInfoW) getProjectionInfo = nullptr;
  decltype(&::RasValidateEntryNameW) validateEntryName = nullptr;
  decltype(&::RasEnumConnectionsW) enumConnections = nullptr;
  decltype(&::RasDeleteEntryW) deleteEntry = nullptr;
  decltype(&::RasGetConnectionStatistics) getConnectionStatistics = nullptr;
  decltype(&::RasGetErrorStringW) getErrorString = nullptr;
  bool complete = false;

  bool resolveFrom(const SystemLibrary& library) {
    return library.resolve("RasSetEntryPropertiesW", setEntryProperties) &
           library.resolve("RasGetEntryPropertiesW", getEntryProperties) &
           library.resolve("RasSetEntryDialParamsW", setEntryDialParams) &
           library.resolve("RasGetEntryDialParamsW", getEntryDialParams) &
           library.resolve("RasDialW", dial) &
           library.resolve("RasHangUpW", hangUp) &
           library.resolve("RasGetConnectStatusW", getConnectStatus) &
           library.resolve("RasGetProjectionInfoW", getProjectionInfo) &
           library.resolve("RasValidateEntryNameW", validateEntryName) &
           library.resolve("RasEnumConnectionsW", enumConnections) &
           library.resolve("RasDeleteEntryW", deleteEntry) &
           library.resolve("RasGetConnectionStatistics", getConnectionStatistics) &
           library.resolve("RasGetErrorStringW", getErrorString);
  }
};

const RasFunctions& rasapi() { return systemFunctions<RasFunctions>(L"rasapi32.dll"); }

constexpr int kRasMissing = ERROR_PROC_NOT_FOUND;

// Erases credentials from a stack structure before it goes out of scope.
template <typename T>
struct Scrubbed {
  T value{};
  Scrubbed() { value.dwSize = sizeof(T); }
  ~Scrubbed() { SecureZeroMemory(&value, sizeof value); }
};

// The wait for a hung-up connection to end, on the system's clock.
HangUpWait hangUpWait(HRASCONN connection) {
  HangUpWait wait;
  wait.gone = [connection] {
    Scrubbed<RASCONNSTATUSW> status;
    return rasapi().getConnectStatus(connection, &status.value) == ERROR_INVALID_HANDLE;
  };
  wait.nowMs = [] { return static_cast<std::uint64_t>(GetTickCount64()); };
  wait.sleepMs = [](int ms) { Sleep(static_cast<DWORD>(ms)); };
  return wait;
}

DWORD WINAPI dialNotifier(ULONG_PTR callbackId, DWORD /*subEntry*/, HRASCONN /*connection*/, UINT /*message*/,
                          RASCONNSTATE state, DWORD error, DWORD /*extendedError*/) {
  auto* context = reinterpret_cast<Win32RasApi::DialContext*>(callbackId);
  return deliverDialProgress(*context, static_cast<int>(state), static_cast<int>(error)) ? 1 : 0;
}

// The all-users phonebook,
// "%ProgramData%\Microsoft\Network\Connections\Pbk\rasphone.pbk".
// Naming it explicitly makes every call (entry, credentials, validation,
// dial, deletion) work on that file whatever the user's default phonebook is.
// Should the folder not be known, a null path is passed, which on every
// Windows since 2000 also means the all-users phonebook for an elevated
// process.
std::wstring allUsersPhonebook() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return std::wstring(folder) + L"\\Microsoft\\Network\\Connections\\Pbk\\rasphone.pbk";
}

// Creates the folder of the phonebook file with every missing parent; on a
// fresh Windows the all-users phonebook's folder may not exist yet, and the
// first entry written there would fail.
bool createPhonebookFolder(const std::wstring& phonebook) {
  const std::size_t slash = phonebook.find_last_of(L'\\');
  if (slash == std::wstring::npos || slash == 0) return false;
  const std::wstring folder = phonebook.substr(0, slash);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // SHCreateDirectoryExW wants a full path and creates the parents too.
  const int rc = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  return rc == ERROR_SUCCESS || rc == ERROR_ALREADY_EXISTS || rc == ERROR_FILE_EXISTS;
}

}  // namespace

std::wstring allUsersPhonebookPath() { return allUsersPhonebook(); }

bool deliverDialProgress(Win32RasApi::DialContext& context, int state, int error) {
  context.ui->post([alive = context.alive, notify = context.notify, handle = context.handle, state, error] {
    if (alive.lock() && notify) notify(handle, state, error);
  });
  const bool last = error != 0 || state == RASCS_Connected || state == RASCS_Disconnected;
  if (last) context.finished.store(true);
  return !last;
}

Win32RasApi::Win32RasApi(Scheduler& ui, Registry& registry)
    : ui_(ui), registry_(registry), phonebook_(allUsersPhonebook()) {}

Win32RasApi::~Win32RasApi() {
  // Notifications already posted see the token gone and do nothing. A dial
  // still in progress may call its notifier later: the table keeps its context.
  alive_.reset();
}

const wchar_t* Win32RasApi::phonebook() const { return phonebook_.empty() ? nullptr : phonebook_.c_str(); }

RasResult Win32RasApi::setEntryProperties(const std::string& entry, const RasEntryProps& props) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  RASENTRYW rasEntry;
  if (!buildRasEntry(props, rasEntry)) return RasResult::system(ERROR_INVALID_PARAMETER);
  if (!phonebook_.empty() && !createPhonebookFolder(phonebook_))
    logWarn("phonebook folder for " + narrow(phonebook_) + " not created (" + std::to_string(GetLastError()) +
            "); writing the entry anyway");
  const std::wstring name = widen(entry);
  const DWORD rc = rasapi().setEntryProperties(phonebook(), name.c_str(), &rasEntry, sizeof rasEntry, nullptr, 0);
  if (rc == ERROR_SUCCESS) recordPhonebookEntry(registry_, entry, true);
  return RasResult::system(static_cast<int>(rc));
}

RasResult Win32RasApi::getEntryProperties(const std::string& entry, RasEntryProps& out) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  // The entry may carry alternate phone numbers after the structure: ask for
  // the size first.
  DWORD size = 0;
  const std::wstring name = widen(entry);
  DWORD rc = rasapi().getEntryProperties(phonebook(), name.c_str(), nullptr, &size, nullptr, nullptr);
  if (rc != ERROR_BUFFER_TOO_SMALL && rc != ERROR_SUCCESS) return RasResult::system(static_cast<int>(rc));
  if (size < sizeof(RASENTRYW)) size = sizeof(RASENTRYW);
  std::vector<std::uint8_t> buffer(size);
  auto* rasEntry = reinterpret_cast<RASENTRYW*>(buffer.data());
  rasEntry->dwSize = sizeof(RASENTRYW);
  rc = rasapi().getEntryProperties(phonebook(), name.c_str(), rasEntry, &size, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) return RasResult::system(static_cast<int>(rc));
  out = readRasEntry(*rasEntry);
  return RasResult::success();
}

RasResult Win32RasApi::setEntryDialParams(const std::string& entry, const std::string& user, const std::string& password) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  Scrubbed<RASDIALPARAMSW> params;
  if (!copyToField(params.value.szEntryName, widen(entry)) || !copyToField(params.value.szUserName, widen(user)) ||
      !copyToField(params.value.szPassword, widen(password)))
    return RasResult::system(ERROR_INVALID_PARAMETER);
  // FALSE: store the password with the user name.
  return RasResult::system(static_cast<int>(rasapi().setEntryDialParams(phonebook(), &params.value, FALSE)));
}

RasResult Win32RasApi::getEntryDialParams(const std::string& entry, RasDialParams& out) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  Scrubbed<RASDIALPARAMSW> params;
  if (!copyToField(params.value.szEntryName, widen(entry))) return RasResult::system(ERROR_INVALID_PARAMETER);
  BOOL hasPassword = FALSE;
  const DWORD rc = rasapi().getEntryDialParams(phonebook(), &params.value, &hasPassword);
  if (rc != ERROR_SUCCESS) return RasResult::system(static_cast<int>(rc));
  out.entryName = fieldText(params.value.szEntryName);
  out.phoneNumber = fieldText(params.value.szPhoneNumber);
  out.userName = fieldText(params.value.szUserName);
  out.password = hasPassword ? fieldText(params.value.szPassword) : std::string();
  return RasResult::success();
}

RasResult Win32RasApi::dial(const RasDialParams& params, RasHandle& handle, RasNotify notify) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  handle = 0;
  handles_.releaseFinishedDials();

  Scrubbed<RASDIALPARAMSW> dialParams;
  if (!copyToField(dialParams.value.szEntryName, widen(params.entryName)) ||
      !copyToField(dialParams.value.szPhoneNumber, widen(params.phoneNumber)) ||
      !copyToField(dialParams.value.szUserName, widen(params.userName)) ||
      !copyToField(dialParams.value.szPassword, widen(params.password)))
    return RasResult::system(ERROR_INVALID_PARAMETER);

  auto made = std::make_unique<DialContext>();
  made->notify = std::move(notify);
  made->ui = &ui_;
  made->alive = alive_;
  // The handle number is fixed before the dial starts: the notifier may run
  // before RasDialW has returned.
  DialContext& context = handles_.startDial(std::move(made));
  const RasHandle reserved = context.handle;
  dialParams.value.dwCallbackId = reinterpret_cast<ULONG_PTR>(&context);

  HRASCONN connection = nullptr;
  const DWORD rc = rasapi().dial(nullptr, phonebook(), &dialParams.value, 2,
                            reinterpret_cast<void*>(&dialNotifier), &connection);
  if (rc != ERROR_SUCCESS) {
    // A failed RasDial may still have allocated a connection: release it.
    // Once that connection is gone (or there never was one) no notification
    // can follow, and the context may be freed.
    bool released = connection == nullptr;
    if (connection) {
      rasapi().hangUp(connection);
      released = waitUntilGone(hangUpWait(connection), 3000);
    }
    handles_.dialFailed(reserved, released);
    return RasResult::system(static_cast<int>(rc));
  }
  handles_.dialed(reserved, connection);
  handle = reserved;
  return RasResult::success();
}

RasResult Win32RasApi::connectStatus(RasHandle handle, int& state, int& error) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  HRASCONN connection = static_cast<HRASCONN>(handles_.lookup(handle));
  if (!connection) return RasResult::system(ERROR_INVALID_HANDLE);
  Scrubbed<RASCONNSTATUSW> status;
  const DWORD rc = rasapi().getConnectStatus(connection, &status.value);
  if (rc == ERROR_SUCCESS) {
    state = static_cast<int>(status.value.rasconnstate);
    error = static_cast<int>(status.value.dwError);
  }
  return RasResult::system(static_cast<int>(rc));
}

RasResult Win32RasApi::projection(RasHandle handle, std::string& clientIp, std::string& serverIp) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  HRASCONN connection = static_cast<HRASCONN>(handles_.lookup(handle));
  if (!connection) return RasResult::system(ERROR_INVALID_HANDLE);
  Scrubbed<RASPPPIPW> ip;
  DWORD size = sizeof ip.value;
  const DWORD rc = rasapi().getProjectionInfo(connection, RASP_PppIp, &ip.value, &size);
  if (rc != ERROR_SUCCESS) return RasResult::system(static_cast<int>(rc));
  // The projection itself may have failed.
  if (ip.value.dwError != 0) return RasResult::system(static_cast<int>(ip.value.dwError));
  clientIp = fieldText(ip.value.szIpAddress);
  serverIp = fieldText(ip.value.szServerIpAddress);
  return RasResult::success();
}

RasResult Win32RasApi::hangUp(RasHandle handle, int waitMs) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  // The table's lock is not held across the system's calls and the wait: a
  // second hang-up of the same handle on another thread meanwhile may find it
  // still known, ask the system to hang it up again and forget it too, which
  // is harmless.
  HRASCONN connection = static_cast<HRASCONN>(handles_.lookup(handle));
  if (!connection) return RasResult::system(ERROR_INVALID_HANDLE);
  const DWORD rc = rasapi().hangUp(connection);
  // RasHangUp returns before the connection has ended: it is over only once
  // RasGetConnectStatus no longer knows the handle. Until then the handle stays
  // known, so that a later hang-up can still reach the connection.
  const bool gone = waitUntilGone(hangUpWait(connection), waitMs);
  if (gone) handles_.forget(handle);
  const RasResult outcome = hangUpOutcome(static_cast<int>(rc), gone);
  if (outcome.error == RasError::StillUp)
    logWarn("RasHangUp: connection " + std::to_string(handle) + " still known after " + std::to_string(waitMs) +
            " ms; it may still be up");
  return outcome;
}

RasResult Win32RasApi::validateEntryName(const std::string& entry) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  return RasResult::system(static_cast<int>(rasapi().validateEntryName(phonebook(), widen(entry).c_str())));
}

RasResult Win32RasApi::enumConnections(std::vector<RasConnInfo>& out) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  out.clear();
  std::vector<RASCONNW> connections(1);
  connections[0].dwSize = sizeof(RASCONNW);
  DWORD bytes = sizeof(RASCONNW);
  DWORD count = 0;
  DWORD rc = rasapi().enumConnections(connections.data(), &bytes, &count);
  if (rc == ERROR_BUFFER_TOO_SMALL) {
    RASCONNW blank{};
    blank.dwSize = sizeof(RASCONNW);
    connections.assign(bytes / sizeof(RASCONNW) + 1, blank);
    bytes = static_cast<DWORD>(connections.size() * sizeof(RASCONNW));
    rc = rasapi().enumConnections(connections.data(), &bytes, &count);
  }
  if (rc != ERROR_SUCCESS) return RasResult::system(static_cast<int>(rc));
  for (DWORD i = 0; i < count && i < connections.size(); ++i) {
    out.push_back({handles_.remember(connections[i].hrasconn), fieldText(connections[i].szEntryName)});
  }
  return RasResult::success();
}

RasResult Win32RasApi::deleteEntry(const std::string& entry) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  const std::wstring name = widen(entry);
  const DWORD rc = rasapi().deleteEntry(phonebook(), name.c_str());
  // Gone either way: deleted now, or no longer there.
  if (rc == ERROR_SUCCESS || rc == ERROR_CANNOT_FIND_PHONEBOOK_ENTRY) recordPhonebookEntry(registry_, entry, false);
  return RasResult::system(static_cast<int>(rc));
}

RasResult Win32RasApi::statistics(RasHandle handle, std::uint32_t& bytesXmited, std::uint32_t& bytesRcved) {
  if (!rasapi().complete) return RasResult::system(kRasMissing);
  HRASCONN connection = static_cast<HRASCONN>(handles_.lookup(handle));
  if (!connection) return RasResult::system(ERROR_INVALID_HANDLE);
  RAS_STATS stats{};
  stats.dwSize = sizeof stats;
  const DWORD rc = rasapi().getConnectionStatistics(connection, &stats);
  if (rc == ERROR_SUCCESS) {
    bytesXmited = stats.dwBytesXmited;
    bytesRcved = stats.dwBytesRcved;
  }
  return RasResult::system(static_cast<int>(rc));
}

std::string Win32RasApi::statusText(int code) {
  if (std::string state = rasStateText(code); !state.empty()) return state;
  wchar_t text[512] = {};
  if (code >= 0 && rasapi().complete && rasapi().getErrorString(static_cast<UINT>(code), text, static_cast<DWORD>(std::size(text))) == 0)
    return fieldText(text);
  // Not a RAS error: the system's message for it.
  const DWORD chars = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                     static_cast<DWORD>(code), 0, text, static_cast<DWORD>(std::size(text)), nullptr);
  if (chars > 0) {
    std::wstring message(text, chars);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
      message.pop_back();
    return narrow(message);
  }
  return "Error " + std::to_string(code);
}

}  // namespace zq::win32
