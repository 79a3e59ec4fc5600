/*
 * Shows the update notice as a topmost window centred on its owner, with a red label and two
 * buttons bound to UpdateNoticeForm. The form's close hook and the close box both just set
 * closed_, which ends runModal's loop. The destructor clears the hook so the form cannot call into
 * a destroyed view.
 */
#include "winui/update_view.h"

#include "winui/modal.h"

namespace zq::winui {

namespace {
constexpr DWORD kUpdateNoticeStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
}

UpdateView::UpdateView(AppContext& ctx, UpdateNoticeForm& form, HWND owner)
    : ctx_(ctx), owner_(owner), binder_(*this, ctx.dialogs), form_(&form) {
  form.setClose([this] { closed_ = true; });
  createWindow(L"ZqUpdateNotice", kUpdateNoticeStyle, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST,
               centredFrame(360, 150, kUpdateNoticeStyle, WS_EX_DLGMODALFRAME, false, owner), owner);
  HWND label = addControl(L"STATIC", SS_LEFT, 16, 16, 328, 70);
  HWND download = addControl(L"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 106, 85, 28);
  HWND later = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 185, 106, 85, 28);
  form_->noticeLabel.setColor(kRed);
  binder_.windowTitle(form_->caption, hwnd());
  binder_.label(form_->noticeLabel, label);
  binder_.button(form_->downloadButton, download);
  binder_.button(form_->laterButton, later);
}

void UpdateView::runModal() {
  binder_.run(form_->window.show);
  winui::runModal(ctx_.scheduler, hwnd(), owner_, [this] { return closed_; });
}

LRESULT UpdateView::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE || (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL)) {
    closed_ = true;
    return 0;
  }
  return NativeWindow::handleMessage(msg, wp, lp);
}

UpdateView::~UpdateView() { form_->setClose(nullptr); }

void showUpdateNotice(AppContext& ctx, HWND owner) {
  UpdateNoticeForm form(ctx);
  // Declared after the form so it is destroyed first, while its destructor can still reach the
  // form.
  UpdateView view(ctx, form, owner);
  view.runModal();
}

}  // namespace zq::winui
