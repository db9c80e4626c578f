#pragma once
// The Regions dialog (template 221, World > Regions...): edits one region of
// the store at a time (its display name, sleep creature, weather chances,
// ambient sounds and map colour), makes new regions, changes IDs, marks
// regions deleted and opens Region Painters on the map of exterior cells.
// Every edit reaches the region at once and marks it modified; closing keeps
// them. Modeless, one at a time; its painters close with it.
#include "platform/WinTypes.h"

#include <string>

class VRK3Region;

constexpr int kRegionsTemplate = 221;
constexpr int kCmdRegions = 40213;

// Its controls.
namespace RegionsControl {
constexpr int RegionList = 1020;
constexpr int Name = 1000;
constexpr int SleepCreature = 1961;
constexpr int FirstChance = 1004; // to 1013, Clear to Blizzard
constexpr int ChanceGroup = 1675;
constexpr int Sounds = 1959;
constexpr int Red = 1502, Green = 1503, Blue = 1504;
constexpr int RedSpin = 1505, GreenSpin = 1506, BlueSpin = 1507;
constexpr int Swatch = 1136;
constexpr int New = 1124, ChangeID = 1134, Delete = 1155, SelectColor = 1137, RegionPaint = 1157;
} // namespace RegionsControl

// Opens the dialog, or brings the open one to the front.
win::HWND OpenRegionsDialog(win::HWND owner);
// The open Regions dialog, null when none is open.
win::HWND GetRegionsDialog();
win::INT_PTR RegionsDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// The region the dialog shows (for its tests); null for none or another window.
VRK3Region* GetRegionsDialogRegion(win::HWND dialog);

// The caption of the weather group for a shortfall of the chances' total
// (100 minus the total).
std::string WeatherChanceCaption(int shortfall);

// World > Regions... and the hook through which the Sounds dialog hands over
// the sounds dragged onto the dialog's sound list.
void InstallRegionsDialog();
