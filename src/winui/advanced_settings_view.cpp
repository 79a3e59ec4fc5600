#include "winui/advanced_settings_view.h"

#include "winui/modal.h"

namespace zq::winui {

namespace {
constexpr DWORD kAdvancedSettingsStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
}

AdvancedSettingsView::AdvancedSettingsView(AppContext& ctx, AdvancedSettingsForm& form, HWND owner)
    : ctx_(ctx), form_(form), owner_(owner), binder_(*this, ctx.dialogs) {
  createWindow(L"ZqAdvancedSettings", kAdvancedSettingsStyle, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT,
               centredFrame(kWidth, kHeight, kAdvancedSettingsStyle, WS_EX_DLGMODALFRAME, false, owner), owner);
  AdvancedSettingsControls& c = form_.controls;

  // Group boxes only frame: their controls are the window's own, placed
  // inside the frames, so the window receives their notifications.
  const int g5x = 16, g5y = 10;
  for (int i = 0; i < 6; ++i) {
    const DWORD group = i == 0 ? WS_GROUP : 0;
    radios[i] = addControl(L"BUTTON", WS_TABSTOP | BS_RADIOBUTTON | group, g5x + 24, g5y + 28 + i * 38,
                           i == 5 ? 150 : 560, 24);
  }
  manualDnsEdit = addControl(L"EDIT", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, g5x + 180, g5y + 28 + 5 * 38, 300, 24,
                        nullptr, WS_EX_CLIENTEDGE);
  const int g4x = 16, g4y = 284;
  trayAfterConnectCheck = addControl(L"BUTTON", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, g4x + 24, g4y + 28, 560, 24);
  okButton = addControl(L"BUTTON", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 404, 366, 100, 32);
  cancelButton = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 520, 366, 100, 32);
  // The frames last, beneath the controls they hold.
  HWND dnsGroup = addControl(L"BUTTON", BS_GROUPBOX, g5x, g5y, 612, 262);
  HWND otherSettingsGroup = addControl(L"BUTTON", BS_GROUPBOX, g4x, g4y, 612, 66);
  for (HWND frame : {dnsGroup, otherSettingsGroup})
    SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  binder_.windowTitle(c.caption, hwnd());
  binder_.groupBox(c.dnsGroup, dnsGroup);
  const std::vector<RadioButton*> group(std::begin(c.radios), std::end(c.radios));
  for (int i = 0; i < 6; ++i) {
    RadioButton* model = c.radios[i];
    binder_.radio(*model, group, radios[i], [&c, model] { c.check(*model); });
  }
  binder_.edit(c.manualDnsEdit, manualDnsEdit);
  binder_.groupBox(c.otherSettingsGroup, otherSettingsGroup);
  binder_.checkBox(c.trayAfterConnectCheck, trayAfterConnectCheck);
  binder_.button(c.okButton, okButton, [this] { form_.onOkButtonClick(); });
  binder_.button(c.cancelButton, cancelButton, [this] { form_.onCancelButtonClick(); });
}

void AdvancedSettingsView::runModal() {
  ShowWindow(hwnd(), SW_SHOW);
  binder_.run([this] { form_.onShow(); });
  winui::runModal(ctx_.scheduler, hwnd(), owner_, [this] { return closed_; });
}

LRESULT AdvancedSettingsView::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The close box and Esc close the window without storing anything.
  if (msg == WM_CLOSE || (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL)) {
    closed_ = true;
    return 0;
  }
  return NativeWindow::handleMessage(msg, wp, lp);
}

void runAdvancedSettingsView(AppContext& ctx, AdvancedSettingsForm& form, std::function<void()>& close, HWND owner) {
  AdvancedSettingsView view(ctx, form, owner);
  close = [&view] { view.close(); };
  view.runModal();
  close = nullptr;
}

}  // namespace zq::winui
