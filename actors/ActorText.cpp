// The text lines of creatures and NPCs: their statistics, one line a record,
// written and read back through the shared object text export.
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/ObjectTextData.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3Race.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/TextExportFile.h"
#include "records/TextImportFile.h"
#include "records/Warnings.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t TagCREA = MakeTag("CREA");
constexpr uint32_t TagNPC_ = MakeTag("NPC_");

// Each ties a record class and its tag to a closing message. The four entry points at the end pass
// one of them, so the shared export and import know which class's fields to write and read.
const ObjectTextKind CreatureText =
    MakeObjectTextKind<VRK3ObjectCREA>(TagCREA, "Creature Data Export Complete.");
const ObjectTextKind NPCText = MakeObjectTextKind<VRK3ObjectNPC>(TagNPC_, "NPC Data Export Complete.");

// An imported number held to the range the loader and the dialogs keep the
// field in, so the three paths agree (a disposition of 300 becomes 100).
template <class Field>
void ReadHeld(TextImportFile& file, size_t column, Field* field, int64_t low, int64_t high) {
    // The number is clamped before it is narrowed, so 300 for a plain byte field becomes 255
    // instead of wrapping to 44. If ReadInt gets no number, the field keeps its value.
    int32_t value = 0;
    if (ObjectTextColumns::ReadInt(file, column, &value))
        *field = static_cast<Field>(std::clamp<int64_t>(value, low, high));
}

void ReadByte(TextImportFile& file, size_t column, uint8_t* field, int64_t high = 255) {
    ReadHeld(file, column, field, 0, high);
}

void ReadWord(TextImportFile& file, size_t column, uint16_t* field) {
    ReadHeld(file, column, field, 0, 65535);
}

// Takes four columns in a row, in the order WriteAI puts them: 15 to 18 for a creature, 11 to 14
// for an NPC. The last one is a word, the others are bytes.
void ReadAI(TextImportFile& file, size_t firstColumn, AIData& ai) {
    ReadByte(file, firstColumn, &ai.fight);
    ReadByte(file, firstColumn + 1, &ai.flee);
    ReadByte(file, firstColumn + 2, &ai.alarm);
    ReadWord(file, firstColumn + 3, &ai.hello);
}

void WriteAI(TextExportFile& file, const AIData& ai) {
    for (int value : {int(ai.fight), int(ai.flee), int(ai.alarm), int(ai.hello)})
        file.WriteInt(value);
}

// A definition's own ID, or a lone TAB when there is none.
void WriteRecordID(TextExportFile& file, const DefinitionRecord* record) {
    // A missing record must still take up its column, or the fields after it would shift left and
    // be read back into the wrong places.
    if (record)
        file.WriteQuoted(record->GetRecordID());
    else
        file.Write("\t");
}

} // namespace

// The order of these writes is the file's layout, which ImportColumns reads back by fixed numbers:
// type 4, its name 5, nine numbers 6 to 14, AI 15 to 18, attack pairs 19 to 24, attributes from
// 25. A field put in the middle moves all later columns there.
void VRK3ObjectCREA::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
    file.WriteInt(data_.type);
    file.WriteQuoted(GetTypeName());
    for (int value : {data_.level, data_.health, data_.mana, data_.fatigue, data_.soul, data_.gold,
                      data_.combat, data_.magic, data_.stealth})
        file.WriteInt(value);
    WriteAI(file, ai_.Data());
    for (const CreatureData::Attack& attack : data_.attacks) {
        file.WriteInt(attack.min);
        file.WriteInt(attack.max);
    }
    for (int value : data_.attributes)
        file.WriteInt(value);
}

void VRK3ObjectCREA::ImportColumns(TextImportFile& file) {
    int32_t type = 0;
    // A number outside 0 to 3 is reported and the old type stays, since the type is also a
    // position in TypeNames.
    if (ObjectTextColumns::ReadInt(file, 4, &type)) {
        if (type >= 0 && type < 4)
            data_.type = type;
        else
            ReportWarning("Invalid creature type for creature '%s'. Creature type will remain %i '%s'.",
                          GetID(), data_.type, GetTypeName());
    }
    // The type's name wins over its number.
    std::string name;
    // The name is compared after the number has been applied. A row that changes the number from 1
    // to 2 but keeps the name of type 1 therefore ends up as type 1 again; to change a type,
    // change the name.
    if (file.ReadText(5, &name) && !platform::EqualsNoCase(name, GetTypeName())) {
        const auto found =
            std::find_if(std::begin(TypeNames), std::end(TypeNames),
                         [&](const char* typeName) { return platform::EqualsNoCase(name, typeName); });
        if (found != std::end(TypeNames))
            data_.type = static_cast<int32_t>(found - std::begin(TypeNames));
        else
            ReportWarning("Could not find type name '%s'. Creature '%s' will remain type %i '%s'.",
                          name.c_str(), GetID(), data_.type, GetTypeName());
    }
    // The pointers stand in export order, so entry i belongs to column 6 + i: level at 6, stealth
    // at 14. These fields are 32 bits wide and need no narrowing.
    int32_t* numbers[] = {&data_.level, &data_.health, &data_.mana,  &data_.fatigue, &data_.soul,
                          &data_.gold,  &data_.combat, &data_.magic, &data_.stealth};
    for (size_t i = 0; i < std::size(numbers); ++i)
        ObjectTextColumns::ReadInt(file, 6 + i, numbers[i]);
    ReadAI(file, 15, ai_.Data());
    // Minimum and maximum alternate, so the third attack (i = 2) is read from columns 23 and 24.
    for (size_t i = 0; i < 3; ++i) {
        ObjectTextColumns::ReadInt(file, 19 + 2 * i, &data_.attacks[i].min);
        ObjectTextColumns::ReadInt(file, 20 + 2 * i, &data_.attacks[i].max);
    }
    for (size_t i = 0; i < 8; ++i)
        ObjectTextColumns::ReadInt(file, 25 + i, &data_.attributes[i]);
}

// The byte and word fields are cast so that the braced list has one element type. As with
// creatures, ImportColumns depends on this order: level is column 4, the faction 15, its rank 16,
// class 17, race 18, the auto-calculation flag 19 and the attributes start at 20.
void VRK3ObjectNPC::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
    for (int value : {int(data_.level), int(data_.health), int(data_.mana), int(data_.fatigue),
                      int(data_.gold), int(data_.disposition), int(data_.reputation)})
        file.WriteInt(value);
    WriteAI(file, ai_.Data());
    WriteRecordID(file, faction_);
    file.WriteInt(data_.rank);
    WriteRecordID(file, class_);
    WriteRecordID(file, race_);
    file.WriteQuoted(IsAutoCalc() ? "1" : "0");
    for (uint8_t value : data_.attributes)
        file.WriteInt(value);
}

void VRK3ObjectNPC::ImportColumns(TextImportFile& file) {
    // Without a current store each look-up below comes out as not found: it is reported and the
    // NPC keeps its old faction, class or race.
    DataHandler* store = DataHandler::Current();
    std::string id;
    // An empty faction keeps the faction; an empty class or race is looked up (and reported).
    if (file.ReadText(15, &id) && !id.empty()) {
        // The setter is given the found record's own ID, not the text from the file, so the NPC
        // holds the ID as the store spells it.
        auto* found = store ? static_cast<VRK3Faction*>(store->FindFaction(id.c_str())) : nullptr;
        if (found)
            SetFactionId(found->GetRecordID());
        else
            ReportWarning("Unable to find faction '%s'.", id.c_str());
    }
    if (file.ReadText(17, &id)) {
        auto* found = store ? static_cast<VRK3Class*>(store->FindClass(id.c_str())) : nullptr;
        if (found)
            SetClassId(found->GetRecordID());
        else
            ReportWarning("Unable to find class '%s'.", id.c_str());
    }
    if (file.ReadText(18, &id)) {
        auto* found = store ? static_cast<VRK3Race*>(store->FindRace(id.c_str())) : nullptr;
        if (found)
            SetRaceId(found->GetRecordID());
        else
            ReportWarning("Unable to find race '%s'.", id.c_str());
    }
    ReadWord(file, 4, &data_.level);
    ReadWord(file, 5, &data_.health);
    ReadWord(file, 6, &data_.mana);
    ReadWord(file, 7, &data_.fatigue);
    ObjectTextColumns::ReadInt(file, 8, &data_.gold);
    // Disposition stops at 100, while reputation may use the whole byte.
    ReadByte(file, 9, &data_.disposition, 100);
    ReadByte(file, 10, &data_.reputation);
    ReadByte(file, 16, &data_.rank); // after the faction, whose change resets it
    ReadAI(file, 11, ai_.Data());
    for (size_t i = 0; i < NPCData::AttributeCount; ++i)
        ReadByte(file, 20 + i, &data_.attributes[i]);
    // Applied last, when the level, class, race and attributes already hold the row's values. The
    // flag starts from a local, so an unreadable column leaves the NPC's setting alone.
    bool calculated = false;
    if (ObjectTextColumns::ReadBool(file, 19, &calculated)) SetAutoCalc(calculated);
}

void ExportCreatureData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, CreatureText);
}

void ImportCreatureData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, CreatureText);
}

void ExportNPCData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, NPCText);
}

void ImportNPCData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, NPCText);
}
