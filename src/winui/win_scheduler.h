#pragma once
// The user-interface thread's scheduler on the Windows message loop: one
// message-only window whose window timer is set to the earliest due entry, a
// posted message for work handed over from other threads, PeekMessage for
// "process pending messages once", and MsgWaitForMultipleObjectsEx for waiting.
// WM_QUIT marks the application as terminating, so waits end early. A blocking
// call runs on a worker thread while this thread waits with
// MsgWaitForMultipleObjectsEx and handles only paint and sent messages: input,
// posted messages and window timers stay queued until the call returns.
#include <windows.h>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/scheduler.h"

namespace zq::winui {

class WinScheduler : public Scheduler {
 public:
  // Create on the user-interface thread.
  WinScheduler();
  ~WinScheduler() override;
  WinScheduler(const WinScheduler&) = delete;
  WinScheduler& operator=(const WinScheduler&) = delete;

  std::int64_t nowMs() override;
  std::int64_t localTimeMs() override;
  Token schedule(std::int64_t dueMs, std::function<void()> fn) override;
  void cancel(Token token) override;
  void post(std::function<void()> fn) override;
  void processMessages() override;
  void waitForWork(std::int64_t untilMs) override;
  bool terminating() const override { return terminating_; }
  void runBlocking(const std::function<void()>& call) override;
  bool blocking() const override { return blocking_; }

  // Keyboard navigation of the windows (Tab, Enter, Esc): returns true when
  // the message was a dialog key and has been handled.
  void setDialogKeys(std::function<bool(MSG&)> filter) { dialogKeys_ = std::move(filter); }
  // The main message loop: runs until WM_QUIT.
  int run();
  // Ends the message loop (and every wait) from inside a handler.
  void quit(int code = 0);

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void dispatch(MSG& msg);
  void runDue();
  void runPosted();
  void rearm();
  void answerSentAndPaint();

  HWND window_ = nullptr;
  bool terminating_ = false;
  bool blocking_ = false;
  DWORD thread_ = GetCurrentThreadId();
  int exitCode_ = 0;
  Token next_ = 1;
  std::multimap<std::pair<std::int64_t, Token>, std::function<void()>> queue_;
  std::map<Token, std::int64_t> due_;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  std::function<bool(MSG&)> dialogKeys_;
};

}  // namespace zq::winui
