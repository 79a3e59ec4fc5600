#pragma once
// The login window as a native window over LoginForm: fixed size,
// stays on top, centred; the banner across the top, the input group box, the
// red status line at the bottom. Every event goes through the event boundary.
#include <functional>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "app/login_form.h"
#include "winui/native_binding.h"
#include "winui/native_window.h"
#include "winui/web_pane.h"

namespace zq::winui {

class LoginView : public NativeWindow {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 330;

  // A window over `form`, which outlives it; the window gives the form its
  // close, update notice and banner hooks.
  LoginView(AppContext& ctx, LoginForm& form, HttpClient& pageHttp);
  ~LoginView() override;

  LoginForm& form() { return *form_; }
  // Shows the window and pumps messages until it closes.
  void runModal();

  HWND userNameEdit = nullptr;
  HWND passwordEdit = nullptr;
  HWND loginButton = nullptr;

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void build();

  AppContext& ctx_;
  HttpClient& pageHttp_;
  NativeBinder binder_;
  LoginForm* form_;
  std::unique_ptr<WebPane> loginBannerView_;
  bool closed_ = false;
};

}  // namespace zq::winui
