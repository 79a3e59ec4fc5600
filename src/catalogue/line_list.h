#pragma once
// The model of the line list view `lineTable`: rows in display order, each owning one
// `LineRecord`, the focused row, the header's sort state and `currentNode`.
// Rows have a stable identity, so a late result for a row that was removed
// finds nothing and is dropped. Lives on the user-interface thread; the only
// cross-thread reads are `batchTesting` and the published order snapshot.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/line_record.h"

namespace zq {

using RowId = std::uint64_t;

struct LineRow {
  RowId id = 0;
  LineRecord record;
};

// What the batch worker may read off the user-interface thread: the rows'
// identities and addresses in display order, as of the last change of order.
struct RowRef {
  RowId id;
  std::string ip;
};
using RowOrder = std::shared_ptr<const std::vector<RowRef>>;

class LineList {
 public:
  LineList() = default;
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;

  const std::vector<LineRow>& rows() const { return rows_; }
  int count() const { return static_cast<int>(rows_.size()); }
  bool empty() const { return rows_.empty(); }
  const LineRow& at(int index) const { return rows_.at(static_cast<std::size_t>(index)); }

  // Removes every row (their records go with them); no row is focused after.
  void clear();
  // Replaces all rows at once, in the given order.
  void assign(std::vector<LineRecord> records);
  // Appends one row and returns its identity.
  RowId append(LineRecord record);

  // -1 / nullptr when the row is gone.
  int indexOf(RowId id) const;
  const LineRow* find(RowId id) const;
  // Changes one row's record and tells the view; false when the row is gone.
  bool update(RowId id, const std::function<void(LineRecord&)>& change);

  // The focused row (the view's current row).
  std::optional<RowId> focused() const { return focused_; }
  const LineRow* focusedRow() const { return focused_ ? find(*focused_) : nullptr; }
  void setFocused(std::optional<RowId> id);
  void setFocusedIndex(int index);

  // The header's sort state: column (initially 1) and direction (initially ascending).
  int sortColumn() const { return sortColumn_; }
  bool ascending() const { return ascending_; }
  void setSortState(int column, bool ascending);
  // Re-sorts the rows by the header's sort column (see compareLines).
  void sort();
  // True while the reset listeners run for a re-sort: the same rows, reordered.
  bool reordering() const { return reordering_; }

  // The order as the batch worker sees it; safe to call from any thread.
  RowOrder order() const;

  // The row from which the automatic line change continues (the row last connected).
  std::optional<RowId> currentNode;
  // True while the batch latency test runs: written on the user-interface
  // thread, read by the batch worker and the echo tasks.
  std::atomic<bool> batchTesting{false};

  // The view's listeners.
  std::function<void()> onAboutToReset;   // rows about to be replaced or reordered
  std::function<void()> onReset;          // rows replaced or reordered
  std::function<void(int index)> onRowChanged;
  std::function<void()> onFocusChanged;
  std::function<void()> onSortStateChanged;  // header glyph

 private:
  void beginReset() { if (onAboutToReset) onAboutToReset(); }
  void endReset();
  void publishOrder();

  std::vector<LineRow> rows_;
  RowId nextId_ = 1;
  std::optional<RowId> focused_;
  int sortColumn_ = 1;
  bool ascending_ = true;
  bool reordering_ = false;
  mutable std::mutex orderMutex_;
  RowOrder order_ = std::make_shared<const std::vector<RowRef>>();
};

}  // namespace zq
