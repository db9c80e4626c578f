/*
 * Bundles an actor's spells, AI data and package list, and passes each stage of the owning
 * record's life to the code that handles it. Sub-records go through Read to the spell list or to a
 * reader that lasts for the load, and the resolve calls then turn IDs into records. LookUpAhead
 * can do those look-ups early; TakeLookups hands them out once, if the store has not changed
 * since, for the resolve calls to use.
 */
#include "actors/ActorAI.h"

#include "actors/TravelDestinations.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"

#include <cstdint>

namespace {

constexpr std::uint32_t TagNPCS = MakeTag("NPCS");

} // namespace

ActorAI::ActorAI(VRK3Object* owner, bool npc, std::uint16_t hello, std::uint8_t fight, std::uint8_t flee)
    : owner_(owner), npc_(npc), packages_(new LinkList()) {
    data_.hello = hello;
    data_.fight = fight;
    data_.flee = flee;
    spells_.Resolve(nullptr, nullptr); // the empty list of a new record is resolved
}

// Both steps ask the owner whether it is resolved, so the owner must outlive this object.
ActorAI::~ActorAI() {
    FreeTravelDestinations(data_.destinations, !owner_->IsResolved());
    delete data_.destinations;
    DeleteAIPackList(packages_, owner_->IsResolved());
}

// Replaces any earlier reader along with its queued markers, so FinishReadAhead for one load has
// to come before the next begins.
void ActorAI::BeginLoad() {
    reader_ = std::make_unique<AIRecordReader>(owner_, data_, *packages_, npc_);
}

bool ActorAI::Read(VRK3File* file) {
    // Handled before the reader sees it, so an NPCS does not make the reader forget its last
    // destination.
    if (file->GetChunkTag() == TagNPCS) {
        spells_.ReadNPCS(file);
        return true;
    }
    if (!reader_) BeginLoad();
    return reader_->Read(file);
}

void ActorAI::FinishReadAhead(const std::function<void(std::size_t)>& replay) {
    if (reader_) reader_->FinishReadAhead(replay);
}

void ActorAI::SaveAI(VRK3File* file) const {
    SaveAIData(data_, file);
    SaveTravelDestinations(data_.destinations, file);
    SaveAIPackList(packages_, file);
}

void ActorAI::ResolvePackages(DataHandler* handler) {
    ResolvePackages(handler, nullptr);
}

void ActorAI::ResolveDestinations(DataHandler* handler) {
    if (npc_)
        ResolveNPCDestinations(data_.destinations, handler, owner_->GetID());
    else
        ResolveCreatureDestinations(data_.destinations, handler);
}

bool ActorAI::HasDestinations() const {
    return data_.destinations && data_.destinations->Head();
}

void ActorAI::ResolveSpells(DataHandler* handler, const ActorLookups* ahead) {
    spells_.Resolve(handler, owner_, ahead && ahead->spellCount <= ActorLookups::Most ? ahead->spells : nullptr);
}

// A count above Most means the array was never filled. Six packages with Most at 4 are counted as
// 5, so null is passed and the targets are looked up now.
void ActorAI::ResolvePackages(DataHandler* handler, const ActorLookups* ahead) {
    ResolveAIPackList(packages_, handler,
                      ahead && ahead->targetCount <= ActorLookups::Most ? ahead->targets : nullptr);
}

void ActorAI::LookUpAhead(DataHandler* handler, ActorLookups* lookups) {
    // Noted before the look-ups start, so a change the store counts while they run makes them
    // stale.
    lookups->changes = handler->LookupChanges();
    lookups->spellCount = spells_.LookUp(handler, lookups->spells, ActorLookups::Most);
    lookups->targetCount = LookUpAIPackTargets(packages_, handler, lookups->targets, ActorLookups::Most);
    lookups_ = lookups;
}

void ActorAI::NoteResolveTouches(ResolveTouches& touches) const {
    const LinkListNode* spell = spells_.GetItems().Head();
    const LinkListNode* package = packages_ ? packages_->Head() : nullptr;
    touches.parts[0] = spell;
    // Only the item's address is noted; the item itself is not read.
    touches.parts[1] = spell ? spell->item : nullptr;
    touches.parts[2] = packages_;
    touches.parts[3] = package;
    touches.parts[4] = package ? package->item : nullptr;
}

const ActorLookups* ActorAI::TakeLookups(DataHandler* handler) {
    const ActorLookups* taken = lookups_;
    // Dropped before the check, so even stale look-ups are offered only once.
    lookups_ = nullptr;
    if (taken) taken->later.Fetch();
    return taken && handler && taken->changes == handler->LookupChanges() ? taken : nullptr;
}

void ActorAI::CopyFrom(const ActorAI& other) {
    if (&other == this) return;
    spells_.Copy(other.spells_);
    CopyAIData(owner_, &data_, const_cast<AIData*>(&other.data_));
    DeleteAIPackList(packages_, owner_->IsResolved());
    packages_ = CopyAIPackList(other.packages_, other.owner_->IsResolved());
    // The reader holds a reference to the package list that was just deleted, so it must not be
    // used again; the next Read makes a new one.
    reader_.reset();
}
