// The login and main windows from the keyboard and to a screen reader: the
// order Tab visits their controls and the name QAccessible gives each.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "ui/frame_bar_view.h"
#include "ui/line_list_view.h"
#include "ui/login_window.h"
#include "ui/main_window.h"
#include "ui/web_view.h"
#include "window_gallery.h"

namespace zq {
namespace {

// The widgets Tab stops at, in order, starting after the window itself: those
// that take the focus by Tab, shown and enabled (a focus proxy's own stop counts once).
std::vector<QWidget*> tabStops(QWidget* window) {
  std::vector<QWidget*> stops;
  for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
    if (w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window) || !w->isEnabled()) continue;
    stops.push_back(w);
  }
  return stops;
}

// What a screen reader announces as the control's name. Qt on Linux names a
// combo box by its value and tells its caption through the label it is
// labelled by; an unlabelled one carries its caption as its accessible name,
// the name Qt gives on the platforms that name combo boxes by it.
std::string accessibleName(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  if (!a) return "<no interface>";
  if (qobject_cast<QComboBox*>(w)) {
    const auto labels = a->relations(QAccessible::Label);
    return labels.isEmpty() ? w->accessibleName().toStdString() : labels.first().first->text(QAccessible::Name).toStdString();
  }
  return a->text(QAccessible::Name).toStdString();
}

std::string text(const QString& s) { return s.toStdString(); }

struct Stop {
  QWidget* widget;
  std::string name;  // what a screen reader should announce
};

// The widget the page of a web view takes the focus with.
QWidget* pageOf(WebView* view) { return view->focusProxy(); }

void expectOrderAndNames(QWidget* window, const std::vector<Stop>& expected, std::string_view language) {
  std::vector<QWidget*> wanted;
  for (const Stop& s : expected) wanted.push_back(s.widget);
  const std::vector<QWidget*> stops = tabStops(window);
  std::vector<std::string> got, want;
  for (QWidget* w : stops) got.push_back(text(w->objectName()) + " [" + accessibleName(w) + "]");
  for (const Stop& s : expected) want.push_back(text(s.widget->objectName()) + " [" + s.name + "]");
  EXPECT_EQ(got, want) << language;
}

TEST(Keyboard, LoginTabOrderAndNamesInEachLanguage) {
  for (const LanguageRow& language : kLanguages) {
    WindowGallery gallery(language);
    auto* w = static_cast<LoginWindow*>(gallery.windows().at(0).window);
    ASSERT_EQ(gallery.windows().at(0).name, "login");
    expectOrderAndNames(w,
                        {{w->userNameEdit, text(w->userNameLabel->text())},
                         {w->passwordEdit, text(w->passwordLabel->text())},
                         {w->rememberPasswordCheck, text(w->rememberPasswordCheck->text())},
                         {w->languageBox, text(w->languageLabel->text())},
                         {w->loginButton, text(w->loginButton->text())},
                         {w->closeButton, text(w->closeButton->text())},
                         {w->topUpButton, text(w->topUpButton->text())},
                         {w->serviceButton, text(w->serviceButton->text())},
                         {pageOf(w->loginBannerView), ""}},
                        language.name);
    EXPECT_FALSE(w->userNameLabel->text().isEmpty());
  }
}

TEST(Keyboard, MainTabOrderAndNamesFollowTheLanguage) {
  WindowGallery gallery(languageRowOf(Language::Simplified));
  auto* login = static_cast<LoginWindow*>(gallery.windows().at(0).window);
  auto* w = static_cast<MainWindow*>(gallery.windows().at(1).window);
  ASSERT_EQ(gallery.windows().at(1).name, "main");
  gallery.context().main.disconnectButton.setEnabled(true);  // its place in the order shows
  ASSERT_EQ(w->areaBar->titleCount(), 2);

  const MainControls& m = gallery.context().main;
  auto check = [w](const CheckBox& model) { return w->optionWidget<QCheckBox>(model); };
  auto label = [w](const Label& model) { return w->optionWidget<QLabel>(model); };
  auto edit = [w](const Edit& model) { return w->optionWidget<QLineEdit>(model); };
  QComboBox* hotkeyBox = w->optionWidget<QComboBox>(m.hotkeyBox);
  auto expected = [&] {
    std::vector<Stop> stops = {{w->areaBar->title(0), text(w->areaBar->title(0)->text())},
                               {w->areaBar->title(1), text(w->areaBar->title(1)->text())},
                               {w->lineBox, text(w->lineBoxLabel->text())},
                               {w->pingLineButton, text(w->pingLineButton->text())},
                               {w->batchTestButton, text(w->batchTestButton->text())},
                               {w->pptpRadio, text(w->pptpRadio->text())},
                               {w->l2tpRadio, text(w->l2tpRadio->text())},
                               {w->encryptionCheck, text(w->encryptionCheck->text())},
                               {w->lineSearchEdit, text(w->lineSearchButton->text())},
                               {w->lineSearchButton, text(w->lineSearchButton->text())},
                               {w->lineTable, text(w->lineTable->model()->headerData(0, Qt::Horizontal).toString())},
                               {w->connectButton, text(w->connectButton->text())},
                               {w->disconnectButton, text(w->disconnectButton->text())},
                               {check(m.autoChangeCheck), text(check(m.autoChangeCheck)->text())},
                               {edit(m.autoChangeSecondsEdit), text(label(m.autoChangeIntervalLabel)->text())},
                               {check(m.hotkeyCheck), text(check(m.hotkeyCheck)->text())},
                               {hotkeyBox, text(check(m.hotkeyCheck)->text())},
                               {check(m.cleanBrowserCheck), text(check(m.cleanBrowserCheck)->text())},
                               {check(m.redialCheck), text(check(m.redialCheck)->text())},
                               {edit(m.redialSecondsEdit), text(label(m.redialIntervalLabel)->text())},
                               {check(m.localLockCheck), text(check(m.localLockCheck)->text())},
                               {pageOf(w->bannerView), ""},
                               {pageOf(w->newsView), ""}};
    // A box the options leave disabled is no stop.
    std::erase_if(stops, [](const Stop& s) { return !s.widget->isEnabled(); });
    return stops;
  };
  expectOrderAndNames(w, expected(), "simplified");
  EXPECT_EQ(accessibleName(hotkeyBox), "启用手工换IP热键");

  // The language box of the login window switches the names too.
  login->languageBox->setCurrentIndex(1);
  emit login->languageBox->activated(1);
  expectOrderAndNames(w, expected(), "english");
  EXPECT_EQ(accessibleName(hotkeyBox), "Enable Hotkey");
  EXPECT_EQ(accessibleName(w->lineSearchEdit), "Search");
}

}  // namespace
}  // namespace zq
