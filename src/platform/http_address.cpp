/*
 * Splits an absolute http or https address into scheme, host, port and target. Each refusal gets
 * its own fixed reason text.
 */
#include "platform/http_address.h"

namespace zq {

std::optional<HttpAddress> splitHttpAddress(const std::string& url, std::string& why) {
  HttpAddress address;
  std::size_t rest = 0;
  if (url.compare(0, 7, "http://") == 0) {
    rest = 7;
  } else if (url.compare(0, 8, "https://") == 0) {
    rest = 8;
    address.secure = true;
  } else {
    why = "not a web address";
    return std::nullopt;
  }
  const std::size_t slash = url.find_first_of("/?", rest);
  const std::string authority = url.substr(rest, slash == std::string::npos ? std::string::npos : slash - rest);
  address.target = slash == std::string::npos ? "/" : url.substr(slash);
  if (address.target[0] == '?') address.target = "/" + address.target;
  address.host = authority;
  address.port = address.secure ? 443 : 80;
  // The port follows the last colon. For example, "h:08" gives port 8.
  if (const std::size_t colon = authority.rfind(':'); colon != std::string::npos) {
    address.host = authority.substr(0, colon);
    const std::string digits = authority.substr(colon + 1);
    // At most five digits keeps std::stoul far from overflow. Port 0 and values above 65535 are
    // still refused.
    bool valid = !digits.empty() && digits.size() <= 5;
    for (char c : digits) valid = valid && c >= '0' && c <= '9';
    const unsigned long value = valid ? std::stoul(digits) : 0;
    if (!valid || value == 0 || value > 65535) {
      why = "bad port in the address";
      return std::nullopt;
    }
    address.port = static_cast<std::uint16_t>(value);
  }
  if (address.host.empty() || address.host.find_first_of("@/\\\r\n ") != std::string::npos) {
    why = "bad address";
    return std::nullopt;
  }
  return address;
}

}  // namespace zq
