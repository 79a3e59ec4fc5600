/*
 * Checks the two fit reports. captionProblems lists each control whose caption needs more pixels
 * than it has, while an equal width such as 30 and 30 passes. windowPlacementProblems reports a
 * window that extends past its work area.
 */
#include "controls/caption_fit.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

TEST(CaptionFit, NamesEachCaptionWiderThanItsControl) {
  const std::vector<CaptionWidth> widths = {
      {"redialSecondsLabel", "seconds", 46, 44}, {"connectButton", "Connect", 60, 114}, {"okButton", "OK", 30, 30}};
  EXPECT_EQ(captionProblems("main", "english", widths),
            std::vector<std::string>{"main, english: redialSecondsLabel \"seconds\" needs 46 px, has 44 px"});
  EXPECT_TRUE(captionProblems("main", "english", {}).empty());
}

TEST(CaptionFit, AWindowMustLieInsideTheWorkArea) {
  const ScreenRect workArea{0, 0, 1280, 720};
  EXPECT_TRUE(windowPlacementProblems("main", "english", {244, 30, 1036, 720}, workArea).empty());
  // The report gives the size from the edges: 1036 - 244 = 792 wide and 727 - 30 = 697 high.
  EXPECT_EQ(windowPlacementProblems("main", "english", {244, 30, 1036, 727}, workArea),
            std::vector<std::string>{
                "main, english: the window (792x697 at 244,30) is outside the work area (1280x720 at 0,0)"});
  EXPECT_EQ(windowPlacementProblems("ping", "english", {-5, 0, 250, 200}, workArea).size(), 1u);
}

}  // namespace
}  // namespace zq
