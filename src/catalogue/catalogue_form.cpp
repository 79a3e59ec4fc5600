/*
 * Fills the main window's area and line controls from the session's line catalogue, whose sections
 * are areas and whose name=value entries are lines. Areas appear in the two area combos and as
 * titles of sb, with _XZ and _zz marking titles there. Lines appear in the line combo and as
 * records in the shared LineList. Actions on the connection, the tests and the routes only forward
 * to CatalogueCallbacks, each checked for being set. While a batch test runs, area clicks and list
 * fills are refused with a message.
 */
#include "catalogue/catalogue_form.h"

#include "platform/diag_log.h"

#include "core/convert.h"
#include "catalogue/remembered_choice.h"
#include "service/scramble.h"

namespace zq {

CatalogueForm::CatalogueForm(AppContext& ctx, LineList& list, Clipboard& clipboard, CatalogueCallbacks callbacks)
    : ctx_(ctx), m_(ctx.main), list_(list), clipboard_(clipboard), callbacks_(std::move(callbacks)) {
  // With no decoder from the caller, the deployment's settings are used; the lambda holds a
  // reference to ctx.deployment, so the context must outlive the form.
  if (!callbacks_.decodeAddress) {
    const DeploymentSettings& d = ctx.deployment;
    callbacks_.decodeAddress = [&d](std::string_view s) { return decodelineaddr(s, d); };
  }
}

std::vector<std::string> CatalogueForm::lineNames(const std::string& area) const {
  return catalogue().entryNames(area);
}

bool CatalogueForm::refuseWhileTesting() {
  if (!list_.batchTesting) return false;
  ctx_.dialogs.information(ctx_.texts.pick("please close bat speed", "请先关闭测速"));
  return true;
}

// ---- Areas ------------------------------------------------------------------

void CatalogueForm::loadAreas() {
  const auto areas = catalogue().sectionNames();
  m_.AreaTxt2.setItems(areas);
  m_.AreaTxt.setItems(areas);

  const RememberedChoice stored = readRememberedChoice(*ctx_.platform.registry);
  const auto area = rememberedIndex(stored.area);
  // An index the catalogue no longer has (it changed between runs) counts as no
  // choice: first area, first line.
  const bool areaGone = area && (*area < 0 || *area >= static_cast<int>(areas.size()));
  const int areaIndex = area && !areaGone ? *area : 0;

  m_.AreaTxt.setItemIndex(areaIndex);
  m_.IPAddrTxt.setItems(lineNames(m_.AreaTxt.text()));
  m_.AreaTxt2.setItemIndex(areaIndex);
  m_.IPAddrTxt.setItems(lineNames(m_.AreaTxt2.text()));

  const auto line = rememberedIndex(stored.line);
  // The stored line is kept only when it fits the filled line combo, and never when the stored
  // area was discarded, since it belonged to that area.
  const bool lineKnown = line && !areaGone && *line >= 0 && *line < m_.IPAddrTxt.count();
  m_.IPAddrTxt.setItemIndex(lineKnown ? *line : 0);

  // Rebuilding the bar from AreaTxt2's items with its index sets both _zz and _XZ.
  rebuildFrameBar(m_.AreaTxt2.itemIndex());
  m_.com_game.clear();
}

void CatalogueForm::reloadAreasKeepArea(int areaIndex) {
  guardStep("area lists", [&] {
    const auto areas = catalogue().sectionNames();
    m_.AreaTxt2.setItems(areas);
    m_.AreaTxt.setItems(areas);
    m_.IPAddrTxt.setItems(lineNames(m_.AreaTxt.text()));
    m_.AreaTxt2.setItemIndex(areaIndex);
    m_.IPAddrTxt.setItems(lineNames(m_.AreaTxt2.text()));
    rebuildFrameBar(m_.AreaTxt2.itemIndex());
    m_.com_game.clear();
  });
}

void CatalogueForm::rebuildFrameBar(int selectedArea) {
  m_.sb.clear();
  for (const auto& name : m_.AreaTxt2.items()) m_.sb.add(name);
  // An index outside the titles, such as -1, leaves no title current: _zz and _XZ both become -1.
  const bool known = selectedArea >= 0 && selectedArea < static_cast<int>(m_.sb.titles().size());
  _zz = known ? selectedArea : -1;
  _XZ = _zz;
}

void CatalogueForm::areaTitleClick(int titleIndex) {
  if (refuseWhileTesting()) return;
  // Title indexes outside the bar are ignored before titles() is indexed.
  if (titleIndex < 0 || titleIndex >= static_cast<int>(m_.sb.titles().size())) return;
  m_.sb.setTitleFont(_XZ, false, kWindowText);
  list_.clear();
  const std::string area = m_.sb.titles()[static_cast<std::size_t>(titleIndex)].caption;
  const auto names = lineNames(area);
  m_.AreaTxt2.setItemIndex(titleIndex);
  m_.sb.setTitleFont(titleIndex, true, m_.sb.titles()[static_cast<std::size_t>(titleIndex)].color);
  _XZ = titleIndex;
  // An area without lines stops here with the list already cleared; fill is not run, so the line
  // combo keeps its previous items.
  if (names.empty()) return;
  AreaTxt2Change();

  // The remembered line counts only in the remembered area.
  const RememberedChoice stored = readRememberedChoice(*ctx_.platform.registry);
  const auto rememberedArea = rememberedIndex(stored.area);
  if (rememberedArea && *rememberedArea == m_.AreaTxt2.itemIndex()) {
    const auto line = rememberedIndex(stored.line);
    const bool known = line && *line >= 0 && *line < m_.IPAddrTxt.count();
    m_.IPAddrTxt.setItemIndex(known ? *line : 0);
  } else {
    m_.IPAddrTxt.setItemIndex(0);
  }
}

void CatalogueForm::AreaTxtChange() {
  m_.IPAddrTxt.setItems(lineNames(m_.AreaTxt.text()));
  m_.IPAddrTxt.setItemIndex(0);
}

void CatalogueForm::rb_pptpClick() {
  m_.protocollabel.setText(ctx_.texts.pick("Protocol: Mode one", "模式: 模式一"));
}

void CatalogueForm::rb_lp2pClick() {
  m_.protocollabel.setText(ctx_.texts.pick("Protocol: Mode two", "模式: 模式二"));
}

void CatalogueForm::routetypeChange() {
  // Index 0 of the route type combo means global routes; any other entry passes its own text as
  // the route set's name.
  if (m_.routetype.itemIndex() == 0) {
    if (callbacks_.selectGlobalRoutes) callbacks_.selectGlobalRoutes();
  } else if (callbacks_.selectRouteSet) {
    callbacks_.selectRouteSet(m_.routetype.text());
  }
}

void CatalogueForm::com_gameClick() {
  // An itemIndex of -1 means nothing is chosen in com_game, and nothing is selected.
  if (m_.com_game.itemIndex() != -1 && callbacks_.selectRouteSet) callbacks_.selectRouteSet(m_.com_game.text());
}

// ---- Line list --------------------------------------------------------------

void CatalogueForm::AreaTxt2Change() { fill(nullptr); }

void CatalogueForm::AreaTxt2Change2() {
  const std::string search = m_.linenametxt.text();
  fill(&search);
}

void CatalogueForm::fill(const std::string* filter) {
  if (refuseWhileTesting()) return;
  m_.sb.setTitleFont(_XZ, true, kWindowText);
  list_.clear();
  const auto entries = catalogue().entries(m_.AreaTxt2.text());
  // An area with no entries also empties the line combo and leaves the search box as typed.
  if (entries.empty()) {
    m_.IPAddrTxt.clear();
    return;
  }
  std::vector<std::string> names;
  std::vector<LineRecord> records;
  names.reserve(entries.size());
  records.reserve(entries.size());
  for (const auto& entry : entries) {
    // Each entry is split at its first '=': "HK 02=x,y" gives the name "HK 02" and the value
    // "x,y", and an entry without '=' gets an empty value.
    const auto eq = entry.find('=');
    std::string name = entry.substr(0, eq);
    const std::string_view value = eq == std::string::npos ? std::string_view{} : std::string_view(entry).substr(eq + 1);
    // The combo gets every name, but the list gets only entries with a value whose name contains
    // the filter, case-sensitively. Searching "02" keeps "HK 02" and "HK 020".
    const bool wanted = !filter || filter->empty() || name.find(*filter) != std::string::npos;
    if (!value.empty() && wanted) records.push_back(makeLineRecord(name, value, callbacks_.decodeAddress));
    names.push_back(std::move(name));
  }
  list_.assign(std::move(records));
  m_.IPAddrTxt.setItems(std::move(names));
  m_.IPAddrTxt.setItemIndex(0);
  // Only the unfiltered fill clears the search box, so a search keeps its text.
  if (!filter) m_.linenametxt.setText("");
}

std::string CatalogueForm::vt1GetText(const LineRecord& r, int column) const {
  switch (column) {
    case 0: return r.name;
    case 1: return r.delay;
    case 2: return r.onlinerate;
    default: return {};
  }
}

CellPaint CatalogueForm::vt1DrawCell(int rowIndex) const {
  const LineRow& row = list_.at(rowIndex);
  // Focus is compared by row identity, not by index, so a re-sort keeps the highlight on the same
  // line.
  return vt1DrawText(row.ps, list_.focused() == row.id);
}

void CatalogueForm::vt1HeaderClick(int column) {
  // The direction toggles even when the click moves the sort to another column.
  list_.setSortState(column, !list_.ascending());
  list_.sort();
}

void CatalogueForm::vt1Click() {
  // Double clicks land here too. The line combo takes the focused row's name; with no focused row,
  // or when the guarded step reports failure, the combo falls back to its first item.
  const bool shown = guardStep("line list click", [&] {
    const LineRow* row = list_.focusedRow();
    if (!row) {
      m_.IPAddrTxt.setItemIndex(0);
      return;
    }
    if (row->ps.name.empty()) return;
    const std::string name = row->ps.name;
    m_.IPAddrTxt.setText(name);
    m_.linelabel.setText(ctx_.texts.pick("Line:", "当前节点：") + name);
  });
  if (!shown) m_.IPAddrTxt.setItemIndex(0);
}

void CatalogueForm::vt1KeyPress(int key) {
  // Enter (13) on the list starts connecting to the current line; other keys are ignored.
  if (key == 13 && callbacks_.btn_connClick) callbacks_.btn_connClick();
}

void CatalogueForm::linenamesearchClick() {
  const int area = m_.AreaTxt2.itemIndex();
  // The areas are reloaded from the catalogue while keeping the chosen area, then AreaTxt2Change2
  // fills only the lines matching the search text.
  reloadAreasKeepArea(area);
  AreaTxt2Change2();
  // No match clears the focus and the current line and reports -1. Otherwise the first row, index
  // 0, becomes both focused and current, and its name goes to the line combo.
  if (list_.empty()) {
    list_.setFocused(std::nullopt);
    list_.currentnode.reset();
    if (callbacks_.currentnodeChanged) callbacks_.currentnodeChanged(-1);
    return;
  }
  const LineRow& first = list_.at(0);
  list_.setFocused(first.id);
  list_.currentnode = first.id;
  if (callbacks_.currentnodeChanged) callbacks_.currentnodeChanged(0);
  m_.IPAddrTxt.setText(first.ps.name);
}

void CatalogueForm::linenametxtKeyPress(int key) {
  if (key == 13) linenamesearchClick();
}

void CatalogueForm::N17Click() {
  if (callbacks_.cesuClick) callbacks_.cesuClick();
}

void CatalogueForm::N18Click() {
  if (callbacks_.btn_connClick) callbacks_.btn_connClick();
}

// Copies the line combo's text, which vt1Click sets to the clicked row's name.
void CatalogueForm::N19Click() { clipboard_.setText(m_.IPAddrTxt.text()); }

}  // namespace zq
