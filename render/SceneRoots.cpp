/*
 * Builds the editor's scene graph and takes it apart again in two steps. Creation hangs the roots,
 * the shared properties and the light below one scene root, then runs the updates that carry them
 * down the tree. The block holds counted references to most parts but plain pointers to the fog
 * and the light, which last only while the graph keeps them. ReleaseSceneRootParts runs first at
 * shutdown, ReleaseSceneRoots second.
 */
#include "render/SceneRoots.h"

#include "engine/Matrix3.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiFogProperty.h"
#include "engine/NiNode.h"
#include "engine/NiPick.h"
#include "engine/NiVertexColorProperty.h"
#include "engine/NiWireframeProperty.h"
#include "engine/NiZBufferProperty.h"

namespace {

// Minus pi/4 radians, that is -45 degrees.
constexpr float kQuarterTurn = -0.7853982f;

// The picking the render window uses: the nearest triangle hit, in world
// coordinates, with its normal.
void SetPickOptions(NiPick& pick) {
    pick.SetPickType(NiPick::FIND_FIRST);
    pick.SetSortType(NiPick::SORT);
    pick.SetIntersectType(NiPick::TRIANGLE_INTERSECT);
    pick.SetCoordinateType(NiPick::WORLD_COORDINATES);
    pick.SetFrontOnly(true);
    pick.SetObserveAppCullFlag(true);
    pick.SetReturnNormal(true);
}

// Detaches and releases every node under the node, children before parents.
void DetachSceneTree(NiNode* node) {
    if (!node) return;
    for (unsigned i = 0; i < node->GetArrayCount(); ++i) {
        // The local reference keeps the child alive until its own subtree is taken apart. The
        // index moves on after each detach, which relies on the emptied slot staying in the array.
        RefPtr<NiAVObject> child = node->DetachChildAt(i);
        if (auto* inner = NiDynamicCast<NiNode>(child.Get())) DetachSceneTree(inner);
    }
}

} // namespace

// Defined here, where NiPick is a complete type: the header only declares it, and unique_ptr must
// be able to delete it.
EditorSceneRoots::EditorSceneRoots() = default;
EditorSceneRoots::~EditorSceneRoots() = default;

bool CreateEditorSceneRoots(EditorSceneRoots* roots) {
    roots->sceneRoot = new NiNode;
    roots->sceneRoot->SetName("Editor sceneRoot");
    roots->objectRoot = new NiNode;
    roots->objectRoot->SetName("Editor objectRoot");
    roots->sceneRoot->AttachChild(roots->objectRoot);
    roots->landscapeRoot = new NiNode;
    roots->landscapeRoot->SetName("Editor landscapeRoot");
    roots->sceneRoot->AttachChild(roots->landscapeRoot);

    RefPtr<NiFogProperty> fog = new NiFogProperty;
    fog->SetDepth(1.0f);
    fog->SetFogColor(NiColor(0, 0, 0));
    fog->SetName("fog");
    fog->SetFog(true);
    // Both roots share the one fog property, so a change through roots->fog reaches objects and
    // landscape alike.
    roots->objectRoot->GetPropertyList().AddHead(fog);
    roots->landscapeRoot->GetPropertyList().AddHead(fog);
    roots->fog = fog;

    roots->zBufferProperty = new NiZBufferProperty;
    roots->zBufferProperty->SetName("Editor zBufferProperty");
    roots->zBufferProperty->SetZBufferTest(true);
    roots->zBufferProperty->SetZBufferWrite(true);
    roots->zBufferProperty->SetTestFunction(NiZBufferProperty::TEST_LESSEQUAL);
    roots->sceneRoot->AttachProperty(roots->zBufferProperty);

    roots->wireframeProperty = new NiWireframeProperty;
    roots->wireframeProperty->SetName("Editor wireframeProperty");
    roots->wireframeProperty->SetWireframe(false);
    roots->sceneRoot->AttachProperty(roots->wireframeProperty);

    roots->objectPick = std::make_unique<NiPick>();
    roots->landscapePick = std::make_unique<NiPick>();
    SetPickOptions(*roots->objectPick);
    SetPickOptions(*roots->landscapePick);
    roots->objectPick->SetTarget(roots->objectRoot);
    roots->landscapePick->SetTarget(roots->landscapeRoot);

    RefPtr<NiDirectionalLight> light = new NiDirectionalLight;
    light->SetName("Editor directionalLight");
    light->SetDimmer(1.0f);
    // The light is attached twice: as an effect, to light what is under the scene root, and below
    // as a child, to have a place in the graph.
    roots->sceneRoot->AttachEffect(light);
    light->SetRotate(Matrix3::ZRotation(kQuarterTurn) * Matrix3::YRotation(kQuarterTurn));
    roots->sceneRoot->AttachChild(light);
    light->UpdateEffects();
    light->Update(0.0f);
    roots->directionalLight = light;

    RefPtr<NiVertexColorProperty> vertexColor = new NiVertexColorProperty;
    vertexColor->SetName("Editor vertexColorProperty");
    vertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_AMB_DIFF);
    vertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
    roots->sceneRoot->AttachProperty(vertexColor);

    // These come after the last attachment so that properties, effects and transforms reach the
    // whole tree.
    roots->sceneRoot->UpdateProperties();
    roots->sceneRoot->UpdateEffects();
    roots->sceneRoot->Update(0.0f);
    return true;
}

// The picks go before the roots they target. Dropping objectRoot does not destroy the node yet,
// since the scene root still has it as a child.
void ReleaseSceneRootParts(EditorSceneRoots* roots) {
    roots->objectPick.reset();
    roots->landscapePick.reset();
    roots->fog = nullptr;
    roots->wireframeProperty = nullptr;
    roots->zBufferProperty = nullptr;
    roots->objectRoot = nullptr;
}

void ReleaseSceneRoots(EditorSceneRoots* roots) {
    DetachSceneTree(roots->sceneRoot);
    roots->directionalLight = nullptr;
    roots->sceneRoot = nullptr;
    roots->landscapeRoot = nullptr;
}
