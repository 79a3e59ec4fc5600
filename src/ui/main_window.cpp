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
#include <QScreen>
#include <QStatusBar>

#include "ui/frame_bar_view.h"
#include "ui/line_list_view.h"
#include "ui/ping_window.h"
#include "ui/web_view.h"

namespace zq {

namespace {


template <typename W>
W* place(W* widget, int x, int y, int w, int h) {
  widget->setGeometry(x, y, w, h);
  return widget;
}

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

  web1 = place(new WebView(pageHttp_, client, ctx_.platform.codePage), 0, 1, 790, 75);
  bindWebView(form().web1, web1);

  sb = place(new FrameBarView(m.sb, [this](int title) { parts_->catalogue.areaTitleClick(title); }, ctx_.dialogs,
                              client),
             1, 83, 112, 482);

  buildLineGroup(client);

  linenametxt = place(new QLineEdit(client), 116, 162, 310, 22);
  binder_.edit(m.linenametxt, linenametxt);
  connect(linenametxt, &QLineEdit::returnPressed, this,
          [this] { binder_.run([this] { parts_->catalogue.linenametxtKeyPress(13); }); });
  linenamesearch = place(new QPushButton(client), 432, 162, 52, 22);
  linenamesearch->setStyleSheet("padding: 1px 2px;");  // "Search" fits the narrow button
  binder_.button(m.linenamesearch, linenamesearch, [this] { parts_->catalogue.linenamesearchClick(); });

  vt1 = place(new LineListView(parts_->lineList, parts_->catalogue, m, ctx_.dialogs, client), 114, 187, 370, 378);
  binder_.common(m.vt1, vt1);

  // The connect buttons stand out in a bold 15-pixel font.
  m.btn_conn.setBold(true);
  m.btn_disconn.setBold(true);
  btn_conn = place(new QPushButton(client), 500, 93, 130, 45);
  btn_disconn = place(new QPushButton(client), 647, 93, 130, 45);
  setPixelFont(btn_conn, 15, true);
  setPixelFont(btn_disconn, 15, true);
  binder_.button(m.btn_conn, btn_conn, [this] { parts_->btn_connClick(); });
  binder_.button(m.btn_disconn, btn_disconn, [this] { parts_->btn_disconnClick(); });

  buildOptionGroup(client);

  web2 = place(new WebView(pageHttp_, client, ctx_.platform.codePage), 488, 272, 300, 293);
  bindWebView(form().web2, web2);

  buildBottomPanel(client);

  statusBar()->setSizeGripEnabled(false);
  binder_.statusBar(m.StatusBar1, statusBar());

  buildMenus();

  // Client area fixed; the frame adds the menu bar and the status bar.
  const int height = kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
  setFixedSize(kClientWidth, height);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, height / 2));
  }
}

void MainWindow::buildLineGroup(QWidget* client) {
  MainControls& m = ctx_.main;
  GroupBox2 = place(new QGroupBox(client), 114, 80, 370, 76);
  GroupBox2->setObjectName("GroupBox2");

  sLabel3 = place(new QLabel(GroupBox2), 6, 14, 46, 22);
  binder_.label(m.sLabel3, sLabel3);
  IPAddrTxt = place(new QComboBox(GroupBox2), 52, 14, 150, 22);
  binder_.comboBox(m.IPAddrTxt, IPAddrTxt);
  cesu = place(new QPushButton(GroupBox2), 206, 13, 78, 24);
  binder_.button(m.cesu, cesu, [this] { parts_->latency.cesuClick(); });
  btn_speed = place(new QPushButton(GroupBox2), 287, 13, 78, 24);
  binder_.button(m.btn_speed, btn_speed, [this] { parts_->latency.btn_speedClick(); });

  sLabel4 = place(new QLabel(GroupBox2), 6, 46, 58, 22);
  binder_.label(m.sLabel4, sLabel4);
  rb_pptp = place(new QRadioButton(GroupBox2), 64, 46, 76, 22);
  rb_lp2p = place(new QRadioButton(GroupBox2), 142, 46, 76, 22);
  const std::string modeHint =
      "模式一连接：最常用的连接方式，连接速度快而稳定，适合大部分网络\n模式二连接：适合少数网吧网/教育网/铁通网/公司局域网等多样化网络";
  m.rb_pptp.setHint(modeHint);
  m.rb_lp2p.setHint(modeHint);
  bindRadio(m.rb_pptp, rb_pptp, [this] { parts_->catalogue.rb_pptpClick(); });
  bindRadio(m.rb_lp2p, rb_lp2p, [this] { parts_->catalogue.rb_lp2pClick(); });
  sCheckBox1 = place(new QCheckBox(GroupBox2), 222, 46, 144, 22);
  binder_.checkBox(m.sCheckBox1, sCheckBox1);
}

void MainWindow::buildOptionGroup(QWidget* client) {
  MainControls& m = ctx_.main;
  sGroupBox1 = place(new QGroupBox(client), 488, 148, 300, 118);
  sGroupBox1->setObjectName("sGroupBox1");
  QWidget* g = sGroupBox1;

  aclcheck = place(new QCheckBox(g), 4, 6, 152, 20);
  binder_.checkBox(m.aclcheck, aclcheck);
  sLabel6 = place(new QLabel(g), 156, 6, 60, 20);
  binder_.label(m.sLabel6, sLabel6);
  acltime = place(new QLineEdit(g), 216, 5, 34, 20);
  m.acltime.setHint("间隔时间不能小于30秒");
  binder_.edit(m.acltime, acltime);
  sLabel7 = place(new QLabel(g), 252, 6, 46, 20);
  binder_.label(m.sLabel7, sLabel7);

  shortcutkeycheck = place(new QCheckBox(g), 4, 28, 152, 20);
  binder_.checkBox(m.shortcutkeycheck, shortcutkeycheck);
  shortcutname = place(new QComboBox(g), 160, 27, 70, 20);
  shortcutname->setEditable(true);
  binder_.comboBox(m.shortcutname, shortcutname);

  acldelcheck = place(new QCheckBox(g), 4, 50, 292, 20);
  binder_.checkBox(m.acldelcheck, acldelcheck);

  redialcheck = place(new QCheckBox(g), 4, 72, 134, 20);
  binder_.checkBox(m.redialcheck, redialcheck);
  sLabel8 = place(new QLabel(g), 138, 72, 84, 20);
  binder_.label(m.sLabel8, sLabel8);
  redialtime = place(new QLineEdit(g), 222, 71, 30, 20);
  redialtime->setPlaceholderText("30");
  m.redialtime.setHint("重拨间隔时间不能小于15秒");
  binder_.edit(m.redialtime, redialtime);
  sLabel9 = place(new QLabel(g), 254, 72, 44, 20);
  binder_.label(m.sLabel9, sLabel9);

  stoplocalcheck = place(new QCheckBox(g), 4, 94, 292, 20);
  m.stoplocalcheck.setHint(
      "说明：\n1、当断开或无连接状态时，本机不能访问外网，仅能连接列表中的线路，当连接线路成功后才能访问外网\n"
      "2、当你在远程电脑或VPS上使用时，启用此功能可能会导致你无法远程连接你的电脑或VPS\n3、软件关闭后会自动恢复本地网络");
  binder_.checkBox(m.stoplocalcheck, stoplocalcheck);
}

void MainWindow::buildBottomPanel(QWidget* client) {
  MainControls& m = ctx_.main;
  Panel1 = place(new QFrame(client), 1, 566, 788, 38);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::StyledPanel);
  // Status texts can be long (dial errors), so the status line gets the widest slot.
  statuslabel = place(new QLabel(Panel1), 6, 3, 330, 16);
  linelabel = place(new QLabel(Panel1), 340, 3, 190, 16);
  protocollabel = place(new QLabel(Panel1), 534, 3, 110, 16);
  localiplabel = place(new QLabel(Panel1), 648, 3, 138, 16);
  userlabel = place(new QLabel(Panel1), 6, 20, 384, 16);
  datalabel = place(new QLabel(Panel1), 396, 20, 386, 16);
  binder_.label(m.statuslabel, statuslabel);
  binder_.label(m.linelabel, linelabel);
  binder_.label(m.protocollabel, protocollabel);
  binder_.label(m.localiplabel, localiplabel);
  binder_.label(m.userlabel, userlabel);
  binder_.label(m.datalabel, datalabel);
}

void MainWindow::buildMenus() {
  MainControls& m = ctx_.main;
  MainForm& f = form();
  auto item = [this](QMenu* menu, MenuItem& model, std::function<void()> onClick = {}) {
    QAction* a = menu->addAction(QString());
    binder_.action(model, a, std::move(onClick));
    return a;
  };
  auto submenu = [this](QMenu* parent, MenuItem& model) {
    QMenu* sub = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
    binder_.action(model, sub->menuAction());
    return sub;
  };

  QMenu* N2 = submenu(nullptr, m.N2);
  item(N2, m.N3, [&f] { f.N3Click(); });
  item(N2, m.N4, [&f] { f.N4Click(); });
  item(N2, m.N10);
  QMenu* H1 = submenu(nullptr, m.H1);
  item(H1, m.V1);
  item(H1, m.A1);
  item(H1, m.N12);
  item(H1, m.N13);
  item(H1, m.N1, [&f] { f.N1Click(); });
  QMenu* O1 = submenu(nullptr, m.O1);
  item(O1, m.N14, [&f] { f.N14Click(); });
  item(O1, m.L2TPQ1, [&f] { f.L2TPQ1Click(); });
  item(O1, m.N15, [&f] { f.N15Click(); });
  item(O1, m.onechangeline, [&f] { f.onechangelineClick(); });

  taskmenu1_ = new QMenu(this);
  item(taskmenu1_, m.N9, [&f] { f.N9Click(); });
  item(taskmenu1_, m.N7, [&f] { f.N7Click(); });
  item(taskmenu1_, m.N5, [this] { parts_->btn_connClick(); });
  item(taskmenu1_, m.N6, [this] { parts_->btn_disconnClick(); });
  item(taskmenu1_, m.N16, [&f] { f.N16Click(); });
  item(taskmenu1_, m.N8, [&f] { f.N8Click(); });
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

void MainWindow::bindRadio(RadioButton& model, QRadioButton* widget, std::function<void()> onClick) {
  binder_.button(model, widget);
  QPointer<QRadioButton> w(widget);
  widget->setChecked(model.checked());
  auto previous = std::move(model.onChanged);
  model.onChanged = [previous, &model, w] {
    if (previous) previous();
    if (w && w->isChecked() != model.checked()) w->setChecked(model.checked());
  };
  connect(widget, &QRadioButton::clicked, this, [this, &model, onClick = std::move(onClick)] {
    // The two mode radios are exclusive: choosing one clears the other.
    MainControls& m = ctx_.main;
    m.rb_pptp.setChecked(&model == &m.rb_pptp);
    m.rb_lp2p.setChecked(&model == &m.rb_lp2p);
    binder_.run(onClick);
  });
}

void MainWindow::runFormCreate() {
  binder_.run([this] { form().FormCreate(); });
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
  binder_.run([this] { form().FormShow(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  bool canClose = false;
  binder_.run([&] { canClose = form().FormCloseQuery(); });
  if (!canClose) {
    event->ignore();
    return;
  }
  closing_ = true;
  binder_.run([this] { form().FormClose(); });
  event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Only keys typed while the window itself has the focus; keys a control left
  // unhandled (Enter in an edit box) do not connect.
  QWidget* focus = QApplication::focusWidget();
  const bool windowFocused = focus == nullptr || focus == this || focus == centralWidget();
  if (windowFocused && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    binder_.run([this] { form().FormKeyPress(13); });
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace zq
