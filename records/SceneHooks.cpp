#include "records/SceneHooks.h"

namespace {

void NoWorld() {}
RefPtr<NiAVObject> EngineClone(NiAVObject* model) {
    if (!model) return nullptr;
    RefPtr<NiObject> clone = model->Clone();
    return dynamic_cast<NiAVObject*>(clone.Get());
}
void KeepModel(NiAVObject*) {}
void NoCollisionScan(VRK3Object*, void*) {}

WorldRootUpdater worldRootUpdater = &NoWorld;
ModelTreeCopier modelTreeCopier = &EngineClone;
ModelReleaser modelReleaser = &KeepModel;
CollisionScanner collisionScanner = &NoCollisionScan;

template <class F> F Exchange(F& slot, F given, F fallback) {
    const F previous = slot;
    slot = given ? given : fallback;
    return previous;
}

} // namespace

void UpdateWorldObjectRoot() {
    worldRootUpdater();
}
WorldRootUpdater SetWorldRootUpdater(WorldRootUpdater updater) {
    return Exchange(worldRootUpdater, updater, &NoWorld);
}

RefPtr<NiAVObject> CloneModelTree(NiAVObject* model) {
    return modelTreeCopier(model);
}
ModelTreeCopier SetModelTreeCopier(ModelTreeCopier copier) {
    return Exchange(modelTreeCopier, copier, &EngineClone);
}

void ReleaseModelNode(NiAVObject* node) {
    modelReleaser(node);
}
ModelReleaser SetModelReleaser(ModelReleaser releaser) {
    return Exchange(modelReleaser, releaser, &KeepModel);
}

void ScanModelCollision(VRK3Object* object, void* argument) {
    collisionScanner(object, argument);
}
CollisionScanner SetCollisionScanner(CollisionScanner scanner) {
    return Exchange(collisionScanner, scanner, &NoCollisionScan);
}
