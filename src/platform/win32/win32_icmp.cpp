#include "platform/win32/win32_icmp.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>

#include <algorithm>
#include <vector>

#include "platform/win32/system_library.h"
#include "platform/win32/winsock_session.h"

namespace zq::win32 {
namespace {

// IP Helper is not one of the DLLs Windows protects: loaded from the system
// folder at run time, once (pool threads share the table).
struct IcmpFunctions {
  decltype(&::IcmpCreateFile) createFile = nullptr;
  decltype(&::IcmpCloseHandle) closeHandle = nullptr;
  decltype(&::IcmpSendEcho) sendEcho = nullptr;
  bool complete = false;

  bool resolveFrom(const SystemLibrary& library) {
    return library.resolve("IcmpCreateFile", createFile) &
           library.resolve("IcmpCloseHandle", closeHandle) &
           library.resolve("IcmpSendEcho", sendEcho);
  }
};

const IcmpFunctions& icmpApi() { return systemFunctions<IcmpFunctions>(L"iphlpapi.dll"); }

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
  IcmpHandle() : handle_(icmpApi().complete ? icmpApi().createFile() : INVALID_HANDLE_VALUE) {}
  ~IcmpHandle() {
    if (valid()) icmpApi().closeHandle(handle_);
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
  const DWORD replies = icmpApi().sendEcho(icmp.get(), destination, payload.data(), static_cast<WORD>(payload.size()),
                                           &options, replyBuffer.data(), static_cast<DWORD>(replyBuffer.size()), timeout);
  result.replies = static_cast<int>(replies);
  if (replies > 0) {
    const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(replyBuffer.data());
    result.roundTripMs = reply->RoundTripTime;
    // IcmpSendEcho also counts an error report (destination unreachable, TTL
    // expired, ...) as a reply; only IP_SUCCESS is an echo answer.
    result.echoAnswer = reply->Status == IP_SUCCESS;
  } else {
    result.roundTripMs = static_cast<std::uint32_t>(GetTickCount64() - started);
  }
  return result;
}

}  // namespace zq::win32
