/*
 * Holds a start script record and links it to the script it names. Load keeps the script's ID as
 * text and leaves the record unresolved; ResolveStartScripts then walks the store's list and swaps
 * each ID for a pointer. Save refuses to write until that has happened, so the lookup must come
 * between a load and a save. CopyStartScript passes a whole record on, in whichever of the two
 * states it is.
 */
#include "world/VRK3StartScript.h"

#include "objects/RecordData.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "world/WorldSubrecords.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t TagSSCR = MakeTag("SSCR");
constexpr uint32_t TagDATA = MakeTag("DATA");
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagDELE = MakeTag("DELE");
} // namespace

VRK3StartScript::VRK3StartScript() {
    SetTag(TagSSCR);
    // Nothing is waiting to be looked up in a new record, so it can be saved at once.
    SetFlag8(true);
}

void VRK3StartScript::SetID(const char* id) {
    // Clearing all 33 bytes first wipes the tail of a longer old ID and leaves the closing zero,
    // as at most 32 bytes are copied. Null gives an empty ID.
    std::memset(id_, 0, sizeof id_);
    if (id) std::memcpy(id_, id, std::min(std::strlen(id), IDSize));
}

void VRK3StartScript::SetScript(VRK3Form* script) {
    scriptName_.clear();
    script_ = script;
    SetFlag8(true);
}

const char* VRK3StartScript::GetScriptID() const {
    if (!IsResolved()) return scriptName_.c_str();
    return script_ ? script_->GetID() : EmptyRecordText;
}

bool VRK3StartScript::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagSSCR) return false;
    SetFlags(file->GetFormFlags());
    for (WorldSubrecords::Cursor cursor(file); cursor.Valid(); cursor.Next()) {
        switch (cursor.Tag()) {
        case TagDATA:
            // The record's own ID comes from DATA here; NAME holds the ID of the script.
            SetID(WorldSubrecords::ReadText(file, IDSize).c_str());
            break;
        case TagDELE: {
            uint32_t value = 0;
            WorldSubrecords::Read(file, value);
            SetDeleted(true);
            break;
        }
        case TagNAME:
            // An empty NAME is not read and leaves the script's ID unchanged.
            if (cursor.Size() != 0) scriptName_ = WorldSubrecords::ReadText(file, 0);
            break;
        default:
            break;
        }
    }
    // Cleared after the flags are taken from the header, so a pointer or a resolved bit from
    // before the load cannot stand for the new ID.
    script_ = nullptr;
    SetFlag8(false);
    return true;
}

bool VRK3StartScript::Save(VRK3File* file) {
    if (!file || !IsResolved()) return false;
    WriteHeader(file);
    if (IsDeleted()) {
        const uint32_t one = 1;
        file->WriteChunk(TagDELE, &one, 4);
    }
    RecordData::WriteTextWithoutZero(file, TagDATA, id_);
    // A record without a script is still written, but without NAME.
    if (script_) RecordData::WriteTextWithoutZero(file, TagNAME, script_->GetID());
    file->CloseForm();
    return true;
}

bool VRK3StartScript::WriteRecord(VRK3File* file) {
    return Save(file);
}

void VRK3StartScript::CopyFrom(const VRK3StartScript& other) {
    SetID(other.id_);
    // The flag, the ID and the pointer are copied together, since the flag says which of the other
    // two is valid.
    SetFlag8(other.IsResolved());
    SetDeleted(other.IsDeleted());
    scriptName_ = other.scriptName_;
    script_ = other.script_;
    // Comes last, so the copy ends with the source's modified state whatever the calls above did
    // to it.
    SetModified(other.IsModified());
}

void VRK3StartScript::ResolveScript(DataHandler* handler) {
    if (IsResolved()) return;
    script_ = handler ? handler->FindScript(scriptName_.c_str()) : nullptr;
    // The ID is dropped even when no script was found; GetScriptID then returns empty text.
    scriptName_.clear();
    SetFlag8(true);
}

void CopyStartScript(VRK3Form* target, VRK3Form* source) {
    static_cast<VRK3StartScript*>(target)->CopyFrom(*static_cast<VRK3StartScript*>(source));
}

// Start scripts whose script is missing stay in the list without a script,
// so that the Start Scripts window shows them.
void ResolveStartScripts(DataHandler* handler) {
    LinkList* list = handler ? handler->GetRecordList(DataHandler::StartScripts) : nullptr;
    if (!list) return;
    for (LinkListNode* node = list->Head(); node; node = node->next)
        if (node->item) static_cast<VRK3StartScript*>(node->item)->ResolveScript(handler);
}
