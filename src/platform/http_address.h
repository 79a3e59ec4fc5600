#pragma once
// The parts of an absolute web address a native HTTP client needs to open a
// request: scheme, host, port and the path with its query. Written here, not
// left to the system's URL parser, so that every front-end refuses the same
// addresses with the same words.
#include <cstdint>
#include <optional>
#include <string>

namespace zq {

struct HttpAddress {
  bool secure = false;    // https
  std::string host;
  std::uint16_t port = 0; // the scheme's default when the address names none
  std::string target;     // path and query as written, "/" when absent
};

// "http://host[:port]/path?query" (https also). nullopt with the reason in `why`:
// "not a web address" (another scheme), "bad port in the address", "bad address"
// (no host, or a host holding '@', a slash, a blank or a line break).
std::optional<HttpAddress> splitHttpAddress(const std::string& url, std::string& why);

}  // namespace zq
