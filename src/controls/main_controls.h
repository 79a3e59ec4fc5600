#pragma once
// The main window as toolkit-free models: every control and timer the
// handlers of the subsystems read and write, named as on the form. The Qt view
// binds to these; the logic and the tests work on them directly.
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/window_actions.h"
#include "platform/scheduler.h"

namespace zq {

// A title of the frame bar `areaBar`.
struct AreaTitle {
  std::string caption;
  bool bold = false;
  Rgb color = kWindowText;
};

// The frame bar of area titles.
class FrameBar : public Control {
 public:
  using Control::Control;
  std::vector<AreaTitle>& titles() { return titles_; }
  const std::vector<AreaTitle>& titles() const { return titles_; }
  void clear() { titles_.clear(); changed(); }
  void add(std::string caption) { titles_.push_back(AreaTitle{std::move(caption)}); changed(); }
  void setTitleFont(int index, bool bold, Rgb color) {
    if (index < 0 || index >= static_cast<int>(titles_.size())) return;
    titles_[index].bold = bold;
    titles_[index].color = color;
    changed();
  }
  void notify() { changed(); }

  // What a click on a title does, given the title's index.
  void setTitleAction(std::function<void(int title)> action) { titleAction_ = std::move(action); }
  bool hasTitleAction() const { return static_cast<bool>(titleAction_); }
  void clickTitle(int title) { if (titleAction_) titleAction_(title); }

 private:
  std::vector<AreaTitle> titles_;
  std::function<void(int)> titleAction_;
};

// What the line table's own events do: a click on a row or below the rows, a
// double click, Enter, a click on a column's header (given the column).
struct LineTableActions {
  std::function<void()> click;
  std::function<void()> doubleClick;
  std::function<void()> enter;
  std::function<void(int column)> headerClick;
};

struct MainControls {
  std::string caption;  // window caption
  WindowActions window;  // also the tray icon's left click

  // Area and line selection
  FrameBar areaBar{"areaBar"};
  ComboBox areaBox{"areaBox"};  // hidden
  ComboBox offscreenAreaBox{"offscreenAreaBox"};    // outside the client area
  ComboBox lineBox{"lineBox"};
  Button pingLineButton{"pingLineButton", "单个测速"};
  Button batchTestButton{"batchTestButton", "批量测速"};
  RadioButton pptpRadio{"pptpRadio", "模式一"};
  RadioButton l2tpRadio{"l2tpRadio", "模式二"};
  CheckBox encryptionCheck{"encryptionCheck", "增强加密"};
  ComboBox routeTypeBox{"routeTypeBox"};  // hidden, one item "全局加速"
  ComboBox gameBox{"gameBox"};    // outside the client area, disabled
  Edit lineSearchEdit{"lineSearchEdit"};
  Button lineSearchButton{"lineSearchButton", "搜索"};
  Label areaBoxLabel{"areaBoxLabel", "地区:"};
  Label lineBoxLabel{"lineBoxLabel", "线路："};
  Label modeLabel{"modeLabel", "模式："};
  Label routeLabel{"routeLabel", "路由："};
  Control lineTable{"lineTable"};  // the line list's enabled state; its rows live in the LineList
  LineTableActions lineTableActions;
  Label lineNameColumn{"lineNameColumn", "线路名称"};
  Label lineDelayColumn{"lineDelayColumn", "延时(ms)"};
  Label lineOnlineRateColumn{"lineOnlineRateColumn", "在线率"};

  // Connection
  Button connectButton{"connectButton", "启动连接"};
  Button disconnectButton{"disconnectButton", "断开连接"};
  Button relayButton{"relayButton", "启用中转(&Z)"};  // never shown

  // User options (group box optionsGroup)
  CheckBox autoChangeCheck{"aclcheck", "启用自动换IP"};
  Edit autoChangeSecondsEdit{"acltime", "180"};
  Label autoChangeIntervalLabel{"autoChangeIntervalLabel", "时间间隔:"};
  Label autoChangeSecondsLabel{"autoChangeSecondsLabel", "秒"};
  CheckBox hotkeyCheck{"shortcutkeycheck", "启用手工换IP热键"};
  ComboBox hotkeyBox{"shortcutname", true};  // accepts typed text
  CheckBox cleanBrowserCheck{"acldelcheck", "自动清理IE缓存和Cookies"};
  CheckBox redialCheck{"redialcheck", "启用断线自动重拨"};
  Edit redialSecondsEdit{"redialtime", "30"};
  Label redialIntervalLabel{"redialIntervalLabel", "重拨间隔时间:"};
  Label redialSecondsLabel{"redialSecondsLabel", "秒"};
  CheckBox localLockCheck{"stoplocalcheck", "断线状态时自动禁止本地网络(掉线断网)"};

  // Bottom panel and status bar
  Label statusLabel{"statusLabel", "未连接"};
  Label connectedLineLabel{"connectedLineLabel"};
  Label connectedProtocolLabel{"connectedProtocolLabel", "协议：PPTP"};
  Label localIpLabel{"localIpLabel"};
  Label trafficLabel{"trafficLabel"};
  Label accountLabel{"accountLabel"};
  StatusBar dialStatusBar{"dialStatusBar", 2};

  // Main menu mainMenu, tray menu trayMenu, line menu lineMenu
  MenuItem accountMenu{"accountMenu", "帐户管理"}, registerItem{"registerItem", "用户注册"}, topUpItem{"topUpItem", "购买续费"}, changePasswordItem{"changePasswordItem", "修改密码"},
      loginQueryItem{"loginQueryItem", "登录查询"}, helpMenu{"helpMenu", "使用帮助"}, tutorialItem{"tutorialItem", "使用教程"}, faqItem{"faqItem", "常见问题"},
      userNoticeItem{"userNoticeItem", "用户须知"}, newsItem{"newsItem", "新闻公告"}, aboutItem{"aboutItem", "关于"}, linesMenu{"linesMenu", "刷新线路"},
      refreshLinesItem{"refreshLinesItem", "刷新线路"}, forceL2tpItem{"forceL2tpItem", "L2TP强制生效"}, advancedSettingsItem{"advancedSettingsItem", "高级设置"},
      changeLineItem{"changeLineItem", "一键换IP"};
  MenuItem trayShowItem{"trayShowItem", "显示主界面"}, trayExitItem{"trayExitItem", "退出"}, trayConnectItem{"trayConnectItem", "连接"}, trayDisconnectItem{"trayDisconnectItem", "断开"},
      trayAdvancedSettingsItem{"trayAdvancedSettingsItem", "高级设置"}, trayAboutItem{"trayAboutItem", "关于"};
  MenuItem linePingItem{"linePingItem", "单个测速"}, lineConnectItem{"lineConnectItem", "启用连接"}, lineCopyNameItem{"lineCopyNameItem", "复制线路名称"};

  MainControls() {
    areaBox.setVisible(false);
    offscreenAreaBox.setVisible(false);
    routeTypeBox.setItems({"全局加速"});
    routeTypeBox.setItemIndex(0);
    routeTypeBox.setVisible(false);
    routeLabel.setVisible(false);
    gameBox.setEnabled(false);
    gameBox.setVisible(false);
    l2tpRadio.setChecked(true);
    encryptionCheck.setChecked(true);
    encryptionCheck.setHint("采用128位强加密，用于增强访问的稳定性和安全性");
    autoChangeSecondsEdit.setHint("间隔时间不能小于30秒");
    redialSecondsEdit.setHint("重拨间隔时间不能小于15秒");
    localLockCheck.setHint(
        "说明：\n1、当断开或无连接状态时，本机不能访问外网，仅能连接列表中的线路，当连接线路成功后才能访问外网\n"
        "2、当你在远程电脑或VPS上使用时，启用此功能可能会导致你无法远程连接你的电脑或VPS\n3、软件关闭后会自动恢复本地网络");
    disconnectButton.setEnabled(false);
    relayButton.setVisible(false);
    hotkeyBox.setItems({"F6", "F7", "F8", "F9", "F10", "F11", "F12", "HOME", "END"});
    hotkeyBox.setText("F6");
    hotkeyBox.setItemIndex(-1);
    hotkeyBox.setText("F6");
    for (MenuItem* hidden : {&loginQueryItem, &helpMenu, &forceL2tpItem, &changeLineItem, &trayConnectItem, &trayDisconnectItem}) hidden->setVisible(false);
  }

  // Every control of the window, its menus included.
  std::vector<Control*> all() {
    return {&areaBar, &areaBox, &offscreenAreaBox, &lineBox, &pingLineButton, &batchTestButton, &pptpRadio, &l2tpRadio,
            &encryptionCheck, &routeTypeBox, &gameBox, &lineSearchEdit, &lineSearchButton, &areaBoxLabel, &lineBoxLabel,
            &modeLabel, &routeLabel, &lineTable, &lineNameColumn, &lineDelayColumn, &lineOnlineRateColumn,
            &connectButton, &disconnectButton, &relayButton, &autoChangeCheck, &autoChangeSecondsEdit,
            &autoChangeIntervalLabel, &autoChangeSecondsLabel, &hotkeyCheck, &hotkeyBox, &cleanBrowserCheck,
            &redialCheck, &redialSecondsEdit, &redialIntervalLabel, &redialSecondsLabel, &localLockCheck, &statusLabel,
            &connectedLineLabel, &connectedProtocolLabel, &localIpLabel, &trafficLabel, &accountLabel, &dialStatusBar,
            &accountMenu, &registerItem, &topUpItem, &changePasswordItem, &loginQueryItem, &helpMenu, &tutorialItem,
            &faqItem, &userNoticeItem, &newsItem, &aboutItem, &linesMenu, &refreshLinesItem, &forceL2tpItem,
            &advancedSettingsItem, &changeLineItem, &trayShowItem, &trayExitItem, &trayConnectItem,
            &trayDisconnectItem, &trayAdvancedSettingsItem, &trayAboutItem, &linePingItem, &lineConnectItem,
            &lineCopyNameItem};
  }
};

// The main window's timers, all off at creation, with their default intervals.
// The connection's own (dial, drop, traffic, status reports) are ConnectionTimers.
struct MainTimers {
  explicit MainTimers(Scheduler& s)
      : firstShowTimer(s, 1000), batchSortTimer(s, 2000), trayMinimizeTimer(s, 1000), autoChangeTimer(s, 30000),
        hotkeyThrottleTimer(s, 15000), updateReminderTimer(s, 15000) {}
  Timer firstShowTimer, batchSortTimer, trayMinimizeTimer, autoChangeTimer, hotkeyThrottleTimer, updateReminderTimer;
};

}  // namespace zq
