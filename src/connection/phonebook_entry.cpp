/*
 * Builds the pieces of the temporary phonebook entry: device and strategy by protocol, the
 * encryption flags, and names taken from a local time. splitTime turns milliseconds since the
 * epoch into calendar fields with the standard civil-from-days arithmetic. timePart formats those
 * fields, so the entry name and the unique id share one layout.
 */
#include "connection/phonebook_entry.h"

#include <cstdio>

#include "core/language.h"

namespace zq {
namespace {

struct LocalTime {
  int year, month, day, hour, minute, second, ms;
};

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
LocalTime splitTime(std::int64_t ms) {
  // Floors negative times: -1 ms gives day -1 and a rest of 86399999.
  std::int64_t days = ms / 86400000, rest = ms % 86400000;
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  // Counts days from 0000-03-01, so each computed year ends with its leap day.
  days += 719468;
  // An era is 400 years, 146097 days; the division floors for negative day counts.
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  std::int64_t doe = days - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next year, because the computed years start in March.
  int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year,
          month,
          day,
          static_cast<int>(rest / 3600000),
          static_cast<int>(rest / 60000 % 60),
          static_cast<int>(rest / 1000 % 60),
          static_cast<int>(rest % 1000)};
}

std::string timePart(const LocalTime& t) {
  char buf[64];
  // Only month, day and milliseconds are padded: month 1, day 3, 9:05:07.004 gives "010395704".
  std::snprintf(buf, sizeof buf, "%02d%02d%d%d%d%02d", t.month, t.day, t.hour, t.minute, t.second, t.ms);
  return buf;
}

}  // namespace

bool usesPptpDevice(bool modeOneChecked, const std::string& l2tpStatus, bool l2tpUnavailable) {
  // Protocol "1" needs mode one to use PPTP, while "2" always does. "3" or empty uses L2TP unless
  // l2tpUnavailable is set.
  return (modeOneChecked && l2tpStatus == "1") || l2tpStatus == "2" || l2tpUnavailable;
}

void applyDevice(RasEntryProps& p, bool pptp, const Texts& texts) {
  p.deviceType = "vpn";
  p.deviceName = texts.text(pptp ? TextKey("entry.pptpDevice") : TextKey("entry.l2tpDevice"));
  p.vpnStrategy = pptp ? VpnStrategy::PptpFirst : VpnStrategy::L2tpOnly;
}

void applyEncryption(RasEntryProps& p, bool pptp, bool enhanced) {
  // Enhanced encryption applies only over PPTP; over L2TP encryption stays optional.
  bool strong = enhanced && pptp;
  p.requireDataEncryption = true;
  p.encryptionType = strong ? EncryptionType::Require : EncryptionType::Optional;
  p.promoteAlternates = false;
  p.headerCompression = true;
  p.requireEncryptedPassword = true;
  p.requireMsChap2 = true;
  // Only without strong encryption are PAP, CHAP and MS-CHAP accepted in addition to MS-CHAP v2.
  if (!strong) p.requirePap = p.requireChap = p.requireMsChap = true;
  p.softwareCompression = true;
  p.custom = true;
  p.type = 2;  // VPN
}

std::string formatEntryName(std::int64_t localTimeMs) { return timePart(splitTime(localTimeMs)); }

std::string makeUniqueId(std::int64_t localTimeMs, std::mt19937& random) {
  LocalTime t = splitTime(localTimeMs);
  std::string id = std::to_string(t.year) + timePart(t);
  std::uniform_int_distribution<int> digit(0, 9);
  // Appends eight digits drawn uniformly from 0..9 with the caller's generator.
  for (int i = 0; i < 8; ++i) id += static_cast<char>('0' + digit(random));
  return id;
}

std::string entryFailureText(const Texts& texts) { return texts.text("entry.failure"); }

}  // namespace zq
