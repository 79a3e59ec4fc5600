#pragma once
// Sorting of the line list (`compareLines`): every sort is requested as an
// ascending sort on the header's sort column and the comparison folds the
// header's direction in; it never answers "equal" on the sort column.
#include <functional>
#include <string_view>
#include <vector>

#include "catalogue/line_record.h"

namespace zq {

// Delay key of column 1: the delay as an integer; any text that is not an
// integer ("NA", a failure text) counts as 37000000, after every measured row.
int delayKey(std::string_view delay);

// Online rates by their leading number as numbers (so 9% < 80% < 100%); texts
// without a leading number come after every number and compare by code units.
// Returns <0, 0, >0.
int compareOnlineRates(std::string_view a, std::string_view b);

// <0: A before B, >0: A after B, 0 only when `column` is not `sortColumn`.
int compareLines(const LineRecord& a, const LineRecord& b, int column, int sortColumn, bool ascending);

// The view's merge sort: on each comparison the left row is taken when the
// comparison answers <= 0. Ascending ties keep their order; descending ties
// come out reversed, as the comparison asks.
template <typename T>
void mergeSortRows(std::vector<T>& rows, const std::function<int(const T&, const T&)>& compare) {
  if (rows.size() < 2) return;
  std::vector<T> buffer(rows.size());
  std::function<void(std::size_t, std::size_t)> sortRange = [&](std::size_t lo, std::size_t hi) {
    if (hi - lo < 2) return;
    const std::size_t mid = lo + (hi - lo) / 2;
    sortRange(lo, mid);
    sortRange(mid, hi);
    std::size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) buffer[k++] = std::move(compare(rows[i], rows[j]) <= 0 ? rows[i++] : rows[j++]);
    while (i < mid) buffer[k++] = std::move(rows[i++]);
    while (j < hi) buffer[k++] = std::move(rows[j++]);
    for (std::size_t n = lo; n < hi; ++n) rows[n] = std::move(buffer[n]);
  };
  sortRange(0, rows.size());
}

}  // namespace zq
