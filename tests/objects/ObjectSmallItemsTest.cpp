// Apparatus, ingredients, lockpicks, probes, repair items and miscellaneous
// items: their data blocks, texts and text columns.
#include "ObjectTestSupport.h"
#include "objects/MagicEffectTables.h"
#include "objects/SkillTables.h"
#include "objects/VRK3ObjectAPPA.h"
#include "objects/VRK3ObjectINGR.h"
#include "objects/VRK3ObjectLOCK.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectPROB.h"
#include "objects/VRK3ObjectREPA.h"

namespace {

using namespace object_test;

// Holds nothing but an id and the data block, so what a test sees in the other fields comes from
// the defaults.
std::string Ingredient(const std::string& data) {
    return Record("INGR", Subrecord("NAME", Text("root")) + Subrecord("IRDT", data));
}

// The block here is 60 bytes long: 56 that count and four more. The load must accept it without a
// report, ignore the tail and save the short form.
TEST(VRK3ObjectINGR, TakesTheFirst56BytesOfAnOldIngredientDataAndSavesThem) {
    GameFolder game;
    QuietReports reports;
    VRK3ObjectINGR::Data data;
    data.weight = 0.5f;
    data.value = 9;
    data.effects[1] = 42;
    std::string old(reinterpret_cast<const char*>(&data), 56);
    // Filler with a pattern of its own, so that it would be noticed if it reached the saved block.
    old += "\x7F\x7F\x7F\x7F";
    VRK3ObjectINGR root;
    ASSERT_TRUE(LoadRecord(root, Ingredient(old)));
    EXPECT_EQ(reports.Count(), 0);
    EXPECT_EQ(root.GetData().effects[1], 42);
    // MODL is written as a lone zero byte although the input had none; the name, script and icon
    // are left out when empty.
    EXPECT_EQ(SaveRecord(root),
              Record("INGR", Subrecord("NAME", Text("root")) + Subrecord("MODL", std::string(1, '\0')) +
                                 Subrecord("IRDT", old.substr(0, 56))));
}

// A length of 40 fits no known form of the block. The record still loads, with one report, and the
// block is skipped as a whole: had part of it been copied, the slots would hold the 0x11 pattern
// instead of -1.
TEST(VRK3ObjectINGR, KeepsItsDataWhenTheIngredientDataHasAnotherLength) {
    GameFolder game;
    QuietReports reports;
    VRK3ObjectINGR root;
    ASSERT_TRUE(LoadRecord(root, Ingredient(std::string(40, '\x11'))));
    EXPECT_EQ(reports.Count(), 1);
    // A new ingredient's slots are empty: no effect, skill or attribute.
    for (int slot = 0; slot < VRK3ObjectINGR::EffectCount; ++slot) {
        EXPECT_EQ(root.GetData().effects[slot], -1);
        EXPECT_EQ(root.GetData().skills[slot], -1);
        EXPECT_EQ(root.GetData().attributes[slot], -1);
    }
}

// Each slot shows its effect by name and, beside it, the skill or attribute it
// aims at when the effect aims at one; the second box is empty otherwise.
TEST(VRK3ObjectINGR, TheDialogShowsWhatEachEffectAimsAt) {
    FakeDialog dialog;
    // Picks the first effect of each sort from the tables instead of fixing numbers here; -1 means
    // none found yet.
    int32_t skillEffect = -1, attributeEffect = -1, plainEffect = -1;
    for (int32_t effect = 0; effect < MagicEffectCount; ++effect) {
        const uint32_t flags = GetMagicEffectFlags(effect);
        // The skill flag is asked first, so an effect with both flags would count as one that aims
        // at a skill.
        if (flags & EffectUsesSkill)
            skillEffect = skillEffect < 0 ? effect : skillEffect;
        else if (flags & EffectUsesAttribute)
            attributeEffect = attributeEffect < 0 ? effect : attributeEffect;
        else
            plainEffect = plainEffect < 0 ? effect : plainEffect;
    }
    ASSERT_GE(skillEffect, 0);
    ASSERT_GE(attributeEffect, 0);
    // An empty name would make the comparisons below pass even if the dialog showed nothing.
    ASSERT_STRNE(GetMagicEffectName(skillEffect), "");
    ASSERT_STRNE(GetSkillName(4), "");
    // Boxes 1365 to 1368 belong to slots 0 to 3. They start with an empty entry of value -1, the
    // value of an unused slot. The boxes beside them, from 1624 on, are left for FillDialog to
    // fill.
    for (int box = 1365; box <= 1368; ++box) {
        dialog.Add(box, "", -1);
        for (int32_t effect = 0; effect < MagicEffectCount; ++effect)
            dialog.Add(box, GetMagicEffectName(effect), effect);
    }
    VRK3ObjectINGR root;
    // A reference into the object, so the checks after ReadDialog see the values just read.
    VRK3ObjectINGR::Data& data = root.GetData();
    data.effects[0] = skillEffect;
    data.skills[0] = 4;
    data.effects[1] = attributeEffect;
    data.attributes[1] = 2;
    data.effects[2] = plainEffect;
    root.FillDialog(nullptr);
    EXPECT_EQ(dialog.SelectedText(1365), GetMagicEffectName(skillEffect));
    EXPECT_EQ(dialog.SelectedText(1624), GetSkillName(4));
    EXPECT_TRUE(dialog.IsEnabled(1624));
    EXPECT_EQ(dialog.SelectedText(1625), GetAttributeName(2));
    EXPECT_FALSE(dialog.IsEnabled(1626));
    EXPECT_TRUE(dialog.entries[1626].empty());
    EXPECT_EQ(dialog.SelectedText(1368), ""); // an empty slot: the empty entry
    // Another skill for the first slot; the plain effect sets nothing.
    dialog.Select(1624, 9);
    dialog.Select(1626, -1);
    root.ReadDialog(nullptr);
    EXPECT_EQ(data.skills[0], 9);
    // The first slot aims at a skill, so reading the dialog leaves its attribute at 0, not at the
    // -1 of a new slot.
    EXPECT_EQ(data.attributes[0], 0);
    EXPECT_EQ(data.attributes[1], 2);
    EXPECT_EQ(data.effects[3], -1);
}

// Without a name, an apparatus still writes FNAM with a single zero byte, while a miscellaneous
// item leaves the subrecord out.
TEST(SmallItems, WriteTheNameAsTheirKindSays) {
    GameFolder game;
    VRK3ObjectAPPA retort;
    retort.SetID("retort");
    VRK3ObjectMISC key;
    key.SetID("key");
    EXPECT_NE(SaveRecord(retort).find(Subrecord("FNAM", std::string(1, '\0'))), std::string::npos);
    EXPECT_EQ(SaveRecord(key).find("FNAM"), std::string::npos);
}

TEST(SmallItems, KeepTheirNameFromOtherCodeOnlyWhenTheyHoldItOnTheHeap) {
    VRK3ObjectAPPA retort;
    // For an apparatus SetName changes nothing; StoreName is the call that fills its fixed field,
    // cutting the text to leave room for the terminator. A miscellaneous item takes the name from
    // SetName.
    retort.SetName("Retort");
    EXPECT_STREQ(retort.GetName(), "");
    retort.StoreName(std::string(40, 'r').c_str());
    EXPECT_EQ(std::string(retort.GetName()), std::string(31, 'r')); // a 32-byte field
    VRK3ObjectMISC key;
    key.SetName("Key");
    EXPECT_STREQ(key.GetName(), "Key");
}

// The bit has to pass through three separate steps: writing the data block, reading it, and
// copying the object.
TEST(VRK3ObjectMISC, KeepsItsKeyBitThroughSaveLoadAndCopy) {
    GameFolder game;
    VRK3ObjectMISC key;
    key.SetID("key");
    key.SetKey(true);
    VRK3ObjectMISC loaded;
    ASSERT_TRUE(LoadRecord(loaded, SaveRecord(key)));
    EXPECT_TRUE(loaded.IsKey());
    VRK3ObjectMISC copy;
    copy.CopyFrom(&loaded, false);
    EXPECT_TRUE(copy.IsKey());
    copy.SetKey(false);
    EXPECT_FALSE(copy.IsKey());
}

// The button shows its caption when there is no icon, so that caption must not be read back as an
// icon path. The comparison ignores case.
TEST(SmallItems, AnIconNamedLikeItsButtonIsNoIcon) {
    GameFolder game;
    FakeDialog dialog;
    VRK3ObjectLOCK pick;
    pick.SetID("pick");
    pick.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[DialogControl::InventoryImage], "Inventory Image");
    dialog.texts[DialogControl::InventoryImage] = "INVENTORY image";
    // Control 1076 holds the uses. This and the quality show that the rest of the dialog is read
    // as usual.
    dialog.texts[1076] = "25";
    dialog.texts[DialogControl::Quality] = "1.5";
    pick.ReadDialog(nullptr);
    EXPECT_STREQ(pick.GetIcon(), "");
    EXPECT_EQ(pick.GetUses(), 25);
    EXPECT_FLOAT_EQ(pick.GetQuality(), 1.5f);
    EXPECT_EQ(SaveRecord(pick).find("ITEX"), std::string::npos);
}

TEST(VRK3ObjectAPPA, TheDialogTakesTheTypeOfTheChosenEntry) {
    FakeDialog dialog;
    // Fills the list with the names the class itself gives, with the type number as the value of
    // the entry. The dialog is matched by that value.
    for (int type = 0; type < VRK3ObjectAPPA::TypeCount; ++type) {
        VRK3ObjectAPPA probe;
        probe.GetData().type = type;
        dialog.Add(1050, probe.GetTypeName(), type);
    }
    VRK3ObjectAPPA retort;
    retort.GetData().type = 3;
    retort.FillDialog(nullptr);
    EXPECT_EQ(dialog.SelectedText(1050), "Retort");
    dialog.Select(1050, 1);
    retort.ReadDialog(nullptr);
    EXPECT_STREQ(retort.GetTypeName(), "Alembic");
    retort.GetData().type = 7; // from a file: no name, nothing read past the names
    EXPECT_STREQ(retort.GetTypeName(), "");
}

using SmallItemStore = ObjectStore;

// The rows are imported one after another into the same apparatus, so a row also depends on what
// the one before it left.
TEST_F(SmallItemStore, AnApparatusTypeNameWinsAndABadOneIsReported) {
    auto* retort = Add<VRK3ObjectAPPA>("retort");
    // The columns after the name are type number, type name, weight, value and quality. In the
    // first row the number says 2 but the name Retort is type 3, and the name wins. The third row
    // names no valid type, so type 1 from the second row stays. The last one shows that names
    // match in any case.
    const struct {
        const char* columns;
        int type;
        long reports;
    } cases[] = {
        {"\"2\"\t\"Retort\"\t", 3, 0},
        {"\"1\"\t\"Alembic\"\t", 1, 0},
        {"\"7\"\t\t", 1, 2}, // an invalid number, then an empty name that names no type
        {"\"0\"\t\"mortar/pestle\"\t\"1.50\"\t\"12\"\t\"2.25\"\t", 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.columns);
        // Made anew for each row, so that the two reports of the bad row do not count for the
        // next.
        QuietReports reports;
        WriteFileBytes("in.txt", std::string("\"APPA\"\t\"retort\"\t\"Retort\"\t") + test.columns + "\r\n");
        ImportApparatusData("in.txt");
        EXPECT_EQ(retort->GetTypeIndex(), test.type);
        EXPECT_EQ(reports.Count(), test.reports);
    }
    EXPECT_STREQ(retort->GetName(), "Retort"); // the import stores the name of a 32-byte-field kind
    EXPECT_FLOAT_EQ(retort->GetWeight(), 1.5f);
    EXPECT_EQ(retort->GetValue(), 12);
    EXPECT_FLOAT_EQ(retort->GetQuality(), 2.25f);
}

TEST_F(SmallItemStore, ToolsExportQualityBeforeUsesWhateverTheirBlockOrder) {
    // The three kinds share ToolObject::Data, in the order weight, value, quality, uses. Their
    // files may order the block differently, but the text columns must not follow that.
    for (ToolObject* tool : std::initializer_list<ToolObject*>{
             Add<VRK3ObjectLOCK>("pick"), Add<VRK3ObjectPROB>("probe"), Add<VRK3ObjectREPA>("tongs")})
        tool->GetData() = {0.25f, 30, 1.25f, 25};
    ExportLockpickData("a.txt", false);
    ExportProbeData("b.txt", false);
    ExportRepairItemData("c.txt", false);
    // An empty name is written without quotes, which leaves two tabs in a row after the id.
    const std::string columns = "\t\"0.25\"\t\"30\"\t\"1.25\"\t\"25\"\t\r\n";
    EXPECT_EQ(ReadFileBytes("a.txt"), "\"LOCK\"\t\"pick\"\t" + columns);
    EXPECT_EQ(ReadFileBytes("b.txt"), "\"PROB\"\t\"probe\"\t" + columns);
    EXPECT_EQ(ReadFileBytes("c.txt"), "\"REPA\"\t\"tongs\"\t" + columns);
    // The import reads the same column order: quality 0.50 comes before 7 uses. Swapped columns
    // would show in both checks.
    WriteFileBytes("in.txt", "\"REPA\"\t\"tongs\"\t\"Tongs\"\t\"1.00\"\t\"2\"\t\"0.50\"\t\"7\"\t\r\n");
    ImportRepairItemData("in.txt");
    auto* tongs = static_cast<ToolObject*>(handler_.FindObject("tongs"));
    EXPECT_FLOAT_EQ(tongs->GetQuality(), 0.5f);
    EXPECT_EQ(tongs->GetUses(), 7);
}

// The text row has no column for the key bit, so the import has to change the other fields and
// keep that bit as it was.
TEST_F(SmallItemStore, TheImportOfAKeyLeavesItsKeyBit) {
    auto* key = Add<VRK3ObjectMISC>("key");
    key->SetKey(true);
    ExportMiscellaneousItemData("misc.txt", false);
    EXPECT_EQ(ReadFileBytes("misc.txt"), "\"MISC\"\t\"key\"\t\t\"0.00\"\t\"0\"\t\r\n");
    WriteFileBytes("in.txt", "\"MISC\"\t\"key\"\t\"Key\"\t\"0.10\"\t\"4\"\t\r\n");
    ImportMiscellaneousItemData("in.txt");
    EXPECT_TRUE(key->IsKey());
    EXPECT_STREQ(key->GetName(), "Key");
    EXPECT_EQ(key->GetValue(), 4);
}

// Weight is written with two decimals, 0.1 as 0.10. The effect in slot 0 is set to show that it
// leaves no trace in the row.
TEST_F(SmallItemStore, IngredientsExportWeightAndValueButNoEffects) {
    auto* root = Add<VRK3ObjectINGR>("root");
    root->GetData().weight = 0.1f;
    root->GetData().effects[0] = 3;
    ExportIngredientData("ingredient.txt", false);
    EXPECT_EQ(ReadFileBytes("ingredient.txt"), "\"INGR\"\t\"root\"\t\t\"0.10\"\t\"0\"\t\r\n");
}

} // namespace
