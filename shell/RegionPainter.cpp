/*
 * Runs a modeless dialog that shows exterior cells as coloured squares and assigns them to a
 * chosen region. OnInit builds the state kept in the dialog's user data: the region list, the map
 * layout and a memory image that is copied to the map window. Mouse messages over the map are
 * passed to the dialog; a move finds the cell under the cursor, and painting or picking works on
 * that cell. The paint region is set by the list's selection notification, so code that wants
 * another region selects its row. OnDestroy frees the drawing objects and the state.
 */
#include "shell/RegionPainter.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/LinkList.h"
#include "shell/ShellState.h"
#include "world/RegionMap.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Region.h"

#include <cstring>
#include <memory>

using namespace win;

namespace {

constexpr int kMap = 101, kCellUnder = 1677, kRegionList = 1678, kRegionID = 1679, kSwatch = 1136;
constexpr int kFirstChance = 1004;

// One per open dialog, created in OnInit and deleted in OnDestroy. The region and cell pointers
// are borrowed from the records; the memory DC and its bitmap belong to the state.
struct RegionPainterState {
    VRK3Region* paintRegion = nullptr;
    HWND list = nullptr;
    HIMAGELIST images = nullptr;
    RegionMap map;
    VRK3Cell* underCursor = nullptr;
    HWND mapWindow = nullptr;
    RECT mapRect{};
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the memory DC came with. It is selected back before the DC and the map's own
    // bitmap are deleted.
    HGDIOBJ oldBitmap = nullptr;
    bool painting = false;
};

// Null before OnInit has stored the state and again once OnDestroy has cleared it, so callers
// check the result.
RegionPainterState* StateOf(HWND dialog) {
    return reinterpret_cast<RegionPainterState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

DataHandler* Handler() {
    return TheDataHandler ? TheDataHandler : DataHandler::Current();
}

void FillSquare(HDC dc, const RegionMapSquare& square, std::uint32_t color) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // Rectangle fills with the brush, outlines with the pen and leaves out the right and bottom
    // edges: left 16 with size 8 covers pixels 16 to 23, outline included.
    Rectangle(dc, square.left, square.top, square.left + square.size, square.top + square.size);
    // The old objects go back first, because a brush must not be deleted while a DC has it
    // selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

void DrawRegionMap(RegionPainterState& s) {
    const RegionMap& map = s.map;
    if (!s.memory || map.GetCellSize() < 1 || map.GetColumns() < 1 || map.GetRows() < 1) return;
    // The background shows wherever the grid has no cell, since those squares are skipped below.
    HBRUSH black = CreateSolidBrush(0);
    FillRect(s.memory, &s.mapRect, black);
    DeleteObject(black);
    for (int row = 0; row < map.GetRows(); ++row)
        for (int column = 0; column < map.GetColumns(); ++column)
            if (VRK3Cell* cell = map.CellAt(column, row))
                FillSquare(s.memory, map.SquareOf(column, row), RegionMap::ColorOf(cell));
}

void CopyToMap(RegionPainterState& s) {
    if (!s.mapWindow || !s.memory) return;
    HDC dc = GetDC(s.mapWindow);
    BitBlt(dc, 0, 0, s.mapRect.right, s.mapRect.bottom, s.memory, 0, 0, SRCCOPY);
    // The copy goes straight to the window outside its own paint handling. Marking the area as
    // painted keeps a pending paint of the static control from drawing over it.
    ValidateRect(s.mapWindow, &s.mapRect);
    ReleaseDC(s.mapWindow, dc);
}

void ShowPaintRegionInfo(HWND dialog, VRK3Region* region) {
    for (int i = 0; i < VRK3Region::WeatherCount; ++i)
        SetDlgItemInt(dialog, kFirstChance + i, region ? region->GetWeatherChance(i) : 0, FALSE);
    SendMessageA(dialog, EditorMessage::PaintSwatch, kSwatch,
                 static_cast<LPARAM>(region ? region->GetMapColor() : 0));
    SetDlgItemTextA(dialog, kRegionID, region ? region->GetID() : "");
}

HBITMAP Swatch(HDC reference, int size, std::uint32_t color) {
    HDC dc = CreateCompatibleDC(reference);
    // Made from the reference DC, because a new memory DC holds a monochrome bitmap and would give
    // a monochrome swatch.
    HBITMAP bitmap = CreateCompatibleBitmap(reference, size, size);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT area{0, 0, size, size};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    // The bitmap leaves the DC before it is returned, as one that is still selected cannot be
    // added to an image list. The caller deletes it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

void FillPaintRegionList(RegionPainterState& s, DataHandler* handler) {
    SendMessageA(s.list, LVM_DELETEALLITEMS, 0, 0);
    // Column 0 is deleted until the message fails, which clears the columns however many there
    // are.
    while (SendMessageA(s.list, LVM_DELETECOLUMN, 0, 0)) {
    }
    LVCOLUMNA column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 240;
    column.pszText = const_cast<char*>("Paint Regions");
    SendMessageA(s.list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    const int size = GetSystemMetrics(SM_CXSMICON) > 0 ? GetSystemMetrics(SM_CXSMICON) : 16;
    s.images = ImageList_Create(size, size, ILC_COLOR32, 8, 8);
    HDC screen = GetDC(s.list);
    LinkList* regions = handler ? handler->GetRecordList(DataHandler::Regions) : nullptr;
    int index = 0;
    for (LinkListNode* node = regions ? regions->Head() : nullptr; node; node = node->next, ++index) {
        auto* region = node->As<VRK3Region>();
        HBITMAP swatch = Swatch(screen, size, region->GetMapColor());
        const int image = ImageList_Add(s.images, swatch, nullptr);
        // The image list has made its own copy of the pixels.
        DeleteObject(swatch);
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = index;
        // The text is not stored in the row. The list asks for it with LVN_GETDISPINFOA, and
        // OnNotify answers with the ID of the region in lParam.
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.iImage = image;
        item.lParam = reinterpret_cast<LPARAM>(region);
        SendMessageA(s.list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    ReleaseDC(s.list, screen);
    SendMessageA(s.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(s.images));
    // Selecting the first row sends LVN_ITEMCHANGED, through which OnNotify makes that region the
    // paint region. With no regions paintRegion stays null and Paint does nothing.
    if (index > 0) {
        SendMessageA(s.list, LVM_ENSUREVISIBLE, 0, FALSE);
        LVITEMA state;
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(s.list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    }
}

// The cell's square in its new region's colour, on the image and the map.
void Paint(HWND dialog, RegionPainterState& s) {
    VRK3Cell* cell = s.underCursor;
    // A cell already in the paint region is left alone, so dragging over it again neither marks it
    // modified nor redraws it.
    if (!cell || !s.paintRegion || cell->GetRegion() == s.paintRegion || s.map.GetCellSize() < 1) return;
    cell->SetModified(true);
    cell->SetRegion(s.paintRegion);
    // The map counts columns and rows from its smallest grid coordinates: with a smallest X of -3,
    // a cell at grid X 2 lies in column 5.
    FillSquare(
        s.memory,
        s.map.SquareOf(cell->GetGridX() - s.map.GetSmallestX(), cell->GetGridY() - s.map.GetSmallestY()),
        s.paintRegion->GetMapColor());
    CopyToMap(s);
    (void)dialog;
}

// The map is a static control, which keeps the mouse that points at it: its
// moves and presses go on to the painter in the painter's coordinates.
WNDPROC staticMapProc = nullptr;

LRESULT MapWndProc(HWND map, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        HWND painter = GetParent(map);
        // With the map at (10, 20) in the dialog, a press at (5, 5) is sent on as (15, 25);
        // MapPoint later turns it back into (5, 5).
        MapWindowPoints(map, painter, &p, 1);
        return SendMessageA(painter, msg, wParam, MAKELPARAM(p.x, p.y));
    }
    default:
        return staticMapProc ? CallWindowProcA(staticMapProc, map, msg, wParam, lParam)
                             : DefWindowProcA(map, msg, wParam, lParam);
    }
}

void TakeMapMouse(HWND map) {
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(map, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MapWndProc)));
    // Every map is a static of the same class, with the same procedure.
    if (previous && previous != &MapWndProc) staticMapProc = previous;
}

// The map point of a dialog point; false off the map window.
bool MapPoint(HWND dialog, RegionPainterState& s, LPARAM lParam, int& x, int& y) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    MapWindowPoints(dialog, s.mapWindow, &p, 1);
    x = p.x;
    y = p.y;
    // The right and bottom edges are outside: a map 200 wide accepts x from 0 to 199.
    return p.x >= s.mapRect.left && p.y >= s.mapRect.top && p.x < s.mapRect.right && p.y < s.mapRect.bottom;
}

void OnMouseMove(HWND dialog, RegionPainterState& s, WPARAM keys, LPARAM lParam) {
    // Cleared before the lookup, so that off the map or between its cells no earlier cell is left
    // for a press to paint or pick.
    s.underCursor = nullptr;
    SetDlgItemTextA(dialog, kCellUnder, "");
    // Taken from the move itself, which also ends painting when the button was released where the
    // dialog got no WM_LBUTTONUP.
    s.painting = (keys & MK_LBUTTON) != 0;
    int x = 0, y = 0, column = 0, row = 0;
    if (!MapPoint(dialog, s, lParam, x, y) || !s.map.Locate(x, y, column, row)) return;
    s.underCursor = s.map.CellAt(column, row);
    SetDlgItemTextA(dialog, kCellUnder, s.map.Describe(column, row).c_str());
    if (s.painting) Paint(dialog, s);
}

BOOL OnInit(HWND dialog) {
    auto* s = new RegionPainterState();
    // Stored before the list is filled, because the selection of the first row must find the state
    // to set the paint region.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    DataHandler* handler = Handler();
    s->list = GetDlgItem(dialog, kRegionList);
    SendMessageA(s->list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
    FillPaintRegionList(*s, handler);
    if (handler) s->map.Build(*handler);
    s->mapWindow = GetDlgItem(dialog, kMap);
    if (s->mapWindow) {
        GetClientRect(s->mapWindow, &s->mapRect);
        TakeMapMouse(s->mapWindow);
    }
    // Layout needs the cells from Build and the size read from the map window; DrawRegionMap below
    // needs the layout and the memory image. The order of these steps is therefore fixed.
    s->map.Layout(s->mapRect.right, s->mapRect.bottom);
    HDC dc = s->mapWindow ? GetDC(s->mapWindow) : nullptr;
    if (dc) {
        s->memory = CreateCompatibleDC(dc);
        s->bitmap = CreateCompatibleBitmap(dc, s->mapRect.right, s->mapRect.bottom);
        s->oldBitmap = SelectObject(s->memory, s->bitmap);
        ReleaseDC(s->mapWindow, dc);
    }
    DrawRegionMap(*s);
    SetDlgItemTextA(dialog, kCellUnder, "None");
    if (!s->map.IsEmpty()) ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

void OnDestroy(HWND dialog) {
    RegionPainterState* s = StateOf(dialog);
    if (!s) return;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    if (s->images) ImageList_Destroy(s->images);
    if (s->memory) {
        SelectObject(s->memory, s->oldBitmap);
        DeleteDC(s->memory);
    }
    if (s->bitmap) DeleteObject(s->bitmap);
    delete s;
}

INT_PTR OnNotify(HWND dialog, RegionPainterState& s, const NMHDR* header) {
    if (!header || header->idFrom != kRegionList) return FALSE;
    if (header->code == LVN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
        auto* region = reinterpret_cast<VRK3Region*>(info->item.lParam);
        if ((info->item.mask & LVIF_TEXT) && region && info->item.pszText && info->item.cchTextMax > 0) {
            // With room for 20 characters at most 19 are copied and index 19 gets the terminator,
            // which strncpy leaves out when the ID fills the space.
            std::strncpy(info->item.pszText, region->GetID(),
                         static_cast<std::size_t>(info->item.cchTextMax) - 1);
            info->item.pszText[info->item.cchTextMax - 1] = '\0';
        }
        return TRUE;
    }
    if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        // Only a change from unselected to selected counts. A row losing its selection leaves
        // paintRegion as it was.
        if (!(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED)) return FALSE;
        s.paintRegion = change->iItem >= 0 ? reinterpret_cast<VRK3Region*>(change->lParam) : nullptr;
        ShowPaintRegionInfo(dialog, s.paintRegion);
    }
    return FALSE;
}

void PickRegionUnderCursor(RegionPainterState& s) {
    auto* region = s.underCursor ? static_cast<VRK3Region*>(s.underCursor->GetRegion()) : nullptr;
    if (!region) return;
    LVFINDINFOA find;
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(region);
    const auto index =
        SendMessageA(s.list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
    if (index < 0) return;
    SendMessageA(s.list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    LVITEMA state;
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    // The resulting notification sets paintRegion, as it does when the user clicks a row. If the
    // row is already selected, nothing changes.
    SendMessageA(s.list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
}

} // namespace

HWND OpenRegionPainter(HWND owner) {
    return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kRegionPainterTemplate), owner, &RegionPainterDlgProc,
                              0);
}

// The map lives inside the painter's state, so the pointer is good only until the painter is
// destroyed.
const RegionMap* GetRegionPainterMap(HWND painter) {
    RegionPainterState* s = painter ? StateOf(painter) : nullptr;
    return s ? &s->map : nullptr;
}

HDC GetRegionPainterImage(HWND painter) {
    RegionPainterState* s = painter ? StateOf(painter) : nullptr;
    return s ? s->memory : nullptr;
}

INT_PTR RegionPainterDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return OnInit(dialog);
    RegionPainterState* s = StateOf(dialog);
    if (!s) return FALSE;
    switch (msg) {
    case WM_MOUSEMOVE:
        OnMouseMove(dialog, *s, wParam, lParam);
        return TRUE;
    case WM_LBUTTONDOWN:
        s->painting = true;
        // The press does not look up its own position: it paints the cell found by the last mouse
        // move.
        Paint(dialog, *s);
        return TRUE;
    case WM_LBUTTONUP:
        s->painting = false;
        return TRUE;
    case WM_RBUTTONDOWN:
        PickRegionUnderCursor(*s);
        return TRUE;
    case WM_NOTIFY:
        return OnNotify(dialog, *s, reinterpret_cast<const NMHDR*>(lParam));
    case WM_PAINT:
        SendMessageA(dialog, EditorMessage::PaintSwatch, kSwatch,
                     static_cast<LPARAM>(s->paintRegion ? s->paintRegion->GetMapColor() : 0));
        CopyToMap(*s);
        // FALSE leaves the dialog's default painting to run as well.
        return FALSE;
    case EditorMessage::PaintSwatch: {
        HWND control = GetDlgItem(dialog, static_cast<int>(wParam));
        if (!control) return TRUE;
        RECT area{};
        GetClientRect(control, &area);
        HDC dc = GetDC(control);
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(lParam));
        FillRect(dc, &area, brush);
        ValidateRect(control, &area);
        DeleteObject(brush);
        ReleaseDC(control, dc);
        return TRUE;
    }
    case WM_COMMAND:
        // DestroyWindow sends WM_DESTROY before it returns, so the state is already deleted here
        // and must not be used afterwards.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}
