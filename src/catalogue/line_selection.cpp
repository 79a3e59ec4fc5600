/*
 * Connects the main window's area and line controls to the catalogue and the line list. Areas come
 * from the catalogue's section names and lines from the entries of one section. Filling the list
 * turns each "name=value" entry into a row; the search reuses the same fill with a name filter.
 * The remembered area and line are read back from the registry at load time and on a title click.
 * Every handler that replaces the rows first checks the list's batch-testing flag and backs off
 * while a test runs.
 */
#include "catalogue/line_selection.h"

#include "platform/diag_log.h"

#include "core/convert.h"
#include "catalogue/remembered_choice.h"
#include "service/scramble.h"

namespace zq {

// Without a decoder from the caller, addresses are decoded with the deployment settings, held by
// reference; `ctx` must outlive this object.
LineSelection::LineSelection(AppContext& ctx, LineList& list, Clipboard& clipboard, LineSelectionCallbacks callbacks)
    : ctx_(ctx), m_(ctx.main), list_(list), clipboard_(clipboard), callbacks_(std::move(callbacks)) {
  if (!callbacks_.decodeAddress) {
    const DeploymentSettings& d = ctx.deployment;
    callbacks_.decodeAddress = [&d](std::string_view s) { return decodeLineAddress(s, d); };
  }
}

std::vector<std::string> LineSelection::lineNames(const std::string& area) const {
  return catalogue().entryNames(area);
}

// Shows the information message and answers true while the batch test runs; callers then return
// before touching the rows.
bool LineSelection::refuseWhileTesting() {
  if (!list_.batchTesting) return false;
  ctx_.dialogs.information(ctx_.texts.text("lines.speedTestRunning"));
  return true;
}

// ---- Areas ------------------------------------------------------------------

void LineSelection::loadAreas() {
  const auto areas = catalogue().sectionNames();
  m_.areaBox.setItems(areas);
  m_.offscreenAreaBox.setItems(areas);

  const RememberedChoice stored = readRememberedChoice(*ctx_.platform.registry);
  const auto area = rememberedIndex(stored.area);
  // An index the catalogue no longer has (it changed between runs) counts as no
  // choice: first area, first line.
  const bool areaGone = area && (*area < 0 || *area >= static_cast<int>(areas.size()));
  const int areaIndex = area && !areaGone ? *area : 0;

  // The line combo is filled from the hidden combo, then filled again from the visible one. Both
  // use the same index, so they end with the lines of the same area.
  m_.offscreenAreaBox.setItemIndex(areaIndex);
  m_.lineBox.setItems(lineNames(m_.offscreenAreaBox.text()));
  m_.areaBox.setItemIndex(areaIndex);
  m_.lineBox.setItems(lineNames(m_.areaBox.text()));

  const auto line = rememberedIndex(stored.line);
  // The line index must also fit the refilled line combo; otherwise the first line is chosen.
  const bool lineKnown = line && !areaGone && *line >= 0 && *line < m_.lineBox.count();
  m_.lineBox.setItemIndex(lineKnown ? *line : 0);

  rebuildFrameBar(m_.areaBox.itemIndex());
  m_.gameBox.clear();
}

void LineSelection::reloadAreasKeepArea(int areaIndex) {
  guardStep("area lists", [&] {
    const auto areas = catalogue().sectionNames();
    m_.areaBox.setItems(areas);
    m_.offscreenAreaBox.setItems(areas);
    m_.lineBox.setItems(lineNames(m_.offscreenAreaBox.text()));
    m_.areaBox.setItemIndex(areaIndex);
    m_.lineBox.setItems(lineNames(m_.areaBox.text()));
    rebuildFrameBar(m_.areaBox.itemIndex());
    m_.gameBox.clear();
  });
}

// A selection outside the rebuilt titles sets both title indexes to -1.
void LineSelection::rebuildFrameBar(int selectedArea) {
  m_.areaBar.clear();
  for (const auto& name : m_.areaBox.items()) m_.areaBar.add(name);
  const bool known = selectedArea >= 0 && selectedArea < static_cast<int>(m_.areaBar.titles().size());
  firstShowTitle = known ? selectedArea : -1;
  currentTitle = firstShowTitle;
}

void LineSelection::areaTitleClick(int titleIndex) {
  if (refuseWhileTesting()) return;
  // An out-of-range title index is ignored silently, without clearing the list.
  if (titleIndex < 0 || titleIndex >= static_cast<int>(m_.areaBar.titles().size())) return;
  m_.areaBar.setTitleFont(currentTitle, false, kWindowText);
  list_.clear();
  const std::string area = m_.areaBar.titles()[static_cast<std::size_t>(titleIndex)].caption;
  const auto names = lineNames(area);
  m_.areaBox.setItemIndex(titleIndex);
  m_.areaBar.setTitleFont(titleIndex, true, m_.areaBar.titles()[static_cast<std::size_t>(titleIndex)].color);
  currentTitle = titleIndex;
  // An area without lines leaves the list empty and the line combo holding its earlier items.
  if (names.empty()) return;
  onAreaBoxChange();

  // The remembered line counts only in the remembered area.
  const RememberedChoice stored = readRememberedChoice(*ctx_.platform.registry);
  const auto rememberedArea = rememberedIndex(stored.area);
  if (rememberedArea && *rememberedArea == m_.areaBox.itemIndex()) {
    const auto line = rememberedIndex(stored.line);
    const bool known = line && *line >= 0 && *line < m_.lineBox.count();
    m_.lineBox.setItemIndex(known ? *line : 0);
  } else {
    m_.lineBox.setItemIndex(0);
  }
}

void LineSelection::onOffscreenAreaBoxChange() {
  m_.lineBox.setItems(lineNames(m_.offscreenAreaBox.text()));
  m_.lineBox.setItemIndex(0);
}

void LineSelection::onPptpRadioClick() {
  m_.connectedProtocolLabel.setText(ctx_.texts.text("lines.modeOne"));
}

void LineSelection::onL2tpRadioClick() {
  m_.connectedProtocolLabel.setText(ctx_.texts.text("lines.modeTwo"));
}

void LineSelection::onRouteTypeBoxChange() {
  // Index 0 selects the global routes. Any other index selects the route set named by the combo's
  // text.
  if (m_.routeTypeBox.itemIndex() == 0) {
    if (callbacks_.selectGlobalRoutes) callbacks_.selectGlobalRoutes();
  } else if (callbacks_.selectRouteSet) {
    callbacks_.selectRouteSet(m_.routeTypeBox.text());
  }
}

void LineSelection::onGameBoxClick() {
  if (m_.gameBox.itemIndex() != -1 && callbacks_.selectRouteSet) callbacks_.selectRouteSet(m_.gameBox.text());
}

// ---- Line list --------------------------------------------------------------

void LineSelection::onAreaBoxChange() { fill(nullptr); }

void LineSelection::fillSearchMatches() {
  const std::string search = m_.lineSearchEdit.text();
  fill(&search);
}

void LineSelection::fill(const std::string* filter) {
  if (refuseWhileTesting()) return;
  m_.areaBar.setTitleFont(currentTitle, true, kWindowText);
  list_.clear();
  const auto entries = catalogue().entries(m_.areaBox.text());
  // If the area has no entries, the line combo is emptied and no row is added.
  if (entries.empty()) {
    m_.lineBox.clear();
    return;
  }
  std::vector<std::string> names;
  std::vector<LineRecord> records;
  names.reserve(entries.size());
  records.reserve(entries.size());
  for (const auto& entry : entries) {
    // The entry is split at its first '='. An entry without '=' becomes a name with an empty
    // value: it is listed in the combo but gets no row.
    const auto eq = entry.find('=');
    std::string name = entry.substr(0, eq);
    const std::string_view value = eq == std::string::npos ? std::string_view{} : std::string_view(entry).substr(eq + 1);
    // The filter is a plain substring match on the name; an empty filter matches every line. The
    // line combo still lists every name, whatever the filter.
    const bool wanted = !filter || filter->empty() || name.find(*filter) != std::string::npos;
    if (!value.empty() && wanted) records.push_back(makeLineRecord(name, value, callbacks_.decodeAddress));
    names.push_back(std::move(name));
  }
  list_.assign(std::move(records));
  m_.lineBox.setItems(std::move(names));
  m_.lineBox.setItemIndex(0);
  // Only a plain area fill clears the search box; a search keeps the typed text.
  if (!filter) m_.lineSearchEdit.setText("");
}

std::string LineSelection::lineCellText(const LineRecord& r, int column) const {
  switch (column) {
    case 0: return r.name;
    case 1: return r.delay;
    case 2: return r.onlineRate;
    default: return {};
  }
}

CellPaint LineSelection::lineCellPaint(int rowIndex) const {
  const LineRow& row = list_.at(rowIndex);
  return lineRowPaint(row.record, list_.focused() == row.id);
}

void LineSelection::onLineTableHeaderClick(int column) {
  // The direction toggles even when the click moves the sort to another column.
  list_.setSortState(column, !list_.ascending());
  list_.sort();
}

void LineSelection::onLineTableClick() {
  const bool shown = guardStep("line list click", [&] {
    const LineRow* row = list_.focusedRow();
    // With no focused row, the line combo goes back to its first entry and the label is left
    // unchanged.
    if (!row) {
      m_.lineBox.setItemIndex(0);
      return;
    }
    if (row->record.name.empty()) return;
    const std::string name = row->record.name;
    m_.lineBox.setText(name);
    m_.connectedLineLabel.setText(ctx_.texts.text("lines.connectedLinePrefix") + name);
  });
  // If the step returns false, the line combo also falls back to its first entry.
  if (!shown) m_.lineBox.setItemIndex(0);
}

void LineSelection::onLineTableKeyPress(int key) {
  // Key 13 is the Enter key.
  if (key == 13 && callbacks_.onConnectButtonClick) callbacks_.onConnectButtonClick();
}

void LineSelection::onLineSearchButtonClick() {
  const int area = m_.areaBox.itemIndex();
  reloadAreasKeepArea(area);
  fillSearchMatches();
  // An empty result clears the focus and the current node and reports -1. Otherwise the first row
  // becomes both the focused row and the current node, reported as index 0.
  if (list_.empty()) {
    list_.setFocused(std::nullopt);
    list_.currentNode.reset();
    if (callbacks_.currentnodeChanged) callbacks_.currentnodeChanged(-1);
    return;
  }
  const LineRow& first = list_.at(0);
  list_.setFocused(first.id);
  list_.currentNode = first.id;
  if (callbacks_.currentnodeChanged) callbacks_.currentnodeChanged(0);
  m_.lineBox.setText(first.record.name);
}

void LineSelection::onLineSearchEditKeyPress(int key) {
  if (key == 13) onLineSearchButtonClick();
}

void LineSelection::onLinePingItemClick() {
  if (callbacks_.onPingLineButtonClick) callbacks_.onPingLineButtonClick();
}

void LineSelection::onLineConnectItemClick() {
  if (callbacks_.onConnectButtonClick) callbacks_.onConnectButtonClick();
}

// Copies the line combo's text, which may differ from the focused row's name.
void LineSelection::onLineCopyNameItemClick() { clipboard_.setText(m_.lineBox.text()); }

}  // namespace zq
