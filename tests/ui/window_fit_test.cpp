// Every window of the Linux client in every language, as the program shows it
// (its skin and font): no caption wider than its control, no window outside the
// work area of its screen. With ZQ_WINDOW_PICTURES set to a folder, the same
// windows are saved there as <window>-<language>.png to be looked at.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

#include "caption_measure.h"
#include "controls/caption_fit.h"
#include "controls/main_option_rows.h"
#include "ui/login_window.h"
#include "ui/main_window.h"
#include "ui/web_view.h"
#include "window_gallery.h"

namespace zq {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(WindowFit, EveryCaptionFitsItsControlAndEveryWindowItsScreenInEachLanguage) {
  std::vector<std::string> problems;
  std::size_t measured = 0;
  for (const LanguageRow& language : kLanguages) {
    WindowGallery gallery(language);
    for (const GalleryWindow& w : gallery.windows()) {
      const std::vector<CaptionWidth> widths = measureCaptions(w.window);
      measured += widths.size();
      for (const std::string& p : captionProblems(w.name, std::string(language.name), widths)) problems.push_back(p);
      for (const std::string& p : windowPlacementProblems(w.name, std::string(language.name), frameOf(w.window), workAreaOf(w.window)))
        problems.push_back(p);
    }
  }
  EXPECT_GT(measured, 100u);  // the check sees the windows' controls
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The English caption of the local network lock wraps: the option group grows
// into the news page. Back in Chinese the designed layout returns.
TEST(WindowFit, TheOptionGroupGrowsForAWrappedCaptionAndIsAsDesignedInChinese) {
  WindowGallery gallery(languageRowOf(Language::English));
  auto* login = static_cast<LoginWindow*>(gallery.windows().at(0).window);
  auto* main = static_cast<MainWindow*>(gallery.windows().at(1).window);
  const MainControls& m = gallery.context().main;
  QWidget* localLockCheck = main->optionWidget<QCheckBox>(m.localLockCheck);
  QWidget* redialSecondsLabel = main->optionWidget<QLabel>(m.redialSecondsLabel);
  const MainOptionLayout designed(optionRowShapes(mainOptionRows()));
  const LayoutRect group = designed.group(), news = designed.newsPage();
  const int extra = main->optionsGroup->height() - group.height;
  EXPECT_EQ(extra, 16);
  EXPECT_EQ(localLockCheck->height(), 20 + extra);
  EXPECT_EQ(main->newsView->geometry(), QRect(news.x, news.y + extra, news.width, news.height - extra));

  login->languageBox->setCurrentIndex(0);
  emit login->languageBox->activated(0);
  EXPECT_EQ(main->optionsGroup->geometry(), QRect(group.x, group.y, group.width, group.height));
  EXPECT_EQ(main->newsView->geometry(), QRect(news.x, news.y, news.width, news.height));
  EXPECT_EQ(localLockCheck->geometry(), QRect(4, 102, 292, 20));
  EXPECT_EQ(redialSecondsLabel->geometry(), QRect(254, 80, 42, 20));
}

// Any option alone on its row may wrap: the rows below it move down by its
// extra lines and the group grows by as much; the rows above stay.
TEST(WindowFit, AnOptionWrappedInTheMiddleMovesOnlyTheRowsBelowIt) {
  WindowGallery gallery(languageRowOf(Language::Simplified));
  auto* main = static_cast<MainWindow*>(gallery.windows().at(1).window);
  MainControls& m = gallery.context().main;
  QWidget* above = main->optionWidget<QCheckBox>(m.hotkeyCheck);
  QWidget* wrapped = main->optionWidget<QCheckBox>(m.cleanBrowserCheck);
  QWidget* below = main->optionWidget<QLabel>(m.redialSecondsLabel);
  const QRect aboveBefore = above->geometry(), wrappedBefore = wrapped->geometry(), belowBefore = below->geometry();
  const QRect groupBefore = main->optionsGroup->geometry(), newsBefore = main->newsView->geometry();

  const std::string caption = m.cleanBrowserCheck.text();
  m.cleanBrowserCheck.setText(caption + caption + caption + caption);
  const int grown = wrapped->height() - wrappedBefore.height();
  EXPECT_GE(grown, 16);
  EXPECT_EQ(grown % 16, 0);
  EXPECT_EQ(above->geometry(), aboveBefore);
  EXPECT_EQ(below->geometry(), belowBefore.translated(0, grown));
  EXPECT_EQ(main->optionsGroup->geometry(), groupBefore.adjusted(0, 0, 0, grown));
  EXPECT_EQ(main->newsView->geometry(), newsBefore.adjusted(0, grown, 0, 0));

  m.cleanBrowserCheck.setText(caption);
  EXPECT_EQ(wrapped->geometry(), wrappedBefore);
  EXPECT_EQ(below->geometry(), belowBefore);
  EXPECT_EQ(main->optionsGroup->geometry(), groupBefore);
}

TEST(WindowPictures, SavedWhenAFolderIsGiven) {
  const char* folder = std::getenv("ZQ_WINDOW_PICTURES");
  if (!folder || !*folder) GTEST_SKIP() << "ZQ_WINDOW_PICTURES names no folder";
  const QDir dir(QString::fromLocal8Bit(folder));
  ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
  for (const LanguageRow& language : kLanguages) {
    WindowGallery gallery(language);
    for (const GalleryWindow& w : gallery.windows()) {
      const QString file = dir.filePath(QString::fromStdString(w.name + "-" + std::string(language.name) + ".png"));
      EXPECT_TRUE(w.window->grab().save(file)) << file.toStdString();
    }
  }
}

}  // namespace
}  // namespace zq
