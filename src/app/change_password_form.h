#pragma once
// The change-password window: the account name, the old password and the
// new one twice, checked here and then posted to the service. Toolkit-free: a
// view binds the controls and runs their actions (app/window_wiring.cpp): show,
// submit and cancel.
#include <functional>
#include <string>

#include "core/app_context.h"
#include "controls/change_password_controls.h"

namespace zq {

// The service's answer to the change: the reply body, "" when the request failed.
using PasswordChangeRequest = std::function<std::string(const std::string& userId, const std::string& oldPassword,
                                                        const std::string& newPassword, const std::string& confirm)>;

class ChangePasswordForm {
 public:
  ChangePasswordForm(AppContext& ctx, PasswordChangeRequest request, std::function<void()> close);

  ChangePasswordControls controls;

  void onShow();
  void onOkButtonClick();
  void onCancelButtonClick();

 private:
  // The first input fault's message and the box to focus; false when all is well.
  bool inputFault(std::string& message, Edit*& focus);

  AppContext& ctx_;
  PasswordChangeRequest request_;
  std::function<void()> close_;
};

}  // namespace zq
