/*
 * Picks the monitor a rectangle overlaps most, starting from the primary so that it wins unless
 * another monitor overlaps strictly more. A frame that overlaps no monitor is moved to the centre
 * of the primary's work area.
 */
#include "controls/monitor_choice.h"

#include <algorithm>

namespace zq {

namespace {

long long overlapArea(const ScreenRect& a, const ScreenRect& b) {
  const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  // A width or height of zero or less means the rectangles only touch or lie apart, which counts
  // as no overlap.
  return w > 0 && h > 0 ? w * h : 0;
}

const Monitor* primaryOf(std::span<const Monitor> monitors) {
  if (monitors.empty()) return nullptr;
  auto primary = std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
  // With no monitor marked primary, the first listed one stands in for it.
  return primary != monitors.end() ? &*primary : &monitors.front();
}

}  // namespace

const Monitor* monitorFor(std::span<const Monitor> monitors, const std::optional<ScreenRect>& place) {
  const Monitor* best = primaryOf(monitors);
  if (!place || !best) return best;
  long long bestArea = overlapArea(*place, best->bounds);
  for (const Monitor& m : monitors) {
    const long long area = overlapArea(*place, m.bounds);
    // Strictly greater, so a tie keeps the current best: the primary, or the earlier listed
    // monitor.
    if (area > bestArea) {
      best = &m;
      bestArea = area;
    }
  }
  return best;
}

ScreenRect reshownFrame(std::span<const Monitor> monitors, const ScreenRect& frame) {
  const bool onAMonitor = std::any_of(monitors.begin(), monitors.end(),
                                      [&](const Monitor& m) { return overlapArea(frame, m.bounds) > 0; });
  const Monitor* primary = primaryOf(monitors);
  if (onAMonitor || !primary) return frame;
  return centredInWorkArea(frame.width(), frame.height(), primary->workArea);
}

}  // namespace zq
