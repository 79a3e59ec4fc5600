#include "ui/hint_timing.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

namespace zq {
namespace {

class HintTimingStyle : public QProxyStyle {
 public:
  HintTimingStyle(QStyle* base, HintTiming timing) : QProxyStyle(base), timing_(timing) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return timing_.showDelayMs;
    if (hint == SH_ToolTip_FallAsleepDelay) return timing_.shortPauseMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  HintTiming timing_;
};

// Shows a control's own hint for the set time (Qt's default depends on the
// text's length).
class HintHideFilter : public QObject {
 public:
  HintHideFilter(QObject* parent, int hideAfterMs) : QObject(parent), hideAfterMs_(hideAfterMs) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->toolTip().isEmpty()) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), hideAfterMs_);
    return true;
  }

 private:
  int hideAfterMs_;
};

}  // namespace

void applyHintTiming(QApplication& app, HintTiming timing) {
  // The proxy takes over a fresh instance of the current style's kind.
  app.setStyle(new HintTimingStyle(QStyleFactory::create(app.style()->name()), timing));
  app.installEventFilter(new HintHideFilter(&app, timing.hideAfterMs));
}

}  // namespace zq
