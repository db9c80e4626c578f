/*
 * Runs ProcessModelCollision over small scenes built in memory and checks what it leaves behind:
 * flags on the object, parts hidden, emptied or taken out, the collision root, and the calls to
 * OnCollisionBuilt that a test object records. The scene must be given with SetSceneNode before
 * the scan, and nodes checked afterwards are held by the test, since the scan may detach them.
 * Tests that look at the wireframe property first create a data handler, which supplies it. The
 * last tests cover the helpers around the scan: finding a shape by name, streaming and cloning the
 * node classes, and merging transforms.
 */
#include "records/ModelCollision.h"

#include "ModelFixtures.h"
#include "engine/NiGeometry.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiWireframeProperty.h"
#include "records/AvoidNode.h"
#include "records/BoundObject.h"
#include "records/RootCollisionNode.h"
#include "records/VRK3File.h"
#include "records/VRK3Stream.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace {

// An object whose scene node is the model under test; it notes what
// OnCollisionBuilt receives.
class Object : public BoundObject {
public:
    // The tag chooses how a "Collision" node is treated: under the default STAT it is gathered
    // into a collision root, under REFR it is stripped where it stands.
    explicit Object(const char (&tag)[5] = "STAT") {
        SetTag(MakeTag(tag));
        SetFlag8(true);
    }
    // Calls are kept in the order they come, which the reference test relies on to tell the node's
    // call from the whole model's.
    void OnCollisionBuilt(NiAVObject* node, bool wholeModel, void* argument) override {
        built.push_back({node, wholeModel, argument});
    }
    struct Call {
        // A plain pointer that keeps nothing alive. It is compared while the scene node is still
        // held by the object.
        NiAVObject* node;
        bool wholeModel;
        void* argument;
    };
    std::vector<Call> built;
};

// Puts the text into string extra data on the root, where the scan looks for markers such as NCC
// and RCN.
RefPtr<NiNode> Marked(const char* text, std::initializer_list<NiAVObject*> children = {}) {
    RefPtr<NiNode> root = Node("Root", children);
    root->AddExtraData(new NiStringExtraData(text));
    return root;
}

// True when the name, extra data, controllers and material are all gone. Other kinds of property
// are not looked at.
bool Bare(const NiAVObject* object) {
    return object->GetName().empty() && object->GetExtraDataList().empty() &&
           object->GetControllerList().empty() && !object->GetProperty(NiProperty::MATERIAL);
}

// The scan with a data handler present, so that its wireframe property is given.
struct Processing {
    // Has to be declared before the scan runs. Declared first in a test, it is also destroyed
    // last, after the nodes that were given its wireframe property.
    Processing() : handler(std::make_unique<DataHandler>()) {}
    std::unique_ptr<DataHandler> handler;
};

} // namespace

TEST(ModelCollision, NoCollisionMarkersSetTheFlagsAndBuildNoCollisionRoot) {
    struct Case {
        const char* text;
        // All four texts turn collision off, so neither case nor the third letter matters for
        // that. Of the four, only the exact "NCC" also turns off camera collision: "ncc" and "NCx"
        // do not.
        bool noCamera;
    } cases[] = {{"NCC", true}, {"ncc", false}, {"NC", false}, {"NCx", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Object object;
        // The model does have a "Collision" node, which would be gathered without the marker. The
        // marker must win, so there is neither a collision root nor a call.
        object.SetSceneNode(Marked(c.text, {Node("Collision", {Shape("Wall")})}));
        ProcessModelCollision(&object, nullptr);
        EXPECT_TRUE(object.HasFlag(VRK3Form::FlagNoCollision));
        EXPECT_EQ(object.HasFlag(VRK3Form::FlagNoCameraCollision), c.noCamera);
        EXPECT_EQ(object.GetCollisionRoot(), nullptr);
        EXPECT_TRUE(object.built.empty());
    }
}

TEST(ModelCollision, AMarkedModelTakesItsRootCollisionNodeAndNotesTheAvoidNodeInIt) {
    Processing processing;
    RefPtr<RootCollisionNode> collision = new RootCollisionNode;
    RefPtr<AvoidNode> avoid = new AvoidNode;
    // Puts the avoid node two levels below the collision root, so that finding it takes a full
    // descent and not just a look at the direct children.
    RefPtr<NiNode> between = Node("Between");
    between->SetAt(0, avoid); // read from a file: kept as it is
    collision->SetAt(0, between);
    // The collision node sits under "Body", not directly under the marked root, so it has to be
    // searched for.
    RefPtr<NiNode> root = Marked("RCN", {Node("Body", {collision})});
    Object object;
    object.SetSceneNode(root);
    // Only its address matters: the scan must hand the pointer on to OnCollisionBuilt unchanged.
    int argument = 0;
    ProcessModelCollision(&object, &argument);
    EXPECT_EQ(object.GetCollisionRoot(), collision.Get());
    EXPECT_TRUE(collision->GetAppCulled());
    // The same property object as the handler's, not an equal copy.
    EXPECT_EQ(collision->GetProperty(NiProperty::WIREFRAME), processing.handler->GetCollisionWireframe());
    EXPECT_TRUE(object.HasFlag(VRK3Form::FlagHasAvoidNode));
    EXPECT_FALSE(object.HasFlag(VRK3Form::FlagNoCollision));
    ASSERT_EQ(object.built.size(), 1u);
    EXPECT_EQ(object.built[0].node, collision.Get());
    EXPECT_FALSE(object.built[0].wholeModel);
    EXPECT_EQ(object.built[0].argument, &argument);
}

TEST(ModelCollision, NodeNamesHideEmptyOrRemoveParts) {
    // The trailing "01" must not keep the name from being recognised.
    RefPtr<NiNode> removed = Node("RemoveInGame01", {Shape("Gone")});
    RefPtr<NiNode> hidden = Node("NoCollision", {Shape("A"), Shape("B")});
    RefPtr<NiNode> camera = Node("NoCollisionCamera", {Shape("C")});
    RefPtr<NiTriShape> shadow = Shape("Tri Shadow 2");
    NiGeometryData* shadowData = shadow->GetModelData();
    // Gives the shadow its two vertices again as normals, so there is something to lose. Without
    // this, finding no normals after the scan would prove nothing.
    shadowData->Replace(2, shadowData->GetVertices(), shadowData->GetVertices());
    // This avoid node lies in ordinary scenery, outside any collision root, and must be noted all
    // the same.
    RefPtr<NiNode> inner = Node("Inner", {new AvoidNode});
    RefPtr<NiNode> root = Node("Root", {removed, hidden, shadow, Node("Deep", {camera}), inner});
    Object object;
    object.SetSceneNode(root);
    ProcessModelCollision(&object, nullptr);
    // A removed part is detached from its parent and lives on here only through the test's own
    // pointer. "NoCollision" parts are different: they stay in the tree, hidden and without
    // children.
    EXPECT_EQ(removed->GetParent(), nullptr);
    EXPECT_EQ(hidden->GetParent(), root.Get());
    EXPECT_TRUE(hidden->GetAppCulled());
    EXPECT_EQ(hidden->GetChildCount(), 0u);
    // The camera node lies one level deeper, under "Deep", so names are matched below the root's
    // direct children as well.
    EXPECT_TRUE(camera->GetAppCulled());
    EXPECT_EQ(camera->GetChildCount(), 0u);
    EXPECT_TRUE(object.HasFlag(VRK3Form::FlagNoCameraCollision));
    EXPECT_TRUE(shadow->GetAppCulled());
    EXPECT_TRUE(shadow->GetFlags() & 0x40);
    // The vertices stay; only the normals are dropped.
    EXPECT_EQ(shadowData->GetVertexCount(), 2u);
    EXPECT_EQ(shadowData->GetNormals(), nullptr);
    EXPECT_TRUE(object.HasFlag(VRK3Form::FlagHasAvoidNode));
    // No collision geometry anywhere: the whole model stands for it.
    EXPECT_EQ(object.GetCollisionRoot(), nullptr);
    ASSERT_EQ(object.built.size(), 1u);
    EXPECT_EQ(object.built[0].node, root.Get());
    // Tells the receiver that the node is the visible model itself and not a separate collision
    // root.
    EXPECT_TRUE(object.built[0].wholeModel);
}

TEST(ModelCollision, GathersACollisionNodeIntoAFlatHiddenRootCollisionNode) {
    Processing processing;
    RefPtr<NiTriShape> left = Shape("Left"), right = Shape("Right");
    left->SetTranslate({1, 0, 0});
    // Between them the two shapes carry a name, a material, extra data and a controller, so each
    // check in Bare has something that had to be removed.
    left->AttachProperty(new NiMaterialProperty);
    left->AddExtraData(new NiStringExtraData("note"));
    (new NiKeyframeController)->SetTarget(right);
    RefPtr<NiNode> plain = Node("Group", {left, right});
    // A move and a scale on the group make it visible whether its transform is lost when the group
    // is dissolved.
    plain->SetTranslate({0, 0, 10});
    plain->SetScale(2.0f);
    RefPtr<NiNode> collisionNode = Node("Collision", {plain});
    RefPtr<NiNode> root = Node("Root", {Shape("Visible"), collisionNode});
    Object object;
    object.SetSceneNode(root);
    ProcessModelCollision(&object, nullptr);

    auto* collision = NiDynamicCast<RootCollisionNode>(object.GetCollisionRoot());
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->GetParent(), root.Get());
    EXPECT_TRUE(collision->GetAppCulled());
    EXPECT_EQ(collision->GetProperty(NiProperty::WIREFRAME), processing.handler->GetCollisionWireframe());
    EXPECT_EQ(collisionNode->GetParent(), nullptr); // dissolved into the collision root
    // Two direct children: "Group" is gone as well, and its shapes have moved up into the
    // collision root.
    ASSERT_EQ(collision->GetChildCount(), 2u);
    for (NiAVObject* child : {collision->GetAt(0), collision->GetAt(1)}) {
        EXPECT_TRUE(Bare(child));
        EXPECT_TRUE(NiIsKindOf<NiGeometry>(child));
    }
    // The plain node's transform is folded into its children's.
    EXPECT_EQ(left->GetParent(), collision);
    // The group's scale applies to the child's offset before its own offset is added: (1, 0, 0) *
    // 2 + (0, 0, 10) = (2, 0, 10). The scales multiply, 1 * 2 = 2.
    EXPECT_EQ(left->GetTranslate(), Point3(2, 0, 10));
    EXPECT_FLOAT_EQ(left->GetScale(), 2.0f);
    ASSERT_EQ(object.built.size(), 1u);
    EXPECT_EQ(object.built[0].node, collision);
    EXPECT_FALSE(object.built[0].wholeModel);
}

TEST(ModelCollision, AKeepTaggedNodeJoinsTheCollisionRootWhole) {
    RefPtr<NiNode> kept = Node("Kept", {Shape("Left"), Shape("Right")});
    // This text exempts the node from both steps seen in the gathering test: it is not dissolved
    // into its shapes, and its name and material are not stripped.
    kept->AddExtraData(new NiStringExtraData("sgoKeep"));
    kept->AttachProperty(new NiMaterialProperty);
    RefPtr<NiNode> root = Node("Root", {Node("Collision", {kept})});
    Object object;
    object.SetSceneNode(root);
    ProcessModelCollision(&object, nullptr);
    ASSERT_NE(object.GetCollisionRoot(), nullptr);
    // It is still moved out of "Collision" and becomes a child of the collision root.
    EXPECT_EQ(kept->GetParent(), object.GetCollisionRoot());
    EXPECT_EQ(kept->GetName(), "Kept");
    EXPECT_NE(kept->GetProperty(NiProperty::MATERIAL), nullptr);
    EXPECT_EQ(kept->GetChildCount(), 2u);
}

TEST(ModelCollision, AReferencesCollisionNodeIsStrippedWhereItIs) {
    RefPtr<NiTriShape> shape = Shape("Shape");
    shape->AttachProperty(new NiMaterialProperty);
    RefPtr<NiNode> collisionNode = Node("Collision", {shape});
    collisionNode->AddExtraData(new NiStringExtraData("note"));
    RefPtr<NiNode> root = Node("Root", {collisionNode});
    // For a placed reference nothing is moved: extra data and material go, but the tree and the
    // names stay, unlike the bare shapes gathered for a STAT.
    Object reference("REFR");
    reference.SetSceneNode(root);
    ProcessModelCollision(&reference, nullptr);
    EXPECT_EQ(collisionNode->GetParent(), root.Get());
    EXPECT_EQ(collisionNode->GetName(), "Collision");
    EXPECT_EQ(shape->GetName(), "Shape");
    EXPECT_TRUE(collisionNode->GetExtraDataList().empty());
    EXPECT_EQ(shape->GetProperty(NiProperty::MATERIAL), nullptr);
    EXPECT_EQ(reference.GetCollisionRoot(), nullptr);
    // Stripping in place makes no collision root, so after the call for the node the whole model
    // is reported too.
    ASSERT_EQ(reference.built.size(), 2u); // the node, then the whole model
    EXPECT_EQ(reference.built[0].node, collisionNode.Get());
    EXPECT_TRUE(reference.built[1].wholeModel);
}

TEST(ModelCollision, FindsTriShapesByTheirNameWithOrWithoutTheTriPrefix) {
    RefPtr<NiTriShape> tri = Shape("Tri Head"), bare = Shape("head"), other = Shape("Tri Hand");
    // "Tri Hand" comes first, so the search has to pass over a near miss before it reaches the
    // right shape.
    RefPtr<NiNode> root = Node("Root", {Node("Body", {other, tri})});
    EXPECT_EQ(FindTriShape(root, "tri head"), tri.Get());
    RefPtr<NiNode> plain = Node("Root", {bare});
    // The prefix is optional in the scene: "Tri Head" finds a shape called just "head", and case
    // is ignored.
    EXPECT_EQ(FindTriShape(plain, "Tri Head"), bare.Get());
    EXPECT_EQ(FindTriShape(plain, "Tri Foot"), nullptr);
    // A null root is allowed and finds nothing.
    EXPECT_EQ(FindTriShape(nullptr, "Tri Head"), nullptr);
}

TEST(ModelCollision, BothNodeClassesSurviveTheModelStreamAndAClone) {
    RegisterEditorModelClasses();
    RefPtr<RootCollisionNode> collision = new RootCollisionNode;
    RefPtr<NiNode> plain = Node("Plain", {Shape("Wall")});
    collision->SetAt(0, plain); // stored trees are read as written, not flattened
    collision->SetAt(1, new AvoidNode);
    const auto bytes = ModelBytes({collision});
    VRK3Stream in;
    ASSERT_TRUE(in.Load(bytes.data(), bytes.size())) << in.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<RootCollisionNode>(in.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    // Asks for the exact class, since a RootCollisionNode is a node as well and would pass a
    // looser test.
    ASSERT_TRUE(NiIsExactKindOf<NiNode>(loaded->GetAt(0)));
    EXPECT_EQ(loaded->GetAt(0)->GetName(), "Plain");
    EXPECT_TRUE(NiIsKindOf<AvoidNode>(loaded->GetAt(1)));

    RefPtr<NiObject> clone = collision->Clone();
    auto* copy = NiDynamicCast<RootCollisionNode>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAt(0)->GetName(), "Plain");
    EXPECT_TRUE(NiIsKindOf<AvoidNode>(copy->GetAt(1)));
    std::vector<std::string> lines;
    copy->GetViewerStrings(lines);
    // The class adds its own heading after the lines of its base classes, so it comes last here.
    EXPECT_EQ(lines.back(), "--- RootCollisionNode ---");
}

TEST(ModelCollision, MergesTransformsAsParentTimesChild) {
    RefPtr<NiNode> parent = Node("Parent");
    Matrix3 quarter;
    quarter.MakeZRotation(1.5707964f);
    parent->SetRotate(quarter);
    parent->SetTranslate({10, 0, 0});
    // A negative scale, because its sign is treated differently in the offset and in the resulting
    // scale, as checked below.
    parent->SetScale(-2.0f);
    RefPtr<NiNode> child = Node("Child");
    child->SetTranslate({1, 0, 0});
    child->SetScale(3.0f);
    MergeChildTransform(parent, child);
    // Uses the same matrix as the parent, so the expected point does not depend on which way a
    // positive angle turns. The offset keeps the sign: it is rotated, multiplied by -2, then added
    // to (10, 0, 0).
    const Point3 expected = Point3{10, 0, 0} + (quarter * Point3{1, 0, 0}) * -2.0f;
    // Compared with a tolerance because the angle is only a float close to a quarter turn, which
    // leaves a tiny remainder in x.
    EXPECT_NEAR(child->GetTranslate().x, expected.x, 1e-5f);
    EXPECT_NEAR(child->GetTranslate().y, expected.y, 1e-5f);
    // The size only, |-2| * 3 = 6, and not -6.
    EXPECT_FLOAT_EQ(child->GetScale(), 6.0f);
    // The child was never rotated, so parent times child is the parent's rotation alone.
    EXPECT_EQ(child->GetRotate(), quarter);
}
