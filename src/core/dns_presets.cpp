/*
 * Finds a preset by its stored number with a linear scan and turns it into the servers it stands
 * for.
 */
#include "core/dns_presets.h"

namespace zq {

const DnsPreset* dnsPresetOf(std::string_view number) {
  for (const DnsPreset& preset : kDnsPresets)
    if (preset.number == number) return &preset;
  return nullptr;
}

std::string dnsServersOf(std::string_view number, std::string_view customList) {
  const DnsPreset* preset = dnsPresetOf(number);
  if (!preset) return {};
  switch (preset->kind) {
    case DnsPresetKind::Fixed: return std::string(preset->servers);
    case DnsPresetKind::Custom: return std::string(customList);
    // The system setting falls through to the empty result, just like an unknown number.
    case DnsPresetKind::SystemSetting: break;
  }
  return {};
}

}  // namespace zq
