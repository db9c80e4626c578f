// The object records' model slots: loading, replacing and releasing a model
// through the model loader, and the scene clones of placed references.
#include "ModelFixtures.h"
#include "records/BoundObject.h"
#include "records/CloneList.h"
#include "records/RootCollisionNode.h"
#include "records/VRK3File.h"

#include <gtest/gtest.h>

#include <string>

using namespace modeltest;

namespace {

// Keeps its model path in a public string, so a test can set it, read it back and compare it
// directly without going through a record file.
class Model : public BoundObject {
public:
    Model(const char (&tag)[5], const char* id, std::string path = "") : model(std::move(path)) {
        SetTag(MakeTag(tag));
        SetFlag8(true);
        SetID(id);
    }
    // The pointer leads into `model`, so it holds only until the next change of that string.
    const char* GetModel() override { return model.c_str(); }
    // A null path is stored as an empty one, because a std::string must not be assigned a null
    // pointer.
    void SetModel(const char* path) override { model = path ? path : ""; }
    std::string model;
};

// A placed reference that holds the clone its base object built for it.
class Placed : public VRK3Object {
public:
    explicit Placed(BoundObject* base) : base_(base) { SetTag(MakeTag("REFR")); }
    // Built at the first request and then kept, so repeated calls give the same node and load
    // nothing again. If `node` is set to null, the next call builds a new clone.
    NiAVObject* GetSceneNode() override {
        if (!node) node = base_->Build3D(this, false);
        return node;
    }
    void SetSceneNode(NiAVObject* given) override { node = given; }
    RefPtr<NiAVObject> node;

private:
    // Not owned. The tests declare the base object before its references, so it is destroyed after
    // them.
    BoundObject* base_;
};

// Neither cast is checked: the clone must be a node with a tri shape in slot 0, which is how these
// tests write their models, Node(..., {Shape(...)}).
NiTriShape* FirstShape(NiAVObject* clone) {
    return static_cast<NiTriShape*>(static_cast<NiNode*>(clone)->GetAt(0));
}

} // namespace

TEST(ModelAttachment, ObjectsOfOneModelShareItsRootAndItsCollisionRoot) {
    GameFolder game;
    RefPtr<RootCollisionNode> collision = new RootCollisionNode;
    WriteModel("Data Files/Meshes/x/rock.nif", {Node("Rock", {Shape("Stone"), collision})});
    game.Start();
    // Points into the loader and holds no user of its own. It is read only inside the block, while
    // at least one object still uses the model; afterwards only the loader's count is asked.
    const ModelEntry* entry = nullptr;
    {
        // The two paths differ only in case and leave out the Meshes folder, yet both must lead to
        // the entry found under "Meshes\\x\\rock.nif".
        Model first("STAT", "RockA", "x\\rock.nif"), second("STAT", "RockB", "X\\ROCK.NIF");
        ASSERT_TRUE(first.LoadModel());
        ASSERT_TRUE(second.LoadModel());
        entry = game.Loader().FindModel("Meshes\\x\\rock.nif");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->users, 2u);
        EXPECT_EQ(first.GetHeldSceneNode(), entry->root.Get());
        EXPECT_EQ(second.GetHeldSceneNode(), entry->root.Get());
        EXPECT_TRUE(NiIsKindOf<RootCollisionNode>(first.GetCollisionRoot()));
        // Loading again holds no second user.
        EXPECT_TRUE(first.LoadModel());
        EXPECT_EQ(entry->users, 2u);
        // A node given by hand replaces the model, which goes back to the loader.
        RefPtr<NiNode> own = Node("Own");
        // Users go from 2 to 1. The first object still holds the model, so `entry` can be read on
        // the next line.
        second.SetSceneNode(own);
        EXPECT_EQ(entry->users, 1u);
        EXPECT_EQ(second.GetCollisionRoot(), nullptr);
    }
    // Destroyed objects give their models back.
    EXPECT_EQ(game.Loader().GetModelCount(), 0u);
}

TEST(ModelAttachment, PlacedClonesShareGeometryAndOwnTheirTransforms) {
    GameFolder game;
    WriteModel("Data Files/Meshes/x/crate.nif", {Node("Crate", {Shape("Box")})});
    game.Start();
    Model crate("STAT", "Crate", "x\\crate.nif");
    Placed one(&crate), two(&crate);
    NiAVObject* first = one.GetSceneNode();
    NiAVObject* second = two.GetSceneNode();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The file names its root "Crate". The root held by the base object and the clones each get
    // their own prefix, which tells them apart.
    EXPECT_EQ(first->GetName(), "CLONE Crate");
    EXPECT_EQ(crate.GetHeldSceneNode()->GetName(), "BASE Crate");
    // Compares the data pointers, not the contents: the clones must use the same vertex data,
    // while the move below must stay with the one clone.
    EXPECT_EQ(FirstShape(first)->GetModelData(), FirstShape(second)->GetModelData());
    first->SetTranslate({100, 0, 0});
    EXPECT_EQ(second->GetTranslate(), Point3(0, 0, 0));
    EXPECT_EQ(crate.GetCloneCount(), 2u);
    // Two clones, but one loader user: the base object holds the model once, however many
    // references are placed.
    EXPECT_EQ(game.Loader().FindModel("Meshes\\x\\crate.nif")->users, 1u);

    // Clones go from 2 to 1, so the model must stay. Releasing the second clone leaves none, and
    // only then does the object let go of its root and the loader drop the entry.
    crate.ReleaseClones(&one);
    EXPECT_NE(game.Loader().FindModel("Meshes\\x\\crate.nif"), nullptr);
    crate.ReleaseClones(&two);
    EXPECT_EQ(game.Loader().FindModel("Meshes\\x\\crate.nif"), nullptr);
    EXPECT_EQ(crate.GetHeldSceneNode(), nullptr);
    EXPECT_EQ(crate.GetCloneCount(), 0u);
}

TEST(ModelAttachment, AMissingModelIsPlacedAsTheErrorMarker) {
    GameFolder game;
    WriteModel("Data Files/Meshes/Marker_Error.NIF", {Node("Error", {Shape("Box")})});
    game.Start();
    archivetest::WarningCounter warnings;
    Model lost("STAT", "Lost", "x\\nowhere.nif");
    Placed placed(&lost);
    ASSERT_NE(placed.GetSceneNode(), nullptr);
    EXPECT_EQ(FirstShape(placed.GetSceneNode())->GetName(), "Box");
    // One warning although the scene node was asked for twice: the second call returns the clone
    // already kept in `node`.
    EXPECT_EQ(warnings.Count(), 1);
}

TEST(ModelAttachment, ReplacingAModelRebuildsThePlacedClones) {
    GameFolder game;
    WriteModel("Data Files/Meshes/x/old.nif", {Node("Old", {Shape("Old Box")})});
    WriteModel("Data Files/Meshes/x/new.nif", {Node("New", {Shape("New Box")})});
    game.Start();
    Model object("STAT", "Thing", "x\\old.nif");
    // Without placed clones only the path changes.
    EXPECT_TRUE(object.ReplaceModel("x\\new.nif"));
    EXPECT_EQ(object.model, "x\\new.nif");
    EXPECT_EQ(object.GetHeldSceneNode(), nullptr);

    object.SetModel("x\\old.nif");
    Placed placed(&object);
    // The clone gets a parent so that the replacement can be seen to land in the same place in the
    // scene, not just in the reference.
    RefPtr<NiNode> parent = Node("Cell");
    parent->AttachChild(placed.GetSceneNode());
    // Holding the old clone keeps its memory in use, so the new one cannot get the same address
    // and the pointer comparison below means something.
    RefPtr<NiAVObject> before = placed.node;
    // The path is taken last: callers set the new model first.
    object.SetModel("x\\new.nif");
    EXPECT_TRUE(object.ReplaceModel("x\\new.nif"));
    // After a replacement the held root is named by the path it came from, not "BASE New" as the
    // prefix of a first load would suggest.
    EXPECT_EQ(object.GetHeldSceneNode()->GetName(), "x\\new.nif");
    EXPECT_NE(placed.node.Get(), before.Get());
    EXPECT_EQ(placed.node->GetParent(), parent.Get());
    EXPECT_EQ(FirstShape(placed.node)->GetName(), "New Box");
    EXPECT_EQ(game.Loader().FindModel("Meshes\\x\\old.nif"), nullptr);
}

TEST(ModelAttachment, TellsEditorMarkers) {
    // What counts depends on the tag. In these rows a STAT is told by its ID, even with an
    // ordinary model, and not by the editor marker model; an ACTI is told by that model, whatever
    // its case; a LIGH is told by having no model. PrisonMarker counts for a DOOR too, DoorMarker
    // does not.
    struct Case {
        char tag[5];
        const char* id;
        const char* model;
        bool marker;
    } cases[] = {
        {"STAT", "DoorMarker", "Marker_Arrow.nif", true},
        {"STAT", "travelmarker", "", true},
        {"STAT", "NorthMarker", "", true},
        {"STAT", "TempleMarker", "", true},
        {"STAT", "DivineMarker", "", true},
        {"STAT", "PrisonMarker", "", true},
        {"DOOR", "PrisonMarker", "", true},
        {"DOOR", "DoorMarker", "", false},
        {"STAT", "Rock", "EditorMarker.NIF", false},
        {"ACTI", "Trigger", "editormarker.nif", true},
        {"ACTI", "Lever", "x\\lever.nif", false},
        {"LIGH", "Glow", "", true},
        {"LIGH", "Lamp", "l\\lamp.nif", false},
    };
    for (const Case& c : cases) {
        Model object(reinterpret_cast<const char(&)[5]>(c.tag), c.id, c.model);
        EXPECT_EQ(object.IsEditorMarker(), c.marker) << c.tag << " " << c.id;
    }
}
