#pragma once
// The sound an object record plays (sub-record SNAM): the sound's ID as read
// from a file until the record resolves its IDs, the sound record once it has.
#include "objects/ObjectLinkField.h"

class VRK3Sound;

class ObjectSoundField : public ObjectLinkField {
public:
    // The ID read from the current sub-record; one of length 0 leaves the
    // field as it was.
    void ReadID(VRK3File* file);
    // Sound records are VRK3Forms of their own class; the shared slot names them by it.
    VRK3Sound* GetSound() const { return reinterpret_cast<VRK3Sound*>(GetRecord()); }
    // Looks the ID up ("Unable to find sound '%s' on object '%s'." when there
    // is none) and holds the record from then on.
    void Resolve(DataHandler* handler, const char* objectID);
    // Writes SNAM when a sound is set.
    void Save(VRK3File* file) const;
};
