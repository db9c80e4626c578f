// The Object Window's commands on records: deleting and undeleting with their
// questions, renaming and copying under a new ID, the pop-up toggles, copying
// spells to enchantments and making objects of dropped mesh files.
#include "shell/ObjectCommands.h"

#include "objects/VRK3Birthsign.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "platform/ui/DragDrop.h"
#include "records/BoundObject.h"
#include "records/ObjectTypes.h"
#include "records/VRK3File.h"
#include "shell/ShellHooks.h"
#include "world/WorldKinds.h"
#include "tests/shell/ObjectWindowFixture.h"
#include "tests/support/ModalAnswers.h"

using namespace object_window_test;

namespace {

constexpr std::uint32_t TagNPC_ = MakeTag("NPC_");
constexpr std::uint32_t TagCREA = MakeTag("CREA");

// A record of a kind whose class another part of the editor brings: only its
// tag and ID matter here.
class OtherKind : public BoundObject {
public:
    explicit OtherKind(std::uint32_t tag) { SetTag(tag); }
};

// Builds an answer for a question that takes text as well as a button. With IDCANCEL the text can
// be left out.
platform::ModalAnswer Entered(int result, const std::string& text = {}) {
    platform::ModalAnswer answer;
    answer.result = result;
    answer.text = text;
    return answer;
}

// Adds nothing to the shared fixture, which supplies handler_ and selection_; it only gives these
// tests a suite name of their own.
class ObjectCommandsTest : public ObjectWindowTest {};

TEST_F(ObjectCommandsTest, ThePlayerIsNeverDeleted) {
    // The spellings show that the ID is compared without regard to case.
    for (const char* id : {"Player", "PLAYER", "pLaYeR"}) {
        OtherKind player(TagNPC_);
        player.SetID(id);
        // The player starts out marked as deleted, so the refusal has to do more than leave things
        // alone: the call returns false and still clears the mark.
        player.SetDeleted(true);
        test::ModalAnswers answers;
        answers.Answer(IDOK);
        EXPECT_FALSE(DeleteOrUndeleteObject(handler_.get(), &player));
        EXPECT_FALSE(player.IsDeleted()) << id;
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "No.");
        EXPECT_EQ(answers.asked()[0].text, "Deleting the Player Character can cause the game to crash.");
    }
    // Another NPC is asked about as any object.
    OtherKind guard(TagNPC_);
    // Begins with "Player" and has the same tag, so only a comparison of the whole ID lets this
    // one be deleted.
    guard.SetID("Player_guard");
    test::ModalAnswers answers;
    answers.Answer(IDYES);
    EXPECT_TRUE(DeleteOrUndeleteObject(handler_.get(), &guard));
    EXPECT_TRUE(guard.IsDeleted());
}

TEST_F(ObjectCommandsTest, TheDeleteQuestionNamesTheUsesInTheSingularOrPlural) {
    struct Case {
        // The use count picks the wording: 0 gives the plain question, 1 gives "1 time" with "its
        // reference", and 3 gives "3 times" with "its references".
        int uses;
        const char* question;
    };
    const Case cases[] = {
        {0, "Delete object 'sparks'?"},
        {1, "sparks is in use 1 time.\nDelete it and its reference?"},
        {3, "sparks is in use 3 times.\nDelete it and its references?"},
    };
    for (const Case& c : cases) {
        VRK3ObjectSPEL spell;
        spell.SetID("sparks");
        for (int i = 0; i < c.uses; ++i)
            spell.IncrementUseCount();
        // No comes first on purpose: it must leave the spell neither deleted nor modified, which
        // is also the state the Yes round has to start from.
        for (int answer : {IDNO, IDYES}) {
            test::ModalAnswers answers;
            answers.Answer(answer);
            EXPECT_EQ(DeleteOrUndeleteObject(handler_.get(), &spell), answer == IDYES);
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].text, c.question);
            EXPECT_EQ(answers.asked()[0].caption, "Are you sure?");
            EXPECT_EQ(spell.IsDeleted(), answer == IDYES) << c.uses;
            EXPECT_EQ(spell.IsModified(), answer == IDYES) << c.uses;
        }
    }
}

// Set by the hook in the next test. They sit outside it because the hook's lambda captures
// nothing, and the test resets both before use.
bool reloaded = false;
bool reloadedFully = false;

TEST_F(ObjectCommandsTest, UndeletingRestoresTheObjectEmptiesTheSelectionAndReloadsTheGrid) {
    VRK3ObjectSTAT* rock = Static("rock");
    rock->SetDeleted(true);
    selection_.Add(rock, false);
    // The hooks are shared by the whole program, so a copy is kept and put back once the calls are
    // done.
    WorldHooks world = GetWorldHooks(), previous = world;
    world.reloadExteriorGrid = [](VRK*, bool full) {
        reloaded = true;
        reloadedFully = full;
    };
    SetWorldHooks(world);
    VRK* previousWorld = TheWorld;
    // There is no VRK behind this pointer. It only makes the world non-null, and the replaced hook
    // leaves its first argument unread; code that dereferenced it would break.
    TheWorld = reinterpret_cast<VRK*>(this);
    reloaded = reloadedFully = false;
    {
        test::ModalAnswers answers;
        // Answers are used in the order given: No for the first call, Yes for the second.
        answers.Answer(IDNO).Answer(IDYES);
        EXPECT_FALSE(DeleteOrUndeleteObject(handler_.get(), rock));
        EXPECT_TRUE(rock->IsDeleted());
        // Declining must not reach the hook, so a reload seen later belongs to the second call.
        EXPECT_FALSE(reloaded);
        EXPECT_TRUE(DeleteOrUndeleteObject(handler_.get(), rock));
        EXPECT_EQ(answers.asked()[1].text, "Undelete object 'rock' and restore any of its references?");
    }
    // The globals go back before the remaining expectations, which need only the object, the
    // selection and the two flags.
    TheWorld = previousWorld;
    SetWorldHooks(previous);
    EXPECT_FALSE(rock->IsDeleted());
    EXPECT_TRUE(rock->IsModified());
    EXPECT_TRUE(selection_.IsEmpty());
    EXPECT_TRUE(reloaded && reloadedFully);
}

TEST_F(ObjectCommandsTest, ABuiltInObjectCannotBeDeleted) {
    // The store's own door marker, as a load makes it.
    RegisterWorldKinds();
    // The marker comes from the handler itself and not from the test, so it is marked as built in
    // the same way as in a real store.
    handler_->CreateBuiltInObjects();
    VRK3Object* marker = handler_->FindObject("DoorMarker");
    ASSERT_NE(marker, nullptr);
    test::ModalAnswers answers;
    answers.Answer(IDOK);
    EXPECT_FALSE(DeleteOrUndeleteObject(handler_.get(), marker));
    EXPECT_FALSE(marker->IsDeleted());
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "Can not delete object");
    EXPECT_EQ(answers.asked()[0].text, "Object 'DoorMarker' is a Default Object and can not be deleted.");
}

TEST_F(ObjectCommandsTest, RenamingKeepsTheIDWithinWhatTheKindHolds) {
    const std::string thirty(30, 'c');
    const std::string forty(40, 's');
    OtherKind* creature = new OtherKind(TagCREA);
    creature->SetID("wolf");
    handler_->StoreObject(creature);
    VRK3ObjectSTAT* rock = Static("rock");
    test::ModalAnswers answers;
    // One No for each rename: at this question No means renaming the object, while Yes would make
    // a new one.
    answers.Answer(IDNO).Answer(IDNO);
    EXPECT_TRUE(RenameOrCopyObject(handler_.get(), nullptr, creature, thirty.c_str()));
    // The limit depends on the kind: the 30 characters are cut to 23 for a creature, and the 40
    // below to 31 for a static.
    EXPECT_EQ(std::string(creature->GetID()), thirty.substr(0, 23));
    EXPECT_TRUE(RenameOrCopyObject(handler_.get(), nullptr, rock, forty.c_str()));
    EXPECT_EQ(std::string(rock->GetID()), forty.substr(0, 31)) << "31 characters and the zero fill 32 bytes";
    // The store has to follow the rename: the object is found under the shortened ID, and the old
    // one leads nowhere.
    EXPECT_EQ(handler_->FindObject(forty.substr(0, 31).c_str()), rock);
    EXPECT_EQ(handler_->FindObject("rock"), nullptr);
    EXPECT_TRUE(rock->IsModified());
}

TEST_F(ObjectCommandsTest, ACaseOnlyRenameAsksAndThenRenamesButCannotCopy) {
    VRK3ObjectSTAT* rock = Static("rock", "x\\rock.nif");
    {
        // The same text changes nothing and asks nothing.
        test::ModalAnswers answers;
        EXPECT_FALSE(RenameOrCopyObject(handler_.get(), nullptr, rock, "rock"));
    }
    {
        test::ModalAnswers answers;
        // Yes asks for a second object called "Rock", which clashes with "rock" because IDs are
        // compared without case. The OK closes the error box that follows.
        answers.Answer(IDYES).Answer(IDOK);
        EXPECT_FALSE(RenameOrCopyObject(handler_.get(), nullptr, rock, "Rock"));
        ASSERT_EQ(answers.asked().size(), 2u);
        EXPECT_EQ(answers.asked()[0].caption, "Create New Object?");
        EXPECT_EQ(answers.asked()[0].text, "Create a new object?\nNo will rename this object.");
        EXPECT_EQ(answers.asked()[1].caption, "Object ID Error");
        EXPECT_EQ(answers.asked()[1].text, "Objects ID is not unique!\nPrevious object is type Static.");
    }
    {
        test::ModalAnswers answers;
        // With No the only object holding the ID is the one being renamed, so there is no clash.
        answers.Answer(IDNO);
        EXPECT_TRUE(RenameOrCopyObject(handler_.get(), nullptr, rock, "Rock"));
    }
    EXPECT_STREQ(rock->GetID(), "Rock");
    EXPECT_EQ(handler_->FindObject("ROCK"), rock);
    // A lookup that ignores case would succeed with the old spelling too, so the spelling kept in
    // the map is checked by itself.
    EXPECT_STREQ(handler_->GetObjectIDMap()->StoredID("rock"), "Rock");
}

TEST_F(ObjectCommandsTest, AnIDInUseOrEmptyIsRefused) {
    VRK3ObjectSTAT* rock = Static("rock");
    Add<VRK3ObjectACTI>("lever");
    auto* sign = new VRK3Birthsign();
    sign->SetID("TheTower");
    // Birthsigns are kept in a record list of their own, so this case shows that the search for a
    // used ID goes beyond the objects.
    handler_->GetRecordList(DataHandler::Birthsigns)->Append(sign);
    struct Case {
        const char* id;
        int answer;
        const char* message;
    };
    const Case cases[] = {
        {"lever", IDNO, "Objects ID is not unique!\nPrevious object is type Activator."},
        {"thetower", IDNO, "Objects ID is not unique!\nPrevious object is type Birthsign."},
        {"LEVER", IDYES, "Objects ID is not unique!\nPrevious object is type Activator."},
    };
    for (const Case& c : cases) {
        test::ModalAnswers answers;
        // The first answer is for the question whether to rename or create, the second for the
        // error box. Both choices are refused when the ID is taken.
        answers.Answer(c.answer).Answer(IDOK);
        EXPECT_FALSE(RenameOrCopyObject(handler_.get(), nullptr, rock, c.id));
        ASSERT_EQ(answers.asked().size(), 2u) << c.id;
        EXPECT_EQ(answers.asked()[1].text, c.message) << c.id;
    }
    test::ModalAnswers answers;
    answers.Answer(IDOK);
    EXPECT_FALSE(RenameOrCopyObject(handler_.get(), nullptr, rock, ""));
    // A single box: an empty ID is turned down before the question whether to rename or create.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "No ID!");
    EXPECT_EQ(answers.asked()[0].text, "All Objects must have an ID!");
    EXPECT_STREQ(rock->GetID(), "rock");
    // Holds after all the refused attempts above, since they share the same object.
    EXPECT_FALSE(rock->IsModified());
}

TEST_F(ObjectCommandsTest, ACopyIsANewRecordUnderTheNewIDInTheStoreAndTheWindow) {
    VRK3ObjectSTAT* rock = Static("rock", "x\\rock.nif");
    ASSERT_NE(Open(), nullptr);
    // The list must already be showing statics, so that the last check proves the new row was
    // added to an open window.
    ShowObjectWindowType(GetObjectTypeIndex(MakeTag("STAT")));
    test::ModalAnswers answers;
    answers.Answer(IDYES);
    EXPECT_TRUE(RenameOrCopyObject(handler_.get(), nullptr, rock, "boulder"));
    VRK3Object* copy = handler_->FindObject("boulder");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, rock);
    EXPECT_STREQ(copy->GetModel(), "x\\rock.nif");
    EXPECT_TRUE(copy->IsModified());
    EXPECT_STREQ(rock->GetID(), "rock");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"boulder", "rock"}));
}

TEST_F(ObjectCommandsTest, TogglesLeaveBlockedObjectsAndOtherKindsAlone) {
    VRK3ObjectSTAT* rock = Static("rock");
    rock->SetBlocked(true);
    EXPECT_FALSE(TogglePersistence(rock));
    EXPECT_FALSE(rock->IsPersistent());
    EXPECT_FALSE(rock->IsModified());
    rock->SetBlocked(false);
    {
        // Not from a master: no question.
        test::ModalAnswers answers;
        // No answers are queued, and the two calls switch the flag on and off again.
        EXPECT_TRUE(TogglePersistence(rock));
        EXPECT_TRUE(rock->IsPersistent());
        EXPECT_TRUE(TogglePersistence(rock));
        EXPECT_FALSE(rock->IsPersistent());
    }
    {
        rock->SetFromMaster(true);
        test::ModalAnswers answers;
        answers.Answer(IDNO);
        // The result is true although the answer is No: that answer concerns the references, and
        // the toggle itself still counts as done.
        EXPECT_TRUE(TogglePersistence(rock));
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "Alter References?");
    }
    // These two flags belong to spells, so a static is refused, just as the spell below is refused
    // persistence.
    EXPECT_FALSE(ToggleAutoCalc(rock));
    EXPECT_FALSE(TogglePCStartSpell(rock));

    VRK3ObjectSPEL spell;
    spell.SetID("sparks");
    EXPECT_FALSE(TogglePersistence(&spell));
    EXPECT_TRUE(ToggleAutoCalc(&spell));
    // A new spell starts with the flag on, so one toggle turns it off.
    EXPECT_FALSE(spell.IsAutoCalc());
    EXPECT_TRUE(TogglePCStartSpell(&spell));
    EXPECT_TRUE(spell.GetSpellFlags() & VRK3ObjectSPEL::FlagPCStartSpell);
    // The flag was accepted a line earlier; changing only the type to a power is enough for the
    // toggle to be refused.
    spell.SetSpellType(VRK3ObjectSPEL::TypePower);
    EXPECT_FALSE(TogglePCStartSpell(&spell)) << "only ordinary spells start with the player";
}

TEST_F(ObjectCommandsTest, ASpellCopiedToEnchantingTakesAnotherIDWhileItsOwnIsTaken) {
    auto* spell = Add<VRK3ObjectSPEL>("sparks");
    spell->SetCost(9);
    ASSERT_NE(Open(), nullptr);
    {
        test::ModalAnswers answers;
        // "sparks_EN" is still free here, so the copy is made without a question.
        EXPECT_TRUE(CopySpellToEnchanting(handler_.get(), nullptr, spell, VRK3ObjectENCH::ConstantEffect));
    }
    auto* first = static_cast<VRK3ObjectENCH*>(handler_->FindObject("sparks_EN"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTag(), MakeTag("ENCH"));
    EXPECT_EQ(first->GetCastType(), VRK3ObjectENCH::ConstantEffect);
    EXPECT_EQ(ObjectWindowCollection(GetObjectTypeIndex(MakeTag("ENCH")))->GetObjects().size(), 1u);
    {
        // Taken now: the user is asked, and Cancel makes none.
        test::ModalAnswers answers;
        answers.Answer(Entered(IDCANCEL));
        EXPECT_FALSE(CopySpellToEnchanting(handler_.get(), nullptr, spell, VRK3ObjectENCH::CastOnce));
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "ID not unique. Enter new ID.");
        // The request's `path` carries the ID proposed in the entry field, which is the one
        // already taken.
        EXPECT_EQ(answers.asked()[0].path, "sparks_EN");
        EXPECT_EQ(answers.asked()[0].type, 31u);
    }
    {
        // A taken answer is asked about again.
        test::ModalAnswers answers;
        // "sparks" is the ID of the spell itself, so an ID taken by another kind is refused too
        // and the question comes again. "sparks_2" is free and ends it.
        answers.Answer(Entered(IDOK, "sparks")).Answer(Entered(IDOK, "sparks_2"));
        EXPECT_TRUE(CopySpellToEnchanting(handler_.get(), nullptr, spell, VRK3ObjectENCH::CastOnce));
        EXPECT_EQ(answers.asked().size(), 2u);
    }
    EXPECT_NE(handler_->FindObject("sparks_2"), nullptr);
    // A spell whose ID with "_EN" is too long keeps 31 characters.
    auto* longer = Add<VRK3ObjectSPEL>("spell_with_a_long_id_of_thirty");
    EXPECT_TRUE(CopySpellToEnchanting(handler_.get(), nullptr, longer, VRK3ObjectENCH::CastOnce));
    // The 30 characters and "_EN" make 33; cut to 31, only the underscore of the suffix is left.
    EXPECT_NE(handler_->FindObject("spell_with_a_long_id_of_thirty_"), nullptr);
}

TEST_F(ObjectCommandsTest, AMeshFileDroppedOnTheListMakesAnObjectNamedAfterIt) {
    ASSERT_NE(Open(), nullptr);
    const std::uint32_t tag = MakeTag("ACTI");
    const std::string door = "/home/designer/Quenlith/Data Files/Meshes/d/Door_Oak.NIF";
    // The result is the number of objects made, not the number of files given.
    EXPECT_EQ(CreateObjectsFromMeshFiles(handler_.get(), tag, {door}), 1);
    VRK3Object* made = handler_->FindObject("Door_Oak");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTag(), tag);
    // The model is the part of the path below Meshes, written with backslashes even when the drop
    // used slashes. The ID is the file name without its extension, with its letter case kept.
    EXPECT_STREQ(made->GetModel(), "d\\Door_Oak.NIF");
    EXPECT_TRUE(made->IsModified());
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Door_Oak"}));
    // Again, from another folder, without a name, too long, or on a list that takes none: nothing.
    const std::string tooLong = "C:\\Quenlith\\DATA FILES\\MESHES\\" + std::string(28, 'x') + ".nif";
    // Door_Oak is taken by now, the gate lies outside Data Files, and the third has no extension.
    // The 28 x's of the last would fit as an ID of 31 characters, but with ".nif" its model path
    // has 32.
    EXPECT_EQ(CreateObjectsFromMeshFiles(handler_.get(), tag,
                                         {door, "C:\\Elsewhere\\Meshes\\gate.nif",
                                          "C:\\Quenlith\\Data Files\\Meshes\\d\\noextension", tooLong}),
              0);
    EXPECT_EQ(CreateObjectsFromMeshFiles(handler_.get(), MakeTag("SPEL"),
                                         {"C:\\Quenlith\\Data Files\\Meshes\\gate.nif"}),
              0);
    // None of the refused files has left a row in the list.
    EXPECT_EQ(Count(), 1);
    // Dropped on the window itself, the files arrive with the drop.
    PostMessageA(ObjectWindow, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(platform::ui::MakeFileDrop(
                     {"C:\\Quenlith\\data files\\meshes\\gate.nif", "C:\\Quenlith\\Data Files\\Meshes\\x\\Arch.nif"},
                     POINT{5, 5})),
                 0);
    // The drop was posted, not sent, so it is handled only when events are processed.
    ui::ProcessEvents(50);
    // The gate refused from the other folder is accepted from this one, where the lower-case "data
    // files\meshes" counts as the same folder.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Arch", "Door_Oak", "gate"}));
}

} // namespace
