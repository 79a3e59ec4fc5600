/*
 * Sends one ICMP echo request over IPv4 and waits for its reply. Each call opens its own socket,
 * trying a datagram ICMP socket first and a raw one second. The raw flag decides whether replies
 * carry an IP header and whether the id can be matched. The request is built by hand with its
 * checksum, and replies are filtered by type, source and sequence until one matches or the timeout
 * runs out.
 */
#include "platform/posix/posix_icmp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

namespace zq {

namespace {

struct Socket {
  int fd = -1;
  bool raw = false;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

Socket openSocket() {
  Socket s;
  s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s.fd >= 0) return s;
  // Falls back to a raw socket when the datagram kind is refused; raw stays false if this fails
  // too.
  s.fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  s.raw = s.fd >= 0;
  return s;
}

std::uint16_t checksum(const std::uint8_t* data, std::size_t len) {
  std::uint32_t sum = 0;
  // Sums big-endian 16-bit words, pads an odd last byte with a zero low byte, folds carries back
  // in and complements the result: a sum of 0x1FFFE folds to 0xFFFF and gives 0.
  for (std::size_t i = 0; i + 1 < len; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
  if (len % 2) sum += static_cast<std::uint32_t>(data[len - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

std::uint16_t nextSequence() {
  static std::atomic<std::uint16_t> seq{1};
  // Atomic so concurrent calls get distinct numbers; the counter wraps from 65535 to 0.
  return seq++;
}

}  // namespace

bool PosixIcmpEcho::available() {
  Socket s = openSocket();
  return s.fd >= 0;
}

EchoResult PosixIcmpEcho::echo(const std::string& address, const EchoParams& params) {
  EchoResult result;
  auto addrs = resolver_.resolveIpv4(address);
  if (addrs.empty()) {
    result.error = true;
    return result;
  }
  Socket s = openSocket();
  if (s.fd < 0) {
    result.error = true;
    return result;
  }
  int ttl = params.ttl > 0 ? params.ttl : 64;
  ::setsockopt(s.fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  // Only the first resolved address is tried; htonl puts it in network byte order.
  to.sin_addr.s_addr = htonl(addrs.front());

  const std::size_t payload = static_cast<std::size_t>(std::clamp(params.payloadSize, 0, 65000));
  std::vector<std::uint8_t> packet(8 + payload, 0);
  const std::uint16_t id = static_cast<std::uint16_t>(::getpid() & 0xFFFF);
  const std::uint16_t seq = nextSequence();
  packet[0] = ICMP_ECHO;
  packet[4] = id >> 8;
  packet[5] = id & 0xFF;
  packet[6] = seq >> 8;
  packet[7] = seq & 0xFF;
  for (std::size_t i = 0; i < payload; ++i) packet[8 + i] = static_cast<std::uint8_t>('a' + i % 23);
  // Computed while bytes 2 and 3 are still zero, as the checksum requires.
  std::uint16_t sum = checksum(packet.data(), packet.size());
  packet[2] = sum >> 8;
  packet[3] = sum & 0xFF;

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  if (::sendto(s.fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
    result.error = true;
    return result;
  }
  const int timeout = std::max(0, params.timeoutMs);
  std::vector<std::uint8_t> buffer(packet.size() + 128);
  for (;;) {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Recomputed on each pass, so skipped replies cannot stretch the total wait past the timeout.
    int left = timeout - static_cast<int>(elapsed);
    if (left < 0) break;
    pollfd pfd{s.fd, POLLIN, 0};
    int ready = ::poll(&pfd, 1, left);
    if (ready <= 0) break;
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    ssize_t n = ::recvfrom(s.fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n <= 0) continue;
    const std::uint8_t* icmp = buffer.data();
    std::size_t len = static_cast<std::size_t>(n);
    if (s.raw) {  // a raw socket hands over the IP header too
      // The header length is the low nibble of the first byte, counted in 32-bit words: 0x45 gives
      // 20 bytes.
      std::size_t ihl = (buffer[0] & 0x0F) * 4u;
      if (len < ihl + 8) continue;
      icmp += ihl;
      len -= ihl;
    }
    if (len < 8 || icmp[0] != ICMP_ECHOREPLY) continue;
    if (from.sin_addr.s_addr != to.sin_addr.s_addr) continue;
    std::uint16_t replySeq = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
    std::uint16_t replyId = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
    // The kernel rewrites the id of a datagram socket, so only raw replies are
    // matched on it.
    if (replySeq != seq || (s.raw && replyId != id)) continue;
    auto rtt = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    result.replies = 1;
    result.roundTripMs = static_cast<std::uint32_t>(rtt);
    return result;
  }
  result.replies = 0;
  // With no matching reply, the full timeout is reported as the round trip.
  result.roundTripMs = static_cast<std::uint32_t>(timeout);
  return result;
}

}  // namespace zq
