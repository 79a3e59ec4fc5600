/*
 * Maps a line mark to fixed dial credentials without any service query; nullopt tells the caller
 * that the credentials must come from the line query.
 */
#include "connection/credentials.h"

namespace zq {

std::optional<DialCredentials> fixedCredentials(const std::string& markNum, const std::string& loginUser,
                                                const std::string& loginPass) {
  if (markNum == "1") return DialCredentials{loginUser, loginPass, true};
  // Only a single digit 3..7 qualifies: mark "4" with user "bob" gives "radiuszel04\bob", while
  // "37" or "8" fall through to nullopt.
  if (markNum.size() == 1 && markNum[0] >= '3' && markNum[0] <= '7')
    return DialCredentials{"radiuszel0" + markNum + "\\" + loginUser, loginPass, true};
  return std::nullopt;
}

}  // namespace zq
