#pragma once
// One QApplication for the whole test program, offscreen. It is deliberately never
// destroyed: destroying it from a static destructor at exit races Qt's own
// statics (input devices) and crashes the process after the tests have passed.
//
// It looks as the client does (its skin and its font with the Chinese
// characters), so what the tests measure is what a user sees.
//
// The offscreen platform gets two screens side by side: the primary a small
// 1280 x 720 one (windows must fit it), the second 1920 x 1080 on its right.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include "ui/skin.h"

namespace zq {

inline constexpr int kTestPrimaryWidth = 1280;
inline constexpr int kTestPrimaryHeight = 720;

inline void ensureApplication() {
  if (QCoreApplication::instance()) return;
  // One file per process (test programs run side by side), read while the application starts.
  const QString config =
      QDir::temp().filePath(QStringLiteral("zq-test-ui-screens-%1.json").arg(QCoreApplication::applicationPid()));
  QFile file(config);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    file.write(R"({"screens": [
      {"name": "primary", "x": 0, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "second", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    file.close();
  }
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  static int argc = 1;
  static char name[] = "test_ui";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  QFile::remove(config);
  applySkin(*qApp);
}

// A QString of a UTF-8 literal.
inline QString q(const char* s) { return QString::fromUtf8(s); }

}  // namespace zq
