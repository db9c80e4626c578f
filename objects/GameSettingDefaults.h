#pragma once
// The read-only table of the 1,521 game settings: for every row its name (the
// row order of GameSettingNames.h), its default value and the tab of the Game
// Settings window that lists it. Other code asks for a setting by its row
// number (GameSettingRows.h names the rows the editor itself reads).
#include "objects/GameSettingNames.h"

#include <cstdint>
#include <string_view>

enum class GameSettingType { Text, Integer, Float };

// The tabs of the Game Settings window, by category number.
enum GameSettingCategory : std::uint32_t {
    GameSettingMenus = 0,
    GameSettingStats = 1,
    GameSettingMagic = 2,
    GameSettingGameplay = 3,
    GameSettingCategoryCount = 4,
};
extern const char* const GameSettingCategoryNames[GameSettingCategoryCount];

struct GameSettingDefault {
    std::string_view name;
    // A text setting's default value. Numeric rows hold "NONE" (and one a note);
    // nothing reads it for them.
    const char* text = "";
    std::int32_t integer = 0; // "i" rows
    float floating = 0.0f;    // "f" rows
    std::uint32_t category = GameSettingMenus;
};

// The default of a row 0 to 1520; rows past the end give the last row's.
const GameSettingDefault& GetGameSettingDefault(std::uint32_t row);
// By the name's first letter, without regard to case; anything but "i" and
// "f" is a text.
GameSettingType GetGameSettingType(std::uint32_t row);
// The row that carries the name, compared without regard to ASCII case; -1
// for a name that no row carries.
std::int32_t FindGameSettingRow(std::string_view name);
