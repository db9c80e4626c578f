#include "objects/ObjectSoundField.h"

#include "records/DataHandler.h"
#include "records/VRK3File.h"

namespace {

VRK3Form* FindSound(DataHandler* handler, const char* id) {
    return handler->GetSound(id);
}

} // namespace

ObjectSoundField::ObjectSoundField() : ObjectLinkField(MakeTag("SNAM"), "sound", &FindSound) {}
