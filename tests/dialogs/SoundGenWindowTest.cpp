/*
 * Opens the sound generator window on three generators and two sounds and checks its list, its
 * combo boxes and its keys. The fixture puts the records into a DataHandler and replaces the sound
 * output with one that notes each path it is asked to play. Tests then act on the window as a user
 * would and compare the rows shown, the records changed and the paths noted. The records must be
 * in place before the window opens, and the window must close before they are cleared.
 */
#include "dialogs/SoundGenWindow.h"

#include "objects/ObjectKinds.h"
#include "objects/VRK3Sound.h"
#include "objects/VRK3SoundGen.h"
#include "platform/SoundOutput.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "tests/records/DataFileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int ListId = 1232;
constexpr int CreatureId = 1680, TypeId = 1050, SoundId = 1681, NewId = 1124;

// Keeps the short plays asked of the sound output.
class RecordingOutput : public platform::SoundOutput {
public:
    // The output is handed over to the platform as a unique_ptr, so it writes to a vector the
    // fixture owns and can still read.
    explicit RecordingOutput(std::vector<std::string>* plays) : plays_(plays) {}
    bool Open() override { return true; }
    bool Play(const std::string&) override { return true; }
    void Close() override {}
    void PlayShort(const std::string& path) override { plays_->push_back(path); }

private:
    std::vector<std::string>* plays_;
};

class SoundGenWindow : public ::testing::Test {
protected:
    SoundGenWindow() {
        RegisterObjectKinds();
        handler_ = std::make_unique<DataHandler>();
        platform::SetSoundOutput(std::make_unique<RecordingOutput>(&plays_));
        // The path is relative, so it depends on the current folder. game_ is a member and is
        // therefore constructed before this body runs.
        std::filesystem::create_directories("Data Files/Sound");
        datafile_test::WriteFileBytes("Data Files/Sound/squeak.wav", "RIFF");
        // No file of this name is written, so the bell has a record but nothing to play; only
        // squeak.wav exists.
        bell_ = AddSound("bell", "missing.wav");
        squeak_ = AddSound("squeak", "squeak.wav");
        // The generators go in with type 4 before type 7, so the window's order, highest type
        // first, cannot come from the order of the records.
        AddGenerator("DEFAULT0000", "", 0, bell_);
        AddGenerator("rat0004", "rat", 4, squeak_);
        AddGenerator("rat0007", "rat", 7, squeak_);
    }
    ~SoundGenWindow() override {
        // The window goes first, as its rows show records that ClearData removes. The output is
        // then taken away while plays_, which it points at, still exists.
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        platform::SetSoundOutput(nullptr);
        handler_->ClearData();
    }
    VRK3Sound* AddSound(const char* id, const char* file) {
        auto* sound = new VRK3Sound();
        sound->SetSoundID(id);
        sound->SetFileName(file);
        handler_->GetRecordList(DataHandler::Sounds)->Append(sound);
        return sound;
    }
    VRK3SoundGen* AddGenerator(const char* id, const char* creature, std::uint32_t type, VRK3Sound* sound) {
        auto* generator = new VRK3SoundGen();
        generator->SetSoundGenID(id);
        generator->SetCreatureID(creature);
        generator->SetType(type);
        generator->SetSound(sound);
        handler_->GetRecordList(DataHandler::SoundGens)->Append(generator);
        return generator;
    }
    HWND List() const { return GetDlgItem(window_, ListId); }
    int Rows() const { return static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)); }
    std::string Cell(int row, int column) const {
        char text[128] = {};
        LVITEMA item;
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(List(), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < Rows(); ++row)
            texts.push_back(Cell(row, column));
        return texts;
    }
    // As a click in a single-selection list: the row alone selected.
    void SelectRow(int row) const {
        LVITEMA none;
        none.stateMask = LVIS_SELECTED;
        SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        LVITEMA item;
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        ui::ProcessEvents();
    }
    VRK3SoundGen* Generator(const char* id) const {
        return static_cast<VRK3SoundGen*>(handler_->GetSoundGen(id));
    }

    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
    std::vector<std::string> plays_;
    VRK3Sound* bell_ = nullptr;
    VRK3Sound* squeak_ = nullptr;
    HWND window_ = nullptr;
};

TEST_F(SoundGenWindow, ListsTheGeneratorsByCreatureThenTypeAndPlaysTheFirst) {
    window_ = OpenSoundGenWindow(nullptr);
    ASSERT_NE(window_, nullptr);
    ui::ProcessEvents();
    ASSERT_EQ(Rows(), 3);
    // The creature first (none before "rat"), then the type from the highest.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"DEFAULT0000", "rat0007", "rat0004"}));
    // The texts follow the numeric types of the rows in their sorted order: 0 is "Left", 7 is
    // "Land" and 4 is "Moan".
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Left", "Land", "Moan"}));
    EXPECT_EQ(SendDlgItemMessageA(window_, TypeId, CB_GETCOUNT, 0, 0), 8);
    EXPECT_EQ(SendDlgItemMessageA(window_, SoundId, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessageA(window_, CreatureId, CB_GETCOUNT, 0, 0), 1); // the empty entry
    EXPECT_EQ(ui::ShownText(GetDlgItem(window_, SoundId)), "bell");
    // The first row's sound file is missing: nothing plays; the next one plays.
    EXPECT_TRUE(plays_.empty());
    SelectRow(1);
    // Exactly one play: opening the window selected the first row without a sound, and selecting
    // this row plays its file once.
    ASSERT_EQ(plays_.size(), 1u);
    EXPECT_NE(plays_[0].find("Data Files/Sound/squeak.wav"), std::string::npos);
    EXPECT_EQ(ui::ShownText(GetDlgItem(window_, TypeId)), "Land");
}

TEST_F(SoundGenWindow, AnotherTypeRenamesTheGeneratorToAnIDOfItsOwn) {
    window_ = OpenSoundGenWindow(nullptr);
    // Row 2, not row 1, because type 4 sorts below type 7.
    SelectRow(2); // rat0004
    ASSERT_TRUE(ui::PickEntry(GetDlgItem(window_, TypeId), "Moan"));
    EXPECT_FALSE(Generator("rat0004")->IsModified()); // the type it has
    ASSERT_TRUE(ui::PickEntry(GetDlgItem(window_, TypeId), "Land"));
    // "rat0007" is taken by the other generator.
    VRK3SoundGen* renamed = Generator("rat0007_2");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->GetType(), 7u);
    EXPECT_TRUE(renamed->IsModified());
    ASSERT_TRUE(ui::PickEntry(GetDlgItem(window_, SoundId), "bell"));
    EXPECT_EQ(renamed->GetSound(), bell_);
    EXPECT_STREQ(renamed->GetSoundGenID(), "rat0007_2"); // a sound keeps the ID
}

TEST_F(SoundGenWindow, NewGeneratorsNeverShareAnIDAndDeleteFlipsTheirMark) {
    window_ = OpenSoundGenWindow(nullptr);
    // The new generators start from the selected row: no creature, type 0 and the bell as their
    // sound.
    SelectRow(0);
    // The second press begins with the first new row selected, yet gives "DEFAULT0000_3" and not a
    // second suffix on "DEFAULT0000_2".
    for (int press = 0; press < 2; ++press)
        ui::Click(GetDlgItem(window_, NewId));
    ASSERT_EQ(Rows(), 5);
    LinkList* list = handler_->GetRecordList(DataHandler::SoundGens);
    ASSERT_EQ(list->Count(), 5u);
    std::vector<std::string> ids;
    for (LinkListNode* node = list->Head(); node; node = node->next)
        ids.push_back(node->As<VRK3SoundGen>()->GetSoundGenID());
    // The record list keeps the order in which generators were added, unlike the sorted rows of
    // the window, so the new ones stand at the end.
    EXPECT_EQ(ids, (std::vector<std::string>{"DEFAULT0000", "rat0004", "rat0007", "DEFAULT0000_2",
                                             "DEFAULT0000_3"}));
    VRK3SoundGen* made = Generator("DEFAULT0000_3");
    EXPECT_TRUE(made->IsModified());
    EXPECT_EQ(made->GetSound(), bell_);
    // The new row is the selected one; Delete marks it, and again unmarks it.
    const int row =
        static_cast<int>(SendMessageA(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(row, 0), "DEFAULT0000_3");
    ui::Focus(List());
    // The record is only marked: it stays in the list with " DELETED" in column 1, which is why
    // the same key can bring it back.
    ui::PressKey(List(), VK_DELETE);
    EXPECT_TRUE(made->IsDeleted());
    EXPECT_EQ(Cell(row, 1), " DELETED");
    ui::PressKey(List(), VK_DELETE);
    EXPECT_FALSE(made->IsDeleted());
}

} // namespace
