#include "core/captions.h"

#include "core/language.h"

namespace zq {

const std::vector<CaptionRow>& captionTable() {
  static const std::vector<CaptionRow> rows = {
      {"app", "title", "ZelQon ADSL Client v2020.5", "岚鲸动态IP官方版 v2020.5"},
      {"login", "sLabel1", "UserName:", "用户名:"},
      {"login", "sLabel2", "Password:", "密  码:"},
      {"login", "sLabel3", "Language:", "语  言:"},
      {"login", "chkpass", "save pass", "记住密码"},
      {"login", "sButton1", "Register", "帐户注册"},
      {"login", "sButton2", "Top Up", "帐户充值"},
      {"login", "sButton3", "AliWang", "连接旺旺"},
      {"login", "sButton4", "Service QQ", "联系客服"},
      {"login", "btn_login", "Login", "登  录"},
      {"login", "btn_exit", "Cancel", "关  闭"},
      {"login", "Label3", "Welcome to use ZelQon ADSL Client v2020.5", "欢迎使用岚鲸动态IP官方版 v2020.5"},
      {"login", "sGroupBox1", "Login", "登录"},
      {"login", "caption", "ZelQon ADSL Client v2020.5", "岚鲸动态IP官方版 v2020.5"},
      {"main", "caption", "ZelQon ADSL Client v2020.5", "岚鲸动态IP官方版 v2020.5"},
      {"main", "sLabel2", "Area:", "地区:"},
      {"main", "sLabel3", "Line:", "线路:"},
      {"main", "sLabel4", "Protocol:", "模式:"},
      {"main", "sLabel5", "Route:", "路由:"},
      {"main", "routetype", "global", "全局加速"},
      {"main", "sCheckBox1", "128bit Encryption", "增强加密"},
      {"main", "btn_speed", "Bat Speed", "批量测速"},
      {"main", "cesu", "Speed test", "单个测速"},
      {"main", "statuslabel", "Disconnected", "未连接"},
      {"main", "protocollabel", "Protocol: Mode two", "模式: 模式二"},
      {"main", "vt1.column0", "Line name", "线路名称"},
      {"main", "vt1.column1", "Delay(ms)", "延时(ms)"},
      {"main", "vt1.column2", "Online rate", "在线率"},
      {"main", "N2", "User Management", "用户管理"},
      {"main", "N11", "Register", "用户注册"},
      {"main", "N3", "Top Up", "购买续费"},
      {"main", "N4", "Update Password", "修改密码"},
      {"main", "H1", "Help", "使用帮助"},
      {"main", "V1", "Tutorial", "使用教程"},
      {"main", "A1", "FAQ", "常见问题"},
      {"main", "N12", "Readme", "用户须知"},
      {"main", "N13", "News", "新闻公告"},
      {"main", "N1", "About", "关于"},
      {"main", "O1", "Refresh line", "刷新线路"},
      {"main", "N14", "Refresh line", "刷新线路"},
      {"main", "N15", "Advanced settings", "高级设置"},
      {"main", "N16", "Advanced settings", "高级设置"},
      {"main", "N17", "Speed test", "单个测速"},
      {"main", "N18", "Connect", "启动连接"},
      {"main", "N19", "copy line name", "复制线路名称"},
      {"main", "N9", "Show Main Window", "显示主界面"},
      {"main", "N7", "Exit", "退出"},
      {"main", "N8", "About", "关于"},
      {"main", "btn_conn", "Connect", "启动连接"},
      {"main", "btn_disconn", "Disconnect", "断开连接"},
      {"main", "linenamesearch", "Search", "搜索"},
      {"main", "aclcheck", "Enable Auto Change IP", "启用自动换IP"},
      {"main", "sLabel6", "Interval:", "时间间隔为："},
      {"main", "sLabel7", "seconds", "秒"},
      {"main", "acldelcheck", "Auto clean  IE cache and Cookies", "自动清理IE缓存和Cookies"},
      {"main", "shortcutkeycheck", "Enable Hotkey", "启用手工换IP热键"},
      {"main", "redialcheck", "Enable auto redial", "启用断线自动重拨"},
      {"main", "sLabel8", "interval:", "重拨间隔时间："},
      {"main", "sLabel9", "seconds", "秒"},
      {"main", "stoplocalcheck", "Automatically disable local networks when disconnected",
       "断线状态时自动禁止本地网络(掉线断网)"},
  };
  return rows;
}

std::string captionText(const CaptionRow& row, int langindex, CharMapping& mapping) {
  if (langindex == 2) return std::string(row.english);
  if (langindex == 3) return totraditional(mapping, row.chinese);
  return std::string(row.chinese);
}

namespace {

TextControl* mainTextControl(MainControls& m, std::string_view name) {
  TextControl* all[] = {&m.sLabel2, &m.sLabel3, &m.sLabel4, &m.sLabel5, &m.sCheckBox1, &m.btn_speed, &m.cesu,
                        &m.statuslabel, &m.protocollabel, &m.vt1Column0, &m.vt1Column1, &m.vt1Column2,
                        &m.N2, &m.N11, &m.N3, &m.N4, &m.H1, &m.V1, &m.A1, &m.N12, &m.N13, &m.N1, &m.O1, &m.N14,
                        &m.N15, &m.N16, &m.N17, &m.N18, &m.N19, &m.N9, &m.N7, &m.N8, &m.btn_conn, &m.btn_disconn,
                        &m.linenamesearch, &m.aclcheck, &m.sLabel6, &m.sLabel7, &m.acldelcheck,
                        &m.shortcutkeycheck, &m.redialcheck, &m.sLabel8, &m.sLabel9, &m.stoplocalcheck};
  for (TextControl* c : all)
    if (c->name() == name) return c;
  return nullptr;
}

}  // namespace

bool setMainCaption(MainControls& main, std::string_view control, const std::string& text) {
  if (control == "caption") {
    main.caption = text;
    return true;
  }
  if (control == "routetype") {
    // A list-only box: its text can only name one of its items.
    main.routetype.setText(text);
    return true;
  }
  if (TextControl* c = mainTextControl(main, control)) {
    c->setText(text);
    return true;
  }
  return false;
}

}  // namespace zq
