#pragma once
// The line list `lineTable`: a table view over LineList. Passive: it shows the rows,
// paints them by the catalogue's drawing rule, and its clicks, keys, header clicks
// and context menu `lineMenu` run the main controls' line-table actions and menu items.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QPoint>
#include <QTableView>
#include <optional>

#include "core/dialogs.h"
#include "controls/main_controls.h"
#include "catalogue/line_selection.h"
#include "catalogue/line_list.h"

class QMenu;

namespace zq {

class LineListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  LineListModel(LineList& list, LineSelection& form, MainControls& main, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  LineList& list_;
  LineSelection& form_;
  MainControls& main_;
};

// Paints a cell: the band or focused-row fill (widened by 4 px each side), the
// blended selection, a horizontal grid line, then the text.
class LineCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  LineCellDelegate(LineList& list, LineSelection& form, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), list_(list), form_(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  LineList& list_;
  LineSelection& form_;
};

class LineListView : public QTableView {
  Q_OBJECT
 public:
  static constexpr int kColumnWidths[3] = {190, 80, 75};
  static constexpr int kRowHeight = 20;
  static constexpr int kHeaderHeight = 22;

  LineListView(LineList& list, LineSelection& form, MainControls& main, Dialogs& dialogs, QWidget* parent = nullptr);

  QMenu* lineMenu() const { return lineMenu_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void showSortState();
  void showFocusedRow();
  // Runs one of the table's actions at the event boundary.
  void run(const std::function<void()>& action);

  LineList& list_;
  LineTableActions& actions_;
  Dialogs& dialogs_;
  LineListModel* model_;
  QMenu* lineMenu_;
  bool syncing_ = false;
  std::optional<QPoint> keptScroll_;  // during a re-sort
};

}  // namespace zq
