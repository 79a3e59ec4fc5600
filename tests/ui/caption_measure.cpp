/*
 * Walks a window and its descendants that are visible within it, and for each captioned control
 * appends a CaptionWidth: a name, the caption, the room the text needs and the room the control
 * gives. Needed room comes from textWidth in the widget's own font. Given room comes from the
 * style's sub-element or sub-control rectangles, so frames, indicators and padding are already
 * taken off. Labels and check boxes that wrap report heights instead of widths, with " (height)"
 * in the name. frameOf and workAreaOf turn window and screen geometry into ScreenRect through
 * screenRectOf.
 */
#include "caption_measure.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>

#include "ui/widget_placement.h"
#include "ui/wrapping_check_box.h"

namespace zq {

namespace {

// The object name when one is set, otherwise the Qt class name, so unnamed controls still get a
// label in the results.
std::string controlName(const QWidget* w) {
  const QString name = w->objectName();
  return (name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name).toStdString();
}

// The widest line of `text` in `font`, mnemonic ampersands left out.
int textWidth(const QFont& font, QString text) {
  // A doubled ampersand is a literal one and a single one marks a mnemonic: doubles are parked on
  // character 1, singles removed, then the placeholder turned back, so "Save && &Quit" is measured
  // as "Save & Quit".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
  const QFontMetrics fm(font);
  int widest = 0;
  // Each line is measured on its own and the widest wins; an empty caption gives 0.
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
  return widest;
}

void measureLabel(QLabel* l, std::vector<CaptionWidth>& out) {
  // Rich text is skipped because its drawn width is not the plain advance of the string; AutoText
  // counts as rich whenever Qt's heuristic says it might be.
  if (l->text().isEmpty() || l->textFormat() == Qt::RichText ||
      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
    return;
  // The margin is taken off on both sides, the indent once, and a negative indent counts as zero.
  const int margins = 2 * l->margin() + std::max(0, l->indent());
  const int given = l->contentsRect().width() - margins;
  if (l->wordWrap()) {
    // A wrapping caption has the width; it needs the height.
    QTextDocument doc;
    doc.setDefaultFont(l->font());
    // A zero document margin lets the laid-out height be compared with the label's contents height
    // less its margins.
    doc.setDocumentMargin(0);
    doc.setPlainText(l->text());
    doc.setTextWidth(given);
    out.push_back({controlName(l) + " (height)", l->text().toStdString(), static_cast<int>(doc.size().height()),
                   l->contentsRect().height() - 2 * l->margin()});
    return;
  }
  out.push_back({controlName(l), l->text().toStdString(), textWidth(l->font(), l->text()), given});
}

void measureButton(QAbstractButton* b, std::vector<CaptionWidth>& out) {
  if (b->text().isEmpty()) return;
  QStyle* style = b->style();
  QRect contents;
  int icon = 0;
  // Each branch fills the style option the way the control would be drawn, so the style's contents
  // rectangle matches what the user sees.
  if (auto* push = qobject_cast<QPushButton*>(b)) {
    QStyleOptionButton opt;
    opt.initFrom(push);
    opt.text = push->text();
    opt.icon = push->icon();
    opt.iconSize = push->iconSize();
    if (push->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    contents = style->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
    // An icon uses its width plus 4 pixels of the caption's room, so it is added to the needed
    // width.
    if (!push->icon().isNull()) icon = push->iconSize().width() + 4;
  } else if (auto* wrapping = qobject_cast<WrappingCheckBox*>(b); wrapping && wrapping->wraps()) {
    // A caption on more lines has the width; it needs the height.
    out.push_back({controlName(b) + " (height)", b->text().toStdString(), wrapping->heightForWidth(b->width()),
                   b->height()});
    // A WrappingCheckBox that does not wrap skips this branch and is measured by width in the
    // check box branch below.
    return;
  } else if (auto* check = qobject_cast<QCheckBox*>(b)) {
    QStyleOptionButton opt;
    opt.initFrom(check);
    opt.text = check->text();
    contents = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, check);
  } else if (auto* radio = qobject_cast<QRadioButton*>(b)) {
    QStyleOptionButton opt;
    opt.initFrom(radio);
    opt.text = radio->text();
    contents = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio);
  } else {
    // Other button kinds, such as tool buttons, record nothing.
    return;
  }
  out.push_back({controlName(b), b->text().toStdString(), textWidth(b->font(), b->text()) + icon, contents.width()});
}

void measureGroupTitle(QGroupBox* g, std::vector<CaptionWidth>& out) {
  if (g->title().isEmpty()) return;
  QStyleOptionGroupBox opt;
  opt.initFrom(g);
  opt.text = g->title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = g->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  // The label rectangle gives where the style starts the title; its left edge plus the text width
  // must fit inside the box width.
  const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
  // The title starts where the style puts it and may run to the box's right edge.
  out.push_back({controlName(g) + " (title)", g->title().toStdString(), label.left() + textWidth(g->font(), g->title()),
                 g->width()});
}

void measureComboBox(QComboBox* c, std::vector<CaptionWidth>& out) {
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = c->isEditable();
  const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
  // Every item is compared with the edit field's width, the room the current item is shown in; an
  // empty combo box records nothing.
  for (int i = 0; i < c->count(); ++i)
    out.push_back({controlName(c) + " (item)", c->itemText(i).toStdString(), textWidth(c->font(), c->itemText(i)),
                   field.width()});
}

// Each section as the header draws it when the list is sorted by that column
// (the sort arrow may take room from the caption): the caption's room is the
// style's label rectangle, the one the header elides the caption to.
void measureHeader(QHeaderView* h, std::vector<CaptionWidth>& out) {
  QAbstractItemModel* model = h->model();
  // Without a model there are no section captions to read.
  if (!model) return;
  for (int i = 0; i < h->count(); ++i) {
    if (h->isSectionHidden(i)) continue;
    const QString text = model->headerData(i, h->orientation(), Qt::DisplayRole).toString();
    QStyleOptionHeader opt;
    opt.initFrom(h);
    opt.state |= QStyle::State_Horizontal;
    opt.rect = QRect(0, 0, h->sectionSize(i), h->height());
    opt.section = i;
    opt.text = text;
    opt.orientation = h->orientation();
    opt.textAlignment = h->defaultAlignment();
    opt.fontMetrics = QFontMetrics(h->font());
    // The sort indicator is drawn as SortDown whenever the header shows one, so every column is
    // checked as if sorted by it.
    opt.sortIndicator = h->isSortIndicatorShown() ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    const QRect label = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
    // Sections are named after the header's parent widget, normally the table, plus the column
    // index.
    out.push_back({controlName(h->parentWidget()) + " (column " + std::to_string(i) + ")", text.toStdString(),
                   textWidth(h->font(), text), label.width()});
  }
}

}  // namespace

std::vector<CaptionWidth> measureCaptions(QWidget* window) {
  std::vector<CaptionWidth> out;
  // findChildren returns all descendants, not only direct children; the window is put first so a
  // window that is itself a captioned control is measured too.
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    // isVisibleTo skips widgets hidden directly or under a hidden ancestor; the window itself is
    // kept whether or not it is shown.
    if (!w->isVisibleTo(window) && w != window) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) measureLabel(l, out);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) measureButton(b, out);
    else if (auto* c = qobject_cast<QComboBox*>(w)) measureComboBox(c, out);
    else if (auto* h = qobject_cast<QHeaderView*>(w)) measureHeader(h, out);
    // Checked outside the else chain, so a group box's title is measured whatever the chain above
    // did.
    if (auto* g = qobject_cast<QGroupBox*>(w)) measureGroupTitle(g, out);
  }
  return out;
}

ScreenRect frameOf(QWidget* window) { return screenRectOf(window->frameGeometry()); }

ScreenRect workAreaOf(QWidget* window) {
  QScreen* screen = window->screen();
  // A window not on any screen gives an empty ScreenRect.
  return screen ? screenRectOf(screen->availableGeometry()) : ScreenRect{};
}

}  // namespace zq
