#pragma once
// Puts the record classes' dialog services (records/DialogControls.h) on the
// windowing layer, so FillDialog/ReadDialog reach real controls. The program
// calls it once at start-up; tests that show record dialogs call it too.
void InstallDialogControlServices();
