#pragma once
// The creatures and NPCs in the main window: the File menu's import and
// export of their statistics as tab-delimited text.
void InstallActorCommands();
