// The IPv6 block over the Windows Filtering Platform, and the adapters' IPv6
// addresses (the change notifications of both families are in
// system_events_check.cpp). What a system
// implements is printed; Wine's answers are findings, not failures. What
// fails: a crash, a call answering success without the platform, a refused
// prefix that changes anything, and on Windows a block that is not there.
#include <winsock2.h>
#include <windows.h>
#include <fwpmu.h>

#include <cstdio>
#include <optional>
#include <string>

#include "check.h"
#include "platform/ipv6_text.h"
#include "platform/win32/system_library.h"
#include "platform/win32/win32_iphelper.h"
#include "platform/win32/win32_ipv6_block.h"

using namespace zq;

namespace {

// The block's sublayer (win32_ipv6_block.cpp): looked for from a session of the check's own.
constexpr GUID kIpv6BlockSubLayer{0x6cc509a9, 0x5357, 0x4826, {0x87, 0x69, 0x0b, 0xcb, 0x60, 0x7a, 0x16, 0xcf}};
// The look-up answer taken to mean that the block's sublayer is absent.
constexpr DWORD kFwpSubLayerNotFound = 0x80320007;
constexpr UINT16 kSubLayerFlagPersistent = 0x0001;  // FWPM_SUBLAYER_FLAG_PERSISTENT
constexpr UINT32 kFilterFlagPersistent = 0x00000001;  // FWPM_FILTER_FLAG_PERSISTENT
// The layer key the leftover filter in the second group is added to.
constexpr GUID kConnectV6{0x4a72393b, 0x319f, 0x44bc, {0x84, 0xc3, 0xba, 0x54, 0xdc, 0xb3, 0xb6, 0xb4}};

// Resolves the filtering platform calls from fwpuclnt.dll one by one. Each pointer starts null,
// and callers test the ones they need before calling them.
struct FwpCalls {
  win32::SystemLibrary library{L"fwpuclnt.dll"};
  decltype(&::FwpmEngineOpen0) engineOpen = nullptr;
  decltype(&::FwpmEngineClose0) engineClose = nullptr;
  decltype(&::FwpmSubLayerGetByKey0) subLayerGetByKey = nullptr;
  decltype(&::FwpmSubLayerAdd0) subLayerAdd = nullptr;
  decltype(&::FwpmSubLayerDeleteByKey0) subLayerDeleteByKey = nullptr;
  decltype(&::FwpmFilterAdd0) filterAdd = nullptr;
  decltype(&::FwpmFreeMemory0) freeMemory = nullptr;
  FwpCalls() {
    library.resolve("FwpmEngineOpen0", engineOpen);
    library.resolve("FwpmEngineClose0", engineClose);
    library.resolve("FwpmSubLayerGetByKey0", subLayerGetByKey);
    library.resolve("FwpmSubLayerAdd0", subLayerAdd);
    library.resolve("FwpmSubLayerDeleteByKey0", subLayerDeleteByKey);
    library.resolve("FwpmFilterAdd0", filterAdd);
    library.resolve("FwpmFreeMemory0", freeMemory);
  }
  // These are the four calls a sublayer look-up needs.
  bool canLook() const { return engineOpen && engineClose && subLayerGetByKey && freeMemory; }

  // A session of its own (not dynamic); null when none opens.
  HANDLE open() const {
    FWPM_SESSION0 session{};
    HANDLE engine = nullptr;
    // No session flags are set, so what is added through this session stays after it closes. The
    // second group relies on this to leave a persistent sublayer behind.
    const DWORD rc = engineOpen(nullptr, RPC_C_AUTHN_WINNT, nullptr, &session, &engine);
    return rc == ERROR_SUCCESS ? engine : nullptr;
  }
  // FwpmSubLayerGetByKey0's answer for the block's sublayer; none when no session opens.
  std::optional<DWORD> lookUpSubLayer() const {
    HANDLE engine = open();
    if (!engine) return std::nullopt;
    FWPM_SUBLAYER0* found = nullptr;
    // The entry is freed only when one was returned. The session is closed either way, and the raw
    // code is returned: ERROR_SUCCESS means the sublayer exists.
    const DWORD rc = subLayerGetByKey(engine, &kIpv6BlockSubLayer, &found);
    if (rc == ERROR_SUCCESS && found) freeMemory(reinterpret_cast<void**>(&found));
    engineClose(engine);
    return rc;
  }
};

// Every call the block uses, each checked for presence so a missing one is printed by name.
const char* const kFwpFunctions[] = {
    "FwpmEngineOpen0",          "FwpmEngineClose0",          "FwpmTransactionBegin0",
    "FwpmTransactionCommit0",   "FwpmTransactionAbort0",     "FwpmSubLayerAdd0",
    "FwpmSubLayerGetByKey0",    "FwpmSubLayerDeleteByKey0",  "FwpmFilterAdd0",
    "FwpmFilterDeleteById0",    "FwpmFilterCreateEnumHandle0", "FwpmFilterEnum0",
    "FwpmFilterDestroyEnumHandle0", "FwpmFreeMemory0",
};

// Formats a code as decimal and eight-digit hex, so 5 gives "5 (0x00000005)". No value means no
// session opened.
std::string answer(std::optional<DWORD> rc) {
  if (!rc) return "(no session opens)";
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(*rc));
  return std::to_string(*rc) + " (" + hex + ")";
}

std::string answer(int rc) {
  char hex[16];
  // The cast goes through DWORD so a negative code shows its 32-bit pattern: -1 gives "-1
  // (0xFFFFFFFF)".
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(static_cast<DWORD>(rc)));
  return std::to_string(rc) + " (" + hex + ")";
}

}  // namespace

CHECK_GROUP("ipv6 block: filtering platform session, block, replace, lift") {
  const bool wine = wincheck::underWine();
  FwpCalls fwp;
  std::printf("  fwpuclnt.dll: %s\n", fwp.library.loaded() ? "loaded from the system folder" : "not loaded");
  // Starts from whether the library loaded, then needs every listed function as well.
  bool every = fwp.library.loaded();
  for (const char* name : kFwpFunctions) {
    // A plain function pointer, used only to ask resolve whether the name exists.
    void (*fn)() = nullptr;
    const bool present = fwp.library.resolve(name, fn);
    every = every && present;
    if (!present) std::printf("  %s: missing\n", name);
  }
  std::printf("  every function the block uses: %s\n", every ? "present" : "not all present");

  // A dynamic session is opened and closed only to print the engine's answer. Outside Wine it must
  // succeed and give a handle.
  if (fwp.engineOpen && fwp.engineClose) {
    FWPM_SESSION0 session{};
    session.flags = 0x00000001;  // FWPM_SESSION_FLAG_DYNAMIC
    HANDLE engine = nullptr;
    const DWORD rc = fwp.engineOpen(nullptr, RPC_C_AUTHN_WINNT, nullptr, &session, &engine);
    std::printf("  FwpmEngineOpen0 (dynamic) = %s, handle %s\n", answer(static_cast<int>(rc)).c_str(),
                engine ? "given" : "none");
    if (engine) std::printf("  FwpmEngineClose0 = %lu\n", static_cast<unsigned long>(fwp.engineClose(engine)));
    if (!wine) CHECK(rc == ERROR_SUCCESS && engine);
  }

  {
    win32::Win32Ipv6Block block;
    CHECK(!block.mechanism().empty());
    bool found = true;
    const int leftoverRc = block.removeLeftover(found);
    std::printf("  removeLeftover = %s, found %d\n", answer(leftoverRc).c_str(), found ? 1 : 0);
    // A found leftover must also have been removed successfully.
    CHECK(!found || leftoverRc == 0);

    // Refused before anything is asked of the engine, everywhere.
    CHECK(block.block({"2001:db8:1:2::/64", "2001:db8:1:3::"}) == ERROR_INVALID_PARAMETER);
    CHECK(block.block({"192.0.2.0/24"}) == ERROR_INVALID_PARAMETER);

    const int blockRc = block.block({"2001:db8:1:2::/64", "fd00:1::/48"});
    std::printf("  block = %s\n", answer(blockRc).c_str());
    // Never success without the platform.
    if (!every) CHECK_NOTE(blockRc == ERROR_NOT_SUPPORTED, answer(blockRc));
    if (!wine) CHECK(blockRc == 0);
    // The sublayer is looked up from a separate session, to show the block is visible outside the
    // object's own session.
    if (blockRc == 0 && fwp.canLook()) {
      const auto seen = fwp.lookUpSubLayer();
      std::printf("  the block's sublayer, from another session: %s\n", answer(seen).c_str());
      if (!wine) CHECK(seen == std::optional<DWORD>(ERROR_SUCCESS));
    }
    // Blocking again with one prefix replaces the block in force rather than failing.
    const int replaceRc = block.block({"2001:db8:1:2::/64"});
    std::printf("  block again (replaced) = %s\n", answer(replaceRc).c_str());
    if (!wine) CHECK(replaceRc == 0);
    const int liftRc = block.lift();
    std::printf("  lift = %s\n", answer(liftRc).c_str());
    if (!wine) CHECK(liftRc == 0);
    CHECK(block.lift() == 0);  // none in force

    // An empty list of allowed prefixes is accepted. This block is still in force when the object
    // goes out of scope at the closing brace.
    const int againRc = block.block({});
    std::printf("  block without allowed prefixes = %s\n", answer(againRc).c_str());
    if (!wine) CHECK(againRc == 0);
  }
  // The object is gone: its session ended, and Windows deleted what it added.
  if (fwp.canLook()) {
    const auto after = fwp.lookUpSubLayer();
    std::printf("  the block's sublayer after its session ended: %s\n", answer(after).c_str());
    if (!wine) CHECK(after == std::optional<DWORD>(kFwpSubLayerNotFound));
  }
}

CHECK_GROUP("ipv6 block: an earlier run's persistent sublayer is removed at start") {
  const bool wine = wincheck::underWine();
  FwpCalls fwp;
  // All of the calls to look up, add and delete sublayers and filters are needed; without them the
  // group prints why and stops.
  if (!fwp.canLook() || !fwp.subLayerAdd || !fwp.filterAdd || !fwp.subLayerDeleteByKey) {
    std::printf("  the filtering platform's calls are missing: not tried\n");
    return;
  }
  HANDLE engine = fwp.open();
  if (!engine) {
    std::printf("  no session opens: not tried\n");
    if (!wine) CHECK(engine != nullptr);
    return;
  }
  // name must outlive the add calls, because both displayData.name fields point into its buffer.
  std::wstring name = L"ZelQon IPv6 block check";
  FWPM_SUBLAYER0 subLayer{};
  subLayer.subLayerKey = kIpv6BlockSubLayer;
  subLayer.displayData.name = name.data();
  // Persistent, so the sublayer and its filter outlast this session as an earlier run's would.
  subLayer.flags = kSubLayerFlagPersistent;
  const DWORD addRc = fwp.subLayerAdd(engine, &subLayer, nullptr);
  FWPM_FILTER0 filter{};
  filter.displayData.name = name.data();
  filter.flags = kFilterFlagPersistent;
  filter.layerKey = kConnectV6;
  filter.subLayerKey = kIpv6BlockSubLayer;
  filter.weight.type = FWP_UINT8;
  filter.weight.uint8 = 0;
  filter.action.type = FWP_ACTION_BLOCK;
  UINT64 id = 0;
  // The filter is added only once the sublayer exists; otherwise the sublayer's failure code is
  // reported for both.
  const DWORD filterRc = addRc == ERROR_SUCCESS ? fwp.filterAdd(engine, &filter, nullptr, &id) : addRc;
  std::printf("  persistent sublayer = %s, its filter = %s\n", answer(static_cast<int>(addRc)).c_str(),
              answer(static_cast<int>(filterRc)).c_str());
  // After this close, only the persistent objects remain for the block to find.
  fwp.engineClose(engine);
  if (!wine) CHECK(addRc == ERROR_SUCCESS && filterRc == ERROR_SUCCESS);

  bool found = false;
  int rc = 0;
  {
    // Made and destroyed inside the braces, so its own session has ended before the look-up below.
    win32::Win32Ipv6Block block;
    rc = block.removeLeftover(found);
  }
  std::printf("  removeLeftover = %s, found %d\n", answer(rc).c_str(), found ? 1 : 0);
  const auto after = fwp.lookUpSubLayer();
  std::printf("  the sublayer afterwards: %s\n", answer(after).c_str());
  if (!wine) {
    // Outside Wine, the leftover must be found and removed, and the sublayer must then be absent.
    CHECK(rc == 0 && found);
    CHECK(after == std::optional<DWORD>(kFwpSubLayerNotFound));
  }
  // The sublayer is deleted by key here only if it is still present.
  if (after == std::optional<DWORD>(ERROR_SUCCESS)) {
    // Not removed (under Wine): the check leaves nothing of its own behind.
    if (HANDLE cleanup = fwp.open()) {
      std::printf("  FwpmSubLayerDeleteByKey0 (clean-up) = %lu\n",
                  static_cast<unsigned long>(fwp.subLayerDeleteByKey(cleanup, &kIpv6BlockSubLayer)));
      fwp.engineClose(cleanup);
    }
  }
}

CHECK_GROUP("ip helper: adapters' IPv6 addresses beside the IPv4 fields") {
  win32::Win32IpHelper ip;
  std::vector<AdapterInfo> adapters;
  const int rc = ip.adapters(adapters);
  CHECK(rc == 0);
  std::size_t count6 = 0;
  for (const AdapterInfo& a : adapters) {
    for (const auto& v4 : a.addresses) {
      // Every IPv4 field of every adapter must parse as dotted text.
      CHECK_NOTE(dottedToNetwork(v4.address).has_value(), v4.address);
      CHECK_NOTE(dottedToNetwork(v4.mask).has_value(), v4.mask);
    }
    for (const auto& g : a.gateways) CHECK_NOTE(dottedToNetwork(g).has_value(), g);
    for (const auto& d : a.dnsServers) CHECK_NOTE(dottedToNetwork(d).has_value(), d);
    for (const AdapterAddress6& v6 : a.addresses6) {
      ++count6;
      std::printf("    %s if=%u %s/%d\n", a.name.c_str(), a.ifIndex, v6.address.c_str(), v6.prefixLength);
      const auto parsed = parseIpv6Text(v6.address);
      // Formatting the parsed address must reproduce the text exactly, so the list already gives
      // each address in canonical form.
      CHECK_NOTE(parsed.has_value() && formatIpv6(*parsed) == v6.address, v6.address);  // no zone, RFC 5952
      // A prefix length lies between 0 and 128.
      CHECK(v6.prefixLength >= 0 && v6.prefixLength <= 128);
    }
  }
  // The totals are printed everywhere; only under Wine must at least one IPv6 address appear.
  std::printf("  GetAdaptersAddresses(AF_UNSPEC): %zu adapters, %zu IPv6 addresses\n", adapters.size(), count6);
  // Wine lists ::1 on its loopback adapter; a Windows with IPv6 turned off lists none.
  if (wincheck::underWine()) CHECK(count6 > 0);
}
