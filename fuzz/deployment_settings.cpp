// The deployment settings file.
#include "core/deployment.h"
#include "fuzz_check.h"
#include "service/scramble.h"

// Parses any bytes as a deployment settings file: a refusal must come with an error message, and
// an accepted file must hold three line-address widths, four credential widths, and non-empty node
// names, marker, separators and salt. A fixed host name must then come back from encoding and
// decoding both the line address and the credential (seed 5) under whatever widths the file set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto settings = zq::DeploymentSettings::parse(text, &error);
  if (!settings) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(settings->lineAddrWidths.size() == 3 && settings->credentialWidths.size() == 4);
  for (const std::string* v : {&settings->primaryNode, &settings->fallbackNode, &settings->markerOwnCredentials,
                               &settings->separatorFirst, &settings->separatorSecond, &settings->saltE})
    FUZZ_CHECK(!v->empty());
  // Whatever schedule the file sets, what the node scrambles the client unscrambles.
  const std::string sample = "vpn1.example.net";
  FUZZ_CHECK(zq::decodeLineAddress(zq::encodeLineAddress(sample, *settings), *settings) == sample);
  FUZZ_CHECK(zq::decodeCredential(zq::encodeCredential(sample, *settings, 5), *settings) == sample);
  return 0;
}
