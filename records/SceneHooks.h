#pragma once
// Scene services that the record base classes and the model loader call and
// that the world provides: its object root, its deep model copy, its shared
// texture map and whether it shows markers. Each is a registration point with
// a safe default, filled by the world.
#include "engine/NiAVObject.h"
#include "engine/RefPtr.h"

class NiTextureMap;

// Updates properties, effects and transforms (time 0) of the world's object root.
void UpdateWorldObjectRoot();
using WorldRootUpdater = void (*)();
WorldRootUpdater SetWorldRootUpdater(WorldRootUpdater updater);

// A deep copy of a model's scene graph with its nodes fixed up. By default the
// engine's own clone.
RefPtr<NiAVObject> CloneModelTree(NiAVObject* model);
using ModelTreeCopier = RefPtr<NiAVObject> (*)(NiAVObject* model);
ModelTreeCopier SetModelTreeCopier(ModelTreeCopier copier);

// The texture map every model stream shares, so that a texture loaded for one
// model is reused by the next. By default none (the model loader keeps its own).
NiTextureMap* WorldTextureMap();
using TextureMapQuery = NiTextureMap* (*)();
TextureMapQuery SetWorldTextureMapQuery(TextureMapQuery query);

// Whether the world shows its markers (View > Markers): a collision root made
// for a model is drawn only then. By default false.
bool WorldShowsMarkers();
using MarkerQuery = bool (*)();
MarkerQuery SetWorldMarkerQuery(MarkerQuery query);
