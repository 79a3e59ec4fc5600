#pragma once
// The login window Tfrmlogin as toolkit-free control models, with their
// built-in texts. The Qt view binds to these; the login logic and the tests work on them.
#include <string>
#include <string_view>

#include "core/controls.h"

namespace zq {

struct LoginControls {
  TextControl caption{"caption"};  // window caption
  GroupBox sGroupBox1{"sGroupBox1", "登陆"};
  Label sLabel1{"sLabel1", "用户名:"};
  Label sLabel2{"sLabel2", "密  码:"};
  Label sLabel3{"sLabel3", "语  言:"};
  Edit edt_user{"edt_user"};
  Edit edt_pass{"edt_pass"};  // shown with "*"
  CheckBox chkpass{"chkpass", "记住密码"};
  ComboBox lang{"lang"};
  Button sButton1{"sButton1", "帐户注册"};  // hidden
  Button sButton2{"sButton2", "购买续费"};
  Button sButton3{"sButton3", "连接旺旺"};  // hidden
  Button sButton4{"sButton4", "联系客服"};
  Button btn_login{"btn_login", "登  陆"};
  Button btn_exit{"btn_exit", "关  闭"};
  Label Label3{"Label3", "欢迎使用岚鲸动态IP官方版 v2020.5"};  // red status line

  LoginControls() {
    lang.setItems({"简体中文", "English", "繁体中文"});
    sButton1.setVisible(false);
    sButton3.setVisible(false);
    Label3.setColor(kRed);
  }

  // The text control of that name, or nullptr.
  TextControl* byName(std::string_view name) {
    TextControl* all[] = {&caption, &sGroupBox1, &sLabel1, &sLabel2, &sLabel3, &edt_user, &edt_pass, &chkpass,
                          &sButton1, &sButton2, &sButton3, &sButton4, &btn_login, &btn_exit, &Label3};
    for (TextControl* c : all)
      if (c->name() == name) return c;
    return nullptr;
  }
};

}  // namespace zq
