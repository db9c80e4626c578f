#pragma once
// The 32-bit handles that linked bytecode holds in place of record IDs. A
// compiled script stores IDs; linking it for a run in the editor replaces
// each ID by a handle of the record it names, and the run reads the records
// back through the handles. Handles count from 2 (1 is the player marker, 0
// none) and stay valid until the table is cleared, which every editor run
// (CompileAndRun) and every reload of the data does: a linked script is run
// at once and never saved.
#include <cstdint>

class VRK3Form;

constexpr std::uint32_t NoRecordHandle = 0;
constexpr std::uint32_t PlayerMarkerHandle = 1;

// The record's handle (the same one for every call until a clear); 0 for null.
std::uint32_t HandleOfRecord(VRK3Form* record);
// The record of a handle; null for 0, the player marker and unknown handles.
VRK3Form* RecordOfHandle(std::uint32_t handle);
void ClearRecordHandles();
