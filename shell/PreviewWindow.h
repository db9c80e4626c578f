#pragma once
// The Preview Window (template 181): one model file at a time in a 3D view of
// its own, playing the model's animation. Other windows give it a model by
// message 1025; the Animation dialog sets its frame (1042). While it exists
// the render window gives up its renderer (message 1050, code 7); when it
// opened over a visible render window it takes that window's place and
// gives it back when it closes.
#include "platform/ui/Windows.h"

constexpr int kPreviewWindowTemplate = 181;

win::INT_PTR PreviewWindowDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);

// View > Preview Window: opens the window, or closes it when it is open.
win::HWND OpenPreviewWindow(win::HWND frame);
void DestroyPreviewWindow();
// The main window's command 40121 and the render window's hook.
void RegisterPreviewWindowCommands();

class WindowRenderer;
// The window's renderer while it is open (the image checks read its pixels).
WindowRenderer* GetPreviewRenderer();

// The clock the window plays by (milliseconds); tests give their own.
using PreviewClock = win::DWORD (*)();
void SetPreviewClock(PreviewClock clock);
