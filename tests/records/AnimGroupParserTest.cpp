// Animation groups from keyframe text keys, and the group record itself.
#include "records/AnimGroupParser.h"
#include "engine/NiKeyframeSequence.h"
#include "records/BaseAnimations.h"
#include "records/DataHandler.h"
#include "records/VRK3AnimGroup.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sounds stand in as records the parser only passes on.
VRK3Sound* const kSoundA = reinterpret_cast<VRK3Sound*>(0x1000);
VRK3Sound* const kRoar = reinterpret_cast<VRK3Sound*>(0x2000);
// What CreatureSound was last asked for, so that a test can see which model the parser passed.
// Nothing resets these between tests.
std::string lastSoundGenModel;
int lastSoundGenType = -1;

VRK3Sound* FindSound(const char* id) {
    return std::strcmp(id, "SwishA") == 0 ? kSoundA : nullptr;
}

// Gives two known types and -1 for any other name. CreatureSound has a sound for type 5 only, so
// "Moan" fails at the sound and "Bark" already at the type.
int SoundGenType(const char* name) {
    return std::strcmp(name, "Roar") == 0 ? 5 : std::strcmp(name, "Moan") == 0 ? 4 : -1;
}

VRK3Sound* CreatureSound(const char* model, int type) {
    lastSoundGenModel = model;
    lastSoundGenType = type;
    return type == 5 ? kRoar : nullptr;
}

// Runs the parser on keys written in the test. The sound services are global, so they are set
// before each test and cleared after it. The fixture owns the groups in chain: Parse hands the
// list to BuildAnimGroups to fill, and TearDown deletes it.
class AnimGroupParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimSoundServices services;
        services.findSound = &FindSound;
        services.soundGenType = &SoundGenType;
        services.findCreatureSound = &CreatureSound;
        SetAnimSoundServices(services);
    }
    void TearDown() override {
        // The chain is null here after a test that made no groups, so the call has to accept that.
        DeleteAnimGroupList(chain);
        SetAnimSoundServices({});
    }

    // Parses the keys; the warnings it reported stay in warnings.
    uint16_t Parse(std::vector<std::pair<float, std::string>> keys) {
        NiKeyframeSequence sequence("Test Anim");
        RefPtr<NiTextKeyExtraData> data = new NiTextKeyExtraData;
        for (auto& [time, text] : keys)
            data->m_keys.push_back({time, text});
        sequence.SetTextKeys(data.Get());
        // The capture must be alive while BuildAnimGroups runs; it ends when Parse returns.
        WarningCapture capture(&warnings);
        return BuildAnimGroups(&sequence, "meshes\\test.nif", &chain);
    }

    // Returns the first group with this number, or null when the parser made none.
    VRK3AnimGroup* Find(int group) const {
        for (VRK3AnimGroup* at = chain; at; at = at->GetNext())
            if (at->GetGroup() == group) return at;
        return nullptr;
    }

    // Looks for the text anywhere in any captured warning, so tests can name just the part they
    // care about.
    bool Warned(const char* text) const {
        for (size_t i = 0; i < warnings.Count(); ++i)
            if (warnings.At(i).find(text) != std::string_view::npos) return true;
        return false;
    }

    VRK3AnimGroup* chain = nullptr;
    CapturedWarnings warnings;
};

// Times become frames at 15 per second: 0.5 gives 7.5 and so 8, and 2.0 gives 30. Actions 0 and 1
// are start and stop, 2 and 3 the loop. Without loop notes the loop takes over the start and stop
// frames.
TEST_F(AnimGroupParserTest, StartAndStopKeysGiveFramesAndTheLoop) {
    ASSERT_EQ(Parse({{0.5f, "Idle: Start"}, {2.0f, "Idle: Stop"}}), 1);
    VRK3AnimGroup* idle = Find(0);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetActionFrame(0), 8); // 7.5 rounds up
    EXPECT_EQ(idle->GetActionFrame(1), 30);
    EXPECT_EQ(idle->GetActionFrame(2), 8);
    EXPECT_EQ(idle->GetActionFrame(3), 30);
    EXPECT_EQ(warnings.Count(), 0u);
}

TEST_F(AnimGroupParserTest, NotesAreMatchedByGroupAndActionName) {
    struct Case {
        const char* note;
        int group;  // the group made, -1 none
        int action; // the action set to frame 15
    };
    const Case cases[] = {
        {"idle: loop start", 0, 2}, // letter case does not matter
        {"Idle2: Start", 1, 0},     // never read as "Idle"
        {"Idle:Start", -1, 0},      // the blank after the colon is required
        {"Attack1: Hit", 131, 1},
        {"WeaponOneHand: Chop Min Hit", 141, 20},
        {"Crossbow: Shoot Attach", -1, 0}, // an action the crossbow lacks
        {"HandToHand: Equip Attach", -1, 0},
        {"Walk: Start", -1, 0}, // no such group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Each case starts with no groups and no warnings; otherwise what an earlier case left
        // behind could satisfy or spoil the checks. The pointer is cleared too, because the next
        // Parse and TearDown both use it.
        DeleteAnimGroupList(chain);
        chain = nullptr;
        warnings = CapturedWarnings();
        // One note at 1.0 seconds, which is frame 15 in the check below.
        Parse({{1.0f, c.note}});
        if (c.group < 0) {
            EXPECT_EQ(chain, nullptr);
            EXPECT_TRUE(Warned("Bad note string \""));
            EXPECT_TRUE(Warned("Animation group note problem. See Warnings.txt file."));
            continue;
        }
        ASSERT_NE(Find(c.group), nullptr);
        EXPECT_EQ(Find(c.group)->GetActionFrame(c.action), 15);
        EXPECT_FALSE(Warned("Bad note"));
    }
}

// The line break at the end of the note must not appear in the message. The time of 2.0 seconds is
// reported as frame 2.0 * 15 = 30.
TEST_F(AnimGroupParserTest, ABadNoteNamesTheLineFrameAndFile) {
    Parse({{2.0f, "Idle:Start\r\n"}});
    ASSERT_GE(warnings.Count(), 1u);
    EXPECT_EQ(std::string(warnings.At(0)),
              "Bad note string \"Idle:Start\" frame 30 in \"meshes\\test.nif\".");
}

TEST_F(AnimGroupParserTest, SoundsGoToTheCurrentAndEveryOtherOpenGroup) {
    Parse({{0.0f, "Sound: SwishA"}, // before any group: ignored
           {0.0f, "Idle: Start"},
           {1.0f, "Attack1: Start\r\nSound: SwishA, 3, 0.5"},
           {1.5f, "Attack1: Stop"},
           {2.0f, "Sound: SwishA"}, // Attack1, closed, is still the group being described
           {3.0f, "Idle: Stop"}});
    VRK3AnimGroup* idle = Find(0);
    VRK3AnimGroup* attack = Find(131);
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(attack, nullptr);
    // The first sound shares its key with the start of Attack1, whose line comes before it, so the
    // group is already open at frame 15. The second comes at frame 30, after the stop. The sound
    // ahead of all groups is in neither list.
    ASSERT_EQ(attack->GetSoundCount(), 2u);
    EXPECT_EQ(attack->GetSound(0)->frame, 15);
    EXPECT_EQ(attack->GetSound(0)->value, 3);
    EXPECT_FLOAT_EQ(attack->GetSound(0)->factor, 0.5f);
    EXPECT_EQ(attack->GetSound(0)->sound, kSoundA);
    // Both went to Idle too, which stays open until its stop.
    ASSERT_EQ(idle->GetSoundCount(), 2u);
    EXPECT_EQ(idle->GetSound(0)->frame, 15);
    EXPECT_EQ(idle->GetSound(1)->frame, 30);
    // A sound note without numbers gets value 1 and factor 1.0, where "SwishA, 3, 0.5" sets them
    // to 3 and 0.5.
    EXPECT_EQ(idle->GetSound(1)->value, 1);
    EXPECT_FLOAT_EQ(idle->GetSound(1)->factor, 1.0f);
}

TEST_F(AnimGroupParserTest, SoundGenNotesUseTheCreatureOfTheFile) {
    Parse({{0.0f, "Idle: Start"},
           {1.0f, "SoundGen: Roar"},
           {1.5f, "SoundGen: Moan"},
           {2.0f, "SoundGen: Bark"}});
    VRK3AnimGroup* idle = Find(0);
    ASSERT_NE(idle, nullptr);
    // Only "Roar" gets through: it gives type 5, and CreatureSound returns kRoar for that. The two
    // failing notes must add no entry, not even one with a null sound.
    ASSERT_EQ(idle->GetSoundCount(), 1u);
    EXPECT_EQ(idle->GetSound(0)->sound, kRoar);
    EXPECT_EQ(lastSoundGenModel, "meshes\\test.nif");
    // "Moan" finds no sound and "Bark" is no generator type: both bad notes.
    EXPECT_TRUE(Warned("Bad note string \"SoundGen: Moan\""));
    EXPECT_TRUE(Warned("Bad note string \"SoundGen: Bark\""));
}

// Six groups start and none stops. Five may be open at once, so the sixth start makes the parser
// give up: it returns 0 and also drops the five groups it had already made.
TEST_F(AnimGroupParserTest, TooManyOpenGroupsDropTheFileInsteadOfEndingTheEditor) {
    const uint16_t count = Parse({{0.0f, "Hit1: Start"},
                                  {0.0f, "Hit2: Start"},
                                  {0.0f, "Hit3: Start"},
                                  {0.0f, "Hit4: Start"},
                                  {0.0f, "Hit5: Start"},
                                  {0.0f, "Idle: Start"}});
    EXPECT_EQ(count, 0);
    EXPECT_EQ(chain, nullptr);
    EXPECT_TRUE(Warned("Too many shared anim groups"));
    EXPECT_TRUE(Warned("meshes\\test.nif"));
}

// The same six groups, but Hit1 stops before the others start, so no more than five are open
// together. The stop at 0.1 stands ahead of starts at 0.0, so this holds only if keys are taken in
// list order and not sorted by time.
TEST_F(AnimGroupParserTest, ClosedGroupsFreeTheirPlace) {
    const uint16_t count = Parse({{0.0f, "Hit1: Start"},
                                  {0.1f, "Hit1: Stop"},
                                  {0.0f, "Hit2: Start"},
                                  {0.0f, "Hit3: Start"},
                                  {0.0f, "Hit4: Start"},
                                  {0.0f, "Hit5: Start"},
                                  {0.0f, "Idle: Start"}});
    EXPECT_EQ(count, 6);
}

TEST_F(AnimGroupParserTest, MisorderedFramesAreReported) {
    // Idle starts at frame 30 and stops at 15, and its loop copies both frames, hence two
    // warnings. The Hit1 notes are listed stop first, but the stop at 1.5 is a later frame than
    // the start at 1.0. Frames are compared, not the order of the notes.
    Parse({{2.0f, "Idle: Start"}, {1.0f, "Idle: Stop"}, {1.5f, "Hit1: Stop"}, {1.0f, "Hit1: Start"}});
    EXPECT_TRUE(Warned("Idle: Stop frame is before Start frame in \"meshes\\test.nif\"."));
    EXPECT_TRUE(Warned("Idle: Loop Stop frame is before Loop Start frame"));
    EXPECT_FALSE(Warned("Hit1: Stop frame"));
    EXPECT_NE(Find(0), nullptr); // the groups stay
}

// Empty lines are skipped, so "a\r\n\r\nb" leads straight to "b". Text that ends in line breaks
// has no next line and gives null instead of an empty string.
TEST(NextTextLine, FindsTheStartOfTheNextLine) {
    struct Case {
        const char* text;
        const char* next; // null: none
    };
    const Case cases[] = {
        {"a\nb", "b"}, {"a\r\n\r\nb", "b"}, {"a\n", nullptr}, {"a", nullptr}, {"a\r\n\n", nullptr}};
    for (const Case& c : cases) {
        const char* next = NextTextLine(c.text);
        if (!c.next)
            EXPECT_EQ(next, nullptr) << c.text;
        else
            EXPECT_STREQ(next, c.next);
    }
}

TEST(AnimGroupTables, ActionListsFollowThePlayTypes) {
    EXPECT_EQ(GetAnimPlayTypeActionCount(0), 2u);
    EXPECT_EQ(GetAnimPlayTypeActionCount(1), 4u);
    EXPECT_EQ(GetAnimPlayTypeActionCount(3), 15u);
    EXPECT_EQ(GetAnimPlayTypeActionCount(7), 39u);
    int count = 0;
    const int* actions = GetAnimGroupActionList(141, &count); // WeaponOneHand: equip, swings, unequip
    // An assertion that stops the test, because the checks below read the list up to place 36.
    ASSERT_EQ(count, 39);
    EXPECT_EQ(actions[2], 2);
    // A place in the list is not an action number: place 3 holds action 6, and action 3 comes only
    // at place 36.
    EXPECT_EQ(actions[3], 6);
    EXPECT_EQ(actions[36], 3);
    EXPECT_FALSE(AnimGroupAllowsAction(139, 13)); // BowAndArrow: no "Shoot Follow Attach"
    EXPECT_TRUE(AnimGroupAllowsAction(139, 7));
    EXPECT_FALSE(AnimGroupAllowsAction(128, 1)); // SpellCast: no "Equip Attach"
    // The second argument picks third person with 0 and first person with 1. A result of 1 means
    // required and 255 forbidden; each comparison adds 0 or 1 to its count.
    int thirdPerson = 0, firstPerson = 0, forbidden = 0;
    for (int g = 0; g < AnimGroupCount; ++g) {
        thirdPerson += GetAnimGroupRequirement(g, 0) == 1;
        firstPerson += GetAnimGroupRequirement(g, 1) == 1;
        forbidden += GetAnimGroupRequirement(g, 1) == 255;
    }
    EXPECT_EQ(thirdPerson, 123);
    EXPECT_EQ(firstPerson, 22);
    EXPECT_EQ(forbidden, 14);
}

// 30 frames at 15 per second are 2.0 seconds. The later 60 would give 4.0, but a second
// ComputeFrameTimes does not convert again, so a frame set after the first call no longer changes
// the time.
TEST(VRK3AnimGroup, FramesBecomeSecondsOnce) {
    VRK3AnimGroup group(0);
    EXPECT_EQ(group.GetActionCount(), 4u);
    ASSERT_TRUE(group.SetActionTime(1, 30));
    group.ComputeFrameTimes();
    EXPECT_NEAR(group.GetActionTime(1), 2.0f, 1e-5f);
    group.SetActionTime(1, 60);
    group.ComputeFrameTimes();
    EXPECT_NEAR(group.GetActionTime(1), 2.0f, 1e-5f); // the first times stay
}

TEST(VRK3AnimGroup, BadActionsAreReportedAndReadAsZero) {
    VRK3AnimGroup none(150); // no such group: no actions
    EXPECT_EQ(none.GetActionCount(), 0u);
    EXPECT_FALSE(none.SetActionTime(0, 5));
    // Hit1 has two actions, so 0 and 1 are valid, and 2 is the first number past the end.
    VRK3AnimGroup hit(19);
    CapturedWarnings warnings;
    {
        WarningCapture capture(&warnings);
        EXPECT_EQ(none.GetActionTime(0), 0.0f);
        EXPECT_EQ(hit.GetActionTime(-1), 0.0f);
        EXPECT_EQ(hit.GetActionTime(2), 0.0f);
    }
    // One warning for each of the three reads. The failed SetActionTime ran before the capture
    // began and is not among them.
    ASSERT_EQ(warnings.Count(), 3u);
    EXPECT_NE(warnings.At(0).find("too big 0 max"), std::string_view::npos);
    EXPECT_NE(warnings.At(1).find("Invalid anim group action (action -1 too small) in Hit1 (19)."),
              std::string_view::npos);
    EXPECT_NE(warnings.At(2).find("(action 2 too big 2 max) in Hit1 (19)."), std::string_view::npos);
}

TEST(VRK3AnimGroup, ACopyOwnsItsFramesAndSharesItsSounds) {
    VRK3AnimGroup original(131);
    original.SetActionTime(1, 12);
    AnimSoundEntry entry;
    entry.frame = 4;
    entry.sound = kSoundA;
    original.AddSound(entry);
    // Made as another group on purpose: CopyFrom has to replace the group number along with the
    // frames and sounds.
    VRK3AnimGroup copy(0);
    copy.CopyFrom(original);
    // Changes the original after the copy was made. The copy must still say 12, which it could not
    // if both used the same frame array.
    original.SetActionTime(1, 20);
    EXPECT_EQ(copy.GetGroup(), 131);
    EXPECT_EQ(copy.GetActionFrame(1), 12);
    ASSERT_EQ(copy.GetSoundCount(), 1u);
    EXPECT_EQ(copy.GetSound(0)->sound, kSoundA);
    // The entries are separate objects, though both point to the same sound. That sound is a
    // made-up address, so no group may free it.
    EXPECT_NE(copy.GetSound(0), original.GetSound(0));
    EXPECT_EQ(copy.GetTag(), MakeTag("ANIG"));
}

// The store is empty, so no animation file can supply a group. The expected counts are those of
// the requirement table: 123 for third person, again for the KnA file, and 22 for first person.
TEST(BaseAnimations, MissingFilesReportEveryRequiredGroupOnce) {
    DataHandler store;
    BaseAnimations handler(&store);
    CapturedWarnings warnings;
    {
        WarningCapture capture(&warnings);
        handler.LoadBaseAnimations();
    }
    int male = 0, male1st = 0, kna = 0, female = 0;
    for (size_t i = 0; i < warnings.Count(); ++i) {
        const std::string_view text = warnings.At(i);
        // The text must begin the message; other warnings from the same load are passed over.
        if (text.find("Missing required anim group (") != 0) continue;
        male += text.find("\"base_anim.nif\"") != std::string_view::npos;
        male1st += text.find("\"base_anim.1st.nif\"") != std::string_view::npos;
        kna += text.find("\"base_animKnA.nif\"") != std::string_view::npos;
        female += text.find("female") != std::string_view::npos;
    }
    EXPECT_EQ(male, 123);
    EXPECT_EQ(male1st, 22);
    EXPECT_EQ(kna, 123);
    // Missing female files are not reported at all, although a female file name exists, as the
    // check below shows.
    EXPECT_EQ(female, 0);
    EXPECT_EQ(handler.GetBaseAnimRoot(0, 0), nullptr);
    // Numbers out of range, such as -1 here or 2 and 3 below, give null instead of reading past a
    // table.
    EXPECT_EQ(handler.GetBaseAnimGroup(-1, 0, 0), nullptr);
    EXPECT_STREQ(BaseAnimations::GetBaseAnimFileName(1, 7), "base_anim_female.nif");
    EXPECT_EQ(BaseAnimations::GetBaseAnimFileName(2, 0), nullptr);
    EXPECT_EQ(BaseAnimations::GetKnAFileName(3), nullptr);
}

} // namespace
