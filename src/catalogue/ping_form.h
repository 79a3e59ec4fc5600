#pragma once
// The ping test window: one text line per echo request of the single
// line test, and a retry button. Created once and reused; the view shows it
// beside the main window without blocking it.
#include <cstdint>
#include <functional>
#include <string>

#include "core/app_context.h"

namespace zq {

class PingForm {
 public:
  explicit PingForm(AppContext& ctx);

  std::string caption = "速度测试";
  ListBox replyList{"replyList"};
  Button retestButton{"retestButton", "重新测试"};

  // The echo client `ICMP`: IPv4, payload 32 bytes.
  std::string host;
  int receiveTimeoutMs = 1000;
  static constexpr int kPayloadSize = 32;

  void onShow();
  void onRetestButtonClick();
  // One reply line for a reported round-trip time (ms).
  void onEchoReply(std::uint32_t roundTripMs);

  // Sends one request to `host`; reports the reply. False when the request
  // failed with an error (no line is added then).
  bool ping();

  // Places the window dx, dy from the main window's top-left corner and shows it.
  void showBeside(int dx, int dy);
  bool shown() const { return shown_; }

  // True while the single test sends its requests.
  bool testing = false;

  // Runs the single test again (set by the latency test).
  std::function<void()> onRetry;
  // The view's listeners.
  std::function<void()> onCaptionChanged;
  std::function<void(int dx, int dy)> onShowBeside;

 private:
  AppContext& ctx_;
  bool shown_ = false;
};

}  // namespace zq
