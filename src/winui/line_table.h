#pragma once
// The line list `lineTable` as a report-style list view over LineList: a virtual list
// (rows are asked for when painted), cells painted by the catalogue's drawing
// rule (colour bands, bold, focused row), header clicks sorting, rows of 20 and
// a header of 22 pixels, and the context menu `lineMenu`. Passive: every click
// and key runs the main controls' line-table actions and menu items.
#include <windows.h>

#include <commctrl.h>

#include "core/dialogs.h"
#include "controls/main_controls.h"
#include "catalogue/line_selection.h"
#include "catalogue/line_list.h"
#include "winui/native_window.h"

namespace zq::winui {

class LineTable {
 public:
  // Wide enough for each language's header text beside a sort arrow.
  static constexpr int kColumnWidths[3] = {180, 85, 80};
  static constexpr int kRowHeight = 20;
  static constexpr int kHeaderHeight = 22;

  LineTable(NativeWindow& owner, int x, int y, int w, int h, LineList& list, LineSelection& form, MainControls& main,
            Dialogs& dialogs);
  ~LineTable();
  LineTable(const LineTable&) = delete;
  LineTable& operator=(const LineTable&) = delete;

  HWND control() const { return view_; }
  // Enter typed in the list.
  void enterPressed();

 private:
  LRESULT onNotify(NMHDR* hdr);
  LRESULT customDraw(NMLVCUSTOMDRAW* draw);
  void showRows();
  void showFocusedRow();
  void showSortState();
  void showHeaderTexts();
  void showMenu();
  // Runs one of the table's actions at the event boundary.
  void run(const std::function<void()>& action);
  static LRESULT CALLBACK headerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);

  NativeWindow& owner_;
  LineList& list_;
  LineSelection& form_;
  MainControls& main_;
  Dialogs& dialogs_;
  HWND view_ = nullptr;
  HIMAGELIST rowHeight_ = nullptr;
  HMENU lineMenu_ = nullptr;
  UINT menuIds_[3] = {};
  bool syncing_ = false;
  std::wstring cellText_;
};

}  // namespace zq::winui
