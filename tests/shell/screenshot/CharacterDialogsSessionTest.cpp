// The character and magic dialogs in the running editor on a real X server,
// over the sample master and plug-in, opened as the menu and the Object
// Window open them.
#include "actors/VRK3Container.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "dialogs/ClassDialog.h"
#include "dialogs/FactionDialog.h"
#include "dialogs/RaceDialog.h"
#include "dialogs/SkillDialog.h"
#include "objects/EffectRows.h"
#include "objects/MagicEffectTables.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectSPEL.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditDialogHooks.h"
#include "records/VRK3File.h"
#include "tests/objects/BodyPartTestSupport.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Sends the command as a menu choice would, with a notification code of zero. SendMessageA returns
// only after the handler has run, so a window the command opens can be checked straight after; the
// event pass then lets it appear.
void Command(int id) {
    SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
    ui::ProcessEvents(50);
}

// Leaves the control after typing, so that a dialog which takes a value over when the focus goes
// has it before the next step. The callers count on the typed text replacing what stood there: "9"
// typed as the NPC's level must read back as 9, not as digits added to the old ones.
void TypeInto(HWND dialog, int id, const std::string& text) {
    HWND edit = GetDlgItem(dialog, id);
    ui::Focus(edit);
    ui::Type(edit, text);
    ui::LeaveControl(edit);
    ui::ProcessEvents();
}

// Reads what the control displays, not the record behind it, so checks through it cover the
// filling of the dialog.
std::string Shown(HWND dialog, int id) {
    return ui::ShownText(GetDlgItem(dialog, id));
}

// The handle comes by value. A caller that passes a global such as RaceWindow reads that global
// again afterwards to see that closing the dialog set it to null.
void PressOK(HWND dialog) {
    ui::Click(GetDlgItem(dialog, IDOK));
    ui::ProcessEvents(50);
}

// The first effect a potion can take whose cost depends on magnitude and duration alone.
std::int32_t PlainSelfEffect() {
    // One of these bits is enough to rule an effect out. An effect without magnitude, for example,
    // would cost the same at 10 and at 30, and the cost comparison in the spellmaking step would
    // fail.
    const std::uint32_t unwanted =
        EffectUsesSkill | EffectUsesAttribute | EffectNoDuration | EffectNoMagnitude;
    for (std::int32_t index = 0; index < MagicEffectCount; ++index)
        if ((GetMagicEffectFlags(index) & EffectAllowsSelf) && !(GetMagicEffectFlags(index) & unwanted))
            return index;
    // No effect fits; the caller asserts the index is not negative before using it.
    return -1;
}

} // namespace

// One editor session runs through all the dialogs in turn, over the same data handler. Each dialog
// is closed before the next kind is opened, and the records are then read directly to see what OK
// wrote.
TEST(CharacterDialogsSession, TheDefinitionAndMagicDialogsEditTheSampleData) {
    test::SampleGame game;
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow); }, 5000));
        DataHandler* handler = DataHandler::Current();
        ASSERT_NE(handler, nullptr);

        // Character > Race...: the sample's races, the last one shown with its specials.
        Command(40069);
        ASSERT_NE(RaceWindow, nullptr);
        EXPECT_TRUE(ui::IsShown(RaceWindow));
        EXPECT_EQ(Shown(RaceWindow, 1083), "Sample_Heskari");
        EXPECT_GE(SendDlgItemMessageA(RaceWindow, 1485, LVM_GETITEMCOUNT, 0, 0), 1);
        PressOK(RaceWindow);
        // The dialog must clear its global on closing; a stale handle here would mean the next
        // Race command could not tell open from closed.
        EXPECT_EQ(RaceWindow, nullptr);

        // Faction: a rank named and a reaction added, kept on OK.
        auto* guild = dynamic_cast<VRK3Faction*>(handler->FindFaction("Sample_Guild"));
        // dynamic_cast gives null both for a missing faction and for a record of another type, so
        // this one check covers both.
        ASSERT_NE(guild, nullptr);
        HWND faction = OpenFactionDialog(MainWindow);
        ASSERT_NE(faction, nullptr);
        EXPECT_EQ(Shown(faction, 1168), "Sample_Guild");
        // Stands in for the user finishing a label edit: the notification goes to the dialog
        // directly, without an in-place editor. Row 9 is the tenth rank, the same index
        // GetRankName(9) reads after OK.
        NMLVDISPINFOA rename{};
        rename.hdr.hwndFrom = GetDlgItem(faction, 1169);
        rename.hdr.idFrom = 1169;
        rename.hdr.code = LVN_ENDLABELEDITA;
        rename.item.iItem = 9;
        rename.item.pszText = const_cast<char*>("Grandmaster");
        SendMessageA(faction, WM_NOTIFY, 1169, reinterpret_cast<LPARAM>(&rename));
        // Counted before the insertion, so the check after OK asks for one more than the sample
        // has, whatever number that is.
        const std::size_t reactions = guild->GetReactions().size();
        ui::PressKey(GetDlgItem(faction, 1591), VK_INSERT);
        TypeInto(faction, 1001, "25");
        PressOK(faction);
        EXPECT_FALSE(IsWindow(faction));
        EXPECT_STREQ(guild->GetRankName(9), "Grandmaster");
        ASSERT_EQ(guild->GetReactions().size(), reactions + 1);
        // The inserted reaction is expected at the front of the list, with the 25 typed into
        // control 1001.
        EXPECT_EQ(guild->GetReactions().front().value, 25);
        EXPECT_TRUE(guild->IsModified());

        // Class and Skills: one window each, closed by OK.
        Command(40070);
        ASSERT_NE(ClassWindow, nullptr);
        EXPECT_EQ(Shown(ClassWindow, 1158), "Sample_Scout");
        // The same command again while the window is still open: the dialog must stay usable, and
        // the single OK below must be enough to clear ClassWindow.
        Command(40070);
        EXPECT_TRUE(ui::IsShown(ClassWindow));
        PressOK(ClassWindow);
        EXPECT_EQ(ClassWindow, nullptr);
        Command(40071);
        ASSERT_NE(SkillWindow, nullptr);
        EXPECT_NE(Shown(SkillWindow, 1082), "");
        PressOK(SkillWindow);
        EXPECT_EQ(SkillWindow, nullptr);

        // Gameplay > Magic Effects: the 143 effects.
        Command(40064);
        // This window is looked up among the top-level windows by its title, with any window class
        // accepted.
        HWND effects = FindWindowExA(nullptr, nullptr, nullptr, "Magic Effects");
        ASSERT_NE(effects, nullptr);
        EXPECT_EQ(SendDlgItemMessageA(effects, 1088, LB_GETCOUNT, 0, 0), MagicEffectCount);
        PressOK(effects);

        // The sample NPC: level, a skill and an inventory count typed, calculation
        // turned on and off again; OK writes them and the Object Window hears of it.
        auto* odrin = dynamic_cast<VRK3ObjectNPC*>(handler->FindObject("sample_odrin"));
        ASSERT_NE(odrin, nullptr);
        // The actors' travel markers are shown while their dialogs are open; the
        // sample has no model for them, which the world reports.
        test::ModalAnswers warnings;
        // Answers by caption: a box titled "Warning" gets Yes, any other its own default result.
        // It is set before the first actor dialog opens, since a box left unanswered would hold up
        // the session.
        warnings.AnswerWith([](const platform::ModalRequest& request) {
            platform::ModalAnswer answer;
            answer.result = request.caption == "Warning" ? IDYES : request.defaultResult;
            return answer;
        });
        // A second head and hair of the sample race to choose from.
        for (const auto& [id, part] : {std::pair{"b_sample_orvan_head_2", BodyPart::Head},
                                       std::pair{"b_sample_orvan_hair_2", BodyPart::Hair}}) {
            // The parts are added before the NPC dialog opens, because its lists are checked as
            // soon as it is up. With the sample's own head and this one, the head list must hold 2
            // entries.
            object_test::AddBodyPart(*handler, {.id = id,
                                                .race = "Sample_Orvan",
                                                .part = part,
                                                .model = part == BodyPart::Head ? "b\\B_Sample_Head.NIF"
                                                                                : "b\\B_Sample_Hair.NIF"});
        }
        HWND npc = OpenEditDialog(MainWindow, MakeTag("NPC_"), odrin);
        ASSERT_NE(npc, nullptr);
        EXPECT_TRUE(ui::IsShown(npc));
        EXPECT_EQ(Shown(npc, 1083), "Sample_Orvan");
        // Gives the text of the selected entry, or an empty string when nothing is selected, so a
        // missing selection shows up as a failed comparison and not as a bad index.
        const auto selected = [npc](int list) {
            const int index = DialogGetSelectedEntry(npc, list);
            return index < 0 ? std::string() : DialogGetEntryText(npc, list, index);
        };
        EXPECT_EQ(DialogGetEntryCount(npc, 1186), 2);
        EXPECT_EQ(selected(1186), "b_sample_orvan_head");
        EXPECT_EQ(selected(1187), "b_sample_orvan_hair");
        ASSERT_TRUE(ui::PickEntry(GetDlgItem(npc, 1186), "b_sample_orvan_head_2"));
        ASSERT_TRUE(ui::PickEntry(GetDlgItem(npc, 1187), "b_sample_orvan_hair_2"));
        TypeInto(npc, 1063, "9");
        // Ends a label edit in the given list with the given text, by the same direct notification
        // as the faction's rank. The message is handled before SendMessageA returns, so the local
        // structure and the text pointer live long enough.
        const auto labelEdit = [npc](int list, int row, const char* text) {
            NMLVDISPINFOA info{};
            info.hdr.hwndFrom = GetDlgItem(npc, list);
            info.hdr.idFrom = static_cast<UINT_PTR>(list);
            info.hdr.code = LVN_ENDLABELEDITA;
            info.item.iItem = row;
            info.item.pszText = const_cast<char*>(text);
            SendMessageA(npc, WM_NOTIFY, static_cast<WPARAM>(list), reinterpret_cast<LPARAM>(&info));
            ui::ProcessEvents();
        };
        // The row's lParam holds the skill's index, which need not equal the row number. It is
        // read now, while the dialog is open, to find the right element of the NPC's skills after
        // OK.
        LVITEMA skillRow;
        skillRow.mask = LVIF_PARAM;
        skillRow.iItem = 0;
        SendDlgItemMessageA(npc, 1087, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&skillRow));
        const auto skill = static_cast<int>(skillRow.lParam);
        labelEdit(1087, 0, "77");
        LVITEMA itemRow;
        itemRow.mask = LVIF_PARAM;
        itemRow.iItem = 0;
        // The lParam is about to be used as a pointer, so the fetch itself has to succeed first.
        ASSERT_TRUE(SendDlgItemMessageA(npc, 1018, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&itemRow)));
        const auto* entry = reinterpret_cast<const ContainerObject*>(itemRow.lParam);
        ASSERT_NE(entry, nullptr);
        // Keeps the carried object and not the list entry: after OK the count is looked up by
        // object, wherever that stands in the inventory.
        VRK3Object* carried = entry->object;
        labelEdit(1018, 0, "6");
        // The first click turns calculation on, which must disable control 1600; the second turns
        // it off, which must enable it again.
        ui::Click(GetDlgItem(npc, 1215));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(npc, 1600)));
        ui::Click(GetDlgItem(npc, 1215));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(npc, 1600)));
        labelEdit(1087, 0, "77"); // calculation replaced the typed skill: typed again
        PressOK(npc);
        EXPECT_FALSE(IsWindow(npc));
        EXPECT_EQ(odrin->GetData().level, 9);
        EXPECT_EQ(odrin->GetData().skills[skill], 77);
        EXPECT_FALSE(odrin->IsAutoCalc());
        // Starting from 0 makes the check for 6 fail also when the object is gone from the
        // inventory.
        int count = 0;
        for (const ContainerObject& held : odrin->GetInventoryList())
            if (held.object == carried) count = held.count;
        EXPECT_EQ(count, 6);
        EXPECT_STREQ(odrin->GetHeadId(), "b_sample_orvan_head_2");
        EXPECT_STREQ(odrin->GetHairId(), "b_sample_orvan_hair_2");
        EXPECT_TRUE(odrin->IsModified());

        // The sample creature: an attack typed, OK writes it.
        auto* rat = dynamic_cast<VRK3ObjectCREA*>(handler->FindObject("sample_rat"));
        ASSERT_NE(rat, nullptr);
        HWND creature = OpenEditDialog(MainWindow, MakeTag("CREA"), rat);
        ASSERT_NE(creature, nullptr);
        EXPECT_TRUE(ui::IsShown(creature));
        EXPECT_EQ(Shown(creature, IDOK), "Save");
        // Control 1202 is the first attack's maximum and 1199 its minimum, as the checks after OK
        // show: 40 and 12.
        TypeInto(creature, 1202, "40");
        TypeInto(creature, 1199, "12");
        PressOK(creature);
        EXPECT_FALSE(IsWindow(creature));
        EXPECT_EQ(rat->GetData().attacks[0].min, 12);
        EXPECT_EQ(rat->GetData().attacks[0].max, 40);
        EXPECT_TRUE(rat->IsModified());

        // Spellmaking: the cost follows the magnitudes; OK stores the spell.
        const std::int32_t effect = PlainSelfEffect();
        ASSERT_GE(effect, 0);
        // A null record opens the dialog for a new spell, which can only be found by its ID once
        // OK has stored it.
        HWND spellmaking = OpenEditDialog(MainWindow, MakeTag("SPEL"), nullptr);
        ASSERT_NE(spellmaking, nullptr);
        EXPECT_TRUE(ui::IsShown(spellmaking));
        ASSERT_TRUE(ui::PickEntry(GetDlgItem(spellmaking, EffectRow::Effect), GetMagicEffectName(effect)));
        TypeInto(spellmaking, EffectRow::Duration, "10");
        TypeInto(spellmaking, EffectRow::MagnitudeMax, "10");
        // The cost is read as shown at a maximum of 10 and again at 30, with effect and duration
        // unchanged, so only the magnitude can account for the difference. std::stof throws if the
        // field does not start with a number.
        const std::string low = Shown(spellmaking, EffectRow::TotalCost);
        TypeInto(spellmaking, EffectRow::MagnitudeMax, "30");
        const std::string high = Shown(spellmaking, EffectRow::TotalCost);
        EXPECT_NE(low, high);
        EXPECT_GT(std::stof(high), std::stof(low));
        TypeInto(spellmaking, DialogControl::ID, "session_spell");
        PressOK(spellmaking);
        EXPECT_FALSE(IsWindow(spellmaking));
        EXPECT_NE(dynamic_cast<VRK3ObjectSPEL*>(handler->FindObject("session_spell")), nullptr);

        // Alchemy: a new potion.
        HWND alchemy = OpenEditDialog(MainWindow, MakeTag("ALCH"), nullptr);
        ASSERT_NE(alchemy, nullptr);
        EXPECT_TRUE(ui::IsShown(alchemy));
        ASSERT_TRUE(ui::PickEntry(GetDlgItem(alchemy, EffectRow::Effect), GetMagicEffectName(effect)));
        TypeInto(alchemy, EffectRow::PotionMagnitude, "5");
        TypeInto(alchemy, DialogControl::ID, "session_potion");
        TypeInto(alchemy, DialogControl::Name, "Session Potion");
        PressOK(alchemy);
        EXPECT_FALSE(IsWindow(alchemy));
        auto* potion = dynamic_cast<VRK3ObjectALCH*>(handler->FindObject("session_potion"));
        ASSERT_NE(potion, nullptr);
        // The effect picked by name must come back as the same index in the potion's first slot.
        EXPECT_EQ(potion->GetEffects()[0].effect, effect);

        test::ModalAnswers answers;
        // Has to be in place before CloseEditor, which brings up the question; No leaves the
        // plug-in file without this session's edits.
        answers.Answer(IDNO); // "Save changes to plugin file?"
        test::CloseEditor();
    });
}
