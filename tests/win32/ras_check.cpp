// The entry property translation, and what the dialer answers without a phonebook entry.
#include <windows.h>
#include <ras.h>
#include <raserror.h>

#include <thread>
#include <tuple>

#include "check.h"
#include "platform/phonebook_entry_record.h"
#include "platform/virtual_scheduler.h"
#include "platform/win32/ras_entry_mapping.h"
#include "platform/win32/win32_ras.h"
#include "platform/win32/win32_registry.h"

using namespace zq;

namespace {

// The PPTP entry with enhanced encryption, as the connect sequence writes it.
RasEntryProps pptpEntry() {
  RasEntryProps p;
  p.deviceType = "vpn";
  p.deviceName = "WAN 微型端口 (PPTP)";
  p.vpnStrategy = VpnStrategy::PptpFirst;
  p.localPhoneNumber = "vpn7.example.net";
  p.previewUserPw = p.previewPhoneNumber = true;
  p.requireDataEncryption = true;
  p.encryptionType = EncryptionType::Require;
  p.requireEncryptedPassword = p.requireMsChap2 = true;
  p.softwareCompression = p.custom = true;
  return p;
}

}  // namespace

CHECK_GROUP("ras: entry properties to RASENTRYW and back") {
  RASENTRYW e;
  CHECK(win32::buildRasEntry(pptpEntry(), e));
  CHECK(e.dwSize == sizeof(RASENTRYW));
  CHECK(std::wstring(e.szDeviceType) == L"vpn");
  CHECK(std::wstring(e.szDeviceName) == L"WAN \u5fae\u578b\u7aef\u53e3 (PPTP)");
  CHECK(std::wstring(e.szLocalPhoneNumber) == L"vpn7.example.net");
  CHECK(e.dwVpnStrategy == VS_PptpFirst && e.dwEncryptionType == ET_Require && e.dwType == RASET_Vpn);
  CHECK(e.dwFramingProtocol == RASFP_Ppp && e.dwfNetProtocols == RASNP_Ip);
  const DWORD expected = RASEO_PreviewUserPw | RASEO_PreviewPhoneNumber | RASEO_RequireDataEncryption |
                         RASEO_IpHeaderCompression | RASEO_SwCompression | RASEO_RequireEncryptedPw |
                         RASEO_RequireMsCHAP2 | RASEO_Custom | RASEO_RemoteDefaultGateway;
  CHECK(e.dwfOptions == expected);

  const RasEntryProps back = win32::readRasEntry(e);
  const RasEntryProps want = pptpEntry();
  CHECK(back.deviceName == want.deviceName && back.localPhoneNumber == want.localPhoneNumber);
  CHECK(back.vpnStrategy == want.vpnStrategy && back.encryptionType == want.encryptionType);
  CHECK(back.requirePap == false && back.requireMsChap2 && back.custom && back.remoteDefaultGateway && back.tcpIp);

  // L2TP with the optional encryption set and the three older protocols.
  RasEntryProps l2tp = pptpEntry();
  l2tp.vpnStrategy = VpnStrategy::L2tpOnly;
  l2tp.encryptionType = EncryptionType::Optional;
  l2tp.requirePap = l2tp.requireChap = l2tp.requireMsChap = true;
  CHECK(win32::buildRasEntry(l2tp, e));
  CHECK(e.dwVpnStrategy == VS_L2tpOnly && e.dwEncryptionType == ET_Optional);
  CHECK((e.dwfOptions & (RASEO_RequirePAP | RASEO_RequireCHAP | RASEO_RequireMsCHAP)) ==
        (RASEO_RequirePAP | RASEO_RequireCHAP | RASEO_RequireMsCHAP));
}

CHECK_GROUP("ras: texts that do not fit are refused, not cut") {
  RasEntryProps p = pptpEntry();
  p.localPhoneNumber = std::string(RAS_MaxPhoneNumber, '9');  // the longest that fits
  RASENTRYW e;
  CHECK(win32::buildRasEntry(p, e));
  p.localPhoneNumber += '9';
  CHECK(!win32::buildRasEntry(p, e));
  VirtualScheduler ui;
  win32::Win32Registry registry;
  win32::Win32RasApi ras(ui, registry);
  CHECK(ras.setEntryProperties("0507959045", p) == RasResult::system(ERROR_INVALID_PARAMETER));
  CHECK(ras.setEntryDialParams(std::string(RAS_MaxEntryName + 1, 'x'), "u", "p") ==
        RasResult::system(ERROR_INVALID_PARAMETER));
}

CHECK_GROUP("ras: state and error texts, unknown handles") {
  VirtualScheduler ui;
  win32::Win32Registry registry;
  win32::Win32RasApi ras(ui, registry);
  CHECK(ras.statusText(8192) == "Connected/Online");
  CHECK(ras.statusText(8193) == "Disconnected");
  // The system's text for a dialer error; Wine has none (neither the dialer's
  // nor a system message), so there the backend's own fallback must show.
  const std::string text691 = ras.statusText(691);
  if (wincheck::underWine()) CHECK_NOTE(text691 == "Error 691", text691);
  else CHECK_NOTE(!text691.empty() && text691 != "Error 691", text691);
  int state = -1, error = -1;
  CHECK(ras.connectStatus(0, state, error) == RasResult::system(ERROR_INVALID_HANDLE) && state == -1);
  CHECK(ras.hangUp(42, 3000) == RasResult::system(ERROR_INVALID_HANDLE));
  std::uint32_t sent = 7, received = 7;
  CHECK(ras.statistics(0, sent, received) == RasResult::system(ERROR_INVALID_HANDLE) && sent == 7);
  std::string client, server;
  CHECK(ras.projection(0, client, server) == RasResult::system(ERROR_INVALID_HANDLE));
}

CHECK_GROUP("ras: dial progress reaches the user-interface thread") {
  VirtualScheduler ui;
  std::vector<std::tuple<RasHandle, int, int, std::thread::id>> seen;
  auto alive = std::make_shared<bool>(true);
  win32::Win32RasApi::DialContext context;
  context.handle = 5;
  context.ui = &ui;
  context.alive = alive;
  context.notify = [&seen](RasHandle h, int state, int error) {
    seen.emplace_back(h, state, error, std::this_thread::get_id());
  };

  // Called on a thread of the dialer, as RAS does.
  bool moreAfterDevice = false, moreAfterConnected = true;
  std::thread ras([&] {
    moreAfterDevice = win32::deliverDialProgress(context, RASCS_DeviceConnected, 0);
    moreAfterConnected = win32::deliverDialProgress(context, RASCS_Connected, 0);
  });
  ras.join();
  CHECK(moreAfterDevice && !moreAfterConnected && context.finished.load());
  CHECK(seen.empty());  // nothing runs on the dialer's thread
  ui.runDue();
  CHECK(seen.size() == 2);
  if (seen.size() == 2) {
    CHECK(std::get<0>(seen[1]) == 5 && std::get<1>(seen[1]) == RASCS_Connected && std::get<2>(seen[1]) == 0);
    CHECK(std::get<3>(seen[0]) == std::this_thread::get_id());
  }

  // A failed dial ends the notifications; once the dialer object is gone,
  // notifications still queued are dropped.
  win32::Win32RasApi::DialContext failing;
  failing.handle = 6;
  failing.ui = &ui;
  failing.alive = alive;
  failing.notify = context.notify;
  CHECK(!win32::deliverDialProgress(failing, RASCS_ConnectDevice, 800));
  alive.reset();
  ui.runDue();
  CHECK(seen.size() == 2);
}

// The phonebook round trip through the system's dialer. Wine has no dialer (most
// calls are stubs there), so under Wine the answers are printed, not checked.
CHECK_GROUP("ras: phonebook entry round trip") {
  VirtualScheduler ui;
  win32::Win32Registry registry;
  win32::Win32RasApi ras(ui, registry);
  const bool checked = !wincheck::underWine();
  const int validRc = ras.validateEntryName("zq-check").code;
  std::printf("  RasValidateEntryNameW(\"zq-check\") = %d\n", validRc);
  if (checked) CHECK(validRc == 0 || validRc == ERROR_ALREADY_EXISTS);
  const int setRc = ras.setEntryProperties("zq-check", pptpEntry()).code;
  std::printf("  RasSetEntryPropertiesW = %d\n", setRc);
  if (checked) CHECK(setRc == 0);
  RasEntryProps back;
  const int getRc = ras.getEntryProperties("zq-check", back).code;
  std::printf("  RasGetEntryPropertiesW = %d\n", getRc);
  if (checked) {
    const RasEntryProps want = pptpEntry();
    CHECK(getRc == 0);
    CHECK(back.localPhoneNumber == want.localPhoneNumber && back.vpnStrategy == want.vpnStrategy);
    CHECK(back.encryptionType == want.encryptionType && back.requireMsChap2 && back.custom);
  }
  const int setParamsRc = ras.setEntryDialParams("zq-check", "user", "pass").code;
  std::printf("  RasSetEntryDialParamsW = %d\n", setParamsRc);
  RasDialParams params;
  const int getParamsRc = ras.getEntryDialParams("zq-check", params).code;
  std::printf("  RasGetEntryDialParamsW = %d\n", getParamsRc);
  if (checked) {
    CHECK(setParamsRc == 0 && getParamsRc == 0);
    CHECK(params.entryName == "zq-check" && params.userName == "user");
  }
  std::vector<RasConnInfo> connections;
  std::printf("  RasEnumConnectionsW = %d (%zu)\n", ras.enumConnections(connections).code, connections.size());
  RasHandle handle = 0;
  int notified = 0;
  const int dialRc = ras.dial({"zq-check", "", "user", "pass"}, handle, [&](RasHandle, int, int) { ++notified; }).code;
  Sleep(200);
  ui.runDue();
  std::printf("  RasDialW = %d (handle %u, %d notifications)\n", dialRc, handle, notified);
  if (handle) std::printf("  RasHangUpW = %d\n", ras.hangUp(handle, 3000).code);
  const int deleteRc = ras.deleteEntry("zq-check").code;
  std::printf("  RasDeleteEntryW = %d\n", deleteRc);
  if (checked) {
    CHECK(deleteRc == 0);
    CHECK(ras.getEntryProperties("zq-check", back) == RasResult::system(ERROR_CANNOT_FIND_PHONEBOOK_ENTRY));
  }
}

// On a fresh Windows the all-users phonebook's folder may be missing: writing
// an entry creates it first. Each entry written is recorded in the machine key
// until it is deleted, so the uninstaller can delete a crash's leftovers and
// nothing else.
CHECK_GROUP("ras: phonebook folder created, written entries recorded") {
  VirtualScheduler ui;
  win32::Win32Registry registry;
  win32::Win32RasApi ras(ui, registry);
  const std::wstring phonebook = win32::allUsersPhonebookPath();
  CHECK(!phonebook.empty());
  const std::wstring folder = phonebook.substr(0, phonebook.find_last_of(L'\\'));
  // Only an empty folder is removed: a real phonebook is never touched.
  RemoveDirectoryW(folder.c_str());
  const bool wasMissing = GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
  std::printf("  phonebook folder %s before the first entry\n", wasMissing ? "missing" : "present");

  const int firstRc = ras.setEntryProperties("0507959045", pptpEntry()).code;
  const int secondRc = ras.setEntryProperties("0507959046", pptpEntry()).code;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  CHECK(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
  CHECK(firstRc == 0 && secondRc == 0);
  CHECK(readPhonebookEntryRecord(registry) == "0507959045;0507959046");

  CHECK(ras.deleteEntry("0507959045").code == 0);
  CHECK(readPhonebookEntryRecord(registry) == "0507959046");
  CHECK(ras.deleteEntry("0507959046").code == 0);
  CHECK(readPhonebookEntryRecord(registry).empty());
}
