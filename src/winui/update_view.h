#pragma once
// The update notice window as a native modal window over UpdateNoticeForm.
#include <memory>

#include "core/app_context.h"
#include "app/update_notice.h"
#include "winui/native_binding.h"
#include "winui/native_window.h"

namespace zq::winui {

class UpdateView : public NativeWindow {
 public:
  // A window over `form`, which outlives it; the window gives the form its close hook.
  UpdateView(AppContext& ctx, UpdateNoticeForm& form, HWND owner);
  ~UpdateView() override;
  UpdateNoticeForm& form() { return *form_; }
  // Shows the window modally until it closes.
  void runModal();

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  AppContext& ctx_;
  HWND owner_;
  NativeBinder binder_;
  UpdateNoticeForm* form_;
  bool closed_ = false;
};

// A new notice window, shown modally and destroyed afterwards.
void showUpdateNotice(AppContext& ctx, HWND owner);

}  // namespace zq::winui
