#pragma once
// The main window's area and line handlers: building the area titles and combos
// from the catalogue, restoring the remembered area and line, filling and
// searching the line list, its cells, sorting, current line and context menu,
// and the protocol and route controls next to the line combo.
#include <functional>
#include <optional>
#include <string>

#include "core/app_context.h"
#include "catalogue/line_list.h"
#include "catalogue/line_paint.h"
#include "platform/desktop.h"

namespace zq {

struct LineSelectionCallbacks {
  std::function<void()> onConnectButtonClick;  // start connecting to the current line
  std::function<void()> onPingLineButtonClick;      // single-line test of the current line
  std::function<void()> selectGlobalRoutes;                    // route type index 0
  std::function<void(const std::string&)> selectRouteSet;      // a named route set
  // Decodes a line's scrambled address; empty: the deployment's schedule.
  AddressDecoder decodeAddress;
  // The search made this row index `currentNode` (-1: cleared); the list's own
  // `currentNode` holds the row's identity.
  std::function<void(int rowIndex)> currentnodeChanged;
};

// The page frame each area title owns: always empty.
struct EmptyFrame {
  int width = 0;
  int height = 0;
};

class LineSelection {
 public:
  LineSelection(AppContext& ctx, LineList& list, Clipboard& clipboard, LineSelectionCallbacks callbacks = {});

  // Areas
  void loadAreas();  // throws when the remembered choice cannot be read
  void reloadAreasKeepArea(int areaIndex);
  void areaTitleClick(int titleIndex);
  EmptyFrame areaFrameCreate() const { return {}; }
  void onOffscreenAreaBoxChange();
  void onPptpRadioClick();
  void onL2tpRadioClick();
  void onRouteTypeBoxChange();
  void onGameBoxClick();
  void onGameBoxKeyPress(char& key) { key = 0; }  // typing is discarded

  // Line list
  void onAreaBoxChange();   // every line of the current area
  void fillSearchMatches();  // the lines whose name contains the search text
  std::string lineCellText(const LineRecord& record, int column) const;
  CellPaint lineCellPaint(int rowIndex) const;
  void onLineTableHeaderClick(int column);
  void onLineTableClick();
  void onLineTableDoubleClick() { onLineTableClick(); }
  void onLineTableKeyPress(int key);
  void onLineSearchButtonClick();
  void onLineSearchEditKeyPress(int key);
  void onLinePingItemClick();
  void onLineConnectItemClick();
  void onLineCopyNameItemClick();

  // Title indexes in `areaBar`: the title shown as current and the one to click at first show.
  int currentTitle = -1;
  int firstShowTitle = -1;

  LineList& list() { return list_; }

 private:
  const IniDocument& catalogue() const { return ctx_.session.lineCatalogue; }
  std::vector<std::string> lineNames(const std::string& area) const;
  void fill(const std::string* filter);
  void rebuildFrameBar(int selectedArea);
  bool refuseWhileTesting();

  AppContext& ctx_;
  MainControls& m_;
  LineList& list_;
  Clipboard& clipboard_;
  LineSelectionCallbacks callbacks_;
};

}  // namespace zq
