/*
 * Builds the change-password window as a modal popup over ChangePasswordForm, with four
 * label-and-edit rows and OK and Cancel buttons, each bound to its model control through the
 * binder. runChangePasswordView creates the view on its stack, gives the caller a `close` callback
 * into it, runs the modal loop and clears the callback once the view is about to go. The loop ends
 * when `closed_` is set, either by that callback or by the close box or Esc.
 */
#include "winui/change_password_view.h"

#include "winui/modal.h"

namespace zq::winui {

namespace {
constexpr DWORD kChangePasswordStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
}

ChangePasswordView::ChangePasswordView(AppContext& ctx, ChangePasswordForm& form, HWND owner)
    : ctx_(ctx), form_(form), owner_(owner), binder_(*this, ctx.dialogs) {
  // The window is centred on `owner` and owned by it, so it stays above the owner while the modal
  // loop runs.
  createWindow(L"ZqChangePassword", kChangePasswordStyle, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT,
               centredFrame(kWidth, kHeight, kChangePasswordStyle, WS_EX_DLGMODALFRAME, false, owner), owner);
  ChangePasswordControls& c = form_.controls;
  // Each row ties a model label and edit to the member HWND that receives the new edit control, so
  // a single loop builds all four rows.
  struct Row {
    Label& label;
    Edit& edit;
    HWND& control;
    bool secret;
  } rows[] = {{c.userNameLabel, c.userNameEdit, userNameEdit, false},
              {c.oldPasswordLabel, c.oldPasswordEdit, oldPasswordEdit, true},
              {c.newPasswordLabel, c.newPasswordEdit, newPasswordEdit, true},
              {c.confirmPasswordLabel, c.confirmPasswordEdit, confirmPasswordEdit, true}};
  // Rows start 36 pixels apart: y is 20, 56, 92 and 128, so the last edit ends at 152, above the
  // buttons at 172.
  int y = 20;
  for (Row& r : rows) {
    HWND label = addControl(L"STATIC", SS_RIGHT | SS_CENTERIMAGE, 12, y, 118, 24);
    r.control = addControl(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | (r.secret ? ES_PASSWORD : 0), 136, y, 170, 24,
                           nullptr, WS_EX_CLIENTEDGE);
    // Only the three password rows are masked, and they show '*' as the mask character.
    if (r.secret) SendMessageW(r.control, EM_SETPASSWORDCHAR, L'*', 0);
    binder_.label(r.label, label);
    binder_.edit(r.edit, r.control);
    y += 36;
  }
  okButton = addControl(L"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, 70, 172, 90, 30);
  cancelButton = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 180, 172, 90, 30);
  binder_.windowTitle(c.caption, hwnd());
  binder_.button(c.okButton, okButton);
  binder_.button(c.cancelButton, cancelButton);
}

void ChangePasswordView::runModal() {
  ShowWindow(hwnd(), SW_SHOW);
  SetFocus(userNameEdit);
  binder_.run(form_.controls.window.show);
  // Returns once `closed_` is true; the predicate is checked by the loop in winui/modal.h.
  winui::runModal(ctx_.scheduler, hwnd(), owner_, [this] { return closed_; });
}

LRESULT ChangePasswordView::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The close box and Esc leave without a change.
  if (msg == WM_CLOSE || (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL)) {
    closed_ = true;
    return 0;
  }
  return NativeWindow::handleMessage(msg, wp, lp);
}

void runChangePasswordView(AppContext& ctx, ChangePasswordForm& form, std::function<void()>& close, HWND owner) {
  ChangePasswordView view(ctx, form, owner);
  // The lambda holds a reference to the stack-allocated view, so it is only valid while runModal
  // runs.
  close = [&view] { view.close(); };
  view.runModal();
  // Clearing it here stops the form from calling close() on the view after it is destroyed at the
  // end of this function.
  close = nullptr;
}

}  // namespace zq::winui
