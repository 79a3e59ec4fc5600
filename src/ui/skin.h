#pragma once
// The program's skin: a light-blue flat look in the manner of Office 2013 Blue,
// applied to the whole application, with a font that has the CJK characters.
class QApplication;

namespace zq {

// The style sheet alone (exposed so a window can be previewed with it).
const char* skinStyleSheet();
void applySkin(QApplication& app);

}  // namespace zq
