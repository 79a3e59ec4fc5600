// Web-address filter, host lookup, ICMP echo on loopback, atoms and IP Helper tables.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_host_resolver.h"
#include "platform/win32/win32_hotkeys.h"
#include "platform/win32/win32_icmp.h"
#include "platform/win32/win32_iphelper.h"

using namespace zq;

CHECK_GROUP("url opener: only web addresses reach the shell") {
  const struct {
    const char* url;
    bool web;
  } cases[] = {
      {"http://www.example.com/zelqonclient/news.htm", true},
      {"HTTPS://shop.example.com/?a=1&b=2", true},
      {"http://", false},
      {"C:\\Windows\\System32\\calc.exe", false},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"javascript:alert(1)", false},
      {"\\\\server\\share\\setup.exe", false},
      {"http://example.com/\r\nx", false},
      {"", false},
  };
  // The upper-case scheme is accepted. A bare scheme, local and UNC paths, file and script
  // schemes, text with CR LF, and the empty string are all refused.
  for (const auto& c : cases) CHECK_NOTE(win32::isWebAddress(c.url) == c.web, c.url);
  win32::Win32UrlOpener opener;
  // The opener itself refuses a local program path.
  CHECK(!opener.open("C:\\Windows\\System32\\calc.exe"));
}

// The desktop's shell opens the page with the user's rights. Wine's shell may
// stop on the way (without a display no desktop window is registered): the
// step it stopped at is shown, and the opener then reports the page unopened
// rather than opening it itself.
CHECK_GROUP("url opener: through the desktop's shell, never by the process itself") {
  // COM is set up on this thread before the shell is asked. CoUninitialize runs only when this
  // call succeeded, S_FALSE included, because COM needs the two calls paired.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // An empty result means the shell took the address; otherwise the string names the step where it
  // stopped.
  const std::string stopped = win32::openThroughDesktopShell(L"http://127.0.0.1:9/zelqon-shell-check");
  std::printf("  desktop shell path: %s\n", stopped.empty() ? "the shell took the address" : ("stopped at " + stopped).c_str());
  // Outside Wine, the shell must take the address.
  if (!wincheck::underWine()) CHECK_NOTE(stopped.empty(), stopped);
  win32::Win32UrlOpener opener;
  // The opener must agree with the shell path: it reports success exactly when the shell took the
  // address.
  CHECK(opener.open("http://127.0.0.1:9/zelqon-shell-check") == stopped.empty());
  if (SUCCEEDED(com)) CoUninitialize();
}

CHECK_GROUP("clipboard: Unicode text round trip") {
  win32::Win32Clipboard clipboard;
  CHECK_NOTE(clipboard.setText("vpn7.example.net 岚鲸"), "SetClipboardData failed");
  std::wstring read;
  // The text is read back through the clipboard API directly, not through the class under test, so
  // setText is judged by what any other reader would see. If any step fails, read stays empty and
  // the check below fails.
  if (OpenClipboard(nullptr)) {
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
        read = text;
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
  }
  CHECK(read == L"vpn7.example.net \u5c9a\u9cb8");
}

CHECK_GROUP("host lookup: dotted address and unknown names") {
  win32::Win32HostResolver resolver;
  // A dotted address resolves to exactly one value, with 127 in its high byte: 0x7F000001.
  CHECK(resolver.resolveIpv4("127.0.0.1") == std::vector<std::uint32_t>{0x7F000001u});
  // An overlong name gives no addresses. So does a valid address followed by an embedded NUL and
  // more text, which shows the part after the NUL is not ignored.
  CHECK(resolver.resolveIpv4(std::string(300, 'a')).empty());
  CHECK(resolver.resolveIpv4(std::string("127.0.0.1\0evil", 14)).empty());
  // Pure ASCII passes through the ANSI conversion unchanged.
  CHECK(win32::toAnsiCodePage("plain.example.net") == std::optional<std::string>("plain.example.net"));
  // Wine's and an English Windows' ANSI code page (1252) has no CJK characters.
  if (GetACP() == 1252) {
    // A name the code page cannot hold fails the conversion, and the resolver then returns nothing
    // rather than asking about a mangled name.
    CHECK(!win32::toAnsiCodePage("岚鲸.example.net").has_value());
    CHECK(resolver.resolveIpv4("岚鲸.example.net").empty());
  }
}

CHECK_GROUP("icmp: loopback echo and an unresolvable address") {
  win32::Win32IcmpEcho icmp;
  // One echo to loopback must give exactly one reply and no error.
  const EchoResult r = icmp.echo("127.0.0.1", EchoParams{56, 64, 1000});
  std::printf("  echo 127.0.0.1: replies=%d rtt=%u error=%d\n", r.replies, r.roundTripMs, r.error ? 1 : 0);
  CHECK(!r.error);
  CHECK(r.replies == 1);
  // A name under .invalid never resolves, so the echo must fail with no replies.
  const EchoResult bad = icmp.echo("no-such-host.invalid", EchoParams{});
  CHECK(bad.error && bad.replies == 0);
}

CHECK_GROUP("atoms: add, find, delete") {
  win32::Win32GlobalAtoms atoms;
  const std::uint16_t atom = atoms.addAtom("ZqCheckHotKey");
  // Global string atoms are numbered from 0xC000 upward.
  CHECK(atom >= 0xC000);
  CHECK(atoms.findAtom("ZqCheckHotKey") == atom);
  CHECK(atoms.addAtom("ZqCheckHotKey") == atom);  // reused, one more reference
  // The second add raised the count to two, so two deletes are needed before findAtom returns 0.
  CHECK(atoms.deleteAtom(atom));
  CHECK(atoms.deleteAtom(atom));
  CHECK(atoms.findAtom("ZqCheckHotKey") == 0);
  // Atom 0 is not an atom and is refused.
  CHECK(!atoms.deleteAtom(0));
}

CHECK_GROUP("ip helper: masks and the system tables") {
  CHECK(win32::prefixToMask(24) == "255.255.255.0");
  CHECK(win32::prefixToMask(0) == "0.0.0.0");
  CHECK(win32::prefixToMask(32) == "255.255.255.255");
  // A prefix of 9 sets all eight bits of the first number and the top bit of the second, giving
  // 255.128.0.0.
  CHECK(win32::prefixToMask(9) == "255.128.0.0");

  win32::Win32IpHelper ip;
  std::vector<IpForwardRow> routes;
  // Asked for a sorted table, so the rows must ascend by destination compared in host order, that
  // is, by dotted value.
  const int rc = ip.forwardTable(routes, true);
  std::printf("  GetIpForwardTable = %d (%zu rows)\n", rc, routes.size());
  CHECK(rc == 0);
  for (std::size_t i = 1; i < routes.size(); ++i) {
    CHECK(ntohl(routes[i - 1].dest) <= ntohl(routes[i].dest));
  }
  // The rows as the system gives them, field for field, in the same order; an
  // address reads with its first number in the first byte.
  {
    using GetTable = DWORD(WINAPI*)(PMIB_IPFORWARDTABLE, PULONG, BOOL);
    // GetIpForwardTable is loaded at run time and called directly, so the wrapper's rows can be
    // compared field by field with the system's own.
    HMODULE library = LoadLibraryA("IPHLPAPI.DLL");
    auto GetIpForwardTable = library ? reinterpret_cast<GetTable>(
                                           reinterpret_cast<void*>(GetProcAddress(library, "GetIpForwardTable")))
                                     : nullptr;
    CHECK(GetIpForwardTable != nullptr);
    ULONG size = 0;
    // A first call with no table must report the size needed.
    if (GetIpForwardTable) CHECK(GetIpForwardTable(nullptr, &size, TRUE) == ERROR_INSUFFICIENT_BUFFER);
    // The buffer is the reported size plus one whole table struct. The count is zeroed so that if
    // the second call fails, the table reads as having no rows.
    std::vector<unsigned char> buffer(size + sizeof(MIB_IPFORWARDTABLE));
    auto* table = reinterpret_cast<MIB_IPFORWARDTABLE*>(buffer.data());
    table->dwNumEntries = 0;
    if (GetIpForwardTable) CHECK(GetIpForwardTable(table, &size, TRUE) == NO_ERROR);
    CHECK(table->dwNumEntries == routes.size());
    bool loopbackRoute = false;
    for (DWORD i = 0; i < table->dwNumEntries && i < routes.size(); ++i) {
      const MIB_IPFORWARDROW& s = table->table[i];
      const IpForwardRow& r = routes[i];
      CHECK(r.dest == s.dwForwardDest && r.mask == s.dwForwardMask && r.policy == s.dwForwardPolicy &&
            r.nextHop == s.dwForwardNextHop && r.ifIndex == s.dwForwardIfIndex &&
            r.type == static_cast<std::uint32_t>(s.dwForwardType) &&
            r.proto == static_cast<std::uint32_t>(s.dwForwardProto) && r.age == s.dwForwardAge &&
            r.nextHopAS == s.dwForwardNextHopAS && r.metric1 == s.dwForwardMetric1 &&
            r.metric2 == s.dwForwardMetric2 && r.metric3 == s.dwForwardMetric3 && r.metric4 == s.dwForwardMetric4 &&
            r.metric5 == s.dwForwardMetric5);
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&s.dwForwardDest);
      if (bytes[0] == 127 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0) {
        loopbackRoute = true;
        CHECK(dottedToNetwork("127.0.0.0") == std::optional<std::uint32_t>(s.dwForwardDest));
        CHECK(networkToDotted(r.dest) == "127.0.0.0");
      }
    }
    std::printf("  loopback route 127.0.0.0 %s\n", loopbackRoute ? "found" : "not listed");
    if (library) FreeLibrary(library);
  }
  std::vector<IpAddrRow> addresses;
  CHECK(ip.addressTable(addresses, true) == 0);
  bool loopback = false;
  for (const auto& a : addresses) loopback = loopback || networkToDotted(a.addr) == "127.0.0.1";
  CHECK(loopback);
  std::vector<IpNetRow> neighbours;
  const int nrc = ip.neighbourTable(neighbours, false);
  std::printf("  GetIpNetTable = %d (%zu rows)\n", nrc, neighbours.size());
  // An empty table is ERROR_NO_DATA on Windows; Wine answers with an empty table.
  CHECK(nrc == 0 || (nrc == ERROR_NO_DATA && neighbours.empty()));
  // Under Wine, only the empty-table answer of 0 is accepted.
  if (wincheck::underWine()) CHECK(nrc == 0);
  std::vector<AdapterInfo> adapters;
  const int arc = ip.adapters(adapters);
  std::printf("  adapters = %d (%zu)\n", arc, adapters.size());
  for (const auto& a : adapters) {
    std::printf("    %s if=%u first=%s gw=%s\n", a.name.c_str(), a.ifIndex,
                a.addresses.empty() ? "-" : a.addresses[0].address.c_str(),
                a.gateways.empty() ? "-" : a.gateways[0].c_str());
  }
  // Adapter listing must succeed; its rows are only printed.
  CHECK(arc == 0);
}

CHECK_GROUP("ip helper: interface metrics") {
  win32::Win32IpHelper ip;
  std::vector<IpAddrRow> addresses;
  CHECK(ip.addressTable(addresses, true) == 0);
  for (const auto& a : addresses) {
    std::uint32_t metric = 0;
    // Each address's interface metric is printed, and must be read without error except under
    // Wine.
    const int rc = ip.interfaceMetric(a.ifIndex, metric);
    std::printf("  GetIpInterfaceEntry(interface %u) = %d, metric %u\n", a.ifIndex, rc, metric);
    // Wine may not implement it; the route lists then keep the template's metric.
    if (!wincheck::underWine()) CHECK(rc == 0);
  }
  std::uint32_t metric = 7;
  // An index the call must fail for leaves metric untouched, so it stays at 7.
  CHECK(ip.interfaceMetric(0x7FFFFFF0u, metric) != 0);
  CHECK(metric == 7);
}
