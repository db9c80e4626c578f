#pragma once
// The editor's settings: window placements, the movement and landscape
// settings, the data root and the windows to open at start, kept under the
// editor's registry key; and the start position and camera directions, kept
// in the ini file. Read at start-up (and the start position after each load),
// written at shutdown.
#include "platform/ui/Windows.h"

class VRK3Form;

// HKEY_LOCAL_MACHINE\Software\Orvane Ludrix\VRK3 Editor.
constexpr const char* kEditorRegistryKey = "Software\\Orvane Ludrix\\VRK3 Editor";
constexpr const char* kEditorIniFile = ".\\Quenlith.ini";

// Writes the window's normal rectangle under the subkey (the window's class
// name when none is given).
void SaveWindowPlacement(win::HWND window, const char* subkey);
// Reads the stored values into the rectangle (those missing stay); the left
// and top edges are kept inside the nearest monitor's work area. False when
// nothing is stored under the subkey.
bool LoadWindowPlacement(const char* subkey, int* x, int* y, int* width, int* height);

// The defaults, then "Movement", "Landscape" and "FilePath" as stored.
void LoadEditorSettings();
void SaveEditorSettings();

// Maximises the main window and opens the browser windows as stored (all of
// them, maximised, at the first start).
void OpenDefaultWindows();
void SaveDefaultWindows();

// The start cell (null for the exterior) and camera position of the ini
// file; the world shows the cell and places its grid at the position.
void LoadEditorStartPosition(VRK3Form** cell, float position[3]);
// The camera directions of the ini file, given to the render window's camera.
void LoadEditorStartDirection();
// Writes the current cell, the camera position and its directions.
void SaveEditorStartPosition();

// "x,y,z" as three decimals; false (and nothing read) without two commas.
bool ParseStartTriple(const char* text, float out[3]);
