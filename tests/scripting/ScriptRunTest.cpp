// Linking, the editor run and CompileAndRun.
#include "scripting/ScriptRun.h"
#include "ScriptTestSupport.h"
#include "objects/VRK3Global.h"
#include "scripting/CompileAndRun.h"
#include "scripting/RecordHandles.h"
#include "scripting/ScriptVocabulary.h"

#include <cstdlib>
#include <malloc.h>
#include <vector>

using namespace script_test;

namespace {

class ScriptRunTest : public ScriptTest {
protected:
    ScriptRunTest()
        : info_(MakeTag("INFO"), "12345"), topic_(MakeTag("DIAL"), "lost_ring", 4),
          gameHour_(static_cast<VRK3Global*>(world_.handler.FindGlobal("GameHour"))),
          gold_(static_cast<VRK3Global*>(world_.handler.FindGlobal("TotalGold"))) {}

    // Runs a dialogue result; true when it compiled, linked and ran.
    bool Result(const std::string& text, VRK3Object* reference = nullptr, ScriptLocals* locals = nullptr) {
        Script temporary;
        ScriptCompiler compiler;
        return CompileAndRun(&temporary, &compiler, text.c_str(), DialogueContext, reference, locals, &info_,
                             &topic_);
    }
    std::string Log() const { return folder_.Read("Warnings.txt"); }
    // Links what the compiler holds as the dialogue's check does; true when
    // linking reported a problem.
    bool LinkProblems(ScriptCompiler& compiler) {
        SetScriptCompileContext(DialogueContext);
        SetScriptErrorFlag(false);
        Script temporary;
        temporary.SetCompiledData(compiler.GetHeader(), compiler.GetData(), compiler.GetVarNames(), true);
        SetScriptCompileContext(DefaultCompilerContext);
        return GetScriptErrorFlag();
    }

    FixtureRecord info_;
    FixtureRecord topic_;
    VRK3Global* gameHour_;
    VRK3Global* gold_;
};

} // namespace

TEST_F(ScriptRunTest, EmptyAndPlainResults) {
    EXPECT_TRUE(Result(""));
    EXPECT_TRUE(Result("Goodbye"));
    EXPECT_TRUE(Result("Goodbye\r\nChoice \"Yes\" 1 \"No\" 2\r\n"));
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(GetScriptCompileContext(), DefaultCompilerContext);
}

TEST_F(ScriptRunTest, SetChangesValuesInMemory) {
    EXPECT_TRUE(Result("set GameHour to 5"));
    EXPECT_EQ(gameHour_->GetValue(), 5.0f);
    // The stored postfix is evaluated as it stands: (2 + 3) * 4, not 2 + 3 * 4.
    EXPECT_TRUE(Result("set GameHour to (2 + 3) * 4"));
    EXPECT_EQ(gameHour_->GetValue(), 20.0f);
    EXPECT_TRUE(Result("set GameHour to 7 / 2"));
    EXPECT_EQ(gameHour_->GetValue(), 3.0f); // whole numbers divide as whole numbers
    EXPECT_TRUE(Result("set GameHour to 7.0 / 2"));
    EXPECT_EQ(gameHour_->GetValue(), 3.5f);
    EXPECT_TRUE(Result("set TotalGold to GameHour * 2 - 1"));
    EXPECT_EQ(gold_->GetValue(), 6.0f);
    EXPECT_TRUE(Result("set GameHour to 2 * -TotalGold"));
    EXPECT_EQ(gameHour_->GetValue(), -12.0f);
    // A global holds a float whatever its type.
    EXPECT_TRUE(Result("set PCRace to 2.5"));
    EXPECT_EQ(static_cast<VRK3Global*>(world_.handler.FindGlobal("PCRace"))->GetValue(), 2.5f);
    // Functions count as 0 in the editor.
    EXPECT_TRUE(Result("set GameHour to GetSecondsPassed + 1"));
    EXPECT_EQ(gameHour_->GetValue(), 1.0f);
    // The smallest whole number divided by -1 does not trap.
    EXPECT_TRUE(Result("set GameHour to (0 - 2147483647 - 1) / -1"));
    EXPECT_EQ(gameHour_->GetValue(), 2147483648.0f);
}

TEST_F(ScriptRunTest, BlocksAndLoops) {
    EXPECT_TRUE(
        Result("if ( TotalGold > 500 )\r\nset GameHour to 1\r\nelseif ( TotalGold > 100 )\r\nset GameHour to "
               "2\r\nelse\r\nset GameHour to 3\r\nendif"));
    EXPECT_EQ(gameHour_->GetValue(), 1.0f);
    gold_->SetValue(200);
    EXPECT_TRUE(
        Result("if ( TotalGold > 500 )\r\nset GameHour to 1\r\nelseif ( TotalGold > 100 )\r\nset GameHour to "
               "2\r\nelse\r\nset GameHour to 3\r\nendif"));
    EXPECT_EQ(gameHour_->GetValue(), 2.0f);
    gold_->SetValue(0);
    EXPECT_TRUE(Result("if ( TotalGold )\r\nset GameHour to 1\r\nelse\r\nset GameHour to 3\r\nendif"));
    EXPECT_EQ(gameHour_->GetValue(), 3.0f);
    // A nested If inside a block passed over touches no block level.
    EXPECT_TRUE(
        Result("if ( TotalGold == 1 )\r\nif ( TotalGold == 0 )\r\nset GameHour to 9\r\nendif\r\nendif\r\n"
               "if ( TotalGold == 0 )\r\nset GameHour to 4\r\nendif"));
    EXPECT_EQ(gameHour_->GetValue(), 4.0f);
    EXPECT_TRUE(Result(
        "set TotalGold to 0\r\nwhile ( TotalGold < 10 )\r\nset TotalGold to TotalGold + 1\r\nendwhile"));
    EXPECT_EQ(gold_->GetValue(), 10.0f);
    EXPECT_TRUE(Result("set GameHour to 1\r\nreturn\r\nset GameHour to 2"));
    EXPECT_EQ(gameHour_->GetValue(), 1.0f);
    EXPECT_EQ(Log(), "");
}

TEST_F(ScriptRunTest, EndlessLoopIsStopped) {
    // Functions are 0 in the editor, so this loop would never end.
    EXPECT_FALSE(
        Result("while ( GetJournalIndex lost_ring < 10 )\r\nset GameHour to GameHour + 1\r\nendwhile"));
    EXPECT_EQ(gameHour_->GetValue(), 12.5f + MaxScriptLoopPasses);
    const std::string log = Log();
    EXPECT_NE(
        log.find("Script Error: a While loop in Dialogue CompileAndRun ran 10000 times in the editor and was "
                 "stopped."),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("==>CompileAndRun problem was found in Journal \"lost_ring\"\r\n   \"while"),
              std::string::npos);
}

TEST_F(ScriptRunTest, CompileProblemsAreLogged) {
    // Decided: a fragment whose second line cannot be read runs none of it.
    EXPECT_FALSE(Result("set GameHour to 1\r\nNoSuchWord"));
    EXPECT_EQ(gameHour_->GetValue(), 12.5f);
    EXPECT_EQ(
        Log(),
        "Script Dialogue CompileAndRun\nScript command \"NoSuchWord\" not found on line 2.\r\nNoSuchWord\r\n"
        "==>CompileAndRun problem was found in Journal \"lost_ring\"\r\n   \"set GameHour to "
        "1\r\nNoSuchWord\"\r\n\r\n");
    // In the dialogue context nothing is shown in a box.
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(ScriptRunTest, EvaluationErrorsStopTheRun) {
    EXPECT_FALSE(Result("if ( 1 / 0 == 1 )\r\nset GameHour to 1\r\nendif\r\nset GameHour to 2"));
    EXPECT_EQ(gameHour_->GetValue(), 12.5f);
    std::string log = Log();
    EXPECT_NE(log.find("Script Error: EXPRESSION in Dialogue CompileAndRun\r\nLeft eval\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("==>CompileAndRun problem"), std::string::npos);

    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"set GameHour to 1 / 0",
         "Expression Error: DIVIDEBYZERO in Dialogue CompileAndRun.\r\nSet expression returned an error."},
        {"set GameHour to 1 +", "Expression Error: STACKUNDERFLOW"},
        {"set GameHour to 1 2", "Expression Error: SYNTAX"},
        {"set GameHour to 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
         "Expression Error: STACKOVERFLOW"},
        {"set GameHour to GetItemCount PCRace", "Expression Error: BADOBJECTPOINTER"},
        {"if ( Journal lost_ring 10 )\r\nendif", "Don't use Journal in an if statement."},
    };
    for (const auto& c : cases) {
        folder_.Write("Warnings.txt", "");
        EXPECT_FALSE(Result(c.text)) << c.text;
        log = Log();
        EXPECT_NE(log.find(c.error), std::string::npos) << c.text << "\n" << log;
    }
}

TEST_F(ScriptRunTest, VariablesOfReferencesAndScripts) {
    // The fragment compiles against the locals of the reference's script and
    // sets the values it is given; the reference is marked modified.
    ScriptLocals locals;
    locals.Reset(1, 0, 1);
    world_.leverReference->SetModified(false);
    EXPECT_TRUE(Result("set state to 4\r\nset angle to state * 1.5", world_.leverReference, &locals));
    EXPECT_EQ(locals.Shorts()[0], 4);
    EXPECT_EQ(locals.Floats()[0], 6.0f);
    EXPECT_TRUE(world_.leverReference->IsModified());
    EXPECT_EQ(world_.leverScript->GetShort(0, false), 0);

    // Reading through the current set: a given value reaches the global.
    locals.Shorts()[0] = -3;
    EXPECT_TRUE(Result("set GameHour to state", world_.leverReference, &locals));
    EXPECT_EQ(gameHour_->GetValue(), -3.0f);

    // Another placed reference's variables and a global script's.
    ScriptLocals* guard = world_.LocalsOf(world_.guardReference, 1, 1, 0);
    world_.guardReference->SetModified(false);
    EXPECT_TRUE(Result("set guard.alarm to 7\r\nset QuestScript.stage to guard.alarm + 1"));
    EXPECT_EQ(guard->Longs()[0], 7);
    EXPECT_TRUE(world_.guardReference->IsModified());
    EXPECT_EQ(world_.questScript->GetShort(0, false), 8);

    // Longs and shorts are cut toward zero.
    EXPECT_TRUE(Result("set guard.alarm to 0 - 2.7"));
    EXPECT_EQ(guard->Longs()[0], -2);
}

TEST_F(ScriptRunTest, ZeroBytesBeforeAnExpressionDoNotStopTheLink) {
    // A short ID is padded with zeros: the target's part holds three before
    // the expression, which the link pass reads by its layout.
    script_test::FixtureObject* post = world_.AddObject("ACTI", "xy");
    post->script = world_.leverScript;
    ScriptLocals* locals = world_.LocalsOf(world_.Place(post), 1, 0, 1);
    EXPECT_TRUE(Result("set xy.state to GameHour + 1\r\nset xy.angle to xy.state * 2"));
    EXPECT_EQ(locals->Shorts()[0], 13);
    EXPECT_EQ(locals->Floats()[0], 26.0f);
    EXPECT_EQ(Log(), "");
}

TEST_F(ScriptRunTest, SquareRootOfANegativeLocal) {
    ScriptLocals locals;
    locals.Reset(1, 0, 1);
    locals.Shorts()[0] = 9;
    EXPECT_TRUE(Result("set GameHour to GetSquareRoot state", world_.leverReference, &locals));
    locals.Shorts()[0] = -9;
    EXPECT_FALSE(Result("set GameHour to GetSquareRoot state", world_.leverReference, &locals));
    EXPECT_NE(Log().find("Expression Error: SYNTAX"), std::string::npos);
}

TEST_F(ScriptRunTest, LinkedFormAndWatchedRecords) {
    ASSERT_TRUE(
        compiler_.Compile("Begin Watch\r\nif ( GetItemCount gold_001 > PCRace )\r\nendif\r\nif ( HitOnMe "
                          "iron_sword )\r\nendif\r\nRepairedOnMe hammer\r\nHitAttemptOnMe arrow\r\nEnd"));
    Script script;
    script.SetCompiledData(compiler_.GetHeader(), compiler_.GetData(), compiler_.GetVarNames(), true);
    EXPECT_TRUE(script.IsLinked());
    const std::string linked = Hex(script.GetData(), script.GetDataSize());
    // GetItemCount's item: "O", a handle and the filler; the global: its type letter "S".
    const std::string gold = Hex(reinterpret_cast<const std::uint8_t*>("\x20\x4f\x08"), 3);
    EXPECT_NE(linked.find(gold), std::string::npos) << linked;
    EXPECT_NE(linked.find("40 40 40 40 20 3e 20 53 06"), std::string::npos) << linked;
    EXPECT_EQ(linked.find(" 6f 08 67 6f"), std::string::npos); // no "o" + "go..." left
    ScriptLocals& locals = script.GetLocals();
    ASSERT_NE(locals.GetWatched(), nullptr);
    EXPECT_EQ(locals.FindWatched(world_.handler.FindObject("iron_sword"))->mask, 0x4u);
    EXPECT_EQ(locals.FindWatched(world_.handler.FindObject("hammer"))->mask, 0x1u);
    EXPECT_EQ(locals.FindWatched(world_.handler.FindObject("arrow"))->mask, 0x8u);
    EXPECT_EQ(locals.FindWatched(world_.handler.FindObject("gold_001")), nullptr);
    // Linking twice changes nothing.
    EXPECT_TRUE(script.ResolveReferences());
    EXPECT_EQ(Hex(script.GetData(), script.GetDataSize()), linked);
}

TEST_F(ScriptRunTest, RecordsThatWentAwayAreReportedNotFatal) {
    ScriptCompiler compiler;
    compiler.GetHeader().Clear();
    compiler.GetHeader().SetName("Dialogue CompileAndRun");
    ASSERT_TRUE(compiler.CompileLines(
        "if ( GetItemCount gold_001 > 0 )\r\nendif\r\nAddItem key 1\r\nset GameHour to 3"));
    // The data changes between the compile and the link.
    VRK3Object* gold = world_.handler.FindObject("gold_001");
    VRK3Object* key = world_.handler.FindObject("key");
    world_.handler.RemoveObject(gold);
    world_.handler.RemoveObject(key);
    delete gold;
    delete key;
    EXPECT_TRUE(LinkProblems(compiler));
    const std::string log = Log();
    EXPECT_NE(
        log.find("Expression Error Unable to find object \"gold_001\" in script Dialogue CompileAndRun."),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Expression Error Unable to find object \"key\" in script Dialogue CompileAndRun."),
              std::string::npos)
        << log;
}

TEST_F(ScriptRunTest, InitProblemsSkipTheRun) {
    // A reference that is no longer placed cannot be linked: reported, not run.
    FixtureObject* keeper = world_.AddObject("NPC_", "keeper");
    FixtureReference* placed = world_.Place(keeper);
    ScriptCompiler compiler;
    compiler.GetHeader().Clear();
    ASSERT_TRUE(compiler.CompileLines("keeper->Disable\r\nset GameHour to 1"));
    placed->SetDeleted(true);
    world_.handler.GetCells()->Head()->As<FixtureCell>()->references[0].Remove(placed);
    delete placed;
    EXPECT_TRUE(LinkProblems(compiler));
    EXPECT_NE(Log().find("Unable to find referenced object \"keeper\" in script"), std::string::npos);
}

TEST_F(ScriptRunTest, ReportsNeedTheResponseAndTopic) {
    Script temporary;
    ScriptCompiler compiler;
    EXPECT_FALSE(CompileAndRun(&temporary, &compiler, "NoSuchWord", DialogueContext, nullptr, nullptr,
                               nullptr, nullptr));
    EXPECT_EQ(Log().find("==>CompileAndRun"), std::string::npos);
    // Outside the dialogue the compiler's message is a box.
    messages_.Clear();
    EXPECT_FALSE(CompileAndRun(&temporary, &compiler, "NoSuchWord", SysWindowContext, nullptr, nullptr,
                               &info_, &topic_));
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_EQ(
        messages_.texts[0],
        "Script SysWindow CompileAndRun\nScript command \"NoSuchWord\" not found on line 1.\r\nNoSuchWord");
    EXPECT_EQ(TopicTypeName(2), std::string("Greeting"));
    EXPECT_EQ(TopicTypeName(9), std::string("Topic"));
}

namespace {
// Forgets the handles as it ends, as a store's clearing does.
struct ForgetsHandlesAtProgramEnd {
    ~ForgetsHandlesAtProgramEnd() {
        ClearRecordHandles();
        // The table still serves after the clearing.
        if (HandleOfRecord(reinterpret_cast<VRK3Form*>(this)) != 2) std::_Exit(3);
    }
};
} // namespace

// A store held in a static object is cleared as the program ends, after a
// table first used later would already have ended.
TEST(RecordHandles, AStoreClearedAsTheProgramEndsForgetsItsHandlesSafely) {
    EXPECT_EXIT(
        {
            // Large blocks are mapped apart, so that a table that had
            // already ended would fault on its freed buckets.
            mallopt(M_MMAP_THRESHOLD, 64 * 1024);
            static ForgetsHandlesAtProgramEnd store;
            static std::vector<char> records(20000);
            for (char& record : records)
                HandleOfRecord(reinterpret_cast<VRK3Form*>(&record));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
