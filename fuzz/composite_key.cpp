// The key of a composite line: the delimited-list reader, the member match over
// a catalogue, and the resolution of a whole catalogue value.
#include <random>

#include "core/convert.h"
#include "connection/line_resolution.h"
#include "fuzz_check.h"
#include "platform/ini_document.h"
#include "service/text_functions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zq::fuzz::FuzzInput in(data, size);
  const char delimiter = static_cast<char>(in.byte());
  const std::string key = in.text();
  const std::string value = in.text();
  const zq::IniDocument catalogue = zq::IniDocument::parse(in.rest());

  const auto items = zq::readDelimitedList(key, delimiter);
  if (key.find('"') == std::string::npos) {
    // Without quotes every item is a piece of the key holding no delimiter and no blank.
    for (const auto& item : items) {
      FUZZ_CHECK(key.find(item) != std::string::npos);
      FUZZ_CHECK(delimiter == '\0' || item.find(delimiter) == std::string::npos);
      for (char c : item) FUZZ_CHECK(static_cast<unsigned char>(c) > ' ' || c == '\0');
    }
  }

  // The decoder is the identity, so a member's address names the entry it came from.
  const zq::ServerAddressDecoder identity = [](const std::string& s) { return s; };
  const auto members = zq::compositeCandidates(key, catalogue, identity);
  for (const auto& m : members) {
    bool found = false;
    for (const auto& section : catalogue.sections())
      for (const auto& [name, v] : section.entries) {
        auto f = zq::splitFields(v, ",");
        if (!v.empty() && f[0] == m.serverAddress && f[2] == m.markNum &&
            zq::strToIntDef(zq::splitFields(f[3], "|")[1], 0) != 2)
          found = true;
      }
    FUZZ_CHECK(found);
  }

  std::mt19937 random(7);
  try {
    auto line = zq::resolveLine(value, catalogue, identity, random);
    if (line) FUZZ_CHECK(line->l2tpStatus.empty() || line->l2tpStatus == "1" || line->l2tpStatus == "2" ||
                         line->l2tpStatus == "3");
  } catch (const zq::ConvertError&) {
    // A mode or protocol that is not a number: the connect step shows the conversion error.
  }
  return 0;
}
