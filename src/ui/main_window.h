#pragma once
// The main window: a passive Qt view over the program's logic
// (ProgramParts / MainForm). Fixed client area of 791 x 603 pixels with the
// controls at fixed places, the main menu mainMenu, the tray menu trayMenu
// and the status bar dialStatusBar. Every event goes through the event boundary.
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "app/program_parts.h"
#include "ui/control_binding.h"
#include "ui/wrapping_check_box.h"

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

  // The creation handler: caption, modal login, dialer, tray (onCreate).
  void runFormCreate();
  // The windows made after the main window (the ping test window).
  void createLaterWindows();

  QMenu* trayMenu() const { return trayMenu_; }
  PingWindow* pingWindow() const { return pingWindow_; }

  // The widgets, by their control names.
  WebView* bannerView = nullptr;
  WebView* newsView = nullptr;
  FrameBarView* areaBar = nullptr;
  QGroupBox* lineGroup = nullptr;
  QLabel* lineBoxLabel = nullptr;
  QComboBox* lineBox = nullptr;
  QPushButton* pingLineButton = nullptr;
  QPushButton* batchTestButton = nullptr;
  QLabel* modeLabel = nullptr;
  QRadioButton* pptpRadio = nullptr;
  QRadioButton* l2tpRadio = nullptr;
  QCheckBox* encryptionCheck = nullptr;
  QLineEdit* lineSearchEdit = nullptr;
  QPushButton* lineSearchButton = nullptr;
  LineListView* lineTable = nullptr;
  QPushButton* connectButton = nullptr;
  QPushButton* disconnectButton = nullptr;
  QGroupBox* optionsGroup = nullptr;
  // The widget that shows `model`, one of the option rows' controls (a
  // QCheckBox, a WrappingCheckBox where it is alone on its row, a QComboBox,
  // QLabel or QLineEdit); null for another control.
  template <typename W>
  W* optionWidget(const Control& model) const {
    const auto found = optionWidgets_.find(&model);
    return found == optionWidgets_.end() ? nullptr : qobject_cast<W*>(found->second);
  }
  QFrame* statusPanel = nullptr;
  QLabel* statusLabel = nullptr;
  QLabel* connectedLineLabel = nullptr;
  QLabel* connectedProtocolLabel = nullptr;
  QLabel* localIpLabel = nullptr;
  QLabel* trafficLabel = nullptr;
  QLabel* accountLabel = nullptr;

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
  void applyTabOrder();
  // The option group's rows fitted to their captions, and the news page below it.
  void layoutOptionGroup();
  void bindWebView(BrowserPane& model, WebView* view);

  AppContext& ctx_;
  HttpClient& pageHttp_;
  ControlBinder binder_;
  ProgramParts* parts_;
  // The controls of each option row, left to right as the layout gives them.
  std::vector<std::vector<QWidget*>> optionRows_;
  std::map<const Control*, QWidget*> optionWidgets_;
  QMenu* trayMenu_ = nullptr;
  PingWindow* pingWindow_ = nullptr;
  bool shown_ = false;
  bool closing_ = false;
};

}  // namespace zq
