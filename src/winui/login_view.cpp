#include "winui/login_view.h"

#include "winui/modal.h"
#include "winui/update_view.h"

namespace zq::winui {

namespace {
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

LoginView::LoginView(AppContext& ctx, LoginRequests requests, HttpClient& pageHttp,
                     std::function<void(const std::string&)> setAppTitle)
    : ctx_(ctx), pageHttp_(pageHttp), binder_(*this, ctx.dialogs) {
  LoginShell shell;
  shell.close = [this] { closed_ = true; };
  shell.showUpdateNotice = [this] { showUpdateNotice(ctx_, hwnd()); };
  shell.navigateBanner = [this](const std::string& url) { wb1_->navigate(url); };
  shell.setAppTitle = std::move(setAppTitle);
  form_ = std::make_unique<LoginForm>(ctx, std::move(requests), std::move(shell));
  createWindow(L"ZqLoginWindow", kStyle, WS_EX_TOPMOST | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT,
               centredFrame(kWidth, kHeight, kStyle, WS_EX_TOPMOST, false), nullptr);
  build();
  binder_.run([this] { form_->FormCreate(); });
}

LoginView::~LoginView() = default;

void LoginView::build() {
  LoginControls& c = form_->controls;
  wb1_ = std::make_unique<WebPane>(hwnd(), 0, 0, kWidth, 90, pageHttp_, ctx_.scheduler);

  HWND sLabel1 = addControl(L"STATIC", SS_RIGHT, 14, 122, 68, 20);
  edt_user = addControl(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, 88, 119, 298, 22, nullptr, WS_EX_CLIENTEDGE);
  HWND sLabel2 = addControl(L"STATIC", SS_RIGHT, 14, 152, 68, 20);
  edt_pass = addControl(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 88, 149, 298, 22, nullptr,
                        WS_EX_CLIENTEDGE);
  SendMessageW(edt_pass, EM_SETPASSWORDCHAR, L'*', 0);
  HWND sLabel3 = addControl(L"STATIC", SS_RIGHT, 14, 182, 68, 20);
  HWND lang = addControl(L"COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 88, 179, 150, 120);
  HWND chkpass = addControl(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 250, 180, 136, 20);
  HWND sButton1 = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 24, 214, 84, 26);
  HWND sButton2 = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 24, 214, 84, 26);
  HWND sButton3 = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 114, 214, 84, 26);
  HWND sButton4 = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 114, 214, 84, 26);
  btn_login = addControl(L"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, 210, 252, 84, 28);
  HWND btn_exit = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 302, 252, 84, 28);
  // The group box last, so it lies beneath the controls it frames.
  HWND sGroupBox1 = addControl(L"BUTTON", BS_GROUPBOX, 10, 96, kWidth - 20, 198);
  SetWindowPos(sGroupBox1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  HWND Label3 = addControl(L"STATIC", SS_CENTER | SS_CENTERIMAGE, 0, kHeight - 26, kWidth, 22);

  binder_.windowTitle(c.caption, hwnd());
  binder_.groupBox(c.sGroupBox1, sGroupBox1);
  binder_.label(c.sLabel1, sLabel1);
  binder_.label(c.sLabel2, sLabel2);
  binder_.label(c.sLabel3, sLabel3);
  binder_.edit(c.edt_user, edt_user);
  binder_.edit(c.edt_pass, edt_pass);
  binder_.checkBox(c.chkpass, chkpass);
  binder_.comboBox(c.lang, lang, [this] { form_->langChange(); });
  binder_.button(c.sButton1, sButton1);
  binder_.button(c.sButton2, sButton2, [this] { form_->sButton2Click(); });
  binder_.button(c.sButton3, sButton3);
  binder_.button(c.sButton4, sButton4, [this] { form_->sButton4Click(); });
  binder_.button(c.btn_login, btn_login, [this] { form_->btn_loginClick(); });
  binder_.button(c.btn_exit, btn_exit, [this] { form_->btn_exitClick(); });
  binder_.label(c.Label3, Label3);
}

void LoginView::runModal() {
  ShowWindow(hwnd(), SW_SHOW);
  SetFocus(edt_user);
  binder_.run([this] { form_->FormShow(); });
  winui::runModal(ctx_.scheduler, hwnd(), nullptr, [this] { return closed_ || form_->closed(); });
}

LRESULT LoginView::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // Enter: in either edit box it is that box's key press; elsewhere the default button.
        HWND focus = GetFocus();
        if (focus == edt_user) binder_.run([this] { form_->edt_userKeyPress(13); });
        else if (focus == edt_pass) binder_.run([this] { form_->edt_passKeyPress(13); });
        else binder_.run([this] { form_->btn_loginClick(); });
        return 0;
      }
      if (LOWORD(wp) == IDCANCEL) {
        binder_.run([this] { form_->btn_exitClick(); });
        return 0;
      }
      break;
    case WM_CLOSE:
      binder_.run([this] { form_->btn_exitClick(); });
      closed_ = true;
      return 0;
    default:
      break;
  }
  return NativeWindow::handleMessage(msg, wp, lp);
}

}  // namespace zq::winui
