// The catalogue's Qt widgets over their models, offscreen: layout numbers,
// forwarding of clicks and keys, painting of the delay bands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "ui/qt_test_application.h"
#include "app/window_wiring.h"
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollBar>

#include "../catalogue/catalogue_fixture.h"
#include "catalogue/line_selection.h"
#include "catalogue/ping_form.h"
#include "ui/control_binding.h"
#include "ui/frame_bar_view.h"
#include "ui/line_list_view.h"
#include "ui/ping_window.h"

namespace zq {
namespace {


// Each test starts with a catalogue of two areas, three lines HK-01 to HK-03 in the first and one
// in the second, with the first shown in the list.
class CatalogueViewsTest : public ::testing::Test {
 protected:
  CatalogueViewsTest() {
    ensureApplication();
    w.setCatalogue("[香港]\nHK-01=a1,80%,1,1\nHK-02=a2,9%,1,1\nHK-03=a3,100%,1,1\n[日本]\nJP-01=b1,1%,1,1\n");
    wireLineControls(w.ctx.main, form);
    form.loadAreas();
    // Clicking the first shown title fills the list with that area's three lines.
    form.areaTitleClick(form.firstShowTitle);
  }
  test::CatalogueWorld w;
  LineList list;
  // The connect and test callbacks append their names here so a test can check which ran and in
  // what order.
  std::vector<std::string> calls;
  // Declared after w, list and calls because members are built in declaration order and the form
  // takes references to all three.
  LineSelection form{w.ctx, list, w.clipboard,
                     LineSelectionCallbacks{[this] { calls.push_back("connect"); }, [this] { calls.push_back("test"); }, {}, {},
                                        test::fakeDecode, {}}};
};

TEST_F(CatalogueViewsTest, LineListLayoutForwardingAndPainting) {
  LineListView view(list, form, w.ctx.main, w.dialogs);
  // At 370 by 378 pixels the three columns come out 190, 80 and 75 wide, with 20-pixel rows and a
  // 22-pixel header.
  view.resize(370, 378);
  EXPECT_EQ(view.columnWidth(0), 190);
  EXPECT_EQ(view.columnWidth(1), 80);
  EXPECT_EQ(view.columnWidth(2), 75);
  EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), 20);
  EXPECT_EQ(view.horizontalHeader()->height(), 22);
  EXPECT_EQ(view.model()->rowCount(), 3);
  EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("延时(ms)"));
  // The header reads the model control's current text, so a later change shows without rebuilding
  // the view.
  w.ctx.main.lineDelayColumn.setText("Delay(ms)");
  EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Delay(ms)"));

  // Header click sorts through the form; the glyph follows the sort state.
  emit view.horizontalHeader()->sectionClicked(2);
  // Column 2 holds the percentages, so sorting it descending puts HK-03 with 100% first.
  EXPECT_EQ(view.model()->index(0, 0).data().toString(), QStringLiteral("HK-03"));  // descending: 100% first
  EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), 2);
  EXPECT_EQ(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

  // Focus follows the model both ways; Enter connects.
  list.setFocusedIndex(1);
  EXPECT_EQ(view.currentIndex().row(), 1);
  view.setCurrentIndex(view.model()->index(2, 0));
  EXPECT_EQ(list.focused(), list.at(2).id);
  // Return on the view runs only the connect callback, not the test one.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&view, &enter);
  EXPECT_THAT(calls, ::testing::ElementsAre("connect"));

  // The line menu acts through the form.
  const auto actions = view.lineMenu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[2]->text(), QString::fromUtf8("复制线路名称"));
  // The third menu action copies the line name, which must equal the text of the line box.
  actions[2]->trigger();
  EXPECT_EQ(w.clipboard.text, w.ctx.main.lineBox.text());

  // A measured row shows its band colour.
  list.setFocused(std::nullopt);
  // Rows 0 and 1 get delays 12 and 320; with no focused line, pixels 60 pixels into the delay
  // column and 10 into each row are read from the grabbed viewport to check each delay's band
  // colour.
  list.update(list.at(0).id, [](LineRecord& r) { r.delay = "12"; });
  list.update(list.at(1).id, [](LineRecord& r) { r.delay = "320"; });
  view.show();
  const QImage image = view.viewport()->grab().toImage();
  const int x = view.columnViewportPosition(1) + 60;
  EXPECT_EQ(image.pixelColor(x, view.rowViewportPosition(0) + 10), QColor(170, 255, 155));
  EXPECT_EQ(image.pixelColor(x, view.rowViewportPosition(1) + 10), QColor(240, 255, 140));
}

TEST_F(CatalogueViewsTest, ClickBelowTheLastRowSelectsTheFirstLine) {
  LineListView view(list, form, w.ctx.main, w.dialogs);
  view.resize(370, 378);
  view.show();
  for (int i = 0; i < list.count(); ++i)
    if (list.at(i).record.name == "HK-03") list.setFocusedIndex(i);
  form.onLineTableClick();
  ASSERT_EQ(w.ctx.main.lineBox.text(), "HK-03");
  const std::string label = w.ctx.main.connectedLineLabel.text();
  // Row 2 is the last row, so three row heights below its top lands on empty viewport, as the
  // assertion confirms.
  const QPoint below(40, view.rowViewportPosition(2) + 3 * view.rowHeight(2));
  ASSERT_FALSE(view.indexAt(below).isValid());
  // A press with the left button held, then a release with no button held, makes one click on the
  // empty area.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, QPointF(below), QPointF(view.viewport()->mapToGlobal(below)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &click);
  }
  // The empty-area click selects the first item of the line box and clears the list focus but
  // leaves the connected-line label alone.
  EXPECT_EQ(w.ctx.main.lineBox.itemIndex(), 0);
  EXPECT_FALSE(list.focused());
  EXPECT_EQ(w.ctx.main.connectedLineLabel.text(), label);  // the label stays as it was
}

TEST_F(CatalogueViewsTest, ResortKeepsTheScrollPositionAndTheFocusedLine) {
  std::string catalogue = "[香港]\n";
  // Sixty lines named HK-100 to HK-159, all with the same values, so their first order is the
  // catalogue order.
  for (int i = 0; i < 60; ++i) catalogue += "HK-" + std::to_string(100 + i) + "=a,1%,1,1\n";
  w.setCatalogue(catalogue);
  form.loadAreas();
  form.areaTitleClick(0);
  ASSERT_EQ(list.count(), 60);
  LineListView view(list, form, w.ctx.main, w.dialogs);
  // 300 pixels at 20-pixel rows leaves about 13 of the 60 rows in view.
  view.resize(370, 300);  // about 13 of the 60 rows visible
  view.show();
  QApplication::processEvents();
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
  const int scrolled = view.verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  // The focused line is one in the middle of the visible rows, so it is on screen before the sort.
  const int visibleRow = view.rowAt(view.viewport()->height() / 2);
  list.setFocusedIndex(visibleRow);
  const RowId focused = *list.focused();

  // Delays come in, the batch test re-sorts: the focused line moves far away.
  for (int i = 0; i < list.count(); ++i)
    list.update(list.at(i).id, [i](LineRecord& r) { r.delay = std::to_string(1000 - i); });
  list.setSortState(1, true);
  list.sort();
  QApplication::processEvents();
  EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(list.focused(), focused);
  EXPECT_EQ(view.currentIndex().row(), list.indexOf(focused));
  // The focused line's index really changed, so the matching current index shows focus followed
  // the line, not the row.
  EXPECT_NE(list.indexOf(focused), visibleRow);
}

TEST_F(CatalogueViewsTest, FrameBarShowsTitlesAndForwardsClicks) {
  std::vector<int> clicked;
  // The callback records each clicked index and then switches the area through the form, as the
  // real bar would.
  FrameBarView bar(w.ctx.main.areaBar, [&](int i) { clicked.push_back(i); form.areaTitleClick(i); }, w.dialogs);
  ASSERT_EQ(bar.titleCount(), 2);
  EXPECT_EQ(bar.title(0)->height(), 30);
  EXPECT_TRUE(bar.title(0)->font().bold());
  EXPECT_EQ(bar.toolTip(), QString::fromUtf8("选择你需要连接的国家或地区"));
  bar.title(1)->click();
  EXPECT_THAT(clicked, ::testing::ElementsAre(1));
  // The bold title follows the selected area, and the second area's single line fills the list.
  EXPECT_FALSE(bar.title(0)->font().bold());
  EXPECT_TRUE(bar.title(1)->font().bold());
  EXPECT_EQ(list.count(), 1);
}

TEST_F(CatalogueViewsTest, PingWindowLayoutAndPlacement) {
  QWidget mainWindow;
  // The main window's frame position is what showBeside offsets the ping window from.
  mainWindow.setGeometry(100, 100, 791, 603);
  PingForm ping(w.ctx);
  wirePingWindow(ping);
  int retries = 0;
  ping.onRetry = [&] { ++retries; };
  ControlBinder binder(w.dialogs);
  PingWindow window(ping, binder, &mainWindow);
  // Size and child geometry are fixed pixel values, checked before the window is shown.
  EXPECT_EQ(window.size(), QSize(254, 205));
  EXPECT_EQ(window.replyList()->geometry(), QRect(4, 3, 245, 161));
  EXPECT_EQ(window.retestButton()->geometry(), QRect(88, 172, 75, 25));

  w.ctx.session.languageIndex = 2;
  // The ping window lands at the main window frame's top-left plus (300, 20), with the texts of
  // the session language set just above.
  ping.showBeside(300, 20);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.pos(), mainWindow.frameGeometry().topLeft() + QPoint(300, 20));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Test Speed"));
  EXPECT_EQ(window.retestButton()->text(), QStringLiteral("Retry Test"));
  // One echo reply adds one row; the retest button clears the rows and calls onRetry once.
  ping.onEchoReply(35);
  EXPECT_EQ(window.replyList()->count(), 1);
  window.retestButton()->click();
  EXPECT_EQ(window.replyList()->count(), 0);
  EXPECT_EQ(retries, 1);
}

}  // namespace
}  // namespace zq
