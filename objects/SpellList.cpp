#include "objects/SpellList.h"

#include "objects/RecordData.h"
#include "objects/VRK3ObjectSPEL.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/UseCountTally.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t TagSPEL = MakeTag("SPEL");
constexpr std::uint32_t TagNPCS = MakeTag("NPCS");

// The ID of a buffer, which may fill all 32 bytes without a zero.
std::string_view IDOf(const void* buffer) {
    const auto* text = static_cast<const char*>(buffer);
    return std::string_view(text, strnlen(text, SpellList::IDSize));
}

char* NewIDBuffer(const char* id, std::size_t length) {
    char* buffer = new char[SpellList::IDSize]();
    std::memcpy(buffer, id, length < SpellList::IDSize ? length : SpellList::IDSize);
    return buffer;
}

} // namespace

SpellList::~SpellList() {
    Clear();
}

void SpellList::Clear() {
    for (LinkListNode* node = items_.Head(); node; node = node->next)
        if (!resolved_) delete[] node->As<char>();
    items_.RemoveAll();
}

void SpellList::ReadNPCS(VRK3File* file) {
    if (!file) return;
    char id[IDSize];
    if (!RecordData::ReadBlock(file, id, IDSize)) return;
    if (resolved_) {
        // A list edited before it was read again starts over with the file's IDs.
        Clear();
        resolved_ = false;
    }
    items_.Append(NewIDBuffer(id, IDSize));
}

bool SpellList::AddSpell(const char* id) {
    if (!id || !*id) return false;
    if (resolved_) {
        DataHandler* handler = DataHandler::Current();
        VRK3Object* spell = handler ? handler->FindObject(id) : nullptr;
        return spell && spell->GetTag() == TagSPEL && AddObject(spell);
    }
    for (LinkListNode* node = items_.Head(); node; node = node->next)
        if (platform::EqualsNoCase(IDOf(node->item), id)) return false;
    items_.Append(NewIDBuffer(id, std::strlen(id)));
    return true;
}

bool SpellList::AddObject(VRK3Form* spell) {
    if (!spell || spell->GetTag() != TagSPEL) return false;
    if (!resolved_) {
        // Only new lists are filled this way; IDs could not sit beside records.
        Clear();
        resolved_ = true;
    }
    if (items_.Contains(spell)) return false;
    items_.Append(spell);
    return true;
}

void SpellList::RemoveSpell(VRK3Form* spell) {
    if (resolved_ && spell) items_.Remove(spell);
}

bool SpellList::Contains(const VRK3Form* spell) const {
    return resolved_ && spell && items_.Contains(spell);
}

VRK3ObjectSPEL* SpellList::GetCheapestSpell() const {
    if (!resolved_) return nullptr;
    VRK3ObjectSPEL* cheapest = nullptr;
    for (LinkListNode* node = items_.Head(); node; node = node->next) {
        auto* spell = node->As<VRK3ObjectSPEL>();
        if (spell->GetSpellType() != VRK3ObjectSPEL::TypeSpell) continue;
        if (!cheapest || spell->GetCost() < cheapest->GetCost()) cheapest = spell;
    }
    return cheapest;
}

void SpellList::Save(VRK3File* file) const {
    if (!file || !resolved_) return;
    for (LinkListNode* node = items_.Head(); node; node = node->next) {
        auto* spell = node->As<VRK3Object>();
        if (!spell || spell->IsDeleted()) continue;
        RecordData::WritePaddedText(file, TagNPCS, spell->GetID(), IDSize);
    }
}

void SpellList::CopyID(const char* buffer, char* id) {
    // The ID ends at its zero byte or the buffer's end; copied to the stack,
    // since the buffer goes once resolved and most IDs are too long for a
    // string's own space.
    const std::string_view text = IDOf(buffer);
    std::memcpy(id, text.data(), text.size());
    id[text.size()] = '\0';
}

SpellList::Found SpellList::Find(DataHandler* store, const char* id) {
    VRK3Object* record = store ? store->FindObject(id) : nullptr;
    return {record, record && record->GetTag() == TagSPEL};
}

std::uint32_t SpellList::LookUp(DataHandler* store, Found* found, std::uint32_t most) const {
    if (resolved_) return 0;
    if (items_.Count() > most) return most + 1;
    std::uint32_t count = 0;
    for (LinkListNode* node = items_.Head(); node; node = node->next) {
        char id[IDSize + 1];
        CopyID(node->As<char>(), id);
        found[count++] = Find(store, id);
    }
    return count;
}

void SpellList::Resolve(DataHandler* store, VRK3Form* owner) {
    Resolve(store, owner, nullptr);
}

void SpellList::Resolve(DataHandler* store, VRK3Form* owner, const Found* lookedUp) {
    if (resolved_) return;
    resolved_ = true;
    if (items_.Count() == 0) return;
    // On a thread resolving ahead of the store's walk the owner's uses are
    // not yet all given: what follows from them is held for the walk.
    HeldOwnerUses* held = owner ? HeldOwnerUsesHere() : nullptr;
    const std::int32_t uses = owner && !held ? owner->GetUseCount() : 0;
    // Each node's ID becomes the spell it names in place, so the list keeps
    // its nodes: the resolved nodes before it are the list a walk of
    // AddObject would have built so far.
    LinkListNode* next = nullptr;
    for (LinkListNode* node = items_.Head(); node; node = next) {
        next = node->next;
        char* buffer = node->As<char>();
        char id[IDSize + 1];
        if (!lookedUp) CopyID(buffer, id);
        const Found lookup = lookedUp ? *lookedUp++ : Find(store, id);
        VRK3Object* found = lookup.record;
        VRK3Object* spell = lookup.spell ? found : nullptr;
        // A repeated ID is dropped and so counts no second use (the nodes
        // not yet resolved hold ID buffers, never a spell).
        const bool listed = spell && !items_.Contains(spell);
        if (listed) {
            node->item = spell;
            if (held)
                held->Add(owner, spell, CapturedWarningCount());
            else
                for (std::int32_t use = 0; use < uses; ++use)
                    spell->IncrementUseCount();
        } else {
            items_.RemoveNode(node);
            if (!found && (held || uses > 0)) {
                if (lookedUp) CopyID(buffer, id);
                const std::string text = "Unable to find spell '" + std::string(id) + "'.";
                if (held)
                    held->AddReport(owner, text, CapturedWarningCount());
                else
                    ReportWarning("%s", text.c_str());
            }
        }
        delete[] buffer;
    }
}

void SpellList::Copy(const SpellList& other) {
    if (&other == this) return;
    Clear();
    resolved_ = other.resolved_;
    for (LinkListNode* node = other.items_.Head(); node; node = node->next) {
        if (resolved_)
            AddObject(node->As<VRK3Form>());
        else
            items_.Append(NewIDBuffer(node->As<char>(), IDSize));
    }
}
