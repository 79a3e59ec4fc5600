/*
 * Keeps the rows of the line list and tells the view about each change. Clearing, assigning,
 * appending and sorting are each wrapped between the about-to-reset and reset listeners. On the
 * way out, `endReset` publishes a new snapshot of row identities and addresses for other threads.
 * Rows are found by identity with a linear scan.
 */
#include "catalogue/line_list.h"

#include "catalogue/line_order.h"

namespace zq {

void LineList::endReset() {
  publishOrder();
  if (onReset) onReset();
}

// The new vector is built outside the lock, and only the pointer swap is guarded. A reader still
// holding the old snapshot keeps it alive through its `shared_ptr`.
void LineList::publishOrder() {
  auto next = std::make_shared<std::vector<RowRef>>();
  next->reserve(rows_.size());
  for (const auto& r : rows_) next->push_back(RowRef{r.id, r.record.ip});
  std::lock_guard<std::mutex> lock(orderMutex_);
  order_ = std::move(next);
}

// Returns a copy of the pointer, so the caller's snapshot stays valid after later resets replace
// it.
RowOrder LineList::order() const {
  std::lock_guard<std::mutex> lock(orderMutex_);
  return order_;
}

void LineList::clear() {
  beginReset();
  rows_.clear();
  focused_.reset();
  endReset();
  // The focus listener runs even when no row was focused before.
  if (onFocusChanged) onFocusChanged();
}

void LineList::assign(std::vector<LineRecord> records) {
  beginReset();
  rows_.clear();
  rows_.reserve(records.size());
  // Identities come from a counter that only grows and is never reused. A result for a removed row
  // therefore matches no row.
  for (auto& r : records) rows_.push_back(LineRow{nextId_++, std::move(r)});
  focused_.reset();
  endReset();
  if (onFocusChanged) onFocusChanged();
}

RowId LineList::append(LineRecord record) {
  beginReset();
  const RowId id = nextId_++;
  rows_.push_back(LineRow{id, std::move(record)});
  endReset();
  return id;
}

int LineList::indexOf(RowId id) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return static_cast<int>(i);
  return -1;
}

const LineRow* LineList::find(RowId id) const {
  const int i = indexOf(id);
  return i < 0 ? nullptr : &rows_[static_cast<std::size_t>(i)];
}

bool LineList::update(RowId id, const std::function<void(LineRecord&)>& change) {
  const int i = indexOf(id);
  if (i < 0) return false;
  change(rows_[static_cast<std::size_t>(i)].record);
  if (onRowChanged) onRowChanged(i);
  return true;
}

void LineList::setFocused(std::optional<RowId> id) {
  // An identity that is no longer in the list counts as no focus. Setting the same focus again
  // sends no notification.
  if (id && indexOf(*id) < 0) id.reset();
  if (id == focused_) return;
  focused_ = id;
  if (onFocusChanged) onFocusChanged();
}

void LineList::setFocusedIndex(int index) {
  // An index such as -1 or `count()` clears the focus.
  if (index < 0 || index >= count()) setFocused(std::nullopt);
  else setFocused(rows_[static_cast<std::size_t>(index)].id);
}

void LineList::setSortState(int column, bool ascending) {
  sortColumn_ = column;
  ascending_ = ascending;
  if (onSortStateChanged) onSortStateChanged();
}

void LineList::sort() {
  // The flag is set before `beginReset`, so the listeners on both sides of the reset see a
  // reordering.
  reordering_ = true;
  beginReset();
  const int column = sortColumn_;
  const bool asc = ascending_;
  mergeSortRows<LineRow>(rows_, [column, asc](const LineRow& a, const LineRow& b) {
    return compareLines(a.record, b.record, column, column, asc);
  });
  endReset();
  reordering_ = false;
}

}  // namespace zq
