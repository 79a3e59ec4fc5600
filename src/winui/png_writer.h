#pragma once
// A minimal PNG encoder (8-bit RGB, stored deflate blocks) for the screenshot
// test aid: no image library is needed in the executable. Standard library only.
#include <cstdint>
#include <string>
#include <vector>

namespace zq::winui {

// `rgb` holds width * height pixels, 3 bytes each, rows top to bottom.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace zq::winui
