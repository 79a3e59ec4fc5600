#include "catalogue/ping_form.h"

#include "service/text_functions.h"

namespace zq {

PingForm::PingForm(AppContext& ctx) : ctx_(ctx) {}

void PingForm::onShow() {
  caption = ctx_.texts.text("ping.caption");
  retestButton.setText(ctx_.texts.text("ping.retestButton"));
  if (onCaptionChanged) onCaptionChanged();
}

void PingForm::onRetestButtonClick() {
  // A retry while the seven requests of a test are still going is ignored, so
  // the replies of two tests never mix in one list.
  if (testing) return;
  replyList.clear();
  if (onRetry) onRetry();
}

void PingForm::onEchoReply(std::uint32_t t) {
  const std::string line = ctx_.main.lineBox.text();
  if (line.empty()) ctx_.dialogs.message(ctx_.texts.text("ping.error"));
  const std::string label = splitFields(line, ",")[0];
  if (t == 0) replyList.add(label + ":  time<1 ms");
  else if (t < 1000) replyList.add(label + ":  time=" + std::to_string(t) + " ms");
  else replyList.add("Request timed out.");
}

bool PingForm::ping() {
  EchoParams params;
  params.payloadSize = kPayloadSize;
  params.timeoutMs = receiveTimeoutMs;
  const EchoResult r = ctx_.platform.icmp->echo(host, params);
  if (r.error) return false;
  onEchoReply(r.roundTripMs);
  return true;
}

void PingForm::showBeside(int dx, int dy) {
  shown_ = true;
  onShow();
  if (onShowBeside) onShowBeside(dx, dy);
}

}  // namespace zq
