// The discovery reply of a main node.
#include "fuzz_check.h"
#include "service/endpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const zq::DiscoveryReply r = zq::parseDiscovery(body);

  for (const std::string* part : {&r.userPeerIp, &r.directIp, &r.latestVersion, &r.updateFlag, &r.reportInterval}) {
    FUZZ_CHECK(part->find('|') == std::string::npos);
    FUZZ_CHECK(part->find('-') == std::string::npos);
  }
  FUZZ_CHECK(r.host.find('|') == std::string::npos);
  FUZZ_CHECK(r.updateUrl.find_first_of("|()") == std::string::npos);
  if (body.find('|') == std::string::npos) {
    FUZZ_CHECK(r.latestVersion.empty() && r.host.empty() && r.updateUrl.empty());
  }
  // The values are taken from the body as they come, never made up.
  for (const std::string* value : {&r.userPeerIp, &r.directIp, &r.latestVersion, &r.host, &r.updateUrl})
    FUZZ_CHECK(body.find(*value) != std::string::npos);
  return 0;
}
