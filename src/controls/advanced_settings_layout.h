#pragma once
// The advanced settings window's layout, in pixels of a 96 DPI screen, shared by
// both front-ends: the DNS group with one radio row per choice (the custom
// choice last, its edit beside it), the group of other settings, and OK and
// Cancel. It grows by one row height for each choice beyond six; with six it is
// the window's designed layout.
namespace zq {

struct LayoutRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  constexpr bool operator==(const LayoutRect&) const = default;
};

class AdvancedSettingsLayout {
 public:
  static constexpr int kDesignedChoices = 6;
  static constexpr int kRowHeight = 38;

  constexpr explicit AdvancedSettingsLayout(int choices) : choices_(choices < 1 ? 1 : choices) {}

  constexpr int clientWidth() const { return 644; }
  constexpr int clientHeight() const { return 413 + extra(); }

  // In the window.
  constexpr LayoutRect dnsGroup() const { return {16, 10, 612, 262 + extra()}; }
  constexpr LayoutRect otherSettingsGroup() const { return {16, 284 + extra(), 612, 66}; }
  constexpr LayoutRect okButton() const { return {404, 366 + extra(), 100, 32}; }
  constexpr LayoutRect cancelButton() const { return {520, 366 + extra(), 100, 32}; }

  // In the DNS group: the radio of choice `i` (0 at the top); the last, the
  // custom choice, is narrow to leave room for its edit.
  constexpr LayoutRect radio(int i) const { return {24, 28 + i * kRowHeight, i == choices_ - 1 ? 150 : 560, 24}; }
  constexpr LayoutRect customEdit() const { return {180, radio(choices_ - 1).y, 300, 24}; }
  // In the group of other settings.
  constexpr LayoutRect trayAfterConnectCheck() const { return {24, 28, 560, 24}; }

  constexpr int choices() const { return choices_; }

 private:
  constexpr int extra() const { return (choices_ - kDesignedChoices) * kRowHeight; }
  int choices_;
};

}  // namespace zq
