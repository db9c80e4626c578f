#include "records/DialogControls.h"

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

void DialogEnableControl(win::HWND dialog, int id, bool enable) {
    if (services.enableControl) services.enableControl(dialog, id, enable);
}

void EnableChildControls(win::HWND dialog, bool enable) {
    if (services.enableChildControls) services.enableChildControls(dialog, enable);
}

void WarnPersistentMaster(VRK3Object* record) {
    if (services.warnPersistentMaster) services.warnPersistentMaster(record);
}
