// The record of network changes ("networkjournal" in the settings): what a
// start reads back to undo a killed run's changes. Whatever text it finds, it
// either takes a record or drops the text; a record taken reads back as itself.
#include "fuzz_check.h"
#include "netconfig/network_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto record = zq::NetworkJournal::parse(text);
  if (!record) return 0;
  const auto again = zq::NetworkJournal::parse(record->serialize());
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->addedRoutes.size() == record->addedRoutes.size());
  for (std::size_t i = 0; i < record->addedRoutes.size(); ++i)
    FUZZ_CHECK(zq::sameRoute(again->addedRoutes[i], record->addedRoutes[i]));
  FUZZ_CHECK(again->deletedDefaultRoutes == record->deletedDefaultRoutes);
  FUZZ_CHECK(again->nameServers == record->nameServers);
  FUZZ_CHECK(again->leftByExit == record->leftByExit);
  return 0;
}
