/*
 * Writes a tab-separated text report in two passes over the data handler's object list: NPCs that
 * offer training, then objects with the places where they can be found. The second pass searches
 * the cells anew for each listed object, first for a placed reference and otherwise for holders
 * whose inventory contains it. Facts about cells, skills and inventories come through replaceable
 * services, and a missing service shortens the output instead of stopping the export. Progress
 * goes to two parts of the status display.
 */
#include "records/HintGuide.h"

#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "records/StatusHooks.h"
#include "records/TextExportFile.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

HintGuideServices services;

constexpr uint32_t TrainingService = 0x4000;
constexpr int SkillCount = 27;
constexpr int BestSkillCount = 3;
// An object used this often is everywhere; listing its places helps nobody.
constexpr int32_t CommonUseCount = 100;
constexpr int PhasePart = 3;
constexpr int RecordPart = 2;

constexpr uint32_t TagNPC_ = MakeTag("NPC_");
constexpr uint32_t TagCREA = MakeTag("CREA");
constexpr uint32_t TagCONT = MakeTag("CONT");
constexpr uint32_t SkippedTags[] = {MakeTag("SPEL"), MakeTag("LEVC"), MakeTag("ENCH"),
                                    MakeTag("LEVI"), MakeTag("STAT"), MakeTag("BODY")};

bool IsSkipped(VRK3Object* object) {
    for (uint32_t tag : SkippedTags)
        if (object->GetTag() == tag) return true;
    // The limit itself is skipped: an object used 99 times is listed, one used 100 times is not.
    return object->IsEditorMarker() || object->GetUseCount() >= CommonUseCount;
}

bool IsInterior(VRK3Form* cell) {
    const CellServices& cells = GetCellServices();
    // Without the service every cell counts as interior, so CellText gives the bare ID and never
    // asks for a grid position.
    return !cells.isInterior || cells.isInterior(cell);
}

// The cell as a column's start: its ID, and for an exterior its grid position.
std::string CellText(VRK3Form* cell) {
    char text[64];
    if (IsInterior(cell)) return cell->GetID();
    int32_t x = 0, y = 0;
    // Without a grid service the position stays at (0,0).
    if (GetCellServices().getGrid) GetCellServices().getGrid(cell, &x, &y);
    std::snprintf(text, sizeof text, " (%d,%d)", static_cast<int>(x), static_cast<int>(y));
    return std::string(cell->GetID()) + text;
}

// The three highest skills, a lower skill number winning a tie.
std::array<int, BestSkillCount> BestSkills(const uint8_t (&values)[SkillCount]) {
    std::array<int, BestSkillCount> best{};
    bool taken[SkillCount] = {};
    // Each round takes the highest skill not yet taken. With 50, 70, 70 for skills 0 to 2 and less
    // for the rest, the picks are 1, 2, 0: the strict comparison keeps the lower number on a tie.
    for (int& pick : best) {
        pick = -1;
        for (int skill = 0; skill < SkillCount; ++skill)
            if (!taken[skill] && (pick < 0 || values[skill] > values[pick])) pick = skill;
        // The pick is a valid index here, because there are more skills than rounds and an untaken
        // one is always left.
        taken[pick] = true;
    }
    return best;
}

const char* SkillName(int skill) {
    // Both a missing service and an unknown skill give an empty name, so the row keeps its three
    // skill columns.
    const char* name = services.skillName ? services.skillName(skill) : nullptr;
    return name ? name : "";
}

void WriteTrainers(TextExportFile& file, DataHandler& handler) {
    for (VRK3Object* npc = handler.GetObjects()->First(); npc; npc = npc->GetNext()) {
        if (npc->GetTag() != TagNPC_) continue;
        ShowStatusText(RecordPart, npc->GetID());
        uint32_t mask = 0;
        // The service must both succeed and report the training bit; without it the section has no
        // rows.
        if (!services.aiServices || !services.aiServices(npc, &mask) || !(mask & TrainingService)) continue;
        VRK3Form* cell = nullptr;
        // An NPC that is placed nowhere, or whose reference has no cell, is left out, since the
        // row has to say where to find the trainer.
        if (!handler.FindReferenceOf(npc, &cell) || !cell) continue;
        uint8_t values[SkillCount] = {};
        // Without this service the values stay zero, and the tie rule then picks skills 0, 1 and
        // 2.
        if (services.skillValues) services.skillValues(npc, values);
        file.Print("\"%s (%d)\"\t", npc->GetName(), static_cast<int>(npc->GetRank()));
        file.WriteQuoted(CellText(cell).c_str());
        for (int skill : BestSkills(values))
            file.WriteQuoted(SkillName(skill));
        file.EndLine();
    }
}

// Looks through both reference lists of the cell for a reference that is not deleted and whose
// base is this very object, compared by pointer. It stops at the first match, so several copies in
// one cell still give one column.
bool HoldsReferenceTo(VRK3Form* cell, VRK3Object* object) {
    const CellServices& cells = GetCellServices();
    if (!cells.references) return false;
    for (int list = 0; list < 2; ++list)
        if (ObjectList* references = cells.references(cell, list))
            for (VRK3Object* reference = references->First(); reference; reference = reference->GetNext())
                if (!reference->IsDeleted() && reference->GetBaseObject() == object) return true;
    return false;
}

// One column per creature, NPC and container of the cell that carries the
// object: the other references first, then the actors.
void WriteCarriers(TextExportFile& file, VRK3Form* cell, VRK3Object* object) {
    const CellServices& cells = GetCellServices();
    if (!cells.references || !services.inventoryContains) return;
    const std::string place = CellText(cell);
    // Unlike HoldsReferenceTo this does not stop at a match: a holder placed twice in the cell
    // gives two columns.
    for (int list : {0, 1}) {
        ObjectList* references = cells.references(cell, list);
        for (VRK3Object* reference = references ? references->First() : nullptr; reference;
             reference = reference->GetNext()) {
            // The inventory is looked up on the base object, not on the placed reference, so
            // references that share a base give the same answer.
            VRK3Object* holder = reference->GetBaseObject();
            if (reference->IsDeleted() || !holder) continue;
            const uint32_t tag = holder->GetTag();
            if (tag != TagCREA && tag != TagCONT && tag != TagNPC_) continue;
            if (!services.inventoryContains(holder, object)) continue;
            if (tag == TagNPC_)
                file.Print("\"%s->%s (%d)\"\t", place.c_str(), holder->GetID(),
                           static_cast<int>(holder->GetRank()));
            else
                file.Print("\"%s->%s\"\t", place.c_str(), holder->GetID());
        }
    }
}

void WriteObjects(TextExportFile& file, DataHandler& handler) {
    for (VRK3Object* object = handler.GetObjects()->First(); object; object = object->GetNext()) {
        // Shown before the skip test, so the status also moves on through objects that get no row.
        ShowStatusText(RecordPart, object->GetID());
        if (IsSkipped(object)) continue;
        const char* type = DataHandler::FindObjectTypeName(object->GetTag());
        file.WriteQuoted(type ? type : "");
        file.WriteQuoted(object->GetID());
        file.WriteQuoted(object->GetName());
        // A row starts with type, ID and name and then grows by a varying number of columns. An
        // object found nowhere still gets its row, with those three alone.
        for (PtrListNode* node = handler.GetCells()->Head(); node; node = node->next) {
            VRK3Form* cell = node->As<VRK3Form>();
            // A direct placement wins: carriers in the same cell are then not listed, and the cell
            // appears once.
            if (HoldsReferenceTo(cell, object))
                file.WriteQuoted(CellText(cell).c_str());
            else
                WriteCarriers(file, cell, object);
        }
        file.EndLine();
    }
}

} // namespace

HintGuideServices SetHintGuideServices(const HintGuideServices& next) {
    const HintGuideServices previous = services;
    services = next;
    return previous;
}

// Gives the live set, not a copy, so a later SetHintGuideServices shows through a reference that
// was kept.
const HintGuideServices& GetHintGuideServices() {
    return services;
}

// Returns without a message when there is no data handler or the file cannot be opened. The
// handler is tested first, so without one the file is not even created.
void ExportHintGuide(const char* path) {
    DataHandler* handler = DataHandler::Current();
    if (!handler) return;
    TextExportFile file(path);
    if (!file.IsOpen()) return;
    file.Write("-------------- Training NPCs ----------------------------\r\n");
    ShowStatusText(PhasePart, "Training NPCs...");
    WriteTrainers(file, *handler);
    file.Write("\r\n\r\n-------------- All Objects ----------------------------\r\n");
    ShowStatusText(PhasePart, "All Objects...");
    WriteObjects(file, *handler);
    // Empty texts clear both status parts, which would otherwise keep showing the last phase and
    // record.
    ShowStatusText(PhasePart, "");
    ShowStatusText(RecordPart, "");
    file.Close();
}
