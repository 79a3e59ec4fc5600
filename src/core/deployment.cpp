/*
 * Reads the deployment settings file into DeploymentSettings. load reads the file's text and
 * passes it to parse. parse looks up each required key in an INI document and then reads the
 * scramble widths as comma-separated number lists. Both return nullopt at the first problem and,
 * when an error string is given, write a message that names it.
 */
#include "core/deployment.h"

#include <sstream>

#include "platform/ini_document.h"
#include "platform/text_file.h"

namespace zq {
namespace {

// Splits on commas and converts each piece with stoi, so "3,5,7" with count 3 gives {3,5,7}, while
// "3,5" or "3,x,7" fails. Any piece that stoi rejects, including an empty piece between two
// commas, returns false. An empty text yields no pieces, so it fails for any nonzero count.
bool parseInts(const std::string& text, std::size_t count, std::vector<int>& out) {
  out.clear();
  std::stringstream ss(text);
  std::string piece;
  while (std::getline(ss, piece, ',')) {
    try {
      std::size_t used = 0;
      int v = std::stoi(piece, &used);
      // Each number must lie in 0-1000; a value outside that range fails the whole list.
      if (v < 0 || v > 1000) return false;
      out.push_back(v);
    } catch (...) {
      return false;
    }
  }
  // Too few or too many numbers both fail, even though `out` still holds what was read.
  return out.size() == count;
}

}  // namespace

std::optional<DeploymentSettings> DeploymentSettings::parse(const std::string& text, std::string* error) {
  IniDocument ini = IniDocument::parse(text);
  DeploymentSettings s;
  bool ok = true;
  // Only the first missing key is written to `error`, because ok turns false once. Every key is
  // still read, so each field that is present gets filled.
  auto need = [&](const char* section, const char* key, std::string& into) {
    into = ini.value(section, key);
    if (into.empty() && ok) {
      ok = false;
      if (error) *error = std::string("missing [") + section + "] " + key;
    }
  };
  need("service", "primary", s.primaryNode);
  need("service", "fallback", s.fallbackNode);
  need("pages", "banner", s.bannerPage);
  need("pages", "shop", s.shopPage);
  need("pages", "support", s.supportPage);
  need("salts", "a", s.saltA);
  need("salts", "b", s.saltB);
  need("salts", "c", s.saltC);
  need("salts", "d", s.saltD);
  need("salts", "e", s.saltE);
  need("markers", "toomanycomputers", s.markerTooManyComputers);
  need("markers", "expired", s.markerExpired);
  need("markers", "usedup", s.markerUsedUp);
  need("markers", "owncredentials", s.markerOwnCredentials);
  need("markers", "separator1", s.separatorFirst);
  need("markers", "separator2", s.separatorSecond);
  // Any empty required value stops here, before the scramble lists are looked at.
  if (!ok) return std::nullopt;
  std::string removed;
  if (!parseInts(ini.value("scramble", "lineaddr"), 3, s.lineAddrWidths)) {
    if (error) *error = "[scramble] lineaddr must be three numbers";
    return std::nullopt;
  }
  if (!parseInts(ini.value("scramble", "credential"), 4, s.credentialWidths)) {
    if (error) *error = "[scramble] credential must be four numbers";
    return std::nullopt;
  }
  std::vector<int> r;
  if (!parseInts(ini.value("scramble", "credentialremoved"), 1, r)) {
    if (error) *error = "[scramble] credentialremoved must be a number";
    return std::nullopt;
  }
  // r holds exactly one element here, because parseInts required a count of 1.
  s.credentialRemoved = r[0];
  return s;
}

// An unreadable file gives "cannot read <path>"; otherwise parse's result and error message stand.
std::optional<DeploymentSettings> DeploymentSettings::load(const std::string& path, std::string* error) {
  auto text = readTextFile(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  return parse(*text, error);
}

}  // namespace zq
