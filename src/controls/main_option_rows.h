#pragma once
// The rows of the main window's option group, top to bottom: which controls
// of MainControls form each row, and the row's shape. Both front-ends make,
// bind and place the option rows from this list alone.
#include <vector>

#include "controls/main_controls.h"
#include "controls/main_option_layout.h"

namespace zq {

struct MainOptionRow {
  OptionRowShape shape;
  CheckBox MainControls::*check = nullptr;
  ComboBox MainControls::*box = nullptr;                // a check box with a box
  Label MainControls::*intervalLabel = nullptr;         // a check box with an interval
  Edit MainControls::*secondsEdit = nullptr;
  Label MainControls::*secondsLabel = nullptr;
  const char* secondsPlaceholder = nullptr;  // shown grey while the seconds box is empty
  // A check box alone: its mark at the top of the row even when its caption
  // fits one line (otherwise centred on that line); a wrapped caption has it
  // beside its first line either way.
  bool markAtTop = false;
};

const std::vector<MainOptionRow>& mainOptionRows();

// The captions of the option rows in `controls`: the check boxes and the labels.
std::vector<TextControl*> optionCaptions(MainControls& controls);

// The shapes of `rows`, in their order, for MainOptionLayout.
std::vector<OptionRowShape> optionRowShapes(const std::vector<MainOptionRow>& rows);

}  // namespace zq
