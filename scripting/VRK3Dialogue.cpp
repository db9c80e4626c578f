/*
 * Keeps one dialogue topic and the ordered list of responses it owns. Loading reads only the
 * topic's own name, type and deletion mark; responses enter the list through the insert, merge and
 * creation methods. List order is the authority: each response's stored neighbour IDs are used to
 * place it when it arrives, and Save recomputes them from the list before writing the response.
 * Code that changes the order must therefore go through the list, not the strings.
 */
#include "scripting/VRK3Dialogue.h"

#include "objects/RecordData.h"
#include "records/DataHandler.h"
#include "records/StatusHooks.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/CompileAndRun.h"
#include "scripting/DialogueTopics.h"
#include "scripting/VRK3TopicInfo.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
constexpr std::uint32_t TagDIAL = MakeTag("DIAL");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagDATA = MakeTag("DATA");
constexpr std::uint32_t TagDELE = MakeTag("DELE");

// Passes null through, so callers can hand over a missing neighbour without testing it first.
VRK3TopicInfo* InfoOf(const LinkListNode* node) {
    return node ? node->As<VRK3TopicInfo>() : nullptr;
}

// Ignores case and treats null as empty text, so two missing IDs count as equal.
bool SameID(const char* a, const char* b) {
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

// Whether a save names this response as a neighbour.
bool KeptInChain(VRK3TopicInfo* info, bool merging) {
    return info && (!info->IsDeleted() || (info->IsFromMaster() && !merging));
}

// The two topic names that are withdrawn whenever they are loaded or saved.
bool IsWithdrawnName(const char* id) {
    // Unlike response IDs, these names are compared with case, so "general" is not withdrawn.
    return std::strcmp(id, "Initial") == 0 || std::strcmp(id, "General") == 0;
}
} // namespace

const char* DialogueTypeName(int type) {
    // The range test matters because SetType and Load can leave any 8-bit value in the type; such
    // a value yields empty text.
    return type >= 0 && type < DialogueTypeCount ? TopicTypeName(static_cast<std::uint32_t>(type)) : "";
}

VRK3Dialogue::VRK3Dialogue(int type) : type_(static_cast<std::int8_t>(type)) {
    SetTag(TagDIAL);
}

VRK3Dialogue::~VRK3Dialogue() {
    DestroyDialogueCompiler();
    // The list holds plain pointers, so the responses are deleted here before the nodes go.
    // MergeFrom relies on the same split when it empties a list without deleting its contents.
    for (LinkListNode* node = infos_.Head(); node; node = node->next)
        delete InfoOf(node);
    infos_.RemoveAll();
    AssignString(&id_, nullptr);
}

void VRK3Dialogue::SetID(const char* id) {
    AssignString(&id_, id);
}

bool VRK3Dialogue::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagDIAL) return false;
    SetFlags(file->GetFormFlags());
    do {
        switch (file->GetChunkTag()) {
        case TagDATA: {
            const std::uint32_t size = file->GetChunkSize();
            // Both a one-byte and a four-byte form are accepted, and only the first byte counts in
            // either. Any other size leaves the type as it was.
            if (size == 1 || size == 4) {
                std::uint8_t data[4] = {};
                RecordData::ReadBlock(file, data, size);
                type_ = static_cast<std::int8_t>(data[0]);
            } else {
                ReportWarning("Unrecognized DIALOGUE_DATA data struct in file '%s'!\r\n", file->GetName());
            }
            // The byte is read as signed, so 0xFF becomes -1 and the topic is marked deleted, just
            // as 5 or above would be.
            if (type_ < 0 || type_ >= DialogueTypeCount) SetDeleted(true);
            break;
        }
        case TagDELE:
            SetDeleted(true);
            break;
        case TagNAME: {
            std::string name;
            file->GetChunkText(name, 64);
            // The misspelling is corrected before the withdrawn-name test, so a topic stored under
            // it is withdrawn too.
            if (name == "Inital") name = "Initial";
            SetID(name.c_str());
            if (IsWithdrawnName(GetID())) {
                SetModified(true);
                SetDeleted(true);
            }
            break;
        }
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3Dialogue::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    RecordData::WriteText(file, TagNAME, GetID());
    const std::uint8_t type = static_cast<std::uint8_t>(type_);
    file->WriteChunk(TagDATA, &type, 1);
    // The topic's form is closed first because each response is written as a record of its own
    // after it.
    file->CloseForm();
    DataHandler* handler = DataHandler::Current();
    const bool merging = handler && handler->IsMerging();
    const bool withdrawn = IsWithdrawnName(GetID());
    for (LinkListNode* node = infos_.Head(); node; node = node->next) {
        VRK3TopicInfo* info = InfoOf(node);
        if (!info) continue;
        info->SetPreviousID(PreviousSavedID(node, merging));
        info->SetNextID(NextSavedID(node, merging));
        if (withdrawn) {
            info->SetDeleted(true);
            info->SetModified(true);
        }
        // The store decides for its own target; a save elsewhere writes every response.
        if (handler && handler->GetActiveFile() == file)
            handler->SaveForm(info, file->IsMaster());
        else
            info->WriteRecord(file);
    }
    return true;
}

// Walks back past responses that are not kept. In A, B, C with B deleted and not from a master, C
// gets A as its previous ID; if B is from a master, C gets B unless a merge runs. Empty text means
// nothing kept lies before it.
const char* VRK3Dialogue::PreviousSavedID(LinkListNode* node, bool merging) const {
    for (LinkListNode* at = node ? node->prev : nullptr; at; at = at->prev)
        if (KeptInChain(InfoOf(at), merging)) return InfoOf(at)->GetID();
    return EmptyRecordText;
}

const char* VRK3Dialogue::NextSavedID(LinkListNode* node, bool merging) const {
    for (LinkListNode* at = node ? node->next : nullptr; at; at = at->next)
        if (KeptInChain(InfoOf(at), merging)) return InfoOf(at)->GetID();
    return EmptyRecordText;
}

void VRK3Dialogue::MergeFrom(VRK3Dialogue* other) {
    if (!other || other == this || other->type_ < 0 || other->type_ >= DialogueTypeCount) return;
    if (other->type_ != type_) {
        ReportWarning("Dialogue \"%s\" type \"%s\" tried to become type \"%s\".\r\n", GetID(),
                      DialogueTypeName(type_), DialogueTypeName(other->type_));
        return;
    }
    SetID(other->GetID());
    if (other->IsDeleted()) SetDeleted(true);
    type_ = other->type_;
    // Responses are taken in the other topic's order, so one that names an earlier response of the
    // same batch finds it already in place.
    for (LinkListNode* node = other->infos_.Head(); node; node = node->next)
        if (VRK3TopicInfo* info = InfoOf(node)) InsertInfo(info, false);
    // Ownership has moved to this topic. Without this the other topic's destructor would delete
    // responses that are still listed here.
    other->infos_.RemoveAll();
}

VRK3TopicInfo* VRK3Dialogue::FindInfo(const char* id) const {
    return InfoOf(FindInfoNode(id));
}

// Returns the first match, ignoring case. An empty ID is compared like any other, so callers
// placing by previous ID test for empty beforehand.
LinkListNode* VRK3Dialogue::FindInfoNode(const char* id) const {
    if (!id) return nullptr;
    for (LinkListNode* node = infos_.Head(); node; node = node->next)
        if (VRK3TopicInfo* info = InfoOf(node); info && SameID(info->GetID(), id)) return node;
    return nullptr;
}

LinkListNode* VRK3Dialogue::FindNodeOfInfo(const VRK3TopicInfo* info) const {
    return info ? infos_.FindNode(info) : nullptr;
}

// Links the item right after the node (at the head for none).
static LinkListNode* InsertAfter(LinkList& list, void* item, LinkListNode* after) {
    if (!after) return list.InsertAt(item, 0);
    if (after == list.Tail()) return list.Append(item);
    // The list inserts by position, so a node at index 2 puts the new item at index 3.
    const std::int32_t index = list.IndexOf(after->item);
    return list.InsertAt(item, static_cast<std::uint32_t>(index + 1));
}

LinkListNode* VRK3Dialogue::InsertInfo(VRK3TopicInfo* info, bool toEnd) {
    if (!info) return nullptr;
    // Tested before toEnd, so a response with an empty previous ID goes to the head even when the
    // end was asked for.
    if (!info->GetPreviousID()[0]) return infos_.InsertAt(info, 0);
    if (toEnd) return infos_.Append(info);
    if (LinkListNode* previous = FindInfoNode(info->GetPreviousID()))
        return InsertAfter(infos_, info, previous);
    return infos_.Append(info);
}

// The existing object stays in use and only its content is replaced, so pointers to it remain
// valid. The move comes first because it compares the existing previous ID with the loaded one.
// When the named response is not found, the existing one goes to the head, whereas InsertInfo
// would append it.
void VRK3Dialogue::PlaceRedefinedInfo(VRK3TopicInfo* existing, VRK3TopicInfo* loaded) {
    LinkListNode* node = FindNodeOfInfo(existing);
    if (!node || !loaded) return;
    const char* previousID = loaded->GetPreviousID();
    if (std::strcmp(existing->GetPreviousID(), previousID) != 0) {
        LinkListNode* previous = previousID[0] ? FindInfoNode(previousID) : nullptr;
        if (previous == node) previous = nullptr; // names itself: the chain is broken, start it
        // No move is needed when the node already follows the named response.
        if (!previous || previous->next != node) {
            infos_.RemoveNode(node);
            InsertAfter(infos_, existing, previous);
        }
    }
    existing->CopyFrom(loaded, true);
}

VRK3TopicInfo* VRK3Dialogue::NewInfo(std::int32_t position) {
    auto* info = new VRK3TopicInfo();
    info->SetModified(true);
    info->SetType(type_);
    LinkListNode* node = infos_.InsertAt(info, position < 0 ? ~0u : static_cast<std::uint32_t>(position));
    VRK3TopicInfo* previous = node ? InfoOf(node->prev) : nullptr;
    VRK3TopicInfo* next = node ? InfoOf(node->next) : nullptr;
    // The neighbours' saved IDs change with this insertion, but their strings are left alone here;
    // Save works them out again.
    if (previous) previous->SetModified(true);
    if (next) next->SetModified(true);
    info->SetPreviousID(previous ? previous->GetID() : "");
    info->SetNextID(next ? next->GetID() : "");
    char id[VRK3TopicInfo::IDSize];
    const auto makeID = [&id] {
        // Four numbers are run together, so draws of 12, 7, 305 and 9 give "1273059". Different
        // draws can give the same text, and text too long for the buffer is cut, hence the clash
        // check on the finished string.
        std::snprintf(id, sizeof id, "%d%d%d%d", Random(0), Random(0), Random(0), Random(0));
    };
    // Unique within the topic: any clash draws a new ID and checks all again.
    for (bool clash = true; clash;) {
        makeID();
        clash = false;
        // The new response is already linked at this point, so it must be left out of the
        // comparison.
        for (LinkListNode* at = infos_.Head(); at && !clash; at = at->next)
            clash = at->item != info && SameID(InfoOf(at)->GetID(), id);
    }
    info->SetID(id);
    return info;
}

// Only reports and changes nothing. It compares with the direct list neighbours, deleted ones
// included, whereas Save skips some deleted responses.
void VRK3Dialogue::VerifyInfoChain() {
    const char* topicID = GetID();
    VRK3TopicInfo* before = nullptr;
    for (LinkListNode* node = infos_.Head(); node; node = node->next) {
        VRK3TopicInfo* info = InfoOf(node);
        if (!info) continue;
        if (!info->PreviousIDIs(before))
            ReportWarning("Previous string is different for topic \"%s\" info %s-\"%s\"\r\n", topicID,
                          info->GetID(), info->GetText());
        if (!info->NextIDIs(InfoOf(node->next)))
            ReportWarning("Following string is different for topic \"%s\" info %s-\"%s\"\r\n", topicID,
                          info->GetID(), info->GetText());
        before = info;
    }
}

void VRK3Dialogue::CompileResults() {
    char status[160];
    std::snprintf(status, sizeof status, "%s - %s", DialogueTypeName(type_), GetID());
    ShowStatusText(2, status);
    for (LinkListNode* node = infos_.Head(); node; node = node->next)
        if (VRK3TopicInfo* info = InfoOf(node); info && !info->IsDeleted()) info->CompileResult(this);
}
