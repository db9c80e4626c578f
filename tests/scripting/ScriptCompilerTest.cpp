// Reading lines and words, declarations, variable lookup and the compiler's
// messages.
#include "ScriptTestSupport.h"

#include <cstring>

using namespace script_test;

namespace {
class ScriptCompilerTest : public ScriptTest {};
} // namespace

TEST_F(ScriptCompilerTest, LineEndsAndComments) {
    const std::string expected = "05 01 73 01 00 02 20 35 01 01";
    const struct {
        const char* name;
        std::string source;
        std::string bytes;
    } cases[] = {
        {"CR LF", "Begin T\r\nshort a\r\nset a to 5\r\nEnd\r\n", expected},
        {"CR alone", "Begin T\rshort a\rset a to 5\rEnd\r", expected},
        {"no last line end", "Begin T\r\nshort a\r\nset a to 5\r\nEnd", expected},
        {"indentation, punctuation, trailing blanks",
         "Begin T\r\n\t short a\r\n  --> set a to 5  \t\r\nEnd\r\n", expected},
        {"comment after a statement", "Begin T\r\nshort a ; the counter\r\nset a to 5;five\r\nEnd\r\n",
         expected},
        {"comment lines and blank lines",
         "; a script\r\nBegin T\r\n\r\n   \r\n; nothing\r\nshort a\r\nset a to 5\r\nEnd", expected},
        // Decided: in a text whose lines end in CR alone a comment ends at the CR.
        {"comment in a CR text", "Begin T\rshort a ;note\rset a to 5\rEnd\r", expected},
        {"comment ends at an LF", "Begin T\r\nshort a ;note\nset a to 5 ;x\nEnd\r", expected},
        {"commas separate", "Begin T\r\nshort a\r\nset, a, to, 5\r\nEnd\r\n", expected},
        {"text after End is not read", "Begin T\r\nshort a\r\nset a to 5\r\nEnd\r\n%%% no statement\r\n",
         expected},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(c.source), c.bytes) << c.name;
}

TEST_F(ScriptCompilerTest, LineFeedAloneIsNoLineEnd) {
    // One long line: "End" never comes.
    EXPECT_EQ(
        Bytes("Begin T\nshort a\nEnd\n"),
        "failed: Script T\nYou need to end a script with \"end scriptname\".\r\nCompiled script not saved!");
}

TEST_F(ScriptCompilerTest, LineNumbersCountEveryLine) {
    EXPECT_EQ(Error("; comment\r\n\r\nset x to 1"),
              "Script T\nSyntax Error Line 4.\r\nCould not find variable \"x\".");
}

TEST_F(ScriptCompilerTest, LineLength) {
    // 511 characters fit; the 512th fails the compile (the line would be cut).
    std::string longLine = "set a to 1 + 1";
    longLine.append(511 - longLine.size(), ' ');
    longLine.replace(longLine.size() - 3, 3, "+ 2");
    ASSERT_EQ(longLine.size(), 511u);
    EXPECT_NE(Bytes("Begin T\r\nshort a\r\n" + longLine + "\r\nEnd"), "");
    EXPECT_EQ(Bytes("Begin T\r\nshort a\r\n" + longLine + "\r\nEnd").rfind("05 01", 0), 0u);
    EXPECT_EQ(Bytes("Begin T\r\nshort a\r\n" + longLine + "3\r\nEnd"),
              "failed: Script T\nLine 3 too long in script");
}

TEST_F(ScriptCompilerTest, BeginAndEnd) {
    EXPECT_EQ(Bytes("Begin Test\r\nEnd\r\n"), "01 01");
    EXPECT_STREQ(compiler_.GetHeader().name, "Test");
    EXPECT_EQ(compiler_.GetHeader().dataSize, 2u);
    EXPECT_EQ(compiler_.GetVarNamesSize(), 0u);
    EXPECT_EQ(Bytes("Begin Test\r\n"), "failed: Script Test\nYou need to end a script with \"end "
                                       "scriptname\".\r\nCompiled script not saved!");
    EXPECT_EQ(Bytes("short a\r\nEnd"), "failed: You need to start scripts with \"begin ScriptName\"");
    EXPECT_EQ(Bytes(""), "failed: You need to start scripts with \"begin ScriptName\"");
    // A script must be named, or it could not be saved.
    EXPECT_EQ(Bytes("Begin\r\nEnd"), "failed: You need to start scripts with \"begin ScriptName\"");
    // The name keeps at most 31 characters.
    Bytes("Begin " + std::string(40, 'n') + "\r\nEnd");
    EXPECT_EQ(std::strlen(compiler_.GetHeader().name), 31u);
}

TEST_F(ScriptCompilerTest, DeclarationOrder) {
    EXPECT_EQ(Bytes("Begin T\r\nshort a\r\nlong b\r\nfloat c\r\nshort d\r\nEnd"), "01 01");
    const ScriptHeader& header = compiler_.GetHeader();
    EXPECT_EQ(header.shortCount, 2u);
    EXPECT_EQ(header.longCount, 1u);
    EXPECT_EQ(header.floatCount, 1u);
    ASSERT_EQ(compiler_.GetVarNamesSize(), 8u);
    EXPECT_EQ(std::string(compiler_.GetVarNames(), 8), std::string("a\0d\0b\0c\0", 8));
    // The name is the word, also when its letters occur in the keyword.
    EXPECT_EQ(Body("short o\r\nset o to 2"), "05 01 73 01 00 02 20 32");
    EXPECT_EQ(std::string(compiler_.GetVarNames(), compiler_.GetVarNamesSize()), std::string("o\0", 2));
}

TEST_F(ScriptCompilerTest, VariableLookup) {
    // Known from the line after the declaration on; matched without regard to case.
    EXPECT_EQ(Error("set a to 1\r\nshort a"),
              "Script T\nSyntax Error Line 2.\r\nCould not find variable \"a\".");
    EXPECT_EQ(Body("short Count\r\nset COUNT to 1"), "05 01 73 01 00 02 20 31");
    // A prefix of a declared name is not that name.
    EXPECT_EQ(Error("short counter\r\nset count to 1"),
              "Script T\nSyntax Error Line 3.\r\nCould not find variable \"count\".");
    // A global, and a local of some other script.
    EXPECT_EQ(Body("set GameHour to 1"), "05 01 47 08 47 61 6d 65 48 6f 75 72 02 20 31");
    EXPECT_EQ(Body("set stage to 1"), "05 01 56 01 00 02 20 31");
    // Through a placed reference's script and through a global script.
    EXPECT_EQ(Body("set lever.state to 1"), "05 01 72 05 6c 65 76 65 72 73 01 00 02 20 31");
    EXPECT_EQ(Body("set QuestScript.timer to 1"),
              "05 01 6d 0b 51 75 65 73 74 53 63 72 69 70 74 66 01 00 02 20 31");
    EXPECT_EQ(Body("set \"lever\".angle to 1"), "05 01 72 05 6c 65 76 65 72 66 01 00 02 20 31");
    EXPECT_EQ(Error("set lever.missing to 1"),
              "Script T\nCould not find variable \"lever.missing\" on line 2.");
    EXPECT_EQ(Error("set rock.x to 1"), "Script T\nObject/Script ID \"rock\" not found on line 2.");
    // Decided: the player has no script whose variables could be named.
    EXPECT_EQ(Error("set player.x to 1"),
              "Script T\nCould not find a script on object \"player\" on line 2.");
}

TEST_F(ScriptCompilerTest, VariableNameBlockLimit) {
    // 4096 bytes hold 256 names of 15 characters and their zeros; one more
    // name fails the compile rather than leave a local without its name.
    std::string source = "Begin T\r\n";
    for (int i = 0; i < 256; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "short name_%010d\r\n", i);
        source += line;
    }
    EXPECT_EQ(Bytes(source + "End"), "01 01");
    EXPECT_EQ(compiler_.GetVarNamesSize(), 4096u);
    EXPECT_EQ(Bytes(source + "short one_more\r\nEnd"), "failed: Script T\nMAX_VAR_NAMES_SIZE too small.\nNot "
                                                       "enough room to store the local variable names.");
}

TEST_F(ScriptCompilerTest, DeclarationsNeedAName) {
    EXPECT_EQ(Error("short"),
              "Script T\nYou need to enter a variable name on line 2?\r\nCompiled script not saved!");
}

TEST_F(ScriptCompilerTest, ExplicitReference) {
    // A placed reference names its base object.
    EXPECT_EQ(Body("watchman->Enable"), "0c 01 08 77 61 74 63 68 6d 61 6e da 10");
    EXPECT_EQ(Body("\"watchman\"->Enable"), "0c 01 08 77 61 74 63 68 6d 61 6e da 10");
    // "Player" takes the player's base record.
    EXPECT_EQ(Body("Player->Enable"), "0c 01 06 70 6c 61 79 65 72 da 10");
    EXPECT_EQ(Error("rock2->Enable"), "Script T\nLine 2 function reference object \"rock2\" not found.");
    // The reference prefixes the statement it stands in, conditions too.
    EXPECT_EQ(Body("if ( lever->GetLocked == 1 )\r\nendif"),
              "0c 01 05 6c 65 76 65 72 06 01 00 09 20 58 61 11 20 3d 3d 20 31 09 01");
}

TEST_F(ScriptCompilerTest, StatementErrors) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"Jump 3", "Script T\nScript command \"Jump\" not found on line 2.\r\nJump 3"},
        {"\"\" x", "Script T\nSyntax Error Line 2.\r\n x\r\nCould not parse this line."},
        {"\"unbalanced", "Script T\nSyntax Error Line 2.\r\nMiss mached quotes."},
        {"set x to 1", "Script T\nSyntax Error Line 2.\r\nCould not find variable \"x\"."},
        {"set GameHour 5", "Script T\nSyntax Error in line 2 missing \"to\""},
        {"set GameHour to (5", "Script T\nSyntax Error Line 2.\r\nMiss mached parenthesis."},
        {"set GameHour to", "Script T\nInfixToPostfix Error in line 2"},
        {"set GameHour to nothing",
         "Script T\nSyntax Error Line 2.\r\nCould not find variable or function \"nothing.\""},
        {"set GameHour to nobody.x", "Script T\nObject/Script ID (nobody) not found in postfix on line 2."},
        {"if ( GameHour )", "Script T\nMiss matched if/else/endif starting on line 2."},
        {"while ( GameHour )", "Script T\nMiss matched while/endwhile starting on line 2."},
        {"show", "Script T\nYou need to enter a variable on line 2?\r\nCompiled script not saved!"},
        {"MenuTest", "Script T\nYou need to enter a value on line 2?\r\nCompiled script not saved!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Error(c.line), c.message) << c.line;
    // Every message is a "Script Error" box.
    Error("Jump 3");
    ASSERT_EQ(messages_.captions.size(), 1u);
    EXPECT_EQ(messages_.captions[0], "Script Error");
}

TEST_F(ScriptCompilerTest, CompilerStateSurvivesAFailure) {
    EXPECT_EQ(Error("Jump 3"), "Script T\nScript command \"Jump\" not found on line 2.\r\nJump 3");
    EXPECT_EQ(Bytes("Begin Again\r\nshort a\r\nEnd"), "01 01");
    EXPECT_STREQ(compiler_.GetHeader().name, "Again");
    EXPECT_EQ(compiler_.GetHeader().shortCount, 1u);
}

TEST_F(ScriptCompilerTest, CodeSizeLimit) {
    // Each "Set" of a global to 1 takes 15 bytes: the code buffer of 16384
    // bytes is full after 1092 of them.
    std::string source = "Begin T\r\n";
    for (int i = 0; i < 1092; ++i)
        source += "set GameHour to 1\r\n";
    EXPECT_EQ(Bytes(source + "End").substr(0, 5), "05 01");
    EXPECT_EQ(Bytes(source + "set GameHour to 1\r\nEnd"),
              "failed: Script T\nMAX_SCRIPT_SIZE breached at line 1094.\r\nMemory may be bashed.\r\nCompiled "
              "script "
              "not saved!");
}

TEST_F(ScriptCompilerTest, FragmentsOfLines) {
    compiler_.GetHeader().Clear();
    compiler_.GetHeader().SetName("Default Compiler");
    EXPECT_TRUE(compiler_.CompileLines(""));
    EXPECT_EQ(compiler_.GetDataSize(), 0u);
    EXPECT_TRUE(compiler_.CompileLines("Goodbye\r\n\r\n"));
    EXPECT_EQ(Hex(compiler_.GetData(), compiler_.GetDataSize()), "ca 10");
    EXPECT_EQ(compiler_.GetHeader().dataSize, 2u);
    // A second line that cannot be read fails the fragment in every context,
    // so none of it is run.
    messages_.Clear();
    EXPECT_FALSE(compiler_.CompileLines("Goodbye\r\nNoSuchWord"));
    EXPECT_EQ(messages_.Last(),
              "Script Default Compiler\nScript command \"NoSuchWord\" not found on line 2.\r\nNoSuchWord");
    // Declarations belong to whole scripts.
    EXPECT_FALSE(compiler_.CompileLines("short a"));
}
