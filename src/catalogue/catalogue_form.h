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

struct CatalogueCallbacks {
  std::function<void()> btn_connClick;  // start connecting to the current line
  std::function<void()> cesuClick;      // single-line test of the current line
  std::function<void()> selectGlobalRoutes;                    // route type index 0
  std::function<void(const std::string&)> selectRouteSet;      // a named route set
  // Decodes a line's scrambled address; empty: the deployment's schedule.
  AddressDecoder decodeAddress;
  // The search made this row index `currentnode` (-1: cleared); the list's own
  // `currentnode` holds the row's identity.
  std::function<void(int rowIndex)> currentnodeChanged;
};

// The page frame each area title owns: always empty.
struct Temptyframe {
  int width = 0;
  int height = 0;
};

class CatalogueForm {
 public:
  CatalogueForm(AppContext& ctx, LineList& list, Clipboard& clipboard, CatalogueCallbacks callbacks = {});

  // Areas
  void loadAreas();  // throws when the remembered choice cannot be read
  void reloadAreasKeepArea(int areaIndex);
  void areaTitleClick(int titleIndex);
  Temptyframe areaFrameCreate() const { return {}; }
  void AreaTxtChange();
  void rb_pptpClick();
  void rb_lp2pClick();
  void routetypeChange();
  void com_gameClick();
  void com_gameKeyPress(char& key) { key = 0; }  // typing is discarded

  // Line list
  void AreaTxt2Change();   // every line of the current area
  void AreaTxt2Change2();  // the lines whose name contains the search text
  std::string vt1GetText(const LineRecord& record, int column) const;
  CellPaint vt1DrawCell(int rowIndex) const;
  void vt1HeaderClick(int column);
  void vt1Click();
  void vt1DblClick() { vt1Click(); }
  void vt1KeyPress(int key);
  void linenamesearchClick();
  void linenametxtKeyPress(int key);
  void N17Click();
  void N18Click();
  void N19Click();

  // Title indexes in `sb`: the title shown as current and the one to click at first show.
  int _XZ = -1;
  int _zz = -1;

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
  CatalogueCallbacks callbacks_;
};

}  // namespace zq
