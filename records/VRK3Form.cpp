/*
 * Gives every record its default behaviour and decides how it reaches a file. WriteRecord passes a
 * live record to the kind's own Save, while a deleted one becomes a short stub framed here:
 * header, identifying sub-record, deletion mark, close. The base Load and Save only return false,
 * so a kind that has data overrides them.
 */
#include "records/VRK3Form.h"

#include "records/EditorHooks.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"

#include <string>

const char EmptyRecordText[] = "";

namespace {
// Constant expressions, so the switch in WriteRecord can use them as case labels; "MGEF" becomes
// 0x4645474D.
constexpr uint32_t TagMGEF = MakeTag("MGEF");
constexpr uint32_t TagSKIL = MakeTag("SKIL");
constexpr uint32_t TagDIAL = MakeTag("DIAL");
constexpr uint32_t TagANIG = MakeTag("ANIG");
constexpr uint32_t TagINFO = MakeTag("INFO");
constexpr uint32_t TagSSCR = MakeTag("SSCR");
constexpr uint32_t TagINDX = MakeTag("INDX");
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagDATA = MakeTag("DATA");
constexpr uint32_t TagAGTY = MakeTag("AGTY");
constexpr uint32_t TagDELE = MakeTag("DELE");
} // namespace

VRK3Form::~VRK3Form() = default;

bool VRK3Form::Load(VRK3File*) {
    return false;
}

bool VRK3Form::Save(VRK3File*) {
    return false;
}

bool VRK3Form::Reload(VRK3File* file) {
    // Virtual call: a kind that overrides only Load reloads through it.
    return Load(file);
}

void VRK3Form::SetModified(bool modified) {
    SetFlagBits(FlagModified, modified);
    // The "::" picks the global function; without it this method would call itself without end.
    // Clearing a record's flag leaves the global state alone.
    if (modified && !GetDataHandlerState().busy) ::SetModified(true);
}

void VRK3Form::SetFlag40(bool on) {
    SetFlagBits(Flag40, on);
}

int32_t VRK3Form::GetUseCount() {
    return 0;
}

const char* VRK3Form::GetID() {
    return EmptyRecordText;
}

void VRK3Form::SetSourceFile(VRK3File* file) {
    if (!GetDataHandlerState().keepSourceFiles) sourceFile_ = file;
}

bool VRK3Form::WriteHeader(VRK3File* file) {
    // The mask drops editor-only bits and the scale: flags 0x0422 are written as 0x0420.
    file->BeginForm(tag_, flags_ & WrittenFlags);
    return true;
}

// Assigns the source file directly, so keepSourceFiles does not block it here.
void VRK3Form::CopyHeader(const VRK3Form* other) {
    if (!other) return;
    tag_ = other->tag_;
    flags_ = other->flags_;
    sourceFile_ = other->sourceFile_;
}

uint32_t VRK3Form::GetIdentityIndex() {
    return 0;
}

// A deleted record keeps only what identifies it, then "DELE". Kinds without an
// ID name themselves by an index or type; dialogue responses and start scripts
// write their own identifying sub-records through Save.
bool VRK3Form::WriteRecord(VRK3File* file) {
    if (!IsDeleted()) return Save(file);
    WriteHeader(file);
    const auto writeID = [this, file] {
        // The ID the store finds the record by: races, classes and factions
        // answer GetID with their display name.
        const char* id = RecordLookupID(this);
        const std::string text = id ? id : "";
        // The size counts the closing zero, so an empty ID still writes one byte.
        file->WriteChunk(TagNAME, text.c_str(), static_cast<uint32_t>(text.size() + 1));
    };
    switch (tag_) {
    case TagMGEF:
    case TagSKIL: {
        const uint32_t index = GetIdentityIndex();
        file->WriteChunk(TagINDX, &index, 4);
        break;
    }
    case TagDIAL: {
        writeID();
        // Only the index's low byte is stored.
        const uint8_t data[4] = {static_cast<uint8_t>(GetIdentityIndex()), 0, 0, 0};
        file->WriteChunk(TagDATA, data, 4);
        break;
    }
    case TagANIG: {
        const uint32_t type = GetIdentityIndex() & 0xFF;
        file->WriteChunk(TagAGTY, &type, 4);
        break;
    }
    case TagINFO:
    case TagSSCR:
        // Runs inside the record WriteHeader began; the deletion mark and CloseForm still follow.
        Save(file);
        break;
    default:
        writeID();
        break;
    }
    const uint32_t zero = 0;
    file->WriteChunk(TagDELE, &zero, 4);
    file->CloseForm();
    return true;
}
