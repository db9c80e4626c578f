/*
 * Saves and rereads data files through VRK3File and compares the results with bytes built by
 * helpers such as Record, Subrecord and HeaderRecord. Reading goes by Open, then NextForm from
 * record to record and NextChunk within one, where the first sub-record is current as soon as its
 * record is. Saving goes by CreateVRK, WriteHeader, SetRecordCount(0), the records,
 * WriteRecordCount and Close, which puts the temporary .vrk file in the target's place. The quiet
 * flag, the file replacer, the retry time and the file size limit belong to the whole process, so
 * a test that changes one must put it back.
 */
#include "records/VRK3File.h"

#include "DataFileBytes.h"
#include "platform/MessageBox.h"
#include "records/PtrList.h"
#include "records/Warnings.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace datafile_test;

namespace {

// Reports go to the log only; each test counts the ones it causes.
class QuietReports {
public:
    // The count is taken at the start instead of being reset, so nested instances each count from
    // their own beginning. The destructor restores the flag it found rather than false, so an
    // inner instance leaves the reports quiet for the outer one.
    QuietReports() : quiet_(WarningsQuiet), start_(WarningCount) { WarningsQuiet = true; }
    ~QuietReports() { WarningsQuiet = quiet_; }
    // Both values become signed before the subtraction, so the result compares with plain int
    // literals.
    long Count() const { return static_cast<long>(WarningCount) - static_cast<long>(start_); }

private:
    decltype(WarningsQuiet) quiet_;
    decltype(WarningCount) start_;
};

struct SubrecordData {
    uint32_t tag;
    std::string data;
};

struct RecordData {
    uint32_t tag;
    uint32_t flags;
    std::vector<SubrecordData> subrecords;
};

const std::vector<RecordData>& SampleRecords() {
    // The lengths are spelled out because the data holds zero bytes: built from the literal alone,
    // a string would end at the first one, and the 12 bytes of MCDT would shrink to none. The last
    // record ends in a sub-record without data, which a reader must not take for the end of the
    // record.
    static const std::vector<RecordData> records = {
        {MakeTag("STAT"),
         0x400,
         {{MakeTag("NAME"), std::string("wall\0", 5)}, {MakeTag("MODL"), std::string("x\\wall.nif\0", 11)}}},
        {MakeTag("MISC"),
         0x2020,
         {{MakeTag("NAME"), std::string("key\0", 4)},
          {MakeTag("MCDT"), std::string("\0\1\0\xff\x7f\0\0\0\0\0\0\x80", 12)}}},
        {MakeTag("GMST"),
         0,
         {{MakeTag("NAME"), std::string("iMax\0", 5)},
          {MakeTag("INTV"), std::string("\x10\0\0\0", 4)},
          {MakeTag("EMPT"), std::string()}}},
    };
    return records;
}

// Saves records into "Data Files\<name>" the way the saver does.
bool SavePlugin(VRK3File& file, const char* name, const std::vector<RecordData>& records) {
    if (!file.CreateVRK("Data Files\\", name, 1)) return false;
    file.WriteHeader();
    // Closing a record adds one to the count, so it has to start from zero here; the object may
    // still hold the count it read from an older file of the same name.
    file.SetRecordCount(0);
    for (const RecordData& record : records) {
        file.BeginForm(record.tag, record.flags);
        for (const SubrecordData& sub : record.subrecords)
            file.WriteChunk(sub.tag, sub.data.data(), static_cast<uint32_t>(sub.data.size()));
        file.CloseForm();
    }
    // How many records there are is known only now, so the count goes into the header written
    // earlier, at byte 320 of the file.
    file.WriteRecordCount();
    // Until this call the records stand in the temporary file. False means that a write failed or
    // the target could not be replaced, and the old target then keeps its bytes.
    return file.Close();
}

// Makes writes of this process fail past a file size, as a full disk would.
class LimitFileSize {
public:
    explicit LimitFileSize(rlim_t bytes) {
        // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // makes the write fail with an error instead, so this has to come before the limit is
        // lowered.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Only the soft limit is lowered. A process without special rights may raise that again up
        // to the hard limit, which the destructor depends on.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~LimitFileSize() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        // The limit is lifted first, so no write can meet it with the default handler back in
        // place.
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Reads from the current position to the end of the file, so the caller must have opened the file.
// The header record is not in the result, since the first NextForm moves past it.
std::vector<RecordData> ReadAllRecords(VRK3File& file) {
    std::vector<RecordData> records;
    while (file.NextForm(false)) {
        RecordData record{file.GetFormTag(), file.GetFormFlags(), {}};
        // NextForm has already reached the first sub-record, hence the loop that tests at its end.
        // Tag and size are both zero where there is none; a sub-record without data still has its
        // tag, as EMPT in the samples, and must be kept.
        if (file.GetChunkTag() || file.GetChunkSize()) {
            do {
                std::string data(file.GetChunkSize(), '\0');
                // A size of 0 means no limit here, so the string has to be as long as the
                // sub-record before the call.
                EXPECT_TRUE(file.GetChunkData(data.data(), 0));
                record.subrecords.push_back({file.GetChunkTag(), data});
            } while (file.NextChunk());
        }
        records.push_back(record);
    }
    return records;
}

} // namespace

TEST(VRK3File, RereadsSavedRecordsWithTheirTagsFlagsAndSubrecordBytes) {
    GameFolder game;
    QuietReports reports;
    VRK3File file("Data Files\\", "Test.qvp");
    // The constructor looks for the file and reads its header, so a missing file shows in the
    // status at once, and the record count and version below are known before Open.
    EXPECT_EQ(file.GetStatus(), VRK3File::StatusNotFound);
    ASSERT_TRUE(SavePlugin(file, "Test.qvp", SampleRecords()));
    // Close has renamed the temporary file, so none is left beside the target.
    EXPECT_FALSE(std::filesystem::exists(game.Data("Test.vrk")));

    VRK3File reread("Data Files\\", "Test.qvp");
    EXPECT_EQ(reread.GetStatus(), VRK3File::StatusOk);
    EXPECT_EQ(reread.GetRecordCount(), SampleRecords().size());
    EXPECT_FLOAT_EQ(reread.GetVersion(), 1.3f);
    ASSERT_TRUE(reread.Open(0));
    // Open stands on the header record itself; the records proper begin with the next NextForm.
    EXPECT_EQ(reread.GetFormTag(), MakeTag("VRK3"));
    const std::vector<RecordData> read = ReadAllRecords(reread);
    ASSERT_EQ(read.size(), SampleRecords().size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].tag, SampleRecords()[i].tag) << i;
        EXPECT_EQ(read[i].flags, SampleRecords()[i].flags) << i;
        ASSERT_EQ(read[i].subrecords.size(), SampleRecords()[i].subrecords.size()) << i;
        for (size_t k = 0; k < read[i].subrecords.size(); ++k) {
            EXPECT_EQ(read[i].subrecords[k].tag, SampleRecords()[i].subrecords[k].tag);
            EXPECT_EQ(read[i].subrecords[k].data, SampleRecords()[i].subrecords[k].data);
        }
    }
    EXPECT_EQ(reports.Count(), 0);
}

// A record header takes 16 bytes, with the size of its data at byte 4 and the flags at byte 12; a
// sub-record header takes 8, tag and size. The header record thus holds 8 + 300 = 308 bytes of
// data. HEDR's data starts at 24, and the count is its last four bytes, at 24 + 296 = 320.
TEST(VRK3File, PluginWithoutMastersHasA308ByteHeaderRecordAndItsCountAt320) {
    GameFolder game;
    QuietReports reports;
    VRK3File file("Data Files\\", "Plain.qvp");
    ASSERT_TRUE(SavePlugin(file, "Plain.qvp", SampleRecords()));
    const std::string bytes = ReadFileBytes(game.Data("Plain.qvp"));
    EXPECT_EQ(bytes.substr(0, 4), "VRK3");
    EXPECT_EQ(U32At(bytes, 4), 308u);
    EXPECT_EQ(U32At(bytes, 12), 0u);
    EXPECT_EQ(bytes.substr(16, 4), "HEDR");
    EXPECT_EQ(U32At(bytes, 20), 300u);
    EXPECT_EQ(U32At(bytes, 320), 3u);
    // The first record follows the header record directly, and each next one its predecessor.
    EXPECT_EQ(bytes.substr(324, 4), "STAT");
    // The size in a record's header leaves out the 16 bytes of the header itself, so they are
    // added to reach the next record.
    const size_t second = 324 + 16 + U32At(bytes, 328);
    EXPECT_EQ(bytes.substr(second, 4), "MISC");
}

// A HEDR of 296 bytes is one that stops right before the four bytes of the record count; it is
// accepted without a report and the count reads as zero. A size of 299 fits neither layout and is
// refused, with one report from the constructor.
TEST(VRK3File, HeaderOf296BytesReadsWithCountZeroAndOf299IsNotADataFile) {
    GameFolder game;
    QuietReports reports;
    WriteFileBytes(game.Data("Old.qvp"), HeaderRecord(296));
    WriteFileBytes(game.Data("Odd.qvp"), HeaderRecord(299));

    VRK3File old("Data Files\\", "Old.qvp");
    EXPECT_EQ(old.GetRecordCount(), 0u);
    EXPECT_FLOAT_EQ(old.GetVersion(), 1.3f);
    EXPECT_EQ(reports.Count(), 0);

    VRK3File odd("Data Files\\", "Odd.qvp");
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(odd.ReadHeader(), VRK3File::StatusNotDataFile);
    odd.Close();
}

TEST(VRK3File, RefusesFilesThatAreNotDataFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t result;
        long reports;
    };
    const std::vector<Case> cases = {
        {"empty file", "", VRK3File::StatusOk, 0},
        {"other first record", Record("ABCD", Subrecord("HEDR", HeaderData())), VRK3File::StatusNotDataFile,
         1},
        {"text file", "Hello, this is not a data file at all.\n", VRK3File::StatusNotDataFile, 1},
        {"shorter than a record header", "VRK3\x10", VRK3File::StatusNotDataFile, 1},
        {"header cut short", HeaderRecord().substr(0, 100), VRK3File::StatusNotDataFile, 2},
        {"no HEDR", Record("VRK3", Subrecord("MAST", std::string("a.qvm\0", 6))), VRK3File::StatusOk, 0},
    };
    // The constructor's reports are counted first, then ReadHeader is called once more for its
    // result. For the empty file that second call is left out, so only its count of zero and its
    // silence are checked. A file whose VRK3 record has no HEDR reads as ok, but with no records.
    for (const Case& c : cases) {
        GameFolder game;
        QuietReports reports;
        WriteFileBytes(game.Data("Bad.qvp"), c.bytes);
        VRK3File file("Data Files\\", "Bad.qvp");
        EXPECT_EQ(reports.Count(), c.reports) << c.what;
        EXPECT_EQ(file.GetRecordCount(), 0u) << c.what;
        if (!c.bytes.empty()) {
            QuietReports again;
            EXPECT_EQ(file.ReadHeader(), c.result) << c.what;
            file.Close();
        }
    }
}

// The limit given to GetChunkData is the whole buffer, its ending zero included: of 40 bytes, 31
// are kept and the 32nd becomes the zero. The call still returns true, and only the report tells
// of the cut.
TEST(VRK3File, CutsASubrecordLargerThanTheBufferAndReportsItOnce) {
    GameFolder game;
    QuietReports reports;
    const std::string name40(40, 'N');
    WriteFileBytes(game.Data("Long.qvp"),
                   HeaderRecord() + Record("STAT", Subrecord("NAME", name40) +
                                                       Subrecord("MODL", std::string("m.nif\0", 6))));
    VRK3File file("Data Files\\", "Long.qvp");
    ASSERT_TRUE(file.Open(0));
    ASSERT_TRUE(file.NextForm(false));
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(file.GetChunkData(buffer, 32));
    EXPECT_EQ(std::string(buffer), std::string(31, 'N'));
    EXPECT_EQ(reports.Count(), 1);
    // Reading goes on with the next sub-record.
    ASSERT_TRUE(file.NextChunk());
    EXPECT_EQ(file.GetChunkTag(), MakeTag("MODL"));
}

// GetChunkText takes the size of the field without the ending zero, so the caller's memory needs
// one byte more: 32 letters fill the field exactly, and the zero goes to the 33rd byte. A text
// that just fills its field is neither cut nor reported.
TEST(VRK3File, TerminatesTextsThatFillTheirFieldOrLackTheirZero) {
    GameFolder game;
    QuietReports reports;
    const std::string full(32, 'F');
    WriteFileBytes(game.Data("Text.qvp"), HeaderRecord(300, Subrecord("MAST", "Base.qvm") +
                                                                Subrecord("DATA", std::string(8, '\0'))) +
                                              Record("STAT", Subrecord("NAME", full)));
    VRK3File file("Data Files\\", "Text.qvp");
    ASSERT_EQ(file.GetMasterCount(), 1);
    EXPECT_STREQ(file.GetMasterName(1), "Base.qvm");
    ASSERT_TRUE(file.Open(0));
    ASSERT_TRUE(file.NextForm(false));
    char field[33];
    std::memset(field, 'x', sizeof field);
    EXPECT_TRUE(file.GetChunkText(field, 32));
    EXPECT_EQ(std::string(field), full);
    std::string text;
    EXPECT_TRUE(file.GetChunkText(text));
    EXPECT_EQ(text, full);
    EXPECT_EQ(reports.Count(), 0);
}

// A limit of 0 means none, which the text of 300 letters shows. A text larger than its limit is
// cut to one less than it and reported: "abcdef" with a limit of 3 becomes "ab".
TEST(VRK3File, ReadsATextSubrecordIntoAStringUpToItsFirstZero) {
    GameFolder game;
    QuietReports reports;
    std::string past = Subrecord("NAME", "abc");
    past.replace(4, 4, std::string("\x40\0\0\0", 4)); // claims 64 bytes
    const std::string longText(300, 'L');
    WriteFileBytes(game.Data("Texts.qvp"),
                   HeaderRecord() +
                       Record("STAT", Subrecord("NAME", std::string("ab\0cd", 5)) +
                                          Subrecord("MODL", "abcdef") + Subrecord("FNAM", "") +
                                          Subrecord("SCRI", longText) + Subrecord("TEXT", "xyz")) +
                       Record("MISC", past));
    struct Case {
        std::uint32_t maxSize;
        bool read;
        std::string text;
        int reports; // reports so far
    };
    const Case cases[] = {
        {0, true, "ab", 0},     // cut at its zero
        {3, true, "ab", 1},     // six bytes in a field of three: cut and reported
        {0, true, "", 1},       // an empty sub-record
        {0, true, longText, 1}, // longer than any short text
        {8, true, "xyz", 1},    // shorter than its field
    };
    // Into a string, and into memory the caller keeps, which is asked for
    // only once the sub-record's size is known to fit the file.
    for (const bool intoString : {true, false}) {
        SCOPED_TRACE(intoString ? "into a string" : "into the caller's memory");
        // Both rounds add to the same counter, so each compares with the count at its own start.
        const int before = reports.Count();
        VRK3File file("Data Files\\", "Texts.qvp");
        ASSERT_TRUE(file.Open(0));
        ASSERT_TRUE(file.NextForm(false));
        std::string text = "left from before, longer than the texts read into it";
        std::vector<char> kept;
        int asked = 0;
        const auto read = [&](std::uint32_t maxSize) {
            if (intoString) return file.GetChunkText(text, maxSize);
            // A value no text here has as its length, so the call must set it, to 0 as well when
            // nothing is read.
            std::size_t length = 99;
            const auto room = [&](std::size_t bytes) {
                ++asked;
                // Filled with letters, so the ending zero can only come from the read. The number
                // of bytes asked for has to include it.
                kept.assign(bytes, 'x');
                return kept.data();
            };
            const bool got = file.GetChunkTextInto(room, maxSize, length);
            text = got ? std::string(kept.data(), length) : "";
            EXPECT_EQ(length, got ? std::strlen(kept.data()) : 0u);
            return got;
        };
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(i);
            if (i) {
                ASSERT_TRUE(file.NextChunk());
            }
            EXPECT_EQ(read(cases[i].maxSize), cases[i].read);
            EXPECT_EQ(text, cases[i].text);
            // The string's own length must end at the first zero too: "ab\0cd" has to become a
            // string of 2 characters, not one of 5 that merely prints as "ab".
            EXPECT_EQ(text.size(), std::strlen(text.c_str()));
            EXPECT_EQ(reports.Count() - before, cases[i].reports);
        }
        // A sub-record past its record reads nothing, asks for no memory and
        // leaves the text empty.
        ASSERT_TRUE(file.NextForm(false));
        const int askedBefore = asked;
        // The text still holds "xyz" from the last case, so a failed read has to empty it rather
        // than leave it alone.
        EXPECT_FALSE(read(0));
        EXPECT_EQ(text, "");
        EXPECT_EQ(asked, askedBefore);
        EXPECT_EQ(reports.Count() - before, 2);
    }
}

// The sub-record claims 64 bytes in a record whose data is only 8 + 3 = 11 bytes long. Its tag can
// still be read, but its data is refused as a whole instead of being cut, and the buffer becomes
// an empty text.
TEST(VRK3File, ReportsSubrecordRunningPastItsRecord) {
    GameFolder game;
    QuietReports reports;
    std::string bad = Subrecord("NAME", "abc");
    bad.replace(4, 4, std::string("\x40\0\0\0", 4)); // claims 64 bytes
    WriteFileBytes(game.Data("Past.qvp"), HeaderRecord() + Record("STAT", bad) +
                                              Record("MISC", Subrecord("NAME", std::string("ok\0", 3))));
    VRK3File file("Data Files\\", "Past.qvp");
    ASSERT_TRUE(file.Open(0));
    ASSERT_TRUE(file.NextForm(false));
    EXPECT_EQ(file.GetChunkTag(), MakeTag("NAME"));
    char buffer[128] = "unchanged";
    EXPECT_FALSE(file.GetChunkData(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_FALSE(file.NextChunk());
    EXPECT_EQ(file.GetChunkTag(), 0u);
    // The next record is still found.
    ASSERT_TRUE(file.NextForm(false));
    EXPECT_EQ(file.GetFormTag(), MakeTag("MISC"));
}

TEST(VRK3File, MovesToASubrecordByItsOffsetAsTheWalkReachesIt) {
    GameFolder game;
    QuietReports reports;
    // The last sub-record claims more bytes than its record holds.
    std::string cut = Subrecord("DATA", std::string(8, 'd'));
    cut.replace(4, 4, std::string("\x40\0\0\0", 4));
    // Offsets count from the start of the record's data. With 8 bytes for each header the four
    // sub-records stand at 0, 13, 34 and 42, and the record's data is 58 bytes long.
    const std::string subrecords = Subrecord("NAME", std::string("door\0", 5)) +
                                   Subrecord("MODL", std::string(13, 'm')) + Subrecord("XSCL", "") + cut;
    WriteFileBytes(game.Data("Move.qvp"), HeaderRecord() + Record("DOOR", subrecords) +
                                              Record("MISC", Subrecord("NAME", std::string("ok\0", 3))));
    VRK3File file("Data Files\\", "Move.qvp");
    ASSERT_TRUE(file.Open(0));
    ASSERT_TRUE(file.NextForm(false));
    struct Reached {
        uint32_t offset, tag, size;
    };
    std::vector<Reached> walked;
    // The walk goes by headers alone, so it also reaches the last sub-record, whose claimed 64
    // bytes are not there.
    do
        walked.push_back({file.GetChunkOffset(), file.GetChunkTag(), file.GetChunkSize()});
    while (file.NextChunk());
    ASSERT_EQ(walked.size(), 4u);
    const long before = reports.Count();
    // Backwards, so that no answer can come from the walk before it.
    for (auto at = walked.rbegin(); at != walked.rend(); ++at) {
        SCOPED_TRACE(at->offset);
        ASSERT_TRUE(file.MoveToChunk(at->offset));
        EXPECT_EQ(file.GetChunkOffset(), at->offset);
        EXPECT_EQ(file.GetChunkTag(), at->tag);
        EXPECT_EQ(file.GetChunkSize(), at->size);
    }
    char name[8] = {};
    EXPECT_TRUE(file.GetChunkText(name, 7));
    EXPECT_STREQ(name, "door");
    // Moving reads headers only; the cut one is still reported once read.
    EXPECT_EQ(reports.Count(), before);
    ASSERT_TRUE(file.MoveToChunk(walked.back().offset));
    char data[64];
    EXPECT_FALSE(file.GetChunkData(data, sizeof data));
    EXPECT_EQ(reports.Count(), before + 1);
    // Where no header fits in the record there is no sub-record, as at the
    // walk's end.
    for (const uint32_t offset : {file.GetFormSize() - 4, file.GetFormSize(), 0xFFFFFFF0u}) {
        SCOPED_TRACE(offset);
        EXPECT_FALSE(file.MoveToChunk(offset));
        EXPECT_EQ(file.GetChunkTag(), 0u);
        EXPECT_EQ(file.GetChunkSize(), 0u);
    }
    // The failed moves leave no current sub-record but keep the current record, so the walk over
    // the records goes on from it.
    ASSERT_TRUE(file.NextForm(false));
    EXPECT_EQ(file.GetFormTag(), MakeTag("MISC"));
}

TEST(VRK3File, EndsTheWalkAtARecordOfSizeZeroWithAReport) {
    GameFolder game;
    QuietReports reports;
    WriteFileBytes(game.Data("Zero.qvp"), HeaderRecord() + Record("STAT", "") +
                                              Record("MISC", Subrecord("NAME", std::string("ok\0", 3))));
    VRK3File file("Data Files\\", "Zero.qvp");
    ASSERT_TRUE(file.Open(0));
    // A record without data is taken as a bad one and ends the walk, so MISC behind it is not
    // reached.
    EXPECT_FALSE(file.NextForm(false));
    EXPECT_EQ(reports.Count(), 1);
}

TEST(VRK3File, ReportsARecordCutShortByTheEndOfTheFile) {
    GameFolder game;
    QuietReports reports;
    const std::string whole =
        Record("STAT", Subrecord("NAME", std::string("wall\0", 5)) + Subrecord("MODL", std::string(40, 'm')));
    // The cut takes the last 10 bytes of MODL, so 30 of its 40 remain. The record is still
    // entered, with one report; NAME lies before the cut and reads as usual, MODL fails, and no
    // record follows.
    WriteFileBytes(game.Data("Cut.qvp"), HeaderRecord() + whole.substr(0, whole.size() - 10));
    VRK3File file("Data Files\\", "Cut.qvp");
    ASSERT_TRUE(file.Open(0));
    ASSERT_TRUE(file.NextForm(false));
    EXPECT_EQ(reports.Count(), 1);
    char name[32];
    EXPECT_TRUE(file.GetChunkText(name, 31));
    EXPECT_STREQ(name, "wall");
    ASSERT_TRUE(file.NextChunk());
    char model[64];
    EXPECT_FALSE(file.GetChunkData(model, sizeof model));
    EXPECT_FALSE(file.NextForm(false));
}

// The flag 0x1000 marks a record as ignored. NextForm(true) passes over such a record, while
// NextForm(false) stops at it like at any other.
TEST(VRK3File, SkipsIgnoredRecordsOnlyWhenAsked) {
    GameFolder game;
    QuietReports reports;
    WriteFileBytes(game.Data("Ign.qvp"), HeaderRecord() + Record("STAT", Subrecord("NAME", "a"), 0x1000) +
                                             Record("MISC", Subrecord("NAME", "b")));
    VRK3File file("Data Files\\", "Ign.qvp");
    ASSERT_TRUE(file.Open(0));
    ASSERT_TRUE(file.NextForm(true));
    EXPECT_EQ(file.GetFormTag(), MakeTag("MISC"));
    // After the rewind the next NextForm gives the first record behind the header record again.
    file.Rewind(true);
    ASSERT_TRUE(file.NextForm(false));
    EXPECT_EQ(file.GetFormTag(), MakeTag("STAT"));
    const uint32_t offset = file.GetFormOffset();
    ASSERT_TRUE(file.NextForm(false));
    // SetOffset needs the offset of a record's header. It loads the record and its first
    // sub-record, just as NextForm does.
    ASSERT_TRUE(file.SetOffset(offset));
    EXPECT_EQ(file.GetFormTag(), MakeTag("STAT"));
    EXPECT_EQ(file.GetChunkTag(), MakeTag("NAME"));
    // No record begins at the very end of the file; the failed move leaves no current record, so
    // the tag is 0.
    EXPECT_FALSE(file.SetOffset(file.GetFileSize()));
    EXPECT_EQ(file.GetFormTag(), 0u);
}

TEST(VRK3File, WritesARecordHeaderInPlace) {
    GameFolder game;
    QuietReports reports;
    WriteFileBytes(game.Data("Mark.qvp"), HeaderRecord() + Record("STAT", Subrecord("NAME", "a")) +
                                              Record("MISC", Subrecord("NAME", "b")));
    VRK3File file("Data Files\\", "Mark.qvp");
    ASSERT_TRUE(file.Open(0));
    ASSERT_TRUE(file.NextForm(false));
    // Header and offset are copied out before Close, since the file has to be opened a second time
    // for writing.
    VRK3File::FormHeader header = file.GetFormHeader();
    const uint32_t offset = file.GetFormOffset();
    file.Close();
    header.flags |= 0x1000;
    ASSERT_TRUE(file.Open(1, true));
    // Only the 16 bytes of the header are written over. Tag and size are those just read, so the
    // data behind it still fits and the walk can step over the record.
    ASSERT_TRUE(file.WriteFormHeaderAt(header, offset));
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(file.Open(0));
    ASSERT_TRUE(file.NextForm(true));
    EXPECT_EQ(file.GetFormTag(), MakeTag("MISC"));
}

TEST(VRK3File, LeftoverTemporaryFileIsDeletedOrReusedAsTheIniSays) {
    for (const bool reuse : {false, true}) {
        GameFolder game;
        QuietReports reports;
        game.SetIni(std::string("[General]\r\nUseExistingTempFile=") + (reuse ? "1" : "0") + "\r\n");
        WriteFileBytes(game.Data("Keep.qvp"), HeaderRecord());
        // Longer than the save, which comes to 469 bytes, so a reused file that is not shortened
        // would end in these bytes.
        const std::string stale(5000, '~');
        WriteFileBytes(game.Data("Keep.vrk"), stale);
        // A second name for the leftover file tells whether it was reused or replaced.
        std::filesystem::create_hard_link(game.Data("Keep.vrk"), game.Data("Leftover.lnk"));

        VRK3File file("Data Files\\", "Keep.qvp");
        ASSERT_TRUE(SavePlugin(file, "Keep.qvp", SampleRecords())) << reuse;
        const std::string saved = ReadFileBytes(game.Data("Keep.qvp"));
        // No stale bytes follow the new records either way.
        EXPECT_EQ(saved.find('~'), std::string::npos) << reuse;
        VRK3File reread("Data Files\\", "Keep.qvp");
        ASSERT_TRUE(reread.Open(0));
        EXPECT_EQ(ReadAllRecords(reread).size(), SampleRecords().size());
        // A hard link follows the file, not its name. If the leftover was reused, the link shows
        // the new save, even after the rename; if it was deleted and made anew, the link still
        // holds the old bytes.
        EXPECT_EQ(ReadFileBytes(game.Data("Leftover.lnk")), reuse ? saved : stale) << reuse;
    }
}

TEST(VRK3File, FailedRenameLeavesTheOldFileAndTheTemporaryFile) {
    GameFolder game;
    QuietReports reports;
    const std::string old = HeaderRecord() + Record("STAT", Subrecord("NAME", std::string("old\0", 4)));
    WriteFileBytes(game.Data("Safe.qvp"), old);
    // Stands in for the rename of the temporary file and always refuses. It is set for the class,
    // not for one object, so it is taken out again right after the save.
    VRK3File::SetFileReplacer([](const std::string&, const std::string&) { return false; });
    VRK3File file("Data Files\\", "Safe.qvp");
    EXPECT_FALSE(SavePlugin(file, "Safe.qvp", SampleRecords()));
    VRK3File::SetFileReplacer(nullptr);
    EXPECT_EQ(file.GetStatus(), VRK3File::StatusInUse);
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(ReadFileBytes(game.Data("Safe.qvp")), old);
    // The temporary file is complete, its record count included, so the rename is the last step of
    // a save and its refusal loses no records.
    const std::string temporary = ReadFileBytes(game.Data("Safe.vrk"));
    EXPECT_EQ(temporary.substr(0, 4), "VRK3");
    EXPECT_EQ(U32At(temporary, 320), SampleRecords().size());

    // With the old file missing, the leftover temporary file makes an open wait, then fail.
    std::filesystem::remove(game.Data("Safe.qvp"));
    // Shortened so that the wait ends soon. An open finds only the temporary file and takes it for
    // a save still going on; once that file is gone too, the status is plainly not found.
    VRK3File::SetRetryTime(30);
    EXPECT_FALSE(file.Open(0));
    EXPECT_EQ(file.GetStatus(), VRK3File::StatusSaveUnfinished);
    VRK3File::SetRetryTime(20000);
    std::filesystem::remove(game.Data("Safe.vrk"));
    EXPECT_FALSE(file.Open(0));
    EXPECT_EQ(file.GetStatus(), VRK3File::StatusNotFound);
}

TEST(VRK3File, WritesResolvesAndComparesItsMasters) {
    GameFolder game;
    QuietReports reports;
    WriteFileBytes(game.Data("Base.qvm"), HeaderRecord());
    WriteFileBytes(game.Data("Extra.qvm"), HeaderRecord() + Record("STAT", Subrecord("NAME", "a")));
    {
        VRK3File file("Data Files\\", "Child.qvp");
        ASSERT_TRUE(file.CreateVRK("Data Files\\", "Child.qvp", 1));
        // The masters are part of the header record, so they have to be added before WriteHeader.
        // The order of the calls gives their numbers, from 1.
        file.AddMaster("Base.qvm");
        file.AddMaster("Extra.qvm");
        file.WriteHeader();
        file.SetRecordCount(0);
        file.WriteRecordCount();
        ASSERT_TRUE(file.Close());
    }
    VRK3File child("Data Files\\", "Child.qvp");
    ASSERT_EQ(child.GetMasterCount(), 2);
    EXPECT_STREQ(child.GetMasterName(1), "Base.qvm");
    EXPECT_STREQ(child.GetMasterName(2), "Extra.qvm");
    EXPECT_EQ(child.GetMasterName(3), nullptr);
    EXPECT_FALSE(child.HaveMastersChanged());

    // Spelled unlike the name in the child's header, so resolving has to compare names without
    // regard to case.
    VRK3File base("Data Files\\", "BASE.QVM");
    VRK3File extra("Data Files\\", "Extra.qvm");
    // One master missing is enough to fail, and it is reported by name.
    EXPECT_FALSE(child.ResolveMasters({&extra}, true));
    EXPECT_EQ(reports.Count(), 1);
    PtrList list;
    // Appended in the reverse of the header's order: the numbers must come from the child's
    // header, not from the list. Number 0 stands for the file itself.
    list.Append(&extra);
    list.Append(&base);
    EXPECT_TRUE(child.ResolveMasters(list, true));
    EXPECT_EQ(child.GetMasterFile(0), &child);
    EXPECT_EQ(child.GetMasterFile(1), &base);
    EXPECT_EQ(child.GetMasterFile(2), &extra);
    EXPECT_EQ(child.GetMasterFile(3), nullptr);
    EXPECT_EQ(child.GetMasterIndex(&extra), 2);
    EXPECT_EQ(child.GetMasterIndex(&child), 0);

    // Without its STAT record the master is 16 + 9 = 25 bytes shorter than the size the child
    // stored for it when it was saved.
    WriteFileBytes(game.Data("Extra.qvm"), HeaderRecord());
    EXPECT_TRUE(child.HaveMastersChanged());
}

// The size of a master comes in a DATA sub-record behind its MAST. Without one there is nothing to
// compare, so even a master that does not exist is not taken as changed.
TEST(VRK3File, MasterWithoutItsSizeNeverCountsAsChanged) {
    GameFolder game;
    QuietReports reports;
    WriteFileBytes(game.Data("Half.qvp"), HeaderRecord(300, Subrecord("MAST", std::string("Gone.qvm\0", 9))));
    VRK3File file("Data Files\\", "Half.qvp");
    EXPECT_EQ(file.GetMasterCount(), 1);
    EXPECT_FALSE(file.HaveMastersChanged());
}

TEST(VRK3File, NotesAChangeOnDiskBySizeOrWriteTimeOnly) {
    GameFolder game;
    QuietReports reports;
    WriteFileBytes(game.Data("Disk.qvp"), HeaderRecord());
    VRK3File file("Data Files\\", "Disk.qvp");
    EXPECT_FALSE(file.IsChangedOnDisk());
    ASSERT_TRUE(file.Open(0));
    std::string bytes(file.GetChunkSize(), '\0');
    EXPECT_TRUE(file.GetChunkData(bytes.data(), 0)); // reading touches only the access time
    file.Close();
    ASSERT_TRUE(file.Open(0));
    file.Close();
    EXPECT_FALSE(file.IsChangedOnDisk());
    // The added record makes the file longer, so the change is found even if both writes happen to
    // get the same time.
    WriteFileBytes(game.Data("Disk.qvp"), HeaderRecord() + Record("STAT", Subrecord("NAME", "a")));
    ASSERT_TRUE(file.Open(0));
    file.Close();
    EXPECT_TRUE(file.IsChangedOnDisk());
}

// IDs are compared without regard to case, and a second new name for the same ID is reported and
// dropped. An ID that was not renamed comes back as it was given.
TEST(VRK3File, KeepsTheFirstNewNameOfARenamedID) {
    QuietReports reports;
    VRK3File file("", "none-such-file.qvp");
    file.AddRenamedObject("OldSword", "NewSword");
    file.AddRenamedObject("oldsword", "Other");
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_STREQ(file.GetRenamedID("OLDSWORD"), "NewSword");
    EXPECT_STREQ(file.GetRenamedID("Unchanged"), "Unchanged");
    // Old and new ID are both kept to 31 characters, so the entry is found under 31 letters and
    // not under the 40 it was added with.
    file.AddRenamedObject(std::string(40, 'a').c_str(), std::string(40, 'b').c_str());
    EXPECT_EQ(std::string(file.GetRenamedID(std::string(31, 'a').c_str())), std::string(31, 'b'));
}

TEST(VRK3File, MakesABackupBesideTheFile) {
    GameFolder game;
    QuietReports reports;
    WriteFileBytes(game.Data("Back.qvp"), HeaderRecord());
    VRK3File file("Data Files\\", "Back.qvp");
    EXPECT_TRUE(file.MakeBackup());
    EXPECT_EQ(ReadFileBytes(game.Data("pukcab.bak")), HeaderRecord());
}

TEST(VRK3File, KeepsFlagBitsOfTheHeaderAndWritesOnlyItsOwn) {
    GameFolder game;
    QuietReports reports;
    WriteFileBytes(game.Data("Flags.qvm"),
                   Record("VRK3", Subrecord("HEDR", HeaderData(300, 0xAB000013u, 0))));
    VRK3File file("Data Files\\", "Flags.qvm");
    EXPECT_TRUE(file.IsMaster());
    EXPECT_EQ(file.GetFileFlags() & 0xFF000010u, 0xAB000010u);
    file.SetSelected(true);
    file.SetActive(true);
    // Taking a file out of the selection also makes it inactive, so this one call undoes both
    // calls before it.
    file.SetSelected(false);
    EXPECT_FALSE(file.IsActive());
    ASSERT_TRUE(SavePlugin(file, "Flags.qvm", {}));
    // The flags are the second four bytes of HEDR's data, at 24 + 4. Of 0xAB000013 the bit 2 is
    // gone in the saved file, while the high byte and the bits 0x10 and 1 stand as they were read.
    EXPECT_EQ(U32At(ReadFileBytes(game.Data("Flags.qvm")), 24 + 4), 0xAB000011u);
}

TEST(VRK3File, ShowsTheSaveErrorBoxForARecordWithoutData) {
    GameFolder game;
    QuietReports reports;
    test::ModalAnswers answers;
    // The answer has to be there before the save, since CloseForm asks while it runs.
    answers.Answer(win::IDOK);
    VRK3File file("Data Files\\", "Empty.qvp");
    ASSERT_TRUE(file.CreateVRK("Data Files\\", "Empty.qvp", 1));
    file.WriteHeader();
    file.SetRecordCount(0);
    file.StartForm(MakeTag("STAT"));
    // The box is only a warning: the record stays in the file and in the count, and the result is
    // still ok.
    EXPECT_EQ(file.CloseForm(), VRK3File::StatusOk);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "Save error!!");
    EXPECT_NE(answers.asked()[0].text.find("Problem encountered saving form '"), std::string::npos);
    EXPECT_NE(answers.asked()[0].text.find("Form saved out with length 0.\n"), std::string::npos);
    EXPECT_EQ(answers.asked()[0].type, win::MB_ICONWARNING | win::MB_OK);
    // A second record still lands right after the first.
    file.StartForm(MakeTag("MISC"));
    file.WriteChunk(MakeTag("NAME"), "k", 2);
    file.CloseForm();
    file.WriteRecordCount();
    ASSERT_TRUE(file.Close());
    const std::string bytes = ReadFileBytes(game.Data("Empty.qvp"));
    // The empty record takes just the 16 bytes of its header, so the next one begins at 324 + 16 =
    // 340.
    EXPECT_EQ(bytes.substr(324 + 16, 4), "MISC");
    EXPECT_EQ(U32At(bytes, 320), 2u);
}

TEST(VRK3File, FailedWriteKeepsTheOldFileAndReportsTheSaveAsFailed) {
    GameFolder game;
    QuietReports reports;
    const std::string old = HeaderRecord() + Record("STAT", Subrecord("NAME", std::string("old\0", 4)));
    WriteFileBytes(game.Data("Full.qvp"), old);
    VRK3File file("Data Files\\", "Full.qvp");
    ASSERT_TRUE(file.CreateVRK("Data Files\\", "Full.qvp", 1));
    // The disk "fills up" after 20000 bytes of this process's writes.
    const LimitFileSize limit(20000);
    file.WriteHeader();
    file.SetRecordCount(0);
    const std::string data(1000, 'd');
    // Each record takes 16 + 8 + 1000 = 1024 bytes, so with the 324 bytes of the header the 20th
    // one crosses the limit of 20000. The rest are written after the failure.
    for (int i = 0; i < 40; ++i) {
        file.StartForm(MakeTag("STAT"));
        file.WriteChunk(MakeTag("DATA"), data.data(), static_cast<uint32_t>(data.size()));
        file.CloseForm();
    }
    file.WriteRecordCount();
    // The failure must be kept until here, as a saver may look at nothing but this result. The old
    // file is then not replaced, and the temporary one stays.
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.GetStatus(), VRK3File::StatusWriteFailed);
    EXPECT_GE(reports.Count(), 2);
    EXPECT_EQ(ReadFileBytes(game.Data("Full.qvp")), old);
    EXPECT_TRUE(std::filesystem::exists(game.Data("Full.vrk")));
}

TEST(VRK3File, FailsToCreateWhenTheTemporaryFileCannotBeMadeAndLeavesNoEmptyTarget) {
    GameFolder game;
    QuietReports reports;
    // The temporary file's name leads into a folder that does not exist.
    std::filesystem::create_symlink(game.Data("missing/New.vrk"), game.Data("New.vrk"));
    VRK3File::SetRetryTime(30);
    // Creating a file through a link whose folder is missing fails, while the target's own folder
    // can be written. That parts a failed temporary file from a target that cannot be made.
    VRK3File file("Data Files\\", "New.qvp");
    EXPECT_FALSE(file.CreateVRK("Data Files\\", "New.qvp", 1));
    // Put back before the checks, since the retry time holds for the tests that follow as well.
    VRK3File::SetRetryTime(20000);
    EXPECT_EQ(file.GetStatus(), VRK3File::StatusCreateFailed);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(game.Data("New.qvp")));
}

TEST(VRK3File, LogsItsReportsInTheirOwnWords) {
    GameFolder game;
    QuietReports reports;
    WriteFileBytes(game.Data("Odd.qvp"), HeaderRecord(299));
    WriteFileBytes(game.Data("Words.qvp"),
                   HeaderRecord(300, Subrecord("MAST", std::string("Gone.qvm\0", 9)) +
                                         Subrecord("DATA", std::string(8, '\0'))) +
                       Record("STAT", Subrecord("NAME", std::string(40, 'N'))) + Record("MISC", ""));
    { VRK3File odd("Data Files\\", "Odd.qvp"); }
    VRK3File file("Data Files\\", "Words.qvp");
    ASSERT_TRUE(file.Open(0));
    ASSERT_TRUE(file.NextForm(false));
    char name[32];
    EXPECT_TRUE(file.GetChunkData(name, sizeof name));
    // The place where the bad record begins: behind the 16 bytes of the current header and its
    // data. It is worked out before the failing NextForm, which leaves this record.
    const uint32_t bad = file.GetFormOffset() + 16 + file.GetFormSize();
    EXPECT_FALSE(file.NextForm(false));
    file.Close();
    EXPECT_FALSE(file.ResolveMasters(std::vector<VRK3File*>{}, true));
    file.AddRenamedObject("OldSword", "NewSword");
    file.AddRenamedObject("oldsword", "Other");

    // The log must hold the reports in the order of the calls above, with line ends of two bytes
    // and nothing between them. The cut text shows 31 letters, as the buffer of 32 keeps a byte
    // for its zero.
    const std::string expected =
        "File 'Odd.qvp' is not a valid VRK file.\r\n"
        "Chunk size 40 too big in chunk NAME_ID in form STAT_ID.\r\nMax size is 32, data truncated to \"" +
        std::string(31, 'N') +
        "\".\r\n"
        "Trying to load a bad form in VRK3File::NextForm.\r\nFile = Words.qvp\r\nOffset = " +
        std::to_string(bad) +
        "\r\n"
        "Missing Masterfile: Gone.qvm\r\n"
        "Object \"oldsword\" already renamed to \"NewSword\".\r\n";
    EXPECT_EQ(ReadFileBytes((std::filesystem::current_path() / "Warnings.txt").string()), expected);
    EXPECT_EQ(reports.Count(), 5);
}

// Each record is written whole once it is closed, with its size in its
// header: the bytes on disk are those of the records as written, whatever
// their sizes against the save's buffer, and a record never closed stands
// with size 0 before the next, as it always did.
TEST(VRK3File, WritesEveryRecordShapeWithItsSizeInItsHeader) {
    struct Case {
        const char* name;
        std::vector<std::string> subrecords; // of one STAT record, "" = an empty sub-record
        bool closed;
    };
    const std::string big(3u << 20, 'b'); // larger than the save's buffer
    // Two of these with their headers make 2 * (8 + 1048476) = 2096968 bytes, so the second
    // sub-record begins below 1 MiB and ends far above it.
    const std::string half((1u << 20) - 100, 'h');
    const std::vector<Case> cases = {
        {"no sub-records", {}, true},
        {"one small", {"wall"}, true},
        {"an empty sub-record", {""}, true},
        {"many small", std::vector<std::string>(500, "abc"), true},
        {"one larger than the buffer", {big}, true},
        {"across the buffer's end", {half, half}, true},
        {"left open", {"open"}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GameFolder game;
        QuietReports reports;
        test::ModalAnswers answers;
        // Only a record closed without data is worth a box.
        const bool box = test.closed && test.subrecords.empty();
        if (box) answers.Answer(win::IDOK);
        VRK3File file("Data Files\\", "Shapes.qvp");
        ASSERT_TRUE(file.CreateVRK("Data Files\\", "Shapes.qvp", 1));
        file.WriteHeader();
        file.SetRecordCount(0);
        file.StartForm(MakeTag("MISC"));
        file.WriteChunk(MakeTag("NAME"), "first", 6);
        file.CloseForm();
        std::string subrecords;
        file.BeginForm(MakeTag("STAT"), 0x400);
        for (const std::string& data : test.subrecords) {
            file.WriteChunk(MakeTag("DATA"), data.data(), static_cast<uint32_t>(data.size()));
            subrecords += Subrecord("DATA", data);
        }
        // Left open, the record has to be ended by the StartForm that follows, without a box or a
        // report.
        if (test.closed) file.CloseForm();
        file.StartForm(MakeTag("MISC"));
        file.WriteChunk(MakeTag("NAME"), "last", 5);
        file.CloseForm();
        file.WriteRecordCount();
        ASSERT_TRUE(file.Close());

        std::string middle = Record("STAT", subrecords, 0x400);
        // Its sub-records are still in the file, but the size in the header, at byte 4, stays 0.
        if (!test.closed) middle.replace(4, 4, std::string(4, '\0'));
        const std::string records = Record("MISC", Subrecord("NAME", std::string("first\0", 6))) + middle +
                                    Record("MISC", Subrecord("NAME", std::string("last\0", 5)));
        const std::string bytes = ReadFileBytes(game.Data("Shapes.qvp"));
        ASSERT_EQ(bytes.size(), 324u + records.size());
        EXPECT_TRUE(bytes.compare(324, std::string::npos, records) == 0);
        // A record enters the count when it is closed, so the open one is missing from it although
        // its bytes are there.
        EXPECT_EQ(U32At(bytes, 320), test.closed ? 3u : 2u);
        EXPECT_EQ(answers.asked().size(), box ? 1u : 0u);
        EXPECT_EQ(reports.Count(), 0);
    }
}

// A save of many megabytes goes to the file in many pieces, on a thread of
// their own while the next are written: the records must stand in the order
// written, each whole, and a header patched in place must land over its
// record's, also when the pieces before it are still on their way.
TEST(VRK3File, WritesManyPiecesOfRecordsInTheOrderWritten) {
    GameFolder game;
    QuietReports reports;
    VRK3File file("Data Files\\", "Many.qvp");
    ASSERT_TRUE(file.CreateVRK("Data Files\\", "Many.qvp", 1));
    file.WriteHeader();
    file.SetRecordCount(0);
    std::string records;
    uint32_t patchedOffset = 0;
    for (uint32_t index = 0; index < 3000; ++index) {
        // Mostly small records, every 700th one larger than a piece.
        std::string data(index % 700 == 350 ? (1u << 20) + 4321 : index * 37 % 5000, '\0');
        // The bytes depend on the record and on the place within it, so pieces that were swapped,
        // lost or written twice would show in the comparison.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>(index * 13 + i / 7);
        const std::string id = "id" + std::to_string(index) + std::string(1, '\0');
        // Taken before this record joins the expected bytes, so it is the offset where its header
        // begins; 324 is the length of the header record.
        if (index == 1500) patchedOffset = static_cast<uint32_t>(324 + records.size());
        file.BeginForm(MakeTag("MISC"), index % 2 ? 0x400 : 0);
        file.WriteChunk(MakeTag("NAME"), id.data(), static_cast<uint32_t>(id.size()));
        file.WriteChunk(MakeTag("DATA"), data.data(), static_cast<uint32_t>(data.size()));
        ASSERT_EQ(file.CloseForm(), VRK3File::StatusOk) << index;
        records += Record("MISC", Subrecord("NAME", id) + Subrecord("DATA", data), index % 2 ? 0x400 : 0);
    }
    // The 1500th record's header, written again with other flags once many pieces followed it.
    VRK3File::FormHeader header{};
    // Taken from the expected bytes, so tag and size stay right and only the flags change. The
    // same header then goes into the expected bytes, which keeps both sides equal.
    std::memcpy(&header, records.data() + (patchedOffset - 324), sizeof header);
    header.flags = 0x2020;
    ASSERT_TRUE(file.WriteFormHeaderAt(header, patchedOffset));
    records.replace(patchedOffset - 324, sizeof header, reinterpret_cast<const char*>(&header), sizeof header);
    file.WriteRecordCount();
    ASSERT_TRUE(file.Close());
    const std::string bytes = ReadFileBytes(game.Data("Many.qvp"));
    ASSERT_EQ(bytes.size(), 324u + records.size());
    EXPECT_TRUE(bytes.compare(324, std::string::npos, records) == 0);
    EXPECT_EQ(U32At(bytes, 320), 3000u);
    EXPECT_EQ(reports.Count(), 0);
}

// A disk that fills while earlier pieces are still on their way to it: the
// save stops as failed and the old file stays as it was.
TEST(VRK3File, WriteRefusedWhilePiecesAreOnTheirWayKeepsTheOldFile) {
    GameFolder game;
    QuietReports reports;
    test::ModalAnswers answers;
    const std::string old = HeaderRecord() + Record("STAT", Subrecord("NAME", std::string("old\0", 4)));
    WriteFileBytes(game.Data("Full.qvp"), old);
    VRK3File file("Data Files\\", "Full.qvp");
    ASSERT_TRUE(file.CreateVRK("Data Files\\", "Full.qvp", 1));
    bool refused = false;
    {
        // The limit holds for the whole process, so it also stops writes made on another thread.
        // At 10024 bytes a record, 324 + 523 * 10024 = 5242876 still fits below 5242880, and the
        // 524th record crosses it.
        const LimitFileSize limit(5u << 20);
        file.WriteHeader();
        file.SetRecordCount(0);
        const std::string data(10000, 'd');
        for (int i = 0; i < 2000 && !refused; ++i) {
            file.StartForm(MakeTag("STAT"));
            file.WriteChunk(MakeTag("DATA"), data.data(), static_cast<uint32_t>(data.size()));
            file.CloseForm();
            // The refused write may come to light some records after the one that crossed the
            // limit, so the status is asked after each record and no exact number is expected.
            refused = file.GetStatus() == VRK3File::StatusWriteFailed;
        }
        file.WriteRecordCount();
        EXPECT_FALSE(file.Close());
    }
    EXPECT_TRUE(refused); // found while writing, long before the last of 20 MB
    EXPECT_EQ(file.GetStatus(), VRK3File::StatusWriteFailed);
    EXPECT_GE(reports.Count(), 2);
    // The failure goes to the log and the status only. No answer was prepared, as no box may come
    // up.
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_EQ(ReadFileBytes(game.Data("Full.qvp")), old);
    EXPECT_TRUE(std::filesystem::exists(game.Data("Full.vrk")));
}
