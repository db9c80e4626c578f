// The game settings' text export and import: one line per row, its number
// plus 1, its name and its value in the column of its type (3 text, 4 whole
// number, 5 float), the other two columns empty.
#include "objects/GameSettingTable.h"
#include "objects/VRK3GameSetting.h"
#include "platform/AsciiCase.h"
#include "records/ScratchBuffers.h"
#include "records/StatusHooks.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/Warnings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int StatusPart = 2;

// The text is built in the shared Buffer1, so whatever that held is lost, and a longer text is cut
// at kSize.
void ShowStatus(const char* format, const char* name) {
    std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, format, name);
    ShowStatusText(StatusPart, ScratchBuffers::Buffer1());
}

// The text of a column with one pair of quotes around it removed.
std::string Unquoted(const char* column) {
    // Works on a copy, as StripFieldQuotes needs writable characters and may move the pointer it
    // is given. The result is therefore built from field, not from text. A null column gives an
    // empty string.
    std::string text = column ? column : "";
    char* field = text.data();
    StripFieldQuotes(&field);
    return field;
}

} // namespace

void GameSettingTable::Export(const char* path, bool modifiedOnly) const {
    TextExportFile file(path);
    if (!file.IsOpen()) return;
    for (std::uint32_t row = 0; row < GameSettingCount; ++row) {
        const VRK3GameSetting* setting = Get(row);
        if (modifiedOnly && !setting->IsModified()) continue;
        ShowStatus("Exporting '%s' text...", setting->GetName());
        // Numbers in the file start at 1, so row 0 is written as "1"; Import takes the 1 off
        // again.
        file.Print("\"%i\"\t", static_cast<int>(row + 1));
        file.WriteQuoted(setting->GetName());
        // The tabs put each value in the column of its type: one tab ahead of a whole number skips
        // column 3, two ahead of a float skip 3 and 4. Import reads just the column that fits the
        // setting's type, so both sides must agree.
        switch (setting->GetType()) {
        case GameSettingType::Text:
            file.WriteText(setting->GetText());
            file.Write("\t\t");
            break;
        case GameSettingType::Integer:
            file.Print("\t%i\t\t", setting->GetInt());
            break;
        case GameSettingType::Float:
            // Four decimals are written, so 0.00004 goes out as 0.0000.
            file.Print("\t\t%.4f\t", static_cast<double>(setting->GetFloat()));
            break;
        }
        file.EndLine();
    }
    ShowStatusText(StatusPart, "GameSetting String Export Complete.");
    file.Close();
}

void GameSettingTable::Import(const char* path) {
    TextImportFile file(path);
    if (!file.IsOpen()) return;
    // The earlier value is put back after the loop, so an import begun with warnings already quiet
    // leaves them quiet. Bad lines must leave by continue, since a return would skip that step.
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true; // batch work: each bad line goes to the log
    while (file.NextLine()) {
        const int line = file.LineNumber();
        // A missing or non-numeric column gives 0 from atoi and so row -1, which the range check
        // rejects. "1521" is the last number accepted.
        const int row = std::atoi(Unquoted(file.Column(1)).c_str()) - 1;
        if (row < 0 || row >= static_cast<int>(GameSettingCount)) {
            ReportWarning("Invalid index found on line %d. Skipping GameSetting.\r\n", line);
            continue;
        }
        VRK3GameSetting* setting = Get(static_cast<std::uint32_t>(row));
        if (!setting) {
            ReportWarning("Unable to find GameSetting %d on line %d. Skipping GameSetting.\r\n", row, line);
            continue;
        }
        if (!file.Column(2)) {
            ReportWarning("No ID found on line %d. Skipping GameSetting.\r\n", line);
            continue;
        }
        const std::string name = Unquoted(file.Column(2));
        // The name outranks the number. If the numbered row carries another name, the whole table
        // is searched for the name, so a line with a shifted number still reaches its setting as
        // long as the number is in range.
        if (!platform::EqualsNoCase(name, setting->GetName())) {
            setting = Find(name.c_str());
            if (!setting) {
                ReportWarning(
                    "Index-ID mismatch on line %d. Could not find ID '%s'. Skipping GameSetting.\r\n", line,
                    name.c_str());
                continue;
            }
        }
        ShowStatus("Importing '%s' text.", setting->GetName());
        // An empty column counts as missing, and the setting then keeps its value.
        const auto column = [&file](std::size_t number) -> const char* {
            const char* text = file.Column(number);
            return text && *text ? text : nullptr;
        };
        switch (setting->GetType()) {
        case GameSettingType::Text:
            if (const char* text = column(3)) setting->SetText(UnquoteText(text).c_str());
            break;
        case GameSettingType::Integer:
            // A column holding just a pair of quotes is not empty here; it unquotes to nothing and
            // stores 0.
            if (const char* text = column(4)) setting->SetInt(std::atoi(Unquoted(text).c_str()));
            break;
        case GameSettingType::Float:
            if (const char* text = column(5))
                setting->SetFloat(static_cast<float>(std::atof(Unquoted(text).c_str())));
            break;
        }
        // Set even when the value column was empty, so a later export of modified settings
        // includes this one.
        setting->SetModified(true);
    }
    WarningsQuiet = quiet;
}
