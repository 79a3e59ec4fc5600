#include "platform/win32/win32_icmp.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>

#include <algorithm>
#include <vector>

#include "platform/win32/winsock_session.h"

namespace zq::win32 {
namespace {

// Dotted IPv4 or a host name; getaddrinfo rather than gethostbyname because
// pool threads resolve at the same time.
bool resolve(const std::string& address, IPAddr& out) {
  if (address.empty() || address.find('\0') != std::string::npos) return false;
  WinsockSession winsock(MAKEWORD(2, 2));
  if (!winsock.started()) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  bool ok = false;
  for (const addrinfo* item = found; item; item = item->ai_next) {
    if (item->ai_family == AF_INET && item->ai_addr) {
      out = reinterpret_cast<const sockaddr_in*>(item->ai_addr)->sin_addr.s_addr;
      ok = true;
      break;
    }
  }
  freeaddrinfo(found);
  return ok;
}

class IcmpHandle {
 public:
  IcmpHandle() : handle_(IcmpCreateFile()) {}
  ~IcmpHandle() {
    if (valid()) IcmpCloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

EchoResult Win32IcmpEcho::echo(const std::string& address, const EchoParams& params) {
  EchoResult result;
  IPAddr destination = 0;
  if (!resolve(address, destination)) {
    result.error = true;
    return result;
  }
  IcmpHandle icmp;
  if (!icmp.valid()) {
    result.error = true;
    return result;
  }

  // An echo payload is at most 65500 bytes; the TTL field is one byte.
  const int payloadSize = std::clamp(params.payloadSize, 0, 65500);
  std::vector<char> payload(static_cast<std::size_t>(payloadSize));
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>('a' + i % 23);

  IP_OPTION_INFORMATION options{};
  options.Ttl = static_cast<UCHAR>(std::clamp(params.ttl, 1, 255));
  options.Flags = 0;  // no IP option flags

  // Room for one reply with its echoed data, plus the 8 bytes of an ICMP error
  // message, as IcmpSendEcho requires.
  std::vector<unsigned char> replyBuffer(sizeof(ICMP_ECHO_REPLY) + payload.size() + 8 + 64);
  const DWORD timeout = static_cast<DWORD>(params.timeoutMs > 0 ? params.timeoutMs : 0);
  const ULONGLONG started = GetTickCount64();
  const DWORD replies = IcmpSendEcho(icmp.get(), destination, payload.data(), static_cast<WORD>(payload.size()),
                                     &options, replyBuffer.data(), static_cast<DWORD>(replyBuffer.size()), timeout);
  result.replies = static_cast<int>(replies);
  if (replies > 0) {
    result.roundTripMs = reinterpret_cast<const ICMP_ECHO_REPLY*>(replyBuffer.data())->RoundTripTime;
  } else {
    result.roundTripMs = static_cast<std::uint32_t>(GetTickCount64() - started);
  }
  return result;
}

}  // namespace zq::win32
