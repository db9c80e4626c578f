#pragma once
// The main menu's commands for the game-data windows (Character > Birthsigns...,
// Gameplay > Settings... and Sound Gen...) and for the frame's own bars
// (View > Toolbar and Statusbar).
void RegisterGameDataCommands();
