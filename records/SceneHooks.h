#pragma once
// Scene services that the record base classes call and that other parts of the
// editor provide: the world's object root, the world's deep model copy, the
// model loader's release of a model and the collision scan of a loaded model.
// Each is a registration point with a safe default, filled by its owner.
#include "engine/NiAVObject.h"
#include "engine/RefPtr.h"

class VRK3Object;

// Updates properties, effects and transforms (time 0) of the world's object root.
void UpdateWorldObjectRoot();
using WorldRootUpdater = void (*)();
WorldRootUpdater SetWorldRootUpdater(WorldRootUpdater updater);

// A deep copy of a model's scene graph with its nodes fixed up. By default the
// engine's own clone.
RefPtr<NiAVObject> CloneModelTree(NiAVObject* model);
using ModelTreeCopier = RefPtr<NiAVObject> (*)(NiAVObject* model);
ModelTreeCopier SetModelTreeCopier(ModelTreeCopier copier);

// Gives a model's scene node back to the model loader. By default nothing.
void ReleaseModelNode(NiAVObject* node);
using ModelReleaser = void (*)(NiAVObject* node);
ModelReleaser SetModelReleaser(ModelReleaser releaser);

// The collision scan of an object's freshly loaded model. By default nothing.
void ScanModelCollision(VRK3Object* object, void* argument);
using CollisionScanner = void (*)(VRK3Object* object, void* argument);
CollisionScanner SetCollisionScanner(CollisionScanner scanner);
