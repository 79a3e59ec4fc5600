#pragma once
// The main window Tfrmmain: a passive Qt view over the program's logic
// (ProgramParts / MainForm). Fixed client area of 791 x 603 pixels with the
// controls at fixed places, the main menu mm1, the tray menu taskmenu1
// and the status bar StatusBar1. Every event goes through the event boundary.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "app/program_parts.h"
#include "ui/control_binding.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace zq {

class FrameBarView;
class LineListView;
class PingWindow;
class WebView;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 791;
  static constexpr int kClientHeight = 603;

  // Builds the widgets over `parts` (which outlives the window) and gives the
  // main form its close and minimise hooks.
  MainWindow(AppContext& ctx, HttpClient& pageHttp, ProgramParts& parts, QWidget* parent = nullptr);
  ~MainWindow() override;

  ProgramParts& parts() { return *parts_; }
  MainForm& form() { return parts_->mainForm; }

  // The creation handler: caption, modal login, dialer, tray (FormCreate).
  void runFormCreate();
  // The windows made after the main window (the ping test window).
  void createLaterWindows();

  QMenu* taskmenu1() const { return taskmenu1_; }
  PingWindow* pingWindow() const { return pingWindow_; }

  // The widgets, by their control names.
  WebView* web1 = nullptr;
  WebView* web2 = nullptr;
  FrameBarView* sb = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* sLabel3 = nullptr;
  QComboBox* IPAddrTxt = nullptr;
  QPushButton* cesu = nullptr;
  QPushButton* btn_speed = nullptr;
  QLabel* sLabel4 = nullptr;
  QRadioButton* rb_pptp = nullptr;
  QRadioButton* rb_lp2p = nullptr;
  QCheckBox* sCheckBox1 = nullptr;
  QLineEdit* linenametxt = nullptr;
  QPushButton* linenamesearch = nullptr;
  LineListView* vt1 = nullptr;
  QPushButton* btn_conn = nullptr;
  QPushButton* btn_disconn = nullptr;
  QGroupBox* sGroupBox1 = nullptr;
  QCheckBox* aclcheck = nullptr;
  QLabel* sLabel6 = nullptr;
  QLineEdit* acltime = nullptr;
  QLabel* sLabel7 = nullptr;
  QCheckBox* shortcutkeycheck = nullptr;
  QComboBox* shortcutname = nullptr;
  QCheckBox* acldelcheck = nullptr;
  QCheckBox* redialcheck = nullptr;
  QLabel* sLabel8 = nullptr;
  QLineEdit* redialtime = nullptr;
  QLabel* sLabel9 = nullptr;
  QCheckBox* stoplocalcheck = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* statuslabel = nullptr;
  QLabel* linelabel = nullptr;
  QLabel* protocollabel = nullptr;
  QLabel* localiplabel = nullptr;
  QLabel* datalabel = nullptr;
  QLabel* userlabel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build();
  void buildLineGroup(QWidget* client);
  void buildOptionGroup(QWidget* client);
  void buildBottomPanel(QWidget* client);
  void buildMenus();
  void bindWebView(BrowserPane& model, WebView* view);
  void bindRadio(RadioButton& model, QRadioButton* widget, std::function<void()> onClick);

  AppContext& ctx_;
  HttpClient& pageHttp_;
  ControlBinder binder_;
  ProgramParts* parts_;
  QMenu* taskmenu1_ = nullptr;
  PingWindow* pingWindow_ = nullptr;
  bool shown_ = false;
  bool closing_ = false;
};

}  // namespace zq
