#pragma once
// The sound an object record plays (sub-record SNAM): the sound's ID as read
// from a file until the record resolves its IDs, the sound record once it has.
#include "objects/ObjectLinkField.h"

class VRK3Sound;

class ObjectSoundField : public ObjectLinkField {
public:
    ObjectSoundField();

    // Sound records are VRK3Forms of their own class; the shared slot names them by it.
    VRK3Sound* GetSound() const { return reinterpret_cast<VRK3Sound*>(GetRecord()); }
};
