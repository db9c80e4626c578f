/*
 * Loads models, textures and keyframes from a fresh game folder and checks who shares them, how
 * users are counted and what is reported when something cannot be loaded. A test writes its files,
 * calls Start, and then loads through the game's loader; each load adds a user that a release
 * takes away, and the entry goes with the last one. The Find methods look at an entry without
 * becoming a user, so the tests can read the counts in between. Messages are checked by their
 * number, through WarningCounter, and by their text, read back from the warnings file.
 */
#include "records/ModelLoader.h"

#include "ModelFixtures.h"
#include "engine/NiCamera.h"
#include "engine/NiSequenceStreamHelper.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiTexturingProperty.h"
#include "platform/AtomicFile.h"
#include "records/VRK3Stream.h"

#include <gtest/gtest.h>

using namespace modeltest;
using archivetest::WarningCounter;
using archivetest::WriteText;

namespace {

// The name is relative, so this reads the file in the working directory, which is the game folder
// for as long as the test's GameFolder lives.
std::string Warnings() {
    std::string text;
    platform::ReadWholeFile("Warnings.txt", text);
    return text;
}

} // namespace

TEST(ModelLoader, SharesOneRootBetweenSpellingsAndFreesItWithItsLastUser) {
    GameFolder game;
    WriteModel("Data Files/Meshes/a.nif", {Node("Rock", {Shape("Stone")})});
    game.Start();
    ModelLoader& loader = game.Loader();
    NiNode* first = loader.LoadNIF("Meshes\\a.nif");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Rock");
    // Differs only in case, so it must give the same root pointer and not a second copy.
    EXPECT_EQ(loader.LoadNIF("meshes\\A.NIF"), first);
    ASSERT_NE(loader.FindModel("MESHES\\a.nif"), nullptr);
    // One user for each LoadNIF; the FindModel call in between added none.
    EXPECT_EQ(loader.FindModel("Meshes\\a.nif")->users, 2u);
    EXPECT_EQ(loader.FindModel("Meshes\\a.nif")->path, "Meshes\\a.nif"); // the first caller's spelling
    EXPECT_EQ(loader.GetModelCount(), 1u);

    // Keeps the node alive after the loader lets go, so `first` can still be passed in for the
    // release that is one too many. It also makes the last check possible: a count of 1 means the
    // loader kept no reference.
    RefPtr<NiNode> hold = first;
    EXPECT_TRUE(loader.ReleaseNIF(first));
    EXPECT_TRUE(loader.ReleaseNIF(first));
    EXPECT_EQ(loader.FindModel("Meshes\\a.nif"), nullptr);
    EXPECT_FALSE(loader.ReleaseNIF(first)); // one release too many changes nothing
    EXPECT_FALSE(loader.ReleaseNIF(nullptr));
    EXPECT_EQ(hold->GetRefCount(), 1u);
}

TEST(ModelLoader, CountsMoreUsersThanSixteenBitsHold) {
    GameFolder game;
    WriteModel("Data Files/Meshes/marker_creature.nif", {Node("Marker")});
    game.Start();
    ModelLoader& loader = game.Loader();
    NiNode* root = nullptr;
    // One load more than 65536. A 16-bit count would stand at 1 here and reach zero at the very
    // first release.
    for (int i = 0; i < 65537; ++i)
        root = loader.LoadNIF("Meshes\\marker_creature.nif");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(loader.FindModel("Meshes\\marker_creature.nif")->users, 65537u);
    for (int i = 0; i < 65536; ++i)
        loader.ReleaseNIF(root);
    // Still held by the last user: a 16-bit count would have wrapped and freed it.
    ASSERT_NE(loader.FindModel("Meshes\\marker_creature.nif"), nullptr);
    EXPECT_EQ(loader.FindModel("Meshes\\marker_creature.nif")->users, 1u);
    EXPECT_TRUE(loader.ReleaseNIF(root));
    EXPECT_EQ(loader.GetModelCount(), 0u);
}

TEST(ModelLoader, ShowsTheErrorMarkerForAModelThatDoesNotLoad) {
    GameFolder game;
    WriteModel("Data Files/Meshes/Marker_Error.NIF", {Node("Error Marker")});
    // Exists but is no model, while gone.nif is not there at all. Both ways of failing must end at
    // the error marker.
    WriteText("Data Files/Meshes/broken.nif", "not a model");
    game.Start();
    ModelLoader& loader = game.Loader();
    WarningCounter warnings;
    NiNode* missing = loader.LoadNIF("Meshes\\gone.nif");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetName(), "Error Marker");
    EXPECT_EQ(warnings.Count(), 1);
    EXPECT_NE(Warnings().find("Model Load Error: "), std::string::npos);
    // The message names the path that was asked for, followed by the marker shown in its place.
    EXPECT_NE(Warnings().find(" in Meshes\\gone.nif.\r\nWill use the default object Marker_Error.NIF."),
              std::string::npos);
    // The entry is filed under the requested path and not the marker's, so a missing model is
    // shared and released like any other.
    ASSERT_NE(loader.FindModel("Meshes\\gone.nif"), nullptr);
    EXPECT_NE(loader.LoadNIF("Meshes\\broken.nif"), nullptr);
    EXPECT_EQ(warnings.Count(), 2);
    // gone.nif has a single user, so one release frees its entry, although broken.nif is still
    // loaded and shows the marker too.
    EXPECT_TRUE(loader.ReleaseNIF(missing));
    EXPECT_EQ(loader.FindModel("Meshes\\gone.nif"), nullptr);
}

TEST(ModelLoader, GivesNothingWhenTheErrorMarkerIsMissingToo) {
    GameFolder game;
    game.Start();
    WarningCounter warnings;
    EXPECT_EQ(game.Loader().LoadNIF("Meshes\\gone.nif"), nullptr);
    // One warning for the whole load, even though both the model and the marker failed, and no
    // entry is left that would need a release.
    EXPECT_EQ(warnings.Count(), 1);
    EXPECT_EQ(game.Loader().GetModelCount(), 0u);
}

TEST(ModelLoader, ChoosesTheRootAmongTheTopLevelObjects) {
    GameFolder game;
    RefPtr<NiNode> skeleton = Node("BIP01", {Node("Bip01 Pelvis")});
    WriteModel("Data Files/Meshes/skeleton.nif", {skeleton});
    RefPtr<NiCamera> camera = new NiCamera;
    // The camera stands between the two shapes to show that it is left out while the shapes keep
    // their order.
    WriteModel("Data Files/Meshes/loose.nif", {Shape("One"), camera, Shape("Two")});
    WriteModel("Data Files/Meshes/scene.nif", {Node("Scene Root"), Shape("Extra")});
    WriteModel("Data Files/Meshes/camera.nif", {camera});
    game.Start();
    ModelLoader& loader = game.Loader();

    // A lone skeleton root is wrapped in a new node.
    NiNode* wrapped = loader.LoadNIF("skeleton.nif");
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->GetName(), "");
    // The skeleton root stays whole as the only child, so its name and its bones are untouched
    // below the unnamed wrapper.
    ASSERT_EQ(wrapped->GetArrayCount(), 1u);
    EXPECT_EQ(wrapped->GetAt(0)->GetName(), "BIP01");
    // Geometry without a node: a new node holds the geometry in file order.
    NiNode* gathered = loader.LoadNIF("loose.nif");
    ASSERT_NE(gathered, nullptr);
    ASSERT_EQ(gathered->GetChildCount(), 2u);
    EXPECT_EQ(gathered->GetAt(0)->GetName(), "One");
    EXPECT_EQ(gathered->GetAt(1)->GetName(), "Two");
    // A first node is the root itself.
    NiNode* scene = loader.LoadNIF("scene.nif");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetName(), "Scene Root");
    // No node and no geometry: nothing, and no message.
    WarningCounter warnings;
    EXPECT_EQ(loader.LoadNIF("camera.nif"), nullptr);
    EXPECT_EQ(warnings.Count(), 0);
    // No root means no entry either, so the caller has nothing to release.
    EXPECT_EQ(loader.FindModel("camera.nif"), nullptr);
}

TEST(ModelLoader, NamesTheFileBelowMeshesUnlessThePathSaysWhere) {
    // A path that already starts with Meshes, in any case, or with a drive is kept as it is;
    // anything else gets "Meshes\\" put in front.
    EXPECT_EQ(ModelLoader::MeshFilePath("x\\rock.nif"), "Meshes\\x\\rock.nif");
    EXPECT_EQ(ModelLoader::MeshFilePath("MESHES\\rock.nif"), "MESHES\\rock.nif");
    EXPECT_EQ(ModelLoader::MeshFilePath("D:\\art\\rock.nif"), "D:\\art\\rock.nif");

    GameFolder game;
    // On a POSIX system this is a relative path, so the file lands in a folder called "D:" inside
    // the game folder, and the test needs no real drive.
    WriteModel("D:/art/rock.nif", {Node("Drive Rock")});
    game.Start();
    NiNode* root = game.Loader().LoadNIF("D:\\art\\rock.nif");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "Drive Rock");
}

TEST(ModelLoader, LooksForTexturesInTheTextureFolderThenWhereTheModelSays) {
    GameFolder game;
    WriteText("Data Files/Textures/stone.dds", "dds");
    WriteText("Data Files/art/plank.tga", "tga");
    game.Start();
    NiStream::SetTexturePath("Textures");
    // No model is loaded into this stream, which is why the warning checked at the end names the
    // model as "".
    VRK3Stream stream;
    struct Case {
        // For "art\\stone.tga" the folder is dropped and stone.dds is found in Textures despite
        // the other extension; "stone.bmp" ends at the same file. plank.tga is not in Textures, so
        // the stored path is tried below Data Files. nothing.tga is in neither place.
        const char* stored;
        bool found;
        const char* located;
    } cases[] = {
        {"art\\stone.tga", true, "Data Files\\Textures\\stone.dds"},
        {"stone.bmp", true, "Data Files\\Textures\\stone.dds"},
        {"art\\plank.tga", true, "Data Files\\art\\plank.tga"},
        {"art\\nothing.tga", false, "art\\nothing.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WarningCounter warnings;
        // LocateTexture overwrites its argument with the place it found, so each case needs its
        // own copy. When nothing is found the path stays as stored.
        std::string path = c.stored;
        EXPECT_EQ(stream.LocateTexture(path), c.found);
        EXPECT_EQ(path, c.located);
        EXPECT_EQ(warnings.Count(), c.found ? 0 : 1);
    }
    EXPECT_NE(Warnings().find("VRK3Stream Warning: Model \"\" tex not found \"art\\nothing.tga\"!"),
              std::string::npos);
}

TEST(ModelLoader, ModelsShareTheTexturesTheyBothName) {
    GameFolder game;
    // Each file gets its own shape and texturing property. The texture's name is all they have in
    // common, so any sharing must come from the loader's side.
    for (const char* file : {"Data Files/Meshes/one.nif", "Data Files/Meshes/two.nif"}) {
        RefPtr<NiTriShape> shape = Shape("Plank");
        RefPtr<NiTexturingProperty> texturing = new NiTexturingProperty;
        texturing->SetBaseMap(
            std::make_unique<NiTexturingProperty::Map>(NiSourceTexture::Create("wood.tga").Get(), 0));
        shape->AttachProperty(texturing);
        WriteModel(file, {Node("Root", {shape})});
    }
    // A 1 x 1 TGA.
    WriteText("Data Files/Textures/wood.tga",
              std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\x20", 18) + "abc");
    game.Start();
    // Returns a plain pointer into the loaded model. The models are never released here, so the
    // first image is still there when the second is compared with it.
    auto image = [&](const char* path) {
        NiNode* root = game.Loader().LoadNIF(path);
        auto* texturing =
            static_cast<NiTexturingProperty*>(root->GetAt(0)->GetProperty(NiProperty::TEXTURING));
        return static_cast<NiSourceTexture*>(texturing->GetBaseMap()->GetTexture())->GetImage();
    };
    NiPixelData* first = image("one.nif");
    ASSERT_NE(first, nullptr);
    // The same pixel object, not just equal pixels.
    EXPECT_EQ(image("two.nif"), first);
}

TEST(ModelLoader, LoadsTheKeyframesOfAModelOnceAsANamedSequence) {
    GameFolder game;
    RefPtr<NiSequenceStreamHelper> sequence = new NiSequenceStreamHelper;
    RefPtr<NiKeyframeController> controller = new NiKeyframeController;
    controller->SetTarget(sequence);
    // This string becomes the target name of the controller's track, as the check on GetTracks
    // shows.
    sequence->AddExtraData(new NiStringExtraData("Door Leaf"));
    // The file's name is derived from the model's: for "r\\door.nif" the keyframes are read from
    // the same folder, with an X in front of the name and the extension KF, whatever its case.
    WriteModel("Data Files/Meshes/r/Xdoor.KF", {sequence});
    game.Start();
    ModelLoader& loader = game.Loader();
    KeyframeEntry* entry = loader.LoadKF("r\\door.nif", "Special Anim");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->sequence, nullptr);
    EXPECT_EQ(entry->sequence->GetName(), "Special Anim");
    ASSERT_EQ(entry->sequence->GetTracks().size(), 1u);
    EXPECT_EQ(entry->sequence->GetTracks()[0].target, "Door Leaf");
    // Another spelling gives the same entry and adds a second user.
    EXPECT_EQ(loader.LoadKF("R\\DOOR.NIF", "Special Anim"), entry);
    EXPECT_EQ(entry->users, 2u);
    // Users go from 2 to 1, so the entry is still there for UnloadFile, which finds it by the
    // model's path. After that a second unload finds nothing.
    EXPECT_TRUE(loader.ReleaseKF(entry));
    EXPECT_TRUE(loader.UnloadFile("r\\door.nif"));
    EXPECT_EQ(loader.FindKeyframes("r\\door.nif"), nullptr);
    EXPECT_FALSE(loader.UnloadFile("r\\door.nif"));
}

TEST(ModelLoader, AKeyframeFileWithoutASequenceIsReportedAndItsEntryFreedOnRelease) {
    GameFolder game;
    game.Start();
    ModelLoader& loader = game.Loader();
    WarningCounter warnings;
    KeyframeEntry* entry = loader.LoadKF("r\\gone.nif", "Special Anim");
    // The caller gets an entry even without a sequence, so it has to check `sequence` before use
    // and still release the entry.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sequence, nullptr);
    EXPECT_EQ(warnings.Count(), 1);
    EXPECT_NE(Warnings().find("Could not create KeyframeManager Sequence for \"r\\gone.nif\"."),
              std::string::npos);
    // The entry is not among the loader's counted keyframes, yet ReleaseKF must know it.
    EXPECT_EQ(loader.GetKeyframeCount(), 0u);
    EXPECT_TRUE(loader.ReleaseKF(entry)); // freed, not leaked with a wrapped count
    // The entry is already gone, so it may be recognised only by its address and must not be read.
    EXPECT_FALSE(loader.ReleaseKF(entry));
    // Lives on the stack and never came from the loader. Deleting it would be undefined behaviour,
    // so the release has to refuse it.
    KeyframeEntry stranger;
    EXPECT_FALSE(loader.ReleaseKF(&stranger));
}

TEST(ModelLoader, ReportsTheFilesStillHeldWhenItGoes) {
    GameFolder game;
    WriteModel("Data Files/Meshes/a.nif", {Node("Rock")});
    game.Start();
    // The game's own loader holds the same file throughout. The report below must leave that user
    // out, since each loader counts for itself.
    game.Loader().LoadNIF("Meshes\\a.nif");
    {
        WarningCounter warnings;
        // Declared after the counter, so it is destroyed before it at the end of the block, and
        // its report is made while the counter is still in place.
        ModelLoader own;
        own.LoadNIF("Meshes\\a.nif");
        own.LoadNIF("Meshes\\a.nif");
    }
    EXPECT_NE(Warnings().find("ModelList still has 1 NIF files.\r\n"), std::string::npos);
    // The number in front of the path is the count of users: one file, loaded twice and never
    // released.
    EXPECT_NE(Warnings().find("  2 - Meshes\\a.nif\r\n"), std::string::npos);
}
