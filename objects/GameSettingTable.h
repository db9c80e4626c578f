#pragma once
// The store's 1,521 game settings, one record per row of the defaults table,
// built with the store and reset to the defaults whenever the store is
// cleared. It also keeps the state of the open Game Settings window (the
// window itself is in the dialogs library): its list and tab controls, the
// tab shown and the sort key of the list.
#include "objects/GameSettingDefaults.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataHandler;
class VRK3GameSetting;

class GameSettingTable {
public:
    GameSettingTable();
    ~GameSettingTable();
    GameSettingTable(const GameSettingTable&) = delete;
    GameSettingTable& operator=(const GameSettingTable&) = delete;

    // The setting of a row, null past the last row.
    VRK3GameSetting* Get(std::uint32_t row) const;
    // The setting that carries the name (any letter case), or null.
    VRK3GameSetting* Find(const char* name) const;
    // Every setting back to its default, unmodified and from no file. The
    // records stay the same objects, so pointers to them stay valid.
    void Reset();

    // The Game Settings window's list: the rows of the current category in
    // row order, the two columns' texts ("Value"; "ID", with "* " in front of
    // a modified setting's name), and the end of an edit of a value.
    std::vector<std::uint32_t> RowsOfCurrentCategory() const;
    std::string GetValueColumnText(std::uint32_t row) const;
    std::string GetNameColumnText(std::uint32_t row) const;
    // Stores the edited text (atof, atoi, or the text; an empty text leaves a
    // text setting without a value) and marks the setting modified. False
    // for a row that does not exist.
    bool SetValue(std::uint32_t row, const char* text);
    // The list's sort order for a key (column number + 1, negative for
    // descending): names as shown, or values as texts ("%.2f" for floats),
    // compared without regard to case. Equal texts give 0, so a stable sort
    // keeps them in row order.
    int Compare(std::uint32_t rowA, std::uint32_t rowB, std::int32_t sortKey) const;
    // A header click: the column's ascending key, or the other direction when
    // the list is already sorted by that column.
    void ClickColumn(int column);

    // File > Export Data > Game Settings and Import Data > Game Settings.
    // Nothing happens (and nothing is reported) when the file cannot be opened.
    void Export(const char* path, bool modifiedOnly) const;
    void Import(const char* path);

    // State of the open window, null while it is closed.
    win::HWND listView = nullptr;
    win::HWND tabControl = nullptr;
    std::uint32_t currentCategory = GameSettingMenus;
    std::int32_t sortKey = 1;

private:
    std::array<std::unique_ptr<VRK3GameSetting>, GameSettingCount> settings_;
};

// The current store's table (null without a store or without the object
// library's tables), and its setting of a row.
GameSettingTable* GetGameSettingTable();
VRK3GameSetting* GetGameSetting(std::uint32_t row);
// The text of a text setting by row (the shown text: its default when it has
// no value), and the values of numeric ones; the row's defaults without a store.
const char* GetGameSettingText(std::uint32_t row);
std::int32_t GetGameSettingInt(std::uint32_t row);
float GetGameSettingFloat(std::uint32_t row);

// The current store's table, to and from a tab-delimited text file.
void ExportGameSettingData(const char* path, bool modifiedOnly);
void ImportGameSettingData(const char* path);
