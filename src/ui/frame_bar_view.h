#pragma once
// The frame bar `areaBar`: a scrollable column of 30 px area title buttons, the
// current one bold. Passive: a click goes to the given callback with the title's
// index (the main window's: the bar model's title action).
#include <QScrollArea>
#include <QVector>
#include <functional>

#include "core/dialogs.h"
#include "controls/main_controls.h"

class QPushButton;
class QVBoxLayout;

namespace zq {

class FrameBarView : public QScrollArea {
  Q_OBJECT
 public:
  static constexpr int kTitleHeight = 30;
  static constexpr const char* kHint = "选择你需要连接的国家或地区";

  FrameBarView(FrameBar& areaBar, std::function<void(int)> areaTitleClick, Dialogs& dialogs, QWidget* parent = nullptr);

  QPushButton* title(int index) const { return index >= 0 && index < buttons_.size() ? buttons_[index] : nullptr; }
  int titleCount() const { return buttons_.size(); }

 signals:
  // Titles were made or removed (their place in the window's tab order is new).
  void titlesRebuilt();

 private:
  void refresh();

  FrameBar& areaBar_;
  std::function<void(int)> click_;
  Dialogs& dialogs_;
  QWidget* column_;
  QVBoxLayout* layout_;
  QVector<QPushButton*> buttons_;
};

}  // namespace zq
