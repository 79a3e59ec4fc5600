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
  const LayoutRect dnsFrame = kLayout.dnsGroup(), otherFrame = kLayout.otherSettingsGroup();
  // A rectangle of the layout, in the window; `frame` is the group box it lies in.
  auto add = [this](const wchar_t* cls, DWORD style, const LayoutRect& r, const LayoutRect& frame = {},
                    DWORD exStyle = 0) {
    return addControl(cls, style, frame.x + r.x, frame.y + r.y, r.width, r.height, nullptr, exStyle);
  };
  // The DNS radios are one group, ended by the box after them: Tab enters it
  // once (the binding keeps the tab stop on the checked radio), the arrow keys
  // move inside it.
  for (int i = 0; i < kLayout.choices(); ++i) {
    const DWORD firstOfGroup = i == 0 ? WS_GROUP | WS_TABSTOP : 0;
    radios.push_back(add(L"BUTTON", BS_RADIOBUTTON | firstOfGroup, kLayout.radio(i), dnsFrame));
  }
  manualDnsEdit = add(L"EDIT", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, kLayout.customEdit(), dnsFrame, WS_EX_CLIENTEDGE);
  trayAfterConnectCheck =
      add(L"BUTTON", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, kLayout.trayAfterConnectCheck(), otherFrame);
  okButton = add(L"BUTTON", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, kLayout.okButton());
  cancelButton = add(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, kLayout.cancelButton());
  // The frames last, beneath the controls they hold.
  HWND dnsGroup = add(L"BUTTON", BS_GROUPBOX, dnsFrame);
  HWND otherSettingsGroup = add(L"BUTTON", BS_GROUPBOX, otherFrame);
  for (HWND frame : {dnsGroup, otherSettingsGroup})
    SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  binder_.windowTitle(c.caption, hwnd());
  binder_.groupBox(c.dnsGroup, dnsGroup);
  for (std::size_t i = 0; i < radios.size(); ++i) binder_.radio(*c.radios[i], c.radios, radios[i]);
  binder_.edit(c.manualDnsEdit, manualDnsEdit);
  binder_.groupBox(c.otherSettingsGroup, otherSettingsGroup);
  binder_.checkBox(c.trayAfterConnectCheck, trayAfterConnectCheck);
  binder_.button(c.okButton, okButton);
  binder_.button(c.cancelButton, cancelButton);
}

void AdvancedSettingsView::runModal() {
  ShowWindow(hwnd(), SW_SHOW);
  binder_.run(form_.controls.window.show);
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
