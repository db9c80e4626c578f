#pragma once
// The editor's scene: the root the render window draws, with the object and
// landscape roots the world attaches its cells under, the properties every
// drawn object inherits, the one directional light and the two pick queries
// of the render window's picking.
#include "engine/RefPtr.h"

#include <memory>

class NiDirectionalLight;
class NiFogProperty;
class NiNode;
class NiPick;
class NiWireframeProperty;
class NiZBufferProperty;

struct EditorSceneRoots {
    RefPtr<NiNode> sceneRoot;     // "Editor sceneRoot"
    RefPtr<NiNode> objectRoot;    // "Editor objectRoot", under the scene root
    RefPtr<NiNode> landscapeRoot; // "Editor landscapeRoot", under the scene root
    RefPtr<NiZBufferProperty> zBufferProperty;
    RefPtr<NiWireframeProperty> wireframeProperty;
    std::unique_ptr<NiPick> objectPick;             // targets the object root
    std::unique_ptr<NiPick> landscapePick;          // targets the landscape root
    NiDirectionalLight* directionalLight = nullptr; // kept by the scene
    NiFogProperty* fog = nullptr;                   // kept by the object and landscape roots

    EditorSceneRoots();
    ~EditorSceneRoots();
};

// Builds the roots, properties, light and picks into an empty block. True.
bool CreateEditorSceneRoots(EditorSceneRoots* roots);
// The first half of the release at shutdown, before the world goes: the pick
// queries, the fog pointer, the wireframe and z-buffer properties and the
// object root.
void ReleaseSceneRootParts(EditorSceneRoots* roots);
// The second half, after the world: every node under the scene root, depth
// first, then the scene root and what is left.
void ReleaseSceneRoots(EditorSceneRoots* roots);
