// "Landscape Edit Settings": the brush (radius, falloff, flatten, soften,
// the edit circle), the left and right painting colours with the 16 custom
// swatches, and the land textures, one of which the right button paints.
#include "dialogs/DialogUtilities.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/LinkList.h"
#include "render/IconImage.h"
#include "shell/CellDialogControls.h"
#include "shell/DialogRegistry.h"
#include "shell/LandscapeDialogs.h"
#include "shell/MainCommands.h"
#include "shell/UseReportDialog.h"
#include "world/LandTexture.h"
#include "world/LandTextureEdits.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace win;

namespace {

namespace Control {
// Binds the controls of the single settings dialog to the program-wide brush settings, paint
// colours and SelectedLandTexture. Refresh fills the controls from those globals, and OnCommand
// writes changes back as they are made. Colours take a longer way: a change reaches the fields,
// the repaint sends kFillSwatchMessage, and that handler stores the colour for the brush. List
// selection runs through OnSelect, which loads the texture and requests its preview. Closing is
// indirect: Close posts the toolbar command, and the main window's handler then destroys the
// dialog.
constexpr int Radius = 1000;
constexpr int Falloff = 1002;
constexpr int Flatten = 1006;
constexpr int ShowRadius = 1007;
constexpr int EditColors = 1008;
constexpr int Soften = 1009;
constexpr int List = 1492;
constexpr int AddTexture = 1018;
constexpr int SelectedText = 1493;
constexpr int Preview = 1058;
// The custom swatches need consecutive IDs, because an ID minus this one is the index into
// CustomColors: 1510 is entry 2, and 1523 is entry 15, the last.
constexpr int FirstCustom = 1508;
constexpr int LastCustom = 1523;
// IDCANCEL is also what the Escape key sends in a dialog, so Escape turns the editing off in the
// same way.
constexpr int TurnOff = IDCANCEL;
} // namespace Control

// Commands of the list's popup menu. They arrive as WM_COMMAND and share OnCommand with the
// controls.
constexpr int NewCommand = 40182;
constexpr int EditCommand = 40183;
constexpr int DeleteCommand = 40184;

const CellColorGroup kLeft{{1213, 1214, 1215}, {1130, 1131, 1132}, 1134, 1133};
const CellColorGroup kRight{{1502, 1503, 1504}, {1505, 1506, 1507}, 1137, 1136};

// The dialog exists once; its state is program-wide.
struct SettingsState {
    // Set by Close; from then on the procedure swallows commands and notifications until the
    // window is destroyed.
    bool closing = false;
    // The texture OnSelect last loaded, kept so that it can be released when another one takes its
    // place.
    LandTexture* lastSelected = nullptr;
    std::unique_ptr<IconImage> preview;
    HWND list = nullptr;
    HMENU menu = nullptr;
    // Used again by FillList, so a refill keeps the order the user chose. It starts over at ID
    // when the dialog is reopened.
    LandTextureColumn sortColumn = LandTextureColumn::ID;
};
SettingsState* settings = nullptr;

// 0x00RRGGBB (the brush) and R | G << 8 | B << 16 (the fields and swatches).
std::uint32_t Swapped(std::uint32_t color) {
    // Exchanges the low and the third byte and drops the top one: 0x112233 becomes 0x332211.
    // Applying it twice gives the first value back, so one function serves both directions.
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// Null stands for the "- NONE -" row as well as for a row that cannot be read, so callers cannot
// tell the two apart.
LandTexture* RowTexture(int row) {
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!settings || !SendMessageA(settings->list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<LandTexture*>(item.lParam);
}

// The list view passes each row's lParam, not its index, and hands on the column given to
// LVM_SORTITEMS. Either pointer may be null, for the "- NONE -" row.
int CompareRows(LPARAM a, LPARAM b, LPARAM column) {
    return CompareLandTextureRows(reinterpret_cast<LandTexture*>(a), reinterpret_cast<LandTexture*>(b),
                                  static_cast<LandTextureColumn>(column));
}

void SelectRow(int row) {
    LVITEMA item;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    // Index -1 addresses all rows at once, which clears the old selection before the single row is
    // set.
    SendMessageA(settings->list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(settings->list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    SendMessageA(settings->list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// A row became selected: it names the texture the right button paints.
void OnSelect(HWND dialog, int row) {
    LandTexture* texture = RowTexture(row);
    // The previous texture is released only if it is a different one, so choosing the same row
    // again does not drop the texture in use.
    if (settings->lastSelected && settings->lastSelected != texture) settings->lastSelected->ReleaseTexture();
    settings->lastSelected = texture;
    SelectedLandTexture = texture;
    SetDlgItemTextA(dialog, Control::SelectedText, texture ? texture->GetID() : "NONE");
    if (texture) texture->LoadTexture();
    SendMessageA(dialog, kLandscapePreviewMessage, 0, reinterpret_cast<LPARAM>(texture));
}

void FillList(HWND dialog) {
    if (!settings) return;
    HWND list = settings->list;
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    // Deletes column 0 until the call fails, as the remaining columns move down each time. Without
    // this a refill would add a second set.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
    }
    // The column's position is cast to LandTextureColumn for both sorting and cell text, so this
    // order must agree with that enumeration.
    const struct {
        const char* title;
        int width;
    } columns[] = {{"ID", 110}, {"Used", 45}, {"FileName", 105}};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNA column;
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(columns[i].title);
        column.cx = columns[i].width;
        column.iSubItem = i;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    std::vector<LandTexture*> rows;
    if (DataHandler* handler = DataHandler::Current())
        for (LinkListNode* node = handler->GetRecordList(DataHandler::LandTextures)->Head(); node;
             node = node->next)
            if (auto* texture = node->As<LandTexture>()) rows.push_back(texture);
    // A row with a null texture, so that painting with no chosen texture can be selected like any
    // other row.
    rows.push_back(nullptr); // "- NONE -"
    int at = 0;
    for (LandTexture* texture : rows) {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at++;
        // The list asks for the text through LVN_GETDISPINFOA when it draws, so a row shows the
        // texture's present values and no copy has to be kept up to date.
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = reinterpret_cast<LPARAM>(texture);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(settings->sortColumn),
                 reinterpret_cast<LPARAM>(&CompareRows));
    // The search has to follow the sort, which moves the rows. With no selected texture the null
    // pointer matches the "- NONE -" row, and a texture that is not in the list leaves row 0.
    int selected = 0;
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        if (RowTexture(row) == SelectedLandTexture) selected = row;
    SelectRow(selected);
    // Called directly as well, so the label and the preview are set without depending on a
    // notification from the list.
    OnSelect(dialog, selected);
}

// Copies the globals into the controls. Setting the number fields sends EN_CHANGE, so OnCommand
// runs during this and stores the same settings again through its range limits.
void Refresh(HWND dialog) {
    SetDlgItemInt(dialog, Control::Radius, static_cast<UINT>(LandscapeBrushRadius), TRUE);
    SetDlgItemInt(dialog, Control::Falloff, static_cast<UINT>(LandscapeBrushFalloff), TRUE);
    CheckDlgButton(dialog, Control::Flatten, (LandscapeFlags & LandscapeFlag::Flatten) ? BST_CHECKED : 0);
    CheckDlgButton(dialog, Control::Soften, (LandscapeFlags & LandscapeFlag::Soften) ? BST_CHECKED : 0);
    CheckDlgButton(dialog, Control::ShowRadius,
                   (LandscapeFlags & LandscapeFlag::ShowEditRadius) ? BST_CHECKED : 0);
    CheckDlgButton(dialog, Control::EditColors,
                   (LandscapeFlags & LandscapeFlag::EditColors) ? BST_CHECKED : 0);
    const bool colours = (LandscapeFlags & LandscapeFlag::EditColors) != 0;
    // Flatten and Soften do not apply while colours are edited; OnCommand clears their flags when
    // that mode is turned on.
    EnableWindow(GetDlgItem(dialog, Control::Flatten), !colours);
    EnableWindow(GetDlgItem(dialog, Control::Soften), !colours);
    SendMessageA(settings->list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    FillList(dialog);
    SetCellColorFields(dialog, kLeft, Swapped(LandscapePaintColorA));
    SetCellColorFields(dialog, kRight, Swapped(LandscapePaintColorB));
}

// Repeats the message that starts landscape editing, with 1 for on, so the mode stays on while the
// render window is told about the brush.
void TellRenderWindowBrush() {
    if (RenderWindowOpen && RenderWindow)
        SendMessageA(RenderWindow, EditorMessage::SetLandscapeEditing, 1, 0);
}

void SetFlag(std::uint32_t flag, bool on) {
    LandscapeFlags = on ? (LandscapeFlags | flag) : (LandscapeFlags & ~flag);
}

std::vector<int> SelectedRows() {
    std::vector<int> rows;
    // Starting after row -1 searches from the top, and a result of -1 ends the loop. The rows come
    // out in ascending order, so the first element is the topmost selected row.
    for (int row = static_cast<int>(
             SendMessageA(settings->list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         row >= 0; row = static_cast<int>(SendMessageA(settings->list, LVM_GETNEXTITEM,
                                                       static_cast<WPARAM>(row), LVNI_SELECTED)))
        rows.push_back(row);
    return rows;
}

void DeleteSelected(HWND dialog) {
    std::vector<LandTexture*> textures;
    // The textures are gathered before anything changes, because FillList rebuilds the rows and
    // makes the row numbers worthless. The "- NONE -" row is skipped.
    for (int row : SelectedRows())
        if (LandTexture* texture = RowTexture(row)) textures.push_back(texture);
    ToggleLandTextureDeletion(textures);
    if (RenderWindowOpen && RenderWindow) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 1);
    FillList(dialog);
}

// Row -1, an unreadable row and the "- NONE -" row all lead to a null texture, which opens the
// dialog for a new one. A double click on the empty part of the list therefore also starts a new
// texture.
void EditRow(HWND dialog, int row) {
    OpenLandTextureDialog(dialog, row >= 0 ? RowTexture(row) : nullptr);
}

void DropFiles(HWND dialog, HDROP drop) {
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    bool added = false;
    for (UINT i = 0; i < count; ++i) {
        char path[513] = {};
        DragQueryFileA(drop, i, path, 512);
        // The compound assignment evaluates the call for each file, even after one has succeeded;
        // a short-circuiting "or" would skip the rest.
        added |= AddDroppedLandTexture(path) == TextureDrop::Created;
    }
    // Frees the drop handle, so it has to come after the last query.
    DragFinish(drop);
    if (added) FillList(dialog);
}

// A click on a custom swatch takes its colour for the left (or right) button.
void ClickSwatch(HWND dialog, LPARAM lParam, bool right) {
    // The coordinates are signed client coordinates of the dialog, which is also what
    // ChildWindowFromPoint expects.
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HWND child = ChildWindowFromPoint(dialog, at);
    const int id = child ? GetDlgCtrlID(child) : 0;
    // A click beside the swatches yields the dialog itself or another control, whose ID is outside
    // the range, and is ignored.
    if (id < Control::FirstCustom || id > Control::LastCustom) return;
    // CustomColors already has the byte order of the fields, so no swap is needed here. The
    // repaint requested below carries the colour on to the brush.
    SetCellColorFields(dialog, right ? kRight : kLeft, CustomColors[id - Control::FirstCustom]);
    InvalidateRect(dialog, nullptr, TRUE);
}

// Does more than draw: the two messages make the procedure store the left and right colours for
// the brush. The custom swatches are filled directly, because they have nothing to store.
void Paint(HWND dialog) {
    SendMessageA(dialog, kFillSwatchMessage, static_cast<WPARAM>(kLeft.swatch),
                 static_cast<LPARAM>(PackCellColor(dialog, kLeft)));
    SendMessageA(dialog, kFillSwatchMessage, static_cast<WPARAM>(kRight.swatch),
                 static_cast<LPARAM>(PackCellColor(dialog, kRight)));
    for (int id = Control::FirstCustom; id <= Control::LastCustom; ++id)
        FillCellColorSwatch(dialog, id, CustomColors[id - Control::FirstCustom]);
}

void Close(HWND dialog) {
    // Set before the command is posted, so a second press of the button in the meantime does not
    // post another toggle, which would turn the editing on again.
    settings->closing = true;
    settings->preview.reset();
    // The main window destroys this dialog when it turns the editing off;
    // posted, so that it happens after this procedure has returned.
    PostMessageA(MainWindow ? MainWindow : GetParent(dialog), WM_COMMAND, kCmdLeaveLandscapeEditing, 0);
}

bool OnCommand(HWND dialog, int id, int code) {
    if (const CellColorGroup* group = FindCellColorGroup({&kLeft, &kRight}, id)) {
        if (id == group->button) {
            ChooseCellColor(dialog, *group);
            // The repaint hands the chosen colour to the brush by way of Paint.
            InvalidateRect(dialog, nullptr, TRUE);
        } else if (code == EN_CHANGE && IsCellColorField(*group, id)) {
            ClampCellColorFields(dialog, *group);
        }
        return true;
    }
    switch (id) {
    case Control::Radius:
        if (code == EN_CHANGE) {
            // The limits 1 and 30 are the ones Initialize gives the field, and a new radius is
            // reported at once, unlike the falloff.
            LandscapeBrushRadius = GetDlgItemIntClamped(dialog, id, 1, 30);
            TellRenderWindowBrush();
        }
        return true;
    case Control::Falloff:
        if (code == EN_CHANGE) LandscapeBrushFalloff = GetDlgItemIntClamped(dialog, id, 1, 100);
        return true;
    case Control::ShowRadius:
        SetFlag(LandscapeFlag::ShowEditRadius, IsDlgButtonChecked(dialog, id) == BST_CHECKED);
        TellRenderWindowBrush();
        return true;
    case Control::Flatten:
        // Flatten and Soften exclude each other. CheckDlgButton does not send a click, so the
        // other flag must be cleared here along with its box.
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
            SetFlag(LandscapeFlag::Flatten, true);
            SetFlag(LandscapeFlag::Soften, false);
            CheckDlgButton(dialog, Control::Soften, 0);
        } else {
            SetFlag(LandscapeFlag::Flatten, false);
        }
        return true;
    case Control::Soften:
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
            SetFlag(LandscapeFlag::Soften, true);
            SetFlag(LandscapeFlag::Flatten, false);
            CheckDlgButton(dialog, Control::Flatten, 0);
        } else {
            SetFlag(LandscapeFlag::Soften, false);
        }
        return true;
    case Control::EditColors: {
        const bool on = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        SetFlag(LandscapeFlag::EditColors, on);
        // Turning colour editing off enables the two boxes again but does not bring back their
        // earlier settings.
        if (on) {
            SetFlag(LandscapeFlag::Flatten | LandscapeFlag::Soften, false);
            CheckDlgButton(dialog, Control::Flatten, 0);
            CheckDlgButton(dialog, Control::Soften, 0);
        }
        EnableWindow(GetDlgItem(dialog, Control::Flatten), !on);
        EnableWindow(GetDlgItem(dialog, Control::Soften), !on);
        return true;
    }
    case Control::AddTexture:
    case NewCommand:
        EditRow(dialog, -1);
        return true;
    case EditCommand: {
        const std::vector<int> rows = SelectedRows();
        // With several rows selected only the topmost is edited; with none the dialog opens for a
        // new texture.
        EditRow(dialog, rows.empty() ? -1 : rows.front());
        return true;
    }
    case DeleteCommand:
        DeleteSelected(dialog);
        return true;
    case Control::TurnOff:
        Close(dialog);
        return true;
    default:
        return false;
    }
}

LRESULT OnNotify(HWND dialog, NMHDR* header) {
    // Spinner messages are handled before the list filter below, which would otherwise discard
    // them.
    if (header->code == UDN_DELTAPOS) {
        const int spinner = static_cast<int>(header->idFrom);
        if (const CellColorGroup* group = FindCellColorGroup({&kLeft, &kRight}, spinner))
            StepCellColorField(dialog, *group, spinner, reinterpret_cast<const NMUPDOWN*>(header)->iDelta);
        return 0;
    }
    if (header->idFrom != static_cast<UINT_PTR>(Control::List)) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return 0;
        const std::string text = LandTextureRowText(reinterpret_cast<LandTexture*>(info->item.lParam),
                                                    static_cast<LandTextureColumn>(info->item.iSubItem));
        // The buffer belongs to the list view, so the text is cut to cchTextMax, including the
        // terminating zero.
        std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", text.c_str());
        return 0;
    }
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Reacts only when a row goes from unselected to selected. Focus changes and deselection
        // pass by, so clearing the old row does not reset the chosen texture.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
            !(change->uOldState & LVIS_SELECTED))
            OnSelect(dialog, change->iItem);
        return 0;
    }
    case LVN_COLUMNCLICK:
        settings->sortColumn =
            static_cast<LandTextureColumn>(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        SendMessageA(settings->list, LVM_SORTITEMS, static_cast<WPARAM>(settings->sortColumn),
                     reinterpret_cast<LPARAM>(&CompareRows));
        return 0;
    case NM_DBLCLK:
        EditRow(dialog, reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
        return 0;
    case NM_RCLICK:
        if (HMENU popup = settings->menu ? GetSubMenu(settings->menu, 0) : nullptr) {
            POINT at{};
            // TrackPopupMenu needs screen coordinates, which GetCursorPos gives. The chosen item
            // comes back to this dialog as WM_COMMAND.
            GetCursorPos(&at);
            TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr);
        }
        return 0;
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
        if (key == VK_INSERT) EditRow(dialog, -1);
        if (key == VK_DELETE) DeleteSelected(dialog);
        if (key == VK_F1) {
            const std::vector<int> rows = SelectedRows();
            // The report needs a texture, so F1 does nothing with no selection or when the topmost
            // selected row is "- NONE -".
            if (LandTexture* texture = rows.empty() ? nullptr : RowTexture(rows.front()))
                CreateRegisteredDialog(kUseReportTemplate, MainWindow, reinterpret_cast<LPARAM>(texture));
        }
        return 0;
    }
    default:
        return 0;
    }
}

void Initialize(HWND dialog) {
    delete settings;
    settings = new SettingsState;
    LandscapeSettingsOpen = true;
    // The window and the list handle must be set before the refresh message is sent: the procedure
    // ignores messages for any window but this one, and Refresh uses the list.
    LandscapeSettingsWindow = dialog;
    settings->list = GetDlgItem(dialog, Control::List);
    ClampEditField(GetDlgItem(dialog, Control::Radius), 1, 30, true);
    ClampEditField(GetDlgItem(dialog, Control::Falloff), 1, 100, true);
    settings->menu = LoadMenuA(nullptr, "ObjPopup");
    DragAcceptFiles(dialog, TRUE);
    SendMessageA(dialog, kLandscapeRefreshMessage, 0, 0);
    ShowWindow(dialog, SW_SHOW);
}

} // namespace

INT_PTR LandscapeEditSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        Initialize(dialog);
        return TRUE;
    }
    // Turns away messages that arrive before WM_INITDIALOG or after WM_DESTROY, when the state
    // does not exist, so the cases below can use settings without a test.
    if (!settings || LandscapeSettingsWindow != dialog) return FALSE;
    switch (message) {
    case kLandscapeRefreshMessage:
        Refresh(dialog);
        return TRUE;
    // Builds the picture from the file name below "Textures", or from the default land image for
    // null. Replacing the pointer frees the previous picture.
    case kLandscapePreviewMessage: {
        auto* texture = reinterpret_cast<LandTexture*>(lParam);
        char path[600];
        if (texture)
            std::snprintf(path, sizeof path, "%s\\%s", "Textures", texture->GetFileName());
        else
            std::snprintf(path, sizeof path, "%s\\_land_default.tga", "Textures");
        settings->preview = std::make_unique<IconImage>(path);
        InvalidateRect(GetDlgItem(dialog, Control::Preview), nullptr, TRUE);
        return TRUE;
    }
    case kFillSwatchMessage: {
        const int swatch = static_cast<int>(wParam);
        const auto color = static_cast<std::uint32_t>(lParam);
        // The brush has red and blue the other way round from the fields, hence the swap. For an
        // ID that is neither paint swatch, the colour is drawn but not stored.
        if (swatch == kLeft.swatch) LandscapePaintColorA = Swapped(color);
        if (swatch == kRight.swatch) LandscapePaintColorB = Swapped(color);
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, FillCellColorSwatch(dialog, swatch, color));
        return TRUE;
    }
    case WM_PAINT:
        Paint(dialog);
        // FALSE leaves the normal painting to the dialog manager, which also validates the window.
        return FALSE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item && item->CtlID == static_cast<UINT>(Control::Preview) && settings->preview)
            settings->preview->Draw(item);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        ClickSwatch(dialog, lParam, message == WM_RBUTTONDOWN);
        return TRUE;
    case WM_DROPFILES:
        DropFiles(dialog, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // TRUE marks the notification as handled, so nothing more is done with it while the dialog
        // waits to be destroyed.
        if (settings->closing) return TRUE;
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, OnNotify(dialog, header));
        return TRUE;
    }
    case WM_COMMAND:
        if (settings->closing) return TRUE;
        return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_CLOSE:
        Close(dialog);
        return TRUE;
    // SelectedLandTexture is not reset here, so a reopened dialog selects the same texture again.
    case WM_DESTROY:
        if (settings->menu) DestroyMenu(settings->menu);
        delete settings;
        settings = nullptr;
        LandscapeSettingsOpen = false;
        LandscapeSettingsWindow = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenLandscapeEditSettings(HWND owner) {
    // A second dialog would replace the shared state of the first, so an open one is shown and
    // returned instead.
    if (LandscapeSettingsOpen && LandscapeSettingsWindow) {
        ShowWindow(LandscapeSettingsWindow, SW_SHOW);
        return LandscapeSettingsWindow;
    }
    return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kLandscapeSettingsTemplate), owner,
                              &LandscapeEditSettingsDlgProc, 0);
}

void CloseLandscapeEditSettings() {
    // DestroyWindow runs WM_DESTROY before it returns, so the state and both globals are already
    // cleared when this method ends.
    if (LandscapeSettingsOpen && LandscapeSettingsWindow) DestroyWindow(LandscapeSettingsWindow);
}

void RefillLandTextureList() {
    if (LandscapeSettingsOpen && LandscapeSettingsWindow && settings) FillList(LandscapeSettingsWindow);
}

void RefreshLandTexturePreview(LandTexture* texture) {
    // Goes through the dialog's own message, the same path OnSelect uses, and does nothing while
    // the dialog is closed.
    if (LandscapeSettingsOpen && LandscapeSettingsWindow)
        SendMessageA(LandscapeSettingsWindow, kLandscapePreviewMessage, 0, reinterpret_cast<LPARAM>(texture));
}
