/*
 * Checks how an archive file is opened, validated, searched and read. Most tests build an image in
 * memory, sometimes alter its bytes, write it below Data Files in a fresh folder and let the
 * Archive constructor read it. Entries are then found by hash, compared by stored name where there
 * is one, and opened by index. The remaining cases concern entries hidden on purpose, because
 * their data is damaged, or because a newer loose file replaces them. WarningCounter is created
 * before the Archive it watches, since the warnings come from the constructor.
 */
#include "records/Archive.h"

#include "ArchiveTestFiles.h"
#include "records/ArchiveFileStream.h"
#include "records/ArchiveHash.h"
#include "records/ArchiveLayout.h"
#include "platform/MessageBox.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>

using namespace archivetest;
using namespace ArchiveLayout;

namespace {

const Files kThree = {
    {"meshes\\rock.nif", "ROCK"},
    {"textures\\rock.dds", "rock texture"},
    {"icons\\ring.dds", "ring"},
};

// Looks up and opens in one go. The word returned for a miss matches no content used in these
// tests, so a missing entry cannot be mistaken for an empty or wrong one.
std::string ReadEntry(Archive& archive, const char* path) {
    std::int32_t index = -1;
    if (!archive.FindEntry(ComputeArchiveHash(path), path, &index))
        return "<missing>";
    auto stream = archive.OpenEntry(index);
    std::string bytes(static_cast<size_t>(stream->Size()), '\0');
    bytes.resize(stream->Read(bytes.data(), bytes.size()));
    return bytes;
}

// The image with entry records, name offsets and hashes of entries 0 and 1 swapped.
void SwapFirstTwoEntries(std::vector<unsigned char>& image) {
    const std::uint32_t count = GetU32(image, kCountField);
    const std::uint64_t hashTable = kHeaderSize + GetU32(image, kHashOffsetField);
    // The three tables are parallel: index i in each belongs to the same entry. Swapping in all of
    // them keeps every entry intact and upsets just the hash order.
    for (std::uint64_t at : {kHeaderSize, kHeaderSize + count * kRecordSize, hashTable}) {
        // Records and hashes are 8 bytes wide, name offsets 4. The loop exchanges the first two
        // slots byte by byte, so for the name offsets bytes 0 to 3 trade places with bytes 4 to 7.
        const std::uint64_t width = at == hashTable || at == kHeaderSize ? 8 : 4;
        for (std::uint64_t k = 0; k < width; ++k)
            std::swap(image[at + k], image[at + width + k]);
    }
}

TEST(Archive, ReadsEveryEntryByItsName) {
    WorkFolder folder;
    WriteArchive("Data Files/Test.zva", kThree);
    Archive archive("Data Files\\Test.zva");
    ASSERT_EQ(archive.GetCount(), 3);
    EXPECT_TRUE(archive.HasNames());
    EXPECT_EQ(ReadEntry(archive, "meshes\\rock.nif"), "ROCK");
    EXPECT_EQ(ReadEntry(archive, "textures\\rock.dds"), "rock texture");
    EXPECT_EQ(ReadEntry(archive, "icons\\ring.dds"), "ring");
    EXPECT_EQ(ReadEntry(archive, "icons\\other.dds"), "<missing>");
}

TEST(Archive, FindsAnEntryWhateverTheLetterCaseButNotWithForwardSlashes) {
    WorkFolder folder;
    WriteArchive("Data Files/Test.zva", kThree);
    Archive archive("Data Files\\Test.zva");
    EXPECT_EQ(ReadEntry(archive, "MESHES\\Rock.NIF"), "ROCK");
    EXPECT_EQ(ReadEntry(archive, "meshes/rock.nif"), "<missing>");
}

TEST(Archive, FindsAnEntryOfANamelessArchiveByHashAlone) {
    WorkFolder folder;
    WriteArchive("Data Files/Test.zva", kThree, false);
    Archive archive("Data Files\\Test.zva");
    ASSERT_EQ(archive.GetCount(), 3);
    EXPECT_FALSE(archive.HasNames());
    std::int32_t index = -1;
    ASSERT_TRUE(archive.FindEntry(ComputeArchiveHash("Textures\\Rock.dds"), "Textures\\Rock.dds", &index));
    // With no names stored there is nothing to compare the path with, so a matching hash alone
    // counts as a hit.
    EXPECT_EQ(archive.GetEntryName(index), nullptr);
    EXPECT_EQ(ReadEntry(archive, "textures\\rock.dds"), "rock texture");
}

// "abcde\x.nif" and "ebcda\x.nif" share a hash: bytes 0 and 4 of the first half swap places.
TEST(Archive, ShowsACollisionAndMissesWhenTheStoredNameDiffers) {
    WorkFolder folder;
    ASSERT_EQ(ComputeArchiveHash("abcde\\x.nif"), ComputeArchiveHash("ebcda\\x.nif"));
    WriteArchive("Data Files/Test.zva", {{"abcde\\x.nif", "stored"}});
    Archive archive("Data Files\\Test.zva");
    test::ModalAnswers answers;
    answers.Answer(win::IDOK);
    // The path has 11 characters, so its first half is the five bytes "ebcda". Bytes 0 and 4 are
    // both shifted by 0, since 8 * 4 mod 32 is 0, and exchanging them leaves the XOR unchanged.
    // The stored name is what tells the two paths apart. A null index pointer is accepted when the
    // caller needs no position.
    EXPECT_FALSE(archive.FindEntry(ComputeArchiveHash("ebcda\\x.nif"), "ebcda\\x.nif", nullptr));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "Collision between abcde\\x.nif and ebcda\\x.nif");
    EXPECT_EQ(answers.asked()[0].caption, "Hash map collision between two files");
    EXPECT_EQ(answers.asked()[0].type, win::MB_OK);
    EXPECT_EQ(ReadEntry(archive, "ABCDE\\X.NIF"), "stored");
}

TEST(Archive, DroppedEntryIsNeitherFoundNorOpened) {
    WorkFolder folder;
    WriteArchive("Data Files/Test.zva", kThree);
    Archive archive("Data Files\\Test.zva");
    std::int32_t index = -1;
    // A null path looks up by hash alone, even in an archive that has names.
    ASSERT_TRUE(archive.FindEntry(ComputeArchiveHash("icons\\ring.dds"), nullptr, &index));
    EXPECT_TRUE(archive.DropEntry(ComputeArchiveHash("icons\\ring.dds"), "icons\\ring.dds"));
    EXPECT_FALSE(archive.FindEntry(ComputeArchiveHash("icons\\ring.dds"), nullptr, nullptr));
    // The index was taken before the drop and still lies in range, so opening has to check the
    // dropped state itself and not rely on the look-up having failed.
    EXPECT_EQ(archive.OpenEntry(index), nullptr);
    EXPECT_FALSE(archive.DropEntry(ComputeArchiveHash("icons\\ring.dds"), "icons\\ring.dds"));
}

TEST(Archive, SkipsAnotherVersionOrAMissingFileWithoutAWarning) {
    WorkFolder folder;
    std::vector<unsigned char> image = BuildImage(kThree);
    PutU32(image, kVersionField, 257);
    WriteBytes("Data Files/Old.zva", image);
    WarningCounter warnings;
    // An unsupported version and an absent file both count as ordinary cases: no entries and no
    // warning, unlike the damaged tables in the next test.
    EXPECT_EQ(Archive("Data Files\\Old.zva").GetCount(), 0);
    EXPECT_EQ(Archive("Data Files\\Missing.zva").GetCount(), 0);
    EXPECT_EQ(warnings.Count(), 0);
}

// Each damaged header leaves the archive without entries and says so.
TEST(Archive, ReportsAndSkipsAnArchiveWhoseTablesDoNotFitTheFile) {
    const std::vector<unsigned char> good = BuildImage(kThree);
    const std::uint32_t hashOffset = GetU32(good, kHashOffsetField);
    struct Damage {
        const char* what;
        std::vector<unsigned char> image;
    };
    std::vector<Damage> cases;
    cases.push_back({"header cut short", std::vector<unsigned char>(good.begin(), good.begin() + 8)});
    cases.push_back({"negative count", good});
    // The top bit makes this count negative when read as a signed 32-bit number.
    PutU32(cases.back().image, kCountField, 0x80000000u);
    cases.push_back({"count that cannot fit", good});
    // A million entries would need 16 million bytes for their records and hashes alone, far more
    // than this small file holds.
    PutU32(cases.back().image, kCountField, 1000000);
    cases.push_back({"hash offset past the end", good});
    // The check must not wrap. Adding the 24 bytes of three hashes to 0xFFFFFFF0 in 32 bits gives
    // 8, which would look like a position inside the file.
    PutU32(cases.back().image, kHashOffsetField, 0xFFFFFFF0u);
    cases.push_back({"hash table over the entry records", good});
    // Three records take 24 bytes, so a hash table at 8 would start inside the second one.
    PutU32(cases.back().image, kHashOffsetField, 8);
    cases.push_back({"hash table over the name offsets", good});
    // This gives 28. The name offsets occupy bytes 24 to 35 after the header, so the hash table
    // would begin at the second of them.
    PutU32(cases.back().image, kHashOffsetField, 3 * 8 + 4);
    // Hash offsets count from the end of the header, so keeping this many bytes from the start of
    // the image cuts off the end of the names and the whole hash table.
    cases.push_back({"tables cut short", std::vector<unsigned char>(good.begin(), good.begin() + hashOffset)});
    for (const Damage& damage : cases) {
        WorkFolder folder;
        WriteBytes("Data Files/Bad.zva", damage.image);
        WarningCounter warnings;
        Archive archive("Data Files\\Bad.zva");
        EXPECT_EQ(archive.GetCount(), 0) << damage.what;
        EXPECT_EQ(warnings.Count(), 1) << damage.what;
        EXPECT_EQ(archive.OpenEntry(0), nullptr) << damage.what;
    }
}

// Entries are sorted by hash: find where a given name landed.
std::int32_t IndexOf(const std::vector<unsigned char>& image, const char* name) {
    const ArchiveHash hash = ComputeArchiveHash(name);
    const std::uint64_t hashTable = kHeaderSize + GetU32(image, kHashOffsetField);
    // Both halves must match, because different paths can share one of them. The loop reads the
    // image directly, so the index does not depend on the Archive code under test; a name that is
    // absent gives -1.
    for (std::uint32_t i = 0; i < GetU32(image, kCountField); ++i)
        if (GetU32(image, hashTable + i * kHashSize) == hash.first &&
            GetU32(image, hashTable + i * kHashSize + 4) == hash.second)
            return static_cast<std::int32_t>(i);
    return -1;
}

TEST(Archive, ReportsAndDropsAnEntryWhoseBytesOrNameLieOutsideTheFile) {
    const std::vector<unsigned char> good = BuildImage(kThree);
    const std::uint32_t count = GetU32(good, kCountField);
    // Each entry has an 8-byte record and a 4-byte name offset before the names. For kThree the
    // hash offset is 85, and 85 - 36 leaves a name block of 49 bytes, so offsets 0 to 48 are
    // inside it and 49 is the first one outside.
    const std::uint32_t nameBlock = static_cast<std::uint32_t>(GetU32(good, kHashOffsetField) - count * 12);
    const std::int32_t ring = IndexOf(good, "icons\\ring.dds");
    const std::uint64_t record = kHeaderSize + static_cast<std::uint64_t>(ring) * kRecordSize;
    const std::uint64_t nameOffset = kHeaderSize + count * kRecordSize + static_cast<std::uint64_t>(ring) * 4;
    struct Damage {
        const char* what;
        std::uint64_t at;
        std::uint32_t value;
    };
    // Each case overwrites one field of the ring entry. Using the block's own size as a name
    // offset tests the exact boundary, while the very large values test sums that could overflow.
    const Damage cases[] = {
        {"offset past the end", record + kRecordOffsetField, 0x7FFFFFFFu},
        {"size past the end", record + kRecordSizeField, 0xFFFFFFFFu},
        {"name offset outside the name block", nameOffset, nameBlock},
        {"name offset far outside", nameOffset, 0xFFFFFFFFu},
    };
    for (const Damage& damage : cases) {
        WorkFolder folder;
        // Starts from a fresh copy each time, so the damage of one case does not carry over into
        // the next.
        std::vector<unsigned char> image = good;
        PutU32(image, damage.at, damage.value);
        WriteBytes("Data Files/Bad.zva", image);
        WarningCounter warnings;
        Archive archive("Data Files\\Bad.zva");
        EXPECT_EQ(warnings.Count(), 1) << damage.what;
        EXPECT_TRUE(archive.IsDropped(ring)) << damage.what;
        EXPECT_EQ(archive.OpenEntry(ring), nullptr) << damage.what;
        EXPECT_EQ(ReadEntry(archive, "icons\\ring.dds"), "<missing>") << damage.what;
        // One bad entry costs just that entry; its neighbours must stay readable.
        EXPECT_EQ(ReadEntry(archive, "meshes\\rock.nif"), "ROCK") << damage.what;
    }
}

TEST(Archive, DropsAnEntryWhoseNameRunsOffTheEndOfTheNameBlock) {
    WorkFolder folder;
    std::vector<unsigned char> image = BuildImage(kThree);
    // The last byte before the hash table is the zero that ends the last name. Replacing it leaves
    // that name without an end inside the block, and reading on would run into the hashes.
    const std::uint64_t lastNul = kHeaderSize + GetU32(image, kHashOffsetField) - 1;
    ASSERT_EQ(image[lastNul], 0);
    image[lastNul] = 'x';
    WriteBytes("Data Files/Bad.zva", image);
    WarningCounter warnings;
    Archive archive("Data Files\\Bad.zva");
    EXPECT_EQ(warnings.Count(), 1);
    // The last name belongs to index 2 because names are laid out in the same order as the sorted
    // entries.
    EXPECT_EQ(archive.GetEntryName(2), nullptr);
    EXPECT_TRUE(archive.IsDropped(2));
    EXPECT_NE(archive.GetEntryName(0), nullptr);
}

TEST(Archive, SortsAHashTableThatIsOutOfOrder) {
    WorkFolder folder;
    std::vector<unsigned char> image = BuildImage(kThree);
    SwapFirstTwoEntries(image);
    WriteBytes("Data Files/Unsorted.zva", image);
    WarningCounter warnings;
    Archive archive("Data Files\\Unsorted.zva");
    // Sorting has to move the records and name offsets along with the hashes. If it moved the
    // hashes alone, the reads below would return the content of another entry.
    EXPECT_EQ(warnings.Count(), 1);
    EXPECT_EQ(ReadEntry(archive, "meshes\\rock.nif"), "ROCK");
    EXPECT_EQ(ReadEntry(archive, "textures\\rock.dds"), "rock texture");
    EXPECT_EQ(ReadEntry(archive, "icons\\ring.dds"), "ring");
}

TEST(Archive, DropsEntriesThatANewerLooseFileReplaces) {
    WorkFolder folder;
    WriteText("Data Files/Meshes/Rock.nif", "newer");
    WriteText("Data Files/textures/rock.dds", "older");
    WriteArchive("Data Files/Test.zva", kThree);
    // The ages are set after all the files are written, because writing a file renews its
    // modification time. The archive lies 100 seconds back: the rock mesh at 0 is newer and hides
    // its entry, the texture at -200 is older and does not.
    SetAge("Data Files/Test.zva", -100);
    SetAge("Data Files/Meshes/Rock.nif", 0);
    SetAge("Data Files/textures/rock.dds", -200);
    Archive archive("Data Files\\Test.zva");
    EXPECT_EQ(ReadEntry(archive, "meshes\\rock.nif"), "<missing>");
    EXPECT_EQ(ReadEntry(archive, "textures\\rock.dds"), "rock texture");
}

TEST(Archive, NamelessArchiveDropsEntriesOfNewerFilesBelowMeshesAndTextures) {
    WorkFolder folder;
    const Files files = {
        {"meshes\\rock.nif", "ROCK"},
        {"meshes\\sub\\tree.nif", "TREE"},
        {"meshes\\.svn\\x.nif", "X"},
        {"icons\\ring.dds", "RING"},
    };
    // Without names the archive cannot tell which loose files to look for, so the folders are
    // scanned and the paths found there are hashed instead.
    WriteArchive("Data Files/Test.zva", files, false);
    SetAge("Data Files/Test.zva", -100);
    for (const char* loose : {"Data Files/Meshes/Sub/Tree.nif", "Data Files/Meshes/.svn/x.nif",
                              "Data Files/Meshes/rock.nif", "Data Files/Icons/ring.dds"})
        WriteText(loose, "loose");
    SetAge("Data Files/Meshes/rock.nif", -200);
    Archive archive("Data Files\\Test.zva");
    EXPECT_EQ(ReadEntry(archive, "meshes\\sub\\tree.nif"), "<missing>");
    EXPECT_EQ(ReadEntry(archive, "meshes\\.svn\\x.nif"), "X");     // hidden folders are not scanned
    EXPECT_EQ(ReadEntry(archive, "meshes\\rock.nif"), "ROCK");     // older loose file
    EXPECT_EQ(ReadEntry(archive, "icons\\ring.dds"), "RING");      // only art folders are scanned
}

TEST(Archive, NamelessArchiveKeepsItsEntriesWhenArchivesAreTriedFirst) {
    WorkFolder folder;
    WriteText("Quenlith.ini", "[General]\r\nTryArchiveFirst=1\r\n");
    WriteArchive("Data Files/Test.zva", {{"meshes\\rock.nif", "ROCK"}}, false);
    SetAge("Data Files/Test.zva", -100);
    WriteText("Data Files/Meshes/rock.nif", "loose");
    Archive archive("Data Files\\Test.zva");
    // The loose file is newer and lies below Meshes, so it would normally hide the entry; the ini
    // setting alone keeps it. The ini must exist before the Archive is constructed.
    EXPECT_EQ(ReadEntry(archive, "meshes\\rock.nif"), "ROCK");
}

} // namespace
