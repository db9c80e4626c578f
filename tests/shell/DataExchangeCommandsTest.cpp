// File > Import Data and Export Data in the running editor over the loaded
// sample: one kind's export through its picker, and Export All (New) Data,
// which writes every kind's file under its default name.
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace win;

namespace {

// Binary mode keeps the line ends as written. A file that cannot be opened yields an empty string,
// so a search in it finds nothing and the check on its contents fails.
std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}


// The steps run inside the editor session, in a lambda, and send the menu commands to the main
// window. An ASSERT_ that fails there leaves the lambda, not the whole test.
TEST(DataExchangeCommands, AKindExportsThroughItsPickerAndExportAllWritesEveryFile) {
    // Declared outside the lambda, so the sample's folder outlasts the editor that works in it.
    test::SampleGame game;
    test::RunEditor("", [&] {
        // SendMessageA returns when the message has been handled, so the export commands come
        // after the load request.
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        {
            test::ModalAnswers answers;
            // Queued before the command is sent, because the picker is answered while SendMessageA
            // is still running. The name differs from the default weapons.txt, so this export
            // cannot disturb the check that the refused Export All wrote nothing.
            answers.Answer(test::ChosenPath(game.Path("my weapons.txt")));
            SendMessageA(MainWindow, WM_COMMAND, 40285, 0); // Export Data > Weapons > All
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].caption, "Select Weapon Export File");
        }
        EXPECT_NE(Read(game.Path("my weapons.txt")).find("sample_sword"), std::string::npos);

        // Export All: No writes nothing; Yes writes every kind's file.
        {
            // A new object for each block makes asked() count that block's questions alone.
            test::ModalAnswers answers;
            answers.Answer(IDNO);
            SendMessageA(MainWindow, WM_COMMAND, 40370, 0);
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].caption, "Export All");
        }
        EXPECT_FALSE(std::filesystem::exists(game.Path("weapons.txt")));
        {
            test::ModalAnswers answers;
            // A function answers here instead of a queue, since the number of questions is left
            // open: Yes to "Export All", and its default result to anything else.
            answers.AnswerWith([](const platform::ModalRequest& request) {
                platform::ModalAnswer answer;
                answer.result = request.caption == "Export All" ? IDYES : request.defaultResult;
                return answer;
            });
            // The two commands together have to leave two sets of files, one under the plain names
            // and one with "new " in front, such as "new npcs.txt".
            SendMessageA(MainWindow, WM_COMMAND, 40370, 0);
            SendMessageA(MainWindow, WM_COMMAND, 40371, 0);
        }
        for (const char* name : {"race-class.txt", "cell-interiors.txt", "cell-exteriors.txt", "factions.txt",
                                 "gamesettings.txt", "creature.txt", "npcs.txt", "weapons.txt", "repair items.txt"}) {
            // EXPECT_ rather than ASSERT_, so the loop goes on and names each missing file.
            EXPECT_TRUE(std::filesystem::exists(game.Path(name))) << name;
            EXPECT_TRUE(std::filesystem::exists(game.Path(std::string("new ") + name))) << name;
        }
        // An empty file would pass the check for existence, so one file's contents are looked at
        // too.
        EXPECT_NE(Read(game.Path("weapons.txt")).find("sample_sword"), std::string::npos);
        test::CloseEditor();
    });
}

} // namespace

namespace {

// The editor starts with the plug-in given as its argument, so no message to open a file is
// needed.
TEST(DataExchangeCommands, CombineLoadedPluginsWritesANewFileAndTheHintGuideExports) {
    test::SampleGame game;
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        {
            test::ModalAnswers answers;
            answers.Answer(IDNO);
            SendMessageA(MainWindow, WM_COMMAND, 40339, 0);
            // After No there is no second question, so the file picker was not reached.
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].caption, "Combine Plugins?");
        }
        {
            test::ModalAnswers answers;
            answers.AnswerWith([&](const platform::ModalRequest& request) {
                // The question is recognised by its caption, the picker by its kind, and other
                // requests get their default result. The order in which they come therefore does
                // not matter.
                if (request.caption == "Combine Plugins?") {
                    platform::ModalAnswer yes;
                    yes.result = IDYES;
                    return yes;
                }
                if (request.kind == platform::ModalRequest::Kind::SaveFile)
                    return test::ChosenPath(game.Path("Data Files/Combined.qvp"));
                platform::ModalAnswer answer;
                answer.result = request.defaultResult;
                return answer;
            });
            SendMessageA(MainWindow, WM_COMMAND, 40339, 0);
        }
        // The path comes from the picker's answer, so the file shows both that the picker was
        // asked and that its choice was used.
        EXPECT_TRUE(std::filesystem::exists(game.Path("Data Files/Combined.qvp")));
        {
            test::ModalAnswers answers;
            answers.Answer(test::ChosenPath(game.Path("hints.txt")));
            SendMessageA(MainWindow, WM_COMMAND, 40338, 0);
            // The hint guide asks for a file name and nothing else.
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].caption, "Select Hint Guide Export File");
        }
        EXPECT_TRUE(std::filesystem::exists(game.Path("hints.txt")));
        test::CloseEditor();
    });
}

} // namespace
