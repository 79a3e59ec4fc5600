#pragma once
// The fixed texts of the login and main windows, in the order the language
// switch applies them; the texts themselves are rows of the text table.
#include <string>
#include <string_view>
#include <vector>

#include "controls/main_controls.h"
#include "core/languages.h"
#include "core/text_key.h"
#include "platform/char_mapping.h"

namespace zq {

struct CaptionRow {
  std::string_view window;   // "app" (the application title), "login" or "main"
  std::string_view control;  // control name; "caption" is the window's own caption
  TextKey text;
};

const std::vector<CaptionRow>& captionTable();

// The row's text in `language`.
std::string captionText(const CaptionRow& row, Language language, CharMapping& mapping);

// Writes one main-window text by control name; false for a name the window lacks.
bool setMainCaption(MainControls& main, std::string_view control, const std::string& text);

}  // namespace zq
