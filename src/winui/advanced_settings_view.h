#pragma once
// The advanced settings window as a native modal window over
// AdvancedSettingsForm: the DNS choice, the tray choice, OK and Cancel.
#include <functional>
#include <vector>

#include "core/app_context.h"
#include "app/advanced_settings_form.h"
#include "controls/advanced_settings_layout.h"
#include "winui/native_binding.h"
#include "winui/native_window.h"

namespace zq::winui {

class AdvancedSettingsView : public NativeWindow {
 public:
  // One radio row per DNS preset.
  static constexpr AdvancedSettingsLayout kLayout{kDnsPresetCount};
  static constexpr int kWidth = kLayout.clientWidth();
  static constexpr int kHeight = kLayout.clientHeight();

  AdvancedSettingsView(AppContext& ctx, AdvancedSettingsForm& form, HWND owner);
  // Shows the window modally until the form closes it or the user does.
  void runModal();
  void close() { closed_ = true; }

  std::vector<HWND> radios;  // in the order of kDnsPresets
  HWND manualDnsEdit = nullptr;
  HWND trayAfterConnectCheck = nullptr;
  HWND okButton = nullptr;
  HWND cancelButton = nullptr;

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  AppContext& ctx_;
  AdvancedSettingsForm& form_;
  HWND owner_;
  NativeBinder binder_;
  bool closed_ = false;
};

// Runs the window over `form`; `close` is filled in for the form to close it.
void runAdvancedSettingsView(AppContext& ctx, AdvancedSettingsForm& form, std::function<void()>& close, HWND owner);

}  // namespace zq::winui
