#pragma once
// The figures both probes print: a percentile of their samples (nearest rank).
#include <algorithm>
#include <vector>

inline double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
  return values[at];
}
