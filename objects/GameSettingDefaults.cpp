/*
 * Builds one constant table of default game settings, a row per name in GameSettingNames, and
 * answers lookups by row or name. The type comes from the name's first letter and the category
 * from the run the row lies in. Texts are worded from the name, then replaced where a default is
 * listed, and numbers are filled in last. The table is built on the first lookup that needs it and
 * shared from then on, so the texts it hands out last until the program ends.
 */
#include "objects/GameSettingDefaults.h"

#include "objects/GameSettingRows.h"
#include "platform/AsciiCase.h"
#include "records/LowerCaseKey.h"

#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

const char* const GameSettingCategoryNames[GameSettingCategoryCount] = {"Menus", "Stats", "Magic",
                                                                        "Gameplay"};

namespace {

// Rows are listed by tab in runs; a row's category is that of its run.
struct CategoryRun {
    std::uint32_t last;
    std::uint32_t category;
};
// Each run reaches from the row after the previous run up to and including last, so the entries
// must stay in rising order. Row 464 is past 463 and within 471, which makes it Gameplay.
constexpr CategoryRun kCategoryRuns[] = {
    {463, GameSettingMenus},     {471, GameSettingGameplay}, {887, GameSettingMenus},
    {938, GameSettingStats},     {939, GameSettingMenus},    {950, GameSettingStats},
    {1282, GameSettingGameplay}, {1490, GameSettingMagic},   {1492, GameSettingGameplay},
    {1498, GameSettingMagic},    {1520, GameSettingMenus},
};

std::uint32_t CategoryOf(std::uint32_t row) {
    for (const CategoryRun& run : kCategoryRuns)
        if (row <= run.last) return run.category;
    // A row above 1520 lies in no run and falls under Menus.
    return GameSettingMenus;
}

// The defaults that the editor relies on. Numbers not listed are 0; texts not
// listed are worded from the name (WordedName).
struct NumberDefault {
    std::uint32_t row;
    float value;
};
// Values are written as floats for both number types; the Table constructor converts those of
// integer rows.
constexpr NumberDefault kNumberDefaults[] = {
    {GameSettingRow::HelmWeight, 5},
    {GameSettingRow::PauldronWeight, 10},
    {GameSettingRow::CuirassWeight, 30},
    {GameSettingRow::GauntletWeight, 5},
    {GameSettingRow::GreavesWeight, 15},
    {GameSettingRow::BootsWeight, 20},
    {GameSettingRow::ShieldWeight, 15},
    {GameSettingRow::LightMaxMod, 0.6f},
    {GameSettingRow::MedMaxMod, 0.9f},
    {GameSettingRow::BaseArmorSkill, 30},
    {GameSettingRow::UnarmoredBase1, 0.05f},
    {GameSettingRow::UnarmoredBase2, 0.1f},
    {GameSettingRow::SoulGemMult, 3.0f},
    {GameSettingRow::EffectCostMult, 0.5f},
    {GameSettingRow::MagicItemChargeOnce, 1},
    {GameSettingRow::MagicItemChargeStrike, 10},
    {GameSettingRow::MagicItemChargeUse, 5},
    {GameSettingRow::MagicItemChargeConst, 10},
    {GameSettingRow::AlchemyMod, 10},
    {GameSettingRow::EncumbranceStrMult, 5.0f},
    {GameSettingRow::Of("fProjectileThrownStoreChance"), 75.0f},
    {GameSettingRow::PCbaseManaMult, 1.0f},
    {GameSettingRow::NPCbaseManaMult, 2.0f},
    {GameSettingRow::AutoSpellChance, 50.0f},
    {GameSettingRow::AutoPCSpellChance, 75.0f},
    {GameSettingRow::AutoSpellTimesCanCast, 3},
    {GameSettingRow::AutoSpellAttSkillMin, 70},
    {GameSettingRow::FirstAutoSpellSchoolMax + 0, 5},
    {GameSettingRow::FirstAutoSpellSchoolMax + 1, 5},
    {GameSettingRow::FirstAutoSpellSchoolMax + 2, 5},
    {GameSettingRow::FirstAutoSpellSchoolMax + 3, 5},
    {GameSettingRow::FirstAutoSpellSchoolMax + 4, 5},
    {GameSettingRow::FirstAutoSpellSchoolMax + 5, 5},
    {GameSettingRow::AutoPCSpellMax, 100},
    {GameSettingRow::AutoRepFacMod, 2},
};

struct TextDefault {
    std::uint32_t row;
    const char* text;
};
// These replace the worded text, so sItemCastOnce reads "Cast Once" instead of "Item Cast Once".
const TextDefault kTextDefaults[] = {
    {GameSettingRow::Of("sItemCastOnce"), "Cast Once"},
    {GameSettingRow::Of("sItemCastWhenStrikes"), "Cast When Strikes"},
    {GameSettingRow::Of("sItemCastWhenUsed"), "Cast When Used"},
    {GameSettingRow::Of("sItemCastConstant"), "Constant Effect"},
    {GameSettingRow::DefaultCellname, "Wilderness"},
    {GameSettingRow::MastPlugMismatchMsg,
     "The plugin '%s' was saved with master files that have changed since it was saved."},
    {GameSettingRow::GeneralMastPlugMismatchMsg,
     "One or more plugins were saved with master files that have changed since. Look in the Warnings.txt "
     "file for more info."},
    // The one numeric row whose text column carries a note.
    {GameSettingRow::Of("fProjectileThrownStoreChance"), "Chance of ammo/thrown placed in inv."},
};

// Runs of names whose common beginning is no part of the text they name
// ("sSkillBlock" names "Block").
struct NameRun {
    std::uint32_t first;
    std::uint32_t count;
    std::string_view prefix;
};
constexpr NameRun kNameRuns[] = {
    {GameSettingRow::FirstSpecialization, 3, "sSpecialization"},
    {GameSettingRow::FirstAttribute, 8, "sAttribute"},
    {GameSettingRow::FirstSkill, 27, "sSkill"},
    {GameSettingRow::FirstMagicEffect, 143, "sEffect"},
    {GameSettingRow::FirstSchool, 6, "sSchool"},
    {GameSettingRow::FirstSpellType, 6, "sType"},
    {GameSettingRow::FirstRange, 3, "sRange"},
};
// The months keep their own names, as the first row does.
constexpr std::uint32_t kMonthRows = 12;

// The name's natural wording: without its type letter (and its run's prefix),
// words split where a capital or a digit follows a small letter, "_" read as
// a space. The skill names keep their single word ("Mediumarmor").
std::string WordedName(std::uint32_t row) {
    std::string_view name = GameSettingNames[row];
    if (row < kMonthRows) return std::string(name);
    // Only the type letter is dropped unless the row lies in a run and its name has that run's
    // prefix: sSkillBlock skips 6 characters and leaves "Block".
    std::size_t skip = 1;
    for (const NameRun& run : kNameRuns)
        if (row >= run.first && row < run.first + run.count && name.starts_with(run.prefix))
            skip = run.prefix.size();
    std::string text;
    // The cast matters because the character functions are undefined for most negative values,
    // which a plain char can hold.
    const auto lower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    const auto upperOrDigit = [](char c) {
        return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
    };
    for (std::size_t i = skip; i < name.size(); ++i) {
        const char c = name[i] == '_' ? ' ' : name[i];
        // A space goes in only between a small letter and a capital or digit, so capitals in a row
        // stay together. Reading name[i - 1] is in range because skip is at least 1.
        if (!text.empty() && text.back() != ' ' && c != ' ' && lower(name[i - 1]) && upperOrDigit(c))
            text += ' ';
        // Keeps a leading or repeated underscore from leaving a space at the start or a double
        // space inside.
        if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
        text += c;
    }
    return text;
}

// Owns the strings that rows point into, so texts must not change after the constructor, and a
// copied Table would still point at the strings of the first.
struct Table {
    std::array<GameSettingDefault, GameSettingCount> rows;
    std::vector<std::string> texts; // the worded defaults, one per row
    std::unordered_map<std::string, std::int32_t, LowerCaseKey::TextHash, std::equal_to<>> rowsByName;

    Table() : texts(GameSettingCount) {
        for (std::uint32_t row = 0; row < GameSettingCount; ++row) {
            GameSettingDefault& entry = rows[row];
            entry.name = GameSettingNames[row];
            entry.category = CategoryOf(row);
            if (GetType(row) == GameSettingType::Text)
                texts[row] = WordedName(row);
            else
                texts[row] = "NONE";
            // Keys are in lower case to match the search in FindGameSettingRow. If two names
            // differ only in case, emplace keeps the first row.
            rowsByName.emplace(platform::ToLowerAscii(entry.name), static_cast<std::int32_t>(row));
        }
        for (const TextDefault& text : kTextDefaults)
            texts[text.row] = text.text;
        // The pointers are taken only after the listed texts are in, since assigning to a string
        // can move its characters.
        for (std::uint32_t row = 0; row < GameSettingCount; ++row)
            rows[row].text = texts[row].c_str();
        for (const NumberDefault& number : kNumberDefaults) {
            // Integer rows take the value cut to a whole number. fProjectileThrownStoreChance
            // begins with f, so its 75 goes into floating.
            if (GetType(number.row) == GameSettingType::Integer)
                rows[number.row].integer = static_cast<std::int32_t>(number.value);
            else
                rows[number.row].floating = number.value;
        }
    }

    // A first letter other than i or f, in either case, makes a text setting.
    static GameSettingType GetType(std::uint32_t row) {
        switch (GameSettingNames[row][0]) {
        case 'i':
        case 'I':
            return GameSettingType::Integer;
        case 'f':
        case 'F':
            return GameSettingType::Float;
        default:
            return GameSettingType::Text;
        }
    }
};

const Table& TheTable() {
    // The language runs this initialization once, even when several threads arrive together.
    static const Table table;
    return table;
}

} // namespace

const GameSettingDefault& GetGameSettingDefault(std::uint32_t row) {
    // A row beyond the table gives the last row rather than reading outside it.
    return TheTable().rows[row < GameSettingCount ? row : GameSettingCount - 1];
}

GameSettingType GetGameSettingType(std::uint32_t row) {
    // Needs only the name, so this question does not build the table.
    return Table::GetType(row < GameSettingCount ? row : GameSettingCount - 1);
}

std::int32_t FindGameSettingRow(std::string_view name) {
    // The map's hash and equal_to<> accept a view, so the search needs no std::string key. An
    // unknown name gives -1, which callers must test before using it as a row.
    const auto& byName = TheTable().rowsByName;
    // Asked per exterior cell while a file loads: the usual name is lowered
    // on the stack.
    const auto found = byName.find(LowerCaseKey(name).View());
    return found == byName.end() ? -1 : found->second;
}
