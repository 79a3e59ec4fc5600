#pragma once
// The readable text of a web page, for the light page view: the text between the
// tags, line breaks where blocks end, the common character entities decoded,
// scripts and style sheets left out. Standard library only.
#include <string>
#include <string_view>

namespace zq::winui {

std::string pageText(std::string_view html);

}  // namespace zq::winui
