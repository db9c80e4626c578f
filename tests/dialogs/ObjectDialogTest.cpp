// The object edit dialog's shared behaviour: opening, the ID rules on OK
// (required, unique, a changed ID renaming or copying the record), Cancel,
// the model and icon choices and the notices to the Object Window.
#include "ObjectDialogTestSupport.h"

#include "dialogs/FilePickers.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3Sound.h"
#include "records/DialogControls.h"
#include "records/EditDialogHooks.h"
#include "records/EditorMessages.h"
#include "records/ObjectIDMap.h"
#include "tests/support/TempDir.h"

#include <QImage>

#include <filesystem>

namespace {

using namespace object_dialog_test;
namespace Id = ::DialogControl;

constexpr std::uint32_t TagACTI = MakeTag("ACTI"), TagSTAT = MakeTag("STAT");

// Works mostly on an activator called "lever" and checks three places after each action: the
// stored record, the store's lookup by ID and what the Object Window was told.
class ObjectDialog : public ObjectDialogFixture {
protected:
    // The name "Old Lever" serves as a marker: tests type another name and can then tell from the
    // record whether the dialog wrote to it.
    VRK3ObjectACTI* Lever() {
        auto* lever = Add<VRK3ObjectACTI>("lever");
        lever->SetName("Old Lever");
        lever->SetModel("x\\lever.nif");
        return lever;
    }
    // Gives the ID rules a name that is taken by something other than an object, since sounds live
    // on a list of their own.
    void AddSound(const char* id) {
        auto* sound = new VRK3Sound();
        sound->SetSoundID(id);
        handler_->GetRecordList(DataHandler::Sounds)->Append(sound);
    }
    // Looks through everything recorded since the fixture was set up. It does not tell how often
    // or in what order messages came.
    bool SentToObjectWindow(UINT message) const {
        for (UINT sent : ObjectWindowMessages())
            if (sent == message) return true;
        return false;
    }
};

TEST_F(ObjectDialog, OpensAnExistingRecordWithItsFieldsAndSaveOnTheOKButton) {
    AddScript("leverScript");
    VRK3ObjectACTI* lever = Lever();
    lever->SetScriptID("leverScript");
    // Runs once the script is in the store and its ID is set on the lever, since the link is
    // looked up by that ID.
    lever->Resolve(handler_.get());
    ASSERT_NE(Open(TagACTI, lever), nullptr);
    EXPECT_TRUE(ui::IsShown(dialog_));
    EXPECT_EQ(Shown(Id::ID), "lever");
    EXPECT_EQ(Shown(Id::Name), "Old Lever");
    EXPECT_EQ(Shown(Id::ArtFile), "x\\lever.nif");
    EXPECT_EQ(Shown(Id::Script), "leverScript");
    EXPECT_EQ(Entries(Id::Script), (std::vector<std::string>{"", "leverScript"}));
    EXPECT_EQ(Shown(IDOK), "Save");
    EXPECT_FALSE(Enabled(1206)) << "no model with animation is loaded";
    EXPECT_EQ(SendMessageA(Control(Id::ID), EM_GETLIMITTEXT, 0, 0), 31);
}

TEST_F(ObjectDialog, TheWindowsBelowTheDialogsOpenItThroughTheEditorsOpener) {
    VRK3ObjectACTI* lever = Lever();
    // The opener is shared by the whole process, so the installed one is kept and put back at the
    // end. Setting null first gives the test its "nothing installed" case.
    const EditDialogOpener previous = SetEditDialogOpener(nullptr);
    EXPECT_EQ(OpenEditDialog(nullptr, TagACTI, lever), nullptr) << "nothing opens before it is installed";
    InstallObjectDialogOpener();
    dialog_ = OpenEditDialog(nullptr, TagACTI, lever);
    ASSERT_NE(dialog_, nullptr);
    EXPECT_EQ(Shown(Id::ID), "lever");
    SetEditDialogOpener(previous);
}

// Creates the dialog directly with a parameter of 0, because OpenObjectDialog would always pass a
// filled structure. The procedure reports the mistake and the creation call gives null.
TEST_F(ObjectDialog, WithoutParametersItReportsTheMistakeAndOpensNothing) {
    test::ModalAnswers answers;
    answers.Answer(IDOK);
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(GetObjectDialogTemplate(TagACTI)), nullptr,
                                     &GenericObjectDlgProc, 0);
    EXPECT_EQ(dialog, nullptr);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "Object Dialog ERROR!");
    EXPECT_EQ(answers.asked()[0].text, "Not passing the OBJECT_DIALOG_PARAMS to GenericObjectDlgProc");
}

// Each row: what the user types as the ID, the answers to the questions it
// brings, and what the store then holds.
struct IDCase {
    const char* name;
    const char* typed;
    // Answers are used up in the order the questions come. For "Create New Object?" IDNO renames
    // the edited record and IDYES makes a copy.
    std::vector<int> answers;
    std::vector<std::string> captions; // of the questions asked, in order
    bool stays;                        // the dialog stays open
    const char* leverID;               // the edited record's ID afterwards
    const char* secondID;              // a second activator made, or null
};

// The question about a new object comes before the check that the ID is free, so a taken ID brings
// two questions, whether the user wanted to rename or to copy. An ID that differs only in case
// brings none, and the record keeps its old spelling: "LEVER" leaves "lever".
TEST_F(ObjectDialog, TheIDRulesOfOK) {
    const IDCase cases[] = {
        {"empty", "", {IDOK}, {"No ID!"}, true, "lever", nullptr},
        {"case only", "LEVER", {}, {}, false, "lever", nullptr},
        {"renamed", "switch", {IDNO}, {"Create New Object?"}, false, "switch", nullptr},
        {"copied", "switch", {IDYES}, {"Create New Object?"}, false, "lever", "switch"},
        {"a script's",
         "leverScript",
         {IDNO, IDOK},
         {"Create New Object?", "Object ID Error"},
         true,
         "lever",
         nullptr},
        {"a sound's, copied",
         "boom",
         {IDYES, IDOK},
         {"Create New Object?", "Object ID Error"},
         true,
         "lever",
         nullptr},
        {"another object's",
         "rock",
         {IDNO, IDOK},
         {"Create New Object?", "Object ID Error"},
         true,
         "lever",
         nullptr},
    };
    for (const IDCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs the same store. Without this a "switch" from one row would already be
        // taken in the next.
        handler_->ClearData();
        AddScript("leverScript");
        AddSound("boom");
        Add<VRK3ObjectSTAT>("rock");
        VRK3ObjectACTI* lever = Lever();
        Open(TagACTI, lever);
        TypeInto(Id::Name, "New Lever");
        TypeInto(Id::ID, c.typed);
        // Queued only now that the typing is done, and new for each row, so the captions collected
        // below belong to this row's OK alone.
        test::ModalAnswers answers;
        for (int answer : c.answers)
            answers.Answer(answer);
        Click(IDOK);
        std::vector<std::string> captions;
        for (const platform::ModalRequest& asked : answers.asked())
            captions.push_back(asked.caption);
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(IsOpen(), c.stays);
        EXPECT_STREQ(lever->GetID(), c.leverID);
        EXPECT_EQ(handler_->FindObject(c.leverID), lever);
        VRK3Object* second = c.secondID ? handler_->FindObject(c.secondID) : nullptr;
        if (c.secondID) {
            ASSERT_NE(second, nullptr);
            EXPECT_NE(second, lever);
            EXPECT_STREQ(second->GetName(), "New Lever");
            EXPECT_STREQ(lever->GetName(), "Old Lever") << "Yes leaves the edited record as it was";
            EXPECT_EQ(AddedToObjectWindow(), std::vector<VRK3Object*>{second});
        } else if (!c.stays) {
            EXPECT_STREQ(lever->GetName(), "New Lever");
            EXPECT_TRUE(lever->IsModified());
            // The list of added objects is not emptied between rows, so a row that closes without
            // making a second object has to stand before the "copied" row.
            EXPECT_TRUE(AddedToObjectWindow().empty());
        }
        if (c.stays) {
            EXPECT_STREQ(lever->GetName(), "Old Lever") << "nothing is written while the dialog stays";
            // A refused OK leaves the dialog open on a record that the next row's ClearData
            // removes, so it is closed here first.
            DestroyWindow(dialog_);
        }
    }
}

// Answering No keeps the same record and moves it to the new ID, so a lookup by the old one finds
// nothing. The Object Window is asked to sort again, as its order can depend on the ID.
TEST_F(ObjectDialog, TheRenamedRecordIsKnownByItsNewIDOnly) {
    VRK3ObjectACTI* lever = Lever();
    Open(TagACTI, lever);
    TypeInto(Id::ID, "switch");
    test::ModalAnswers answers;
    answers.Answer(IDNO);
    Click(IDOK);
    EXPECT_EQ(handler_->FindObject("switch"), lever);
    EXPECT_EQ(handler_->FindObject("lever"), nullptr);
    EXPECT_EQ(answers.asked()[0].text,
              "Old ID: lever New ID: switch\nYou have changed the object ID.\n\nCreate a "
              "new object?");
    EXPECT_TRUE(SentToObjectWindow(EditorMessage::ResortObjectList));
}

// Nothing is in the store until OK. Then the new record is added with its fields and handed to the
// Object Window, which is also told to redraw and to sort.
TEST_F(ObjectDialog, ANewObjectIsStoredAndJoinsTheObjectWindow) {
    AddScript("leverScript");
    Open(TagACTI);
    EXPECT_EQ(Shown(IDOK), "OK");
    TypeInto(Id::ID, "gate");
    TypeInto(Id::Name, "Gate");
    ASSERT_TRUE(Pick(Id::Script, "leverScript"));
    Click(IDOK);
    EXPECT_FALSE(IsOpen());
    auto* gate = static_cast<VRK3ObjectACTI*>(handler_->FindObject("gate"));
    ASSERT_NE(gate, nullptr);
    EXPECT_STREQ(gate->GetName(), "Gate");
    EXPECT_STREQ(gate->GetScriptID(), "leverScript");
    EXPECT_TRUE(gate->IsModified());
    EXPECT_EQ(AddedToObjectWindow(), std::vector<VRK3Object*>{gate});
    EXPECT_TRUE(SentToObjectWindow(EditorMessage::RedrawObjectList));
    EXPECT_TRUE(SentToObjectWindow(EditorMessage::ResortObjectList));
}

// The check ignores case, so "BOOM" meets "boom", and it reaches beyond objects to the sound list.
// Only one question comes: a new object has no old ID, so there is nothing to rename or copy.
TEST_F(ObjectDialog, ANewObjectWhoseIDIsTakenIsRefusedAndTheDialogStays) {
    AddSound("boom");
    Open(TagSTAT);
    TypeInto(Id::ID, "BOOM");
    test::ModalAnswers answers;
    answers.Answer(IDOK);
    Click(IDOK);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "Objects ID is not unique!\nPrevious object is type Sound.");
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(handler_->GetObjects()->GetCount(), 0u);
}

TEST_F(ObjectDialog, CancelWritesNothing) {
    VRK3ObjectACTI* lever = Lever();
    Open(TagACTI, lever);
    TypeInto(Id::ID, "switch");
    TypeInto(Id::Name, "Switch");
    Click(IDCANCEL);
    EXPECT_FALSE(IsOpen());
    EXPECT_STREQ(lever->GetID(), "lever");
    EXPECT_STREQ(lever->GetName(), "Old Lever");
    EXPECT_FALSE(lever->IsModified());
    EXPECT_TRUE(ObjectWindowMessages().empty());
}

// The path is shown relative to the Meshes folder with backslashes, and the suggested ID is the
// file name without folder or extension: Meshes/x/Rock_01.NIF gives the ID "Rock_01". The second
// choice changes the model but finds an ID in place.
TEST_F(ObjectDialog, AModelChosenWhileTheIDIsEmptyNamesTheObject) {
    Open(TagSTAT);
    test::ModalAnswers answers;
    answers.Answer(test::ChosenPath(game_.Data("Meshes/x/Rock_01.NIF")));
    Click(Id::ArtFile);
    EXPECT_EQ(Shown(Id::ArtFile), "x\\Rock_01.NIF");
    EXPECT_EQ(Shown(Id::ID), "Rock_01");
    TypeInto(Id::ID, "boulder");
    answers.Answer(test::ChosenPath(game_.Data("Meshes/x/Rock_02.NIF")));
    Click(Id::ArtFile);
    EXPECT_EQ(Shown(Id::ID), "boulder") << "a typed ID stays";
}

// The OK afterwards matters: it shows that a cancelled choice leaves no empty path behind to be
// written into the record.
TEST_F(ObjectDialog, CancellingTheModelPickerKeepsTheObjectsModel) {
    auto* rock = Add<VRK3ObjectSTAT>("rock");
    rock->SetModel("x\\rock.nif");
    Open(TagSTAT, rock);
    test::ModalAnswers answers;
    platform::ModalAnswer cancel;
    cancel.result = IDCANCEL;
    answers.Answer(cancel);
    Click(Id::ArtFile);
    EXPECT_EQ(Shown(Id::ArtFile), "x\\rock.nif");
    Click(IDOK);
    EXPECT_STREQ(rock->GetModel(), "x\\rock.nif");
}

TEST_F(ObjectDialog, TheScriptButtonOpensTheEditorAndItsClosingRefillsTheScripts) {
    // Static, so that the hook below can write to it without capturing anything.
    static HWND opener = nullptr;
    DialogHooks hooks = GetDialogHooks();
    hooks.openScriptEditor = [](HWND owner) {
        opener = owner;
        return static_cast<HWND>(nullptr);
    };
    SetDialogHooks(hooks);
    AddScript("leverScript");
    Open(TagACTI);
    ASSERT_TRUE(Pick(Id::Script, "leverScript"));
    Click(1062);
    EXPECT_EQ(opener, dialog_);
    AddScript("gateScript"); // written in the Script Edit window
    // The dialog takes this message as the sign to fill its script list again. "gateScript" sorts
    // ahead of the chosen script and moves it from index 1 to 2, so the choice has to be restored
    // by its text and not by its position.
    SendMessageA(dialog_, EditorMessage::RedrawObjectList, 0, 0);
    EXPECT_EQ(Entries(Id::Script), (std::vector<std::string>{"", "gateScript", "leverScript"}));
    EXPECT_EQ(Shown(Id::Script), "leverScript") << "the choice stays";
}

TEST_F(ObjectDialog, AnIconChosenShowsOnTheIconButton) {
    std::filesystem::create_directories("Data Files/Icons/m");
    // A 1 x 1 red Targa (blue, green, red on disk).
    std::string targa(18, '\0');
    // The 18 header bytes stay zero apart from four: type 2 is uncompressed true colour, bytes 12
    // and 14 are the low halves of width and height, and byte 16 is the 24 bits of a pixel.
    targa[2] = 2;
    targa[12] = targa[14] = 1;
    targa[16] = 24;
    // The length is given because the text starts with zero bytes, at which a plain C string would
    // end.
    targa += std::string("\0\0\xff", 3);
    datafile_test::WriteFileBytes("Data Files/Icons/m/red.tga", targa);
    Open(MakeTag("MISC"));
    test::ModalAnswers answers;
    answers.Answer(test::ChosenPath(game_.Data("Icons/m/red.tga")));
    Click(Id::InventoryImage);
    EXPECT_EQ(Shown(Id::InventoryImage), "m\\red.tga");
    ui::ProcessEvents(50);
    test::TempDir shots;
    ASSERT_TRUE(ui::GrabToFile(Control(1058), shots.Path("icon.png")));
    const QImage icon(QString::fromStdString(shots.Path("icon.png")));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(255, 0, 0));
    // Empties the global data path, which would otherwise carry over into the tests that follow.
    DataRootPath[0] = 0;
}

} // namespace
