/*
 * Ties the general link field to sounds: lookup by GetSound, warning words and the SNAM tag.
 */
#include "objects/ObjectSoundField.h"

#include "records/DataHandler.h"
#include "records/VRK3File.h"

namespace {

VRK3Form* FindSound(DataHandler* handler, const char* id) {
    return handler->GetSound(id);
}

} // namespace

void ObjectSoundField::ReadID(VRK3File* file) {
    // Without this test, a null file would make the base reader replace the held link with an
    // empty ID.
    if (!file || file->GetChunkSize() == 0) return;
    ObjectLinkField::ReadID(file);
}

void ObjectSoundField::Resolve(DataHandler* handler, const char* objectID) {
    ObjectLinkField::Resolve(handler, &FindSound, "sound", "object", objectID);
}

void ObjectSoundField::Save(VRK3File* file) const {
    Write(file, MakeTag("SNAM"));
}
