// The NPC dialog's record side: filling, the head and hair choice, reading
// back with its limits, and the spells list.
#include "actors/ActorKinds.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3Race.h"
#include "records/DialogControlPresence.h"
#include "tests/actors/ActorTestSupport.h"
#include "tests/objects/BodyPartTestSupport.h"

namespace {

using namespace actor_test;

bool EveryBox(win::HWND, int) {
    return true;
}
bool No1685(win::HWND, int id) {
    return id != 1685;
}

class NPCDialog : public GameDataStore {
protected:
    // The race is appended straight to the store's race list, while the NPC goes through
    // AddNewObject. The constructor checks with EXPECT_TRUE because the ASSERT macros return from
    // the function and cannot be used in a constructor.
    NPCDialog() {
        RegisterActorKinds();
        race = new VRK3Race();
        race->SetID("Orvan");
        Store().GetRecordList(DataHandler::Races)->Append(race);
        npc = new VRK3ObjectNPC();
        npc->SetID("guard");
        EXPECT_TRUE(Store().AddNewObject(npc));
        npc->SetRaceId("Orvan");
    }
    VRK3ObjectBODY* AddPart(const char* id, const char* raceId, int part, bool female = false,
                            bool vampire = false) {
        return object_test::AddBodyPart(
            Store(), {.id = id, .race = raceId, .part = part, .female = female, .vampire = vampire});
    }
    std::vector<std::string> Entries(int id) {
        std::vector<std::string> out;
        for (const FakeDialog::Entry& entry : dialog.entries[id])
            out.push_back(entry.text);
        return out;
    }

    FakeDialog dialog;
    VRK3Race* race;
    VRK3ObjectNPC* npc;
};

// One part of the five fits a male, non-vampire Orvan head. The others fail by sex, by vampire, by
// race or by being hair. The part's race "orvan" still matches "Orvan", so case is ignored.
// Filling also writes the choice into the record, which is why the head and hair IDs are read back
// from the NPC.
TEST_F(NPCDialog, AnNPCWithoutAHeadGetsOneOfItsRacesHeads) {
    AddPart("orvan head 1", "orvan", BodyPart::Head);
    AddPart("orvan head female", "Orvan", BodyPart::Head, true);
    AddPart("orvan head vampire", "Orvan", BodyPart::Head, false, true);
    AddPart("other head", "Heskari", BodyPart::Head);
    AddPart("orvan hair", "Orvan", BodyPart::Hair);
    npc->FillDialog(nullptr, true);
    EXPECT_EQ(Entries(1186), std::vector<std::string>{"orvan head 1"});
    EXPECT_EQ(Entries(1187), std::vector<std::string>{"orvan hair"});
    EXPECT_STREQ(npc->GetHeadId(), "orvan head 1");
    EXPECT_STREQ(npc->GetHairId(), "orvan hair");
    EXPECT_EQ(dialog.SelectedText(1186), "orvan head 1");

    // A race without matching parts leaves the IDs empty.
    npc->SetHeadId("");
    // With the head ID emptied, the female flag alone turns the choice to the other head. The ID
    // has to be emptied again before the next fill, or the earlier choice would still be in the
    // record.
    npc->SetActorFlag(VRK3ObjectNPC::FemaleFlag, true);
    npc->FillDialog(nullptr, true);
    EXPECT_EQ(Entries(1186), std::vector<std::string>{"orvan head female"});
    npc->SetRaceId("Nobody");
    npc->SetHeadId("");
    npc->FillDialog(nullptr, true);
    EXPECT_TRUE(Entries(1186).empty());
    EXPECT_STREQ(npc->GetHeadId(), "");
}

// Control 1043 shows either a caption or a model path. Reading must tell them apart: the caption
// gives an empty own model, and a custom path is kept as typed. The capitalised stock name also
// reads back as empty, so that comparison ignores case.
TEST_F(NPCDialog, ADefaultModelShowsTheButtonCaptionAndReadsBackEmpty) {
    npc->SetModel("base_anim.nif");
    npc->FillDialog(nullptr, true);
    EXPECT_EQ(dialog.texts[1043], "Add Animation File");
    npc->ReadDialog(nullptr);
    EXPECT_STREQ(npc->GetOwnModel(), "");
    dialog.texts[1043] = "r\\guard.nif";
    npc->ReadDialog(nullptr);
    EXPECT_STREQ(npc->GetOwnModel(), "r\\guard.nif");
    dialog.texts[1043] = "HESKARI_SWIMKNA.NIF";
    npc->ReadDialog(nullptr);
    EXPECT_STREQ(npc->GetOwnModel(), "");
}

// Values too large for their field are held at its top instead of wrapping: 300 and 256 become
// 255, and 70000 becomes 65535. 256 is the smallest value over a byte and would wrap to 0. The
// level of 12 is within range and passes unchanged.
TEST_F(NPCDialog, ReadingHoldsNumbersInTheDialogsLimits) {
    npc->FillDialog(nullptr, true);
    dialog.texts[1005] = "300";   // disposition
    dialog.texts[1006] = "256";   // reputation
    dialog.texts[1024] = "70000"; // health
    dialog.texts[1063] = "12";    // level
    dialog.texts[1600] = "999";   // strength
    // With no selection in the rank list, reading sets the rank to 0 and does not leave the 4
    // stored below.
    dialog.selection.erase(1169); // no rank
    npc->GetData().rank = 4;
    npc->ReadDialog(nullptr);
    EXPECT_EQ(npc->GetData().disposition, 255);
    EXPECT_EQ(npc->GetData().reputation, 255);
    EXPECT_EQ(npc->GetData().health, 65535);
    EXPECT_EQ(npc->GetData().level, 12);
    EXPECT_EQ(npc->GetData().attributes[0], 255);
    EXPECT_EQ(npc->GetData().rank, 0);
    EXPECT_TRUE(npc->IsModified());
}

// An unchecked box clears the flag only if the box exists. Without box 1685 the flag stays set
// although its check reads false; with the box, the flag follows the check.
TEST_F(NPCDialog, ApplyingKeepsTheFlagWhoseBoxTheTemplateLacks) {
    struct Case {
        bool hasBox;
        bool checked;
        bool kept;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(c.hasBox);
        // Set anew for each case, because the second case clears it.
        npc->SetFlagBit9(true);
        npc->FillDialog(nullptr, true);
        dialog.checks[1685] = c.checked;
        // The query is swapped after filling, so it bears on reading alone. The previous one is
        // put back before the result is checked, so a failed check cannot leave the replacement
        // installed for other tests.
        const DialogControlQuery previous = SetDialogControlQuery(c.hasBox ? &EveryBox : &No1685);
        npc->ReadDialog(nullptr);
        SetDialogControlQuery(previous);
        EXPECT_EQ(npc->TestFlagBit9(), c.kept);
    }
}

// The gift is known both through the race and through the NPC itself, the bolt through the NPC
// alone. Three spells are added in all, yet two rows appear.
TEST_F(NPCDialog, TheSpellsTabListsTheRacesSpellsFirstAndEachSpellOnce) {
    auto* gift = new VRK3ObjectSPEL();
    gift->SetID("gift");
    auto* bolt = new VRK3ObjectSPEL();
    bolt->SetID("bolt");
    EXPECT_TRUE(Store().AddNewObject(gift));
    EXPECT_TRUE(Store().AddNewObject(bolt));
    race->AddSpell(gift);
    npc->AddSpell(bolt);
    npc->AddSpell(gift);
    npc->FillItemList(nullptr, 1);
    ASSERT_EQ(dialog.rows[1018].size(), 2u);
    // Each row goes on top, so the first added, the race's, shows last.
    EXPECT_EQ(dialog.rows[1018].back(), reinterpret_cast<std::intptr_t>(static_cast<VRK3Form*>(gift)));
    char text[16];
    DialogListItemRequest request;
    request.data = dialog.rows[1018].back();
    // Column 2 tells whether the race gives the spell: "yes" for the gift, although the NPC has it
    // too, and "no" for the bolt.
    request.column = 2;
    request.wantsText = true;
    request.text = text;
    request.textSize = sizeof text;
    npc->GetItemListText(request, 1);
    EXPECT_STREQ(text, "yes");
    request.data = dialog.rows[1018].front();
    npc->GetItemListText(request, 1);
    EXPECT_STREQ(text, "no");
    EXPECT_EQ(dialog.columns[1018].front(), "Spell/100/2");
}

} // namespace
