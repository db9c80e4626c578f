/*
 * Holds one table of function pointers for asking about a placed reference; the two getters answer
 * null for a null reference or an entry not yet set.
 */
#include "actors/ActorScene.h"

namespace {
ActorSceneServices services;
}

void SetActorSceneServices(const ActorSceneServices& given) {
    services = given;
}

const ActorSceneServices& GetActorSceneServices() {
    return services;
}

BodyPartSet* GetReferenceBodyParts(VRK3Object* reference) {
    return reference && services.getBodyParts ? services.getBodyParts(reference) : nullptr;
}

Animation* GetReferenceAnimation(VRK3Object* reference) {
    return reference && services.getAnimation ? services.getAnimation(reference) : nullptr;
}
