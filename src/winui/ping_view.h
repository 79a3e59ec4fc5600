#pragma once
// The ping test window as a native window over PingForm: a fixed 254 x 205
// window with the result list and the "test again" button, shown beside the
// main window.
#include "core/dialogs.h"
#include "catalogue/ping_form.h"
#include "winui/native_binding.h"
#include "winui/native_window.h"

namespace zq::winui {

class PingView : public NativeWindow {
 public:
  PingView(PingForm& form, Dialogs& dialogs, HWND mainWindow);

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  PingForm& form_;
  HWND mainWindow_;
  NativeBinder binder_;
};

}  // namespace zq::winui
