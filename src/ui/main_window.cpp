#include "ui/main_window.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "ui/frame_bar_view.h"
#include "ui/line_list_view.h"
#include "ui/ping_window.h"
#include "ui/web_view.h"
#include "ui/widget_placement.h"
#include "ui/wrapping_check_box.h"

namespace zq {

namespace {


void setPixelFont(QWidget* widget, int px, bool bold) {
  QFont f = widget->font();
  f.setPixelSize(px);
  f.setBold(bold);
  widget->setFont(f);
}

}  // namespace

MainWindow::MainWindow(AppContext& ctx, HttpClient& pageHttp, ProgramParts& parts, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), pageHttp_(pageHttp), binder_(ctx.dialogs), parts_(&parts) {
  MainFormShell& shell = parts.mainForm.shell();
  shell.close = [this] { close(); };
  shell.minimize = [this] { showMinimized(); };

  // Fixed single border: system menu and minimise box, no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  build();
  setWindowTitle(q(ctx_.main.caption.empty() ? ctx_.appTitle() : ctx_.main.caption));
}

MainWindow::~MainWindow() {
  // The program's parts outlive the window: they must not call back into it.
  MainFormShell& shell = parts_->mainForm.shell();
  shell.close = nullptr;
  shell.minimize = nullptr;
  // The views point into the program's parts: they go first.
  delete pingWindow_;
  delete takeCentralWidget();
}

void MainWindow::build() {
  auto* client = new QWidget(this);
  client->setObjectName("client");
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  MainControls& m = ctx_.main;

  bannerView = place(new WebView(pageHttp_, client, ctx_.platform.codePage), 0, 1, 790, 75);
  bindWebView(form().bannerView, bannerView);

  areaBar = place(new FrameBarView(m.areaBar, [&m](int title) { m.areaBar.clickTitle(title); }, ctx_.dialogs, client),
             1, 83, 112, 482);

  buildLineGroup(client);

  lineSearchEdit = place(new QLineEdit(client), 116, 162, 310, 22);
  binder_.edit(m.lineSearchEdit, lineSearchEdit);
  connect(lineSearchEdit, &QLineEdit::returnPressed, this,
          [this, &m] { binder_.run([&m] { m.lineSearchEdit.pressEnter(); }); });
  lineSearchButton = place(new QPushButton(client), 432, 162, 52, 22);
  lineSearchButton->setStyleSheet("padding: 1px 2px;");  // "Search" fits the narrow button
  binder_.button(m.lineSearchButton, lineSearchButton);
  binder_.accessibleNameFrom(m.lineSearchButton, lineSearchEdit);

  lineTable = place(new LineListView(parts_->lineList, parts_->lineSelection, m, ctx_.dialogs, client), 114, 187, 370, 378);
  binder_.common(m.lineTable, lineTable);
  binder_.accessibleNameFrom(m.lineNameColumn, lineTable);  // the list of lines has no caption of its own

  // The connect buttons stand out in a bold 15-pixel font.
  m.connectButton.setBold(true);
  m.disconnectButton.setBold(true);
  connectButton = place(new QPushButton(client), 500, 93, 130, 45);
  disconnectButton = place(new QPushButton(client), 647, 93, 130, 45);
  setPixelFont(connectButton, 15, true);
  setPixelFont(disconnectButton, 15, true);
  binder_.button(m.connectButton, connectButton);
  binder_.button(m.disconnectButton, disconnectButton);

  buildOptionGroup(client);

  newsView = new WebView(pageHttp_, client, ctx_.platform.codePage);
  bindWebView(form().newsView, newsView);
  layoutOptionGroup();  // it places the news page too

  buildBottomPanel(client);

  statusBar()->setSizeGripEnabled(false);
  binder_.statusBar(m.dialStatusBar, statusBar());

  buildMenus();

  // Client area fixed; the frame adds the menu bar and the status bar.
  const int height = kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
  setFixedSize(kClientWidth, height);
  applyTabOrder();
  // The area titles are made as the areas load: they take their place again.
  connect(areaBar, &FrameBarView::titlesRebuilt, this, [this] { applyTabOrder(); });
  centreOnParentScreen(this);
}

void MainWindow::applyTabOrder() {
  // Reading order: the areas, the line and its mode, the list, the two buttons, the options, the pages.
  for (int i = 0; i + 1 < areaBar->titleCount(); ++i) QWidget::setTabOrder(areaBar->title(i), areaBar->title(i + 1));
  if (areaBar->titleCount() > 0) QWidget::setTabOrder(areaBar->title(areaBar->titleCount() - 1), lineBox);
  setTabChain({lineBox, pingLineButton, batchTestButton, pptpRadio, l2tpRadio, encryptionCheck, lineSearchEdit,
               lineSearchButton, lineTable, connectButton, disconnectButton, autoChangeCheck, autoChangeSecondsEdit,
               hotkeyCheck, hotkeyBox, cleanBrowserCheck, redialCheck, redialSecondsEdit, localLockCheck, bannerView,
               newsView});
}

void MainWindow::buildLineGroup(QWidget* client) {
  MainControls& m = ctx_.main;
  lineGroup = place(new QGroupBox(client), 114, 80, 370, 76);
  lineGroup->setObjectName("lineGroup");

  lineBoxLabel = place(new QLabel(lineGroup), 6, 14, 46, 22);
  binder_.label(m.lineBoxLabel, lineBoxLabel);
  lineBox = place(new QComboBox(lineGroup), 52, 14, 150, 22);
  lineBoxLabel->setBuddy(lineBox);
  binder_.comboBox(m.lineBox, lineBox);
  pingLineButton = place(new QPushButton(lineGroup), 206, 13, 78, 24);
  pingLineButton->setStyleSheet("padding: 3px 4px;");  // the English captions fit the designed width
  binder_.button(m.pingLineButton, pingLineButton);
  batchTestButton = place(new QPushButton(lineGroup), 287, 13, 78, 24);
  batchTestButton->setStyleSheet("padding: 3px 4px;");
  binder_.button(m.batchTestButton, batchTestButton);

  modeLabel = place(new QLabel(lineGroup), 6, 46, 58, 22);
  binder_.label(m.modeLabel, modeLabel);
  pptpRadio = place(new QRadioButton(lineGroup), 64, 46, 76, 22);
  l2tpRadio = place(new QRadioButton(lineGroup), 142, 46, 76, 22);
  const std::string modeHint =
      "模式一连接：最常用的连接方式，连接速度快而稳定，适合大部分网络\n模式二连接：适合少数网吧网/教育网/铁通网/公司局域网等多样化网络";
  m.pptpRadio.setHint(modeHint);
  m.l2tpRadio.setHint(modeHint);
  binder_.radio(m.pptpRadio, {&m.pptpRadio, &m.l2tpRadio}, pptpRadio);
  binder_.radio(m.l2tpRadio, {&m.pptpRadio, &m.l2tpRadio}, l2tpRadio);
  encryptionCheck = place(new QCheckBox(lineGroup), 222, 46, 144, 22);
  binder_.checkBox(m.encryptionCheck, encryptionCheck);
}

void MainWindow::buildOptionGroup(QWidget* client) {
  MainControls& m = ctx_.main;
  optionsGroup = new QGroupBox(client);
  optionsGroup->setObjectName("optionsGroup");
  QWidget* g = optionsGroup;

  autoChangeCheck = new QCheckBox(g);
  binder_.checkBox(m.autoChangeCheck, autoChangeCheck);
  autoChangeIntervalLabel = new QLabel(g);
  binder_.label(m.autoChangeIntervalLabel, autoChangeIntervalLabel);
  autoChangeSecondsEdit = new QLineEdit(g);
  m.autoChangeSecondsEdit.setHint("间隔时间不能小于30秒");
  binder_.edit(m.autoChangeSecondsEdit, autoChangeSecondsEdit);
  autoChangeSecondsLabel = new QLabel(g);
  binder_.label(m.autoChangeSecondsLabel, autoChangeSecondsLabel);
  autoChangeIntervalLabel->setBuddy(autoChangeSecondsEdit);

  hotkeyCheck = new QCheckBox(g);
  binder_.checkBox(m.hotkeyCheck, hotkeyCheck);
  hotkeyBox = new QComboBox(g);
  hotkeyBox->setEditable(true);
  binder_.comboBox(m.hotkeyBox, hotkeyBox);
  binder_.accessibleNameFrom(m.hotkeyCheck, hotkeyBox);

  cleanBrowserCheck = new QCheckBox(g);
  binder_.checkBox(m.cleanBrowserCheck, cleanBrowserCheck);

  redialCheck = new QCheckBox(g);
  binder_.checkBox(m.redialCheck, redialCheck);
  redialIntervalLabel = new QLabel(g);
  binder_.label(m.redialIntervalLabel, redialIntervalLabel);
  redialSecondsEdit = new QLineEdit(g);
  redialSecondsEdit->setPlaceholderText("30");
  m.redialSecondsEdit.setHint("重拨间隔时间不能小于15秒");
  binder_.edit(m.redialSecondsEdit, redialSecondsEdit);
  redialSecondsLabel = new QLabel(g);
  binder_.label(m.redialSecondsLabel, redialSecondsLabel);
  redialIntervalLabel->setBuddy(redialSecondsEdit);

  localLockCheck = new WrappingCheckBox(g);
  m.localLockCheck.setHint(
      "说明：\n1、当断开或无连接状态时，本机不能访问外网，仅能连接列表中的线路，当连接线路成功后才能访问外网\n"
      "2、当你在远程电脑或VPS上使用时，启用此功能可能会导致你无法远程连接你的电脑或VPS\n3、软件关闭后会自动恢复本地网络");
  binder_.checkBox(m.localLockCheck, localLockCheck);

  // The captions change with the language: the rows are fitted to them again.
  QPointer<MainWindow> self(this);
  for (TextControl* caption : std::initializer_list<TextControl*>{
           &m.autoChangeCheck, &m.autoChangeIntervalLabel, &m.autoChangeSecondsLabel, &m.hotkeyCheck,
           &m.cleanBrowserCheck, &m.redialCheck, &m.redialIntervalLabel, &m.redialSecondsLabel, &m.localLockCheck})
    addListener(caption->onChanged, [self] {
      if (self) self->layoutOptionGroup();
    });
}

void MainWindow::layoutOptionGroup() {
  struct Placed {
    QWidget* widget;
    QRect designed;
    bool caption;  // a caption that may need more room than designed
  };
  // The designed rows, which the Chinese captions fit. A longer caption takes
  // room from its left neighbours (fittedRow); the edit boxes keep their widths.
  const std::vector<std::vector<Placed>> rows = {
      {{autoChangeCheck, {4, 6, 152, 20}, true},
       {autoChangeIntervalLabel, {156, 6, 60, 20}, true},
       {autoChangeSecondsEdit, {216, 5, 34, 20}, false},
       {autoChangeSecondsLabel, {252, 6, 46, 20}, true}},
      {{hotkeyCheck, {4, 28, 152, 20}, true}, {hotkeyBox, {160, 27, 70, 20}, false}},
      {{cleanBrowserCheck, {4, 50, 292, 20}, true}},
      {{redialCheck, {4, 72, 134, 20}, true},
       {redialIntervalLabel, {138, 72, 84, 20}, true},
       {redialSecondsEdit, {222, 71, 30, 20}, false},
       {redialSecondsLabel, {254, 72, 44, 20}, true}},
  };
  for (const std::vector<Placed>& row : rows) {
    std::vector<RowSlot> wanted;
    for (const Placed& p : row)
      wanted.push_back(
          {p.designed.x(), p.designed.width(), p.caption ? p.widget->sizeHint().width() : p.designed.width()});
    // The row's right end is the group's inner edge as designed.
    const std::vector<RowSlot> fitted = fittedRow(wanted, row.back().designed.right() + 1);
    for (std::size_t i = 0; i < row.size(); ++i)
      row[i].widget->setGeometry(fitted[i].x, row[i].designed.y(), fitted[i].width, row[i].designed.height());
  }
  // The last caption wraps when it is wider than the group; the group then
  // grows by the extra lines and the news page below gives up as much.
  localLockCheck->setGeometry(4, 94, 292, 20);
  const int extra = localLockCheck->wraps() ? localLockCheck->heightForWidth(292) - 20 : 0;
  localLockCheck->resize(292, 20 + extra);
  optionsGroup->setGeometry(488, 148, 300, 118 + extra);
  if (newsView) newsView->setGeometry(488, 272 + extra, 300, 293 - extra);
}

void MainWindow::buildBottomPanel(QWidget* client) {
  MainControls& m = ctx_.main;
  statusPanel = place(new QFrame(client), 1, 566, 788, 38);
  statusPanel->setObjectName("statusPanel");
  statusPanel->setFrameShape(QFrame::StyledPanel);
  // Status texts can be long (dial errors), so the status line gets the widest slot.
  statusLabel = place(new QLabel(statusPanel), 6, 3, 330, 16);
  connectedLineLabel = place(new QLabel(statusPanel), 340, 3, 190, 16);
  connectedProtocolLabel = place(new QLabel(statusPanel), 534, 3, 110, 16);
  localIpLabel = place(new QLabel(statusPanel), 648, 3, 138, 16);
  accountLabel = place(new QLabel(statusPanel), 6, 20, 384, 16);
  trafficLabel = place(new QLabel(statusPanel), 396, 20, 386, 16);
  binder_.label(m.statusLabel, statusLabel);
  binder_.label(m.connectedLineLabel, connectedLineLabel);
  binder_.label(m.connectedProtocolLabel, connectedProtocolLabel);
  binder_.label(m.localIpLabel, localIpLabel);
  binder_.label(m.accountLabel, accountLabel);
  binder_.label(m.trafficLabel, trafficLabel);
}

void MainWindow::buildMenus() {
  MainControls& m = ctx_.main;
  auto item = [this](QMenu* menu, MenuItem& model) {
    QAction* a = menu->addAction(QString());
    binder_.action(model, a);
    return a;
  };
  auto submenu = [this](QMenu* parent, MenuItem& model) {
    QMenu* sub = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
    binder_.action(model, sub->menuAction());
    return sub;
  };

  QMenu* accountMenu = submenu(nullptr, m.accountMenu);
  for (MenuItem* model : {&m.topUpItem, &m.changePasswordItem, &m.loginQueryItem}) item(accountMenu, *model);
  QMenu* helpMenu = submenu(nullptr, m.helpMenu);
  for (MenuItem* model : {&m.tutorialItem, &m.faqItem, &m.userNoticeItem, &m.newsItem, &m.aboutItem}) item(helpMenu, *model);
  QMenu* linesMenu = submenu(nullptr, m.linesMenu);
  for (MenuItem* model : {&m.refreshLinesItem, &m.forceL2tpItem, &m.advancedSettingsItem, &m.changeLineItem})
    item(linesMenu, *model);

  trayMenu_ = new QMenu(this);
  for (MenuItem* model : {&m.trayShowItem, &m.trayExitItem, &m.trayConnectItem, &m.trayDisconnectItem,
                          &m.trayAdvancedSettingsItem, &m.trayAboutItem})
    item(trayMenu_, *model);
}

void MainWindow::bindWebView(BrowserPane& model, WebView* view) {
  QPointer<WebView> w(view);
  auto previous = std::move(model.onChanged);
  model.onChanged = [previous, &model, w] {
    if (previous) previous();
    if (w && w->url() != model.url()) w->navigate(model.url());
  };
  binder_.common(model, view);
}

void MainWindow::runFormCreate() {
  binder_.run(ctx_.main.window.create);
  setWindowTitle(q(ctx_.main.caption));
}

void MainWindow::createLaterWindows() {
  if (!pingWindow_) pingWindow_ = new PingWindow(parts_->pingForm, binder_, this);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show counts; coming back from the tray or a minimise does not.
  if (shown_) return;
  shown_ = true;
  binder_.run(ctx_.main.window.show);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  bool canClose = false;
  binder_.run([&] {
    const auto& query = ctx_.main.window.closeQuery;
    canClose = !query || query();
  });
  if (!canClose) {
    event->ignore();
    return;
  }
  closing_ = true;
  binder_.run(ctx_.main.window.close);
  event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Only keys typed while the window itself has the focus; keys a control left
  // unhandled (Enter in an edit box) do not connect.
  QWidget* focus = QApplication::focusWidget();
  const bool windowFocused = focus == nullptr || focus == this || focus == centralWidget();
  if (windowFocused && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    binder_.run(ctx_.main.window.enter);
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace zq
