/*
 * Forwards four scene services through replaceable function pointers. Each pointer starts at a
 * default function and a setter never leaves it null, so the forwarding calls need no check. The
 * pointers are plain globals without a lock.
 */
#include "records/SceneHooks.h"

namespace {

void NoWorld() {}
RefPtr<NiAVObject> EngineClone(NiAVObject* model) {
    if (!model) return nullptr;
    RefPtr<NiObject> clone = model->Clone();
    // A clone that is no NiAVObject gives null, and the local reference then releases it.
    return dynamic_cast<NiAVObject*>(clone.Get());
}
NiTextureMap* NoTextureMap() {
    return nullptr;
}
bool NoMarkers() {
    return false;
}

WorldRootUpdater worldRootUpdater = &NoWorld;
ModelTreeCopier modelTreeCopier = &EngineClone;
TextureMapQuery textureMapQuery = &NoTextureMap;
MarkerQuery markerQuery = &NoMarkers;

// Gives back the replaced function, so a caller can restore it later by passing it in again.
// Passing null puts the fallback in the slot.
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

NiTextureMap* WorldTextureMap() {
    return textureMapQuery();
}
TextureMapQuery SetWorldTextureMapQuery(TextureMapQuery query) {
    return Exchange(textureMapQuery, query, &NoTextureMap);
}

bool WorldShowsMarkers() {
    return markerQuery();
}
MarkerQuery SetWorldMarkerQuery(MarkerQuery query) {
    return Exchange(markerQuery, query, &NoMarkers);
}
