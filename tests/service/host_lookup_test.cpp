/*
 * Tests lookupHost against an in-memory resolver. lookupHost asks the resolver for the name and
 * prints the first IPv4 address of the answer in dotted decimal. It reports not found for an empty
 * answer, an unknown name or a resolver that throws. A name over 255 bytes is refused before the
 * resolver is asked.
 */
#include "service/host_lookup.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace zq {
namespace {

// Answers from a name-to-addresses map and records each name asked. It throws for one fixed name
// so the lookup's error path can be driven.
class TableResolver : public HostResolver {
 public:
  std::map<std::string, std::vector<std::uint32_t>> table;
  std::vector<std::string> asked;
  std::vector<std::uint32_t> resolveIpv4(const std::string& name) override {
    asked.push_back(name);
    if (name == "explodes") throw std::runtime_error("resolver failure");
    auto it = table.find(name);
    return it == table.end() ? std::vector<std::uint32_t>{} : it->second;
  }
};

TEST(LookupHost, FirstIPv4AddressDottedWithoutLeadingZeros) {
  TableResolver resolver;
  // Each 32-bit value prints most significant byte first, and a zero byte prints as a single 0.
  resolver.table["203.0.113.11"] = {0xCB00710B};
  resolver.table["multi.example"] = {0x0A000001, 0xC0A80001};
  resolver.table["zeros.example"] = {0x01000203};
  resolver.table["noaddress.example"] = {};
  struct Case {
    std::string name;
    bool found;
    std::string address;
  };
  const std::vector<Case> cases = {
      {"203.0.113.11", true, "203.0.113.11"},
      {"multi.example", true, "10.0.0.1"},
      {"zeros.example", true, "1.0.2.3"},
      {"noaddress.example", false, ""},
      {"unknown.example", false, ""},
      {"explodes", false, ""},
  };
  for (const auto& c : cases) {
    HostLookup r = lookupHost(resolver, c.name);
    EXPECT_EQ(r.found, c.found) << c.name;
    EXPECT_EQ(r.address, c.address) << c.name;
  }
}

TEST(LookupHost, NamesOver255BytesAreNotResolved) {
  TableResolver resolver;
  std::string longest(255, 'a'), tooLong(256, 'a');
  resolver.table[longest] = {0x7F000001};
  resolver.table[tooLong] = {0x7F000001};
  EXPECT_TRUE(lookupHost(resolver, longest).found);
  EXPECT_FALSE(lookupHost(resolver, tooLong).found);
  // Only the 255-byte name reached the resolver; the 256-byte one was refused first.
  EXPECT_EQ(resolver.asked.size(), 1u);
}

}  // namespace
}  // namespace zq
