#pragma once
// The custom window messages the editor's windows exchange (1025 to 1053).
// Several numbers mean different things to different receivers; each name
// says what the message means to the receiver given in its comment. Dialogs
// also send numbers of this range to themselves, with meanings of their own.
#include "platform/WinTypes.h"

namespace EditorMessage {
constexpr win::UINT PreviewModel = 1025;        // Preview Window: show the model file named in lParam
constexpr win::UINT PlayAnimationGroup = 1026;  // Preview Window: play the group in lParam
constexpr win::UINT PointAtDistance = 1027;     // render window: fill the point in lParam
constexpr win::UINT GetDataHandler = 1028;      // main window: the DataHandler
constexpr win::UINT SoundPicked = 1029;         // a sound picker's owner: the relative name or null
constexpr win::UINT GetSceneRoots = 1030;       // main window: the EditorSceneRoots
constexpr win::UINT GetCurrentCell = 1030;      // render window: store its current cell at lParam
constexpr win::UINT DropObjects = 1031;         // dialogs and render window: take the dragged objects
constexpr win::UINT Redraw = 1033;              // render window: redraw (lParam 0: and check the cells)
constexpr win::UINT IconPicked = 1034;          // an icon picker's owner: the relative name
constexpr win::UINT TexturePicked = 1035;       // a texture picker's owner: the relative name or null
constexpr win::UINT PaintSwatch = 1036;         // light dialog: paint its swatch in the colour in lParam
constexpr win::UINT SaveActiveFile = 1037;      // main window: save under the name in lParam; 1 when saved
constexpr win::UINT MergeTargetChosen = 1037;   // Data Files dialog: the merge target's path
constexpr win::UINT MoveCamera = 1038;          // render window: move to the position in lParam
constexpr win::UINT RefillCellList = 1039;      // Cell View
constexpr win::UINT RefillReferenceList = 1040; // Cell View
constexpr win::UINT OfferPathGridSave = 1041;   // Path Grid window
constexpr win::UINT ShowFrame = 1042;           // Preview Window
constexpr win::UINT RefillObjectLists = 1043;   // Object Window
constexpr win::UINT OpenDataFile = 1044; // main window: open the file named in lParam (or the command line's)
constexpr win::UINT ResortObjectList = 1045;     // Object Window
constexpr win::UINT GetLandscapeEditMode = 1046; // main window and render window
constexpr win::UINT SetLandscapeEditing = 1047;  // render window: wParam 1 on, 0 off
constexpr win::UINT CreateWorld = 1048;          // main window, once at start-up
constexpr win::UINT ForgetLoadedData = 1048;     // browser windows, before a load
constexpr win::UINT RefillPanel = 1048;         // reference panel: fill again from its reference
constexpr win::UINT WriteHeaderFields = 1048;    // Data Files dialog: write back the shown file's header
constexpr win::UINT PositionRequest = 1049;      // registered AI package dialog, Path Grid window
constexpr win::UINT RenderControl = 1050;        // render window: wParam one of RenderControlCode
constexpr win::UINT RedrawObjectList = 1051;     // Object Window
constexpr win::UINT ClipDistanceChanged = 1052;  // render window
constexpr win::UINT GetWindowRenderer = 1053;    // render window
} // namespace EditorMessage

// The operations of message 1050 to the render window.
namespace RenderControlCode {
constexpr win::WPARAM PathGridOff = 0;
constexpr win::WPARAM PathGridEdit = 2;
constexpr win::WPARAM PathGridGenerated = 3;
constexpr win::WPARAM RegisterDialog = 4;
constexpr win::WPARAM RefreshCell = 5;  // its current cell and title after a change of data
constexpr win::WPARAM PauseDrawing = 6; // lParam 1 pauses, 0 resumes
constexpr win::WPARAM PreviewWindow = 7;
} // namespace RenderControlCode
