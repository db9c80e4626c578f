#pragma once
// The controls the Interior Cell and Exterior Cell dialogs share: their
// drop-down lists of cells and regions, and their colour groups: three
// edit fields (red, green, blue) with a spinner each, a swatch that shows the
// colour and a "Select Color" button that opens the colour chooser. Colours
// are 0x00BBGGRR words.
#include "platform/ui/Windows.h"

#include <cstdint>
#include <initializer_list>

class DataHandler;
class VRK3Form;

struct CellColorGroup {
    int fields[3];
    int spinners[3];
    int button;
    int swatch;
};

// The dialogs' own message that fills a swatch: wParam its control id,
// lParam the colour.
constexpr win::UINT kFillSwatchMessage = 1036;

// The colour packed from the low 8 bits of the three fields.
std::uint32_t PackCellColor(win::HWND dialog, const CellColorGroup& group);
// Writes the bytes of the colour into the fields.
void SetCellColorFields(win::HWND dialog, const CellColorGroup& group, std::uint32_t color);
void ClearCellColorFields(win::HWND dialog, const CellColorGroup& group);
// A field below 0 becomes 0 and one above 255 becomes 255; then the swatch
// shows the colour.
void ClampCellColorFields(win::HWND dialog, const CellColorGroup& group);
// Fills the swatch control with the colour; 1.
win::LRESULT FillCellColorSwatch(win::HWND dialog, int swatch, std::uint32_t color);
void EnableCellColorGroup(win::HWND dialog, const CellColorGroup& group, bool enable);

// The group whose field, spinner or button the control is; null for none.
const CellColorGroup* FindCellColorGroup(std::initializer_list<const CellColorGroup*> groups, int control);
bool IsCellColorField(const CellColorGroup& group, int control);
// A spinner's step: the field takes its value minus the step.
void StepCellColorField(win::HWND dialog, const CellColorGroup& group, int spinner, int delta);
// "Select Color": the chooser opens with the group's colour and the shared
// custom colours; a confirmed colour goes into the fields.
void ChooseCellColor(win::HWND dialog, const CellColorGroup& group);

// Drop-down lists whose entries carry a record.
int AddCellDialogEntry(win::HWND dialog, int list, const char* text, const void* record);
// The record of the selected entry; null with none selected.
void* SelectedCellDialogRecord(win::HWND dialog, int list, bool* selected = nullptr);
// Selects the first entry that begins with the text (ignoring case), else the first entry.
void SelectCellDialogEntry(win::HWND dialog, int list, const char* prefix);
// " " for none, then every region of the store by its ID.
void FillCellDialogRegions(win::HWND dialog, int list, DataHandler* handler);
