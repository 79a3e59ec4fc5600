#pragma once
// The DNS choices of the advanced settings window, in their order on screen:
// the number stored as "selectdnsindex", the radio's caption and the servers a
// fixed choice stands for. "1" keeps the system's own setting and the custom
// choice ("6", its servers typed by the user) stays last; a new preset is one
// more row before it, with a number not used before.
#include <optional>
#include <string>
#include <string_view>

#include "core/text_key.h"

namespace zq {

enum class DnsPresetKind { SystemSetting, Fixed, Custom };

struct DnsPreset {
  std::string_view number;
  DnsPresetKind kind;
  TextKey caption;
  std::string_view servers;  // Fixed only: comma-separated addresses
  std::optional<TextKey> hint = std::nullopt;
};

inline constexpr DnsPreset kDnsPresets[] = {
    {"1", DnsPresetKind::SystemSetting, "dns.systemSetting", ""},
    {"2", DnsPresetKind::Fixed, "dns.google", "8.8.8.8,8.8.4.4"},
    {"3", DnsPresetKind::Fixed, "dns.ali", "223.5.5.5,223.6.6.6"},
    {"4", DnsPresetKind::Fixed, "dns.open", "208.67.222.222,208.67.220.220"},
    {"5", DnsPresetKind::Fixed, "dns.safe", "114.114.114.119,114.114.115.119", TextKey("dns.safeHint")},
    {"6", DnsPresetKind::Custom, "dns.custom", ""},
};

inline constexpr int kDnsPresetCount = static_cast<int>(std::size(kDnsPresets));

// The preset stored as `number`; nullptr for a number no preset has.
const DnsPreset* dnsPresetOf(std::string_view number);

// The servers the preset `number` stands for: a fixed preset's own, the custom
// list for the custom choice, nothing for the system's setting or an unknown number.
std::string dnsServersOf(std::string_view number, std::string_view customList);

}  // namespace zq
