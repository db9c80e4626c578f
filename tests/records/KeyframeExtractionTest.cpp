/*
 * Drives the keyframe extraction over small models written into a game folder and checks what it
 * leaves beside them: an X-prefixed NIF stripped of animation and an X-prefixed KF holding the
 * keyframes. The tests that need files write their models and archives first, then call Start,
 * then set the run's state through StartRun or CheckKeyframeExtraction. That state outlives a
 * single call and decides whether EnsureKeyframeFile redoes an existing file, so it is set before
 * the call. ExtractKeyframes is called directly where the decision does not matter. The last test
 * follows the result into an AnimatedObject and the loader's counts.
 */
#include "records/KeyframeExtraction.h"

#include "ModelFixtures.h"
#include "engine/NiSequenceStreamHelper.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiTextKeyExtraData.h"
#include "engine/NiVisController.h"
#include "platform/AtomicFile.h"
#include "platform/Registry.h"
#include "records/AnimatedObject.h"
#include "records/DataPath.h"
#include "records/VRK3File.h"
#include "records/VRK3Stream.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace modeltest;
using archivetest::SetAge;
using archivetest::WarningCounter;
using archivetest::WriteArchive;
using archivetest::WriteText;
namespace fs = std::filesystem;

namespace {

// Gives one key at time 0.5. The text is what tells two holders of text keys apart later: "Idle:
// Start" sits on the root and "second" on Hinge.
RefPtr<NiTextKeyExtraData> TextKeys(const char* text) {
    RefPtr<NiTextKeyExtraData> keys = new NiTextKeyExtraData;
    keys->m_keys = {{0.5f, text}};
    return keys;
}

// A door: "Lid" and an unnamed shape (the eighth object of the walk) are
// animated, "Bip01 Footsteps" keeps its controller, "Glow" has a visibility
// controller, and two nodes carry text keys.
RefPtr<NiNode> DoorModel() {
    // The walk counts from zero and takes a parent before its children: Door 0, Lid 1, Bip01
    // Footsteps 2, Hinge 3, Glow 4, Spark 5, Frame 6, the unnamed shape 7. The name "kfco7"
    // expected below rests on this, so adding or moving a node before the shape changes that
    // number.
    RefPtr<NiNode> lid = AnimatedNode("Lid");
    RefPtr<NiNode> footsteps = AnimatedNode("Bip01 Footsteps");
    RefPtr<NiNode> hinge = Node("Hinge");
    hinge->AddExtraData(TextKeys("second"));
    lid->AttachChild(footsteps);
    lid->AttachChild(hinge);
    RefPtr<NiNode> glow = Node("Glow", {Node("Spark")});
    (new NiVisController)->SetTarget(glow);
    RefPtr<NiTriShape> unnamed = Shape("");
    RefPtr<NiKeyframeController> spin = new NiKeyframeController;
    spin->SetTarget(unnamed);
    RefPtr<NiNode> root = Node("Door", {lid, glow, Node("Frame"), unnamed});
    root->AddExtraData(TextKeys("Idle: Start"));
    return root;
}

// Uses EXPECT because an ASSERT cannot return from a function that gives a value. A failed load is
// therefore recorded, and the caller still gets the stream.
std::unique_ptr<VRK3Stream> Read(const char* path) {
    auto stream = std::make_unique<VRK3Stream>();
    EXPECT_TRUE(stream->Load(path)) << path << ": " << stream->GetLastErrorMessage();
    return stream;
}

// The text is one whole setting, such as SkipKFExtraction=1. It has to be written before
// CheckKeyframeExtraction, which takes the setting into the state.
void WriteIni(const char* text) {
    WriteText("Quenlith.ini", std::string("[General]\r\n") + text + "\r\n");
}

// A fresh state for the run, as start-up reads it.
void StartRun(bool skip, bool archiveNewer = false, int64_t lastExtractTime = 0) {
    // The start time is 1 and not 0, since 0 is what CheckKeyframeExtraction leaves when it knows
    // nothing of earlier runs.
    KeyframeExtractionState state;
    state.skip = skip;
    state.archiveNewer = archiveNewer;
    state.lastExtractTime = lastExtractTime;
    state.startTime = 1;
    SetKeyframeExtractionState(state);
}

} // namespace

// The X goes before the last part of the path, and a final .nif is dropped whatever its case.
// Another extension stays, so base_anim.1st and base_anim.1st.nif give the same name. A path with
// a drive letter gets neither the Meshes nor the Data Files folder in front, even with underData
// set.
TEST(KeyframeExtraction, NamesTheXFilesBesideTheModel) {
    struct Case {
        const char* model;
        const char* extension;
        bool underData;
        const char* name;
    } cases[] = {
        {"r\\foo.nif", "KF", false, "Meshes\\r\\Xfoo.KF"},
        {"r\\foo.nif", "NIF", true, "Data Files\\Meshes\\r\\Xfoo.NIF"},
        {"base_anim.1st", "KF", false, "Meshes\\Xbase_anim.1st.KF"},
        {"base_anim.1st.nif", "KF", false, "Meshes\\Xbase_anim.1st.KF"},
        {"door.NIF", "KF", false, "Meshes\\Xdoor.KF"},
        {"noext", "KF", false, "Meshes\\Xnoext.KF"},
        {"c:\\art\\door.nif", "KF", true, "c:\\art\\Xdoor.KF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeKeyframeFileName(c.model, c.extension, c.underData), c.name) << c.model;
}

TEST(KeyframeExtraction, WritesTheStrippedModelAndItsKeyframesBesideIt) {
    GameFolder game;
    WriteModel("Data Files/Meshes/r/door.nif", {DoorModel()});
    game.Start();
    StartRun(false);
    // No Xdoor.KF exists yet, so this call has to run the extraction, which writes both files read
    // below.
    ASSERT_TRUE(EnsureKeyframeFile("r\\door.nif"));

    auto stripped = Read("Data Files\\Meshes\\r\\Xdoor.NIF");
    auto* root = NiDynamicCast<NiNode>(stripped->GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetObjectByName("Lid")->GetControllerOfType<NiKeyframeController>(), nullptr);
    EXPECT_NE(root->GetObjectByName("Bip01 Footsteps")->GetControllerOfType<NiKeyframeController>(), nullptr);
    EXPECT_EQ(root->GetObjectByName("Glow")->GetControllerOfType<NiVisController>(), nullptr);
    // The shape had no name, so the extraction gives it one in the stripped model. The keyframe
    // file records the same name, which is what links the controller to its object.
    EXPECT_NE(root->GetObjectByName("kfco7"), nullptr); // the unnamed eighth object of the walk
    // Only the first text keys leave the model.
    EXPECT_EQ(root->GetExtraDataOfType(&NiTextKeyExtraData::ms_RTTI), nullptr);
    EXPECT_NE(root->GetObjectByName("Hinge")->GetExtraDataOfType(&NiTextKeyExtraData::ms_RTTI), nullptr);

    auto keyframes = Read("Data Files\\Meshes\\r\\Xdoor.KF");
    auto* sequence = NiDynamicCast<NiSequenceStreamHelper>(keyframes->GetObjectAt(0));
    ASSERT_NE(sequence, nullptr);
    // Two, for Lid and the unnamed shape. The visibility controller of Glow has left the model but
    // is not carried over to the keyframe file.
    ASSERT_EQ(sequence->GetControllerList().size(), 2u);
    // The order is fixed: the text keys come first, then one name for each controller, so two
    // controllers make 1 + 2 = 3 entries.
    const auto& extra = sequence->GetExtraDataList();
    ASSERT_EQ(extra.size(), 3u);
    auto* keys = NiDynamicCast<NiTextKeyExtraData>(extra[0].Get());
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->m_keys[0].text, "Idle: Start");
    EXPECT_EQ(static_cast<NiStringExtraData*>(extra[1].Get())->GetValue(), "Lid");
    EXPECT_EQ(static_cast<NiStringExtraData*>(extra[2].Get())->GetValue(), "kfco7");
}

TEST(KeyframeExtraction, WithSkipSetAMissingKeyframeFileIsNotMade) {
    GameFolder game;
    WriteModel("Data Files/Meshes/r/door.nif", {DoorModel()});
    WriteIni("SkipKFExtraction=1");
    game.Start();
    CheckKeyframeExtraction();
    ASSERT_TRUE(GetKeyframeExtractionState().skip);
    EXPECT_FALSE(EnsureKeyframeFile("r\\door.nif"));
    EXPECT_FALSE(fs::exists("Data Files/Meshes/r/Xdoor.KF"));
    EXPECT_FALSE(fs::exists("Data Files/Meshes/r/Xdoor.NIF"));
    // An existing one is good enough.
    WriteText("Data Files/Meshes/r/Xdoor.KF", "kept");
    // The text "kept" is no keyframe file, so this answer shows that with skip set the file's
    // presence is enough and its content is not looked at.
    EXPECT_TRUE(EnsureKeyframeFile("r\\door.nif"));
}

TEST(KeyframeExtraction, ExtractsAgainOnlyWhenTheLooseModelIsNewer) {
    GameFolder game;
    WriteModel("Data Files/Meshes/r/door.nif", {DoorModel()});
    WriteText("Data Files/Meshes/r/Xdoor.KF", "stale");
    // Moves the file's time back, so the model just written is clearly the newer of the two.
    SetAge("Data Files/Meshes/r/Xdoor.KF", -100);
    game.Start();
    StartRun(false);
    ASSERT_TRUE(EnsureKeyframeFile("r\\door.nif"));
    // The returned stream is dropped: the load check inside Read is the test, and it would fail on
    // the text "stale".
    Read("Data Files\\Meshes\\r\\Xdoor.KF"); // rewritten as a keyframe file

    WriteText("Data Files/Meshes/r/Xdoor.KF", "newer");
    // Now the model is the older one. Ageing it by 100 keeps the comparison from hanging on two
    // files written in quick succession.
    SetAge("Data Files/Meshes/r/door.nif", -100);
    ASSERT_TRUE(EnsureKeyframeFile("r\\door.nif"));
    std::string text;
    platform::ReadWholeFile("Data Files/Meshes/r/Xdoor.KF", text);
    EXPECT_EQ(text, "newer");
    // No model, no keyframes.
    EXPECT_FALSE(EnsureKeyframeFile("r\\none.nif"));
    EXPECT_FALSE(EnsureKeyframeFile(""));
}

TEST(KeyframeExtraction, AnArchivedKeyframeFileIsReplacedOnceWhenSomeArchiveIsNewer) {
    GameFolder game;
    const auto model = ModelBytes({DoorModel()});
    WriteArchive("Data Files/Quenlith.zva", {{"meshes\\r\\door.nif", std::string(model.begin(), model.end())},
                                             {"meshes\\r\\Xdoor.KF", "archived"},
                                             {"meshes\\r\\Xdoor.NIF", "archived"}});
    fs::create_directories("Data Files/Meshes"); // the extraction makes one folder level, "r"
    game.Start();
    // The archive already holds an Xdoor.KF, so its presence alone would do. Setting archiveNewer
    // is what makes the extraction run, and 1000 is a time long before the loose file about to be
    // written.
    StartRun(false, true, 1000);
    ASSERT_TRUE(EnsureKeyframeFile("r\\door.nif"));
    ASSERT_TRUE(fs::exists("Data Files/Meshes/r/Xdoor.KF"));
    // From now on the loose file is found, and it is newer than the last extraction.
    std::string found;
    EXPECT_EQ(ResolveDataPath("Meshes\\r\\Xdoor.KF", &found), kDataPathLoose);
    // A rewrite would bring the time back to the present, so ageing the file by a little makes one
    // visible. The aged time is still far later than 1000, and the second call leaves the file
    // alone.
    SetAge("Data Files/Meshes/r/Xdoor.KF", -10);
    const auto written = fs::last_write_time("Data Files/Meshes/r/Xdoor.KF");
    EXPECT_TRUE(EnsureKeyframeFile("r\\door.nif"));
    EXPECT_EQ(fs::last_write_time("Data Files/Meshes/r/Xdoor.KF"), written);
}

TEST(KeyframeExtraction, RewritesAnOlderLongerFileWholeAndFailsWhenTheKeyframesCannotBeWritten) {
    GameFolder game;
    WriteModel("Data Files/Meshes/r/door.nif", {DoorModel()});
    WriteText("Data Files/Meshes/r/Xdoor.NIF", std::string(100000, 'x'));
    game.Start();
    ASSERT_TRUE(ExtractKeyframes("r\\door.nif", true));
    EXPECT_LT(fs::file_size("Data Files/Meshes/r/Xdoor.NIF"), 100000u);
    auto stripped = Read("Data Files\\Meshes\\r\\Xdoor.NIF");
    EXPECT_TRUE(stripped->GetWarnings().empty()); // no stale tail after the footer

    // A keyframe file that cannot be written is a failure, not a success.
    fs::remove("Data Files/Meshes/r/Xdoor.KF");
    // A folder now has the keyframe file's name, so no file can be opened there. The folder inside
    // keeps it from being empty, so it cannot be removed or replaced as an empty one could.
    fs::create_directories("Data Files/Meshes/r/Xdoor.KF/in the way");
    EXPECT_FALSE(ExtractKeyframes("r\\door.nif", true));
}

TEST(KeyframeExtraction, WritesNothingForAModelWithoutKeyframes) {
    GameFolder game;
    WriteModel("Data Files/Meshes/r/rock.nif", {Node("Rock", {Shape("Stone")})});
    game.Start();
    // Finding no keyframes gives false and leaves no stripped copy behind. A model that does not
    // exist gives the same answer.
    EXPECT_FALSE(ExtractKeyframes("r\\rock.nif", true));
    EXPECT_FALSE(fs::exists("Data Files/Meshes/r/Xrock.NIF"));
    EXPECT_FALSE(ExtractKeyframes("r\\gone.nif", true));
}

TEST(KeyframeExtraction, WarnsAboutTheWrongNumberOfTopLevelObjects) {
    GameFolder game;
    WriteModel("Data Files/Meshes/base_anim.1st.nif", {AnimatedNode("Bip01")});
    WriteModel("Data Files/Meshes/base_anim.nif", {AnimatedNode("Bip01")});
    WriteModel("Data Files/Meshes/two.nif", {AnimatedNode("Bip01"), Node("Camera Stand-in")});
    game.Start();
    // The expected number depends on the name asked for as well as on the model. Both base_anim
    // files hold one object, yet the name ending in .1st warns and the one ending in .nif does
    // not. The two objects of two.nif bring a warning as well.
    struct Case {
        const char* name;
        int warnings;
    } cases[] = {{"base_anim.1st.nif", 0}, {"base_anim.1st", 1}, {"two.nif", 1}};
    for (const Case& c : cases) {
        // Made anew for each case, so warnings from one model are not counted for the next.
        WarningCounter warnings;
        EXPECT_TRUE(ExtractKeyframes(c.name, true)) << c.name; // the extraction goes on
        EXPECT_EQ(warnings.Count(), c.warnings) << c.name;
    }
}

TEST(KeyframeExtraction, KeepsTheStartTimeOfTheRunForTheNext) {
    GameFolder game;
    WriteArchive("Data Files/Quenlith.zva", {{"meshes\\a.nif", "a"}});
    game.Start();
    // The registry file is a setting of the whole process, so it is put back at the end for the
    // tests that follow.
    const std::string previous = platform::RegistryFile();
    platform::SetRegistryFile(game.Path() + "/registry.reg");
    // Without the editor's key nothing is known.
    CheckKeyframeExtraction();
    EXPECT_EQ(GetKeyframeExtractionState().startTime, 0);
    EXPECT_FALSE(GetKeyframeExtractionState().archiveNewer);

    win::HKEY key = nullptr;
    ASSERT_EQ(win::RegCreateKeyA(win::HKEY_LOCAL_MACHINE, "Software\\Orvane Ludrix\\VRK3 Editor", &key),
              win::ERROR_SUCCESS);
    // Far earlier than the archive just written, which is why archiveNewer comes out true below.
    const win::DWORD old = 1000;
    win::RegSetValueExA(key, "Last Keyframe Extract Time", 0, win::REG_DWORD,
                        reinterpret_cast<const win::BYTE*>(&old), sizeof old);
    win::RegCloseKey(key);
    CheckKeyframeExtraction();
    const KeyframeExtractionState state = GetKeyframeExtractionState();
    EXPECT_EQ(state.lastExtractTime, 1000);
    EXPECT_GT(state.startTime, 1000);
    EXPECT_TRUE(state.archiveNewer);

    // Stores the time the run started, not the time of saving. The next check reads it back as the
    // last extraction, and the archive, written before that start, no longer counts as newer.
    SaveKeyframeExtractTime();
    CheckKeyframeExtraction();
    EXPECT_EQ(GetKeyframeExtractionState().lastExtractTime, state.startTime);
    EXPECT_FALSE(GetKeyframeExtractionState().archiveNewer);
    platform::SetRegistryFile(previous);
}

TEST(KeyframeExtraction, AnAnimatedObjectShowsItsStrippedModelAndHoldsItsKeyframes) {
    class Door : public AnimatedObject {
    public:
        Door() { SetTag(MakeTag("DOOR")); }
        const char* GetModel() override { return "r\\door.nif"; }
    };
    GameFolder game;
    WriteModel("Data Files/Meshes/r/door.nif", {DoorModel()});
    game.Start();
    StartRun(false);
    {
        // The inner block ends the door's life before the loader's counts are read.
        Door door;
        ASSERT_TRUE(door.LoadModel());
        ASSERT_NE(door.GetAnimation(), nullptr);
        ASSERT_NE(door.GetAnimation()->sequence, nullptr);
        EXPECT_EQ(door.GetAnimation()->sequence->GetName(), "Special Anim");
        // The door holds the very root that the loader keeps for the stripped model, not a copy of
        // it, although GetModel names the plain one.
        EXPECT_EQ(door.GetHeldSceneNode(), game.Loader().FindModel("Meshes\\r\\Xdoor.NIF")->root.Get());
        EXPECT_EQ(
            static_cast<NiNode*>(door.GetHeldSceneNode())->GetObjectByName("Lid")->GetControllerList().size(),
            0u);
    }
    // Destroying the door has given back both the model and the keyframes, so the loader is left
    // with neither.
    EXPECT_EQ(game.Loader().GetModelCount(), 0u);
    EXPECT_EQ(game.Loader().GetKeyframeCount(), 0u);
}
