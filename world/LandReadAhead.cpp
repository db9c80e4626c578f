/*
 * Takes from a LAND record only what needs no vertex data and keeps it as steps in record order.
 * Load first scans for the grid, then walks the sub-records again through ReadLandStep, and each
 * DATA it reads replaces the flags that decide whether a later VTEX is kept. Set startFlags before
 * Load, since a VTEX ahead of any DATA is judged by it.
 */
#include "world/LandReadAhead.h"

#include "records/VRK3File.h"
#include "world/LandTags.h"
#include "world/RecordChunks.h"
#include "world/VRK3Land.h"

#include <cstring>

using namespace LandTags;

bool ScanLandGrid(VRK3File* file, std::int32_t& x, std::int32_t& y) {
    if (file->GetFormSize() < DataFileLayout::SubrecordHeaderSize) return false;
    bool found = false;
    do {
        // In a do-while, continue still runs NextChunk, so an unfit INTV is passed over and the
        // scan goes on.
        if (file->GetChunkTag() != TagINTV || file->GetChunkSize() < 8 || !file->CheckChunkFits()) continue;
        std::vector<char> bytes(file->GetChunkSize());
        if (!file->GetChunkData(bytes.data(), 0)) break;
        std::memcpy(&x, bytes.data(), 4);
        std::memcpy(&y, bytes.data() + 4, 4);
        found = true;
        break;
    } while (file->NextChunk());
    // Puts the cursor back on the first sub-record, where the walk in Load has to begin.
    file->RestartForm();
    return found;
}

bool ReadLandStep(VRK3File* file, std::uint32_t dataFlags, LandRecordStep& step) {
    step.tag = file->GetChunkTag();
    switch (step.tag) {
    case TagINTV:
        return ReadChunkValue(file, step.grid);
    case TagDATA:
        return ReadChunkValue(file, step.flags);
    case TagVTEX:
        return (dataFlags & VRK3Land::DataTextures) && ReadChunkBytes(file, step.bytes);
    default:
        return false;
    }
}

LandReadAheadRecord::LandReadAheadRecord() {
    SetTag(TagLAND);
}

bool LandReadAheadRecord::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagLAND) return false;
    formFlags = file->GetFormFlags();
    formOffset = file->GetFormOffset();
    file->RestartForm();
    hasGrid = ScanLandGrid(file, x, y);
    // The walk of VRK3Land::ReadVertexData without vertex data, the flags
    // changing as its DATA changes them.
    if (file->GetFormSize() < DataFileLayout::SubrecordHeaderSize) return true;
    std::uint32_t flags = startFlags;
    LandRecordStep step;
    do {
        if (!ReadLandStep(file, flags, step)) continue;
        if (step.tag == TagDATA) flags = step.flags & ~std::uint32_t(VRK3Land::RuntimeBits);
        steps.push_back(std::move(step));
        step = LandRecordStep();
    } while (file->NextChunk());
    return true;
}

void LandReadAheadRecord::TouchedAhead(const void* where[2]) const {
    // With no steps both entries stay as the caller set them.
    if (!steps.empty()) where[0] = steps.data();
}
