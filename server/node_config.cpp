// Reading the reference node's JSON configuration.

#include <nlohmann/json.hpp>

#include "ref_node.h"
#include "platform/posix/iconv_code_page.h"
#include "platform/text_file.h"

namespace zq::refnode {
namespace {

using nlohmann::json;

// Reads an optional field as text: a missing key gives the fallback, a string is taken as it is
// and an integer is written in decimal, so {"version": 7} gives "7". Any other type, null
// included, throws, and parse turns that into its error message.
std::string text(const json& j, const char* key, const std::string& fallback = "") {
  if (!j.contains(key)) return fallback;
  const json& v = j.at(key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  throw std::runtime_error(std::string("\"") + key + "\" must be a text");
}

// The caller passes "ok" when the key is missing. An unknown word throws, so a misspelt state
// fails the whole parse instead of quietly meaning Ok.
Account::State stateOf(const std::string& s) {
  if (s == "ok") return Account::State::Ok;
  if (s == "expired") return Account::State::Expired;
  if (s == "used-up") return Account::State::UsedUp;
  throw std::runtime_error("unknown account state \"" + s + "\"");
}

// Unlike stateOf, an empty string is accepted here and means None, the same as a missing key.
Account::Marker markerOf(const std::string& s) {
  if (s == "none" || s.empty()) return Account::Marker::None;
  if (s == "too-many-computers") return Account::Marker::TooManyComputers;
  if (s == "expired") return Account::Marker::Expired;
  if (s == "used-up") return Account::Marker::UsedUp;
  throw std::runtime_error("unknown status marker \"" + s + "\"");
}

// A missing "mode" means None, so an object holding only "stallms" just delays the normal answer.
FailureSwitch failureOf(const json& j) {
  FailureSwitch f;
  std::string mode = text(j, "mode", "none");
  if (mode == "none") f.mode = FailureSwitch::Mode::None;
  else if (mode == "empty") f.mode = FailureSwitch::Mode::Empty;
  else if (mode == "garbage") f.mode = FailureSwitch::Mode::Garbage;
  else if (mode == "http500") f.mode = FailureSwitch::Mode::Http500;
  else if (mode == "redirect") f.mode = FailureSwitch::Mode::Redirect;
  else if (mode == "truncated") f.mode = FailureSwitch::Mode::Truncated;
  else if (mode == "random") f.mode = FailureSwitch::Mode::RandomBytes;
  else if (mode == "otherencoding") f.mode = FailureSwitch::Mode::OtherEncoding;
  else throw std::runtime_error("unknown failure mode \"" + mode + "\"");
  // A value of the wrong JSON type makes value() throw, and parse reports that like any other
  // error.
  f.stallMs = j.value("stallms", 0);
  if (f.stallMs < 0) throw std::runtime_error("\"stallms\" must not be negative");
  f.trickle = j.value("trickle", false);
  f.stallCount = j.value("stallcount", 0);
  // Zero is allowed and is the unlimited case that applyFailure handles, so only negatives are
  // refused.
  if (f.stallCount < 0) throw std::runtime_error("\"stallcount\" must not be negative");
  return f;
}

}  // namespace

// Every key is optional, and each text() call falls back to the member's default, so "{}" parses
// into the defaults. Each exception, whether from JSON syntax, a type mismatch or a validation
// throw, is caught below and becomes nullopt plus its message.
std::optional<NodeConfig> NodeConfig::parse(const std::string& jsonText, std::string* error) {
  try {
    json j = json::parse(jsonText);
    NodeConfig c;
    c.version = text(j, "version", c.version);
    c.updateFlag = text(j, "updateflag", c.updateFlag);
    c.updateUrl = text(j, "updateurl", c.updateUrl);
    c.reportInterval = text(j, "reportinterval", c.reportInterval);
    c.directIp = text(j, "directip", c.directIp);
    c.announce = text(j, "announce", c.announce);
    c.vpnUser = text(j, "vpnuser", c.vpnUser);
    c.vpnPass = text(j, "vpnpass", c.vpnPass);
    c.codePage = text(j, "codepage", c.codePage);
    // The object is only built to check the name and is not kept; the server builds its own from
    // config.codePage.
    IconvCodePage known(c.codePage);  // throws for a name iconv does not know
    // Languages must be read before accounts and areas, because their per-language lookups loop
    // over c.languages.
    if (j.contains("languages")) {
      for (const auto& language : j.at("languages")) {
        const std::string variant = language.get<std::string>();
        // For example "_en" passes, while "_" and "en" are refused.
        if (variant.size() < 2 || variant[0] != '_') throw std::runtime_error("a language variant is \"_\" and a name: " + variant);
        c.languages.push_back(variant);
      }
    }
    if (j.contains("accounts")) {
      // The object key is the user name. A missing password or text becomes an empty string.
      for (const auto& [name, a] : j.at("accounts").items()) {
        Account account;
        account.password = text(a, "password");
        account.state = stateOf(text(a, "state", "ok"));
        account.text = text(a, "text");
        // The key is "text" plus the variant, such as "text_en". A missing key stores "", and
        // userCheck then falls back to the plain text.
        for (const std::string& language : c.languages) account.textIn[language] = text(a, ("text" + language).c_str());
        account.statusMarker = markerOf(text(a, "statusmarker", "none"));
        account.markerAfter = a.value("markerafter", 1);
        c.accounts[name] = account;
      }
    }
    // Areas keep their JSON array order, which is the order of the sections in lineList.
    if (j.contains("areas")) {
      for (const auto& a : j.at("areas")) {
        Area area;
        area.name = text(a, "name");
        for (const std::string& language : c.languages) area.nameIn[language] = text(a, ("name" + language).c_str());
        if (area.name.empty()) throw std::runtime_error("an area without a name");
        if (a.contains("lines")) {
          for (const auto& l : a.at("lines")) {
            Line line;
            line.name = text(l, "name");
            line.server = text(l, "server");
            line.onlineRate = text(l, "onlinerate");
            line.markNum = text(l, "marknum");
            // With these defaults a line's protocol field in the list reads "1|1", and ipcheck
            // issues credentials.
            line.l2tpStatus = text(l, "l2tpstatus", "1");
            line.mode = text(l, "mode", "1");
            line.modeKey = text(l, "modekey");
            line.ipCheck = text(l, "ipcheck", "issue");
            line.vpnUser = text(l, "vpnuser");
            line.vpnPass = text(l, "vpnpass");
            if (line.name.empty()) throw std::runtime_error("a line without a name in area \"" + area.name + "\"");
            area.lines.push_back(line);
          }
        }
        c.areas.push_back(area);
      }
    }
    if (j.contains("failures"))
      for (const auto& [endpoint, f] : j.at("failures").items()) c.failures[endpoint] = failureOf(f);
    return c;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// A file that cannot be read reports "cannot read <path>", and parse errors pass through
// unchanged.
std::optional<NodeConfig> NodeConfig::load(const std::string& path, std::string* error) {
  auto text = readTextFile(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  return parse(*text, error);
}

// For example, "ipcheck=3000/2" gives endpoint "ipcheck" with stallMs 3000 and stallCount 2.
// "ipcheck=3000" leaves stallCount at 0. The mode always stays None.
std::optional<std::pair<std::string, FailureSwitch>> parseStallOption(const std::string& text, bool trickle) {
  const std::size_t eq = text.find('=');
  // A text with no "=", or with an empty endpoint such as "=500", is refused.
  if (eq == std::string::npos || eq == 0) return std::nullopt;
  const std::string endpoint = text.substr(0, eq);
  const std::string rest = text.substr(eq + 1);
  const std::size_t slash = rest.find('/');
  auto number = [](const std::string& digits, int& out) {
    // At most nine digits keeps stoi inside int range (999999999 < 2^31). Signs and spaces are
    // refused, so no negative value is produced.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(digits);
    return true;
  };
  FailureSwitch f;
  f.trickle = trickle;
  // Without a slash, substr(0, npos) takes the whole of rest.
  if (!number(rest.substr(0, slash), f.stallMs)) return std::nullopt;
  // A count of "/0" is refused because 0 would mean every request, so an explicit count must be at
  // least 1. "x=500/" also fails because its digits are empty.
  if (slash != std::string::npos && (!number(rest.substr(slash + 1), f.stallCount) || f.stallCount == 0))
    return std::nullopt;
  return std::make_pair(endpoint, f);
}

}  // namespace zq::refnode
