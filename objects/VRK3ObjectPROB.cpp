/*
 * Gives the shared ToolObject its PROB form tag and PBDT data tag, and runs probe text export and
 * import through one ObjectTextKind against the DataHandler current at the call.
 */
#include "objects/VRK3ObjectPROB.h"

#include "objects/ObjectTextData.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"

namespace {
constexpr uint32_t TagPROB = MakeTag("PROB");
const ObjectTextKind ProbeText = MakeObjectTextKind<VRK3ObjectPROB>(TagPROB, "Probe Data Export Complete.");
} // namespace

VRK3ObjectPROB::VRK3ObjectPROB() : ToolObject(TagPROB, MakeTag("PBDT"), false) {}

void ExportProbeData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, ProbeText);
}

void ImportProbeData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, ProbeText);
}
