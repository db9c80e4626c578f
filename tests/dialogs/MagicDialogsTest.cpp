// The Magic Effects, Spellmaking, Enchanting and Alchemy dialogs on their
// real templates: the costs follow what the user types, and OK stores.
#include "dialogs/MagicDialogs.h"
#include "dialogs/DialogControlServices.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/MagicEffectsDialog.h"
#include "dialogs/ObjectDialogParams.h"

#include "actors/ActorKinds.h"
#include "objects/EffectRows.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3ObjectWEAP.h"
#include "objects/VRK3Sound.h"
#include "platform/MessageBox.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/LinkList.h"
#include "tests/records/DataFileBytes.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Control ids on the dialog templates. Item() looks them up with GetDlgItem, which gives null for
// an id the open template lacks, so they must change together with the template.
constexpr int SpellType = 1050, SpellCost = 1295, CastType = 1081, Charge = 1085, EnchantmentCost = 1374;
constexpr int PotionValue = 1084;

// The first effect whose flags hold every bit of `with` and none of `without`.
std::int32_t EffectWith(std::uint32_t with, std::uint32_t without) {
    // The scan runs in table order and returns the lowest match, so a test gets the same effect on
    // each run. With two bits asked for, an effect that has just one of them fails the first
    // comparison.
    for (std::int32_t index = 0; index < MagicEffectCount; ++index) {
        const std::uint32_t flags = GetMagicEffectFlags(index);
        if ((flags & with) == with && (flags & without) == 0) return index;
    }
    // Not a valid index. Callers test for it before they pass the result to SetBaseCost or
    // GetMagicEffectName.
    return -1;
}

// Passed as `without`, so the chosen effect has none of these flags and the typed magnitude and
// duration both enter the cost the test has worked out by hand.
constexpr std::uint32_t Plain = EffectUsesSkill | EffectUsesAttribute | EffectNoDuration | EffectNoMagnitude |
                                EffectDurationUnchanged | EffectMagnitudeTo100;

class MagicDialogs : public ::testing::Test {
protected:
    MagicDialogs() {
        RegisterObjectKinds();
        RegisterActorKinds();
        handler_ = std::make_unique<DataHandler>();
        InstallDialogControlServices();
    }
    // The test may have closed the dialog already, and window_ then still holds the old handle,
    // hence IsWindow. The window goes first, while the services and the records it may refer to
    // still exist.
    ~MagicDialogs() override {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        SetDialogControlServices(DialogControlServices());
        handler_->ClearData();
    }
    // Opens the dialog modeless, so the call returns and the test can drive the controls. A null
    // object means a new record.
    HWND Open(int templateId, DLGPROC procedure, std::uint32_t tag, VRK3Object* object) {
        OBJECT_DIALOG_PARAMS params;
        params.tag = tag;
        params.object = object;
        // WM_INITDIALOG is sent before CreateDialogParamA returns, which is why the address of the
        // local params can be passed. It is dead once Open returns.
        window_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(templateId), nullptr, procedure,
                                     reinterpret_cast<LPARAM>(&params));
        ui::ProcessEvents();
        return window_;
    }
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    std::string Shown(int id) const { return ui::ShownText(Item(id)); }
    // Writes straight into the handler's own effect record. The tests call it before they open the
    // dialog, so the first cost shown is already based on this value.
    void SetBaseCost(std::int32_t effect, float cost) {
        handler_->GetMagicEffect(effect)->GetData().baseCost = cost;
    }

    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
    HWND window_ = nullptr;
};

// ---- Spellmaking ----

TEST_F(MagicDialogs, ASpellRowCostsFollowTheRangeAndTheSpellCostIsTheirSum) {
    // One effect that allows both ranges, so the two cases below differ in nothing but the range.
    const std::int32_t effect = EffectWith(EffectAllowsTouch | EffectAllowsTarget, Plain);
    ASSERT_GE(effect, 0);
    SetBaseCost(effect, 10.0f);
    ASSERT_NE(Open(SpellmakingTemplate, &SpellmakingDlgProc, MakeTag("SPEL"), nullptr), nullptr);
    ASSERT_TRUE(ui::PickEntry(Item(EffectRow::Effect), GetMagicEffectName(effect)));
    EXPECT_EQ(Shown(EffectRow::BaseCost), "10.00");
    // Clicked only when it is off, so the box ends up checked whatever state the dialog opened in.
    if (IsDlgButtonChecked(window_, EffectRow::AutoCalc) != BST_CHECKED) ui::Click(Item(EffectRow::AutoCalc));
    ASSERT_EQ(IsDlgButtonChecked(window_, EffectRow::AutoCalc), static_cast<UINT>(BST_CHECKED));
    EXPECT_FALSE(Enabled(SpellCost));
    ASSERT_TRUE(ui::PickEntry(Item(EffectRow::Range), "Target"));
    // The maximum goes in before the minimum. The 5 typed next is then below it, and the pair
    // stays at 5 and 15.
    ui::Type(Item(EffectRow::MagnitudeMax), "15");
    ui::Type(Item(EffectRow::MagnitudeMin), "5");
    ui::Type(Item(EffectRow::Duration), "10");
    ui::Type(Item(EffectRow::Area), "0");
    struct Case {
        const char* range;
        const char* rowCost;
        const char* spellCost;
    };
    // The average magnitude is (5 + 15) / 2 = 10 and the base cost counts as 10 x 0.1 = 1, so
    // Touch gives 10 x 1 x 10 x 0.5 = 50. Target costs half as much again, 75. With one row
    // filled, the spell cost is that row's cost without decimals.
    for (const Case& c : {Case{"Target", "75.00", "75"}, Case{"Touch", "50.00", "50"}}) {
        ASSERT_TRUE(ui::PickEntry(Item(EffectRow::Range), c.range));
        EXPECT_EQ(Shown(EffectRow::TotalCost), c.rowCost) << c.range;
        EXPECT_EQ(Shown(SpellCost), c.spellCost) << c.range;
    }
    // The magnitudes never cross: a larger minimum raises the maximum.
    ui::Type(Item(EffectRow::MagnitudeMin), "20");
    EXPECT_EQ(Shown(EffectRow::MagnitudeMax), "20");
}

TEST_F(MagicDialogs, AnAbilityKeepsOnlySelfEffectsAndShowsNoCosts) {
    const std::int32_t targetOnly = EffectWith(EffectAllowsTarget, EffectAllowsSelf);
    const std::int32_t self = EffectWith(EffectAllowsSelf, Plain);
    ASSERT_GE(targetOnly, 0);
    ASSERT_GE(self, 0);
    ASSERT_NE(Open(SpellmakingTemplate, &SpellmakingDlgProc, MakeTag("SPEL"), nullptr), nullptr);
    // The ids of a row's controls are the EffectRow value plus the row number, so + 0 and + 1
    // address the first and second rows.
    ASSERT_TRUE(ui::PickEntry(Item(EffectRow::Effect + 0), GetMagicEffectName(targetOnly)));
    ASSERT_TRUE(ui::PickEntry(Item(EffectRow::Effect + 1), GetMagicEffectName(self)));
    // The type is changed after both effects are in place, so it is this change that has to remove
    // the one an ability cannot hold.
    ASSERT_TRUE(ui::PickEntry(Item(SpellType), GetSpellTypeName(VRK3ObjectSPEL::TypeAbility)));
    // The first row is emptied and the second stays where it is; rows do not move up to fill the
    // gap.
    EXPECT_EQ(Shown(EffectRow::Effect + 0), "");
    EXPECT_EQ(Shown(EffectRow::Effect + 1), GetMagicEffectName(self));
    EXPECT_EQ(Shown(EffectRow::BaseCost + 1), "");
    EXPECT_EQ(Shown(EffectRow::TotalCost + 1), "");
    EXPECT_EQ(Shown(SpellCost), "0");
    EXPECT_FALSE(Enabled(SpellCost));
    EXPECT_FALSE(Enabled(1216)); // PC Start Spell
    // PickEntry fails when the list has no such entry: after the type change an empty row no
    // longer offers the effect either.
    EXPECT_FALSE(ui::PickEntry(Item(EffectRow::Effect + 2), GetMagicEffectName(targetOnly)));
}

TEST_F(MagicDialogs, SpellOKNeedsAnIDAndStoresANewSpellOrRenamesOnNo) {
    ASSERT_NE(Open(SpellmakingTemplate, &SpellmakingDlgProc, MakeTag("SPEL"), nullptr), nullptr);
    test::ModalAnswers answers;
    // The answer must be queued before the click, because the message box is asked and answered
    // inside it.
    answers.Answer(IDOK);
    ui::Click(Item(IDOK));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "No ID!");
    // A refused OK leaves the dialog open, so the ID can be typed into the same window.
    ASSERT_TRUE(IsWindow(window_));
    ui::Type(Item(DialogControl::ID), "firebolt");
    ui::Click(Item(IDOK));
    EXPECT_FALSE(IsWindow(window_));
    // The cast gives null both when nothing has this ID and when the object found is of another
    // kind.
    auto* spell = dynamic_cast<VRK3ObjectSPEL*>(handler_->FindObject("firebolt"));
    ASSERT_NE(spell, nullptr);
    EXPECT_TRUE(spell->IsModified());

    ASSERT_NE(Open(SpellmakingTemplate, &SpellmakingDlgProc, MakeTag("SPEL"), spell), nullptr);
    EXPECT_EQ(Shown(IDOK), "Save");
    ui::Type(Item(DialogControl::ID), "flamebolt");
    // No to the question about a new object means that the edited spell itself takes the new ID.
    // The old ID then finds nothing and the new one finds the same pointer.
    answers.Answer(IDNO);
    ui::Click(Item(IDOK));
    // The list of asked boxes grows over the whole test, so this second box is entry 1.
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[1].caption, "Create New Object?");
    EXPECT_EQ(handler_->FindObject("firebolt"), nullptr);
    EXPECT_EQ(handler_->FindObject("flamebolt"), spell);
    EXPECT_STREQ(spell->GetID(), "flamebolt");
}

// ---- Enchanting ----

TEST_F(MagicDialogs, AnEnchantmentsCostIsItsRoundedSumAndItsChargeFollowsTheCastType) {
    const std::int32_t effect = EffectWith(EffectAllowsTouch, Plain);
    ASSERT_GE(effect, 0);
    SetBaseCost(effect, 252.0f); // 1 x 25.2 x 1 x 0.5 = 12.6 on Touch
    auto* enchantment = new VRK3ObjectENCH();
    enchantment->SetID("strike");
    enchantment->SetCastType(VRK3ObjectENCH::CastWhenStrikes);
    // With automatic calculation already set, the dialog has to work out the costs on opening,
    // before any input.
    enchantment->SetAutoCalc(true);
    EffectEntry entry;
    entry.effect = static_cast<std::int16_t>(effect);
    entry.range = RangeTouch;
    entry.magnitudeMin = entry.magnitudeMax = 1;
    entry.duration = 1;
    enchantment->GetEffects()[0] = entry;
    ASSERT_TRUE(handler_->AddNewObject(enchantment));
    ASSERT_NE(Open(EnchantingTemplate, &EnchantingDlgProc, MakeTag("ENCH"), enchantment), nullptr);
    // The row keeps its decimals, while the enchantment rounds 12.6 up to 13. The charge for a
    // strike is ten times the rounded cost, 130 and not 126.
    EXPECT_EQ(Shown(EffectRow::TotalCost), "12.60");
    EXPECT_EQ(Shown(EnchantmentCost), "13");
    EXPECT_EQ(Shown(Charge), "130");

    // Cast once, the enchantment needs a charge for a single use, so the charge equals the cost of
    // 13.
    ASSERT_TRUE(ui::PickEntry(Item(CastType), "Cast Once"));
    EXPECT_EQ(Shown(Charge), "13");
    ASSERT_TRUE(ui::PickEntry(Item(CastType), "Constant Effect"));
    // A constant effect has neither cost nor charge: both fields fall to 0 and are locked, as are
    // the calculation box and the range below.
    for (int id : {Charge, EnchantmentCost}) {
        EXPECT_EQ(Shown(id), "0") << id;
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_FALSE(Enabled(EffectRow::AutoCalc));
    EXPECT_FALSE(Enabled(EffectRow::Range));
}

// ---- Alchemy ----

TEST_F(MagicDialogs, APotionsCostsFollowMagnitudeAndDurationAndOKStoresANewPotion) {
    const std::int32_t effect = EffectWith(EffectAllowsSelf, Plain);
    const std::int32_t notSelf = EffectWith(EffectAllowsTarget, EffectAllowsSelf);
    ASSERT_GE(effect, 0);
    SetBaseCost(effect, 2.0f);
    ASSERT_NE(Open(AlchemyTemplate, &AlchemyDlgProc, MakeTag("ALCH"), nullptr), nullptr);
    // The table need not hold an effect that allows Target but not Self; the check is then skipped
    // and the test goes on.
    if (notSelf >= 0) {
        EXPECT_FALSE(ui::PickEntry(Item(EffectRow::Effect), GetMagicEffectName(notSelf)));
    }
    ASSERT_TRUE(ui::PickEntry(Item(EffectRow::Effect), GetMagicEffectName(effect)));
    ui::Type(Item(EffectRow::PotionMagnitude), "10");
    // A duration of 0 counts as 1. Taken as 0 it would cancel the magnitude part and leave 2 x
    // 0.05 x 10 = 1.00.
    ui::Type(Item(EffectRow::Duration), "0");
    EXPECT_EQ(Shown(EffectRow::TotalCost), "21.00"); // (2 x 0.1 x 10 x 1 + 2 x 0.05) x 10
    ASSERT_EQ(IsDlgButtonChecked(window_, EffectRow::AutoCalc), static_cast<UINT>(BST_CHECKED)); // a new potion's
    EXPECT_EQ(Shown(PotionValue), "21");
    EXPECT_FALSE(Enabled(PotionValue));
    // With calculation off the value belongs to the user, so its field opens for typing.
    ui::Click(Item(EffectRow::AutoCalc));
    EXPECT_TRUE(Enabled(PotionValue));
    ui::Type(Item(DialogControl::ID), "p_heal");
    ui::Click(Item(IDOK));
    EXPECT_FALSE(IsWindow(window_));
    auto* potion = dynamic_cast<VRK3ObjectALCH*>(handler_->FindObject("p_heal"));
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->GetEffects()[0].effect, effect);
    // The potion row has a single magnitude field, and its value must arrive in the maximum of the
    // stored effect.
    EXPECT_EQ(potion->GetEffects()[0].magnitudeMax, 10);
}

TEST_F(MagicDialogs, AlchemyCancelLeavesThePotionAsItWas) {
    auto* potion = new VRK3ObjectALCH();
    potion->SetID("p_old");
    potion->SetName("Old");
    ASSERT_TRUE(handler_->AddNewObject(potion));
    // Clears any mark left from adding the potion, so a mark found after Cancel could come only
    // from the dialog.
    potion->SetModified(false);
    ASSERT_NE(Open(AlchemyTemplate, &AlchemyDlgProc, MakeTag("ALCH"), potion), nullptr);
    EXPECT_EQ(Shown(IDOK), "Save");
    ui::Type(Item(DialogControl::Name), "New");
    ui::Click(Item(IDCANCEL));
    EXPECT_STREQ(potion->GetName(), "Old");
    EXPECT_FALSE(potion->IsModified());
    // The same edit ended with OK. It proves that the typed name does reach the potion, so the
    // unchanged name above is due to Cancel.
    ASSERT_NE(Open(AlchemyTemplate, &AlchemyDlgProc, MakeTag("ALCH"), potion), nullptr);
    ui::Type(Item(DialogControl::Name), "New");
    ui::Click(Item(IDOK));
    EXPECT_STREQ(potion->GetName(), "New");
    EXPECT_TRUE(potion->IsModified());
}

// ---- Magic Effects ----

constexpr int EffectList = 1088, ParticleButton = 1045, HitSound = 1048, SchoolCombo = 1089;
constexpr int CastVisual = 1020, BoltVisual = 1021, Red = 1639;

TEST_F(MagicDialogs, MagicEffectsListVisualsByKindAndMarksAnEditedEffectOnce) {
    // A static object and a weapon, one for each visual list. Comparing whole lists below also
    // catches an object that turns up in the wrong one.
    auto* glow = new VRK3ObjectSTAT();
    glow->SetID("vfx_glow");
    ASSERT_TRUE(handler_->AddNewObject(glow));
    auto* bolt = new VRK3ObjectWEAP();
    bolt->SetID("VFX_Something");
    ASSERT_TRUE(handler_->AddNewObject(bolt));
    window_ = OpenMagicEffectsDialog(nullptr);
    ASSERT_NE(window_, nullptr);
    const auto entries = [this](int id) {
        std::vector<std::string> texts;
        for (int k = 0; k < DialogGetEntryCount(window_, id); ++k)
            texts.push_back(DialogGetEntryText(window_, id, k));
        return texts;
    };
    EXPECT_EQ(entries(CastVisual), std::vector<std::string>{"vfx_glow"});
    EXPECT_EQ(entries(BoltVisual), std::vector<std::string>{"VFX_Something"});

    // The texts are copied before any edit, because the entry's own text changes once its effect
    // is marked.
    const std::string first = DialogGetEntryText(window_, EffectList, 0);
    const std::string second = DialogGetEntryText(window_, EffectList, 1);
    const std::string third = DialogGetEntryText(window_, EffectList, 2);
    // The dialog opens on the first entry, so this edits that effect. The mark is looked for after
    // another entry has been picked.
    ui::Type(Item(1090), "99"); // base cost
    ASSERT_TRUE(ui::PickEntry(Item(EffectList), second));
    EXPECT_EQ(DialogGetEntryText(window_, EffectList, 0), first + " *");
    ASSERT_TRUE(ui::PickEntry(Item(EffectList), third));
    // From here on the entry is found by its marked text. Visiting it and leaving again without an
    // edit must not add a second star.
    ASSERT_TRUE(ui::PickEntry(Item(EffectList), first + " *"));
    ASSERT_TRUE(ui::PickEntry(Item(EffectList), second));
    EXPECT_EQ(DialogGetEntryText(window_, EffectList, 0), first + " *");

    ui::Type(Item(Red), "300");
    EXPECT_EQ(Shown(Red), "255");
}

TEST_F(MagicDialogs, CancelledPickersKeepTheTextureAndGiveTheSchoolsSound) {
    window_ = OpenMagicEffectsDialog(nullptr);
    ASSERT_NE(window_, nullptr);
    DialogHooks hooks;
    // A result of 0 stands for a picker closed without a choice.
    hooks.selectIconFile = [](HWND, const char*, int, const char*) { return 0; };
    const DialogHooks previous = SetDialogHooks(hooks);
    {
        // The texture is not on disk: its preview is refused with a warning.
        test::ModalAnswers answers;
        // Answers any number of boxes with their own default button, so the test does not depend
        // on how many warnings the preview raises.
        answers.AnswerWith([](const platform::ModalRequest& request) {
            platform::ModalAnswer answer;
            answer.result = request.defaultResult;
            return answer;
        });
        // Sets a texture before the picker opens, so there is a name for the cancelled picker to
        // keep. The file name travels in lParam.
        SendMessageA(window_, 1035, 0, reinterpret_cast<LPARAM>("vfx_fire.tga"));
        ui::Click(Item(ParticleButton));
    }
    EXPECT_EQ(Shown(ParticleButton), "vfx_fire.tga");
    SetDialogHooks(previous);

    // The school of the shown effect as stored gives the default: Destruction here.
    const std::string second = DialogGetEntryText(window_, EffectList, 1);
    // The entry's data holds the effect's index. The position in the list is not used for it.
    const auto destruction = static_cast<std::int32_t>(DialogGetEntryData(window_, EffectList, 1));
    // Stored before the entry is picked, because picking is what makes the dialog show this effect
    // and its school.
    handler_->GetMagicEffect(destruction)->GetData().school = 2;
    ASSERT_TRUE(ui::PickEntry(Item(EffectList), second));
    // The click below opens a modal picker and returns when that closes, so the driver that closes
    // it must be in place first. The call hands back the previous driver, which is restored
    // afterwards.
    auto driver = ui::SetDialogDriver([](HWND pick) { ui::Close(pick); });
    ui::Click(Item(HitSound));
    ui::SetDialogDriver(driver);
    EXPECT_EQ(Shown(HitSound), "Destruction Hit");
    EXPECT_EQ(Shown(SchoolCombo), GetSchoolName(2));
}

TEST_F(MagicDialogs, F1OnTheEffectListReportsWhereTheShownEffectIsUsed) {
    // Static, so the lambda below can reach it without a capture. It outlives the test, hence the
    // clear() before use.
    static std::vector<VRK3Form*> reported;
    reported.clear();
    DialogHooks hooks;
    hooks.openUseReport = [](VRK3Form* record) { reported.push_back(record); };
    const DialogHooks previous = SetDialogHooks(hooks);
    window_ = OpenMagicEffectsDialog(nullptr);
    ASSERT_NE(window_, nullptr);
    const std::string second = DialogGetEntryText(window_, EffectList, 1);
    const auto index = static_cast<std::int32_t>(DialogGetEntryData(window_, EffectList, 1));
    // The second entry is picked because a report that took the first entry regardless would
    // otherwise pass.
    ASSERT_TRUE(ui::PickEntry(Item(EffectList), second));
    ui::Focus(Item(EffectList));
    ui::PressKey(Item(EffectList), VK_F1);
    // Restored ahead of the ASSERT, which leaves the function on failure and would keep this
    // test's hook installed.
    SetDialogHooks(previous);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], handler_->GetMagicEffect(index));
}

} // namespace
