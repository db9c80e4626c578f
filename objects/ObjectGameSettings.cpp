/*
 * Reads numeric game settings as text through the data handler's service and converts them, giving
 * the caller's default when there is no text.
 */
#include "objects/ObjectGameSettings.h"

#include "records/DataHandler.h"

#include <cstdlib>

namespace {

const char* SettingText(const char* name) {
    const DataHandlerServices& services = GetDataHandlerServices();
    const char* text = services.gameSettingText ? services.gameSettingText(name) : nullptr;
    // An empty text counts as unset, but "abc" converts to 0, not the fallback.
    return text && *text ? text : nullptr;
}

} // namespace

int GameSettingInt(const char* name, int fallback) {
    const char* text = SettingText(name);
    return text ? std::atoi(text) : fallback;
}

float GameSettingFloat(const char* name, float fallback) {
    const char* text = SettingText(name);
    return text ? static_cast<float>(std::atof(text)) : fallback;
}
