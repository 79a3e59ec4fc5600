// The line list as the service sends it: an INI document and the line records
// made from its entries.
#include <cctype>

#include "catalogue/line_record.h"
#include "fuzz_check.h"
#include "fuzz_deployment.h"
#include "platform/ini_document.h"
#include "service/scramble.h"

namespace {

// Compares byte by byte through tolower, so texts of different lengths never match; it finds the
// first section or entry that a case-insensitive query answers from.
bool sameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// True when the text is empty or both its first and last bytes are above 32, so no leading or
// trailing blank or control byte is left after parsing.
bool trimmed(const std::string& s) {
  return s.empty() || (static_cast<unsigned char>(s.front()) > 32 && static_cast<unsigned char>(s.back()) > 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const zq::IniDocument doc = zq::IniDocument::parse(text);
  const auto& sections = doc.sections();
  const auto names = doc.sectionNames();
  FUZZ_CHECK(names.size() == sections.size());
  FUZZ_CHECK(doc.empty() == sections.empty());

  const auto& deployment = zq::fuzz::demoDeployment();
  // Line records decode their addresses with the demo deployment's schedule, as the client would.
  const zq::AddressDecoder decode = [&](std::string_view s) { return zq::decodeLineAddress(s, deployment); };
  for (std::size_t i = 0; i < sections.size(); ++i) {
    FUZZ_CHECK(names[i] == sections[i].name);
    FUZZ_CHECK(trimmed(sections[i].name));
    // Queries by name answer from the first section of that name, never from another one.
    std::size_t first = 0;
    while (!sameNoCase(sections[first].name, names[i])) ++first;
    // The search above always stops at or before i, since section i matches its own name; owner
    // differs from section i only when an earlier section has the same name in another case.
    const auto& owner = sections[first];
    const auto entries = doc.entries(names[i]);
    const auto entryNames = doc.entryNames(names[i]);
    FUZZ_CHECK(entries.size() == owner.entries.size() && entryNames.size() == owner.entries.size());
    for (std::size_t k = 0; k < owner.entries.size(); ++k) {
      const auto& [name, value] = owner.entries[k];
      FUZZ_CHECK(entryNames[k] == name);
      // entries() joins each pair back as name=value, so name "a" and value "1" give "a=1"; with
      // no '=' in a name, that text splits back to the same pair.
      FUZZ_CHECK(entries[k] == name + "=" + value);
      FUZZ_CHECK(name.find('=') == std::string::npos);
      FUZZ_CHECK(trimmed(name) && trimmed(value));
      // value() finds the first entry of that name in that section.
      std::size_t firstEntry = 0;
      while (!sameNoCase(owner.entries[firstEntry].first, name)) ++firstEntry;
      // As with sections, the search stops at or before k, so the first entry equal ignoring case
      // wins over later ones.
      FUZZ_CHECK(doc.value(names[i], name) == owner.entries[firstEntry].second);
    }
    for (const auto& [name, value] : sections[i].entries) {
      // Every entry, of duplicate sections too, must make a record holding its own name, delay
      // "NA", no losses, and an online rate cut from the value.
      const zq::LineRecord r = zq::makeLineRecord(name, value, decode);
      FUZZ_CHECK(r.name == name && r.delay == "NA" && r.lostTimes == 0);
      FUZZ_CHECK(value.find(r.onlineRate) != std::string::npos);
      FUZZ_CHECK(r.l2tpStatus.find_first_of(",|") == std::string::npos);
      FUZZ_CHECK(r.mode.find_first_of(",|") == std::string::npos);
      FUZZ_CHECK(r.modeKey.find(',') == std::string::npos);
    }
  }
  // A name no section has answers nothing.
  FUZZ_CHECK(doc.entries("\x01no such area").empty());
  return 0;
}
