/*
 * Builds the application-wide look: applySkin picks the Fusion style, sets the palette, chooses a
 * font family and size, then installs the sheet from skinStyleSheet and calls applyHintTiming. The
 * palette covers what widgets paint from it, while the style sheet, applied after, governs every
 * widget type it names.
 */
#include "ui/skin.h"

#include "ui/hint_timing.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

namespace zq {

const char* skinStyleSheet() {
  // Later rules win over earlier ones of equal specificity, so a checked check box takes the
  // linear gradient below while a checked radio keeps the radial one; the radio's rounded border
  // turns its square indicator into a circle.
  return R"css(
QWidget { background-color: #ffffff; color: #262626; }
QDialog, QMainWindow { background-color: #f3f7fc; }
QGroupBox {
  border: 1px solid #abc4e2; margin-top: 10px; padding-top: 6px; background-color: #ffffff;
}
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: #2b579a; }
QLabel { background: transparent; }
QPushButton {
  background-color: #f0f5fb; border: 1px solid #abc4e2; padding: 3px 10px; min-height: 18px;
}
QPushButton:hover { background-color: #d5e6f7; border-color: #7eb4ea; }
QPushButton:pressed { background-color: #a3c8ee; border-color: #3c7fb1; }
QPushButton:default { border: 1px solid #2b579a; }
QPushButton:disabled { color: #a0a0a0; background-color: #f4f4f4; border-color: #d4d4d4; }
QLineEdit, QComboBox, QTextBrowser, QListWidget, QTreeView, QTableView {
  border: 1px solid #abc4e2; background-color: #ffffff; selection-background-color: #cde3f8;
  selection-color: #000000;
}
QLineEdit:focus, QComboBox:focus { border-color: #2b579a; }
QComboBox::drop-down { border-left: 1px solid #abc4e2; width: 16px; background-color: #f0f5fb; }
QComboBox QAbstractItemView { border: 1px solid #abc4e2; selection-background-color: #cde3f8; }
QCheckBox, QRadioButton { background: transparent; spacing: 5px; }
QCheckBox::indicator, QRadioButton::indicator {
  width: 11px; height: 11px; border: 1px solid #6f8fb8; background-color: #ffffff;
}
QRadioButton::indicator { border-radius: 6px; }
QCheckBox::indicator:checked, QRadioButton::indicator:checked {
  background-color: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
                                    stop:0 #2b579a, stop:0.55 #2b579a, stop:0.6 #ffffff, stop:1 #ffffff);
}
QCheckBox::indicator:checked {
  background-color: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #3c7fb1, stop:1 #2b579a);
  border-color: #2b579a;
}
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: #b8c6d8; background-color: #f0f0f0; }
QHeaderView::section {
  background-color: #f0f5fb; border: none; border-right: 1px solid #d5e1f2; border-bottom: 1px solid #abc4e2;
  padding: 3px 6px; color: #2b579a;
}
QMenuBar { background-color: #2b579a; color: #ffffff; }
QMenuBar::item { background: transparent; padding: 4px 10px; }
QMenuBar::item:selected { background-color: #3e6db5; }
QMenu { background-color: #ffffff; border: 1px solid #abc4e2; }
QMenu::item { padding: 4px 24px 4px 20px; }
QMenu::item:selected { background-color: #cde3f8; color: #000000; }
QStatusBar { background-color: #2b579a; color: #ffffff; }
QStatusBar QLabel { color: #ffffff; }
QToolTip { background-color: #ffffff; color: #262626; border: 1px solid #abc4e2; }
QScrollBar:vertical { background: #f3f7fc; width: 12px; }
QScrollBar::handle:vertical { background: #c2d5ec; min-height: 20px; }
)css";
}

void applySkin(QApplication& app) {
  // When the Fusion style cannot be created, the application's current style stays.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
  QPalette pal = app.palette();
  pal.setColor(QPalette::Window, QColor(0xf3, 0xf7, 0xfc));
  pal.setColor(QPalette::Highlight, QColor(0xcd, 0xe3, 0xf8));
  pal.setColor(QPalette::HighlightedText, Qt::black);
  app.setPalette(pal);

  QFont font = app.font();
  const QStringList families = QFontDatabase::families();
  // Families are tried in this order and the first one installed wins; when none is installed, the
  // application's default family stays.
  for (const char* name : {"Noto Sans CJK SC", "Microsoft YaHei", "SimSun", "WenQuanYi Micro Hei"}) {
    if (families.contains(QString::fromLatin1(name))) {
      font.setFamily(QString::fromLatin1(name));
      break;
    }
  }
  // A pixel size rather than a point size, so the text keeps one height in pixels, unaffected by
  // the point-to-pixel conversion.
  font.setPixelSize(12);
  app.setFont(font);
  // The sheet goes in after the palette and font; the rules it gives, such as backgrounds, take
  // precedence over the palette for the widgets they match.
  app.setStyleSheet(QString::fromLatin1(skinStyleSheet()));
  applyHintTiming(app);
}

}  // namespace zq
