#include "platform/win32/win32_ras.h"

#include <windows.h>
#include <ras.h>
#include <raserror.h>
#include <shlobj.h>

#include <iterator>
#include <string>

#include "platform/win32/ras_entry_mapping.h"
#include "platform/win32/wide_text.h"

// The structure sizes below are those of the headers' target version; Windows 7
// refuses the larger ones of newer targets (error 632).
#if !defined(_WIN32_WINNT) || _WIN32_WINNT != 0x0601 || WINVER != 0x0601
#error "build the win32 backend with _WIN32_WINNT=0x0601 and WINVER=0x0601"
#endif

namespace zq::win32 {
namespace {

// Erases credentials from a stack structure before it goes out of scope.
template <typename T>
struct Scrubbed {
  T value{};
  Scrubbed() { value.dwSize = sizeof(T); }
  ~Scrubbed() { SecureZeroMemory(&value, sizeof value); }
};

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

}  // namespace

bool deliverDialProgress(Win32RasApi::DialContext& context, int state, int error) {
  context.ui->post([alive = context.alive, notify = context.notify, handle = context.handle, state, error] {
    if (alive.lock() && notify) notify(handle, state, error);
  });
  const bool last = error != 0 || state == RASCS_Connected || state == RASCS_Disconnected;
  if (last) context.finished.store(true);
  return !last;
}

Win32RasApi::Win32RasApi(Scheduler& ui) : ui_(ui), phonebook_(allUsersPhonebook()) {}

Win32RasApi::~Win32RasApi() {
  // Notifications already posted see the token gone and do nothing. A dial
  // still in progress may call its notifier later, so its context stays.
  alive_.reset();
  for (auto& dial : dials_) {
    if (!dial->finished.load() && !dial->gone) (void)dial.release();
  }
}

const wchar_t* Win32RasApi::phonebook() const { return phonebook_.empty() ? nullptr : phonebook_.c_str(); }

void* Win32RasApi::lookup(RasHandle handle) const {
  const auto it = connections_.find(handle);
  return it == connections_.end() ? nullptr : it->second;
}

RasHandle Win32RasApi::remember(void* connection) {
  for (const auto& [handle, known] : connections_) {
    if (known == connection) return handle;
  }
  RasHandle handle = nextHandle_++;
  while (handle == 0 || connections_.count(handle)) handle = nextHandle_++;
  connections_[handle] = connection;
  return handle;
}

void Win32RasApi::forget(RasHandle handle) {
  connections_.erase(handle);
  for (auto& dial : dials_) {
    if (dial->handle == handle) dial->gone = true;
  }
}

void Win32RasApi::releaseFinishedDials() {
  std::erase_if(dials_, [](const auto& dial) { return dial->finished.load() || dial->gone; });
}

RasResult Win32RasApi::setEntryProperties(const std::string& entry, const RasEntryProps& props) {
  RASENTRYW rasEntry;
  if (!buildRasEntry(props, rasEntry)) return RasResult::system(ERROR_INVALID_PARAMETER);
  return RasResult::system(static_cast<int>(
      RasSetEntryPropertiesW(phonebook(), widen(entry).c_str(), &rasEntry, sizeof rasEntry, nullptr, 0)));
}

RasResult Win32RasApi::getEntryProperties(const std::string& entry, RasEntryProps& out) {
  // The entry may carry alternate phone numbers after the structure: ask for
  // the size first.
  DWORD size = 0;
  const std::wstring name = widen(entry);
  DWORD rc = RasGetEntryPropertiesW(phonebook(), name.c_str(), nullptr, &size, nullptr, nullptr);
  if (rc != ERROR_BUFFER_TOO_SMALL && rc != ERROR_SUCCESS) return RasResult::system(static_cast<int>(rc));
  if (size < sizeof(RASENTRYW)) size = sizeof(RASENTRYW);
  std::vector<std::uint8_t> buffer(size);
  auto* rasEntry = reinterpret_cast<RASENTRYW*>(buffer.data());
  rasEntry->dwSize = sizeof(RASENTRYW);
  rc = RasGetEntryPropertiesW(phonebook(), name.c_str(), rasEntry, &size, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) return RasResult::system(static_cast<int>(rc));
  out = readRasEntry(*rasEntry);
  return RasResult::success();
}

RasResult Win32RasApi::setEntryDialParams(const std::string& entry, const std::string& user, const std::string& password) {
  Scrubbed<RASDIALPARAMSW> params;
  if (!copyToField(params.value.szEntryName, widen(entry)) || !copyToField(params.value.szUserName, widen(user)) ||
      !copyToField(params.value.szPassword, widen(password)))
    return RasResult::system(ERROR_INVALID_PARAMETER);
  // FALSE: store the password with the user name.
  return RasResult::system(static_cast<int>(RasSetEntryDialParamsW(phonebook(), &params.value, FALSE)));
}

RasResult Win32RasApi::getEntryDialParams(const std::string& entry, RasDialParams& out) {
  Scrubbed<RASDIALPARAMSW> params;
  if (!copyToField(params.value.szEntryName, widen(entry))) return RasResult::system(ERROR_INVALID_PARAMETER);
  BOOL hasPassword = FALSE;
  const DWORD rc = RasGetEntryDialParamsW(phonebook(), &params.value, &hasPassword);
  if (rc != ERROR_SUCCESS) return RasResult::system(static_cast<int>(rc));
  out.entryName = fieldText(params.value.szEntryName);
  out.phoneNumber = fieldText(params.value.szPhoneNumber);
  out.userName = fieldText(params.value.szUserName);
  out.password = hasPassword ? fieldText(params.value.szPassword) : std::string();
  return RasResult::success();
}

RasResult Win32RasApi::dial(const RasDialParams& params, RasHandle& handle, RasNotify notify) {
  handle = 0;
  releaseFinishedDials();

  Scrubbed<RASDIALPARAMSW> dialParams;
  if (!copyToField(dialParams.value.szEntryName, widen(params.entryName)) ||
      !copyToField(dialParams.value.szPhoneNumber, widen(params.phoneNumber)) ||
      !copyToField(dialParams.value.szUserName, widen(params.userName)) ||
      !copyToField(dialParams.value.szPassword, widen(params.password)))
    return RasResult::system(ERROR_INVALID_PARAMETER);

  auto context = std::make_unique<DialContext>();
  // The handle number is fixed before the dial starts: the notifier may run
  // before RasDialW has returned.
  RasHandle reserved = nextHandle_++;
  while (reserved == 0 || connections_.count(reserved)) reserved = nextHandle_++;
  context->handle = reserved;
  context->notify = std::move(notify);
  context->ui = &ui_;
  context->alive = alive_;
  dialParams.value.dwCallbackId = reinterpret_cast<ULONG_PTR>(context.get());

  HRASCONN connection = nullptr;
  const DWORD rc = RasDialW(nullptr, phonebook(), &dialParams.value, 2,
                            reinterpret_cast<void*>(&dialNotifier), &connection);
  if (rc != ERROR_SUCCESS) {
    // A failed RasDial may still have allocated a connection: release it.
    // Once that connection is gone (or there never was one) no notification
    // can follow, and the context may be freed.
    bool released = connection == nullptr;
    if (connection) {
      RasHangUpW(connection);
      for (int i = 0; i < 60 && !released; ++i) {
        Scrubbed<RASCONNSTATUSW> status;
        released = RasGetConnectStatusW(connection, &status.value) == ERROR_INVALID_HANDLE;
        if (!released) Sleep(50);
      }
    }
    context->gone = released;
    dials_.push_back(std::move(context));
    return RasResult::system(static_cast<int>(rc));
  }
  connections_[reserved] = connection;
  dials_.push_back(std::move(context));
  handle = reserved;
  return RasResult::success();
}

RasResult Win32RasApi::connectStatus(RasHandle handle, int& state, int& error) {
  HRASCONN connection = static_cast<HRASCONN>(lookup(handle));
  if (!connection) return RasResult::system(ERROR_INVALID_HANDLE);
  Scrubbed<RASCONNSTATUSW> status;
  const DWORD rc = RasGetConnectStatusW(connection, &status.value);
  if (rc == ERROR_SUCCESS) {
    state = static_cast<int>(status.value.rasconnstate);
    error = static_cast<int>(status.value.dwError);
  }
  return RasResult::system(static_cast<int>(rc));
}

RasResult Win32RasApi::projection(RasHandle handle, std::string& clientIp, std::string& serverIp) {
  HRASCONN connection = static_cast<HRASCONN>(lookup(handle));
  if (!connection) return RasResult::system(ERROR_INVALID_HANDLE);
  Scrubbed<RASPPPIPW> ip;
  DWORD size = sizeof ip.value;
  const DWORD rc = RasGetProjectionInfoW(connection, RASP_PppIp, &ip.value, &size);
  if (rc != ERROR_SUCCESS) return RasResult::system(static_cast<int>(rc));
  // The projection itself may have failed.
  if (ip.value.dwError != 0) return RasResult::system(static_cast<int>(ip.value.dwError));
  clientIp = fieldText(ip.value.szIpAddress);
  serverIp = fieldText(ip.value.szServerIpAddress);
  return RasResult::success();
}

RasResult Win32RasApi::hangUp(RasHandle handle, int waitMs) {
  HRASCONN connection = static_cast<HRASCONN>(lookup(handle));
  if (!connection) return RasResult::system(ERROR_INVALID_HANDLE);
  const DWORD rc = RasHangUpW(connection);
  // RasHangUp returns before the port is released; until RasGetConnectStatus
  // no longer knows the handle, a new dial could find the port still busy.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(waitMs > 0 ? waitMs : 0);
  for (;;) {
    Scrubbed<RASCONNSTATUSW> status;
    if (RasGetConnectStatusW(connection, &status.value) == ERROR_INVALID_HANDLE) {
      forget(handle);
      break;
    }
    if (GetTickCount64() >= deadline) break;
    Sleep(50);
  }
  return RasResult::system(static_cast<int>(rc));
}

RasResult Win32RasApi::validateEntryName(const std::string& entry) {
  return RasResult::system(static_cast<int>(RasValidateEntryNameW(phonebook(), widen(entry).c_str())));
}

RasResult Win32RasApi::enumConnections(std::vector<RasConnInfo>& out) {
  out.clear();
  std::vector<RASCONNW> connections(1);
  connections[0].dwSize = sizeof(RASCONNW);
  DWORD bytes = sizeof(RASCONNW);
  DWORD count = 0;
  DWORD rc = RasEnumConnectionsW(connections.data(), &bytes, &count);
  if (rc == ERROR_BUFFER_TOO_SMALL) {
    RASCONNW blank{};
    blank.dwSize = sizeof(RASCONNW);
    connections.assign(bytes / sizeof(RASCONNW) + 1, blank);
    bytes = static_cast<DWORD>(connections.size() * sizeof(RASCONNW));
    rc = RasEnumConnectionsW(connections.data(), &bytes, &count);
  }
  if (rc != ERROR_SUCCESS) return RasResult::system(static_cast<int>(rc));
  for (DWORD i = 0; i < count && i < connections.size(); ++i) {
    out.push_back({remember(connections[i].hrasconn), fieldText(connections[i].szEntryName)});
  }
  return RasResult::success();
}

RasResult Win32RasApi::deleteEntry(const std::string& entry) {
  return RasResult::system(static_cast<int>(RasDeleteEntryW(phonebook(), widen(entry).c_str())));
}

RasResult Win32RasApi::statistics(RasHandle handle, std::uint32_t& bytesXmited, std::uint32_t& bytesRcved) {
  HRASCONN connection = static_cast<HRASCONN>(lookup(handle));
  if (!connection) return RasResult::system(ERROR_INVALID_HANDLE);
  RAS_STATS stats{};
  stats.dwSize = sizeof stats;
  const DWORD rc = RasGetConnectionStatistics(connection, &stats);
  if (rc == ERROR_SUCCESS) {
    bytesXmited = stats.dwBytesXmited;
    bytesRcved = stats.dwBytesRcved;
  }
  return RasResult::system(static_cast<int>(rc));
}

std::string Win32RasApi::statusText(int code) {
  if (std::string state = rasStateText(code); !state.empty()) return state;
  wchar_t text[512] = {};
  if (code >= 0 && RasGetErrorStringW(static_cast<UINT>(code), text, static_cast<DWORD>(std::size(text))) == 0)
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
