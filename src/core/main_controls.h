#pragma once
// The main window Tfrmmain as toolkit-free models: every control and timer the
// handlers of the subsystems read and write, named as on the form. The Qt view
// binds to these; the logic and the tests work on them directly.
#include <functional>
#include <string>
#include <vector>

#include "core/controls.h"
#include "platform/scheduler.h"

namespace zq {

// A title of the frame bar `sb`.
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

 private:
  std::vector<AreaTitle> titles_;
};

struct MainControls {
  std::string caption;  // window caption

  // Area and line selection
  FrameBar sb{"sb"};
  ComboBox AreaTxt2{"AreaTxt2"};  // hidden
  ComboBox AreaTxt{"AreaTxt"};    // outside the client area
  ComboBox IPAddrTxt{"IPAddrTxt"};
  Button cesu{"cesu", "单个测速"};
  Button btn_speed{"btn_speed", "批量测速"};
  RadioButton rb_pptp{"rb_pptp", "模式一"};
  RadioButton rb_lp2p{"rb_lp2p", "模式二"};
  CheckBox sCheckBox1{"sCheckBox1", "增强加密"};
  ComboBox routetype{"routetype"};  // hidden, one item "全局加速"
  ComboBox com_game{"com_game"};    // outside the client area, disabled
  Edit linenametxt{"linenametxt"};
  Button linenamesearch{"linenamesearch", "搜索"};
  Label sLabel2{"sLabel2", "地区:"};
  Label sLabel3{"sLabel3", "线路："};
  Label sLabel4{"sLabel4", "模式："};
  Label sLabel5{"sLabel5", "路由："};
  Control vt1{"vt1"};  // the line list's enabled state; its rows live in the LineList
  Label vt1Column0{"vt1.column0", "线路名称"};
  Label vt1Column1{"vt1.column1", "延时(ms)"};
  Label vt1Column2{"vt1.column2", "在线率"};

  // Connection
  Button btn_conn{"btn_conn", "启动连接"};
  Button btn_disconn{"btn_disconn", "断开连接"};
  Button btn_zz{"btn_zz", "启用中转(&Z)"};  // never shown

  // User options (group box sGroupBox1)
  CheckBox aclcheck{"aclcheck", "启用自动换IP"};
  Edit acltime{"acltime", "180"};
  Label sLabel6{"sLabel6", "时间间隔:"};
  Label sLabel7{"sLabel7", "秒"};
  CheckBox shortcutkeycheck{"shortcutkeycheck", "启用手工换IP热键"};
  ComboBox shortcutname{"shortcutname", true};  // accepts typed text
  CheckBox acldelcheck{"acldelcheck", "自动清理IE缓存和Cookies"};
  CheckBox redialcheck{"redialcheck", "启用断线自动重拨"};
  Edit redialtime{"redialtime", "30"};
  Label sLabel8{"sLabel8", "重拨间隔时间:"};
  Label sLabel9{"sLabel9", "秒"};
  CheckBox stoplocalcheck{"stoplocalcheck", "断线状态时自动禁止本地网络(掉线断网)"};

  // Bottom panel and status bar
  Label statuslabel{"statuslabel", "未连接"};
  Label linelabel{"linelabel"};
  Label protocollabel{"protocollabel", "协议：PPTP"};
  Label localiplabel{"localiplabel"};
  Label datalabel{"datalabel"};
  Label userlabel{"userlabel"};
  StatusBar StatusBar1{"StatusBar1", 2};

  // Main menu mm1, tray menu taskmenu1, line menu linemenu
  MenuItem N2{"N2", "帐户管理"}, N11{"N11", "用户注册"}, N3{"N3", "购买续费"}, N4{"N4", "修改密码"},
      N10{"N10", "登录查询"}, H1{"H1", "使用帮助"}, V1{"V1", "使用教程"}, A1{"A1", "常见问题"},
      N12{"N12", "用户须知"}, N13{"N13", "新闻公告"}, N1{"N1", "关于"}, O1{"O1", "刷新线路"},
      N14{"N14", "刷新线路"}, L2TPQ1{"L2TPQ1", "L2TP强制生效"}, N15{"N15", "高级设置"},
      onechangeline{"onechangeline", "一键换IP"};
  MenuItem N9{"N9", "显示主界面"}, N7{"N7", "退出"}, N5{"N5", "连接"}, N6{"N6", "断开"},
      N16{"N16", "高级设置"}, N8{"N8", "关于"};
  MenuItem N17{"N17", "单个测速"}, N18{"N18", "启用连接"}, N19{"N19", "复制线路名称"};

  MainControls() {
    AreaTxt2.setVisible(false);
    AreaTxt.setVisible(false);
    routetype.setItems({"全局加速"});
    routetype.setItemIndex(0);
    routetype.setVisible(false);
    sLabel5.setVisible(false);
    com_game.setEnabled(false);
    com_game.setVisible(false);
    rb_lp2p.setChecked(true);
    sCheckBox1.setChecked(true);
    sCheckBox1.setHint("采用128位强加密，用于增强访问的稳定性和安全性");
    btn_disconn.setEnabled(false);
    btn_zz.setVisible(false);
    shortcutname.setItems({"F6", "F7", "F8", "F9", "F10", "F11", "F12", "HOME", "END"});
    shortcutname.setText("F6");
    shortcutname.setItemIndex(-1);
    shortcutname.setText("F6");
    for (MenuItem* hidden : {&N10, &H1, &L2TPQ1, &onechangeline, &N5, &N6}) hidden->setVisible(false);
  }
};

// The main window's timers, all off at creation, with their default intervals.
struct MainTimers {
  explicit MainTimers(Scheduler& s)
      : mainshow(s, 1000), Timer1(s, 2000), Timer2(s, 1000), dialupstatus(s, 1000), dialupcheck(s, 14000),
        autodialstatus(s, 20000), rast12(s, 4000), statuscheck1(s, 4000), statuscheck2(s, 16000),
        statuscheck(s, 218000), autochangeline(s, 30000), onechangetime(s, 15000), vercheck(s, 15000) {}
  Timer mainshow, Timer1, Timer2, dialupstatus, dialupcheck, autodialstatus, rast12, statuscheck1, statuscheck2,
      statuscheck, autochangeline, onechangetime, vercheck;
};

}  // namespace zq
