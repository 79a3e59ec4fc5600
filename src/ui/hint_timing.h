#pragma once
// The program's hint timing, for every window: a control's hint shows at once,
// hides after ten seconds, and moving to a neighbouring control shows its hint
// after a short pause.
class QApplication;

namespace zq {

struct HintTiming {
  int showDelayMs = 0;
  int hideAfterMs = 10000;
  int shortPauseMs = 100;
};

// Installs the timing on the application (its style and a hint filter).
void applyHintTiming(QApplication& app, HintTiming timing = {});

}  // namespace zq
