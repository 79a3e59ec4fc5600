#pragma once
// One QApplication for the whole test program, offscreen. It is deliberately never
// destroyed: destroying it from a static destructor at exit races Qt's own
// statics (input devices) and crashes the process after the tests have passed.
#include <QApplication>
#include <QString>

namespace zq {

inline void ensureApplication() {
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_ui";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// A QString of a UTF-8 literal.
inline QString q(const char* s) { return QString::fromUtf8(s); }

}  // namespace zq
