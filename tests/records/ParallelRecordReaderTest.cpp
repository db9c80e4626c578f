// A load with records read ahead on several threads leaves the store, the
// warnings log and what the user saw exactly as a load on one thread does:
// checked over files full of what makes a load report, merge, rename or stop.
#include "records/ParallelRecordReader.h"

#include "DataHandlerFixtures.h"
#include "StoreDump.h"
#include "platform/MessageBox.h"
#include "platform/ThreadStart.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace store_test;

namespace {

// An object whose ID field holds 12 characters: longer IDs are cut, with the
// data file's warning, inside its Load.
class ShortIDObject : public TestObject {
public:
    bool Load(VRK3File* file) override {
        SetFlags((GetFlags() & ~uint32_t(WrittenFlags)) | (file->GetFormFlags() & WrittenFlags));
        if (file->GetFormSize() < DataFileLayout::SubrecordHeaderSize) return true;
        do {
            const uint32_t tag = file->GetChunkTag();
            if (tag == TagNAME) {
                char id[13] = {};
                file->GetChunkText(id, 12);
                SetID(id);
            } else if (tag == TagDATA) {
                if (!file->GetChunkText(data, 0)) return false;
            } else if (tag == TagXREF) {
                file->GetChunkText(refID, 0);
            }
        } while (file->NextChunk());
        return true;
    }
};

VRK3Form* MakeShortIDObject() {
    return new ShortIDObject();
}

// STAT and MISC load ahead, WEAP in turn; races (a list kind) load ahead.
class MixedKinds {
public:
    MixedKinds() {
        for (const char* tag : {"STAT", "MISC"}) {
            RecordKind kind{MakeTag4(tag), &MakeShortIDObject};
            kind.loadsInParallel = true;
            RegisterRecordKind(kind);
        }
        RegisterRecordKind({MakeTag("WEAP"), &MakeShortIDObject});
        RecordKind race{MakeTag("RACE"), &MakeTestRace, &RaceID, &CopyRace};
        race.loadsInParallel = true;
        RegisterRecordKind(race);
    }
    ~MixedKinds() {
        for (const char* tag : {"STAT", "MISC", "WEAP", "RACE"})
            UnregisterRecordKind(MakeTag4(tag));
    }
    static uint32_t MakeTag4(const char* text) {
        uint32_t tag = 0;
        std::memcpy(&tag, text, 4);
        return tag;
    }
};

std::string Pad(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d", n);
    return text;
}

// A master of `count` records of every sort, and a plug-in on it.
void WriteFiles(int count) {
    std::vector<Rec> master;
    for (int i = 0; i < count; ++i) {
        const std::string n = Pad(i);
        switch (i % 10) {
        case 0:
            master.push_back(Object("STAT", "stat" + n, "d" + n));
            break;
        case 1:
            master.push_back(Object("STAT", "a_long_static_" + n, "cut"));
            break; // cut, with a warning
        case 2:
            master.push_back(Object("WEAP", "weap" + n, "w" + n));
            break;
        case 3:
            master.push_back({"CELL", {{"NAME", "cell" + n + '\0'}, {"DATA", std::string(12, 'c')}}});
            break;
        case 4:
            master.push_back({"RACE", {{"NAME", "race" + n + '\0'}, {"FNAM", "Race " + n + '\0'}}});
            break;
        case 5:
            master.push_back(Object("MISC", "misc" + n, "m", "", 0x1000));
            break; // ignored
        case 6:
            master.push_back(
                {"LAND", {{"INTV", std::string(8, 'l')}, {"VHGT", std::string(300 + i % 50, 'h')}}});
            break;
        case 7:
            master.push_back(
                Object("MISC", "misc" + n, std::string(40 + i % 30, 'x'), "", i % 20 == 7 ? 0x400 : 0));
            break;
        case 8:
            master.push_back(Object("STAT", "stat" + Pad(i - 8), "again"));
            break; // a redefinition in the same file
        default:
            master.push_back({"NPC_", {{"NAME", "npc" + n + '\0'}}});
            break;
        }
    }
    WriteDataFile("Base.qvm", true, {}, master, 300);
    // Sub-records that run past their record: an object's Load reports it and
    // fails (the record is then kept as read), a record kept as read loses them.
    std::string torn = datafile_test::Subrecord("NAME", std::string("torn\0", 5)) + "DATA";
    datafile_test::PutU32(torn, 1000);
    torn += "xy";
    std::string bytes = datafile_test::ReadFileBytes("Data Files/Base.qvm");
    bytes += datafile_test::Record("STAT", torn) + datafile_test::Record("CELL", torn);
    bytes += datafile_test::Record("STAT", datafile_test::Subrecord("NAME", std::string("last\0", 5)));
    datafile_test::WriteFileBytes("Data Files/Base.qvm", bytes);

    std::vector<Rec> plugin;
    for (int i = 0; i < count; i += 7) {
        const std::string n = Pad(i);
        plugin.push_back(Object("STAT", "stat" + n, "changed", "", i % 3 == 0 ? 0x20 : 0));
        plugin.push_back(Object("MISC", "misc" + Pad(i + 7), "changed"));
        plugin.push_back({"CELL", {{"NAME", "cell" + n + '\0'}, {"DELE", std::string(4, '\0')}}});
    }
    plugin.push_back(
        Object("STAT", "weap" + Pad(2), "a static by a weapon's ID")); // renamed through the prompt
    plugin.push_back(Object("MISC", "new_misc", "new"));
    WriteDataFile("Mod.qvp", false, {"Base.qvm"}, plugin, 100);
    // A record of size 0 ends the walk of the plug-in, and one runs past its end.
    bytes = datafile_test::ReadFileBytes("Data Files/Mod.qvp");
    bytes += datafile_test::Record("STAT", "");
    bytes += datafile_test::Record("MISC", datafile_test::Subrecord("NAME", std::string("after\0", 6)));
    bytes += datafile_test::Record("STAT", datafile_test::Subrecord("NAME", "cut short")).substr(0, 20);
    datafile_test::WriteFileBytes("Data Files/Mod.qvp", bytes);
}

class ParallelLoad : public ::testing::Test {
protected:
    void SetUp() override { ParallelRecordReader::SetBlockSize(4096); }
    void TearDown() override { ParallelRecordReader::SetBlockSize(0); }

    // The files loaded afresh with `threads`, the rename answered; `inspect`
    // sees the loaded store.
    StoreDump Load(std::uint32_t threads, const std::function<void(DataHandler&)>& inspect = {}) {
        DataHandler handler;
        handler.buildFileList("Data Files\\");
        handler.FindFile("Mod.qvp")->SetSelected(true);
        handler.FindFile("Mod.qvp")->SetActive(true);
        // The clash report is confirmed and the object renamed.
        test::ModalAnswers answers;
        answers.AnswerWith([](const platform::ModalRequest& request) {
            if (request.kind == platform::ModalRequest::Kind::EnterString)
                return platform::ModalAnswer{win::IDOK, "renamed_static", 0};
            return platform::ModalAnswer{win::IDYES, "", 0};
        });
        StoreDump dump = LoadAndDump(handler, threads);
        if (inspect) inspect(handler);
        handler.ClearData();
        return dump;
    }

    datafile_test::GameFolder game;
    MixedKinds kinds;
    QuietReports quiet;
};

TEST_F(ParallelLoad, GivesTheStoreWarningsAndStatusOfASequentialLoad) {
    WriteFiles(3000);
    const StoreDump sequential = Load(1);
    // The files hold what the comparison is about.
    EXPECT_TRUE(sequential.loaded);
    EXPECT_NE(sequential.records.find("renamed_static"), std::string::npos);
    EXPECT_NE(sequential.warnings.find("too big in chunk NAME_ID in form STAT_ID."), std::string::npos);
    EXPECT_NE(sequential.warnings.find("not whole sub-records"), std::string::npos);
    EXPECT_NE(sequential.records.find(" Base.qvm last\n"), std::string::npos);
    EXPECT_NE(sequential.warnings.find("runs past the end of its form"), std::string::npos);
    EXPECT_NE(sequential.warnings.find("Unknown CELL_ID in ConstructObject."), std::string::npos);
    EXPECT_NE(sequential.warnings.find("Trying to load a bad form"), std::string::npos);
    EXPECT_EQ(sequential.records.find("after"), std::string::npos);
    EXPECT_GT(sequential.warningCount, 1000u);

    for (std::uint32_t threads : {0u, 2u, 5u}) {
        SCOPED_TRACE(threads);
        const StoreDump parallel = Load(threads);
        EXPECT_SAME_STORE(sequential, parallel);
    }
}

// Where the system refuses threads (the reader's own, every worker, some of
// them, or the pool's), the load goes on with those it has, down to none:
// the store stays that of a load on one thread.
TEST_F(ParallelLoad, GivesTheStoreOfASequentialLoadWhereTheSystemRefusesThreads) {
    WriteFiles(600);
    const StoreDump sequential = Load(1);
    const struct { unsigned allowed, refused; } cases[] = {{0, 100}, {1, 100}, {2, 1}, {3, 100}};
    for (const auto& refusal : cases) {
        SCOPED_TRACE(testing::Message() << refusal.allowed << " started, " << refusal.refused << " refused");
        platform::RefuseThreadStartsForTest(refusal.allowed, refusal.refused);
        const StoreDump parallel = Load(5);
        EXPECT_GT(platform::ThreadStartsRefusedForTest(), 0u);
        platform::RefuseThreadStartsForTest(0, 0);
        EXPECT_SAME_STORE(sequential, parallel);
    }
}

// Blocks of every size, down to blocks smaller than one record, split the
// file anywhere; the store stays the same.
TEST_F(ParallelLoad, GivesTheSameStoreWhereverTheBlocksEnd) {
    WriteFiles(250);
    const StoreDump sequential = Load(1);
    for (std::size_t size : {16u, 100u, 777u, 65536u}) {
        SCOPED_TRACE(size);
        ParallelRecordReader::SetBlockSize(size);
        EXPECT_SAME_STORE(sequential, Load(3));
    }
}

// A file that is not all there (cut inside its first records) loads the same.
TEST_F(ParallelLoad, GivesTheSameStoreForACutFile) {
    WriteFiles(200);
    std::string bytes = datafile_test::ReadFileBytes("Data Files/Base.qvm");
    for (std::size_t keep : {bytes.size() - 3, bytes.size() / 2 + 5, std::size_t(400)}) {
        SCOPED_TRACE(keep);
        datafile_test::WriteFileBytes("Data Files/Base.qvm", bytes.substr(0, keep));
        EXPECT_SAME_STORE(Load(1), Load(4));
    }
}

// Long stretches of statics, which the store takes from the threads as runs,
// with among them what a run must leave to the ordinary way or handle as it
// does: a weapon loaded in turn between two statics (the store must not pass
// over it), a cut ID and its warning, a static whose Load fails (kept as
// read), ignored statics, a static of another kind and redefinitions merged,
// a static by a weapon's ID renamed through the prompt; and a plug-in of runs
// of redefinitions (merged and marked modified) and new statics.
void WriteRunFiles() {
    std::vector<Rec> master;
    for (int i = 0; i < 600; ++i) {
        const std::string n = Pad(i);
        if (i % 97 == 13)
            master.push_back(Object("WEAP", "weap" + n, "w" + n));
        else if (i % 89 == 40)
            master.push_back(Object("STAT", "a_long_static_" + n, "cut"));
        else if (i % 83 == 50)
            master.push_back(Object("STAT", "stat" + Pad(i - 7), "again " + n));
        else if (i % 79 == 60)
            master.push_back(Object("STAT", "ignored" + n, "i", "", 0x1000));
        else if (i % 150 == 149)
            master.push_back(Object("MISC", "misc" + n, "m"));
        else if (i == 222)
            master.push_back(Object("STAT", "torn_here", "xxxx"));
        else if (i == 300)
            master.push_back(Object("STAT", "weap" + Pad(207), "a static by a weapon's ID"));
        else
            master.push_back(Object("STAT", "stat" + n, std::string(i % 40, 'd')));
    }
    WriteDataFile("Base.qvm", true, {}, master, 300);
    // The torn static's DATA claims more than its record holds: its Load fails.
    std::string bytes = datafile_test::ReadFileBytes("Data Files/Base.qvm");
    const std::size_t torn = bytes.find("torn_here");
    ASSERT_NE(torn, std::string::npos);
    const std::string size = datafile_test::Ints({1000});
    bytes.replace(torn + 10 + 4, 4, size);
    datafile_test::WriteFileBytes("Data Files/Base.qvm", bytes);

    std::vector<Rec> plugin;
    for (int i = 0; i < 600; i += 2)
        plugin.push_back(Object("STAT", "stat" + Pad(i), "changed", "", i % 6 == 0 ? 0x20 : 0));
    for (int i = 0; i < 100; ++i)
        plugin.push_back(Object("STAT", "new_stat" + Pad(i), "new"));
    WriteDataFile("Mod.qvp", false, {"Base.qvm"}, plugin, 100);
}

TEST_F(ParallelLoad, TakesRunsOfOneKindOnlyWhereTheyGiveWhatTheOrdinaryWayGives) {
    WriteRunFiles();
    const StoreDump sequential = Load(1);
    EXPECT_TRUE(sequential.loaded);
    EXPECT_NE(sequential.records.find("renamed_static"), std::string::npos);
    EXPECT_NE(sequential.records.find(" Base.qvm weap00110\n"), std::string::npos);
    EXPECT_NE(sequential.warnings.find("too big in chunk NAME_ID in form STAT_ID."), std::string::npos);
    EXPECT_NE(sequential.warnings.find("runs past the end of its form"), std::string::npos);
    EXPECT_EQ(sequential.records.find("ignored"), std::string::npos);
    for (std::size_t size : {std::size_t(0), std::size_t(100), std::size_t(4096), std::size_t(20000)}) {
        ParallelRecordReader::SetBlockSize(size);
        for (std::uint32_t threads : {2u, 5u}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, " << threads << " threads");
            EXPECT_SAME_STORE(sequential, Load(threads));
        }
    }
}

// A record that is not an object, made for an object's tag.
class NotAnObject : public VRK3Form {
public:
    bool Load(VRK3File*) override { return true; }
};

// Runs of objects of several classes one after another, among them records
// of an object's tag made as something that is not an object: each is taken
// for what its own class is (the objects stored, the others kept as read), as
// the ordinary way takes it, whichever class came before it in the run.
TEST_F(ParallelLoad, TakesEachRecordOfARunForWhatItsOwnClassIs) {
    RecordKind misc{MakeTag("MISC"), [] { return static_cast<VRK3Form*>(new TestObject()); }};
    misc.loadsInParallel = true;
    RegisterRecordKind(misc);
    RecordKind activator{MakeTag("ACTI"), [] { return static_cast<VRK3Form*>(new NotAnObject()); }};
    activator.loadsInParallel = true;
    RegisterRecordKind(activator);
    std::vector<Rec> master;
    for (int i = 0; i < 400; ++i) {
        const std::string n = Pad(i);
        const int stretch = (i / 7) % 4; // stretches of one tag and single records between them
        const char* tag = stretch == 0 ? "STAT" : stretch == 1 ? "MISC" : stretch == 2 ? "ACTI" : nullptr;
        if (!tag) tag = i % 3 == 0 ? "STAT" : i % 3 == 1 ? "ACTI" : "MISC";
        master.push_back(Object(tag, std::string(tag) + n, "d" + n));
    }
    WriteDataFile("Base.qvm", true, {}, master, 300);
    WriteDataFile("Mod.qvp", false, {"Base.qvm"}, {Object("MISC", "MISC00008", "changed")}, 100);
    const StoreDump sequential = Load(1, [](DataHandler& handler) {
        EXPECT_EQ(handler.GetUnreadRecords().size(), 131u);
        EXPECT_NE(handler.FindObject("STAT00000"), nullptr);
        EXPECT_NE(handler.FindObject("MISC00007"), nullptr);
        EXPECT_EQ(handler.FindObject("ACTI00014"), nullptr);
    });
    for (std::size_t size : {std::size_t(100), std::size_t(4096)}) {
        ParallelRecordReader::SetBlockSize(size);
        for (std::uint32_t threads : {2u, 5u}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, " << threads << " threads");
            EXPECT_SAME_STORE(sequential, Load(threads));
        }
    }
    UnregisterRecordKind(MakeTag("ACTI"));
}

// A record kind whose records name an object (XREF): loaded ahead, the
// loading threads look the object up ahead where the reader lets them; the
// store's construct looks it up again and reports what it found, and where
// the look-up ahead (or the map's size then) differs from its own, says so.
class LookUpRecord : public TestObject {
public:
    bool lookedUp = false;
    VRK3Object* foundAhead = nullptr;
    std::uint32_t idsAhead = 0;
};

struct LookUps {
    static inline std::atomic<int> ahead{0};
    static inline std::atomic<int> inTurn{0};
};

bool ConstructLookUp(DataHandler* handler, VRK3File* file, bool) {
    PreparedRecord prepared;
    std::unique_ptr<VRK3Form> record;
    bool loaded = false;
    if (handler->TakePreparedRecord(file, RecordRoute::Construct, prepared)) {
        record.reset(prepared.form);
        loaded = DataHandler::LoadOrFinish(record.get(), file, &prepared);
    } else {
        record = std::make_unique<LookUpRecord>();
        loaded = DataHandler::LoadForm(record.get(), file);
    }
    auto* lookUp = static_cast<LookUpRecord*>(record.get());
    if (!loaded) return false;
    VRK3Object* found = handler->FindObject(lookUp->refID.c_str());
    ReportWarning("%s finds %s", lookUp->GetID(), found ? found->GetID() : "nothing");
    if (!lookUp->lookedUp) {
        ++LookUps::inTurn;
        return true;
    }
    ++LookUps::ahead;
    if (lookUp->foundAhead != found || lookUp->idsAhead != handler->GetObjectIDMap()->Count())
        ReportWarning("%s was looked up ahead among %u IDs", lookUp->GetID(), lookUp->idsAhead);
    return true;
}

class LookUpKind {
public:
    LookUpKind() {
        RecordKind kind{Tag4("XLOK"), [] { return static_cast<VRK3Form*>(new LookUpRecord()); }};
        kind.construct = &ConstructLookUp;
        kind.loadsInParallel = true;
        kind.findAhead = [](VRK3Form* record, const ObjectIDMap& ids, const VRK3File&) {
            auto* lookUp = static_cast<LookUpRecord*>(record);
            lookUp->lookedUp = true;
            lookUp->foundAhead = ids.Find(lookUp->refID.c_str());
            lookUp->idsAhead = ids.Count();
        };
        RegisterRecordKind(kind);
        LookUps::ahead = 0;
        LookUps::inTurn = 0;
    }
    ~LookUpKind() { UnregisterRecordKind(Tag4("XLOK")); }
};

// Look-ups made on the loading threads see the ID map exactly as the store
// sees it where it takes their records: before any object of the file, many
// blocks after the last object before them, and right after objects (where
// they are left to the store), naming objects stored before, after and never.
TEST_F(ParallelLoad, LooksUpAheadOnlyWhereTheMapStandsAsTheStoreFindsIt) {
    LookUpKind lookUpKind;
    std::vector<Rec> master;
    int n = 0;
    const auto lookUp = [&n](const std::string& names) {
        return Object("XLOK", "lookup" + Pad(++n), "", names);
    };
    // Objects that come later, and none.
    for (int i = 0; i < 20; ++i)
        master.push_back(lookUp(i % 2 ? "stat" + Pad(i) : "stat" + Pad(900 + i)));
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 40; ++i)
            master.push_back(Object("STAT", "stat" + Pad(round * 100 + i), std::string(i % 7, 'd')));
        // Right after the objects, then far enough on that the store is past them.
        for (int i = 0; i < 600; ++i)
            master.push_back(lookUp("stat" + Pad((i * 37) % 700)));
    }
    WriteDataFile("Base.qvm", true, {}, master, 300);
    WriteDataFile("Mod.qvp", false, {"Base.qvm"}, {Object("STAT", "stat" + Pad(999))}, 100);
    const StoreDump sequential = Load(1);
    ASSERT_TRUE(sequential.loaded);
    EXPECT_NE(sequential.warnings.find("lookup00002 finds nothing"), std::string::npos);
    EXPECT_NE(sequential.warnings.find("lookup00021 finds stat00000"), std::string::npos);
    EXPECT_NE(sequential.warnings.find("lookup00024 finds nothing"), std::string::npos);
    EXPECT_EQ(LookUps::ahead, 0);
    for (std::size_t block : {std::size_t(4096), std::size_t(0)}) {
        SCOPED_TRACE(block);
        ParallelRecordReader::SetBlockSize(block);
        LookUps::ahead = 0;
        LookUps::inTurn = 0;
        EXPECT_SAME_STORE(sequential, Load(3));
        // The records before the first object are always looked up ahead; in
        // small blocks the records far after the objects before them are too.
        EXPECT_GE(LookUps::ahead, block ? 600 : 20);
        EXPECT_GT(LookUps::inTurn, 0);
    }
}

// A loading thread that meets a record whose look-ups must wait until the
// loader is past the object record before it waits for the loader where the
// record's batch starts well after that object, rather than leaving the
// look-ups to the loader; nearer, it leaves them. The loader is held back
// until the threads have read as far ahead as they may.
TEST_F(ParallelLoad, LoadingThreadsWaitToLookUpWhereTheLoaderIsFarBehind) {
    std::vector<Rec> master{Object("STAT", "stat00001")};
    for (int i = 0; i < 1000; ++i)
        master.push_back(Object("XLOK", "lookup" + Pad(i), "", "stat00001"));
    WriteDataFile("Base.qvm", true, {}, master);
    constexpr std::size_t Block = 4096;
    ParallelRecordReader::SetBlockSize(Block);
    VRK3File file("Data Files\\", "Base.qvm");
    ASSERT_TRUE(file.Open(0, false));
    ObjectIDMap ids(64);
    std::uint32_t objectEnd = 0;
    int near = 0, nearAhead = 0, far = 0, farAhead = 0;
    {
        ParallelRecordReader reader(
            &file, 3, nullptr,
            [](std::uint32_t tag) {
                ParallelRecordReader::Plan plan;
                plan.route = tag == Tag4("XLOK") ? RecordRoute::Construct : RecordRoute::Object;
                plan.changesIDs = plan.route == RecordRoute::Object;
                if (tag == Tag4("XLOK")) {
                    plan.make = [] { return static_cast<VRK3Form*>(new LookUpRecord()); };
                    plan.findAhead = [](VRK3Form* record, const ObjectIDMap&, const VRK3File&) {
                        static_cast<LookUpRecord*>(record)->lookedUp = true;
                    };
                }
                return plan;
            },
            &ids);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        do {
            const std::uint32_t offset = file.GetFormOffset();
            reader.Reach(offset);
            if (file.GetFormTag() == Tag4("STAT"))
                objectEnd = offset + DataFileLayout::RecordHeaderSize + file.GetFormSize();
            PreparedRecord record;
            if (file.GetFormTag() != Tag4("XLOK") ||
                !reader.Take(offset, Tag4("XLOK"), RecordRoute::Construct, record))
                continue;
            const std::unique_ptr<VRK3Form> made(record.form);
            const bool ahead = static_cast<LookUpRecord*>(made.get())->lookedUp;
            // Two blocks on, a record's batch starts a block or more after the object.
            if (offset >= objectEnd + 2 * Block) {
                ++far;
                farAhead += ahead ? 1 : 0;
            } else {
                ++near;
                nearAhead += ahead ? 1 : 0;
            }
        } while (file.NextForm(true));
    }
    file.Close();
    EXPECT_GT(far, 500);
    EXPECT_EQ(farAhead, far);
    // The object's own block holds records the threads loaded before the loader reached it.
    EXPECT_LT(nearAhead, near);
}

// A record made ahead is the loader's once it takes it; every other one the
// reader ends, with its plan's destroy and once, whether the loader walked on
// past it or stopped before it.
// (Made on the loading threads, hence the atomic counts.)
struct CountedObject : TestObject {
    static inline std::atomic<int> made = 0;
    static inline std::atomic<int> live = 0;
    CountedObject() { ++made, ++live; }
    ~CountedObject() override { --live; }
};
std::atomic<int> endedByPlan = 0;
VRK3Form* MakeCountedObject() {
    return new CountedObject();
}
void EndCountedObject(VRK3Form* record) {
    ++endedByPlan;
    delete record;
}

TEST_F(ParallelLoad, EndsEachRecordMadeAheadThatTheLoaderDoesNotTake) {
    std::vector<Rec> master;
    for (int i = 0; i < 400; ++i)
        master.push_back(Object("STAT", "stat" + Pad(i), std::string(i % 50, 'd')));
    WriteDataFile("Base.qvm", true, {}, master);
    struct Case {
        int takeEvery; // 0: none
        int walkTo;    // the records the loader walks, of 401
    };
    for (const Case c : {Case{1, 401}, Case{2, 401}, Case{3, 150}, Case{0, 401}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.takeEvery << " " << c.walkTo);
        CountedObject::made = 0;
        CountedObject::live = 0;
        endedByPlan = 0;
        std::vector<std::unique_ptr<VRK3Form>> taken;
        VRK3File file("Data Files\\", "Base.qvm");
        ASSERT_TRUE(file.Open(0, false));
        {
            ParallelRecordReader reader(&file, 3, nullptr, [](std::uint32_t tag) {
                ParallelRecordReader::Plan plan;
                plan.route = RecordRoute::Object;
                if (tag == Tag4("STAT")) {
                    plan.make = &MakeCountedObject;
                    plan.destroy = &EndCountedObject;
                }
                return plan;
            });
            int walked = 0;
            do {
                reader.Reach(file.GetFormOffset());
                const bool take =
                    file.GetFormTag() == Tag4("STAT") && c.takeEvery && walked % c.takeEvery == 0;
                PreparedRecord record;
                if (take) {
                    ASSERT_TRUE(
                        reader.Take(file.GetFormOffset(), file.GetFormTag(), RecordRoute::Object, record));
                    taken.emplace_back(record.form);
                    // Taken once only.
                    EXPECT_FALSE(
                        reader.Take(file.GetFormOffset(), file.GetFormTag(), RecordRoute::Object, record));
                }
            } while (++walked < c.walkTo && file.NextForm(true));
            EXPECT_EQ(walked, c.walkTo);
        }
        file.Close();
        EXPECT_EQ(CountedObject::live.load(), static_cast<int>(taken.size()));
        EXPECT_EQ(endedByPlan.load(), CountedObject::made - static_cast<int>(taken.size()));
        // Past the first blocks, the records in them were made, and ended.
        if (c.takeEvery == 0 && c.walkTo == 401) {
            EXPECT_GT(endedByPlan.load(), 0);
        }
        taken.clear();
        EXPECT_EQ(CountedObject::live.load(), 0);
    }
}

// The object the store is given with a record made ahead is the record
// itself as an object, for the Object route and only there: a record of that
// route that is no object, or an object made for another route, comes
// without, by Take and PeekNext alike.
TEST_F(ParallelLoad, GivesTheFormAsAnObjectOnlyForAnObjectMadeForTheObjectRoute) {
    std::vector<Rec> master;
    for (int i = 0; i < 300; ++i) {
        const char* tags[] = {"STAT", "RACE", "MISC"};
        // Runs of each tag, for PeekNext, broken where the tag changes.
        master.push_back(Object(tags[i / 7 % 3], "rec" + Pad(i), "d"));
    }
    WriteDataFile("Base.qvm", true, {}, master);
    struct Case {
        const char* tag;
        RecordRoute route;
        VRK3Form* (*make)();
        bool object; // the record comes with its object
    };
    const Case cases[] = {
        {"STAT", RecordRoute::Object, &MakeTestObject, true},
        {"RACE", RecordRoute::Object, &MakeTestRace, false},
        {"MISC", RecordRoute::Construct, &MakeTestObject, false},
    };
    const auto caseOf = [&cases](std::uint32_t tag) -> const Case* {
        for (const Case& c : cases)
            if (Tag4(c.tag) == tag) return &c;
        return nullptr;
    };
    VRK3File file("Data Files\\", "Base.qvm");
    ASSERT_TRUE(file.Open(0, false));
    std::vector<std::unique_ptr<VRK3Form>> taken;
    int peeked = 0;
    {
        ParallelRecordReader reader(&file, 3, nullptr, [&caseOf](std::uint32_t tag) {
            ParallelRecordReader::Plan plan;
            if (const Case* c = caseOf(tag)) {
                plan.route = c->route;
                plan.make = c->make;
            }
            return plan;
        });
        const auto check = [&](const Case& c, const PreparedRecord& record) {
            SCOPED_TRACE(c.tag);
            ASSERT_NE(record.form, nullptr);
            taken.emplace_back(record.form);
            EXPECT_EQ(record.object, c.object ? dynamic_cast<VRK3Object*>(record.form) : nullptr);
            if (c.object) {
                EXPECT_NE(record.object, nullptr);
            }
        };
        do {
            reader.Reach(file.GetFormOffset());
            const Case* c = caseOf(file.GetFormTag());
            if (!c) continue;
            PreparedRecord record;
            ASSERT_TRUE(reader.Take(file.GetFormOffset(), file.GetFormTag(), c->route, record));
            check(*c, record);
            std::uint32_t last = file.GetFormOffset(), offset = 0, tag = 0;
            while (reader.PeekNext(last, c->route, record, offset, tag)) {
                reader.TakePeeked();
                check(*caseOf(tag), record);
                last = offset;
                ++peeked;
            }
            file.SetOffset(last);
        } while (file.NextForm(true));
    }
    file.Close();
    EXPECT_EQ(taken.size(), master.size());
    EXPECT_GT(peeked, 0);
}

// A kind of an object's tag whose records are no objects is kept as read,
// each of its records alike, whether made ahead (alone or in a run of its
// kind) or in turn.
TEST_F(ParallelLoad, KeepsAsReadTheRecordsOfAnObjectTagThatMakeNoObjects) {
    RecordKind notAnObject{MixedKinds::MakeTag4("STAT"), &MakeTestRace};
    notAnObject.loadsInParallel = true;
    RegisterRecordKind(notAnObject);
    WriteFiles(400);
    std::size_t unread = 0;
    const StoreDump sequential = Load(1, [&unread](DataHandler& handler) {
        EXPECT_EQ(handler.FindObject("stat00000"), nullptr);
        unread = handler.GetUnreadRecords().size();
    });
    // Those of the master (a tenth of 400, and its redefinitions) and the plug-in's.
    EXPECT_GT(unread, 80u);
    for (std::uint32_t threads : {2u, 5u}) {
        SCOPED_TRACE(threads);
        EXPECT_SAME_STORE(sequential, Load(threads));
    }
}

// Scripts and globals as list kinds, looked up by their IDs (races, by their
// record IDs, come with MixedKinds).
class ListKinds {
public:
    ListKinds() {
        for (const char* tag : {"SCPT", "GLOB"})
            RegisterRecordKind({MixedKinds::MakeTag4(tag), &MakeTestObject});
    }
    ~ListKinds() {
        for (const char* tag : {"SCPT", "GLOB"})
            UnregisterRecordKind(MixedKinds::MakeTag4(tag));
    }
};

// Each list of the store as "ID=data" in list order (a race's ID is its record ID).
std::string DescribeLists(DataHandler& handler) {
    std::string lines;
    for (DataHandler::RecordListKind kind :
         {DataHandler::Races, DataHandler::Scripts, DataHandler::Globals}) {
        for (LinkListNode* node = handler.GetRecordList(kind)->Head(); node; node = node->next) {
            auto* form = node->As<VRK3Form>();
            if (auto* race = dynamic_cast<TestRace*>(form))
                lines += race->raceID + "=" + race->name + "/" + race->data + " ";
            else if (auto* object = dynamic_cast<TestObject*>(form))
                lines += std::string(object->GetID()) + "=" + object->data + " ";
        }
        lines += "\n";
    }
    return lines;
}

// The list records a load finds again (redefined, merged or replaced) are the
// ones a walk of the list finds: the first whose lookup ID equals theirs
// without regard to case, whatever came before them in the file.
TEST_F(ParallelLoad, FindsListRecordsAgainAsASequentialLoadDoes) {
    ListKinds listKinds;
    std::vector<Rec> master;
    for (int i = 0; i < 300; ++i) {
        const std::string n = Pad(i);
        master.push_back({"RACE", {{"NAME", "race" + n + '\0'}, {"FNAM", "Race " + n + '\0'}}});
        master.push_back(Object("SCPT", "script" + n, "s" + n));
        master.push_back(Object("GLOB", "global" + n, "g" + n));
    }
    // Redefined in the master itself, under another case.
    master.push_back(Object("SCPT", "SCRIPT00007", "master again"));
    master.push_back(Object("GLOB", "Global00008", "master again"));
    WriteDataFile("Base.qvm", true, {}, master, 300);

    struct Case {
        Rec record;
        const char* shows; // in the lists' description afterwards
    };
    const std::vector<Case> cases = {
        // A redefinition in the plug-in merges into the master's record.
        {{"RACE", {{"NAME", "RACE00003\0"}, {"FNAM", "Changed\0"}, {"DATA", "d\0"}}},
         " race00003=Changed/d "},
        // Looked up by its record ID: a race named as another's ID is new.
        {{"RACE", {{"NAME", "race_new\0"}, {"FNAM", "race00004\0"}}}, " race_new=race00004/ "},
        // A script replaced twice: it moves to the end each time, the last wins.
        {Object("SCPT", "Script00005", "first"), ""},
        {Object("SCPT", "sCRIPT00005", "second"), " sCRIPT00005=second "},
        {Object("SCPT", "script00007", "plug-in"), " script00007=plug-in "},
        {Object("SCPT", "script_new", "new"), " script_new=new "},
        {Object("GLOB", "GLOBAL00008", "plug-in"), " global00008=plug-in "},
        {Object("GLOB", "global00299", "last"), " global00299=last \n"},
    };
    std::vector<Rec> plugin;
    for (const Case& c : cases)
        plugin.push_back(c.record);
    WriteDataFile("Mod.qvp", false, {"Base.qvm"}, plugin, 100);

    std::string sequentialLists;
    const StoreDump sequential =
        Load(1, [&](DataHandler& handler) { sequentialLists = DescribeLists(handler); });
    ASSERT_TRUE(sequential.loaded);
    for (const Case& c : cases)
        EXPECT_NE(sequentialLists.find(c.shows), std::string::npos) << c.shows;
    EXPECT_EQ(sequentialLists.find("first"), std::string::npos);
    EXPECT_EQ(sequentialLists.find("master again"), std::string::npos);

    for (std::size_t block : {std::size_t(4096), std::size_t(0)}) {
        SCOPED_TRACE(block);
        ParallelRecordReader::SetBlockSize(block);
        std::string lists;
        EXPECT_SAME_STORE(sequential, Load(3, [&](DataHandler& handler) { lists = DescribeLists(handler); }));
        EXPECT_EQ(lists, sequentialLists);
    }
}

} // namespace

namespace {
// A book whose Load, for the ID "cutter", cuts the master short at a page
// boundary as another program writing the file would.
std::size_t cutAt = 0;
class CuttingBook : public ShortIDObject {
public:
    bool Load(VRK3File* file) override {
        const bool loaded = ShortIDObject::Load(file);
        if (std::string(GetID()) == "cutter" &&
            ::truncate("Data Files/Base.qvm", static_cast<off_t>(cutAt)) != 0)
            ADD_FAILURE() << "the master could not be cut";
        return loaded;
    }
};
VRK3Form* MakeCuttingBook() {
    return new CuttingBook();
}
} // namespace

// The file is read in place; cut short while it loads, what lay past its
// new end reads as zeros, which end the load there with a warning, not the
// program.
TEST_F(ParallelLoad, AFileCutShortWhileItLoadsEndsThereWithAWarning) {
    RegisterRecordKind({MixedKinds::MakeTag4("BOOK"), &MakeCuttingBook});
    std::vector<Rec> master;
    for (int i = 0; i < 3000; ++i)
        master.push_back(i == 300 ? Object("BOOK", "cutter", "c") : Object("STAT", "stat" + Pad(i), "d"));
    WriteDataFile("Base.qvm", true, {}, master, 300);
    WriteDataFile("Mod.qvp", false, {"Base.qvm"}, {Object("MISC", "misc_new", "m")}, 100);
    const std::string bytes = datafile_test::ReadFileBytes("Data Files/Base.qvm");
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    cutAt = (bytes.find("cutter") / page + 2) * page;
    ASSERT_LT(cutAt + 4 * page, bytes.size());

    const StoreDump cut = Load(4);
    UnregisterRecordKind(MixedKinds::MakeTag4("BOOK"));
    EXPECT_NE(cut.records.find(" Base.qvm cutter\n"), std::string::npos);
    EXPECT_NE(cut.records.find(" Base.qvm stat00299\n"), std::string::npos);
    EXPECT_EQ(cut.records.find(" Base.qvm stat02999\n"), std::string::npos);
    EXPECT_NE(cut.warnings.find("File 'Base.qvm' was cut short while it was read"), std::string::npos);
    EXPECT_NE(cut.records.find("misc_new"), std::string::npos);
}
