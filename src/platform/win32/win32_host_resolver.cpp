/*
 * Resolves a host name to IPv4 addresses with gethostbyname, after converting the UTF-8 name to
 * the ANSI code page. toAnsiCodePage decides whether a lookup happens at all, and resolveIpv4
 * starts Winsock only for the call.
 */
#include "platform/win32/win32_host_resolver.h"

#include <winsock2.h>
#include <windows.h>

#include <climits>
#include <cstring>

#include "platform/win32/winsock_session.h"

namespace zq::win32 {

std::optional<std::string> toAnsiCodePage(const std::string& name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(INT_MAX)) return name;
  const int len = static_cast<int>(name.size());
  // The first pass with MB_ERR_INVALID_CHARS only validates and sizes; invalid UTF-8 makes it
  // return 0, and the name is then passed on unchanged.
  const int chars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), len, nullptr, 0);
  if (chars <= 0) return name;
  std::wstring wide(static_cast<std::size_t>(chars), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name.data(), len, wide.data(), chars);
  BOOL usedDefault = FALSE;
  const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), chars, nullptr, 0, nullptr,
                                        &usedDefault);
  // WC_NO_BEST_FIT_CHARS together with usedDefault turns any character without an exact ANSI
  // equivalent into a failed lookup instead of a replacement.
  if (bytes <= 0 || usedDefault) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), chars, ansi.data(), bytes, nullptr, nullptr);
  return ansi;
}

std::vector<std::uint32_t> Win32HostResolver::resolveIpv4(const std::string& ansiName) {
  std::vector<std::uint32_t> addresses;
  const std::optional<std::string> ansi = toAnsiCodePage(ansiName);
  if (!ansi) return addresses;
  const std::string& name = *ansi;
  // gethostbyname rejects longer names; an embedded NUL would look up a different name.
  if (name.size() > 255 || name.find('\0') != std::string::npos) return addresses;

  WinsockSession winsock(MAKEWORD(1, 1));
  if (!winsock.started()) return addresses;
  const hostent* entry = gethostbyname(name.c_str());
  if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list) return addresses;
  for (char** item = entry->h_addr_list; *item; ++item) {
    const auto* b = reinterpret_cast<const unsigned char*>(*item);
    // h_addr_list bytes are in network order, so the first byte becomes the top byte: 192,0,2,1
    // gives 0xC0000201.
    addresses.push_back(std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3]);
  }
  return addresses;
}

}  // namespace zq::win32
