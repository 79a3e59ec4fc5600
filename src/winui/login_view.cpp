/*
 * Builds the login window, a top-level topmost popup with a web banner and the login form's
 * controls, and runs it modally until the view or the form is closed. The constructor first points
 * the form's shell callbacks at this view, then creates the window and controls and runs the
 * form's create action. The destructor clears those callbacks, because the form outlives the view.
 * handleMessage maps Enter, Esc and the close box onto the form's own edit and button actions, so
 * keyboard and mouse go through one path.
 */
#include "winui/login_view.h"

#include "winui/modal.h"
#include "winui/update_view.h"

namespace zq::winui {

namespace {
constexpr DWORD kLoginStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

LoginView::LoginView(AppContext& ctx, LoginForm& form, HttpClient& pageHttp)
    : ctx_(ctx), pageHttp_(pageHttp), binder_(*this, ctx.dialogs), form_(&form) {
  LoginShell& shell = form.shell();
  // The callbacks capture `this`; they stay valid only until the destructor clears them.
  shell.close = [this] { closed_ = true; };
  shell.showUpdateNotice = [this] { showUpdateNotice(ctx_, hwnd()); };
  shell.navigateBanner = [this](const std::string& url) { loginBannerView_->navigate(url); };
  createWindow(L"ZqLoginWindow", kLoginStyle, WS_EX_TOPMOST | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT,
               centredFrame(kWidth, kHeight, kLoginStyle, WS_EX_TOPMOST, false), nullptr);
  // The controls are built before the form's create action runs, so that action finds every
  // control already bound.
  build();
  binder_.run(form.controls.window.create);
}

LoginView::~LoginView() {
  // The form outlives the window: it must not call back into it.
  LoginShell& shell = form_->shell();
  shell.close = nullptr;
  shell.showUpdateNotice = nullptr;
  shell.navigateBanner = nullptr;
}

void LoginView::build() {
  LoginControls& c = form_->controls;
  // The banner spans the full width across the top 90 pixels, above the group box at 96.
  loginBannerView_ = std::make_unique<WebPane>(hwnd(), 0, 0, kWidth, 90, pageHttp_, ctx_.scheduler);

  HWND userNameLabel = addControl(L"STATIC", SS_RIGHT, 14, 122, 68, 20);
  userNameEdit = addControl(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, 88, 119, 298, 22, nullptr, WS_EX_CLIENTEDGE);
  HWND passwordLabel = addControl(L"STATIC", SS_RIGHT, 14, 152, 68, 20);
  passwordEdit = addControl(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 88, 149, 298, 22, nullptr,
                        WS_EX_CLIENTEDGE);
  SendMessageW(passwordEdit, EM_SETPASSWORDCHAR, L'*', 0);
  HWND languageLabel = addControl(L"STATIC", SS_RIGHT, 14, 182, 68, 20);
  HWND languageBox = addControl(L"COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 88, 179, 150, 120);
  HWND rememberPasswordCheck = addControl(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 250, 180, 136, 20);
  HWND registerButton = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 24, 214, 84, 26);
  HWND topUpButton = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 24, 214, 84, 26);
  HWND aliWangButton = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 114, 214, 84, 26);
  HWND serviceButton = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 114, 214, 84, 26);
  loginButton = addControl(L"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, 210, 252, 84, 28);
  HWND closeButton = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 302, 252, 84, 28);
  // The group box last, so it lies beneath the controls it frames.
  HWND loginGroup = addControl(L"BUTTON", BS_GROUPBOX, 10, 96, kWidth - 20, 198);
  // HWND_BOTTOM moves the group box beneath the controls created before it, which would otherwise
  // lie under it.
  SetWindowPos(loginGroup, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  HWND loginStatusLabel = addControl(L"STATIC", SS_CENTER | SS_CENTERIMAGE, 0, kHeight - 26, kWidth, 22);
  // Tab: user, password, remember, language, log in, then the other buttons;
  // each label just before its box, which a screen reader names by it.
  setTabOrder({userNameLabel, userNameEdit, passwordLabel, passwordEdit, rememberPasswordCheck, languageLabel,
               languageBox, loginButton, closeButton, registerButton, topUpButton, aliWangButton, serviceButton});

  binder_.windowTitle(c.caption, hwnd());
  binder_.groupBox(c.loginGroup, loginGroup);
  binder_.label(c.userNameLabel, userNameLabel);
  binder_.label(c.passwordLabel, passwordLabel);
  binder_.label(c.languageLabel, languageLabel);
  binder_.edit(c.userNameEdit, userNameEdit);
  binder_.edit(c.passwordEdit, passwordEdit);
  binder_.checkBox(c.rememberPasswordCheck, rememberPasswordCheck);
  binder_.comboBox(c.languageBox, languageBox);
  binder_.button(c.registerButton, registerButton);
  binder_.button(c.topUpButton, topUpButton);
  binder_.button(c.aliWangButton, aliWangButton);
  binder_.button(c.serviceButton, serviceButton);
  binder_.button(c.loginButton, loginButton);
  binder_.button(c.closeButton, closeButton);
  binder_.label(c.loginStatusLabel, loginStatusLabel);
}

void LoginView::runModal() {
  ShowWindow(hwnd(), SW_SHOW);
  SetFocus(userNameEdit);
  binder_.run(form_->controls.window.show);
  // There is no owner to disable; the loop ends when the view closes itself or the form reports
  // closed.
  winui::runModal(ctx_.scheduler, hwnd(), nullptr, [this] { return closed_ || form_->closed(); });
}

LRESULT LoginView::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // Enter: in either edit box it is that box's key press; elsewhere the default button.
        LoginControls& c = form_->controls;
        // The focus is read when the key arrives, which decides which model control receives the
        // Enter.
        HWND focus = GetFocus();
        if (focus == userNameEdit) binder_.run([&c] { c.userNameEdit.pressEnter(); });
        else if (focus == passwordEdit) binder_.run([&c] { c.passwordEdit.pressEnter(); });
        else binder_.run([&c] { c.loginButton.trigger(); });
        return 0;
      }
      if (LOWORD(wp) == IDCANCEL) {
        // Escape: the close button.
        binder_.run([this] { form_->controls.closeButton.trigger(); });
        return 0;
      }
      break;
    case WM_CLOSE:
      // The close box: the close button.
      binder_.run([this] { form_->controls.closeButton.trigger(); });
      // Closing does not wait for the close button's action: the window closes even if that action
      // keeps the form open.
      closed_ = true;
      return 0;
    default:
      break;
  }
  return NativeWindow::handleMessage(msg, wp, lp);
}

}  // namespace zq::winui
