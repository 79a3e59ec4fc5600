/*
 * Drives the update notice window. The constructor wires its controls to these handlers, and
 * onShow sets the texts in the current language. Both buttons end in the close callback; the
 * download button first opens the session's announced address and records the choice.
 */
#include "app/update_notice.h"

#include "app/window_wiring.h"
#include "platform/diag_log.h"

namespace zq {

UpdateNoticeForm::UpdateNoticeForm(AppContext& ctx, std::function<void()> close) : ctx_(ctx), close_(std::move(close)) {
  wireUpdateNoticeWindow(*this);
}

bool openUpdateUrl(AppContext& ctx, const std::string& url) { return openWebPage(ctx, url); }

void UpdateNoticeForm::onShow() {
  const Texts& t = ctx_.texts;
  caption.setText(t.text("update.caption"));
  noticeLabel.setText(t.text("update.noticeLabel"));
  downloadButton.setText(t.text("update.downloadButton"));
  laterButton.setText(t.text("update.laterButton"));
}

void UpdateNoticeForm::onDownloadButtonClick() {
  openUpdateUrl(ctx_, ctx_.session.updateUrl);
  // The choice is recorded even when the page did not open, since in that case the address was
  // given to copy instead.
  ctx_.session.updateChosen = true;
  if (close_) close_();
}

void UpdateNoticeForm::onLaterButtonClick() {
  if (close_) close_();
}

}  // namespace zq
