#include "app/update_notice.h"

#include "platform/diag_log.h"

namespace zq {

bool isWebAddress(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      if (c != prefix[i]) return false;
    }
    return true;
  };
  if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) return false;
  for (unsigned char c : url)
    if (c <= 32 || c == 127) return false;
  return true;
}

bool openUpdateUrl(AppContext& ctx, const std::string& url) {
  if (!isWebAddress(url) || !ctx.platform.urlOpener) return false;
  return guardStepOr("opening the update page", false, [&] { return ctx.platform.urlOpener->open(url); });
}

void UpdateNoticeForm::onShow() {
  const Texts& t = ctx_.texts;
  caption.setText(t.text("update.caption"));
  noticeLabel.setText(t.text("update.noticeLabel"));
  downloadButton.setText(t.text("update.downloadButton"));
  laterButton.setText(t.text("update.laterButton"));
}

void UpdateNoticeForm::onDownloadButtonClick() {
  openUpdateUrl(ctx_, ctx_.session.updateUrl);
  ctx_.session.updateChosen = true;
  if (close_) close_();
}

void UpdateNoticeForm::onLaterButtonClick() {
  if (close_) close_();
}

}  // namespace zq
