// "Land Texture": the ID and the image file of a new or an existing land
// texture; and World > Landscape Editing, which shows the settings dialog
// while the render window edits land.
#include "dialogs/FilePickers.h"
#include "platform/AsciiCase.h"
#include "platform/MessageBox.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "render/UndoList.h"
#include "shell/LandscapeDialogs.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "world/LandTexture.h"
#include "world/LandTextureEdits.h"
#include "world/VRK.h"
#include "world/VRK3Land.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

using namespace win;

namespace {

// Edits a land texture in a modeless dialog and switches landscape editing on and off. The file
// button's caption shows the chosen file, while the name that gets saved travels from the picker
// to the dialog by kLandTextureFileMessage and is kept in LandTextureState. Accept checks the
// input first, then creates or updates the texture, refreshes the settings dialog's list and
// closes. The editing command is a toggle that keeps the menu check, the toolbar button, the
// render window and the settings dialog in step with LandscapeEditMode.
constexpr int IdField = 1028;
constexpr int FileButton = 1043;
// Doubles as a marker: Accept takes a button that still has this caption to mean that no file was
// chosen.
constexpr const char* NoFile = "Select Texture File";

// Owned by the window through its user data. A null texture goes with isNew, so code that uses the
// texture must test isNew first.
struct LandTextureState {
    std::array<char, 260> fileName{};
    bool isNew = true;
    LandTexture* texture = nullptr;
};

LandTextureState* StateOf(HWND dialog) {
    return reinterpret_cast<LandTextureState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// The open-file dialog below "Data Files\Textures"; the dialog gets 1029
// with the name there, or with 0.
void SelectTextureFile(HWND dialog) {
    // Must start empty, since the file dialog takes the buffer's content as the initial file name.
    char path[MAX_PATH] = {};
    char folder[MAX_PATH + 40];
    // No separator is put between the two parts, so DataRootPath has to end with one.
    std::snprintf(folder, sizeof folder, "%s%s", DataRootPath, "Data Files\\Textures");
    OPENFILENAMEA ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = "DDS Textures (*.DDS)\0*.DDS\0TGA Textures (*.TGA)\0*.TGA\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = "Select Texture File";
    // OFN_NOCHANGEDIR keeps browsing from changing the process's current directory, on which
    // relative paths depend.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER |
                OFN_LONGNAMES | OFN_NONETWORKBUTTON | OFN_ENABLESIZING;
    if (!GetOpenFileNameA(&ofn)) {
        SendMessageA(dialog, kLandTextureFileMessage, 0, 0);
        return;
    }
    std::string name, root;
    switch (CheckPickedTextureFile(path, name, root)) {
    case TexturePick::WrongFolder:
        MessageBoxA(dialog, "Invalid Texture file directory.", "Texture Import Error", MB_ICONEXCLAMATION);
        SendMessageA(dialog, kLandTextureFileMessage, 0, 0);
        return;
    case TexturePick::TooLong:
        MessageBoxA(dialog, "Filename must contain less than 32 characters", "Texture Import Error",
                    MB_ICONEXCLAMATION);
        SendMessageA(dialog, kLandTextureFileMessage, 0, 0);
        return;
    case TexturePick::Ok:
        // The picked file decides the data root, so the next file dialog starts below the same
        // root.
        std::snprintf(DataRootPath, kDataRootPathSize, "%s", root.c_str());
        // Sent, not posted: name is a local string, and the receiver copies it before this call
        // returns.
        SendMessageA(dialog, kLandTextureFileMessage, 0, reinterpret_cast<LPARAM>(name.c_str()));
        return;
    }
}

void Redraw() {
    // Before any landscape exists there is no root to update, and only the redraw request remains.
    if (NiNode* root = VRK::Current() ? VRK::Current()->GetLandscapeRoot() : nullptr) {
        root->UpdateProperties();
        root->UpdateEffects();
        root->Update(0.0f, false, true);
    }
    if (RenderWindowOpen && RenderWindow) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 1);
}

// Makes its checks before changing anything, so a refused input leaves both the texture and the
// dialog as they were. The state is deleted inside the final DestroyWindow and must not be used
// after it.
void Accept(HWND dialog, LandTextureState& state) {
    char id[64] = {};
    GetDlgItemTextA(dialog, IdField, id, sizeof id);
    // Cut to the stored length before the duplicate check, so that the check sees the same ID that
    // will be saved.
    id[LandTexture::IDSize - 1] = 0;
    char button[300] = {};
    GetDlgItemTextA(dialog, FileButton, button, sizeof button);
    if (!id[0]) {
        MessageBoxA(dialog, "All Objects must have an ID!", "No ID!", MB_OK);
        return;
    }
    // Case is ignored: going from "grass" to "GRASS" is no change of ID, so the texture does not
    // collide with itself, yet SetID below still stores the new spelling.
    const bool idChanged = state.isNew || !platform::EqualsNoCase(id, state.texture->GetID());
    if (idChanged && FindLandTextureByID(id)) {
        char text[128];
        std::snprintf(text, sizeof text, "A land texture with the name '%s' already exists.", id);
        MessageBoxA(dialog, text, "Object ID error", MB_ICONEXCLAMATION);
        return;
    }
    if (platform::EqualsNoCase(button, NoFile)) {
        MessageBoxA(dialog, "You must choose a valid texture file.", "File error.", MB_OK);
        return;
    }
    LandTexture* texture = state.texture;
    if (state.isNew) {
        texture = AddNewLandTexture(id, state.fileName.data());
    } else {
        const bool selected = texture == SelectedLandTexture;
        // The selected texture is released before its file name can change and loaded again at the
        // end, when the preview is refreshed too.
        if (selected) texture->ReleaseTexture();
        const bool fileChanged = !platform::EqualsNoCase(texture->GetFileName(), state.fileName.data());
        texture->SetID(id);
        if (fileChanged) {
            texture->SetFileName(state.fileName.data());
            texture->ReloadTexture();
        }
        if (idChanged)
            for (VRK3Land* land : texture->GetUsers()) {
                // A land whose data cannot be loaded is skipped and not marked modified.
                if (!land->LoadData()) continue;
                const VRK3Land::Neighbours neighbours = land->GetNeighbourLands();
                land->ApplyTextures(&neighbours);
                land->MarkModified();
            }
        if (selected) {
            texture->LoadTexture();
            RefreshLandTexturePreview(texture);
        }
        Redraw();
    }
    if (texture) texture->SetModified(true);
    RefillLandTextureList();
    DestroyWindow(dialog);
}

// Both the menu item and the toolbar button end here, and either one reverses the mode. The
// settings dialog posts the toolbar's command to close itself, so leaving the mode must also
// destroy that dialog.
bool LandscapeEditingCommand(HWND frame, WPARAM, LPARAM) {
    // The undo list is emptied on each switch, in both directions.
    if (TheUndoList) TheUndoList->Clear();
    HMENU menu = GetMenu(frame);
    const UINT menuState = menu ? GetMenuState(menu, 40191, MF_BYCOMMAND) : static_cast<UINT>(-1);
    // The menu item's check is the mode; without the item, the mode itself.
    const bool wasOn = menuState == static_cast<UINT>(-1) ? LandscapeEditMode : (menuState & MF_CHECKED) != 0;
    LandscapeEditMode = !wasOn;
    if (RenderWindowOpen && RenderWindow)
        SendMessageA(RenderWindow, EditorMessage::SetLandscapeEditing, LandscapeEditMode ? 1 : 0, 0);
    // Sets the button explicitly, because the command may have come from the menu or from the
    // settings dialog.
    if (MainToolbar) SendMessageA(MainToolbar, TB_CHECKBUTTON, kCmdLeaveLandscapeEditing, LandscapeEditMode);
    if (!LandscapeEditMode) {
        if (menu) CheckMenuItem(menu, 40191, MF_BYCOMMAND | MF_UNCHECKED);
        CloseLandscapeEditSettings();
        return false;
    }
    // Path grid editing is left before the settings dialog opens, so the two modes do not run
    // together.
    if (PathGridEditMode) SendMessageA(frame, WM_COMMAND, kCmdLeavePathGridEditing, 0);
    if (menu) CheckMenuItem(menu, 40191, MF_BYCOMMAND | MF_CHECKED);
    OpenLandscapeEditSettings(frame);
    return false;
}

} // namespace

INT_PTR LandTextureDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LandTextureState* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        auto* owned = new LandTextureState;
        owned->texture = reinterpret_cast<LandTexture*>(lParam);
        owned->isNew = owned->texture == nullptr;
        SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned));
        SetWindowTextA(dialog, "Land Texture");
        if (owned->texture) {
            std::snprintf(owned->fileName.data(), owned->fileName.size(), "%s",
                          owned->texture->GetFileName());
            SetDlgItemTextA(dialog, FileButton, owned->texture->GetFileName());
            SetDlgItemTextA(dialog, IdField, owned->texture->GetID());
        } else {
            SetDlgItemTextA(dialog, FileButton, NoFile);
            SetDlgItemTextA(dialog, IdField, "");
        }
        ShowWindow(dialog, SW_SHOW);
        return TRUE;
    }
    case kLandTextureFileMessage: {
        const char* name = reinterpret_cast<const char*>(lParam);
        // A null name means the pick was cancelled or refused; the earlier choice stays.
        if (!state || !name) return TRUE;
        std::snprintf(state->fileName.data(), state->fileName.size(), "%s", name);
        char id[64] = {};
        GetDlgItemTextA(dialog, IdField, id, sizeof id);
        // The file name is offered as the ID only while the field is empty, so a typed ID survives
        // a new pick.
        if (!id[0]) SetDlgItemTextA(dialog, IdField, name);
        SetDlgItemTextA(dialog, FileButton, name);
        return TRUE;
    }
    case WM_COMMAND:
        if (!state) return FALSE;
        switch (LOWORD(wParam)) {
        case FileButton:
            SelectTextureFile(dialog);
            return TRUE;
        case IDOK:
            Accept(dialog, *state);
            return TRUE;
        case IDCANCEL:
            DestroyWindow(dialog);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        // The one place that frees the state, reached from OK, Cancel and the close box through
        // DestroyWindow. Deleting null is harmless if no state was stored.
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenLandTextureDialog(HWND owner, LandTexture* texture) {
    return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kLandTextureTemplate), owner,
                              &LandTextureDlgProc, reinterpret_cast<LPARAM>(texture));
}

void InstallLandscapeCommands() {
    RegisterMainCommand(40191, &LandscapeEditingCommand);
    RegisterMainCommand(kCmdLeaveLandscapeEditing, &LandscapeEditingCommand);
}
