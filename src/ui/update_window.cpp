#include "ui/update_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zq {

UpdateWindow::UpdateWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), binder_(ctx.dialogs),
      form_(std::make_unique<UpdateNoticeForm>(ctx, [this] { done(QDialog::Accepted); })) {
  setModal(true);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(360, 150);

  sLabel1 = new QLabel(this);
  sLabel1->setWordWrap(true);
  sButton1 = new QPushButton(this);
  sButton2 = new QPushButton(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(sButton1);
  buttons->addWidget(sButton2);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sLabel1, 1);
  layout->addLayout(buttons);

  form_->sLabel1.setColor(kRed);
  binder_.windowTitle(form_->caption, this);
  binder_.label(form_->sLabel1, sLabel1);
  binder_.button(form_->sButton1, sButton1, [this] { form_->sButton1Click(); });
  binder_.button(form_->sButton2, sButton2, [this] { form_->sButton2Click(); });

  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  binder_.run([this] { form_->FormShow(); });
}

void showUpdateNotice(AppContext& ctx, QWidget* parent) {
  UpdateWindow window(ctx, parent);
  window.exec();
}

}  // namespace zq
