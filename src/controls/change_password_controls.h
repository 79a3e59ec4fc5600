#pragma once
// The change-password window's controls, named as on the form: the account
// name, the old password and the new one twice, OK and Cancel.
#include <vector>

#include "controls/controls.h"
#include "controls/window_actions.h"

namespace zq {

struct ChangePasswordControls {
  TextControl caption{"caption", "修改密码"};
  Label userNameLabel{"userNameLabel", "用户名:"};
  Edit userNameEdit{"UserID"};
  Label oldPasswordLabel{"oldPasswordLabel", "旧密码:"};
  Edit oldPasswordEdit{"Upassword"};
  Label newPasswordLabel{"newPasswordLabel", "新密码:"};
  Edit newPasswordEdit{"Upassword1"};
  Label confirmPasswordLabel{"confirmPasswordLabel", "确认密码:"};
  Edit confirmPasswordEdit{"Upassword2"};
  Button okButton{"okButton", "修  改"};
  Button cancelButton{"cancelButton", "取  消"};
  WindowActions window;

  // Every control of the window.
  std::vector<Control*> all() {
    return {&caption, &userNameLabel, &userNameEdit, &oldPasswordLabel, &oldPasswordEdit, &newPasswordLabel,
            &newPasswordEdit, &confirmPasswordLabel, &confirmPasswordEdit, &okButton, &cancelButton};
  }
};

}  // namespace zq
