/*
 * Shows a timed red notice on the status line. When the timer fires, it puts back the text and
 * colour from before the notice, unless the status line was written in the meantime.
 */
#include "app/status_notice.h"

#include "platform/diag_log.h"

namespace zq {

StatusNotice::StatusNotice(Scheduler& scheduler, Label& statusLine, int shownMs)
    : statusLine_(statusLine), timer_(scheduler, shownMs) {
  timer_.setOnTimer([this] { giveBack(); });
}

void StatusNotice::show(const std::string& text) {
  // While a notice is still showing, the text saved before it is kept. So after "Connected", then
  // notice A, then notice B, giveBack restores "Connected" and not A.
  const bool noticeShowing = timer_.enabled() && statusLine_.text() == notice_;
  if (!noticeShowing) {
    before_ = statusLine_.text();
    beforeColor_ = statusLine_.color();
  }
  notice_ = text;
  statusLine_.setColor(kRed);
  statusLine_.setText(text);
  // Disabling and then enabling the timer restarts the full shown time.
  timer_.setEnabled(false);  // the time starts again
  timer_.setEnabled(true);
}

void StatusNotice::giveBack() {
  timer_.setEnabled(false);
  // If other code has changed the text since the notice, that newer text is left in place.
  if (statusLine_.text() != notice_) {
    logInfo("status notice: the status line was written since; kept");
    return;
  }
  statusLine_.setColor(beforeColor_);
  statusLine_.setText(before_);
}

}  // namespace zq
