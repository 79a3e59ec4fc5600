/*
 * Reads a catalogue value as comma fields, with field 3 split at bars into protocol and mode, and
 * resolves it to what is dialled. A plain line decodes its own address. A mode-2 line with a key
 * scans every catalogue entry and keeps non-composite entries whose names contain all fragments of
 * one alternative of the key. One of those is then picked with the caller's generator.
 */
#include "connection/line_resolution.h"

#include "core/convert.h"
#include "service/text_functions.h"

namespace zq {
namespace {

// Bytes 1..32 count as blank but NUL does not, so a NUL inside an unquoted item stays in the item.
bool blankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\0'; }

struct LineFields {
  std::string address, markNum, protocol, mode, modeKey;
};

// Field 1 is not read. For "a,b,4,1|2,k" the result is address "a", mark "4", protocol "1", mode
// "2" and key "k".
LineFields readFields(const std::string& value) {
  auto f = splitFields(value, ",", 5);
  auto f3 = splitFields(f[3], "|", 5);
  return {f[0], f[2], f3[0], f3[1], f[4]};
}

bool containsAll(const std::string& name, const std::vector<std::string>& fragments) {
  for (const auto& fragment : fragments)
    if (fragment.empty() || name.find(fragment) == std::string::npos) return false;
  return true;
}

}  // namespace

std::vector<std::string> readDelimitedList(std::string_view text, char delimiter) {
  std::vector<std::string> items;
  std::size_t p = 0;
  const std::size_t n = text.size();
  auto skipBlanks = [&] {
    while (p < n && blankOrControl(text[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          // The closing quote ends the item; an unclosed quote takes the rest of the text.
          break;
        }
        item += text[p++];
      }
    } else {
      std::size_t start = p;
      while (p < n && !blankOrControl(text[p]) && text[p] != delimiter) ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (p < n && text[p] == delimiter) {
      // Only a delimiter that is the very last byte adds the empty item: "a|" gives "a" and "",
      // but "a| " gives only "a".
      if (p + 1 == n) items.emplace_back();
      ++p;
      skipBlanks();
    }
  }
  return items;
}

std::string protocolCode(const std::string& piece) {
  if (piece.empty()) return std::string();  // an entry without a protocol piece
  int code = strToInt(piece);
  // A number outside 1..3, such as "0" or "4", gives "", the same as an empty piece.
  return code >= 1 && code <= 3 ? std::to_string(code) : std::string();
}

std::vector<ResolvedLine> compositeCandidates(std::string_view modeKey, const IniDocument& catalogue,
                                              const ServerAddressDecoder& decodeLineAddress) {
  std::vector<std::vector<std::string>> alternatives;
  // "x|y&z" means names containing both x and y, or names containing z.
  for (const auto& alternative : readDelimitedList(modeKey, '&'))
    alternatives.push_back(readDelimitedList(alternative, '|'));

  std::vector<ResolvedLine> candidates;
  for (const auto& section : catalogue.sections()) {
    for (const auto& [name, value] : section.entries) {
      if (value.empty()) continue;
      LineFields f = readFields(value);
      // A member with an unreadable mode is taken as a plain line.
      if (strToIntDef(f.mode, 0) == 2) continue;
      for (const auto& fragments : alternatives) {
        if (!containsAll(name, fragments)) continue;
        // The raw protocol piece goes into l2tpStatus; resolveLine converts only the chosen
        // member's piece, so an unpicked member's unreadable protocol never throws.
        candidates.push_back({decodeLineAddress(f.address), f.markNum, f.protocol});
      }
    }
  }
  return candidates;
}

std::optional<ResolvedLine> resolveLine(const std::string& value, const IniDocument& catalogue,
                                        const ServerAddressDecoder& decodeLineAddress, std::mt19937& random) {
  LineFields f = readFields(value);
  // A line without a mode (field 3 without "|", or no field 3) is a plain line.
  const int mode = f.mode.empty() ? 0 : strToInt(f.mode);
  // Mode 2 with an empty key is treated as a plain line.
  if (mode != 2 || f.modeKey.empty())
    return ResolvedLine{decodeLineAddress(f.address), f.markNum, protocolCode(f.protocol)};

  auto candidates = compositeCandidates(f.modeKey, catalogue, decodeLineAddress);
  if (candidates.empty()) return std::nullopt;
  // candidates is non-empty here, so the range 0..size-1 is valid.
  std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
  ResolvedLine chosen = candidates[pick(random)];
  chosen.l2tpStatus = protocolCode(chosen.l2tpStatus);
  return chosen;
}

}  // namespace zq
