#pragma once
// The main window's commands for the browser windows: opening the Object
// Window and the Cell View (from the menu and the default windows), showing
// and minimising them (View menu), and the Interior and Exterior Cell dialogs
// (World menu).
void RegisterBrowserWindowCommands();
