#include "records/DialogControls.h"

#include "platform/MessageBox.h"
#include "records/DataHandler.h"
#include "records/VRK3Object.h"

#include <cstdio>

namespace {
DialogControlServices services;
}

DialogControlServices SetDialogControlServices(const DialogControlServices& next) {
    const DialogControlServices previous = services;
    services = next;
    return previous;
}

void DialogSetText(win::HWND dialog, int id, const char* text) {
    if (services.setText) services.setText(dialog, id, text ? text : "");
}

std::string DialogGetText(win::HWND dialog, int id, int maxLength) {
    if (!services.getText) return std::string();
    std::string text = services.getText(dialog, id, maxLength);
    if (maxLength >= 0 && text.size() > static_cast<size_t>(maxLength)) text.resize(static_cast<size_t>(maxLength));
    return text;
}

void DialogSetChecked(win::HWND dialog, int id, bool checked) {
    if (services.setChecked) services.setChecked(dialog, id, checked);
}

bool DialogIsChecked(win::HWND dialog, int id) {
    return services.isChecked && services.isChecked(dialog, id);
}

void DialogSelectComboString(win::HWND dialog, int id, const char* text) {
    if (services.selectComboString) services.selectComboString(dialog, id, text ? text : "");
}

void DialogSelectComboExact(win::HWND dialog, int id, const char* text) {
    if (services.selectComboExact) services.selectComboExact(dialog, id, text ? text : "");
}

void DialogSelectComboIndex(win::HWND dialog, int id, int index) {
    if (services.selectComboIndex) services.selectComboIndex(dialog, id, index);
}

bool DialogGetComboData(win::HWND dialog, int id, std::intptr_t* data) {
    std::intptr_t value = 0;
    if (!services.getComboData || !services.getComboData(dialog, id, &value)) return false;
    if (data) *data = value;
    return true;
}

void DialogResetCombo(win::HWND dialog, int id) {
    if (services.resetCombo) services.resetCombo(dialog, id);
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

void DialogEnableControl(win::HWND dialog, int id, bool enable) {
    if (services.enableControl) services.enableControl(dialog, id, enable);
}

void EnableChildControls(win::HWND dialog, bool enable) {
    if (services.enableChildControls) services.enableChildControls(dialog, enable);
}

// Making a master's object persistent only shows in the game when its
// references are saved again with the plug-in, so the user may have them all
// marked modified.
void WarnPersistentMaster(VRK3Object* record) {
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
    if (win::MessageBoxA(nullptr, text, "Alter References?", win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES)
        return;
    if (DataHandler* handler = DataHandler::Current()) handler->MarkReferencesModified(record);
}
