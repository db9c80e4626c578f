#pragma once
// How the record classes fill and read their edit dialogs without knowing the
// windowing layer: the controls of a dialog are reached by id through these
// services, which the windowing layer installs at start-up (and tests replace
// with a fake dialog). Until then every call does nothing and reads empty.
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

class VRK3Object;

struct DialogControlServices {
    void (*setText)(win::HWND dialog, int id, const char* text) = nullptr;
    // The control's text, at most maxLength characters.
    std::string (*getText)(win::HWND dialog, int id, int maxLength) = nullptr;
    void (*setChecked)(win::HWND dialog, int id, bool checked) = nullptr;
    bool (*isChecked)(win::HWND dialog, int id) = nullptr;
    // Selects the first combo-box entry that begins with the text (from the top).
    void (*selectComboString)(win::HWND dialog, int id, const char* text) = nullptr;
    void (*enableControl)(win::HWND dialog, int id, bool enable) = nullptr;
    // Every descendant window of the dialog.
    void (*enableChildControls)(win::HWND dialog, bool enable) = nullptr;
    // Replaces the question whether the references of a master object made
    // persistent are to be altered ("Alter References?", which is asked
    // through the message box by default).
    void (*warnPersistentMaster)(VRK3Object* record) = nullptr;
};

// Returns the services replaced.
DialogControlServices SetDialogControlServices(const DialogControlServices& services);

// The ids that mean the same in every object dialog template.
namespace DialogControl {
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int ID = 1028;
constexpr int Value = 1029;
constexpr int ArtFile = 1043;
constexpr int InventoryImage = 1044;
constexpr int Name = 1060;
constexpr int Quality = 1067;
constexpr int Script = 1226;
constexpr int Weight = 1478;
constexpr int Persistent = 1683;
constexpr int Blocked = 1684;
} // namespace DialogControl

void DialogSetText(win::HWND dialog, int id, const char* text);
std::string DialogGetText(win::HWND dialog, int id, int maxLength = 31);
void DialogSetChecked(win::HWND dialog, int id, bool checked);
bool DialogIsChecked(win::HWND dialog, int id);
void DialogSelectComboString(win::HWND dialog, int id, const char* text);
void DialogEnableControl(win::HWND dialog, int id, bool enable);
void EnableChildControls(win::HWND dialog, bool enable);

// Numbers in edit controls, as the dialogs show and read them: unsigned
// integers (a text that is no number reads 0; one too large for 32 bits reads
// the largest), signed integers ("%d") and decimals ("%.2f").
void DialogSetUnsigned(win::HWND dialog, int id, uint32_t value);
uint32_t DialogGetUnsigned(win::HWND dialog, int id);
void DialogSetInt(win::HWND dialog, int id, int32_t value);
int32_t DialogGetInt(win::HWND dialog, int id);
void DialogSetFloat(win::HWND dialog, int id, float value);
float DialogGetFloat(win::HWND dialog, int id);
void WarnPersistentMaster(VRK3Object* record);
