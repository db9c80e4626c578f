// The file pickers: the subfolder rule and the data root, the messages to the
// owner, target data files, and the CD data locator.
#include "dialogs/FilePickers.h"

#include "platform/Drives.h"
#include "platform/MessageBox.h"
#include "platform/SoundOutput.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/ScratchBuffers.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace win;

namespace {

// One message sent to the owner window. The text is copied at once, since the pointer is the
// sender's and its buffer may be reused; null tells a missing text from an empty one.
struct Received {
    UINT message = 0;
    std::string text;
    bool null = false;
};
// Kept outside the fixture because OwnerProc is a plain function with no access to it. SetUp
// empties it for each test.
std::vector<Received> received;

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Records the messages in this range, which covers the numbers the tests expect (1025, 1034,
    // 1035 and 1037), and leaves ordinary window traffic to the default procedure.
    if (msg >= 1025 && msg <= 1053) {
        Received r;
        r.message = msg;
        r.null = lParam == 0;
        if (lParam) r.text = reinterpret_cast<const char*>(lParam);
        received.push_back(r);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Owns the window that the pickers report to, and sets the shared data root to a known value
// around each test.
class FilePickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        // A window class outlives the windows made from it, and registering the same name twice
        // fails, so this is done once for all tests.
        if (!registered) {
            WNDCLASSA wc;
            wc.lpfnWndProc = &OwnerProc;
            wc.lpszClassName = "FilePickersTestOwner";
            registered = RegisterClassA(&wc) != 0;
        }
        owner_ = CreateWindowExA(0, "FilePickersTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
        // Cleared after the window is created, so nothing that arrives during creation is counted.
        received.clear();
        // A recognisable value, by which a test can tell a root that was replaced from one that
        // was left alone.
        std::strcpy(DataRootPath, "Before\\");
    }
    void TearDown() override {
        DestroyWindow(owner_);
        // The path is global, so it is emptied to keep it from reaching other tests.
        DataRootPath[0] = 0;
    }


    HWND owner_ = nullptr;
};

TEST_F(FilePickersTest, AModelBelowTheSubfolderGivesItsRelativeNameAndTheDataRoot) {
    struct Case {
        const char* chosen;
        const char* relative;
        const char* root;
    };
    // The chosen path is split at the subfolder: what stands before "Data Files\\Meshes\\" becomes
    // the root, what follows is the relative name. Case does not matter for the match, and forward
    // slashes come out as backslashes. The last name has 27 + 4 = 31 characters, the longest one
    // accepted.
    const Case cases[] = {
        {"E:\\Game\\Data Files\\Meshes\\x\\door.nif", "x\\door.nif", "E:\\Game\\"},
        {"F:\\GAME\\DATA FILES\\MESHES\\a.nif", "a.nif", "F:\\GAME\\"},
        {"/home/user/Quenlith/Data Files/meshes/b/c.nif", "b\\c.nif", "\\home\\user\\Quenlith\\"},
        {"G:\\Data Files\\Meshes\\abcdefghijklmnopqrstuvwxyz1.nif", "abcdefghijklmnopqrstuvwxyz1.nif",
         "G:\\"},
    };
    // Each round starts from the root the previous one left behind, and must replace it
    // completely.
    for (const Case& c : cases) {
        test::ModalAnswers answers;
        answers.Answer(test::ChosenPath(c.chosen));
        ASSERT_EQ(SelectModelFile(owner_, "Data Files\\Meshes\\"), 1) << c.chosen;
        EXPECT_STREQ(ScratchBuffers::Buffer1(), c.relative);
        EXPECT_STREQ(DataRootPath, c.root);
        const platform::ModalRequest& asked = answers.asked()[0];
        EXPECT_EQ(asked.caption, "Select NetImmerse Model");
        // Comparing the masked value with the whole mask requires all three flags; a test for
        // nonzero would be content with one.
        EXPECT_EQ(asked.type & (OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_NOCHANGEDIR),
                  OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_NOCHANGEDIR);
    }
    // The next pick starts below the root that was taken.
    test::ModalAnswers answers;
    // Cancel gives 0 without an error box, since only this one answer is provided.
    answers.Answer(IDCANCEL);
    EXPECT_EQ(SelectModelFile(owner_, "Data Files\\Meshes\\"), 0);
    EXPECT_EQ(answers.asked()[0].path, "G:\\Data Files\\Meshes\\");
}

TEST_F(FilePickersTest, ARefusedPickLeavesTheDataRootAsItWas) {
    struct Case {
        const char* chosen;
        const char* message;
    };
    // The first name has 28 + 4 = 32 characters, one more than the longest allowed, although its
    // folder is right. The second has a short name in a folder outside the subfolder.
    const Case cases[] = {
        {"E:\\Game\\Data Files\\Meshes\\abcdefghijklmnopqrstuvwxyz12.nif",
         "Filename must contain less than 32 characters"},
        {"E:\\Game\\Elsewhere\\door.nif", "Invalid NIF file directory."},
    };
    for (const Case& c : cases) {
        test::ModalAnswers answers;
        // The first answer is for the picker, the second closes the error box that follows.
        answers.Answer(test::ChosenPath(c.chosen)).Answer(IDOK);
        EXPECT_EQ(SelectModelFile(owner_, "Data Files\\Meshes\\"), 0);
        ASSERT_EQ(answers.asked().size(), 2u);
        EXPECT_EQ(answers.asked()[1].text, c.message);
        EXPECT_EQ(answers.asked()[1].caption, "NIF Import Error");
        EXPECT_EQ(answers.asked()[1].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_STREQ(DataRootPath, "Before\\") << c.chosen;
    }
}

// A valid icon reaches the owner as a relative name under the message number the caller chose. A
// refused one is reported for 1035 only, and then with a null text.
TEST_F(FilePickersTest, IconsTellTheOwnerAndOnlyTheTexturePickerHearsOfNothing) {
    {
        test::ModalAnswers answers;
        answers.Answer(test::ChosenPath("E:\\G\\Data Files\\Icons\\a\\sword.dds"));
        EXPECT_EQ(SelectIconFile(owner_, "Data Files\\Icons\\", 1034, nullptr), 1);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].message, 1034u);
        EXPECT_EQ(received[0].text, "a\\sword.dds");
        EXPECT_NE(answers.asked()[0].filter.find("*.TGA"), std::string::npos);
    }
    received.clear();
    // Both numbers get the same refused path. The list holds a single entry after the loop, so
    // 1034 stayed silent.
    for (UINT message : {1034u, 1035u}) {
        test::ModalAnswers answers;
        answers.Answer(test::ChosenPath("E:\\G\\Elsewhere\\sword.dds")); // outside: no box
        EXPECT_EQ(SelectIconFile(owner_, "Data Files\\Icons\\", message, nullptr), 0);
        EXPECT_EQ(answers.asked().size(), 1u);
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, 1035u);
    EXPECT_TRUE(received[0].null);
}

TEST_F(FilePickersTest, TheSoundPickerAlwaysTellsTheOwnerAndStopsThePreview) {
    // The machine's sound output, recording how often the preview was stopped.
    struct CountingOutput : platform::SoundOutput {
        int* stops;
        // Keeps a pointer to the test's counter, so this output must be taken out again before the
        // counter goes out of scope.
        explicit CountingOutput(int* counter) : stops(counter) {}
        bool Open() override { return true; }
        bool Play(const std::string&) override { return true; }
        void Close() override { ++*stops; }
        void PlayShort(const std::string&) override {}
    };
    int stops = 0;
    std::unique_ptr<platform::SoundOutput> previous =
        platform::SetSoundOutput(std::make_unique<CountingOutput>(&stops));
    {
        test::ModalAnswers answers;
        answers.Answer(IDCANCEL);
        // Even a cancelled pick sends the owner a message, with a null text.
        EXPECT_EQ(SelectSoundFile(owner_, true, false, "Data Files\\Sound\\"), 0);
        EXPECT_NE(answers.asked()[0].filter.find("*.WAV"), std::string::npos);
    }
    {
        test::ModalAnswers answers;
        answers.Answer(test::ChosenPath("E:\\G\\Data Files\\Sound\\Fx\\door.mp3"));
        // With the third argument true the filter offers MP3 files, where false offered WAV files
        // above.
        EXPECT_EQ(SelectSoundFile(owner_, true, true, "Data Files\\Sound\\"), 1);
        EXPECT_NE(answers.asked()[0].filter.find("*.MP3"), std::string::npos);
    }
    {
        test::ModalAnswers answers;
        // Two answers are needed here: unlike the icon picker, this one shows an error box for a
        // path outside the subfolder.
        answers.Answer(test::ChosenPath("E:\\G\\Music\\door.mp3")).Answer(IDOK);
        EXPECT_EQ(SelectSoundFile(owner_, false, true, "Data Files\\Sound\\"), 0);
        EXPECT_EQ(answers.asked()[1].text, "Invalid Sound file directory.");
    }
    // Three picks with three different ends, cancelled, accepted and refused, give three messages
    // and three stops of the preview.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_TRUE(received[0].null);
    EXPECT_EQ(received[1].text, "Fx\\door.mp3");
    EXPECT_TRUE(received[2].null);
    EXPECT_EQ(stops, 3);
    // Puts the earlier output back while stops still exists, as the counting one points to it.
    platform::SetSoundOutput(std::move(previous));
}

TEST_F(FilePickersTest, TargetDataFilesGetTheirExtensionAndAnExistingOneIsReplacedOnlyOnYes) {
    // The paths below are relative, so the process has to work inside the temporary folder for
    // them to meet the file written there.
    test::TempDir dir(test::TempDir::MakeCurrent);
    struct Case {
        bool master;
        const char* chosen;
        const char* path;
    };
    // The extension depends on the kind of target, .qvm for a master and .qvp for a plugin.
    // Another extension is not replaced but extended, so "new.txt" becomes "new.txt.qvp".
    const Case cases[] = {
        {false, "Data Files\\new", "Data Files\\new.qvp"},
        {false, "Data Files\\new.txt", "Data Files\\new.txt.qvp"},
        {true, "Data Files\\Merged", "Data Files\\Merged.qvm"},
    };
    for (const Case& c : cases) {
        test::ModalAnswers answers;
        answers.Answer(test::ChosenPath(c.chosen));
        EXPECT_EQ(SelectTargetDataFile(owner_, "Data Files\\", c.master, false), 1);
        EXPECT_STREQ(ScratchBuffers::Buffer1(), c.path);
        EXPECT_EQ(answers.asked()[0].caption,
                  c.master ? "Select Target Master for Data" : "Select Target Plugin");
        EXPECT_EQ(answers.asked()[0].type & OFN_OVERWRITEPROMPT, 0u) << "the picker asks itself";
    }
    EXPECT_TRUE(received.empty()) << "nothing is sent without the notify flag";

    // Written as Sample.qvp but picked as sample.QVP below: the existing file must be found in
    // spite of the different case.
    dir.Write("Data Files/Sample.qvp", "kept");
    {
        test::ModalAnswers answers;
        // No to replacing the file brings the picker up again, and only the Cancel there ends the
        // call with 0. A refusal thus uses three answers.
        answers.Answer(test::ChosenPath("Data Files\\sample.QVP")).Answer(IDNO).Answer(IDCANCEL);
        EXPECT_EQ(SelectTargetDataFile(owner_, "Data Files\\", false, true), 0);
        ASSERT_EQ(answers.asked().size(), 3u);
        EXPECT_NE(answers.asked()[1].text.find("already exists"), std::string::npos);
        EXPECT_EQ(answers.asked()[2].kind, platform::ModalRequest::Kind::SaveFile) << "the picker comes back";
    }
    EXPECT_TRUE(received.empty());
    {
        test::ModalAnswers answers;
        answers.Answer(test::ChosenPath("Data Files\\sample.QVP")).Answer(IDYES);
        EXPECT_EQ(SelectTargetDataFile(owner_, "Data Files\\", false, true), 1);
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, 1037u);
    // The name arrives as it was chosen. The extension .QVP already counts as the right one, so no
    // second one is added.
    EXPECT_EQ(received[0].text, "Data Files\\sample.QVP");
    EXPECT_EQ(dir.Read("Data Files/Sample.qvp"), "kept") << "the picker only chooses";
}

TEST_F(FilePickersTest, TextFilesAreOpenedOrSavedWithTheTextFilter) {
    test::ModalAnswers answers;
    answers.Answer(test::ChosenPath(".\\armor")).Answer(test::ChosenPath(".\\in.txt"));
    // The last argument selects saving (false) or opening (true). When saving, a name without
    // extension gets .txt, so ".\\armor" becomes ".\\armor.txt".
    EXPECT_EQ(SelectTextFile(owner_, ".", "Select Armor Export File", false), 1);
    EXPECT_STREQ(ScratchBuffers::Buffer1(), ".\\armor.txt");
    EXPECT_EQ(SelectTextFile(owner_, ".", "Select Armor Import File", true), 1);
    EXPECT_EQ(answers.asked()[0].kind, platform::ModalRequest::Kind::SaveFile);
    EXPECT_EQ(answers.asked()[1].kind, platform::ModalRequest::Kind::OpenFile);
    EXPECT_EQ(answers.asked()[1].caption, "Select Armor Import File");
    EXPECT_NE(answers.asked()[1].filter.find("Text File (Tab Delimited) (*.TXT)"), std::string::npos);
}

TEST_F(FilePickersTest, TheCdLocatorFindsTheDriveWithTheProbeFile) {
    test::TempDir dir;
    const std::string disc = dir.path() + "/disc";
    const std::string other = dir.path() + "/other";
    // This drive has the probe file but is mounted as an ordinary ext4 disk, so it must be passed
    // over.
    dir.Write("other/AutoRunKostrel.exe", "");
    // The name differs in case from the one on the other drive, so the search cannot depend on
    // exact spelling.
    dir.Write("disc/autorunkostrel.EXE", "");
    dir.Write("empty/readme.txt", "");
    const std::string empty = dir.path() + "/empty";
    // Three drives in order: the hard disk with the file, an optical drive without it, and the
    // optical drive that has it. Only the last meets both conditions, so the search must go on
    // after the empty disc.
    platform::SetMountTable(dir.Write("mounts", "/dev/sda1 " + other + " ext4 rw 0 0\n/dev/sr1 " + empty +
                                                    " iso9660 ro 0 0\n/dev/sr0 " + disc + " udf ro 0 0\n"));
    FindCDDataRoot();
    EXPECT_EQ(std::string(DataRootPath), disc + "/");
    platform::SetMountTable(dir.Write("mounts", "/dev/sda1 " + other + " ext4 rw 0 0\n"));
    // Without an optical drive the root becomes empty; the path found by the first call does not
    // remain.
    FindCDDataRoot();
    EXPECT_STREQ(DataRootPath, "") << "no CD-ROM drive";
    // Points the drive list back to the system's own mounts, so later tests do not depend on the
    // table written here.
    platform::SetMountTable("/proc/self/mounts");
}

// The model picker's hook shows the model under the cursor in the Preview
// Window; the dialog answers its current path as the Qt picker's stand-in does.
LRESULT PickerStandIn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // wParam is the size of the caller's buffer and lParam its address. The path is copied there
    // and a positive result reports success.
    if (msg == CDM_GETFILEPATH) {
        std::strncpy(reinterpret_cast<char*>(lParam), "E:\\G\\Data Files\\Meshes\\door.nif", wParam);
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(FilePickersTest, TheModelUnderTheCursorGoesToThePreviewWindow) {
    WNDCLASSA wc;
    wc.lpfnWndProc = &PickerStandIn;
    wc.lpszClassName = "FilePickersTestPicker";
    RegisterClassA(&wc);
    HWND picker = CreateWindowExA(0, "FilePickersTestPicker", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND hook = CreateWindowExA(0, "FilePickersTestPicker", "", WS_CHILD, 0, 0, 1, 1, picker, nullptr,
                                nullptr, nullptr);
    OFNOTIFYA change;
    change.hdr.code = CDN_SELCHANGE;
    // The first notification comes while PreviewWindow is null, and nothing must be sent.
    ModelFileDlgHook(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
    EXPECT_TRUE(received.empty()) << "no Preview Window";
    // The owner window plays the Preview Window, so OwnerProc records what is sent to it.
    PreviewWindow = owner_;
    ModelFileDlgHook(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
    // Reset before the checks, because a failing ASSERT leaves the test at once and the global
    // would keep pointing to a destroyed window.
    PreviewWindow = nullptr;
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, 1025u);
    // The preview gets the full path, not the name relative to the subfolder that a finished pick
    // yields.
    EXPECT_EQ(received[0].text, "E:\\G\\Data Files\\Meshes\\door.nif");
    // Destroying the picker also destroys the hook, its child window.
    DestroyWindow(picker);
}

} // namespace
