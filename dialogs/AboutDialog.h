#pragma once
// The About box (template 100, modeless, Help > About) and the start-up
// splash (template 235, created and destroyed by the start-up). Both show the
// program's picture, bitmap 234.
#include "platform/ui/Windows.h"

constexpr int kAboutTemplate = 100;
constexpr int kSplashTemplate = 235;
constexpr int kAboutVersionText = 1580;
constexpr int kAboutNotice = 1000;
constexpr int kAboutPicture = 1963;
constexpr int kAboutGuide = 1964;
constexpr int kSplashPicture = 1962;
// The program's own file name, whose version block gives the product version.
constexpr const char* kProgramFileName = "VRK Kostrel.EXE";

win::INT_PTR AboutDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::INT_PTR SplashDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
