#pragma once
// What the actor records need of the placed reference they build a scene
// instance for (the reference class lives in the world library above this
// one): its body-part set, its animation state and its rotation. The world
// installs the services; until then a reference has neither set nor animation.
#include "engine/Matrix3.h"

class Animation;
class BodyPartSet;
class VRK3Object;

struct ActorSceneServices {
    BodyPartSet* (*getBodyParts)(VRK3Object* reference) = nullptr;
    // The reference takes the set (null: it drops its own).
    void (*setBodyParts)(VRK3Object* reference, BodyPartSet* parts) = nullptr;
    Animation* (*getAnimation)(VRK3Object* reference) = nullptr;
    bool (*getRotation)(VRK3Object* reference, Matrix3* rotation) = nullptr;
};
void SetActorSceneServices(const ActorSceneServices& services);
const ActorSceneServices& GetActorSceneServices();

BodyPartSet* GetReferenceBodyParts(VRK3Object* reference);
Animation* GetReferenceAnimation(VRK3Object* reference);
