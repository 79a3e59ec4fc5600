#pragma once
// Line resolution: the catalogue value of the chosen line to the server address,
// mark and protocol code that are dialled. A composite line (mode 2 with a key)
// resolves to one of its member lines, picked at random.
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_document.h"

namespace zq {

using ServerAddressDecoder = std::function<std::string(const std::string&)>;

struct ResolvedLine {
  std::string serverAddress;
  std::string markNum;
  std::string l2tpStatus;  // "1", "2", "3" or empty
};

// A list read the way the key of a composite line is read: an item ends at the
// delimiter or at a blank or control character, blanks around items are skipped,
// an item may be enclosed in double quotes ("" inside stands for one quote), and
// a delimiter at the very end adds an empty item.
std::vector<std::string> readDelimitedList(std::string_view text, char delimiter);

// "1", "2", "3" for those numbers, "" for any other number and for an empty
// piece; a non-empty text that is not a number throws ConvertError.
std::string protocolCode(const std::string& piece);

// Every member of a composite line: one per matching alternative of the key, so
// a member that matches several alternatives weighs more. Composite lines and
// empty values are never members.
std::vector<ResolvedLine> compositeCandidates(std::string_view modeKey, const IniDocument& catalogue,
                                              const ServerAddressDecoder& decodeLineAddress);

// Resolves a catalogue value. nullopt: a composite line without any member.
// An empty `mode` reads as a plain line; a non-empty `mode` or protocol piece
// that is not a number throws ConvertError.
std::optional<ResolvedLine> resolveLine(const std::string& value, const IniDocument& catalogue,
                                        const ServerAddressDecoder& decodeLineAddress, std::mt19937& random);

}  // namespace zq
