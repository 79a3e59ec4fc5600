#pragma once
// The ping test window: client 254 x 205, the reply list and the retry
// button. Passive view over PingForm; shown beside the main window, not modal.
#include <QWidget>

#include "catalogue/ping_form.h"
#include "ui/control_binding.h"

class QListWidget;
class QPushButton;

namespace zq {

class PingWindow : public QWidget {
  Q_OBJECT
 public:
  PingWindow(PingForm& form, const ControlBinder& binder, QWidget* mainWindow);

  QListWidget* replyList() const { return list_; }
  QPushButton* retestButton() const { return button_; }

 private:
  PingForm& form_;
  QWidget* mainWindow_;
  QListWidget* list_;
  QPushButton* button_;
};

}  // namespace zq
