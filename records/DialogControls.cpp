#include "records/DialogControls.h"

#include "platform/MessageBox.h"
#include "records/DataHandler.h"
#include "records/VRK3Object.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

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

void DialogResetList(win::HWND dialog, int id) {
    if (services.resetList) services.resetList(dialog, id);
}

int DialogAddListEntry(win::HWND dialog, int id, const char* text, intptr_t data) {
    return services.addListEntry ? services.addListEntry(dialog, id, text, data) : -1;
}

int DialogGetListCount(win::HWND dialog, int id) {
    return services.getListCount ? services.getListCount(dialog, id) : 0;
}

intptr_t DialogGetListData(win::HWND dialog, int id, int index) {
    return services.getListData ? services.getListData(dialog, id, index) : 0;
}

std::string DialogGetListText(win::HWND dialog, int id, int index) {
    return services.getListText ? services.getListText(dialog, id, index) : std::string();
}

int DialogFindListEntry(win::HWND dialog, int id, const char* text) {
    return services.findListEntry ? services.findListEntry(dialog, id, text ? text : "") : -1;
}

int DialogGetListSelection(win::HWND dialog, int id) {
    return services.getListSelection ? services.getListSelection(dialog, id) : -1;
}

void DialogSelectListEntry(win::HWND dialog, int id, int index) {
    if (services.selectListEntry) services.selectListEntry(dialog, id, index);
}

void DialogSetListEntrySelected(win::HWND dialog, int id, int index, bool selected) {
    if (services.setListEntrySelected) services.setListEntrySelected(dialog, id, index, selected);
}

bool DialogIsListEntrySelected(win::HWND dialog, int id, int index) {
    return services.isListEntrySelected && services.isListEntrySelected(dialog, id, index);
}

void DialogResetListColumns(win::HWND dialog, int id) {
    if (services.resetListColumns) services.resetListColumns(dialog, id);
}

void DialogAddListColumn(win::HWND dialog, int id, const char* title, int width) {
    if (services.addListColumn) services.addListColumn(dialog, id, title ? title : "", width);
}

void AnswerListItemText(DialogListItemRequest& request, const char* text) {
    if (!request.text || request.textSize <= 0) return;
    std::snprintf(request.text, static_cast<size_t>(request.textSize), "%s", text ? text : "");
}

namespace {
// Long enough for any number the dialogs hold.
constexpr int NumberLength = 48;
} // namespace

void DialogSetUnsigned(win::HWND dialog, int id, uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    DialogSetText(dialog, id, text);
}

uint32_t DialogGetUnsigned(win::HWND dialog, int id) {
    const std::string text = DialogGetText(dialog, id, NumberLength);
    const char* c = text.c_str();
    while (*c == ' ')
        ++c;
    uint64_t value = 0;
    bool digits = false;
    for (; std::isdigit(static_cast<unsigned char>(*c)); ++c) {
        digits = true;
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*c - '0'), UINT32_MAX);
    }
    return digits ? static_cast<uint32_t>(value) : 0;
}

void DialogSetInt(win::HWND dialog, int id, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    DialogSetText(dialog, id, text);
}

int32_t DialogGetInt(win::HWND dialog, int id) {
    const long long value = std::strtoll(DialogGetText(dialog, id, NumberLength).c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void DialogSetFloat(win::HWND dialog, int id, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    DialogSetText(dialog, id, text);
}

float DialogGetFloat(win::HWND dialog, int id) {
    return static_cast<float>(std::atof(DialogGetText(dialog, id, NumberLength).c_str()));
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
