/*
 * Binds the control models to Qt widgets in both directions. Most binder methods build a sync
 * lambda that copies the model's state into the widget, run it once at once, and register it with
 * addListener on the model's onChanged. Qt signals that only user input raises write the value
 * into the model and then run its action through runHandler. Widgets are held through QPointer, so
 * a sync after the widget is gone does nothing. Models and the Dialogs are held by reference and
 * must outlive every connection.
 */
#include "ui/control_binding.h"
#include "ui/qt_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QVariant>

#include "core/convert.h"

namespace zq {
namespace {

// The model's action, at the event boundary.
void triggerAt(Dialogs& dialogs, Control& model) {
  // Every user-input path below ends here, so each model action runs through runHandler with the
  // binder's Dialogs.
  runHandler(dialogs, [&model] { model.trigger(); });
}

// Called at binding and again on each onChanged.
void syncCommon(const Control& model, QWidget* w) {
  w->setVisible(model.visible());
  w->setEnabled(model.enabled());
  w->setToolTip(q(model.hint()));
}

}  // namespace

void applyTextStyle(const TextControl& model, QWidget* widget) {
  // The view's own style sheet (set before binding) is kept; the colour is added to it.
  static const char* kBase = "zqBaseStyleSheet";
  // The first call stores the widget's own style sheet in a dynamic property. Later calls start
  // from that stored sheet, so the colour rule replaces the last one instead of piling up.
  QVariant base = widget->property(kBase);
  if (!base.isValid()) {
    base = widget->styleSheet();
    widget->setProperty(kBase, base);
  }
  QString sheet = base.toString();
  // Only the low 24 bits are written, as six zero-padded lower-case hex digits. For example
  // 0x0000FF gives "color: #0000ff;". kWindowText adds no rule, so the widget falls back to its
  // stored base sheet.
  if (model.color() != kWindowText)
    sheet += QStringLiteral("color: #%1;").arg(model.color() & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
  // Setting the sheet or the font only when it differs skips needless restyling on every model
  // change.
  if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
  QFont f = widget->font();
  if (f.bold() != model.bold()) {
    f.setBold(model.bold());
    widget->setFont(f);
  }
}

void ControlBinder::run(const Handler& handler) const {
  if (handler) runHandler(dialogs_, handler);
}

void ControlBinder::common(Control& model, QWidget* widget) const {
  // The listeners below outlive the widget in the model's onChanged. The guarded pointer turns
  // null once the widget is deleted, so they then do nothing.
  QPointer<QWidget> w(widget);
  // An object name set beforehand by the view is never overwritten.
  if (widget->objectName().isEmpty()) widget->setObjectName(q(model.name()));
  syncCommon(model, widget);
  addListener(model.onChanged, [&model, w] {
    if (w) syncCommon(model, w);
  });
  addListener(model.onFocus, [w] {
    if (w) w->setFocus(Qt::OtherFocusReason);
  });
}

void ControlBinder::label(TextControl& model, QLabel* widget) const {
  QPointer<QLabel> w(widget);
  auto sync = [&model, w] {
    if (!w) return;
    w->setText(q(model.text()));
    applyTextStyle(model, w);
  };
  // The first run shows the model's current state before any change arrives.
  sync();
  addListener(model.onChanged, sync);
  common(model, widget);
}

void ControlBinder::groupBox(TextControl& model, QGroupBox* widget) const {
  QPointer<QGroupBox> w(widget);
  auto sync = [&model, w] {
    if (w) w->setTitle(q(model.text()));
  };
  sync();
  addListener(model.onChanged, sync);
  common(model, widget);
}

namespace {

void showCaption(TextControl& model, QAbstractButton* widget) {
  QPointer<QAbstractButton> w(widget);
  auto sync = [&model, w] {
    if (!w) return;
    w->setText(q(model.text()));
    applyTextStyle(model, w);
  };
  sync();
  addListener(model.onChanged, sync);
}

}  // namespace

void ControlBinder::button(TextControl& model, QAbstractButton* widget) const {
  showCaption(model, widget);
  common(model, widget);
  // The widget is the connection's context, so the connection ends with it. `d` points at the
  // referred Dialogs, not at the binder.
  QObject::connect(widget, &QAbstractButton::clicked, widget, [d = &dialogs_, &model] { triggerAt(*d, model); });
}

void ControlBinder::radio(RadioButton& model, std::vector<RadioButton*> group, QAbstractButton* widget) const {
  showCaption(model, widget);
  common(model, widget);
  QPointer<QAbstractButton> w(widget);
  auto sync = [&model, w] {
    if (w && w->isChecked() != model.checked()) w->setChecked(model.checked());
  };
  sync();
  addListener(model.onChanged, sync);
  // The group is copied into the lambda. On a click every member, this model included, is set to
  // whether it is this model, so exactly one ends checked.
  QObject::connect(widget, &QAbstractButton::clicked, widget, [d = &dialogs_, &model, group] {
    for (RadioButton* member : group) member->setChecked(member == &model);
    triggerAt(*d, model);
  });
}

void ControlBinder::edit(TextControl& model, QLineEdit* widget) const {
  QPointer<QLineEdit> w(widget);
  auto sync = [&model, w] {
    if (!w) return;
    const QString text = q(model.text());
    // The text is compared first because setText would otherwise rewrite the line on every model
    // change. textEdited below is not raised by setText, so this never loops back into the model.
    if (w->text() != text) w->setText(text);
    applyTextStyle(model, w);
  };
  sync();
  addListener(model.onChanged, sync);
  common(model, widget);
  QObject::connect(widget, &QLineEdit::textEdited, widget, [d = &dialogs_, &model](const QString& text) {
    model.setText(u(text));
    triggerAt(*d, model);
  });
}

void ControlBinder::checkBox(CheckBox& model, QCheckBox* widget) const {
  QPointer<QCheckBox> w(widget);
  auto sync = [&model, w] {
    if (!w) return;
    w->setText(q(model.text()));
    if (w->isChecked() != model.checked()) w->setChecked(model.checked());
    applyTextStyle(model, w);
  };
  sync();
  addListener(model.onChanged, sync);
  common(model, widget);
  // clicked is raised by the user, not by setChecked in the sync, so the model's own updates do
  // not run its action.
  QObject::connect(widget, &QCheckBox::clicked, widget, [d = &dialogs_, &model](bool checked) {
    model.setChecked(checked);
    triggerAt(*d, model);
  });
}

void ControlBinder::comboBox(ComboBox& model, QComboBox* widget) const {
  QPointer<QComboBox> w(widget);
  auto sync = [&model, w] {
    if (!w) return;
    QStringList items;
    for (const std::string& item : model.items()) items << q(item);
    // The items are compared text by text. The list is rebuilt only when one differs, so an
    // unchanged list keeps its selection.
    bool same = w->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i) same = w->itemText(i) == items[i];
    if (!same) {
      w->clear();
      w->addItems(items);
    }
    if (w->currentIndex() != model.itemIndex()) w->setCurrentIndex(model.itemIndex());
    // Only an editable box has its own text to follow.
    if (w->isEditable() && w->currentText() != q(model.text())) w->setEditText(q(model.text()));
  };
  sync();
  addListener(model.onChanged, sync);
  common(model, widget);
  // activated comes only from the user's choice, unlike a setCurrentIndex call in the sync.
  QObject::connect(widget, &QComboBox::activated, widget, [d = &dialogs_, &model](int index) {
    model.setItemIndex(index);
    triggerAt(*d, model);
  });
  // Editability is checked once, at binding.
  if (widget->isEditable() && widget->lineEdit()) {
    QObject::connect(widget->lineEdit(), &QLineEdit::textEdited, widget, [d = &dialogs_, &model](const QString& t) {
      model.setText(u(t));
      triggerAt(*d, model);
    });
  }
}

void ControlBinder::listBox(ListBox& model, QListWidget* widget) const {
  QPointer<QListWidget> w(widget);
  auto sync = [&model, w] {
    if (!w) return;
    const auto& items = model.items();
    // Lines are mostly appended: add the new tail, rebuild only after a clear.
    if (w->count() > static_cast<int>(items.size())) w->clear();
    for (int i = w->count(); i < static_cast<int>(items.size()); ++i) w->addItem(q(items[i]));
    if (!items.empty()) w->scrollToBottom();
  };
  sync();
  addListener(model.onChanged, sync);
  common(model, widget);
}

void ControlBinder::statusBar(StatusBar& model, QStatusBar* widget) const {
  QPointer<QStatusBar> w(widget);
  // One label per panel, created on first binding.
  std::vector<QPointer<QLabel>> panels;
  // panelCount is read once here, so the number of labels is fixed at binding. Each label takes
  // stretch 1 in the bar.
  for (int i = 0; i < model.panelCount(); ++i) {
    auto* l = new QLabel(widget);
    widget->addWidget(l, 1);
    panels.emplace_back(l);
  }
  auto sync = [&model, panels] {
    for (std::size_t i = 0; i < panels.size(); ++i)
      if (panels[i]) panels[i]->setText(q(model.panel(static_cast<int>(i))));
  };
  sync();
  addListener(model.onChanged, sync);
  common(model, widget);
}

// A QAction is not a QWidget, so common() cannot be used. This sync covers visibility, enabled
// state and hint itself, and focus requests are not followed.
void ControlBinder::action(TextControl& model, QAction* widget) const {
  QPointer<QAction> w(widget);
  auto sync = [&model, w] {
    if (!w) return;
    w->setText(q(model.text()));
    w->setVisible(model.visible());
    w->setEnabled(model.enabled());
    w->setToolTip(q(model.hint()));
  };
  sync();
  addListener(model.onChanged, sync);
  QObject::connect(widget, &QAction::triggered, widget, [d = &dialogs_, &model] { triggerAt(*d, model); });
}

void ControlBinder::accessibleNameFrom(TextControl& caption, QWidget* widget) const {
  QPointer<QWidget> w(widget);
  auto sync = [&caption, w] {
    if (w) w->setAccessibleName(q(caption.text()));
  };
  sync();
  addListener(caption.onChanged, sync);
}

void ControlBinder::windowTitle(TextControl& model, QWidget* window) const {
  QPointer<QWidget> w(window);
  auto sync = [&model, w] {
    if (w) w->setWindowTitle(q(model.text()));
  };
  sync();
  addListener(model.onChanged, sync);
}

}  // namespace zq
