#pragma once
// The Region Painter (template 226): a map of the exterior cells in their
// regions' colours on which the chosen region is painted onto cells with the
// left button; the right button picks a cell's region to paint with.
#include "platform/WinTypes.h"

class RegionMap;

constexpr int kRegionPainterTemplate = 226;

// A painter owned by the window (the Regions dialog); null when there is no
// exterior cell to paint.
win::HWND OpenRegionPainter(win::HWND owner);
win::INT_PTR RegionPainterDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// The painter's map (for its tests); null for another window.
const RegionMap* GetRegionPainterMap(win::HWND painter);
// The memory image the map is drawn into and copied from.
win::HDC GetRegionPainterImage(win::HWND painter);
