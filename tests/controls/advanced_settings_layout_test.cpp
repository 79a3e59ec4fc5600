/*
 * Checks that AdvancedSettingsLayout gives, for six choices, the exact designed rectangles: radio
 * rows 38 apart starting at y 28, and a narrower last radio with the custom edit beside it. For
 * other choice counts it checks only the relations between the parts. These are every radio in
 * order inside the DNS group, the other-settings group below it, the buttons below that on one
 * line, everything inside the client area, and an unchanged bottom margin.
 */
#include "controls/advanced_settings_layout.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

// Both helpers take the inner rectangle's coordinates as relative to the outer one's origin, so
// only the outer width and height count. below holds when the lower top is at or under the upper
// bottom.
bool inside(const LayoutRect& inner, const LayoutRect& outer) {
  return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= outer.width && inner.y + inner.height <= outer.height;
}
bool below(const LayoutRect& lower, const LayoutRect& upper) { return lower.y >= upper.y + upper.height; }

TEST(AdvancedSettingsLayout, SixChoicesKeepTheDesignedLayout) {
  const AdvancedSettingsLayout l(6);
  EXPECT_EQ(l.clientWidth(), 644);
  EXPECT_EQ(l.clientHeight(), 413);
  EXPECT_EQ(l.dnsGroup(), (LayoutRect{16, 10, 612, 262}));
  EXPECT_EQ(l.radio(0), (LayoutRect{24, 28, 560, 24}));
  EXPECT_EQ(l.radio(4), (LayoutRect{24, 28 + 4 * 38, 560, 24}));
  EXPECT_EQ(l.radio(5), (LayoutRect{24, 28 + 5 * 38, 150, 24}));
  EXPECT_EQ(l.customEdit(), (LayoutRect{180, 28 + 5 * 38, 300, 24}));
  EXPECT_EQ(l.otherSettingsGroup(), (LayoutRect{16, 284, 612, 66}));
  EXPECT_EQ(l.trayAfterConnectCheck(), (LayoutRect{24, 28, 560, 24}));
  EXPECT_EQ(l.okButton(), (LayoutRect{404, 366, 100, 32}));
  EXPECT_EQ(l.cancelButton(), (LayoutRect{520, 366, 100, 32}));
}

// Whatever the number of choices: every radio and the edit inside the DNS
// group, the rows apart, the groups and buttons stacked in the window.
TEST(AdvancedSettingsLayout, EveryCountFitsItsRowsAndStacksTheRest) {
  for (int choices : {2, 6, 7, 9}) {
    SCOPED_TRACE(choices);
    const AdvancedSettingsLayout l(choices);
    const LayoutRect client{0, 0, l.clientWidth(), l.clientHeight()};
    for (int i = 0; i < choices; ++i) {
      EXPECT_TRUE(inside(l.radio(i), l.dnsGroup())) << i;
      if (i > 0) {
        EXPECT_TRUE(below(l.radio(i), l.radio(i - 1))) << i;
      }
    }
    // The last radio is the custom choice. The edit shares its row and starts to its right.
    const LayoutRect custom = l.radio(choices - 1);
    EXPECT_EQ(l.customEdit().y, custom.y);
    EXPECT_GE(l.customEdit().x, custom.x + custom.width);
    EXPECT_TRUE(inside(l.customEdit(), l.dnsGroup()));
    EXPECT_TRUE(inside(l.trayAfterConnectCheck(), l.otherSettingsGroup()));
    EXPECT_TRUE(below(l.otherSettingsGroup(), l.dnsGroup()));
    EXPECT_TRUE(below(l.okButton(), l.otherSettingsGroup()));
    EXPECT_EQ(l.okButton().y, l.cancelButton().y);
    for (const LayoutRect& r : {l.dnsGroup(), l.otherSettingsGroup(), l.okButton(), l.cancelButton()})
      EXPECT_TRUE(inside(r, client));
    // The margin under the buttons is 413 - (366 + 32) = 15 for every count.
    EXPECT_EQ(client.height - (l.okButton().y + l.okButton().height), 413 - (366 + 32));  // the same bottom margin
  }
}

}  // namespace
}  // namespace zq
