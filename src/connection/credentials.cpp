#include "connection/credentials.h"

namespace zq {

std::optional<DialCredentials> fixedCredentials(const std::string& marknum, const std::string& loginuser,
                                                const std::string& loginpass) {
  if (marknum == "1") return DialCredentials{loginuser, loginpass, true};
  if (marknum.size() == 1 && marknum[0] >= '3' && marknum[0] <= '7')
    return DialCredentials{"radiuszel0" + marknum + "\\" + loginuser, loginpass, true};
  return std::nullopt;
}

}  // namespace zq
