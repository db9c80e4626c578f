/*
 * Drives light records through loading, saving, resolving, copying, dialog editing, text export
 * and import, and scene building, and compares the outcome with bytes and nodes put together by
 * hand. Small helpers assemble raw records, which pass through LoadRecord and SaveRecord and are
 * then matched whole or searched for one data block. The fake dialog keeps texts and checks
 * between FillDialog and ReadDialog, while the fake world supplies the radius display setting and
 * collects scene lights by reference. PlacedLight borrows its node from a light object, so that
 * light has to outlive it.
 */
#include "objects/VRK3ObjectLIGH.h"

#include "ObjectTestSupport.h"
#include "SceneLightTestSupport.h"
#include "engine/NiLines.h"
#include "engine/NiVertexColorProperty.h"
#include "objects/SceneLightAttachment.h"
#include "objects/VRK3Sound.h"
#include "records/CloneList.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "tests/records/ModelFixtures.h"

#include <cstring>

namespace {

using namespace object_test;
using namespace light_test;

// A real sound: with the record kinds registered, the sound list's look-up
// reads each entry as one.
VRK3Sound* MakeSound(const char* id) {
    // The caller takes the raw pointer and appends it to a handler's sound list, which ClearData
    // empties at the end of the test.
    auto* sound = new VRK3Sound();
    sound->SetSoundID(id);
    return sound;
}

std::string Lhdt(float weight, int32_t value, int32_t time, uint32_t radius, uint8_t r, uint8_t g, uint8_t b,
                 uint32_t flags) {
    // Fields that are not passed in, such as reserved, keep the defaults of LightData. The struct
    // is copied out as it lies in memory, so a match against a saved block compares the whole
    // block and not just the fields a test is about.
    LightData data;
    data.weight = weight;
    data.value = value;
    data.time = time;
    data.radius = radius;
    data.red = r;
    data.green = g;
    data.blue = b;
    data.flags = flags;
    return std::string(reinterpret_cast<const char*>(&data), sizeof data);
}

std::string Light(const std::string& subrecords, uint32_t flags = 0) {
    // The flags here belong to the record itself and are separate from the light flags inside
    // LHDT.
    return Record("LIGH", subrecords, flags);
}

TEST(VRK3ObjectLIGH, ACarriedLightRoundTripsEverySubrecordInOrder) {
    GameFolder game;
    // The saved bytes are compared with this string as a whole, so the order of the subrecords is
    // part of the check. The radius of 256 lies above the minimum of 16 and therefore comes back
    // unchanged.
    const std::string record =
        Light(Subrecord("NAME", Text("torch")) + Subrecord("MODL", Text("l\\torch.nif")) +
                  Subrecord("FNAM", Text("Torch")) + Subrecord("ITEX", Text("l\\torch.tga")) +
                  Subrecord("LHDT", Lhdt(2.5f, 12, 600, 256, 255, 200, 100, 0x2 | 0x8 | 0x10)) +
                  Subrecord("SCRI", Text("torchScript")) + Subrecord("SNAM", Text("Fire")),
              0x400);
    VRK3ObjectLIGH torch;
    ASSERT_TRUE(LoadRecord(torch, record));
    // Loading stores the sound as an ID. Until Resolve has run, GetSoundID answers from that text,
    // so "Fire" is available here without any handler.
    EXPECT_FALSE(torch.IsResolved());
    EXPECT_STREQ(torch.GetName(), "Torch");
    EXPECT_STREQ(torch.GetIcon(), "l\\torch.tga");
    EXPECT_FLOAT_EQ(torch.GetWeight(), 2.5f);
    EXPECT_EQ(torch.GetValue(), 12);
    EXPECT_STREQ(torch.GetSoundID(), "Fire");
    EXPECT_EQ(SaveRecord(torch), record);
}

TEST(VRK3ObjectLIGH, ARadiusBelowSixteenLoadsAndSavesAsSixteen) {
    GameFolder game;
    VRK3ObjectLIGH candle;
    ASSERT_TRUE(LoadRecord(candle, Light(Subrecord("NAME", Text("candle")) +
                                         Subrecord("LHDT", Lhdt(0, 0, -1, 10, 1, 2, 3, 0)))));
    // The stored radius of 10 is raised to 16 while loading, so code that reads the light data
    // sees the same value that a save would write.
    EXPECT_EQ(candle.GetLightData().radius, 16u);
    // Searching for the complete block also shows that the other numbers, such as the time of -1
    // and the colour 1, 2, 3, were not disturbed by raising the radius.
    EXPECT_NE(SaveRecord(candle).find(Lhdt(0, 0, -1, 16, 1, 2, 3, 0)), std::string::npos);
}

TEST(VRK3ObjectLIGH, AFixedLightIsSavedWithoutItsCarriedFieldsButKeepsOffByDefaultInMemory) {
    GameFolder game;
    VRK3ObjectLIGH lamp;
    lamp.SetID("lamp");
    lamp.SetName("Lamp");
    lamp.SetIcon("l\\lamp.tga");
    LightData data;
    data.weight = 2.5f;
    data.time = 300;
    data.radius = 128;
    // The Carried flag is left out, which makes this a fixed light. The name, icon, weight of 2.5
    // and time of 300 set above are thus the values that must not reach the file.
    data.flags = LightFlag::OffByDefault | LightFlag::Dynamic;
    lamp.SetLightData(data);
    // The name and icon subrecords are missing, the weight becomes 0 and the time -1, and
    // OffByDefault is masked out of the written flags. A model that was not set is still written,
    // as a MODL holding one zero byte.
    EXPECT_EQ(SaveRecord(lamp),
              Light(Subrecord("NAME", Text("lamp")) + Subrecord("MODL", std::string(1, '\0')) +
                    Subrecord("LHDT", Lhdt(0, 0, -1, 128, 0, 0, 0, LightFlag::Dynamic))));
    // Saving treats the fields differently in memory: the flags keep OffByDefault, but the weight
    // and time have been reset in the object itself. These checks must follow SaveRecord because
    // they look at that side effect.
    EXPECT_EQ(lamp.GetLightData().flags, LightFlag::OffByDefault | LightFlag::Dynamic);
    EXPECT_FLOAT_EQ(lamp.GetLightData().weight, 0.0f);
    EXPECT_EQ(lamp.GetLightData().time, -1);
}

TEST(VRK3ObjectLIGH, TheRadiusDisplayIsTakenFromTheViewAndNeverWritten) {
    GameFolder game;
    FakeWorld world;
    // The record below carries the RadiusShown bit both times it is loaded, and only this setting
    // differs between the two loads. The bit in memory follows the setting, which shows that the
    // one in the file is ignored.
    world.radiusShown = true;
    const std::string record =
        Light(Subrecord("NAME", Text("lamp")) + Subrecord("MODL", std::string(1, '\0')) +
              Subrecord("LHDT", Lhdt(0, 0, -1, 64, 0, 0, 0, LightFlag::RadiusShown | LightFlag::Fire)));
    VRK3ObjectLIGH lamp;
    ASSERT_TRUE(LoadRecord(lamp, record));
    EXPECT_TRUE(lamp.GetLightData().flags & LightFlag::RadiusShown);
    // The bit is masked out of the written block alone. The object keeps it, so saving does not
    // switch off a display that is in use.
    EXPECT_NE(SaveRecord(lamp).find(Lhdt(0, 0, -1, 64, 0, 0, 0, LightFlag::Fire)), std::string::npos);
    EXPECT_TRUE(lamp.GetLightData().flags & LightFlag::RadiusShown);
    world.radiusShown = false;
    ASSERT_TRUE(LoadRecord(lamp, record));
    EXPECT_FALSE(lamp.GetLightData().flags & LightFlag::RadiusShown);
}

TEST(VRK3ObjectLIGH, AShortDataBlockKeepsTheRestAndALongOneIsCutWithAWarning) {
    GameFolder game;
    QuietReports reports;
    VRK3ObjectLIGH lamp;
    LightData old;
    // A recognisable value that the short block does not reach, so it shows whether the load left
    // the remaining bytes alone.
    old.flags = 0x55;
    lamp.SetLightData(old);
    // Sixteen bytes cover weight, value, time and radius at four bytes each. The block ends before
    // the colour and the flags, so the radius becomes 40 while the flags stay 0x55, and no warning
    // is given.
    ASSERT_TRUE(LoadRecord(lamp, Light(Subrecord("NAME", Text("lamp")) +
                                       Subrecord("LHDT", Lhdt(1, 2, 3, 40, 0, 0, 0, 0).substr(0, 16)))));
    EXPECT_EQ(lamp.GetLightData().radius, 40u);
    EXPECT_EQ(lamp.GetLightData().flags, 0x55u);
    EXPECT_EQ(reports.Count(), 0);
    // Eight surplus bytes follow a complete block. The complete part is still read, up to the
    // flags of 0x4, and the surplus costs one warning rather than a failed load.
    ASSERT_TRUE(LoadRecord(lamp, Light(Subrecord("NAME", Text("lamp")) +
                                       Subrecord("LHDT", Lhdt(1, 2, 3, 40, 9, 8, 7, 0x4) + "overlong"))));
    EXPECT_EQ(lamp.GetLightData().flags, 0x4u);
    EXPECT_EQ(lamp.GetLightData().blue, 7);
    EXPECT_EQ(reports.Count(), 1);
}

TEST(VRK3ObjectLIGH, ResolvingDropsAMissingSoundWithOneWarning) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    auto* fire = MakeSound("Fire");
    handler.GetRecordList(DataHandler::Sounds)->Append(fire);
    VRK3ObjectLIGH found, missing;
    found.SetID("found");
    // The lower case is deliberate: the look-up ignores case, and once resolved the light reports
    // the ID as the sound record spells it, "Fire".
    found.SetSoundID("fire");
    missing.SetID("missing");
    missing.SetSoundID("Nothing");
    found.Resolve(&handler);
    missing.Resolve(&handler);
    EXPECT_EQ(reports.Count(), 1);
    // A failed look-up still counts as resolved. The ID is dropped along with it, so the next save
    // writes no SNAM for the missing sound.
    EXPECT_TRUE(missing.IsResolved());
    EXPECT_STREQ(found.GetSoundID(), "Fire");
    EXPECT_EQ(found.GetSound(), fire);
    EXPECT_EQ(missing.GetSound(), nullptr);
    EXPECT_EQ(SaveRecord(missing).find("SNAM"), std::string::npos);
    handler.ClearData();
}

TEST(VRK3ObjectLIGH, CopiesItsDataPersistentAndBlocked) {
    VRK3ObjectLIGH from;
    from.SetID("from");
    from.SetName("Lantern");
    from.SetModel("l\\lantern.nif");
    from.SetIcon("l\\lantern.tga");
    LightData data;
    data.radius = 300;
    data.red = 9;
    from.SetLightData(data);
    from.SetScriptID("s");
    from.SetSoundID("hum");
    from.SetPersistent(true);
    from.SetBlocked(true);
    VRK3ObjectLIGH to;
    // The copy takes over the ID too, so both objects are called "from" afterwards. Since the
    // source was not resolved, its sound arrives as a plain ID and the copy still needs its own
    // Resolve.
    to.CopyFrom(&from, false);
    EXPECT_STREQ(to.GetID(), "from");
    EXPECT_STREQ(to.GetIcon(), "l\\lantern.tga");
    EXPECT_EQ(to.GetLightData().radius, 300u);
    EXPECT_STREQ(to.GetScriptID(), "s");
    EXPECT_STREQ(to.GetSoundID(), "hum");
    EXPECT_FALSE(to.IsResolved());
    EXPECT_TRUE(to.IsPersistent());
    EXPECT_TRUE(to.IsBlocked());
}

// The controls of the light template.
constexpr int Radius = 1030, Time = 1035, Red = 1109, Green = 1033, Blue = 1110, Sound = 1451;
// NoEffect has no light flag of its own. It is shown checked when the light has none of the
// effects, and reading it checked clears the effect flags.
constexpr int Carried = 1578, OffByDefault = 1402, Flicker = 1036, Pulse = 1039, NoEffect = 1041;

TEST(VRK3ObjectLIGH, TheDialogClampsEachColourNumberToItsChannel) {
    FakeDialog dialog;
    FakeWorld world;
    VRK3ObjectLIGH lamp;
    lamp.SetID("lamp");
    // Filling comes first because it writes the light's current values into the controls, which
    // would replace the texts typed below.
    lamp.FillDialog(nullptr);
    // The three colours cover both ends and the middle of a channel: 300 is cut to 255, 12 is
    // kept, and -4 becomes 0 instead of wrapping round to a large byte value.
    dialog.texts[Red] = "300";
    dialog.texts[Green] = "12";
    dialog.texts[Blue] = "-4";
    dialog.texts[Radius] = "3";
    dialog.texts[Time] = "-1";
    lamp.ReadDialog(nullptr);
    EXPECT_EQ(lamp.GetLightData().red, 255);
    EXPECT_EQ(lamp.GetLightData().green, 12);
    EXPECT_EQ(lamp.GetLightData().blue, 0);
    EXPECT_EQ(lamp.GetLightData().reserved, 0);
    EXPECT_EQ(lamp.GetLightData().time, -1);
    // ReadDialog takes the radius as typed, without applying the minimum of 16.
    EXPECT_EQ(lamp.GetLightData().radius, 3u);
    // The second fill shows the 3 first and raises the stored value to 16 afterwards, so the
    // dialog and the object differ until the next fill.
    lamp.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[Radius], "3");
    EXPECT_EQ(lamp.GetLightData().radius, 16u) << "raised once shown";
    EXPECT_TRUE(lamp.IsModified());
}

TEST(VRK3ObjectLIGH, TheDialogOffersTheCarriedFieldsOnlyForALightThatCanBeCarried) {
    FakeDialog dialog;
    FakeWorld world;
    VRK3ObjectLIGH lamp;
    lamp.SetID("lamp");
    LightData data;
    data.flags = LightFlag::Pulse;
    lamp.SetLightData(data);
    lamp.FillDialog(nullptr);
    // These controls describe an item in an inventory, which a fixed light cannot be. Enabling
    // hangs on the Carried flag alone, as the second fill of the same dialog shows.
    for (int control : {DialogControl::Weight, Time, DialogControl::Value, OffByDefault, DialogControl::Name,
                        DialogControl::InventoryImage})
        EXPECT_FALSE(dialog.IsEnabled(control)) << control;
    EXPECT_TRUE(dialog.checks[Pulse]);
    EXPECT_FALSE(dialog.checks[NoEffect]);
    // With no icon set, the button shows its caption. ReadDialog has to recognise that caption
    // again so as not to store it as a path.
    EXPECT_EQ(dialog.texts[DialogControl::InventoryImage], "Inventory Image");
    data.flags = LightFlag::Carried;
    lamp.SetLightData(data);
    lamp.FillDialog(nullptr);
    EXPECT_TRUE(dialog.IsEnabled(DialogControl::Name));
    EXPECT_TRUE(dialog.checks[NoEffect]);
    EXPECT_FALSE(dialog.checks[Pulse]);
}

TEST(VRK3ObjectLIGH, ReadingTheDialogTakesFlagsEffectsIconAndSound) {
    FakeDialog dialog;
    FakeWorld world;
    DataHandler handler;
    auto* hum = MakeSound("Hum");
    handler.GetRecordList(DataHandler::Sounds)->Append(hum);
    VRK3ObjectLIGH lamp;
    lamp.SetID("lamp");
    lamp.SetSoundRecord(hum);
    LightData data;
    // Two effects are set at the start so that the NoEffect button has something to clear when the
    // dialog is read.
    data.flags = LightFlag::Flicker | LightFlag::PulseSlow;
    lamp.SetLightData(data);
    lamp.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[Sound], "Hum");
    dialog.checks[Carried] = true;
    dialog.checks[NoEffect] = true;
    // The caption is recognised without regard to case, so this means "no icon" and leaves the
    // path empty.
    dialog.texts[DialogControl::InventoryImage] = "INVENTORY IMAGE";
    dialog.texts[Sound] = "sound id"; // the button's own text: the sound stays
    world.radiusShown = true;
    lamp.ReadDialog(nullptr);
    // Carried comes from its checkbox and RadiusShown from the world, while NoEffect has removed
    // Flicker and PulseSlow.
    EXPECT_EQ(lamp.GetLightData().flags, LightFlag::Carried | LightFlag::RadiusShown);
    EXPECT_STREQ(lamp.GetIcon(), "");
    EXPECT_EQ(reinterpret_cast<VRK3Form*>(lamp.GetSound()), hum);
    // This is neither the button's caption nor the ID of a listed sound, so the light loses its
    // sound.
    dialog.texts[Sound] = "nothing";
    lamp.ReadDialog(nullptr);
    EXPECT_EQ(lamp.GetSound(), nullptr);
    handler.ClearData();
}

class LightStore : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the lights are cleared while the game
    // folder still exists.
    void TearDown() override { handler_.ClearData(); }
    VRK3ObjectLIGH* Add(const char* id, const char* name, const LightData& data) {
        auto* light = new VRK3ObjectLIGH();
        light->SetID(id);
        light->SetName(name);
        light->SetLightData(data);
        // An ASSERT macro cannot be used here, because it returns without a value and this method
        // has to return the light.
        EXPECT_TRUE(handler_.AddNewObject(light));
        // Clearing the flag after the setters and the insertion means that a later IsModified can
        // be put down to the import under test.
        light->SetModified(false);
        return light;
    }

    GameFolder game_;
    DataHandler handler_;
};

TEST_F(LightStore, ExportsTheNumbersOfEveryLightAndJoinsTheLightList) {
    LightData data;
    data.weight = 1.5f;
    data.value = 7;
    data.time = 300;
    data.radius = 512;
    data.red = 255;
    data.green = 128;
    data.blue = 1;
    VRK3ObjectLIGH* torch = Add("torch", "Torch", data);
    // An empty name and default numbers show how blanks are exported: the name becomes an empty
    // column without quotes, while zeros are written out.
    Add("glow", "", LightData());
    ASSERT_EQ(handler_.GetLights()->Count(), 2u);
    EXPECT_EQ(handler_.GetLights()->Head()->As<VRK3ObjectLIGH>(), torch);
    // No handler is passed in, yet the rows come from the fixture's handler, in the order the
    // lights were added. The weight has two decimals, and each row ends with a tab before the line
    // break.
    ExportLightData("lights.txt", false);
    EXPECT_EQ(
        ReadFileBytes("lights.txt"),
        "\"LIGH\"\t\"torch\"\t\"Torch\"\t\"1.50\"\t\"7\"\t\"300\"\t\"512\"\t\"255\"\t\"128\"\t\"1\"\t\r\n"
        "\"LIGH\"\t\"glow\"\t\t\"0.00\"\t\"0\"\t\"0\"\t\"0\"\t\"0\"\t\"0\"\t\"0\"\t\r\n");
}

TEST_F(LightStore, ImportingOnlyARedColumnGivesThatRedAndNoGreenOrBlue) {
    LightData data;
    // All three channels start at 90, so a channel that the import did not touch would be easy to
    // spot.
    data.red = data.green = data.blue = 90;
    data.reserved = 5;
    data.radius = 100;
    data.time = 4;
    VRK3ObjectLIGH* torch = Add("torch", "Torch", data);
    // The columns after the weight are value, time and radius, all empty here, and then red. Empty
    // columns read as 0, which turns the time of 4 into 0 and the radius of 100 into 0, then 16.
    WriteFileBytes("in.txt", "\"LIGH\"\t\"torch\"\t\"Torch\"\t\"2.00\"\t\t\t\t\"200\"\r\n");
    ImportLightData("in.txt");
    // One colour column is enough to replace the whole colour. Green and blue are absent and
    // become 0 instead of keeping 90, and the reserved byte is cleared with them.
    EXPECT_EQ(torch->GetLightData().red, 200);
    EXPECT_EQ(torch->GetLightData().green, 0);
    EXPECT_EQ(torch->GetLightData().blue, 0);
    EXPECT_EQ(torch->GetLightData().reserved, 0);
    EXPECT_FLOAT_EQ(torch->GetLightData().weight, 2.0f);
    EXPECT_EQ(torch->GetLightData().radius, 16u)
        << "an empty radius column reads 0, raised like a loaded one";
    EXPECT_EQ(torch->GetLightData().time, 0);
    EXPECT_TRUE(torch->IsModified());
    // Without colour columns the colour stays; a radius below the minimum is raised as on load.
    WriteFileBytes("in.txt", "\"LIGH\"\t\"torch\"\t\"Torch\"\t\"2.00\"\t\"1\"\t\"2\"\t\"-8\"\r\n");
    ImportLightData("in.txt");
    EXPECT_EQ(torch->GetLightData().red, 200);
    // The column held -8. Read as an unsigned number it would be huge and pass the minimum, so the
    // value must be compared while it is still signed.
    EXPECT_EQ(torch->GetLightData().radius, 16u);
    EXPECT_EQ(torch->GetLightData().time, 2);
}

// A placed light as the world keeps one: its node is built from the light on
// first use and given back when cleared.
class PlacedLight : public FakeReference {
public:
    explicit PlacedLight(VRK3ObjectLIGH* light) : FakeReference(light), light_(light) {}
    // Gives the clone back while the light still exists. Tests therefore declare the light before
    // its placed lights, because locals are destroyed in reverse order.
    ~PlacedLight() override { SetSceneNode(nullptr); }
    NiAVObject* GetSceneNode() override {
        // A later call returns the same node, so the light builds one clone per reference until
        // the node is cleared.
        if (!node_) node_ = light_->Load3D(this);
        return node_;
    }
    void SetSceneNode(NiAVObject* node) override {
        // The release runs before node_ is overwritten, so the clone is still held while the light
        // takes it apart. Clearing a second time does nothing, since node_ is already null.
        if (!node && node_) light_->ReleaseClones(this);
        node_ = node;
    }

private:
    VRK3ObjectLIGH* light_;
    RefPtr<NiAVObject> node_;
};

// A model with the child where lights hang.
RefPtr<NiNode> LanternModel() {
    RefPtr<NiNode> root = GeometryAt({});
    RefPtr<NiNode> hook = new NiNode;
    hook->SetName("AttachLight");
    // The offset keeps the attach point apart from the root.
    hook->SetTranslate(0, 0, 30);
    root->AttachChild(hook);
    return root;
}

TEST(VRK3ObjectLIGH, EachPlacedLightGetsItsOwnSceneLightUnderItsAttachPoint) {
    FakeWorld world;
    VRK3ObjectLIGH lantern;
    lantern.SetID("lantern");
    lantern.SetModel("l\\lantern.nif");
    lantern.SetSceneNode(LanternModel());
    LightData data;
    data.radius = 512;
    data.red = 255;
    data.green = 51;
    // A negative light takes brightness away, so its colour is stored with the sign turned.
    data.flags = LightFlag::Negative;
    lantern.SetLightData(data);
    PlacedLight first(&lantern), second(&lantern);
    auto* node = static_cast<NiNode*>(first.GetSceneNode());
    ASSERT_NE(node, nullptr);
    ASSERT_NE(second.GetSceneNode(), nullptr);
    EXPECT_EQ(node->GetName(), "CLONE lantern");
    EXPECT_EQ(lantern.GetCloneList()->Count(), 2u);
    NiPointLight* light = world.lights[&first].Get();
    ASSERT_NE(light, nullptr);
    EXPECT_NE(light, world.lights[&second].Get());
    EXPECT_EQ(light->GetName(), "lantern");
    ASSERT_NE(light->GetParent(), nullptr);
    EXPECT_EQ(light->GetParent()->GetName(), "AttachLight");
    // The attach point belongs to this clone and not to the shared model, so the two placed lights
    // do not end up under the same node.
    EXPECT_EQ(light->GetParent()->GetParent(), node);
    // Channels are divided by 255 and then negated: 255 gives -1.0 and 51 gives -0.2.
    EXPECT_FLOAT_EQ(light->GetDiffuseColor().r, -1.0f);
    EXPECT_FLOAT_EQ(light->GetDiffuseColor().g, -0.2f);
    EXPECT_EQ(light->GetAmbientColor(), NiColor::BLACK);
    EXPECT_FLOAT_EQ(light->GetDimmer(), 1.0f);
    // The falloff is 16 divided by the squared radius, and 512 squared is 262144. A radius of 0
    // would divide by zero.
    EXPECT_FLOAT_EQ(light->GetQuadraticAttenuation(), 16.0f / 262144.0f);
    EXPECT_FLOAT_EQ(light->GetLinearAttenuation(), 0.0f);
}

TEST(VRK3ObjectLIGH, TheRadiusDisplayIsThreeCirclesOfThirtySixPoints) {
    FakeWorld world;
    VRK3ObjectLIGH lantern;
    lantern.SetID("lantern");
    lantern.SetModel("l\\lantern.nif");
    LightData data;
    data.radius = 100;
    lantern.SetLightData(data);
    RefPtr<NiNode> node = LanternModel();
    // The display is attached straight to a model here, so no placed light is needed. Its circles
    // go under the attach point and are thus centred on the light.
    lantern.AttachRadiusDisplay(node);
    auto* hook = static_cast<NiNode*>(node->GetObjectByName("AttachLight"));
    ASSERT_EQ(hook->GetChildCount(), 3u);
    const NiColorA colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (unsigned i = 0; i < 3; ++i) {
        auto* lines = NiDynamicCast<NiLines>(hook->GetAt(i));
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->GetName(), "l\\lantern.nif");
        const NiLinesData* lineData = lines->GetData();
        ASSERT_EQ(lineData->GetVertexCount(), 36u);
        EXPECT_EQ(lineData->GetColors()[0], colors[i]);
        // With 36 points to a circle the step is 10 degrees, so index 9 is a quarter turn. The
        // first circle lies flat and reaches y = 100 there, while the other two stand upright and
        // both reach z = 100.
        const Point3& p = lineData->GetVertices()[9]; // 90 degrees
        const float expected[3][3] = {{0, 100, 0}, {0, 0, 100}, {0, 0, 100}};
        // A tolerance is needed because the cosine of 90 degrees is not exactly zero in floating
        // point.
        EXPECT_NEAR(p.x, expected[i][0], 1e-3f);
        EXPECT_NEAR(p.y, expected[i][1], 1e-3f);
        EXPECT_NEAR(p.z, expected[i][2], 1e-3f);
        auto* unlit = static_cast<NiVertexColorProperty*>(lines->GetProperty(NiProperty::VERTEX_COLOR));
        ASSERT_NE(unlit, nullptr);
        EXPECT_EQ(unlit->GetName(), "bound radius: vertexcolor");
        // Taking the vertex colours as emissive, with emissive lighting alone, keeps the circles
        // red, green and blue whatever lights shine on the scene.
        EXPECT_EQ(unlit->GetSourceMode(), NiVertexColorProperty::SOURCE_EMISSIVE);
        EXPECT_EQ(unlit->GetLightingMode(), NiVertexColorProperty::LIGHTING_E);
    }
}

TEST(VRK3ObjectLIGH, ReleasingAPlacedLightTakesItsSceneLightOutOfEveryNode) {
    FakeWorld world;
    VRK3ObjectLIGH lantern;
    lantern.SetID("lantern");
    lantern.SetModel("l\\lantern.nif");
    lantern.SetSceneNode(LanternModel());
    PlacedLight placed(&lantern);
    ASSERT_NE(placed.GetSceneNode(), nullptr);
    RefPtr<NiNode> crate = GeometryAt({10, 0, 0});
    // This reference keeps the light alive beyond the release, so the crate's list becomes empty
    // because the light was detached from it.
    RefPtr<NiPointLight> light = world.lights[&placed];
    // The crate is no part of the lantern's clone. It stands for any other object the light shines
    // on, whose effect list must be cleaned up as well.
    AttachLightToNode(light, crate, 100, 0, false, false);
    ASSERT_EQ(crate->GetEffectList().size(), 1u);
    placed.SetSceneNode(nullptr);
    EXPECT_TRUE(crate->GetEffectList().empty());
    EXPECT_EQ(lantern.GetCloneList()->Count(), 0u);
    EXPECT_EQ(lantern.GetSceneNode(), nullptr) << "the model goes with the last clone";
}

// The model files of the light tests, with the game folder's model loader.
class LightModels : public ::testing::Test {
protected:
    void SetUp() override {
        // Each shape has a name of its own, so a test can tell from a clone which file it came
        // from. Of the three models, only the new one has an attach point.
        modeltest::WriteModel("Data Files/Meshes/marker_light.nif",
                              {modeltest::Node("Marker", {modeltest::Shape("Bulb")})});
        modeltest::WriteModel("Data Files/Meshes/l/old.nif",
                              {modeltest::Node("Old", {modeltest::Shape("Old Shade")})});
        modeltest::WriteModel(
            "Data Files/Meshes/l/new.nif",
            {modeltest::Node("New", {modeltest::Shape("New Shade"), modeltest::Node("AttachLight")})});
        game_.Start();
    }

    modeltest::GameFolder game_;
    FakeWorld world_;
};

TEST_F(LightModels, ALightWithoutAModelShowsTheLightMarkerAndIsAnEditorMarker) {
    VRK3ObjectLIGH glow;
    glow.SetID("glow");
    EXPECT_TRUE(glow.IsEditorMarker());
    PlacedLight placed(&glow);
    auto* instance = NiDynamicCast<NiNode>(placed.GetSceneNode());
    // A light without a model path falls back to the marker model, which the "Bulb" shape below
    // identifies.
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetName(), "CLONE glow");
    EXPECT_NE(instance->GetObjectByName("Bulb"), nullptr);
    ASSERT_NE(game_.Loader().FindModel("Meshes\\marker_light.nif"), nullptr);
    // The light keeps the shared model under its plain ID, and the clones made from it add the
    // prefix "CLONE ".
    EXPECT_EQ(glow.GetHeldSceneNode()->GetName(), "glow");
    EXPECT_NE(world_.lights[&placed], nullptr);
    VRK3ObjectLIGH lamp;
    lamp.SetModel("l\\old.nif");
    EXPECT_FALSE(lamp.IsEditorMarker());
}

TEST_F(LightModels, RebuildingGivesEveryPlacedLightANewNodeInItsOldPlaceAndRelights) {
    VRK3ObjectLIGH lantern;
    lantern.SetID("lantern");
    lantern.SetModel("l\\old.nif");
    // SetUp writes no file of this name, and the call still succeeds, so a light without placed
    // references does not load the new model here.
    EXPECT_TRUE(lantern.Rebuild3D("l\\unplaced.nif"));
    EXPECT_STREQ(lantern.GetModel(), "l\\unplaced.nif");
    EXPECT_EQ(world_.relights, 0) << "nothing placed: only the path changes";

    lantern.SetModel("l\\old.nif");
    PlacedLight first(&lantern), second(&lantern);
    RefPtr<NiNode> cell = new NiNode, otherCell = new NiNode;
    // Holding the old node keeps it alive after the rebuild, so its missing parent can be checked.
    RefPtr<NiAVObject> old = first.GetSceneNode();
    cell->AttachChild(old);
    otherCell->AttachChild(second.GetSceneNode());
    EXPECT_TRUE(lantern.Rebuild3D("l\\new.nif"));
    EXPECT_STREQ(lantern.GetModel(), "l\\new.nif");
    // Two placed lights were rebuilt, but the scene is relit once for the whole call.
    EXPECT_EQ(world_.relights, 1);
    EXPECT_EQ(old->GetParent(), nullptr);
    for (auto [placed, parent] : {std::pair{&first, cell.Get()}, std::pair{&second, otherCell.Get()}}) {
        NiAVObject* node = placed->GetSceneNode();
        ASSERT_NE(node, nullptr);
        // GetSceneNode would build a node on demand, but such a node would have no parent. Finding
        // the former parent shows that the rebuild itself put the new node in place.
        EXPECT_EQ(node->GetParent(), parent);
        EXPECT_NE(node->GetObjectByName("New Shade"), nullptr);
        // The new light hangs from the new model's attach point.
        EXPECT_EQ(world_.lights[placed]->GetParent()->GetName(), "AttachLight");
    }
    EXPECT_EQ(game_.Loader().FindModel("Meshes\\l\\old.nif"), nullptr) << "the old model is given back";
}

} // namespace
