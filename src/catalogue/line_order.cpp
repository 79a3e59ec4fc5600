/*
 * Provides the sort keys for the line list's three sortable columns. The name column compares by
 * code units, the delay column by an integer key, and the online rate by its leading number.
 * `compareLines` folds the three-way result and the header's direction into a strict
 * before-or-after answer.
 */
#include "catalogue/line_order.h"

#include <optional>

#include "core/convert.h"

namespace zq {
namespace {

constexpr int kUnmeasuredDelay = 37000000;

int compareText(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // by code units, no locale
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The number a text starts with ("80%" -> 80, "99.5 %" -> 99.5), if any.
std::optional<double> leadingNumber(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  const std::size_t start = i;
  double value = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') value = value * 10 + (t[i++] - '0');
  // Text with no leading digit, such as "NA" or "-5", has no number.
  if (i == start) return std::nullopt;
  // A fraction is read only when a digit follows the dot. "99.5 %" gives 99.5, while "80." stays
  // 80.
  if (i + 1 < t.size() && t[i] == '.' && t[i + 1] >= '0' && t[i + 1] <= '9') {
    double scale = 0.1;
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, scale /= 10) value += (t[i] - '0') * scale;
  }
  return value;
}

}  // namespace

int delayKey(std::string_view delay) { return strToIntDef(delay, kUnmeasuredDelay); }

int compareOnlineRates(std::string_view a, std::string_view b) {
  const auto na = leadingNumber(a);
  const auto nb = leadingNumber(b);
  // Equal numbers, such as "80%" and "80 %", fall through to the text comparison.
  if (na && nb && *na != *nb) return *na < *nb ? -1 : 1;
  if (na && !nb) return -1;
  if (!na && nb) return 1;
  return compareText(a, b);
}

int compareLines(const LineRecord& a, const LineRecord& b, int column, int sortColumn, bool ascending) {
  if (column != sortColumn) return 0;
  int c = 0;
  switch (column) {
    case 0: c = compareText(a.name, b.name); break;
    case 1: {
      const int ka = delayKey(a.delay), kb = delayKey(b.delay);
      c = ka < kb ? -1 : (ka > kb ? 1 : 0);
      break;
    }
    case 2: c = compareOnlineRates(a.onlineRate, b.onlineRate); break;
    default: return 0;
  }
  // A after B exactly when key(A) > key(B); the direction swaps both answers.
  if (ascending) return c > 0 ? 1 : -1;
  return c > 0 ? -1 : 1;
}

}  // namespace zq
