#pragma once
// The update notice window: a modal Qt view over UpdateNoticeForm.
#include <QDialog>
#include <memory>

#include "core/app_context.h"
#include "app/update_notice.h"
#include "ui/control_binding.h"

class QLabel;
class QPushButton;

namespace zq {

class UpdateWindow : public QDialog {
  Q_OBJECT
 public:
  // A window over `form`, which outlives it; the window gives the form its close hook.
  UpdateWindow(AppContext& ctx, UpdateNoticeForm& form, QWidget* parent = nullptr);
  ~UpdateWindow() override;

  UpdateNoticeForm& form() { return *form_; }

  // Escape and the close box: the later button.
  void reject() override;

  QLabel* noticeLabel = nullptr;
  QPushButton* downloadButton = nullptr;
  QPushButton* laterButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ControlBinder binder_;
  UpdateNoticeForm* form_;
};

// A new notice window, shown modally and destroyed afterwards.
void showUpdateNotice(AppContext& ctx, QWidget* parent = nullptr);

}  // namespace zq
