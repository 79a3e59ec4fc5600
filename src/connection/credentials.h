#pragma once
// Dial credentials by line mark. Marks "1" and "3".."7" need no line query: the
// account's own name, or a per-mark RADIUS name, with the account's password.
// Any other mark asks the service (ipcheck, read by readipcheckreply).
#include <optional>
#include <string>

namespace zq {

struct DialCredentials {
  std::string userName;
  std::string password;
  bool owncredentials = true;
};

std::optional<DialCredentials> fixedCredentials(const std::string& marknum, const std::string& loginuser,
                                                const std::string& loginpass);

}  // namespace zq
