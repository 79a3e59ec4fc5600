#include "core/captions.h"

#include "core/language.h"

namespace zq {

const std::vector<CaptionRow>& captionTable() {
  static const std::vector<CaptionRow> rows = {
      {"app", "title", "ZelQon ADSL Client v2020.5", "岚鲸动态IP官方版 v2020.5"},
      {"login", "userNameLabel", "UserName:", "用户名:"},
      {"login", "passwordLabel", "Password:", "密  码:"},
      {"login", "languageLabel", "Language:", "语  言:"},
      {"login", "rememberPasswordCheck", "save pass", "记住密码"},
      {"login", "registerButton", "Register", "帐户注册"},
      {"login", "topUpButton", "Top Up", "帐户充值"},
      {"login", "aliWangButton", "AliWang", "连接旺旺"},
      {"login", "serviceButton", "Service QQ", "联系客服"},
      {"login", "loginButton", "Login", "登  录"},
      {"login", "closeButton", "Cancel", "关  闭"},
      {"login", "loginStatusLabel", "Welcome to use ZelQon ADSL Client v2020.5", "欢迎使用岚鲸动态IP官方版 v2020.5"},
      {"login", "loginGroup", "Login", "登录"},
      {"login", "caption", "ZelQon ADSL Client v2020.5", "岚鲸动态IP官方版 v2020.5"},
      {"main", "caption", "ZelQon ADSL Client v2020.5", "岚鲸动态IP官方版 v2020.5"},
      {"main", "areaBoxLabel", "Area:", "地区:"},
      {"main", "lineBoxLabel", "Line:", "线路:"},
      {"main", "modeLabel", "Protocol:", "模式:"},
      {"main", "routeLabel", "Route:", "路由:"},
      {"main", "routeTypeBox", "global", "全局加速"},
      {"main", "encryptionCheck", "128bit Encryption", "增强加密"},
      {"main", "batchTestButton", "Bat Speed", "批量测速"},
      {"main", "pingLineButton", "Speed test", "单个测速"},
      {"main", "statusLabel", "Disconnected", "未连接"},
      {"main", "connectedProtocolLabel", "Protocol: Mode two", "模式: 模式二"},
      {"main", "lineNameColumn", "Line name", "线路名称"},
      {"main", "lineDelayColumn", "Delay(ms)", "延时(ms)"},
      {"main", "lineOnlineRateColumn", "Online rate", "在线率"},
      {"main", "accountMenu", "User Management", "用户管理"},
      {"main", "registerItem", "Register", "用户注册"},
      {"main", "topUpItem", "Top Up", "购买续费"},
      {"main", "changePasswordItem", "Update Password", "修改密码"},
      {"main", "helpMenu", "Help", "使用帮助"},
      {"main", "tutorialItem", "Tutorial", "使用教程"},
      {"main", "faqItem", "FAQ", "常见问题"},
      {"main", "userNoticeItem", "Readme", "用户须知"},
      {"main", "newsItem", "News", "新闻公告"},
      {"main", "aboutItem", "About", "关于"},
      {"main", "linesMenu", "Refresh line", "刷新线路"},
      {"main", "refreshLinesItem", "Refresh line", "刷新线路"},
      {"main", "advancedSettingsItem", "Advanced settings", "高级设置"},
      {"main", "trayAdvancedSettingsItem", "Advanced settings", "高级设置"},
      {"main", "linePingItem", "Speed test", "单个测速"},
      {"main", "lineConnectItem", "Connect", "启动连接"},
      {"main", "lineCopyNameItem", "copy line name", "复制线路名称"},
      {"main", "trayShowItem", "Show Main Window", "显示主界面"},
      {"main", "trayExitItem", "Exit", "退出"},
      {"main", "trayAboutItem", "About", "关于"},
      {"main", "connectButton", "Connect", "启动连接"},
      {"main", "disconnectButton", "Disconnect", "断开连接"},
      {"main", "lineSearchButton", "Search", "搜索"},
      {"main", "aclcheck", "Enable Auto Change IP", "启用自动换IP"},
      {"main", "autoChangeIntervalLabel", "Interval:", "时间间隔为："},
      {"main", "autoChangeSecondsLabel", "seconds", "秒"},
      {"main", "acldelcheck", "Auto clean  IE cache and Cookies", "自动清理IE缓存和Cookies"},
      {"main", "shortcutkeycheck", "Enable Hotkey", "启用手工换IP热键"},
      {"main", "redialcheck", "Enable auto redial", "启用断线自动重拨"},
      {"main", "redialIntervalLabel", "interval:", "重拨间隔时间："},
      {"main", "redialSecondsLabel", "seconds", "秒"},
      {"main", "stoplocalcheck", "Automatically disable local networks when disconnected",
       "断线状态时自动禁止本地网络(掉线断网)"},
  };
  return rows;
}

std::string captionText(const CaptionRow& row, int languageIndex, CharMapping& mapping) {
  if (languageIndex == 2) return std::string(row.english);
  if (languageIndex == 3) return toTraditionalText(mapping, row.chinese);
  return std::string(row.chinese);
}

namespace {

TextControl* mainTextControl(MainControls& m, std::string_view name) {
  TextControl* all[] = {&m.areaBoxLabel, &m.lineBoxLabel, &m.modeLabel, &m.routeLabel, &m.encryptionCheck, &m.batchTestButton, &m.pingLineButton,
                        &m.statusLabel, &m.connectedProtocolLabel, &m.lineNameColumn, &m.lineDelayColumn, &m.lineOnlineRateColumn,
                        &m.accountMenu, &m.registerItem, &m.topUpItem, &m.changePasswordItem, &m.helpMenu, &m.tutorialItem, &m.faqItem, &m.userNoticeItem, &m.newsItem, &m.aboutItem, &m.linesMenu, &m.refreshLinesItem,
                        &m.advancedSettingsItem, &m.trayAdvancedSettingsItem, &m.linePingItem, &m.lineConnectItem, &m.lineCopyNameItem, &m.trayShowItem, &m.trayExitItem, &m.trayAboutItem, &m.connectButton, &m.disconnectButton,
                        &m.lineSearchButton, &m.autoChangeCheck, &m.autoChangeIntervalLabel, &m.autoChangeSecondsLabel, &m.cleanBrowserCheck,
                        &m.hotkeyCheck, &m.redialCheck, &m.redialIntervalLabel, &m.redialSecondsLabel, &m.localLockCheck};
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
  if (control == "routeTypeBox") {
    // A list-only box: its text can only name one of its items.
    main.routeTypeBox.setText(text);
    return true;
  }
  if (TextControl* c = mainTextControl(main, control)) {
    c->setText(text);
    return true;
  }
  return false;
}

}  // namespace zq
