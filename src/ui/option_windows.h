#pragma once
// The two small modal windows of the main window's menus, as passive Qt views:
// advanced settings over AdvancedSettingsForm and change password
// over ChangePasswordForm.
#include <QDialog>
#include <functional>
#include <vector>

#include "app/advanced_settings_form.h"
#include "controls/advanced_settings_layout.h"
#include "app/change_password_form.h"
#include "ui/control_binding.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zq {

class AdvancedSettingsWindow : public QDialog {
  Q_OBJECT
 public:
  // One radio row per DNS preset.
  static constexpr AdvancedSettingsLayout kLayout{kDnsPresetCount};
  static constexpr int kClientWidth = kLayout.clientWidth();
  static constexpr int kClientHeight = kLayout.clientHeight();

  AdvancedSettingsWindow(AdvancedSettingsForm& form, Dialogs& dialogs, QWidget* parent = nullptr);

  QGroupBox* dnsGroup = nullptr;
  std::vector<QRadioButton*> radios;  // in the order of kDnsPresets
  QLineEdit* manualDnsEdit = nullptr;
  QGroupBox* otherSettingsGroup = nullptr;
  QCheckBox* trayAfterConnectCheck = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AdvancedSettingsForm& form_;
  ControlBinder binder_;
  bool shown_ = false;
};

class ChangePasswordWindow : public QDialog {
  Q_OBJECT
 public:
  ChangePasswordWindow(ChangePasswordForm& form, Dialogs& dialogs, QWidget* parent = nullptr);

  QLineEdit* userNameEdit = nullptr;
  QLineEdit* oldPasswordEdit = nullptr;
  QLineEdit* newPasswordEdit = nullptr;
  QLineEdit* confirmPasswordEdit = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

  // Escape and the close box: the cancel button.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ChangePasswordForm& form_;
  ControlBinder binder_;
};

// Runs the window modally over the form; `close` is set to close it.
void runAdvancedSettingsWindow(AdvancedSettingsForm& form, std::function<void()>& close, Dialogs& dialogs,
                               QWidget* parent);
void runChangePasswordWindow(ChangePasswordForm& form, std::function<void()>& close, Dialogs& dialogs,
                             QWidget* parent);

}  // namespace zq
