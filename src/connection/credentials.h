#pragma once
// Dial credentials by line mark. Marks "1" and "3".."7" need no line query: the
// account's own name, or a per-mark RADIUS name, with the account's password.
// Any other mark asks the service (ipCheck, read by readIpCheckReply).
#include <optional>
#include <string>

namespace zq {

struct DialCredentials {
  std::string userName;
  std::string password;
  bool ownCredentials = true;
};

std::optional<DialCredentials> fixedCredentials(const std::string& markNum, const std::string& loginUser,
                                                const std::string& loginPass);

}  // namespace zq
