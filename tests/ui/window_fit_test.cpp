// Every window of the Linux client in every language, as the program shows it
// (its skin and font): no caption wider than its control, no window outside the
// work area of its screen. With ZQ_WINDOW_PICTURES set to a folder, the same
// windows are saved there as <window>-<language>.png to be looked at.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

#include "caption_measure.h"
#include "controls/caption_fit.h"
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
  for (const GalleryLanguage& language : kGalleryLanguages) {
    WindowGallery gallery(language);
    for (const GalleryWindow& w : gallery.windows()) {
      const std::vector<CaptionWidth> widths = measureCaptions(w.window);
      measured += widths.size();
      for (const std::string& p : captionProblems(w.name, language.name, widths)) problems.push_back(p);
      for (const std::string& p : windowPlacementProblems(w.name, language.name, frameOf(w.window), workAreaOf(w.window)))
        problems.push_back(p);
    }
  }
  EXPECT_GT(measured, 100u);  // the check sees the windows' controls
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(WindowPictures, SavedWhenAFolderIsGiven) {
  const char* folder = std::getenv("ZQ_WINDOW_PICTURES");
  if (!folder || !*folder) GTEST_SKIP() << "ZQ_WINDOW_PICTURES names no folder";
  const QDir dir(QString::fromLocal8Bit(folder));
  ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
  for (const GalleryLanguage& language : kGalleryLanguages) {
    WindowGallery gallery(language);
    for (const GalleryWindow& w : gallery.windows()) {
      const QString file = dir.filePath(QString::fromStdString(w.name + "-" + language.name + ".png"));
      EXPECT_TRUE(w.window->grab().save(file)) << file.toStdString();
    }
  }
}

}  // namespace
}  // namespace zq
