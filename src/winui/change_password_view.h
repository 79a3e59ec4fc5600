#pragma once
// The change-password window as a native modal window over
// ChangePasswordForm: the account, the old password, the new one twice.
#include <functional>

#include "core/app_context.h"
#include "app/change_password_form.h"
#include "winui/native_binding.h"
#include "winui/native_window.h"

namespace zq::winui {

class ChangePasswordView : public NativeWindow {
 public:
  static constexpr int kWidth = 330;
  static constexpr int kHeight = 220;

  ChangePasswordView(AppContext& ctx, ChangePasswordForm& form, HWND owner);
  // Shows the window modally until the form closes it or the user does.
  void runModal();
  void close() { closed_ = true; }

  HWND userNameEdit = nullptr;
  HWND oldPasswordEdit = nullptr;
  HWND newPasswordEdit = nullptr;
  HWND confirmPasswordEdit = nullptr;
  HWND okButton = nullptr;
  HWND cancelButton = nullptr;

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  AppContext& ctx_;
  ChangePasswordForm& form_;
  HWND owner_;
  NativeBinder binder_;
  bool closed_ = false;
};

// Runs the window over `form`; `close` is filled in for the form to close it.
void runChangePasswordView(AppContext& ctx, ChangePasswordForm& form, std::function<void()>& close, HWND owner);

}  // namespace zq::winui
