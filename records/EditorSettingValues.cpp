/*
 * Defines the program-wide settings as plain globals, which other code reads and writes directly.
 * Apart from LightRadiusShown they start at zero, and SetEditorSettingDefaults gives them their
 * working values. It overwrites whatever they hold, so it has to run before stored settings are
 * read in.
 */
#include "records/EditorSettingValues.h"

std::uint32_t ViewFlags = 0;
std::int32_t SnapAngle = 0;
std::int32_t SnapGrid = 0;
float ObjectMoveSpeed = 0;
float ObjectRotateSpeed = 0;
float CameraZoomSpeed = 0;
float CameraRotateSpeed = 0;
float CameraPanSpeed = 0;
float LandSensitivity = 0;
float ClipDistance = 0;
std::uint32_t AutoSaveMinutes = 0;

std::uint32_t LandscapeFlags = 0;
std::int32_t LandscapeBrushRadius = 0;
std::int32_t LandscapeBrushFalloff = 0;
std::uint32_t LandscapePaintColorA = 0;
std::uint32_t LandscapePaintColorB = 0;
std::uint32_t CustomColors[kCustomColorCount] = {};

bool LightRadiusShown = true;

void SetEditorSettingDefaults() {
    // Gives 0x4 | 0x8 | 0x10 | 0x20 = 0x3C: both snap bits stay clear, although the angle and grid
    // below get values.
    ViewFlags = ViewFlag::RenderWindowCellLoads | ViewFlag::ShowMarkers | ViewFlag::SkipInitialCellLoad |
                ViewFlag::DataFilesOnCD;
    SnapAngle = 45;
    SnapGrid = 64;
    ObjectMoveSpeed = 1.0f;
    ObjectRotateSpeed = 1.0f;
    CameraZoomSpeed = 2.0f;
    CameraRotateSpeed = 1.0f;
    CameraPanSpeed = 5.0f;
    LandSensitivity = 1.0f;
    ClipDistance = 40960.0f;
    AutoSaveMinutes = 0;
    LandscapeFlags = LandscapeFlag::ShowEditRadius;
    LandscapeBrushRadius = 5;
    LandscapeBrushFalloff = 75;
    LandscapePaintColorA = 0x000000;
    LandscapePaintColorB = 0xFFFFFF;
    for (std::uint32_t& colour : CustomColors)
        colour = 0;
}
