/*
 * Gives the shared ToolObject its REPA form tag and RIDT data tag, passing true where lockpicks
 * and probes pass false, and runs text export and import through one ObjectTextKind on the current
 * DataHandler.
 */
#include "objects/VRK3ObjectREPA.h"

#include "objects/ObjectTextData.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"

namespace {
constexpr uint32_t TagREPA = MakeTag("REPA");
const ObjectTextKind RepairItemText =
    MakeObjectTextKind<VRK3ObjectREPA>(TagREPA, "Repair Item Data Export Complete.");
} // namespace

VRK3ObjectREPA::VRK3ObjectREPA() : ToolObject(TagREPA, MakeTag("RIDT"), true) {}

void ExportRepairItemData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, RepairItemText);
}

void ImportRepairItemData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, RepairItemText);
}
