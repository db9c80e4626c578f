/*
 * Holds one setting object for each defaults row and serves look-ups, the window's list, edits and
 * sorting from them. The member functions that take a row go through Get, so a row past the end
 * comes back as null and each caller turns that into an empty result or false. The free functions
 * at the end find the table through the current DataHandler; the value getters fall back to the
 * defaults table when there is no setting to ask.
 */
#include "objects/GameSettingTable.h"

#include "objects/VRK3GameSetting.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"

#include <cstdio>
#include <cstdlib>

GameSettingTable::GameSettingTable() {
    for (std::uint32_t row = 0; row < GameSettingCount; ++row)
        settings_[row] = std::make_unique<VRK3GameSetting>(row);
}

// Defined here because the header only declares VRK3GameSetting, and the unique_ptr array needs
// the complete type to delete its objects.
GameSettingTable::~GameSettingTable() = default;

VRK3GameSetting* GameSettingTable::Get(std::uint32_t row) const {
    return row < GameSettingCount ? settings_[row].get() : nullptr;
}

VRK3GameSetting* GameSettingTable::Find(const char* name) const {
    // A null name takes the same way out as an unknown one. The -1 must be tested before the cast,
    // which would turn it into a huge row number.
    const std::int32_t row = name ? FindGameSettingRow(name) : -1;
    return row < 0 ? nullptr : Get(static_cast<std::uint32_t>(row));
}

void GameSettingTable::Reset() {
    for (const auto& setting : settings_)
        setting->Reset();
}

std::vector<std::uint32_t> GameSettingTable::RowsOfCurrentCategory() const {
    std::vector<std::uint32_t> rows;
    for (std::uint32_t row = 0; row < GameSettingCount; ++row)
        if (GetGameSettingDefault(row).category == currentCategory) rows.push_back(row);
    return rows;
}

std::string GameSettingTable::GetValueColumnText(std::uint32_t row) const {
    const VRK3GameSetting* setting = Get(row);
    return setting ? setting->GetValueText() : std::string();
}

std::string GameSettingTable::GetNameColumnText(std::uint32_t row) const {
    const VRK3GameSetting* setting = Get(row);
    if (!setting) return {};
    return setting->IsModified() ? std::string("* ") + setting->GetName() : std::string(setting->GetName());
}

bool GameSettingTable::SetValue(std::uint32_t row, const char* text) {
    VRK3GameSetting* setting = Get(row);
    if (!setting) return false;
    // atof and atoi must not be given null, so null counts as empty text, which stores 0 in a
    // numeric setting.
    const char* value = text ? text : "";
    switch (setting->GetType()) {
    case GameSettingType::Float:
        // atof stops at the first character that does not fit: "1.5x" stores 1.5, and text that
        // starts with no number stores 0.
        setting->SetFloat(static_cast<float>(std::atof(value)));
        break;
    case GameSettingType::Integer:
        setting->SetInt(std::atoi(value));
        break;
    case GameSettingType::Text:
        setting->SetText(value);
        break;
    }
    setting->SetModified(true);
    return true;
}

int GameSettingTable::Compare(std::uint32_t rowA, std::uint32_t rowB, std::int32_t key) const {
    const auto sortText = [this, key](std::uint32_t row) -> std::string {
        const VRK3GameSetting* setting = Get(row);
        if (!setting) return {};
        if (key == 2 || key == -2) return GetNameColumnText(row);
        char text[64];
        switch (setting->GetType()) {
        case GameSettingType::Float:
            // Values sort as texts, not by size: "10.00" comes before "9.00", and 0.121 and 0.123
            // are equal because both become "0.12". The longest float in this format still fits
            // the 64 characters.
            std::snprintf(text, sizeof text, "%.2f", static_cast<double>(setting->GetFloat()));
            return text;
        case GameSettingType::Integer:
            std::snprintf(text, sizeof text, "%d", setting->GetInt());
            return text;
        case GameSettingType::Text:
            break;
        }
        // A text setting may have no value, and a std::string must not be built from null.
        return setting->GetText() ? setting->GetText() : "";
    };
    const int order = platform::CompareNoCase(sortText(rowA), sortText(rowB));
    // Cut down to -1, 0 or 1 first, so that the negation for a descending key cannot overflow.
    const int result = order < 0 ? -1 : (order > 0 ? 1 : 0);
    return key < 0 ? -result : result;
}

void GameSettingTable::ClickColumn(int column) {
    // Counting keys from 1 gives every column a key with a usable negative; 0 has none. Clicking
    // column 1 repeatedly gives 2, -2, 2.
    const std::int32_t key = column + 1;
    sortKey = (sortKey == key || sortKey == -key) ? -sortKey : key;
}

GameSettingTable* GetGameSettingTable() {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetGameSettings() : nullptr;
}

VRK3GameSetting* GetGameSetting(std::uint32_t row) {
    GameSettingTable* table = GetGameSettingTable();
    return table ? table->Get(row) : nullptr;
}

const char* GetGameSettingText(std::uint32_t row) {
    if (const VRK3GameSetting* setting = GetGameSetting(row))
        return setting->GetType() == GameSettingType::Text ? setting->GetShownText() : "";
    return GetGameSettingType(row) == GameSettingType::Text ? GetGameSettingDefault(row).text : "";
}

std::int32_t GetGameSettingInt(std::uint32_t row) {
    if (const VRK3GameSetting* setting = GetGameSetting(row)) return setting->GetInt();
    // A row past the end also arrives here, even with a store, and gets the last row's default.
    return GetGameSettingDefault(row).integer;
}

float GetGameSettingFloat(std::uint32_t row) {
    if (const VRK3GameSetting* setting = GetGameSetting(row)) return setting->GetFloat();
    return GetGameSettingDefault(row).floating;
}

void ExportGameSettingData(const char* path, bool modifiedOnly) {
    if (GameSettingTable* table = GetGameSettingTable()) table->Export(path, modifiedOnly);
}

void ImportGameSettingData(const char* path) {
    if (GameSettingTable* table = GetGameSettingTable()) table->Import(path);
}
