// The creatures and NPCs in the running editor: the File menu exports and
// imports their text over the loaded sample.
#include "actors/VRK3ObjectNPC.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;

namespace {


// Each menu command opens one file picker, and the queued answers are used in order, so the
// answers must stand in the same order as the commands below.
TEST(ActorCommands, CreatureAndNPCTextGoesThroughTheTextFilePickers) {
    test::SampleGame game;
    // The row names a record the sample already has, with a new name and level 7 in place of 5, so
    // the import has to change that record. The columns after the level are left out.
    game.dir().Write("odrin.txt", "\"NPC_\"\t\"sample_odrin\"\t\"Odrin the Elder\"\t\"7\"\t\r\n");
    // The records belong to the running editor, so their values are copied out here and checked
    // after RunEditor returns.
    int levelAfter = 0;
    std::string nameAfter;
    bool modified = false;
    test::RunEditor("", [&] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        test::ModalAnswers answers;
        answers.Answer(test::ChosenPath(game.Path("creatures.txt")));
        answers.Answer(test::ChosenPath(game.Path("npcs.txt")));
        answers.Answer(test::ChosenPath(game.Path("new creatures.txt")));
        answers.Answer(IDCANCEL);
        answers.Answer(test::ChosenPath(game.Path("odrin.txt")));
        SendMessageA(MainWindow, WM_COMMAND, 40294, 0); // All Creatures
        // The exports run before the import, which is why npcs.txt must still hold the old name
        // and level 5.
        SendMessageA(MainWindow, WM_COMMAND, 40295, 0); // All NPCs
        SendMessageA(MainWindow, WM_COMMAND, 40355, 0); // New Creatures: nothing changed yet
        SendMessageA(MainWindow, WM_COMMAND, 40292, 0); // Import Creatures, cancelled
        SendMessageA(MainWindow, WM_COMMAND, 40293, 0); // Import NPCs
        const auto& asked = answers.asked();
        // Five commands and five requests: no message box came in between, not even for the
        // cancelled import.
        ASSERT_EQ(asked.size(), 5u);
        EXPECT_EQ(asked[0].caption, "Select Creature Export File");
        EXPECT_EQ(asked[0].kind, platform::ModalRequest::Kind::SaveFile);
        EXPECT_EQ(asked[1].caption, "Select NPC Export File");
        EXPECT_EQ(asked[2].caption, "Select Creature Export File");
        EXPECT_EQ(asked[3].caption, "Select Creature Import File");
        EXPECT_EQ(asked[4].caption, "Select NPC Import File");
        EXPECT_EQ(asked[4].kind, platform::ModalRequest::Kind::OpenFile);
        auto* odrin = dynamic_cast<VRK3ObjectNPC*>(TheDataHandler->FindObject("sample_odrin"));
        ASSERT_NE(odrin, nullptr);
        levelAfter = odrin->GetLevel();
        nameAfter = odrin->GetName();
        modified = odrin->IsModified();
        // The import left the data modified, so closing asks about saving. The answer must be
        // queued before CloseEditor.
        answers.Answer(IDNO); // "Save Plugin?"
        test::CloseEditor();
    });
    EXPECT_EQ(levelAfter, 7);
    EXPECT_EQ(nameAfter, "Odrin the Elder");
    EXPECT_TRUE(modified);
    const std::string creatures = game.dir().Read("creatures.txt");
    // rfind with position 0 can match only at the start, so sample_rat has to be the very first
    // row of the file.
    EXPECT_EQ(
        creatures.rfind("\"CREA\"\t\"sample_rat\"\t\"Cellar Rat\"\t\"0\"\t\"Creature\"\t\"2\"\t\"12\"\t", 0),
        0u)
        << creatures;
    const std::string npcs = game.dir().Read("npcs.txt");
    EXPECT_NE(npcs.find("\"NPC_\"\t\"sample_odrin\"\t\"Odrin the Smith\"\t\"5\"\t"), std::string::npos)
        << npcs;
    EXPECT_NE(npcs.find("\"NPC_\"\t\"sample_ysra\"\t"), std::string::npos) << npcs;
    // Nothing had been modified when this export ran, so it has no rows to write.
    EXPECT_EQ(game.dir().Read("new creatures.txt"), "");
}

} // namespace
