#pragma once
// Stand-ins for the records a list, an inventory or an actor names: what a
// writer needs of them is their ID (and, for an inventory, that they are
// items). They live as long as the stand-in set.
#include "records/VRK3Object.h"

#include <memory>
#include <string>
#include <vector>

class NamedStandIns {
public:
    template <class Kind> Kind* Make(const std::string& id) {
        auto record = std::make_unique<Kind>();
        record->SetID(id.c_str());
        Kind* made = record.get();
        records_.push_back(std::move(record));
        return made;
    }

private:
    std::vector<std::unique_ptr<VRK3Object>> records_;
};
