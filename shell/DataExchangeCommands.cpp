/*
 * Connects the import and export menu commands to the functions that read and write each record
 * kind as text. A single table supplies both jobs: registration passes on the rows that have an
 * export function, and Export All later walks the same rows in order. Export All does not call the
 * row's own function but looks the exchange up again by its import command, so kinds registered by
 * other code are written too, in their place in the order. RegisterDataExchangeCommands has to run
 * before any of these commands is used.
 */
#include "shell/DataExchangeCommands.h"

#include "actors/VRK3ObjectCONT.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/GameSettingTable.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectAPPA.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectBOOK.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectDOOR.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectINGR.h"
#include "objects/VRK3ObjectLIGH.h"
#include "objects/VRK3ObjectLOCK.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectPROB.h"
#include "objects/VRK3ObjectREPA.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectWEAP.h"
#include "objects/VRK3Skill.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "records/ImportTextFile.h"
#include "shell/MainCommands.h"
#include "shell/TextExchangeCommands.h"

#include <string>

using namespace win;

namespace {

// One handler serves both numbers and tells them apart by the command it is called with.
constexpr int kCmdExportAll = 40370, kCmdExportAllNew = 40371;

// The File menu's rows of the record kinds, in the order Export All writes
// them, with the file each gets there. Rows whose kind registers its own
// exchange elsewhere (cells, dialogue) have no functions here.
struct DataRow {
    // Where both functions are null, Export All uses only the import command of this member, as
    // the key for finding the exchange registered elsewhere.
    TextExchange exchange;
    // A bare file name without a folder; Export All puts "new " directly in front of it for the
    // new records.
    const char* exportAllFile;
};

// Passes both arguments on unchanged, in the (path, newOnly) form in which the table's export
// functions are called.
void ExportRaceClass(const char* path, bool newOnly) {
    ExportRaceClassText(path, newOnly);
}
void ExportBirthsignRegion(const char* path, bool newOnly) {
    ExportBirthsignRegionText(path, newOnly);
}

// Moving a row changes the order in which Export All writes the files. The import command of a row
// with null functions must match the one its exchange is registered under, or Export All passes
// over it.
const DataRow kRows[] = {
    {{40286, 40289, 40369, "Race & Class Text", &ImportTextFile, &ExportRaceClass}, "race-class.txt"},
    {{40287, 40288, 40368, "BirthSign & Region Text", &ImportTextFile, &ExportBirthsignRegion}, "birthsign-region.txt"},
    {{40334, 40337, 40343, "Interior Cell", nullptr, nullptr}, "cell-interiors.txt"},
    {{40335, 40336, 40342, "Exterior Cell", nullptr, nullptr}, "cell-exteriors.txt"},
    {{40312, 40313, 40333, "Dialogue", nullptr, nullptr}, "dialogue.txt"},
    {{40331, 40332, 40344, "Faction", &ImportFactionData, &ExportFactionData}, "factions.txt"},
    {{40280, 40281, 40345, "Game Settings", &ImportGameSettingData, &ExportGameSettingData}, "gamesettings.txt"},
    {{40329, 40330, 40346, "Magic Effect", &ImportMagicEffectData, &ExportMagicEffectData}, "magiceffects.txt"},
    {{40327, 40328, 40347, "Skill", &ImportSkillData, &ExportSkillData}, "skills.txt"},
    {{40296, 40298, 40348, "Activator", &ImportActivatorData, &ExportActivatorData}, "activators.txt"},
    {{40320, 40321, 40349, "Alchemy", &ImportAlchemyData, &ExportAlchemyData}, "alchemy.txt"},
    {{40306, 40309, 40350, "Apparatus", &ImportApparatusData, &ExportApparatusData}, "apparatus.txt"},
    {{40290, 40291, 40351, "Armor", &ImportArmorData, &ExportArmorData}, "armor.txt"},
    {{40282, 40283, 40352, "Book", &ImportBookData, &ExportBookData}, "books.txt"},
    {{40307, 40310, 40353, "Clothing", &ImportClothingData, &ExportClothingData}, "clothing.txt"},
    {{40318, 40319, 40354, "Container", &ImportContainerData, &ExportContainerData}, "containers.txt"},
    {{40292, 40294, 40355, "Creature", &ImportCreatureData, &ExportCreatureData}, "creature.txt"},
    {{40297, 40299, 40356, "Door", &ImportDoorData, &ExportDoorData}, "doors.txt"},
    {{40322, 40323, 40357, "Enchanting", &ImportEnchantingData, &ExportEnchantingData}, "enchanting.txt"},
    {{40314, 40315, 40358, "Ingredient", &ImportIngredientData, &ExportIngredientData}, "ingredient.txt"},
    {{40316, 40317, 40359, "Lights", &ImportLightData, &ExportLightData}, "lights.txt"},
    {{40300, 40305, 40360, "Lockpick", &ImportLockpickData, &ExportLockpickData}, "lockpicks.txt"},
    {{40308, 40311, 40362, "Miscellaneous Item", &ImportMiscellaneousItemData, &ExportMiscellaneousItemData},
     "miscellaneous.txt"},
    {{40293, 40295, 40363, "NPC", &ImportNPCData, &ExportNPCData}, "npcs.txt"},
    {{40301, 40304, 40364, "Probe", &ImportProbeData, &ExportProbeData}, "probes.txt"},
    {{40302, 40303, 40365, "Repair Item", &ImportRepairItemData, &ExportRepairItemData}, "repair items.txt"},
    {{40324, 40325, 40366, "Spellmaking", &ImportSpellmakingData, &ExportSpellmakingData}, "spellmaking.txt"},
    {{40284, 40285, 40367, "Weapon", &ImportWeaponData, &ExportWeaponData}, "weapons.txt"},
};

// Every row's export under its default name ("new " in front for the new
// records only), after the user agreed to overwrite.
bool ExportAllCommand(HWND frame, WPARAM wParam, LPARAM) {
    // The low word of WM_COMMAND's wParam is the command number; the high word tells a menu choice
    // from an accelerator key and must not take part in the comparison.
    const bool newOnly = LOWORD(wParam) == kCmdExportAllNew;
    const char* question =
        newOnly ? "This will export all new data currently loaded into multiple files with default names. If these "
                  "files with these names already exist they will be overwritten. Do you wish to continue?"
                : "This will export all data currently loaded into multiple files with default names. If these "
                  "files with these names already exist they will be overwritten. Do you wish to continue?";
    // Declining returns true just as a finished export does, so the caller sees no difference
    // between the two.
    if (MessageBoxA(frame, question, "Export All", MB_YESNO) != IDYES) return true;
    for (const DataRow& row : kRows) {
        // The lookup, not the row itself, gives the function: the cell and dialogue rows hold null
        // here and would otherwise never be exported.
        const TextExchange* exchange = FindTextExchange(row.exchange.importCommand);
        // A kind nobody registered, or one registered without an export, is passed over and the
        // remaining files are still written.
        if (!exchange || !exchange->exportFile) continue;
        // For the armor row this gives "new armor.txt" when only new records are wanted and
        // "armor.txt" otherwise. The string is a local so that the pointer handed to the export
        // stays valid during the call.
        const std::string path = std::string(newOnly ? "new " : "") + row.exportAllFile;
        exchange->exportFile(path.c_str(), newOnly);
    }
    return true;
}

} // namespace

void RegisterDataExchangeCommands() {
    // Rows without functions are held back, since registering them would enter an empty exchange
    // under command numbers that belong to other code.
    for (const DataRow& row : kRows)
        if (row.exchange.exportFile) RegisterTextExchange(row.exchange);
    // Both commands get the same handler.
    RegisterMainCommand(kCmdExportAll, &ExportAllCommand);
    RegisterMainCommand(kCmdExportAllNew, &ExportAllCommand);
}
