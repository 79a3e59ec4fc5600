// The line query reply: own-credentials marker, issued credentials after the
// first separator, a user name after the second one, anything else.
#include "fuzz_check.h"
#include "fuzz_deployment.h"
#include "platform/code_page.h"
#include "service/endpoints.h"
#include "service/scramble.h"

namespace {
// The code page conversion has its own target; here the decoded texts pass unchanged.
class PassThroughCodePage : public zq::CodePage {
 public:
  std::string toUtf8(std::string_view ansi) override { return std::string(ansi); }
  std::string fromUtf8(std::string_view utf8) override { return std::string(utf8); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zq::fuzz::FuzzInput in(data, size);
  const auto& d = zq::fuzz::demoDeployment();
  const std::uint8_t shape = in.byte();
  const std::string user = in.text();
  const std::string pass = in.text();
  const std::string prefix = in.rest();
  std::string reply = prefix;
  // Steer part of the inputs into the well-formed shapes so that their decoding runs deep.
  if (shape % 4 == 1) reply = reply + d.separatorFirst + zq::encodeCredential(pass, d, shape);
  if (shape % 4 == 2) reply = d.separatorSecond + reply;

  using Kind = zq::IpcheckCredentials::Kind;
  static PassThroughCodePage passThrough;
  const auto r = zq::readIpCheckReply(reply, d, user, pass, passThrough);
  FUZZ_CHECK((r.kind == Kind::Empty) == reply.empty());
  switch (r.kind) {
    case Kind::Empty:
      FUZZ_CHECK(r.userName.empty() && r.password.empty());
      break;
    case Kind::Own:
      FUZZ_CHECK(reply == d.markerOwnCredentials && r.ownCredentials && r.userName == user && r.password == pass);
      break;
    case Kind::Issued:
      FUZZ_CHECK(!r.ownCredentials);
      break;
    case Kind::SecondSeparator:
      FUZZ_CHECK(r.ownCredentials && r.password == pass);
      break;
  }
  // A name, the first separator and a scrambled password always read as issued credentials.
  if (shape % 4 == 1 && !prefix.empty() && !pass.empty() && prefix.find(d.separatorFirst) == std::string::npos &&
      reply.find(d.separatorFirst) == prefix.size()) {
    FUZZ_CHECK(r.kind == Kind::Issued && r.password == pass);
  }
  return 0;
}
