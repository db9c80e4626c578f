/*
 * Checks the path of a warning: the text is formatted and, unless a capture takes it, counted,
 * appended to the log and shown in a box whose answer decides what follows. The fixture makes a
 * temporary folder current, so the log lands there, and queues answers in place of a real message
 * box. Quiet and Yes To All stop the box but not the log or the count. Further tests cover fatal
 * errors, messages from the engine, log clean-up and the program flow log.
 */
#include "records/Warnings.h"

#include "platform/MessageBox.h"
#include "platform/SystemTime.h"
#include "tests/support/ExitTrap.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;

namespace {

// A Win32 box style is a sum of parts: 4147 is 4096 + 48 + 3, where 3 asks for Yes, No and Cancel,
// and 4148 has 4 there for Yes and No.
constexpr UINT kYesNoCancelStyle = 4147;
constexpr UINT kYesNoStyle = 4148;
constexpr UINT kErrorStyle = 4112;

// The query returns this by value on each call, so a test can change the world between two
// reports.
WarningWorldState gWorld;
WarningWorldState QueryWorld() { return gWorld; }

class Warnings : public ::testing::Test {
protected:
    // The count and switches are process-wide and would carry over from the test before. The world
    // starts as not existing, which brings up the three-button box; a test that wants the
    // two-button one calls WorldExists first.
    void SetUp() override {
        WarningCount = 0;
        WarningsQuiet = false;
        WarningsYesToAll = false;
        gWorld = {};
        SetWarningWorldQuery(&QueryWorld);
    }
    void TearDown() override {
        SetWarningWorldQuery(nullptr);
        WarningsQuiet = false;
        WarningsYesToAll = false;
    }
    void WorldExists() { gWorld.worldExists = true; }

    test::TempDir dir_{test::TempDir::MakeCurrent};
    test::ModalAnswers answers_;
};

TEST_F(Warnings, AppendsTheTextWithOneLineEndAndAsksToContinue) {
    WorldExists();
    answers_.Answer(IDYES).Answer(IDYES);
    ReportWarning("Item \"%s\" not found.", "gold_001");
    ReportWarning("Already ended\r\n");
    EXPECT_EQ(dir_.Read("Warnings.txt"), "Item \"gold_001\" not found.\r\nAlready ended\r\n");
    ASSERT_EQ(answers_.asked().size(), 2u);
    EXPECT_EQ(answers_.asked()[0].caption, "Warning");
    // The first line end belongs to the logged text and the second makes the blank line before the
    // question. A text that already ends in a line end therefore gives the same layout.
    EXPECT_EQ(answers_.asked()[0].text, "Item \"gold_001\" not found.\r\n\r\nContinue running executable?");
    EXPECT_EQ(answers_.asked()[1].text, "Already ended\r\n\r\nContinue running executable?");
    EXPECT_EQ(answers_.asked()[0].type, kYesNoStyle);
    EXPECT_EQ(WarningCount, 2u);
}

TEST_F(Warnings, AppendsToALogThatAlreadyExists) {
    WorldExists();
    // The name differs in case from the one read elsewhere, and the report must still find this
    // log and add to it.
    dir_.Write("warnings.TXT", "earlier\r\n");
    answers_.Answer(IDYES);
    ReportWarning("later");
    EXPECT_EQ(dir_.Read("warnings.TXT"), "earlier\r\nlater\r\n");
}

TEST_F(Warnings, OffersYesToAllBeforeTheWorldExists) {
    answers_.Answer(IDYES);
    ReportWarning("at start-up");
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].type, kYesNoCancelStyle);
    EXPECT_EQ(answers_.asked()[0].text, "at start-up\r\n\r\nContinue running executable? Cancel is \"Yes To All\".");
}

TEST_F(Warnings, OffersYesToAllWhileTheCellTestRuns) {
    WorldExists();
    // The world exists here, so the running cell test alone must bring up the third button.
    gWorld.cellTestRunning = true;
    answers_.Answer(IDYES);
    ReportWarning("cell");
    EXPECT_EQ(answers_.asked().at(0).type, kYesNoCancelStyle);
}

TEST_F(Warnings, OffersYesToAllOnlyWhenTheIniValueIsExactlyOne) {
    WorldExists();
    struct Case {
        const char* ini; // null: no ini file
        UINT style;
    } cases[] = {
        {nullptr, kYesNoStyle},
        {"[General]\r\nAllowYesToAll=0\r\n", kYesNoStyle},
        {"[General]\r\nAllowYesToAll=2\r\n", kYesNoStyle},
        {"[general]\r\nallowyestoall=1\r\n", kYesNoCancelStyle},
    };
    for (const Case& c : cases) {
        if (c.ini)
            dir_.Write("Quenlith.ini", c.ini);
        answers_.Answer(IDYES);
        ReportWarning("x");
        EXPECT_EQ(answers_.asked().back().type, c.style) << (c.ini ? c.ini : "no ini");
    }
}

TEST_F(Warnings, CancelStopsAllLaterBoxesButNotTheLog) {
    // Only one answer is queued, for the only box expected.
    answers_.Answer(IDCANCEL);
    ReportWarning("first");
    EXPECT_TRUE(WarningsYesToAll);
    ReportWarning("second");
    ReportWarning("third");
    EXPECT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(WarningCount, 3u);
    EXPECT_EQ(dir_.Read("Warnings.txt"), "first\r\nsecond\r\nthird\r\n");
}

TEST_F(Warnings, QuietLogsAndCountsWithoutABox) {
    WarningsQuiet = true;
    ReportWarning("quiet %d", 1);
    EXPECT_EQ(WarningCount, 1u);
    EXPECT_EQ(dir_.Read("Warnings.txt"), "quiet 1\r\n");
    EXPECT_TRUE(answers_.asked().empty());
    EXPECT_TRUE(WarningsQuiet);
}

// Reports held by captured work and given again go where a report made there
// goes: into the capture around that place, or else to the log, counted.
TEST_F(Warnings, HeldReportsGivenAgainGoToTheCaptureAroundThem) {
    WarningsQuiet = true;
    CapturedWarnings held;
    {
        const WarningCapture inner(&held);
        ReportWarning("first %d", 1);
        ReportWarning("second");
    }
    CapturedWarnings outer;
    {
        const WarningCapture capture(&outer);
        // Giving the reports again inside this scope moves them into outer, ahead of the new one,
        // so their order is kept.
        held.ReportAll();
        ReportWarning("after");
    }
    ASSERT_EQ(outer.Count(), 3u);
    EXPECT_EQ(outer.At(0), "first 1");
    EXPECT_EQ(outer.At(1), "second");
    EXPECT_EQ(outer.At(2), "after");
    // Captured reports have left no trace so far: neither count nor log changes until ReportAll
    // runs with no capture around it.
    EXPECT_EQ(WarningCount, 0u);
    EXPECT_EQ(dir_.Read("Warnings.txt"), "");
    outer.ReportAll();
    EXPECT_EQ(WarningCount, 3u);
    EXPECT_EQ(dir_.Read("Warnings.txt"), "first 1\r\nsecond\r\nafter\r\n");
}

TEST_F(Warnings, NoEndsTheProcessAfterLogging) {
    WorldExists();
    // The trap turns the end of the process into an exception, so the test can go on and look at
    // the log.
    test::ExitTrap trap;
    answers_.Answer(IDNO);
    try {
        ReportWarning("fatal choice");
        ADD_FAILURE() << "a No answer must end the process";
    } catch (const test::ProcessExit& e) {
        EXPECT_EQ(e.code, 0u);
    }
    // The line is written before the question is asked, so it is kept when the answer ends the
    // process.
    EXPECT_EQ(dir_.Read("Warnings.txt"), "fatal choice\r\n");
}

TEST_F(Warnings, SendsTheTextToTheDebugOutput) {
    WarningsQuiet = true;
    std::string seen;
    auto previous = platform::SetDebugOutputHandler([&](const char* text) { seen += text; });
    ReportWarning("traced");
    // The handler refers to a local string and must be replaced before that string goes away.
    platform::SetDebugOutputHandler(previous);
    EXPECT_EQ(seen, "traced\r\n");
}

TEST_F(Warnings, KeepsAMessageLongerThanTheReportBufferWhole) {
    WorldExists();
    const std::string longText(5000, 'w');
    answers_.Answer(IDYES);
    ReportWarning("%s", longText.c_str());
    EXPECT_EQ(dir_.Read("Warnings.txt"), longText + "\r\n");
    EXPECT_EQ(answers_.asked().at(0).text, longText + "\r\n\r\nContinue running executable?");
}

TEST_F(Warnings, FatalErrorLogsWithoutLineEndShowsErrorAndExitsEvenWhenQuiet) {
    // Both switches are on to show that neither holds back the box of a fatal error.
    WarningsQuiet = true;
    WarningsYesToAll = true;
    test::ExitTrap trap;
    answers_.Answer(IDOK);
    try {
        FatalError("Unable to find masterfile: %s", "Quenlith.qvm");
        ADD_FAILURE() << "FatalError returned";
    } catch (const test::ProcessExit& e) {
        EXPECT_EQ(e.code, 0u);
    }
    EXPECT_EQ(dir_.Read("Warnings.txt"), "Unable to find masterfile: Quenlith.qvm");
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].caption, "Error");
    EXPECT_EQ(answers_.asked()[0].type, kErrorStyle);
    EXPECT_EQ(answers_.asked()[0].text, "Unable to find masterfile: Quenlith.qvm");
}

TEST_F(Warnings, EngineMessagesAreLoggedLiterally) {
    WarningsQuiet = true;
    // The text must pass as data, not as a format: read as one, %s and %n would use arguments that
    // do not exist. A null second argument leaves out the "name: " prefix.
    EngineMessageToWarning("100% done %s %n", nullptr);
    EngineMessageToWarning("Texture missing", "NiSourceTexture");
    EXPECT_EQ(dir_.Read("Warnings.txt"), "100% done %s %n\r\nNiSourceTexture: Texture missing\r\n");
}

TEST_F(Warnings, InitLogFilesDeletesTheThreeLogs) {
    dir_.Write("Warnings.txt", "a");
    dir_.Write("programflow.txt", "b");
    dir_.Write("ProgrammerOutput.txt", "c");
    dir_.Write("Other.txt", "d");
    InitLogFiles();
    EXPECT_FALSE(dir_.Exists("Warnings.txt"));
    EXPECT_FALSE(dir_.Exists("programflow.txt"));
    EXPECT_FALSE(dir_.Exists("ProgrammerOutput.txt"));
    EXPECT_TRUE(dir_.Exists("Other.txt"));
    InitLogFiles(); // missing logs are no error
}

TEST_F(Warnings, CleanUpDeletesOnlyASeventyByteLog) {
    struct Case {
        std::size_t size;
        bool kept;
    } cases[] = {{70, false}, {69, true}, {71, true}, {0, true}};
    // Each row writes the log anew, so a deletion in one does not affect the next. Only exactly 70
    // bytes leads to deletion; 69, 71 and an empty log are kept.
    for (const Case& c : cases) {
        dir_.Write("Warnings.txt", std::string(c.size, 'x'));
        CleanUpWarningsLog();
        EXPECT_EQ(dir_.Exists("Warnings.txt"), c.kept) << c.size;
    }
    CleanUpWarningsLog(); // no log at all
}

TEST_F(Warnings, DebugTraceDoesNothing) {
    DebugTrace("%s", "ignored");
    EXPECT_FALSE(dir_.Exists("Warnings.txt"));
    EXPECT_EQ(WarningCount, 0u);
}

TEST(ProgramFlow, PrefixCountsMinutesSecondsAndHalfSeconds) {
    // The pairs are minutes and seconds, each modulo 60, then all half seconds modulo 100. 61500
    // ms is 1 minute, 1 second and 123 half seconds, hence 01 01 23. In the last case 3659999 ms
    // holds 60 minutes, which wrap to 00, and 7319 half seconds, which leave 19.
    EXPECT_EQ(ProgramFlowPrefix(61500), "010123: ");
    EXPECT_EQ(ProgramFlowPrefix(0), "000000: ");
    EXPECT_EQ(ProgramFlowPrefix(3600000 + 59999), "005919: ");
}

TEST(ProgramFlow, AppendsOneLineWithLineEnd) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    LogProgramFlow("Begin Saving...");
    LogProgramFlow("Computer Name: %s", "designer");
    const std::string log = dir.Read("ProgramFlow.txt");
    // Each line is an 8-character prefix, its text and a two-character line end. The digits depend
    // on the clock, so only lengths and fixed parts are checked; the second line starts at 8 + 17
    // = 25.
    ASSERT_EQ(log.size(), 8 + 15 + 2 + 8 + 23 + 2);
    EXPECT_EQ(log.substr(6, 2), ": ");
    EXPECT_EQ(log.substr(8, 17), "Begin Saving...\r\n");
    EXPECT_EQ(log.substr(25 + 8), "Computer Name: designer\r\n");
}

} // namespace

#include "engine/EngineMessage.h"

namespace {

TEST_F(Warnings, InitLogFilesRoutesTheEnginesMessagesIntoTheLog) {
    // InitLogFiles replaces the engine's message function for the whole process, so the earlier
    // one is kept and put back below.
    const NiMessageFunction previous = NiGetMessageFunction();
    InitLogFiles();
    WarningsQuiet = true;
    NiMessageBox("Unable to load texture", "NiSourceTexture");
    NiSetMessageFunction(previous);
    EXPECT_EQ(dir_.Read("Warnings.txt"), "NiSourceTexture: Unable to load texture\r\n");
}

} // namespace
