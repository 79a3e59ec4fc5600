#pragma once
// A passing notice on the main window's status line: shown for a few seconds,
// then the line goes back to what it said before (the connection's state,
// "连接成功" when connected), so the state stays readable. Whatever else writes
// the line meanwhile (a drop, a disconnect) is newer than both and is kept.
#include <string>

#include "controls/controls.h"
#include "platform/scheduler.h"

namespace zq {

class StatusNotice {
 public:
  static constexpr int kShownMs = 6000;

  StatusNotice(Scheduler& scheduler, Label& statusLine, int shownMs = kShownMs);

  // Shows `text` in red; a notice that follows one still showing takes its
  // place and its time, and the line still goes back to the text before both.
  void show(const std::string& text);

 private:
  void giveBack();

  Label& statusLine_;
  Timer timer_;
  std::string notice_;  // the notice showing, while the timer runs
  std::string before_;
  Rgb beforeColor_ = kWindowText;
};

}  // namespace zq
