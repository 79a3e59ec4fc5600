#pragma once
// The change-password window TForm4: the account name, the old password and the
// new one twice, checked here and then posted to the service. Toolkit-free: a
// view binds the controls and forwards show, submit and cancel.
#include <functional>
#include <string>

#include "core/app_context.h"
#include "core/controls.h"

namespace zq {

struct ChangePasswordControls {
  TextControl caption{"TForm4", "修改密码"};
  Label sLabel1{"sLabel1", "用户名:"};
  Edit UserID{"UserID"};
  Label sLabel2{"sLabel2", "旧密码:"};
  Edit Upassword{"Upassword"};
  Label sLabel3{"sLabel3", "新密码:"};
  Edit Upassword1{"Upassword1"};
  Label sLabel4{"sLabel4", "确认密码:"};
  Edit Upassword2{"Upassword2"};
  Button sButton1{"sButton1", "修  改"};
  Button sButton2{"sButton2", "取  消"};
};

// The service's answer to the change: the reply body, "" when the request failed.
using PasswordChangeRequest = std::function<std::string(const std::string& userid, const std::string& oldpass,
                                                        const std::string& newpass, const std::string& confirm)>;

class ChangePasswordForm {
 public:
  ChangePasswordForm(AppContext& ctx, PasswordChangeRequest request, std::function<void()> close);

  ChangePasswordControls controls;

  void FormShow();
  void sButton1Click();
  void sButton2Click();

 private:
  // The first input fault's message and the box to focus; false when all is well.
  bool inputFault(std::string& message, Edit*& focus);

  AppContext& ctx_;
  PasswordChangeRequest request_;
  std::function<void()> close_;
};

}  // namespace zq
