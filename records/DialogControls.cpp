/*
 * Gives the record code access to dialog controls without calling the windowing layer directly.
 * Each basic function forwards to a hook in one shared set of services and, where that hook is not
 * installed, does nothing or returns a neutral value. Number, selection and search helpers are
 * built on those basic functions, so they follow the same fallbacks. The services must therefore
 * be installed before a dialog is filled or read.
 */
#include "records/DialogControls.h"

#include "platform/MessageBox.h"
#include "records/DataHandler.h"
#include "records/VRK3Object.h"

#include <cstdio>
#include <cstdlib>

namespace {
DialogControlServices services;
}

// The set is replaced as a whole, so hooks missing from `next` do not survive from the old one.
// Returning the previous set lets a caller put it back afterwards.
DialogControlServices SetDialogControlServices(const DialogControlServices& next) {
    const DialogControlServices previous = services;
    services = next;
    return previous;
}

// Null text becomes an empty string before the hook sees it, as in the other functions here that
// take text for a control.
void DialogSetText(win::HWND dialog, int id, const char* text) {
    if (services.setText) services.setText(dialog, id, text ? text : "");
}

std::string DialogGetText(win::HWND dialog, int id, int maxLength) {
    if (!services.getText) return std::string();
    std::string text = services.getText(dialog, id, maxLength);
    // The limit is enforced again here in case the hook returns more than was asked for; a
    // negative limit means no cut.
    if (maxLength >= 0 && text.size() > static_cast<size_t>(maxLength)) text.resize(static_cast<size_t>(maxLength));
    return text;
}

void DialogSetChecked(win::HWND dialog, int id, bool checked) {
    if (services.setChecked) services.setChecked(dialog, id, checked);
}

// Without the hook a box reads as unchecked.
bool DialogIsChecked(win::HWND dialog, int id) {
    return services.isChecked && services.isChecked(dialog, id);
}

void DialogSelectComboString(win::HWND dialog, int id, const char* text) {
    if (services.selectComboString) services.selectComboString(dialog, id, text ? text : "");
}

void DialogSelectComboExact(win::HWND dialog, int id, const char* text) {
    if (services.selectComboExact) services.selectComboExact(dialog, id, text ? text : "");
}

void DialogEnableControl(win::HWND dialog, int id, bool enable) {
    if (services.enableControl) services.enableControl(dialog, id, enable);
}

// Without the hook a control reads as disabled.
bool DialogIsControlEnabled(win::HWND dialog, int id) {
    return services.isControlEnabled && services.isControlEnabled(dialog, id);
}

void EnableChildControls(win::HWND dialog, bool enable) {
    if (services.enableChildControls) services.enableChildControls(dialog, enable);
}

void DialogResetContent(win::HWND dialog, int id) {
    if (services.resetContent) services.resetContent(dialog, id);
}

// Returns the hook's index for the new entry, or -1 when there is no hook.
int DialogAddEntry(win::HWND dialog, int id, const char* text, std::intptr_t data) {
    return services.addEntry ? services.addEntry(dialog, id, text ? text : "", data) : -1;
}

void DialogSelectEntry(win::HWND dialog, int id, int index) {
    if (services.selectEntry) services.selectEntry(dialog, id, index);
}

// Without the hook this gives -1, which DialogGetSelectedData takes as no selection.
int DialogGetSelectedEntry(win::HWND dialog, int id) {
    return services.getSelectedEntry ? services.getSelectedEntry(dialog, id) : -1;
}

// Zero can also be an entry's real data, so the result alone does not show that an entry exists.
std::intptr_t DialogGetEntryData(win::HWND dialog, int id, int index) {
    return services.getEntryData ? services.getEntryData(dialog, id, index) : 0;
}

int DialogGetEntryCount(win::HWND dialog, int id) {
    return services.getEntryCount ? services.getEntryCount(dialog, id) : 0;
}

// `none` is returned only when nothing is selected. Choose a value that no entry carries: with -1,
// an entry holding 0 can still be told from no selection.
std::intptr_t DialogGetSelectedData(win::HWND dialog, int id, std::intptr_t none) {
    const int index = DialogGetSelectedEntry(dialog, id);
    return index < 0 ? none : DialogGetEntryData(dialog, id, index);
}

// Selects the first entry with this data, so later duplicates are never reached. If none matches,
// the selection stays as it was and the result is false; a missing count hook ends the same way.
bool DialogSelectEntryByData(win::HWND dialog, int id, std::intptr_t data) {
    const int count = DialogGetEntryCount(dialog, id);
    for (int index = 0; index < count; ++index)
        if (DialogGetEntryData(dialog, id, index) == data) {
            DialogSelectEntry(dialog, id, index);
            return true;
        }
    return false;
}

void DialogSelectListString(win::HWND dialog, int id, const char* text) {
    if (services.selectListString) services.selectListString(dialog, id, text ? text : "");
}

std::string DialogGetEntryText(win::HWND dialog, int id, int index) {
    return services.getEntryText ? services.getEntryText(dialog, id, index) : std::string();
}

// Returns -1 when no hook is installed, so check the result before using it as an index.
int DialogFindEntry(win::HWND dialog, int id, const char* text) {
    return services.findEntry ? services.findEntry(dialog, id, text ? text : "") : -1;
}

void DialogSetEntrySelected(win::HWND dialog, int id, int index, bool selected) {
    if (services.setEntrySelected) services.setEntrySelected(dialog, id, index, selected);
}

bool DialogIsEntrySelected(win::HWND dialog, int id, int index) {
    return services.isEntrySelected && services.isEntrySelected(dialog, id, index);
}

void DialogListViewReset(win::HWND dialog, int id) {
    if (services.listViewReset) services.listViewReset(dialog, id);
}

void DialogListViewAddColumn(win::HWND dialog, int id, const char* title, int width, int format) {
    if (services.listViewAddColumn) services.listViewAddColumn(dialog, id, title ? title : "", width, format);
}

void DialogListViewAddRow(win::HWND dialog, int id, std::intptr_t data) {
    if (services.listViewAddRow) services.listViewAddRow(dialog, id, data);
}

// The size includes the terminator: with room for 8, "Creature" arrives as "Creatur". A request
// without a buffer is left alone, and null text gives an empty cell.
void AnswerListItemText(DialogListItemRequest& request, const char* text) {
    if (!request.text || request.textSize <= 0) return;
    std::snprintf(request.text, static_cast<size_t>(request.textSize), "%s", text ? text : "");
}

// Without the hook the answer is 0, the same as a message that returned 0.
std::intptr_t DialogSendMessage(win::HWND dialog, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
    return services.sendToDialog ? services.sendToDialog(dialog, message, wParam, lParam) : 0;
}

std::intptr_t DialogGetUserData(win::HWND dialog) {
    return services.getUserData ? services.getUserData(dialog) : 0;
}

void DialogSetUnsigned(win::HWND dialog, int id, std::uint32_t value) {
    // The largest value, 4294967295, needs 11 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    DialogSetText(dialog, id, text);
}

void DialogSetInt(win::HWND dialog, int id, std::int32_t value) {
    // The longest value, -2147483648, needs 12 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    DialogSetText(dialog, id, text);
}

// `format` must consume exactly one double; null selects two decimals, so 1.5 shows as "1.50".
// Text beyond 63 characters is cut.
void DialogSetFloat(win::HWND dialog, int id, float value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format ? format : "%.2f", static_cast<double>(value));
    DialogSetText(dialog, id, text);
}

// As the windowing layer reads a number from a control: leading blanks, then
// the digits; no digits give 0, a value past the range its largest.
std::uint32_t DialogGetUnsigned(win::HWND dialog, int id) {
    const std::string text = DialogGetText(dialog, id, 48);
    const char* at = text.c_str();
    // The blanks are skipped by hand so that the sign test below sees the first real character.
    while (*at == ' ')
        ++at;
    const unsigned long long value = std::strtoull(at, nullptr, 10);
    // strtoull accepts a minus sign and wraps the value round, so "-5" would come out as the
    // largest number; the test makes it 0. "5000000000" is held at 4294967295.
    return *at == '-' ? 0u : static_cast<std::uint32_t>(value > 0xFFFFFFFFull ? 0xFFFFFFFFull : value);
}

std::int32_t DialogGetInt(win::HWND dialog, int id) {
    // Read in a wider type so that the limits below can see an overflow: "3000000000" becomes
    // 2147483647 instead of wrapping to a negative number. Text without digits gives 0.
    const long long value = std::strtoll(DialogGetText(dialog, id, 48).c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Reads the number at the start and ignores what follows, so "1.5 ft" gives 1.5; text that does
// not start with a number gives 0.
float DialogGetFloat(win::HWND dialog, int id) {
    return static_cast<float>(std::atof(DialogGetText(dialog, id, 48).c_str()));
}

// Making a master's object persistent only shows in the game when its
// references are saved again with the plug-in, so the user may have them all
// marked modified.
void WarnPersistentMaster(VRK3Object* record) {
    // An installed hook takes over the whole warning, including the test for a master object and
    // the question to the user.
    if (services.warnPersistentMaster) {
        services.warnPersistentMaster(record);
        return;
    }
    if (!record || !record->IsFromMaster()) return;
    const char* id = record->GetID();
    char text[512];
    std::snprintf(text, sizeof text,
                  "You have marked the master object '%s' as persistent. In order for you to see the benefits of "
                  "this it may be necessary for you to alter the references to this object to ensure that they "
                  "are always loaded in game.\n\nDo you want to alter all references to '%s'?",
                  id, id);
    // Any answer but Yes leaves the references unmarked.
    if (win::MessageBoxA(nullptr, text, "Alter References?", win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES)
        return;
    // With no current data handler there is nothing to mark, even after a Yes.
    if (DataHandler* handler = DataHandler::Current()) handler->MarkReferencesModified(record);
}
