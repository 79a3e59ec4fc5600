/*
 * Holds the one list of option rows as member pointers into MainControls, together with each row's
 * shape. Small builders fill the shape and the pointer fields that belong to each row kind.
 * optionCaptions turns the list into pointers to the captioned controls of a given MainControls.
 * optionRowShapes gives MainOptionLayout its input in the same row order.
 */
#include "controls/main_option_rows.h"

namespace zq {

namespace {

MainOptionRow checkRow(CheckBox MainControls::*check, bool markAtTop = false) {
  // Aggregate initialisation: a lone check box has zero widths, since its width comes from the
  // layout, and it has no other pointers.
  MainOptionRow row{{OptionRowKind::check}, check};
  row.markAtTop = markAtTop;
  return row;
}

MainOptionRow boxRow(CheckBox MainControls::*check, ComboBox MainControls::*box, int checkWidth, int boxWidth) {
  return {{OptionRowKind::checkWithBox, checkWidth, 0, boxWidth}, check, box};
}

MainOptionRow intervalRow(CheckBox MainControls::*check, Label MainControls::*intervalLabel,
                          Edit MainControls::*secondsEdit, Label MainControls::*secondsLabel, OptionRowShape widths,
                          const char* placeholder = nullptr) {
  // The kind is set here, so callers give only the three widths.
  widths.kind = OptionRowKind::checkWithInterval;
  // The box pointer stays null, because an interval row has a seconds edit in its place.
  return {widths, check, nullptr, intervalLabel, secondsEdit, secondsLabel, placeholder};
}

}  // namespace

const std::vector<MainOptionRow>& mainOptionRows() {
  // A function-local static, built on the first call and shared by every caller afterwards.
  static const std::vector<MainOptionRow> rows = {
      intervalRow(&MainControls::autoChangeCheck, &MainControls::autoChangeIntervalLabel,
                  &MainControls::autoChangeSecondsEdit, &MainControls::autoChangeSecondsLabel,
                  {.checkWidth = 152, .labelWidth = 60, .boxWidth = 34}),
      boxRow(&MainControls::hotkeyCheck, &MainControls::hotkeyBox, 152, 70),
      checkRow(&MainControls::cleanBrowserCheck),
      intervalRow(&MainControls::redialCheck, &MainControls::redialIntervalLabel, &MainControls::redialSecondsEdit,
                  &MainControls::redialSecondsLabel, {.checkWidth = 134, .labelWidth = 84, .boxWidth = 30}, "30"),
      checkRow(&MainControls::localLockCheck, true),
  };
  return rows;
}

std::vector<TextControl*> optionCaptions(MainControls& controls) {
  std::vector<TextControl*> captions;
  for (const MainOptionRow& row : mainOptionRows()) {
    // Per row, the check box comes first, then any interval label and seconds label; boxes and
    // seconds edits have no caption here.
    captions.push_back(&(controls.*row.check));
    if (row.intervalLabel) captions.push_back(&(controls.*row.intervalLabel));
    if (row.secondsLabel) captions.push_back(&(controls.*row.secondsLabel));
  }
  return captions;
}

std::vector<OptionRowShape> optionRowShapes(const std::vector<MainOptionRow>& rows) {
  std::vector<OptionRowShape> shapes;
  for (const MainOptionRow& row : rows) shapes.push_back(row.shape);
  return shapes;
}

}  // namespace zq
