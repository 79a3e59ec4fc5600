/*
 * Builds the main window's fixed-size client area by hand. Each widget is placed at fixed
 * coordinates, bound to its MainControls model through ControlBinder, and its events reach the
 * model through binder_.run. The options group is laid out differently: its rows come from
 * mainOptionRows, are sized by MainOptionLayout, and are fitted again whenever a caption changes.
 * The form's shell gets close and minimise hooks that the destructor removes. The ping window is
 * made later by createLaterWindows. Closing goes through the form's closeQuery and close handlers,
 * and Enter typed while the window itself has focus runs the form's enter action.
 */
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

#include "controls/main_option_rows.h"
#include "ui/frame_bar_view.h"
#include "ui/line_list_view.h"
#include "ui/ping_window.h"
#include "ui/web_view.h"
#include "ui/widget_placement.h"
#include "ui/wrapping_check_box.h"

namespace zq {

namespace {


// Sets the size in pixels, not points, so the text keeps the same pixel height whatever the
// screen's DPI.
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
  // These hooks let the form close or minimise the window; the destructor resets both.
  shell.close = [this] { close(); };
  shell.minimize = [this] { showMinimized(); };

  // Fixed single border: system menu and minimise box, no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  build();
  // Until the form's create handler runs, an empty caption falls back to the application title;
  // runFormCreate sets the caption again afterwards.
  setWindowTitle(q(ctx_.main.caption.empty() ? ctx_.appTitle() : ctx_.main.caption));
}

MainWindow::~MainWindow() {
  // The program's parts outlive the window: they must not call back into it.
  MainFormShell& shell = parts_->mainForm.shell();
  shell.close = nullptr;
  shell.minimize = nullptr;
  // The views point into the program's parts: they go first.
  delete pingWindow_;
  // takeCentralWidget hands back ownership, so the views are deleted here, while the parts they
  // point into still exist, rather than later in QMainWindow's destructor.
  delete takeCentralWidget();
}

void MainWindow::build() {
  auto* client = new QWidget(this);
  client->setObjectName("client");
  // The client area never resizes; every place() call below uses absolute coordinates inside it.
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  MainControls& m = ctx_.main;

  bannerView = place(new WebView(pageHttp_, client, ctx_.platform.codePage), 0, 1, 790, 75);
  // Until bindWebView runs, a URL change on the model does not reach this view.
  bindWebView(form().bannerView, bannerView);

  // A click on an area title goes straight to the area bar model's clickTitle.
  areaBar = place(new FrameBarView(m.areaBar, [&m](int title) { m.areaBar.clickTitle(title); }, ctx_.dialogs, client),
             1, 83, 112, 482);

  buildLineGroup(client);

  lineSearchEdit = place(new QLineEdit(client), 116, 162, 310, 22);
  binder_.edit(m.lineSearchEdit, lineSearchEdit);
  // Enter in the search box runs the model's pressEnter at the event boundary.
  connect(lineSearchEdit, &QLineEdit::returnPressed, this,
          [this, &m] { binder_.run([&m] { m.lineSearchEdit.pressEnter(); }); });
  lineSearchButton = place(new QPushButton(client), 432, 162, 52, 22);
  lineSearchButton->setStyleSheet("padding: 1px 2px;");  // "Search" fits the narrow button
  binder_.button(m.lineSearchButton, lineSearchButton);
  // The search button, which has no text of its own, takes its accessible name from the search
  // edit.
  binder_.accessibleNameFrom(m.lineSearchButton, lineSearchEdit);

  // The line table gets the program's line list and selection rules, and the main controls for its
  // captions and actions.
  lineTable = place(new LineListView(parts_->lineList, parts_->lineSelection, m, ctx_.dialogs, client), 114, 187, 370, 378);
  binder_.common(m.lineTable, lineTable);
  binder_.accessibleNameFrom(m.lineNameColumn, lineTable);  // the list of lines has no caption of its own

  // The connect buttons stand out in a bold 15-pixel font.
  m.connectButton.setBold(true);
  m.disconnectButton.setBold(true);
  connectButton = place(new QPushButton(client), 500, 93, 130, 45);
  disconnectButton = place(new QPushButton(client), 647, 93, 130, 45);
  // The pixel fonts are applied after the models are marked bold and before binding.
  setPixelFont(connectButton, 15, true);
  setPixelFont(disconnectButton, 15, true);
  binder_.button(m.connectButton, connectButton);
  binder_.button(m.disconnectButton, disconnectButton);

  buildOptionGroup(client);

  // The news view is created but not placed here; layoutOptionGroup positions it and skips it
  // while it is null.
  newsView = new WebView(pageHttp_, client, ctx_.platform.codePage);
  bindWebView(form().newsView, newsView);
  layoutOptionGroup();  // it places the news page too

  buildBottomPanel(client);

  statusBar()->setSizeGripEnabled(false);
  // The form's dial status text is shown in the window's status bar, which has no size grip.
  binder_.statusBar(m.dialStatusBar, statusBar());

  buildMenus();

  // Client area fixed; the frame adds the menu bar and the status bar.
  const int height = kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
  // The fixed size also blocks the resizing that the window flags already leave out.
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
  std::vector<QWidget*> chain = {lineBox,        pingLineButton,   batchTestButton, pptpRadio,
                                 l2tpRadio,      encryptionCheck,  lineSearchEdit,  lineSearchButton,
                                 lineTable,      connectButton,    disconnectButton};
  // The options row by row, left to right; their labels take no focus.
  for (const std::vector<QWidget*>& row : optionRows_)
    for (QWidget* control : row)
      if (control->focusPolicy() & Qt::TabFocus) chain.push_back(control);
  // The two web pages come last, after every option.
  chain.insert(chain.end(), {bannerView, newsView});
  setTabChain(chain);
}

void MainWindow::buildLineGroup(QWidget* client) {
  MainControls& m = ctx_.main;
  // The group's children use coordinates relative to the group box.
  lineGroup = place(new QGroupBox(client), 114, 80, 370, 76);
  lineGroup->setObjectName("lineGroup");

  lineBoxLabel = place(new QLabel(lineGroup), 6, 14, 46, 22);
  binder_.label(m.lineBoxLabel, lineBoxLabel);
  lineBox = place(new QComboBox(lineGroup), 52, 14, 150, 22);
  // Being the buddy makes the label's mnemonic move focus to the line box.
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
  // Both mode radios share one hint text.
  m.pptpRadio.setHint(modeHint);
  m.l2tpRadio.setHint(modeHint);
  // Each radio is bound together with both models of its pair.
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
  // Records which widget shows each option model in optionWidgets_, and passes the widget through.
  auto shows = [this](const Control& model, QWidget* widget) {
    optionWidgets_[&model] = widget;
    return widget;
  };
  // Made row by row; layoutOptionGroup places them.
  optionRows_.clear();
  for (const MainOptionRow& row : mainOptionRows()) {
    std::vector<QWidget*> controls;
    CheckBox& checkModel = m.*row.check;
    // Only a check box alone wraps; one beside other controls is widened instead.
    QCheckBox* check = row.shape.kind == OptionRowKind::check ? new WrappingCheckBox(g) : new QCheckBox(g);
    binder_.checkBox(checkModel, check);
    controls.push_back(shows(checkModel, check));
    if (row.shape.kind == OptionRowKind::checkWithBox) {
      ComboBox& boxModel = m.*row.box;
      auto* box = new QComboBox(g);
      // The combo box accepts typed text only when its model allows free text.
      box->setEditable(boxModel.freeText());
      binder_.comboBox(boxModel, box);
      // The box takes its accessible name from the check box in the same row.
      binder_.accessibleNameFrom(checkModel, box);
      controls.push_back(shows(boxModel, box));
    } else if (row.shape.kind == OptionRowKind::checkWithInterval) {
      auto* intervalLabel = new QLabel(g);
      binder_.label(m.*row.intervalLabel, intervalLabel);
      auto* seconds = new QLineEdit(g);
      // A placeholder is shown only when the row supplies one.
      if (row.secondsPlaceholder) seconds->setPlaceholderText(QString::fromUtf8(row.secondsPlaceholder));
      binder_.edit(m.*row.secondsEdit, seconds);
      auto* secondsLabel = new QLabel(g);
      binder_.label(m.*row.secondsLabel, secondsLabel);
      intervalLabel->setBuddy(seconds);
      controls.push_back(shows(m.*row.intervalLabel, intervalLabel));
      controls.push_back(shows(m.*row.secondsEdit, seconds));
      controls.push_back(shows(m.*row.secondsLabel, secondsLabel));
    }
    // Row i of optionRows_ matches row i of mainOptionRows(); layoutOptionGroup relies on that
    // order.
    optionRows_.push_back(std::move(controls));
  }

  // The captions change with the language: the rows are fitted to them again.
  QPointer<MainWindow> self(this);
  for (TextControl* caption : optionCaptions(m))
    addListener(caption->onChanged, [self] {
      if (self) self->layoutOptionGroup();
    });
}

void MainWindow::layoutOptionGroup() {
  // Only a check box alone is asked: it is the row's WrappingCheckBox.
  const MainOptionLayout layout =
      MainOptionLayout::wrappedToCaptions(optionRowShapes(mainOptionRows()), [this](int row, int width) {
        // The cast holds only for check-only rows, where buildOptionGroup made the first widget a
        // WrappingCheckBox.
        return static_cast<const WrappingCheckBox*>(optionRows_[row][0])->lineCount(width);
      });
  for (int i = 0; i < layout.rows(); ++i) {
    const std::vector<QWidget*>& controls = optionRows_[i];
    std::vector<int> needed;
    // Each control asks for its size-hint width; fittedControls returns one rectangle per control,
    // in the same order.
    for (QWidget* control : controls) needed.push_back(control->sizeHint().width());
    const std::vector<LayoutRect> placed = layout.fittedControls(i, needed);
    for (std::size_t j = 0; j < controls.size(); ++j)
      controls[j]->setGeometry(placed[j].x, placed[j].y, placed[j].width, placed[j].height);
  }
  const LayoutRect group = layout.group();
  optionsGroup->setGeometry(group.x, group.y, group.width, group.height);
  // The news page is placed only once its view exists.
  if (newsView) {
    const LayoutRect news = layout.newsPage();
    newsView->setGeometry(news.x, news.y, news.width, news.height);
  }
}

void MainWindow::buildBottomPanel(QWidget* client) {
  MainControls& m = ctx_.main;
  // The bottom panel holds six status labels in two lines, 16 px tall each, at fixed offsets.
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
  // Actions start with empty text; the binder fills in the text and follows the model after that.
  auto item = [this](QMenu* menu, MenuItem& model) {
    QAction* a = menu->addAction(QString());
    binder_.action(model, a);
    return a;
  };
  auto submenu = [this](QMenu* parent, MenuItem& model) {
    // A null parent puts the menu on the menu bar; otherwise it becomes a submenu of the parent.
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

  // The tray menu is owned by the window and is not added to the menu bar.
  trayMenu_ = new QMenu(this);
  for (MenuItem* model : {&m.trayShowItem, &m.trayExitItem, &m.trayConnectItem, &m.trayDisconnectItem,
                          &m.trayAdvancedSettingsItem, &m.trayAboutItem})
    item(trayMenu_, *model);
}

void MainWindow::bindWebView(BrowserPane& model, WebView* view) {
  QPointer<WebView> w(view);
  // Any existing onChanged handler is kept and runs first, so the web view is added as a further
  // listener.
  auto previous = std::move(model.onChanged);
  model.onChanged = [previous, &model, w] {
    if (previous) previous();
    // The view navigates only when the model's URL differs from the one it already shows, and not
    // at all once the view is gone.
    if (w && w->url() != model.url()) w->navigate(model.url());
  };
  binder_.common(model, view);
}

void MainWindow::runFormCreate() {
  // The create handler can set the caption, so the title is read again afterwards.
  binder_.run(ctx_.main.window.create);
  setWindowTitle(q(ctx_.main.caption));
}

void MainWindow::createLaterWindows() {
  // The ping window is made only once; later calls keep the one that exists.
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
  // Once closing_ is set, a close event is accepted without asking again, including one raised
  // from inside the close handler through the shell's close hook.
  if (closing_) {
    event->accept();
    return;
  }
  bool canClose = false;
  binder_.run([&] {
    const auto& query = ctx_.main.window.closeQuery;
    // With no closeQuery handler, the window may always close.
    canClose = !query || query();
  });
  if (!canClose) {
    event->ignore();
    return;
  }
  // closing_ is set before the close handler runs, so any close the handler starts is accepted
  // straight away.
  closing_ = true;
  binder_.run(ctx_.main.window.close);
  event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Only keys typed while the window itself has the focus; keys a control left
  // unhandled (Enter in an edit box) do not connect.
  QWidget* focus = QApplication::focusWidget();
  const bool windowFocused = focus == nullptr || focus == this || focus == centralWidget();
  // Enter with the window itself focused runs the form's enter action and is accepted; every other
  // key goes to QMainWindow.
  if (windowFocused && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    binder_.run(ctx_.main.window.enter);
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace zq
