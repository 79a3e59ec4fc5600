/*
 * Shows the LineList as a virtual report list view with three columns, whose cell text and paint
 * are fetched from LineSelection only when a row is drawn. The constructor builds the columns, a
 * row-height image list, a subclassed header and a context menu mirroring three MenuItem models.
 * It then subscribes to the list's reset, row, focus and sort events. Changes flow both ways:
 * model events update the control through the show* methods, and user focus changes flow back
 * through LVN_ITEMCHANGED. `syncing_` keeps the two directions from echoing each other. Clicks,
 * keys and menu picks run the main controls' actions through runHandler with the dialogs.
 */
#include "winui/line_table.h"

#include <commctrl.h>

#include "core/convert.h"
#include "controls/listeners.h"
#include "catalogue/line_paint.h"
#include "platform/win32/wide_text.h"
#include "winui/native_binding.h"

namespace zq::winui {

using win32::widen;

LineTable::LineTable(NativeWindow& owner, int x, int y, int w, int h, LineList& list, LineSelection& form,
                     MainControls& main, Dialogs& dialogs)
    : owner_(owner), list_(list), form_(form), main_(main), dialogs_(dialogs) {
  view_ = owner.addControl(WC_LISTVIEWW,
                           WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS, x, y, w, h,
                           nullptr, WS_EX_CLIENTEDGE);
  // Double buffering stops the whole-list repaints after each model change from flickering.
  ListView_SetExtendedListViewStyle(view_, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER);
  // The row height follows the tallest small image, plus one pixel of padding
  // the list view adds: a 1 x 19 image list gives rows of 20 pixels.
  rowHeight_ = ImageList_Create(1, NativeWindow::scale(kRowHeight) - 1, ILC_COLOR32, 1, 0);
  // The image list is only set so the rows take its height; no image is drawn, since GETDISPINFO
  // answers -1.
  ListView_SetImageList(view_, rowHeight_, LVSIL_SMALL);
  for (int c = 0; c < 3; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.cx = NativeWindow::scale(kColumnWidths[c]);
    // Columns start untitled; showHeaderTexts fills in the texts of the caption labels just below.
    column.pszText = const_cast<wchar_t*>(L"");
    column.iSubItem = c;
    ListView_InsertColumn(view_, c, &column);
  }
  // The subclass pins the header height; it is set only when the list view has a header.
  if (HWND header = ListView_GetHeader(view_)) SetWindowSubclass(header, &LineTable::headerProc, 1, 0);
  showHeaderTexts();

  lineMenu_ = CreatePopupMenu();
  MenuItem* items[3] = {&main.linePingItem, &main.lineConnectItem, &main.lineCopyNameItem};
  for (int i = 0; i < 3; ++i) {
    // Each item gets an ID from the owner, so its WM_COMMAND reaches the handler registered just
    // below.
    menuIds_[i] = owner.newMenuId();
    AppendMenuW(lineMenu_, MF_STRING, menuIds_[i], widen(items[i]->text()).c_str());
    MenuItem* model = items[i];
    owner.onMenu(menuIds_[i], [this, model] { run([model] { model->trigger(); }); });
    const UINT id = menuIds_[i];
    // The menu item follows its model: any change to text or enabled state rewrites the entry in
    // place.
    addListener(model->onChanged, [this, model, id] {
      ModifyMenuW(lineMenu_, id, MF_BYCOMMAND | MF_STRING | (model->enabled() ? MF_ENABLED : MF_GRAYED), id,
                  widen(model->text()).c_str());
    });
  }

  owner.onNotify(view_, [this](NMHDR* hdr) { return onNotify(hdr); });
  addListener(list_.onReset, [this] { showRows(); });
  // Only the changed row is repainted; rows are virtual, so redrawing re-asks the form for their
  // text.
  addListener<int>(list_.onRowChanged, [this](int row) { ListView_RedrawItems(view_, row, row); });
  addListener(list_.onFocusChanged, [this] { showFocusedRow(); });
  addListener(list_.onSortStateChanged, [this] { showSortState(); });
  for (Label* caption : {&main.lineNameColumn, &main.lineDelayColumn, &main.lineOnlineRateColumn})
    addListener(caption->onChanged, [this] { showHeaderTexts(); });
  showRows();
  showSortState();
}

LineTable::~LineTable() {
  if (lineMenu_) DestroyMenu(lineMenu_);
  if (rowHeight_) ImageList_Destroy(rowHeight_);
}

void LineTable::run(const std::function<void()>& action) {
  if (action) runHandler(dialogs_, action);
}

void LineTable::enterPressed() { run(main_.lineTableActions.enter); }

void LineTable::showHeaderTexts() {
  const Label* captions[3] = {&main_.lineNameColumn, &main_.lineDelayColumn, &main_.lineOnlineRateColumn};
  for (int c = 0; c < 3; ++c) {
    std::wstring text = widen(captions[c]->text());
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = text.data();
    ListView_SetColumn(view_, c, &column);
  }
}

void LineTable::showRows() {
  syncing_ = true;
  // Inside syncing_ so any item-change notifications raised here are not taken as user focus
  // changes. LVSICF_NOSCROLL keeps the scroll position.
  ListView_SetItemCountEx(view_, list_.count(), LVSICF_NOSCROLL);
  syncing_ = false;
  showFocusedRow();
  InvalidateRect(view_, nullptr, TRUE);
}

void LineTable::showFocusedRow() {
  syncing_ = true;
  // -1 means no focused line, so every row ends up cleared.
  const int row = list_.focused() ? list_.indexOf(*list_.focused()) : -1;
  // Item -1 applies the state change to every row, so the old selection goes before the new one is
  // set.
  ListView_SetItemState(view_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 0) {
    ListView_SetItemState(view_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(view_, row, FALSE);
  }
  syncing_ = false;
  InvalidateRect(view_, nullptr, FALSE);
}

void LineTable::showSortState() {
  HWND header = ListView_GetHeader(view_);
  for (int c = 0; c < 3; ++c) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, c, &item);
    // The arrow flags are cleared on all three columns, so only the sort column keeps an arrow,
    // pointing by direction.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (c == list_.sortColumn()) item.fmt |= list_.ascending() ? HDF_SORTUP : HDF_SORTDOWN;
    Header_SetItem(header, c, &item);
  }
}

void LineTable::showMenu() {
  POINT at;
  GetCursorPos(&at);
  // Commands from the menu go to the owner window, which dispatches them to the onMenu handlers.
  TrackPopupMenu(lineMenu_, TPM_RIGHTBUTTON, at.x, at.y, 0, owner_.hwnd(), nullptr);
}

LRESULT LineTable::onNotify(NMHDR* hdr) {
  switch (hdr->code) {
    case LVN_GETDISPINFOW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(hdr);
      if ((info->item.mask & LVIF_TEXT) && info->item.iItem >= 0 && info->item.iItem < list_.count()) {
        // The text is kept in a member because the list view reads pszText after this handler
        // returns; it stays valid until the next request.
        cellText_ = widen(form_.lineCellText(list_.at(info->item.iItem).record, info->item.iSubItem));
        info->item.pszText = cellText_.data();
      }
      if (info->item.mask & LVIF_IMAGE) info->item.iImage = -1;
      return 0;
    }
    case LVN_ITEMCHANGED: {
      auto* change = reinterpret_cast<NMLISTVIEW*>(hdr);
      // While the model itself changes the selection, the notification is dropped, so the model is
      // not written back into itself.
      if (syncing_) return 0;
      // Only a row gaining focus counts, so a focus change is reported once and not again for the
      // row losing it.
      if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_FOCUSED) && !(change->uOldState & LVIS_FOCUSED))
        list_.setFocusedIndex(change->iItem);
      return 0;
    }
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
      // The header action is read at click time, so a handler installed later still takes effect.
      run([this, column] {
        if (main_.lineTableActions.headerClick) main_.lineTableActions.headerClick(column);
      });
      return 0;
    }
    case NM_CLICK:
      run(main_.lineTableActions.click);
      return 0;
    case NM_DBLCLK:
      run(main_.lineTableActions.doubleClick);
      return 0;
    case NM_RCLICK:
      showMenu();
      return 0;
    case NM_CUSTOMDRAW:
      return customDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(hdr));
    default:
      return 0;
  }
}

LRESULT LineTable::customDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    // Returning CDRF_NOTIFYSUBITEMDRAW for the item is what makes the list view send this per-cell
    // stage.
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int row = static_cast<int>(draw->nmcd.dwItemSpec);
      if (row < 0 || row >= list_.count()) return CDRF_DODEFAULT;
      const CellPaint paint = form_.lineCellPaint(row);
      const bool selected = ListView_GetItemState(view_, row, LVIS_SELECTED) != 0;
      // The list view paints the selection itself; the band shows on the others.
      draw->clrTextBk = paint.background ? colorOf(*paint.background) : GetSysColor(COLOR_WINDOW);
      draw->clrText = paint.textColor ? colorOf(*paint.textColor) : GetSysColor(COLOR_WINDOWTEXT);
      // Clearing CDIS_SELECTED stops the list view from painting its own highlight over the
      // colours set here.
      if (selected) draw->nmcd.uItemState &= ~CDIS_SELECTED;
      if (selected && !paint.background) draw->clrTextBk = RGB(206, 222, 227);  // a light selection blend
      SelectObject(draw->nmcd.hdc, paint.bold ? NativeWindow::boldFont() : NativeWindow::normalFont());
      // CDRF_NEWFONT tells the list view to use the font and colours set here for this cell.
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

LRESULT CALLBACK LineTable::headerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == HDM_LAYOUT) {
    // The header keeps the layout's fixed height.
    LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    auto* layout = reinterpret_cast<HDLAYOUT*>(lp);
    layout->pwpos->cy = NativeWindow::scale(kHeaderHeight);
    layout->prc->top = NativeWindow::scale(kHeaderHeight);
    return result;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace zq::winui
