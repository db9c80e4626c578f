/*
 * Checks how a record is written to a plug-in file and how its flags, source file and header
 * behave. TestForm plays a simple record kind that counts its saves and writes a single INAM
 * sub-record. WriteAndReadBack sends records through WriteRecord, closes the file, opens it again
 * and returns what the reader finds, so its tests exercise writer and reader as a pair.
 * FakeDataHandler replaces the process-wide data handler state for one scope, which lets a test
 * compare behaviour inside and after it.
 */
#include "records/VRK3Form.h"

#include "DataFileBytes.h"
#include "records/EditorHooks.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace datafile_test;

namespace {

// A record kind with an ID and an index, and a Save that writes one sub-record.
class TestForm : public VRK3Form {
public:
    TestForm(const char (&tag)[5], std::string id, uint32_t index = 0) : id_(std::move(id)), index_(index) {
        SetTag(MakeTag(tag));
    }
    const char* GetID() override { return id_.c_str(); }
    uint32_t GetIdentityIndex() override { return index_; }
    bool Save(VRK3File* file) override {
        ++saves;
        // A deleted record gets neither a header nor a close from this Save, only the sub-record
        // below.
        if (!IsDeleted()) WriteHeader(file);
        // The size counts the closing null, so "Rock" is written as 5 bytes.
        file->WriteChunk(MakeTag("INAM"), id_.c_str(), static_cast<uint32_t>(id_.size() + 1));
        if (!IsDeleted()) file->CloseForm();
        return true;
    }
    int saves = 0;

private:
    std::string id_;
    uint32_t index_;
};

struct Sub {
    std::string tag;
    std::string data;
    bool operator==(const Sub&) const = default;
};

// Writes the records into a plug-in and reads back the first record's sub-records.
std::vector<Sub> WriteAndReadBack(std::vector<VRK3Form*> records, uint32_t* flags = nullptr) {
    VRK3File file("Data Files\\", "Form.qvp");
    EXPECT_TRUE(file.CreateVRK("Data Files\\", "Form.qvp", 1));
    file.WriteHeader();
    for (VRK3Form* record : records)
        EXPECT_TRUE(record->WriteRecord(&file));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Open(0));
    std::vector<Sub> subs;
    EXPECT_TRUE(file.NextForm(false));
    if (flags) *flags = file.GetFormFlags();
    // NextForm already stands on the first sub-record, so it is read before NextChunk moves on; a
    // plain while loop would lose it.
    do {
        std::string data(file.GetChunkSize(), '\0');
        file.GetChunkData(data.data(), 0);
        subs.push_back({TagText(file.GetChunkTag()).data(), data});
    } while (file.NextChunk());
    return subs;
}

// Gives the four bytes in memory order, as a number written straight from memory appears in a
// file: 17 becomes 11 00 00 00 in hex on a little-endian machine.
std::string U32(uint32_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// The query lambda captures nothing, so the state it returns has to be static and only one state
// can be held at a time. The destructor puts the earlier query back, which ends the effect at the
// closing brace.
class FakeDataHandler {
public:
    explicit FakeDataHandler(DataHandlerState state) {
        current = state;
        previous_ = SetDataHandlerStateQuery([] { return current; });
    }
    ~FakeDataHandler() { SetDataHandlerStateQuery(previous_); }
    static inline DataHandlerState current;

private:
    DataHandlerStateQuery previous_;
};

} // namespace

TEST(VRK3Form, WritesADeletedRecordAsWhatIdentifiesItAndDele) {
    struct Case {
        const char* tag;
        uint32_t index;
        std::vector<Sub> expected;
    };
    const std::string dele = U32(0);
    // The tag decides what identifies a deleted record: its ID text in NAME or INAM, or its index
    // in INDX or AGTY; DIAL needs both NAME and DATA. ANIG keeps only the low byte of its index,
    // so 0x1FF is stored as 0xFF. The explicit lengths keep the null bytes, at which a string
    // built from the literal alone would stop.
    const std::vector<Case> cases = {
        {"GLOB", 0, {{"NAME", std::string("Gold\0", 5)}, {"DELE", dele}}},
        {"SOUN", 0, {{"NAME", std::string("Gold\0", 5)}, {"DELE", dele}}},
        {"STAT", 0, {{"NAME", std::string("Gold\0", 5)}, {"DELE", dele}}},
        {"MGEF", 17, {{"INDX", U32(17)}, {"DELE", dele}}},
        {"SKIL", 26, {{"INDX", U32(26)}, {"DELE", dele}}},
        {"DIAL",
         2,
         {{"NAME", std::string("Gold\0", 5)}, {"DATA", std::string("\2\0\0\0", 4)}, {"DELE", dele}}},
        {"ANIG", 0x1FF, {{"AGTY", U32(0xFF)}, {"DELE", dele}}},
        {"INFO", 0, {{"INAM", std::string("Gold\0", 5)}, {"DELE", dele}}},
        {"SSCR", 0, {{"INAM", std::string("Gold\0", 5)}, {"DELE", dele}}},
    };
    for (const Case& c : cases) {
        GameFolder game;
        char tag[5] = {};
        std::memcpy(tag, c.tag, 4);
        // The constructor takes a reference to five chars, but the row holds a pointer. Copying
        // four into a zeroed buffer supplies such an array with its closing null.
        TestForm record(reinterpret_cast<const char(&)[5]>(tag), "Gold", c.index);
        record.SetFlags(VRK3Form::FlagDeleted | VRK3Form::FlagModified | VRK3Form::FlagResolved);
        uint32_t flags = 0;
        EXPECT_EQ(WriteAndReadBack({&record}, &flags), c.expected) << c.tag;
        EXPECT_EQ(flags, VRK3Form::FlagDeleted) << c.tag;
    }
}

// Races, classes and factions answer GetID with their display name; a deleted
// one must still be written under the ID the loader finds it by.
TEST(VRK3Form, ADeletedDefinitionIsWrittenUnderItsLookupIDNotItsDisplayName) {
    GameFolder game;
    RecordKind kind;
    kind.tag = MakeTag("FACT");
    kind.make = [] { return static_cast<VRK3Form*>(nullptr); };
    kind.lookupID = [](VRK3Form*) { return "FightersGuild"; };
    RegisterRecordKind(kind);
    TestForm faction("FACT", "Fighters Guild");
    faction.SetFlags(VRK3Form::FlagDeleted);
    EXPECT_EQ(WriteAndReadBack({&faction}),
              (std::vector<Sub>{{"NAME", std::string("FightersGuild\0", 14)}, {"DELE", U32(0)}}));
    // Registration outlasts the test, so the kind is removed here. The check above is an EXPECT,
    // which lets this line run even when it fails.
    UnregisterRecordKind(kind.tag);
}

TEST(VRK3Form, WritesALiveRecordThroughSave) {
    GameFolder game;
    TestForm record("STAT", "Rock");
    record.SetFlags(VRK3Form::FlagPersistent | VRK3Form::FlagModified);
    uint32_t flags = 0;
    const std::vector<Sub> subs = WriteAndReadBack({&record}, &flags);
    EXPECT_EQ(record.saves, 1);
    // Persistent is 0x400 and reaches the file; Modified is dropped.
    EXPECT_EQ(flags, 0x400u);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].tag, "INAM");
}

TEST(VRK3Form, HeaderKeepsOnlyTheDeletedPersistentAndBlockedFlags) {
    GameFolder game;
    VRK3File file("Data Files\\", "Head.qvp");
    ASSERT_TRUE(file.CreateVRK("Data Files\\", "Head.qvp", 1));
    file.WriteHeader();
    TestForm record("STAT", "Rock");
    record.SetFlags((1500u << 16) | 0x2422u | VRK3Form::FlagIgnored | VRK3Form::FlagEditedInScene);
    EXPECT_TRUE(record.WriteHeader(&file));
    file.WriteChunk(MakeTag("NAME"), "Rock", 5);
    file.CloseForm();
    ASSERT_TRUE(file.Close());
    // Reads the flags from the raw bytes, 12 into the record, so the reader cannot mask a mistake.
    // Of 0x2422 the bit 0x2 is lost, and so is the 1500 in the top half.
    EXPECT_EQ(U32At(ReadFileBytes(game.Data("Head.qvp")), 324 + 12), 0x2420u);
}

TEST(VRK3Form, MarksTheDocumentModifiedUnlessTheDataHandlerIsBusy) {
    static int calls;
    calls = 0;
    // A call with false adds 100, so it cannot be mistaken for one with true.
    const ModifiedHandler previous = SetModifiedHandler([](bool on) { calls += on ? 1 : 100; });
    TestForm record("STAT", "Rock");
    {
        FakeDataHandler loading({true, false});
        record.SetModified(true);
        // The busy state holds back only the call to the handler; the record's own flag is still
        // set.
        EXPECT_TRUE(record.IsModified());
        EXPECT_EQ(calls, 0);
    }
    record.SetModified(true);
    EXPECT_EQ(calls, 1);
    record.SetModified(false);
    EXPECT_FALSE(record.IsModified());
    EXPECT_EQ(calls, 1);
    SetModifiedHandler(previous);
    SetModified(false);
}

TEST(VRK3Form, KeepsItsSourceFileWhileTheDataHandlerKeepsThemFixed) {
    VRK3File first("", "first-missing.qvp");
    VRK3File second("", "second-missing.qvp");
    TestForm record("STAT", "Rock");
    record.SetSourceFile(&first);
    {
        FakeDataHandler autosave({true, true});
        record.SetSourceFile(&second);
    }
    EXPECT_EQ(record.GetSourceFile(), &first);
    TestForm copy("MISC", "Other");
    record.SetFlags(0x2400);
    // The fake is gone by now, so the copy may take over the source file along with the tag and
    // flags.
    copy.CopyHeader(&record);
    EXPECT_EQ(copy.GetTag(), MakeTag("STAT"));
    EXPECT_EQ(copy.GetFlags(), 0x2400u);
    EXPECT_EQ(copy.GetSourceFile(), &first);
}

TEST(VRK3Form, DefaultsReadNothingAndReloadLoads) {
    class Counting : public VRK3Form {
    public:
        bool Load(VRK3File*) override { return ++loads > 0; }
        int loads = 0;
    } record;
    EXPECT_TRUE(record.Reload(nullptr));
    EXPECT_EQ(record.loads, 1);
    VRK3Form plain;
    EXPECT_FALSE(plain.Load(nullptr));
    EXPECT_FALSE(plain.Save(nullptr));
    EXPECT_STREQ(plain.GetID(), "");
    EXPECT_EQ(plain.GetUseCount(), 0);
    // A new record starts with no flags, so exactly this bit must show.
    plain.SetFlag40(true);
    EXPECT_EQ(plain.GetFlags(), 0x40u);
}
