#pragma once
// The base of the two leveled-list kinds: the shared slots answered from the
// list's contents (LeveledList). Base is the record base the kind's Part
// names (AnimatedObject for leveled creatures, BoundObject for leveled items).
#include "objects/LeveledList.h"
#include "records/VRK3Object.h"

class DataHandler;
class VRK3File;

template <class Base> class LeveledListRecord : public Base {
public:
    bool Load(VRK3File* file) override { return list_.Load(this, file); }
    bool Save(VRK3File* file) override { return list_.Save(this, file); }
    // Only from a list of the same kind; the persistent flag is not copied.
    void CopyFrom(VRK3Object* source, bool) override {
        if (!source || source == this || source->GetTag() != this->GetTag()) return;
        auto* other = static_cast<LeveledListRecord*>(source);
        this->SetID(other->GetID());
        list_.CopyFrom(other->list_);
        this->SetFlag8(other->IsResolved());
        this->SetBlocked(other->IsBlocked());
    }
    void Resolve(DataHandler* handler) override {
        list_.Resolve(handler, this->GetID());
        this->SetFlag8(true);
    }

    LeveledList& GetList() { return list_; }
    void ClearEntries() { list_.ClearEntries(); }
    void SortByLevel() { list_.SortByLevel(); }
    // False while the IDs are not resolved.
    bool Contains(const VRK3Object* record) const { return list_.Contains(record); }

protected:
    explicit LeveledListRecord(const LeveledList::Kind& kind) : list_(kind) {
        this->SetTag(kind.tag);
        this->SetFlag8(true);
    }

    LeveledList list_;
};
