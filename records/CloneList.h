#pragma once
// The scene clones made of one object record's model: the placed references
// that show it. The model is released with the last clone, and every clone is
// rebuilt when the model changes.
#include <cstdint>
#include <vector>

class VRK3Object;

class CloneList {
public:
    // Counts one more clone; a null clone is only counted. Always true.
    bool AddClone(VRK3Object* clone);
    // Forgets the clone (false when it is not listed); null forgets one counted
    // clone (false when the count is 0).
    bool Remove(VRK3Object* clone);
    uint32_t Count() const { return count_; }
    const std::vector<VRK3Object*>& GetClones() const { return clones_; }
    // Gives each clone a fresh scene node built from the model, in the place of
    // the old one. A call while one runs returns at once.
    void Rebuild3D();

private:
    uint32_t count_ = 0;
    std::vector<VRK3Object*> clones_;
    bool rebuilding_ = false;
};
