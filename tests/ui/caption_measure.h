#pragma once
// The width each caption of a shown Qt window needs and the width its control
// gives it, measured with the widget's own font and the style's indicators,
// frames and padding: labels, push buttons, check boxes, radio buttons, group
// box titles, combo box items and the column headers of a table.
#include <QWidget>
#include <vector>

#include "controls/caption_fit.h"

namespace zq {

std::vector<CaptionWidth> measureCaptions(QWidget* window);

// The window's frame and the work area of the screen it is on.
ScreenRect frameOf(QWidget* window);
ScreenRect workAreaOf(QWidget* window);

}  // namespace zq
