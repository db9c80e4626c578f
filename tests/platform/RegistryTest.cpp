/*
 * Checks the Windows registry calls over a text file that stands in for the registry. The fixture
 * points them at a file in a temporary folder, and tests either store values through the calls or
 * write the file by hand and have it read again by setting its path anew. Key and value names are
 * matched without regard to case. Damaged input is covered as well, since the file can be changed
 * from outside: a bad line or key is dropped and the rest stays readable.
 */
#include "platform/Registry.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <string>

using namespace win;

namespace {

// Gives each test a registry of its own, so no test sees the keys of another or touches the file
// that was set before.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // The old path has to be read before it is replaced, as TearDown puts it back. The fixture
        // creates neither the new file nor its folders, so storing the first value has to make
        // them.
        previous_ = platform::RegistryFile();
        platform::SetRegistryFile(dir_.Path("config/kostrel/registry.reg"));
    }
    // Google Test runs this even after a failed ASSERT, so the path is restored in that case too.
    void TearDown() override { platform::SetRegistryFile(previous_); }

    // Creates the key with its missing parents, or opens it if it exists. The caller owns the
    // handle and closes it with RegCloseKey. A failure is recorded with EXPECT because ASSERT
    // can't be used in a function that returns a value, and the result may then be null.
    HKEY Create(const char* path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    // The folder is destroyed with the fixture, after TearDown has turned the registry away from
    // the file in it.
    test::TempDir dir_;
    std::string previous_;
};

TEST_F(Registry, NumbersTextsAndBlocksRoundTripThroughTheFile) {
    HKEY key = Create("Software\\VRK\\Kostrel\\Default Windows");
    const DWORD number = 0xDEADBEEF;
    // Quotes and a backslash are characters the file format itself uses, so they must be escaped
    // on writing and restored on reading.
    const char text[] = "Render \"Window\"\\x";
    // The block starts with a zero and ends with 0xFF, which checks that it is kept by length and
    // not as a string.
    const BYTE block[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(RegSetValueExA(key, "Light Radius", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    // The size of a text includes its terminator, and the query further down has to give back that
    // same size.
    ASSERT_EQ(RegSetValueExA(key, "Title", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Placement", 0, REG_BINARY, block, sizeof block), ERROR_SUCCESS);
    RegCloseKey(key);

    // A fresh read of the file, as another run of the editor sees it.
    platform::SetRegistryFile(dir_.Path("config/kostrel/registry.reg"));
    // The path is spelled in another case than the one that created the key, and so are two of the
    // value names below.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\vrk\\KOSTREL\\default windows", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0, got = 0, size = sizeof got;
    EXPECT_EQ(RegQueryValueExA(key, "light radius", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(got, number);
    char textBack[64] = {};
    // The size is both input and output. After the number it holds 4, which would be too small for
    // the text, so it is set to the buffer's size before each query.
    size = sizeof textBack;
    EXPECT_EQ(RegQueryValueExA(key, "TITLE", nullptr, &type, reinterpret_cast<BYTE*>(textBack), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, sizeof text);
    EXPECT_STREQ(textBack, text);
    BYTE blockBack[8] = {};
    size = sizeof blockBack;
    EXPECT_EQ(RegQueryValueExA(key, "Placement", nullptr, &type, blockBack, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, sizeof block);
    EXPECT_EQ(std::memcmp(blockBack, block, sizeof block), 0);
    RegCloseKey(key);
}

TEST_F(Registry, MissingKeysAndValuesReadAsMissing) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nowhere", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A failed open must not leave something in the variable that looks like a handle.
    EXPECT_EQ(key, nullptr);
    key = Create("Software\\Here");
    DWORD value = 77, size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(value, 77u); // untouched, not zeroed
    RegCloseKey(key);
}

TEST_F(Registry, SmallBufferGetsTheSizeNeeded) {
    HKEY key = Create("Software\\Here");
    const char text[] = "twelve chars";
    RegSetValueExA(key, "T", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    char small[4];
    DWORD size = sizeof small;
    // The text needs 13 bytes, 12 characters and the terminator, and the buffer has 4. The call
    // fails but reports the 13, so a caller can try again with enough room.
    EXPECT_EQ(RegQueryValueExA(key, "T", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof text);
    size = 0;
    // Without a buffer the call is a question about the size, so it succeeds even though the size
    // passed in is 0.
    EXPECT_EQ(RegQueryValueExA(key, "T", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof text);
    RegCloseKey(key);
}

TEST_F(Registry, DeletesValuesAndEmptyKeysOnly) {
    HKEY key = Create("Software\\A\\B");
    const DWORD one = 1;
    RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    EXPECT_EQ(RegDeleteValueA(key, "v"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "v"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // The key still holds the subkey B, so it can't be deleted. Once B is gone the same call
    // succeeds, which means a tree has to be removed from the bottom up.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\A"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "software\\a\\b"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\A"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, EnumeratesSubkeysAndValues) {
    // The keys are made in the reverse of the expected order. They come back sorted without regard
    // to case: by plain bytes 'Z' (0x5A) would come before 'a' (0x61). Closing a handle leaves its
    // key in place.
    RegCloseKey(Create("Software\\E\\Zeta"));
    RegCloseKey(Create("Software\\E\\alpha"));
    HKEY key = Create("Software\\E");
    char name[32];
    DWORD size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "alpha");
    // The call replaced the size with the length of "alpha", 5. Unless it is reset, the next call
    // would take the buffer to be just that long.
    size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(key, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Zeta");
    size = sizeof name;
    // An index one past the last subkey ends the enumeration, which is how a caller's loop knows
    // when to stop.
    EXPECT_EQ(RegEnumKeyExA(key, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST_F(Registry, DamagedLinesLoseOnlyThemselves) {
    // One sound value is followed by a number with letters that aren't hex digits, a name without
    // its closing quote, and a block with a bad digit.
    dir_.Write("config/kostrel/registry.reg",
               "[HKEY_CURRENT_USER\\Software\\X]\n\"Good\"=dword:00000005\n\"Bad\"=dword:zz\n\"Worse\n"
               "\"Hex\"=hex(3):0g\n");
    // The file was written behind the back of the registry calls, so its path is set again to have
    // it read.
    platform::SetRegistryFile(dir_.Path("config/kostrel/registry.reg"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\X", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "Good", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 5u);
    // A damaged value counts as missing. It doesn't turn into a zero or an empty block, which a
    // caller would take for a stored setting.
    EXPECT_EQ(RegQueryValueExA(key, "Bad", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "Hex", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(Registry, RejectsHandlesThatAreNotOpen) {
    HKEY key = Create("Software\\H");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The handle keeps its old value in the variable, so the calls have to recognise by themselves
    // that it is closed, both for closing and for setting a value.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_INVALID_HANDLE);
}

} // namespace

namespace {

TEST_F(Registry, KeyHeadersOfTheFileAreNormalised) {
    // The first header names the root in lower case and is accepted. The second starts with no
    // known root, and the third is the root without a subkey; both are dropped with their values.
    dir_.Write("config/kostrel/registry.reg",
               "[hkey_current_user\\Software\\N]\n\"A\"=dword:00000001\n[Nowhere\\X]\n\"B\"=dword:00000002\n"
               "[HKEY_CURRENT_USER]\n\"C\"=dword:00000003\n");
    platform::SetRegistryFile(dir_.Path("config/kostrel/registry.reg"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\N", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "A", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    char name[32];
    DWORD nameSize = sizeof name;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "N");
    nameSize = sizeof name;
    // "N" is the sole subkey, so the lower-case header led to the usual root and the dropped
    // header left no key here.
    EXPECT_EQ(RegEnumKeyExA(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
    // The predefined root can be queried without opening it, and the value under the bare root
    // header was not kept.
    EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "C", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, SettingTheValueThatIsStoredDoesNotRewriteTheFile) {
    HKEY key = Create("Software\\Same");
    const DWORD one = 1, two = 2;
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    struct stat before {};
    // Saving puts a new file in place of the old one, which shows as a changed inode number.
    // Comparing inodes reveals a rewrite even when the content is the same, and even within the
    // resolution of the file times.
    ASSERT_EQ(::stat(platform::RegistryFile().c_str(), &before), 0);
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    struct stat same {};
    ASSERT_EQ(::stat(platform::RegistryFile().c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino) << "the file was replaced";
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_SUCCESS);
    struct stat changed {};
    ASSERT_EQ(::stat(platform::RegistryFile().c_str(), &changed), 0);
    // The counterpart to the check above: a value that differs must change the inode, otherwise
    // the equal numbers would prove nothing.
    EXPECT_NE(changed.st_ino, before.st_ino);
    RegCloseKey(key);
}

// A damaged file whose key names hold a zero byte or an empty part would give
// subkeys that enumerate with an empty name, and an empty name opens the key
// itself, so a walk of the keys would never end: such keys are refused.
TEST_F(Registry, KeyNamesWithAZeroByteOrAnEmptyPartAreRefused) {
    std::string text = "[HKEY_CURRENT_USER\\Software\\Good]\n\"A\"=dword:00000001\n";
    // The zero byte is added as a single character, because a string literal holding it would be
    // cut there when converted.
    text += std::string("[HKEY_CURRENT_USER\\Software\\Bad") + '\0' + "Name]\n\"B\"=dword:00000002\n";
    // In the file this is two backslashes in a row, with an empty part between them. The next
    // header ends in a backslash, which makes its last part empty.
    text += "[HKEY_CURRENT_USER\\Software\\\\Doubled]\n\"C\"=dword:00000003\n";
    text += "[HKEY_CURRENT_USER\\Software\\Trailing\\]\n\"D\"=dword:00000004\n";
    dir_.Write("config/kostrel/registry.reg", text);
    platform::SetRegistryFile(dir_.Path("config/kostrel/registry.reg"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    char name[32];
    DWORD nameSize = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Good");
    nameSize = sizeof name;
    // Only "Good" may be listed: an entry with an empty or shortened name from the other three
    // headers would appear here.
    EXPECT_EQ(RegEnumKeyExA(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
    // The names are not repaired either: the doubled or trailing backslash isn't dropped, and the
    // name with the zero byte isn't cut to "Bad".
    for (const char* refused : {"Software\\Doubled", "Software\\Trailing", "Software\\Bad"})
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, refused, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND) << refused;
}

} // namespace
