/*
 * Checks the fixed table of DNS presets: its order, the kind of each row, and that each fixed
 * preset's server list is a comma list of dotted quads shown in its captions. It then checks how
 * dnsServersOf turns a stored preset number and a custom value into the servers used.
 */
#include "core/dns_presets.h"

#include <gtest/gtest.h>

#include "core/language.h"

#include <regex>
#include <set>

namespace zq {
namespace {

TEST(DnsPresets, SystemSettingFirstCustomLastNumbersUnique) {
  // At least two rows are needed, because the first and the last row are checked as different
  // kinds.
  ASSERT_GE(kDnsPresetCount, 2);
  EXPECT_EQ(kDnsPresets[0].number, "1");
  EXPECT_EQ(kDnsPresets[0].kind, DnsPresetKind::SystemSetting);
  EXPECT_EQ(kDnsPresets[kDnsPresetCount - 1].number, "6");
  EXPECT_EQ(kDnsPresets[kDnsPresetCount - 1].kind, DnsPresetKind::Custom);
  std::set<std::string_view> numbers;
  for (const DnsPreset& p : kDnsPresets) {
    EXPECT_TRUE(numbers.insert(p.number).second) << p.number;
    // Every row between the ends must be Fixed, so only the first and last rows carry the system
    // and custom kinds.
    if (&p != &kDnsPresets[0] && &p != &kDnsPresets[kDnsPresetCount - 1]) {
      EXPECT_EQ(p.kind, DnsPresetKind::Fixed) << p.number;
    }
  }
}

// The radio shows the servers it stands for, in every language.
TEST(DnsPresets, FixedPresetsListAddressesTheirCaptionsShow) {
  // One or more dotted quads separated by commas, with no blanks; octet ranges are not checked
  // here.
  const std::regex addresses(R"(\d{1,3}(\.\d{1,3}){3}(,\d{1,3}(\.\d{1,3}){3})*)");
  for (const DnsPreset& p : kDnsPresets) {
    SCOPED_TRACE(p.number);
    if (p.kind != DnsPresetKind::Fixed) {
      EXPECT_TRUE(p.servers.empty());
      continue;
    }
    EXPECT_TRUE(std::regex_match(std::string(p.servers), addresses));
    const std::string shown = "(" + std::string(p.servers) + ")";
    EXPECT_NE(writtenText(Language::English, p.caption.row()).find(shown), std::string_view::npos);
    // The Simplified caption is read straight from the row, while English goes through
    // writtenText.
    EXPECT_NE(p.caption.row().simplified.find(shown), std::string_view::npos);
  }
}

TEST(DnsPresets, ServersOfAStoredNumber) {
  // A fixed number ignores the custom value, and only the Custom number returns it. The system
  // setting, an unknown number and an empty one all give no servers.
  EXPECT_EQ(dnsServersOf("3", "x"), "223.5.5.5,223.6.6.6");
  EXPECT_EQ(dnsServersOf("6", "1.1.1.1"), "1.1.1.1");
  EXPECT_EQ(dnsServersOf("1", "1.1.1.1"), "");
  EXPECT_EQ(dnsServersOf("9", "1.1.1.1"), "");
  EXPECT_EQ(dnsServersOf("", "1.1.1.1"), "");
  EXPECT_EQ(dnsPresetOf("7"), nullptr);
}

}  // namespace
}  // namespace zq
