#pragma once
// The base64 decoding of line addresses and issued credentials, the scramble
// schedules agreed with the service, and their exact inverses (used by the
// reference node to scramble).
#include <cstdint>
#include <string>
#include <string_view>

#include "core/deployment.h"

namespace zq {

// Standard alphabet; up to two trailing "=" dropped; groups of four give three
// bytes, a remainder of two gives one, of three gives two, of one gives none.
// Characters outside the alphabet count as value 0. Each byte becomes one char.
std::string base64Decode(std::string_view text);
// Standard base64 with "=" padding.
std::string base64Encode(std::string_view bytes);

// First w characters, next w characters, rest -> second, first, rest.
std::string segmentExchange(std::string_view text, int width);
// The inverse: segmentExchange(segmentUnexchange(t, w), w) == t.
std::string segmentUnexchange(std::string_view text, int width);

// Three passes of exchange + base64Decode with the lineaddr widths.
std::string decodeLineAddress(std::string_view text, const DeploymentSettings& d);
// Four base64Decode passes, then four exchange + base64Decode passes with the
// credential widths; the removed characters go before the third exchange.
std::string decodeCredential(std::string_view text, const DeploymentSettings& d);

std::string encodeLineAddress(std::string_view plain, const DeploymentSettings& d);
// `seed` chooses the filler characters that the decoder removes.
std::string encodeCredential(std::string_view plain, const DeploymentSettings& d, std::uint32_t seed = 1);

}  // namespace zq
