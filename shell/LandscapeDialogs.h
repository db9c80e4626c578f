#pragma once
// The landscape windows: "Landscape Edit Settings" (modeless, shown while
// landscape editing is on) sets the brush, the painting colours and the land
// texture the right button paints, and lists the land textures; "Land
// Texture" (modeless) makes a new land texture or edits one. The main
// window's World > Landscape Editing turns the editing on and off.
#include "platform/ui/Windows.h"

class LandTexture;

constexpr int kLandscapeSettingsTemplate = 203;
constexpr int kLandTextureTemplate = 230;
// The settings dialog's own messages.
constexpr win::UINT kLandscapeRefreshMessage = 1048; // controls from the settings
constexpr win::UINT kLandscapePreviewMessage = 1044; // lParam: the texture to show, or null
constexpr win::UINT kLandTextureFileMessage = 1029;  // the Land Texture dialog's chosen file

win::INT_PTR LandscapeEditSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                          win::LPARAM lParam);
win::INT_PTR LandTextureDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Opens the settings dialog (or brings the open one forward).
win::HWND OpenLandscapeEditSettings(win::HWND owner);
// Closes it from outside its own procedure.
void CloseLandscapeEditSettings();
// Opens "Land Texture" for the texture, or for a new one with null.
win::HWND OpenLandTextureDialog(win::HWND owner, LandTexture* texture);
// Refills the settings dialog's texture list when it is open.
void RefillLandTextureList();
// Shows the texture (null: the default one) in the settings dialog's preview.
void RefreshLandTexturePreview(LandTexture* texture);

// World > Landscape Editing (40191) and its toolbar button (40190).
void InstallLandscapeCommands();
