/*
 * A fixed-size, modal, always-on-top dialog whose label and buttons are bound to an
 * UpdateNoticeForm; the form ends the dialog through the close hook set here, and showUpdateNotice
 * runs it to completion.
 */
#include "ui/update_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widget_placement.h"

namespace zq {

UpdateWindow::UpdateWindow(AppContext& ctx, UpdateNoticeForm& form, QWidget* parent)
    : QDialog(parent), binder_(ctx.dialogs), form_(&form) {
  // The form closes the window by ending exec; the destructor clears this hook, since the form
  // outlives the window.
  form.setClose([this] { done(QDialog::Accepted); });
  setModal(true);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(360, 150);

  noticeLabel = new QLabel(this);
  noticeLabel->setWordWrap(true);
  downloadButton = new QPushButton(this);
  laterButton = new QPushButton(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(downloadButton);
  buttons->addWidget(laterButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(noticeLabel, 1);
  layout->addLayout(buttons);

  form_->noticeLabel.setColor(kRed);
  binder_.windowTitle(form_->caption, this);
  binder_.label(form_->noticeLabel, noticeLabel);
  binder_.button(form_->downloadButton, downloadButton);
  binder_.button(form_->laterButton, laterButton);

  downloadButton->setDefault(true);
  centreOnParentScreen(this);
}

// Clicking the button, rather than rejecting, sends both through the later button's bound handler.
void UpdateWindow::reject() {
  // Escape and the close box: later.
  laterButton->click();
}

UpdateWindow::~UpdateWindow() { form_->setClose(nullptr); }

void UpdateWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The form's show handler runs only once the base class has shown the window.
  binder_.run(form_->window.show);
}

void showUpdateNotice(AppContext& ctx, QWidget* parent) {
  UpdateNoticeForm form(ctx);
  UpdateWindow window(ctx, form, parent);
  window.exec();
}

}  // namespace zq
