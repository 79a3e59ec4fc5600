/*
 * Puts LineList on screen as a three-column table. LineListModel reads row texts and column
 * captions from LineSelection and MainControls and turns the list's reset, row and caption
 * notifications into Qt model signals. LineCellDelegate paints each cell from LineSelection's cell
 * paint. LineListView sends clicks, keys, header clicks and context-menu items to the line-table
 * actions through runHandler. Focus moves both ways: a current-row change sets the list's focused
 * index, and the list's focus and reset notifications select that row again, with syncing_
 * stopping the echo. A reordering reset keeps the scroll position.
 */
#include "ui/line_list_view.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPainter>

#include "core/convert.h"

namespace zq {
namespace {

// Unpacks a 0xRRGGBB value into its three 8-bit channels; for example 0x376D7D gives red 55, green
// 109, blue 125. Bits above the low 24 are dropped.
QColor qc(Rgb c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }


// Adds a row handler to a single std::function slot without dropping the one already there. An
// empty slot takes `next` as it is. Otherwise the slot becomes a lambda that calls the earlier
// handler first and then `next`, both with the same row.
void chainRow(std::function<void(int)>& slot, std::function<void(int)> next) {
  if (!slot) {
    slot = std::move(next);
    return;
  }
  slot = [first = std::move(slot), second = std::move(next)](int i) {
    first(i);
    second(i);
  };
}

const QColor kSelection(55, 109, 125);
// 255 − 200 leaves an alpha of 55 of 255, so about a fifth of the selection colour lies over the
// cell's own fill.
constexpr int kSelectionAlpha = 255 - 200;  // blend factor 200: mostly the cell shows through

}  // namespace

// ---- model ------------------------------------------------------------------

LineListModel::LineListModel(LineList& list, LineSelection& form, MainControls& main, QObject* parent)
    : QAbstractTableModel(parent), list_(list), form_(form), main_(main) {
  // The list's reset is wrapped in the model's begin/end reset. Attached views drop their indexes
  // before the rows change and read them again afterwards.
  addListener(list_.onAboutToReset, [this] { beginResetModel(); });
  addListener(list_.onReset, [this] { endResetModel(); });
  // A change to one row repaints all three of its columns.
  chainRow(list_.onRowChanged, [this](int row) { emit dataChanged(index(row, 0), index(row, 2)); });
  // A change to any of the three column captions makes the header read sections 0 to 2 again.
  for (Label* caption : {&main_.lineNameColumn, &main_.lineDelayColumn, &main_.lineOnlineRateColumn})
    addListener(caption->onChanged, [this] { emit headerDataChanged(Qt::Horizontal, 0, 2); });
}

// The table is flat: only the invisible root has rows and columns, and a valid parent (a cell) has
// none.
int LineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.count(); }
int LineListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  // An index at or past the list's count gives an empty value instead of reaching list_.at.
  if (!index.isValid() || index.row() >= list_.count()) return {};
  // Only display text is served. Colours and fonts come from the delegate's own lookup, so every
  // other role is empty.
  if (role == Qt::DisplayRole) return q(form_.lineCellText(list_.at(index.row()).record, index.column()));
  return {};
}

QVariant LineListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and roles other than display fall back to the base class.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  const Label* captions[] = {&main_.lineNameColumn, &main_.lineDelayColumn, &main_.lineOnlineRateColumn};
  // Sections outside 0..2 give an empty value.
  return section >= 0 && section < 3 ? QVariant(q(captions[section]->text())) : QVariant();
}

// ---- delegate ---------------------------------------------------------------

void LineCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A row the list no longer has is not painted at all.
  if (index.row() >= list_.count()) return;
  const CellPaint paint = form_.lineCellPaint(index.row());
  painter->save();
  const QRect cell = option.rect;
  // The band fill reaches kCellPaintMargin past each side of the cell, so the fills of
  // neighbouring cells overlap at their shared borders.
  const QRect fill = cell.adjusted(-kCellPaintMargin, 0, kCellPaintMargin, 0);
  if (paint.background) painter->fillRect(fill, qc(*paint.background));
  // Selection is a translucent layer over the band. The top and bottom lines in the full selection
  // colour are drawn only when the cell has focus, when the option has no widget, or when the view
  // itself holds focus.
  if (option.state & QStyle::State_Selected) {
    QColor blend = kSelection;
    blend.setAlpha(kSelectionAlpha);
    painter->fillRect(cell, blend);
    if (option.state & QStyle::State_HasFocus || option.widget == nullptr || option.widget->hasFocus()) {
      painter->setPen(kSelection);
      painter->drawLine(cell.topLeft(), cell.topRight());
      painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    }
  }
  painter->setPen(QColor(220, 220, 220));  // horizontal grid line
  painter->drawLine(cell.bottomLeft(), cell.bottomRight());

  QFont font = option.font;
  // Boldness comes from the cell paint, not from the item's font.
  font.setBold(paint.bold);
  painter->setFont(font);
  // When the cell paint has no text colour, the palette's text colour is used.
  painter->setPen(paint.textColor ? qc(*paint.textColor) : option.palette.color(QPalette::Text));
  const QString text = index.data(Qt::DisplayRole).toString();
  // The text is inset 4 px from the left and 2 px from the right. It is elided to width − 6,
  // matching that inset, so a 190-px name column has 184 px for text before the ellipsis.
  painter->drawText(cell.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(font).elidedText(text, Qt::ElideRight, cell.width() - 6));
  // Restoring undoes the pen and font changes, so the next cell starts from the view's own painter
  // state.
  painter->restore();
}

// ---- view -------------------------------------------------------------------

LineListView::LineListView(LineList& list, LineSelection& form, MainControls& main, Dialogs& dialogs, QWidget* parent)
    : QTableView(parent), list_(list), actions_(main.lineTableActions), dialogs_(dialogs) {
  // The view is the model's parent and so owns it.
  model_ = new LineListModel(list, form, main, this);
  setModel(model_);
  setItemDelegate(new LineCellDelegate(list, form, this));
  // Only whole rows are selected, one at a time, and cells are never edited: the table only
  // mirrors LineList.
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);  // the delegate draws horizontal lines only
  setWordWrap(false);
  setFocusPolicy(Qt::StrongFocus);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The minimum first: the skin's header padding would otherwise hold the rows at 21 pixels.
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  QHeaderView* header = horizontalHeader();
  header->setFixedHeight(kHeaderHeight);
  // Columns can be dragged and resized by hand. sectionClicked still reports logical indexes, so
  // headerClick gets the model's column number whatever the on-screen order.
  header->setSectionsMovable(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setHighlightSections(false);
  // The indicator only shows LineList's sort state, through showSortState. The view's own sorting
  // is not switched on.
  header->setSortIndicatorShown(true);
  header->setStretchLastSection(false);
  for (int c = 0; c < 3; ++c) setColumnWidth(c, kColumnWidths[c]);
  // A double click on a divider sizes the column to fit.
  connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int c) { resizeColumnToContents(c); });
  // headerClick is looked up when the click happens, not when connected, and an empty handler does
  // nothing.
  connect(header, &QHeaderView::sectionClicked, this, [this](int c) {
    run([this, c] {
      if (actions_.headerClick) actions_.headerClick(c);
    });
  });

  // A user's row change moves the list's focus, and no current index sets −1. While showFocusedRow
  // is pushing the list's focus into the view, syncing_ stops the change from being written back.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (syncing_) return;
    list_.setFocusedIndex(current.isValid() ? current.row() : -1);
  });
  connect(this, &QAbstractItemView::clicked, this, [this] { run(actions_.click); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { run(actions_.doubleClick); });
  // A click below the last row (where Qt reports no click) ends the focus and
  // runs the handler too: it selects the first line.

  lineMenu_ = new QMenu(this);
  // Each of the three menu items gets an action whose text, visibility and enabled state follow
  // the item's onChanged. Here only the text and visibility are set at the start; the enabled
  // state is set from the first change on.
  for (MenuItem* item : {&main.linePingItem, &main.lineConnectItem, &main.lineCopyNameItem}) {
    QAction* action = lineMenu_->addAction(q(item->text()));
    action->setVisible(item->visible());
    addListener(item->onChanged, [action, item] {
      action->setText(q(item->text()));
      action->setVisible(item->visible());
      action->setEnabled(item->enabled());
    });
    // Triggering runs the item's own trigger through run, like every other table action.
    connect(action, &QAction::triggered, this, [this, item] { run([item] { item->trigger(); }); });
  }
  setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu opens at the click point, mapped from viewport to screen coordinates, for any
  // position, including empty space below the rows.
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { lineMenu_->popup(viewport()->mapToGlobal(pos)); });

  addListener(list_.onSortStateChanged, [this] { showSortState(); });
  // A re-sort (every 2 s during a batch test) keeps what the user is looking
  // at: the scroll position stays and the focused record stays focused, wherever
  // it moved.
  addListener(list_.onAboutToReset, [this] {
    // Only a reordering reset records both scroll bars. Any other reset clears the kept position,
    // so onReset simply scrolls to the focused row.
    keptScroll_ = list_.reordering() ? std::optional<QPoint>(QPoint(horizontalScrollBar()->value(),
                                                                      verticalScrollBar()->value()))
                                     : std::nullopt;
  });
  addListener(list_.onReset, [this] {
    // Without a kept position, the focused row is selected and scrolled into view in the usual
    // way.
    if (!keptScroll_) {
      showFocusedRow();
      return;
    }
    const QPoint kept = *keptScroll_;
    keptScroll_.reset();
    // Auto-scroll is off while the focused row is selected again, so selecting it does not move
    // the view. Afterwards the earlier setting is restored.
    const bool autoScrolling = hasAutoScroll();
    setAutoScroll(false);
    showFocusedRow();
    setAutoScroll(autoScrolling);
    // The pending layout runs now, so the scroll bar ranges fit the new rows before the kept
    // values are put back.
    executeDelayedItemsLayout();
    horizontalScrollBar()->setValue(kept.x());
    verticalScrollBar()->setValue(kept.y());
  });
  // Any change to the list's focus selects the matching row.
  addListener(list_.onFocusChanged, [this] { showFocusedRow(); });
  showSortState();
}

void LineListView::run(const std::function<void()>& action) {
  // Empty actions are skipped; the others run through runHandler with the dialogs.
  if (action) runHandler(dialogs_, action);
}

void LineListView::showSortState() {
  // The indicator follows the list's sort column and direction, including the initial call at the
  // end of the constructor.
  horizontalHeader()->setSortIndicator(list_.sortColumn(), list_.ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void LineListView::showFocusedRow() {
  // syncing_ stays set for the whole selection change, so the currentRowChanged handler does not
  // write the same focus back into the list.
  syncing_ = true;
  // A missing focus, or a focused record no longer in the list (indexOf below 0), clears the
  // selection.
  const int row = list_.focused() ? list_.indexOf(*list_.focused()) : -1;
  if (row < 0) {
    selectionModel()->clear();
  } else {
    selectionModel()->setCurrentIndex(model_->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  syncing_ = false;
  // The viewport is repainted in full even when the selection did not change.
  viewport()->update();
}

void LineListView::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  // The base class handles the press first. Only a left press where no index lies under the
  // pointer clears the focus and then runs the click action.
  if (event->button() != Qt::LeftButton || indexAt(event->position().toPoint()).isValid()) return;
  list_.setFocusedIndex(-1);
  run(actions_.click);
}

void LineListView::keyPressEvent(QKeyEvent* event) {
  // Return and Enter run the enter action and are not passed on, so QTableView's own key handling
  // never sees them.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    run(actions_.enter);
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace zq
