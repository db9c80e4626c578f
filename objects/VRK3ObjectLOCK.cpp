/*
 * Gives the shared ToolObject its LOCK form tag and LKDT data tag, and sends lockpick text export
 * and import through one ObjectTextKind, working on whichever DataHandler is current at the call.
 */
#include "objects/VRK3ObjectLOCK.h"

#include "objects/ObjectTextData.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"

namespace {
constexpr uint32_t TagLOCK = MakeTag("LOCK");
const ObjectTextKind LockpickText =
    MakeObjectTextKind<VRK3ObjectLOCK>(TagLOCK, "Lockpick Data Export Complete.");
} // namespace

VRK3ObjectLOCK::VRK3ObjectLOCK() : ToolObject(TagLOCK, MakeTag("LKDT"), false) {}

void ExportLockpickData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, LockpickText);
}

void ImportLockpickData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, LockpickText);
}
