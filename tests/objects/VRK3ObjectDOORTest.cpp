/*
 * Checks how a door finds, saves and edits its opening and closing sounds, and its row in the text
 * table. The record holds only sound IDs; after a plug-in is loaded they have been turned into
 * pointers to sounds in the handler. The tests build plug-in bytes, load them through a handler,
 * and compare the tail of the saved file, or drive the dialog with a sound placed in the handler's
 * list by hand.
 */
#include "objects/VRK3ObjectDOOR.h"

#include "ObjectTestSupport.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3Sound.h"

namespace {

using namespace object_test;

// The sound subrecords are passed as ready bytes and go last, so each test decides which of them
// the door has.
std::string Door(const std::string& sounds) {
    return Record("DOOR", Subrecord("NAME", Text("gate")) + Subrecord("MODL", Text("d\\gate.nif")) +
                              Subrecord("FNAM", Text("Gate")) + sounds);
}

std::string Sound(const char* id) {
    // The explicit length 3 keeps the two zero bytes, where a plain literal would end at the first
    // of them.
    return Record("SOUN", Subrecord("NAME", Text(id)) + Subrecord("FNAM", Text("door.wav")) +
                              Subrecord("DATA", std::string("\xFF\0\0", 3)));
}

// The door's sounds are looked up once every file is read, so the order of
// the records does not matter; a sound that no file defines is reported.
TEST(VRK3ObjectDOOR, FindsASoundDefinedAfterItAndReportsOneDefinedNowhere) {
    GameFolder game;
    QuietReports reports;
    RegisterObjectKinds();
    DataHandler handler;
    const std::string door = Door(Subrecord("SNAM", Text("creak")) + Subrecord("ANAM", Text("nowhere")));
    ASSERT_TRUE(LoadPlugin(handler, door + Sound("creak")));
    auto* gate = dynamic_cast<VRK3ObjectDOOR*>(handler.FindObject("gate"));
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate->GetOpenSound(), nullptr);
    EXPECT_STREQ(gate->GetOpenSoundID(), "creak");
    EXPECT_EQ(gate->GetCloseSound(), nullptr);
    EXPECT_EQ(handler.GetLoadWarningCount(), 1u);
    ASSERT_TRUE(handler.saveActiveData("Test.qvp", false));
    // Sounds are saved before the objects (and the plug-in, whose master
    // defines no game settings, begins with them all).
    const std::string saved = RecordsOf("Data Files/Test.qvp");
    // The sound nobody defines is not written back: ANAM is missing here, though it was in the
    // loaded record.
    const std::string expected = Sound("creak") + Door(Subrecord("SNAM", Text("creak")));
    // Without this check the subtraction below would wrap around for a file that is too short.
    ASSERT_GE(saved.size(), expected.size());
    EXPECT_EQ(saved.substr(saved.size() - expected.size()), expected);
    handler.ClearData();
}

// An empty model is still written as one zero byte, while an empty name and missing sounds leave
// no subrecord at all.
TEST(VRK3ObjectDOOR, WithoutSoundsSavesItsTextsAndScriptOnly) {
    GameFolder game;
    VRK3ObjectDOOR door;
    door.SetID("gate");
    door.SetScriptID("openScript");
    EXPECT_EQ(SaveRecord(door),
              Record("DOOR", Subrecord("NAME", Text("gate")) + Subrecord("MODL", std::string(1, '\0')) +
                                 Subrecord("SCRI", Text("openScript"))));
}

TEST(VRK3ObjectDOOR, TheDialogSetsASoundButNeverClearsOne) {
    FakeDialog dialog;
    RegisterObjectKinds(); // the store finds sounds by their own IDs
    DataHandler handler;
    VRK3Sound creak;
    creak.SetSoundID("creak");
    handler.GetRecordList(DataHandler::Sounds)->Append(&creak);
    VRK3ObjectDOOR door;
    door.SetID("gate");
    // The buttons' own captions take the place of an ID when no sound is chosen, and reading them
    // must not count as a choice.
    dialog.texts[1486] = "Open Sound ID";
    dialog.texts[1452] = "Close Sound ID";
    door.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[1486], "Open Sound ID"); // no sound: the button keeps its own text
    door.ReadDialog(nullptr);
    EXPECT_EQ(door.GetOpenSound(), nullptr);
    dialog.texts[1486] = "creak";
    door.ReadDialog(nullptr);
    EXPECT_EQ(door.GetOpenSound(), &creak);
    // The caption in other letter case also leaves creak in place.
    dialog.texts[1486] = "open sound id";
    door.ReadDialog(nullptr);
    EXPECT_EQ(door.GetOpenSound(), &creak);
    door.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[1486], "creak");
    // creak is a local declared after the handler, so it is destroyed first. Taking it out of the
    // list keeps the handler from holding a pointer to a dead object.
    handler.GetRecordList(DataHandler::Sounds)->RemoveAll();
}

TEST(VRK3ObjectDOOR, ItsTextColumnsAreTheIDAndTheName) {
    GameFolder game;
    DataHandler handler;
    auto* door = new VRK3ObjectDOOR();
    door->SetID("gate");
    door->StoreName("Gate");
    ASSERT_TRUE(handler.AddNewObject(door));
    ExportDoorData("doors.txt", false);
    EXPECT_EQ(ReadFileBytes("doors.txt"), "\"DOOR\"\t\"gate\"\t\"Gate\"\t\r\n");
    // The import uses the ID to find the door and the next column as its name, and passes over a
    // further column.
    WriteFileBytes("in.txt", "\"DOOR\"\t\"gate\"\t\"Iron Gate\"\t\"ignored\"\t\r\n");
    ImportDoorData("in.txt");
    EXPECT_STREQ(door->GetName(), "Iron Gate");
    handler.ClearData();
}

} // namespace
