#pragma once
// The main window's commands by id: the menu's, the toolbar's and the ones the
// program sends its own main window. Each part of the editor registers the
// commands it carries when it is installed; an id without a command goes on
// to the active MDI child and the default frame procedure.
#include "platform/ui/Windows.h"

// Runs the command; true lets the message go on to the default frame procedure.
using MainCommand = bool (*)(win::HWND frame, win::WPARAM wParam, win::LPARAM lParam);
// Registers (or, with null, removes) the command of the id.
void RegisterMainCommand(int id, MainCommand command);
MainCommand FindMainCommand(int id);

// Command ids.
constexpr int kCmdExit = 40003;
constexpr int kCmdCloseOwnedWindows = 40013;
constexpr int kCmdAbout = 40016;
constexpr int kCmdDataFiles = 40017;
constexpr int kCmdShowMarkers = 40030;
constexpr int kCmdLightRadius = 40031;
constexpr int kCmdPreviewWindow = 40121;
constexpr int kCmdCellView = 40123;
constexpr int kCmdRenderWindow = 40124;
constexpr int kCmdSave = 40127;
constexpr int kCmdObjectWindow = 40128;
constexpr int kCmdDefaultObjectWindow = 40133;
constexpr int kCmdDefaultCellView = 40140;
constexpr int kCmdInteriorCell = 40152;
constexpr int kCmdExteriorCell = 40035;
constexpr int kCmdViewObjectWindow = 40199;
constexpr int kCmdViewCellView = 40200;
constexpr int kCmdSnapToGrid = 40134;
constexpr int kCmdSnapToAngle = 40135;
constexpr int kCmdToolbarDataFiles = 40145;
constexpr int kCmdWireframe = 40118;
constexpr int kCmdCopyRender = 40149;
constexpr int kCmdCutRender = 40150;
constexpr int kCmdPasteRender = 40151;
constexpr int kCmdPasteInPlace = 40188;
constexpr int kCmdViewRenderWindow = 40198;
constexpr int kCmdToolbarSave = 40146;
constexpr int kCmdCollision = 40189;
constexpr int kCmdLeaveLandscapeEditing = 40190;
constexpr int kCmdLeavePathGridEditing = 40195;
constexpr int kCmdLeaveBrightLight = 40208;
constexpr int kCmdCombinePlugins = 40339;
constexpr int kCmdExportHintGuide = 40338;
