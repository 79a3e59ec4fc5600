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
std::string base64decode(std::string_view text);
// Standard base64 with "=" padding.
std::string base64encode(std::string_view bytes);

// First w characters, next w characters, rest -> second, first, rest.
std::string segmentexchange(std::string_view text, int width);
// The inverse: segmentexchange(segmentunexchange(t, w), w) == t.
std::string segmentunexchange(std::string_view text, int width);

// Three passes of exchange + base64decode with the lineaddr widths.
std::string decodelineaddr(std::string_view text, const DeploymentSettings& d);
// Four base64decode passes, then four exchange + base64decode passes with the
// credential widths; the removed characters go before the third exchange.
std::string decodecredential(std::string_view text, const DeploymentSettings& d);

std::string encodelineaddr(std::string_view plain, const DeploymentSettings& d);
// `seed` chooses the filler characters that the decoder removes.
std::string encodecredential(std::string_view plain, const DeploymentSettings& d, std::uint32_t seed = 1);

}  // namespace zq
