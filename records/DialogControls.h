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
    // The control's text, at most maxLength characters (all of it for a
    // negative maxLength).
    std::string (*getText)(win::HWND dialog, int id, int maxLength) = nullptr;
    void (*setChecked)(win::HWND dialog, int id, bool checked) = nullptr;
    bool (*isChecked)(win::HWND dialog, int id) = nullptr;
    // Selects the first combo-box entry that begins with the text (from the top).
    void (*selectComboString)(win::HWND dialog, int id, const char* text) = nullptr;
    // Selects the entry whose text is exactly the text; none when there is none.
    void (*selectComboExact)(win::HWND dialog, int id, const char* text) = nullptr;
    void (*enableControl)(win::HWND dialog, int id, bool enable) = nullptr;
    bool (*isControlEnabled)(win::HWND dialog, int id) = nullptr;
    // List views, whose rows the entry services below reach too (a row's
    // data is its item data; selecting a row clicks it, as the user would):
    // removes every column and row; adds a column at the end (format: 0 left,
    // 1 right, 2 centred); adds a row whose texts and image are asked of the
    // dialog when shown, with the data as its item data.
    void (*listViewReset)(win::HWND dialog, int id) = nullptr;
    void (*listViewAddColumn)(win::HWND dialog, int id, const char* title, int width, int format) = nullptr;
    void (*listViewAddRow)(win::HWND dialog, int id, std::intptr_t data) = nullptr;
    // Every descendant window of the dialog.
    void (*enableChildControls)(win::HWND dialog, bool enable) = nullptr;
    // Combo boxes and list boxes: empty the control; add an entry with its
    // item data and give its position (in a sorted control, where it landed);
    // select an entry by position (-1: none); the selected position (-1:
    // none); an entry's item data (0 for a position that does not exist);
    // the number of entries.
    void (*resetContent)(win::HWND dialog, int id) = nullptr;
    int (*addEntry)(win::HWND dialog, int id, const char* text, std::intptr_t data) = nullptr;
    void (*selectEntry)(win::HWND dialog, int id, int index) = nullptr;
    int (*getSelectedEntry)(win::HWND dialog, int id) = nullptr;
    std::intptr_t (*getEntryData)(win::HWND dialog, int id, int index) = nullptr;
    int (*getEntryCount)(win::HWND dialog, int id) = nullptr;
    // Selects the first list-box entry that begins with the text.
    void (*selectListString)(win::HWND dialog, int id, const char* text) = nullptr;
    // An entry's text (empty for a position that does not exist); the first
    // entry, from the top, whose text begins with the text (-1: none).
    std::string (*getEntryText)(win::HWND dialog, int id, int index) = nullptr;
    int (*findEntry)(win::HWND dialog, int id, const char* text) = nullptr;
    // The selection marks of a list that holds several (a multiple-selection
    // list box, a list view).
    void (*setEntrySelected)(win::HWND dialog, int id, int index, bool selected) = nullptr;
    bool (*isEntrySelected)(win::HWND dialog, int id, int index) = nullptr;
    // Sends the dialog one of its own messages.
    std::intptr_t (*sendToDialog)(win::HWND dialog, unsigned message, std::uintptr_t wParam,
                                  std::intptr_t lParam) = nullptr;
    // The dialog window's user data (GWLP_USERDATA).
    std::intptr_t (*getUserData)(win::HWND dialog) = nullptr;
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
// A text read whole, whatever its length (descriptions).
constexpr int WholeText = -1;
} // namespace DialogControl

void DialogSetText(win::HWND dialog, int id, const char* text);
// At most maxLength characters; a negative maxLength reads the whole text.
std::string DialogGetText(win::HWND dialog, int id, int maxLength = 31);
void DialogSetChecked(win::HWND dialog, int id, bool checked);
bool DialogIsChecked(win::HWND dialog, int id);
void DialogSelectComboString(win::HWND dialog, int id, const char* text);
void DialogSelectComboExact(win::HWND dialog, int id, const char* text);
void DialogEnableControl(win::HWND dialog, int id, bool enable);
// False without the service or the control.
bool DialogIsControlEnabled(win::HWND dialog, int id);
void EnableChildControls(win::HWND dialog, bool enable);

// Combo boxes and list boxes (the services above; nothing without them).
void DialogResetContent(win::HWND dialog, int id);
int DialogAddEntry(win::HWND dialog, int id, const char* text, std::intptr_t data);
void DialogSelectEntry(win::HWND dialog, int id, int index);
int DialogGetSelectedEntry(win::HWND dialog, int id);
std::intptr_t DialogGetEntryData(win::HWND dialog, int id, int index);
int DialogGetEntryCount(win::HWND dialog, int id);
// The item data of the selected entry, or `none` when nothing is selected.
std::intptr_t DialogGetSelectedData(win::HWND dialog, int id, std::intptr_t none);
// Selects the entry whose item data is `data`; false (nothing changes) when no entry has it.
bool DialogSelectEntryByData(win::HWND dialog, int id, std::intptr_t data);
void DialogSelectListString(win::HWND dialog, int id, const char* text);
std::string DialogGetEntryText(win::HWND dialog, int id, int index);
int DialogFindEntry(win::HWND dialog, int id, const char* text);
void DialogSetEntrySelected(win::HWND dialog, int id, int index, bool selected);
bool DialogIsEntrySelected(win::HWND dialog, int id, int index);
void DialogListViewReset(win::HWND dialog, int id);
void DialogListViewAddColumn(win::HWND dialog, int id, const char* title, int width, int format = 0);
void DialogListViewAddRow(win::HWND dialog, int id, std::intptr_t data);

// A list view's request for the text or image of one of its rows, which the
// record whose row it is answers (the dialog procedure passes it on).
struct DialogListItemRequest {
    std::intptr_t data = 0; // the row's item data
    int column = 0;
    bool wantsText = false;
    char* text = nullptr; // filled up to textSize bytes, zero included
    int textSize = 0;
    bool wantsImage = false;
    int image = -1;
};
// Copies the text into the request's buffer, cut to its size.
void AnswerListItemText(DialogListItemRequest& request, const char* text);
std::intptr_t DialogSendMessage(win::HWND dialog, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam);
std::intptr_t DialogGetUserData(win::HWND dialog);

// Numbers in edit controls: "%u" of an unsigned value, "%.2f" of a float, and
// reading them back the way the dialogs do (digits only, or a decimal number;
// 0 for text that is no number).
void DialogSetUnsigned(win::HWND dialog, int id, std::uint32_t value);
void DialogSetInt(win::HWND dialog, int id, std::int32_t value);
void DialogSetFloat(win::HWND dialog, int id, float value, const char* format = "%.2f");
std::uint32_t DialogGetUnsigned(win::HWND dialog, int id);
std::int32_t DialogGetInt(win::HWND dialog, int id);
float DialogGetFloat(win::HWND dialog, int id);
void WarnPersistentMaster(VRK3Object* record);
