/*
 * Checks how a requested path is turned into the place where the file is found: an archive entry,
 * a loose file or nothing. The fixture builds a work folder with loose files and one archive, sets
 * their ages and then starts the archives, so each test resolves against the same mix. The tests
 * cover the swap of texture extensions, the contest between loose and archived copies, paths with
 * a drive or a leading dot, and the limits of the caller's buffer.
 */
#include "records/DataPath.h"

#include "ArchiveTestFiles.h"
#include "records/Archives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace archivetest;

namespace {

// The master archive holds textures and a model; loose files lie beside it.
class DataPathTest : public ::testing::Test {
protected:
    // The files and their ages have to be in place before InitArchives, because start-up drops
    // archive entries that have a newer loose copy. The archive is set to -100 and rock.nif to
    // -200, so the archived rock stays; tree.nif keeps its fresh time and displaces the archived
    // tree.
    void SetUp() override {
        WriteText("Data Files/Textures/loose.dds", "loose dds");
        WriteText("Data Files/Textures/old.tga", "old tga");
        WriteText("Data Files/Textures/only.tga", "only tga");
        WriteText("Data Files/Meshes/rock.nif", "older loose rock");
        WriteText("Data Files/Meshes/tree.nif", "newer loose tree");
        WriteText("Data Files/Icons/photo.jpg", "jpg");
        WriteText("D:/art/y.dds", "drive dds");
        WriteText("D:/art/z.bmp", "drive bmp");
        WriteArchive("Data Files/Quenlith.zva", {{"textures\\a.dds", "A"},
                                                 {"textures\\old.dds", "archived dds"},
                                                 {"meshes\\rock.nif", "archived rock"},
                                                 {"meshes\\tree.nif", "archived tree"},
                                                 {"D:\\art\\y.dds", "never from here"}});
        SetAge("Data Files/Quenlith.zva", -100);
        for (const char* older : {"Data Files/Meshes/rock.nif", "Data Files/Textures/old.tga"})
            SetAge(older, -200);
        InitArchives();
    }
    // Runs before folder_ is destroyed, so the archives are shut while their files still exist.
    // One test shuts them itself, so a second shutdown has to be harmless.
    void TearDown() override { ShutdownArchives(); }

    struct Result {
        int kind;
        std::string path;
    };
    // The buffer starts out unset and is copied into a string whatever the kind, so
    // ResolveDataPath has to end it with a null even when nothing is found.
    static Result Resolve(const char* path) {
        char out[kDataPathSize];
        const int kind = ResolveDataPath(path, out);
        return {kind, out};
    }

    WorkFolder folder_;
};

TEST_F(DataPathTest, ResolvesRequestsToWhereTheFileWasFound) {
    struct Case {
        const char* request;
        int kind;
        const char* found;
    };
    // Texture requests try .dds first: "textures\a.tga" gives the archived "textures\a.dds", and
    // "only.tga" keeps its extension because no .dds exists for it. The rest of the request keeps
    // its spelling, so "Textures\A.TGA" becomes "Textures\A.dds". A path with a drive is found on
    // the drive, although the archive has an entry of the same name.
    const Case cases[] = {
        {"textures\\a.tga", kDataPathArchive, "textures\\a.dds"},
        {"Textures\\A.TGA", kDataPathArchive, "Textures\\A.dds"},
        {"textures\\a.bmp", kDataPathArchive, "textures\\a.dds"},
        {"textures\\loose.tga", kDataPathLoose, "Data Files\\textures\\loose.dds"},
        {"textures\\old.tga", kDataPathArchive, "textures\\old.dds"},
        {"textures\\only.tga", kDataPathLoose, "Data Files\\textures\\only.tga"},
        {"icons\\photo.jpg", kDataPathLoose, "Data Files\\icons\\photo.jpg"},
        {"meshes\\rock.nif", kDataPathArchive, "meshes\\rock.nif"}, // loose copy is older
        {"meshes\\tree.nif", kDataPathLoose, "Data Files\\meshes\\tree.nif"}, // entry dropped at start-up
        {"meshes/rock.nif", kDataPathLoose, "Data Files\\meshes/rock.nif"}, // "/" misses the archive
        {".\\Data Files\\Meshes\\rock.nif", kDataPathLoose, "Data Files\\Meshes\\rock.nif"},
        {"D:\\art\\y.bmp", kDataPathLoose, "D:\\art\\y.dds"},
        {"D:\\art\\z.bmp", kDataPathLoose, "D:\\art\\z.bmp"},
        {"meshes\\nowhere.nif", kDataPathMissing, ""},
        {"", kDataPathMissing, ""},
    };
    for (const Case& c : cases) {
        const Result result = Resolve(c.request);
        EXPECT_EQ(result.kind, c.kind) << c.request;
        EXPECT_EQ(result.path, c.found) << c.request;
    }
}

// The file lies two "Data Files" folders deep. With the leading dot the path is taken as it stands
// and misses; without it, "Data Files\" is put in front and the nested file is found.
TEST_F(DataPathTest, DotRelativePathIsNeverLookedUpBelowDataFiles) {
    WriteText("Data Files/Data Files/Meshes/ghost.nif", "wrong place");
    EXPECT_EQ(Resolve(".\\Data Files\\Meshes\\ghost.nif").kind, kDataPathMissing);
    EXPECT_EQ(Resolve("Data Files\\Meshes\\ghost.nif").kind, kDataPathLoose);
}

// The request and the result may share one buffer, so the request must not be overwritten while it
// is still needed. A null result buffer is allowed when only the kind matters.
TEST_F(DataPathTest, ResolvesIntoTheBufferItReadsFrom) {
    char path[kDataPathSize] = "meshes\\tree.nif";
    EXPECT_EQ(ResolveDataPath(path, path), kDataPathLoose);
    EXPECT_STREQ(path, "Data Files\\meshes\\tree.nif");
    EXPECT_EQ(ResolveDataPath("meshes\\rock.nif", nullptr), kDataPathArchive);
}

// The name has 7 + 240 + 4 = 251 characters, and 262 once "Data Files\" is in front. The file is
// written, yet the answer is missing because the full path does not fit. The old "stale" text
// shows that the buffer is emptied on failure.
TEST_F(DataPathTest, TreatsAPathTooLongForItsBufferAsMissing) {
    const std::string longName = "meshes\\" + std::string(240, 'x') + ".nif";
    WriteText("Data Files/Meshes/" + std::string(240, 'x') + ".nif", "long");
    char out[kDataPathSize] = "stale";
    EXPECT_EQ(ResolveDataPath(longName.c_str(), out), kDataPathMissing);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ResolveDataPath((longName + std::string(30, 'y')).c_str(), out), kDataPathMissing);
}

// Only a loose hit rewrites the path; an archive hit leaves it alone, since the entry name is
// already what the archive is asked for. With true as the second argument, the loose photo is not
// found at all.
TEST_F(DataPathTest, FindDataFileRewritesAHitBelowDataFilesInPlace) {
    char path[kDataPathSize] = "icons\\photo.jpg";
    EXPECT_EQ(FindDataFile(path, false), kDataPathLoose);
    EXPECT_STREQ(path, "Data Files\\icons\\photo.jpg");
    char skipped[kDataPathSize] = "icons\\photo.jpg";
    EXPECT_EQ(FindDataFile(skipped, true), kDataPathMissing);
    char archived[kDataPathSize] = "textures\\a.dds";
    EXPECT_EQ(FindDataFile(archived, false), kDataPathArchive);
    EXPECT_STREQ(archived, "textures\\a.dds");
}

// The older loose rock.nif, which loses to the archive in the table above, is found once the
// archived copy no longer competes.
TEST_F(DataPathTest, FindsOnlyLooseFilesOnceTheArchivesAreShut) {
    ShutdownArchives();
    EXPECT_EQ(Resolve("textures\\a.tga").kind, kDataPathMissing);
    EXPECT_EQ(Resolve("meshes\\rock.nif").path, "Data Files\\meshes\\rock.nif");
}

} // namespace
