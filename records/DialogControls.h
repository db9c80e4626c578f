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

    // Entries of a combo box, list box or list view, by index from 0. An
    // entry's data is the number or pointer it carries (a combo or list box
    // entry's item data, a list view item's parameter).
    void (*resetList)(win::HWND dialog, int id) = nullptr;
    // Gives the new entry's index. A list view entry with a null text asks the
    // dialog for its texts and image when they are shown.
    int (*addListEntry)(win::HWND dialog, int id, const char* text, intptr_t data) = nullptr;
    int (*getListCount)(win::HWND dialog, int id) = nullptr;
    intptr_t (*getListData)(win::HWND dialog, int id, int index) = nullptr;
    std::string (*getListText)(win::HWND dialog, int id, int index) = nullptr;
    // The first entry, from the top, whose text begins with the text; -1 for none.
    int (*findListEntry)(win::HWND dialog, int id, const char* text) = nullptr;
    // The current entry, -1 for none.
    int (*getListSelection)(win::HWND dialog, int id) = nullptr;
    // Makes the entry the current one; a list view's entry is scrolled into
    // view and clicked, as the user would.
    void (*selectListEntry)(win::HWND dialog, int id, int index) = nullptr;
    // The selection marks of a list that may hold several (a multiple-selection
    // list box, a list view).
    void (*setListEntrySelected)(win::HWND dialog, int id, int index, bool selected) = nullptr;
    bool (*isListEntrySelected)(win::HWND dialog, int id, int index) = nullptr;
    // A list view's columns.
    void (*resetListColumns)(win::HWND dialog, int id) = nullptr;
    void (*addListColumn)(win::HWND dialog, int id, const char* title, int width) = nullptr;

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
void DialogResetList(win::HWND dialog, int id);
int DialogAddListEntry(win::HWND dialog, int id, const char* text, intptr_t data);
int DialogGetListCount(win::HWND dialog, int id);
intptr_t DialogGetListData(win::HWND dialog, int id, int index);
std::string DialogGetListText(win::HWND dialog, int id, int index);
int DialogFindListEntry(win::HWND dialog, int id, const char* text);
int DialogGetListSelection(win::HWND dialog, int id);
void DialogSelectListEntry(win::HWND dialog, int id, int index);
void DialogSetListEntrySelected(win::HWND dialog, int id, int index, bool selected);
bool DialogIsListEntrySelected(win::HWND dialog, int id, int index);
void DialogResetListColumns(win::HWND dialog, int id);
void DialogAddListColumn(win::HWND dialog, int id, const char* title, int width);

// A list view's request for the text or image of one of its entries, which
// the record whose entry it is answers (the dialog procedure passes it on).
struct DialogListItemRequest {
    intptr_t data = 0; // the entry's data
    int column = 0;
    bool wantsText = false;
    char* text = nullptr; // filled up to textSize bytes, zero included
    int textSize = 0;
    bool wantsImage = false;
    int image = -1;
};
// Copies the text into the request's buffer, cut to its size.
void AnswerListItemText(DialogListItemRequest& request, const char* text);

void DialogSetUnsigned(win::HWND dialog, int id, uint32_t value);
uint32_t DialogGetUnsigned(win::HWND dialog, int id);
void DialogSetInt(win::HWND dialog, int id, int32_t value);
int32_t DialogGetInt(win::HWND dialog, int id);
void DialogSetFloat(win::HWND dialog, int id, float value);
float DialogGetFloat(win::HWND dialog, int id);
void WarnPersistentMaster(VRK3Object* record);
