#pragma once
// The fixed texts of the login and main windows in both languages, in the order
// the language switch applies them. Traditional Chinese is made at run time from
// the Chinese column.
#include <string>
#include <string_view>
#include <vector>

#include "controls/main_controls.h"
#include "platform/char_mapping.h"

namespace zq {

struct CaptionRow {
  std::string_view window;   // "app" (the application title), "login" or "main"
  std::string_view control;  // control name; "caption" is the window's own caption
  std::string_view english;
  std::string_view chinese;  // Simplified
};

const std::vector<CaptionRow>& captionTable();

// The row's text for `languageIndex`: English for 2, converted Chinese for 3, else Chinese.
std::string captionText(const CaptionRow& row, int languageIndex, CharMapping& mapping);

// Writes one main-window text by control name; false for a name the window lacks.
bool setMainCaption(MainControls& main, std::string_view control, const std::string& text);

}  // namespace zq
