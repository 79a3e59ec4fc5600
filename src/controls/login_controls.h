#pragma once
// The login window as toolkit-free control models, with their
// built-in texts. The Qt view binds to these; the login logic and the tests work on them.
#include <string>
#include <string_view>
#include <vector>

#include "controls/controls.h"
#include "controls/window_actions.h"

namespace zq {

struct LoginControls {
  TextControl caption{"caption"};  // window caption
  GroupBox loginGroup{"loginGroup", "登陆"};
  Label userNameLabel{"userNameLabel", "用户名:"};
  Label passwordLabel{"passwordLabel", "密  码:"};
  Label languageLabel{"languageLabel", "语  言:"};
  Edit userNameEdit{"userNameEdit"};
  Edit passwordEdit{"passwordEdit"};  // shown with "*"
  CheckBox rememberPasswordCheck{"rememberPasswordCheck", "记住密码"};
  ComboBox languageBox{"languageBox"};
  Button registerButton{"registerButton", "帐户注册"};  // hidden
  Button topUpButton{"topUpButton", "购买续费"};
  Button aliWangButton{"aliWangButton", "连接旺旺"};  // hidden
  Button serviceButton{"serviceButton", "联系客服"};
  Button loginButton{"loginButton", "登  陆"};
  Button closeButton{"closeButton", "关  闭"};
  Label loginStatusLabel{"loginStatusLabel", "欢迎使用岚鲸动态IP官方版 v2020.5"};  // red status line
  WindowActions window;

  LoginControls() {
    registerButton.setVisible(false);
    aliWangButton.setVisible(false);
    loginStatusLabel.setColor(kRed);
  }

  // Every control of the window.
  std::vector<Control*> all() {
    return {&caption, &loginGroup, &userNameLabel, &passwordLabel, &languageLabel, &userNameEdit, &passwordEdit,
            &rememberPasswordCheck, &languageBox, &registerButton, &topUpButton, &aliWangButton, &serviceButton,
            &loginButton, &closeButton, &loginStatusLabel};
  }

  // The text control of that name, or nullptr.
  TextControl* byName(std::string_view name) {
    for (Control* c : all())
      if (auto* text = dynamic_cast<TextControl*>(c); text && text->name() == name) return text;
    return nullptr;
  }
};

}  // namespace zq
