#pragma once
// The editor's own settings, program-wide: the movement and view switches,
// the landscape brush and the custom colours. The shell sets their defaults
// and reads them from the registry at start-up and writes them back at
// shutdown; the render window, the world's landscape editing and the dialogs
// read them where they need them, so they live at the bottom of the editor.
#include <cstdint>

// ViewFlags bits.
namespace ViewFlag {
constexpr std::uint32_t SnapToGrid = 0x1;
constexpr std::uint32_t SnapToAngle = 0x2;
constexpr std::uint32_t RenderWindowCellLoads = 0x4; // cells load as the camera moves
constexpr std::uint32_t ShowMarkers = 0x8;
constexpr std::uint32_t SkipInitialCellLoad = 0x10; // no start cell after a load
constexpr std::uint32_t DataFilesOnCD = 0x20;
} // namespace ViewFlag

// Registry subkey "Movement".
extern std::uint32_t ViewFlags;
extern std::int32_t SnapAngle; // degrees
extern std::int32_t SnapGrid;  // world units
extern float ObjectMoveSpeed;
extern float ObjectRotateSpeed;
extern float CameraZoomSpeed;
extern float CameraRotateSpeed;
extern float CameraPanSpeed;
extern float LandSensitivity;
extern float ClipDistance;
extern std::uint32_t AutoSaveMinutes; // 0: no autosave

// Registry subkey "Landscape". The paint colours are packed with red in bits
// 16-23, green 8-15, blue 0-7 and alpha 0.
namespace LandscapeFlag {
constexpr std::uint32_t ShowEditRadius = 0x1;
constexpr std::uint32_t Flatten = 0x2;
constexpr std::uint32_t EditColors = 0x4;
constexpr std::uint32_t Soften = 0x8;
} // namespace LandscapeFlag
extern std::uint32_t LandscapeFlags;
extern std::int32_t LandscapeBrushRadius;  // land-vertex steps
extern std::int32_t LandscapeBrushFalloff; // percent
extern std::uint32_t LandscapePaintColorA; // left mouse button
extern std::uint32_t LandscapePaintColorB; // right mouse button
constexpr int kCustomColorCount = 16;
extern std::uint32_t CustomColors[kCustomColorCount]; // of the colour chooser, 0x00BBGGRR

// View > Light Radius while no render window is open ("Default Windows").
extern bool LightRadiusShown;

// Sets every value of "Movement" and "Landscape" to its default.
void SetEditorSettingDefaults();
