// The bytes of the statements and function families, their checks and block
// counts.
#include "ScriptTestSupport.h"

using namespace script_test;

namespace {
// Each test gets a new fixture, and so its own compiler and records, but the rows of one table
// share them. Body and Error clear the collected messages before each compile, so a row never
// reads the message of the row before it. The compiler object itself is reused from row to row,
// after failed scripts as well.
class ScriptStatementsTest : public ScriptTest {};

// Joins the copies with nothing between them, so the caller's text must bring its own line end or
// space. A count of zero gives an empty string.
std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}
} // namespace

// An opcode is two bytes with the low one first, so "05 01" is 0x105. In the first row 73 is the
// letter s, 02 00 the index of the second local counted from 1, and 02 the length of the two
// expression bytes 20 35. The declarations themselves leave no bytes. In the If row the byte after
// the opcode is the block count, 0, and 0c is the expression length: a space, the letter G, the
// name length 08, eight characters and the closing zero make 12.
TEST_F(ScriptStatementsTest, StatementBytes) {
    const struct {
        const char* lines;
        // Lowercase hex pairs with single spaces, as Body returns them. An empty string means that
        // the line compiled but added nothing before End, whose own two bytes Body has cut off.
        const char* bytes;
    } cases[] = {
        // Set of the second short to 5: the expression " 5" ends in a number,
        // so no zero follows it (decided).
        {"short a\r\nshort b\r\nset b to 5", "05 01 73 02 00 02 20 35"},
        {"long a\r\nset a to a", "05 01 6c 01 00 05 20 6c 01 00 00"},
        {"float f\r\nset f to 1.5", "05 01 66 01 00 04 20 31 2e 35"},
        {"ToggleGodMode", "12 01"},
        {"TGM", "12 01"},
        {"Return", "24 01"},
        {"BetaComment whatever \"text\" 1 2", ""},
        {"CreateMaps", ""},
        {"MenuTest abc", "26 01 03 00 61 62 63"},
        {"short a\r\nshow a", "0d 01 73 01 00"},
        {"if ( GameHour )\r\nelse\r\nendif",
         "06 01 00 0c 20 47 08 47 61 6d 65 48 6f 75 72 00 07 01 00 09 01"},
        {"while ( PCRace < 3 )\r\nendwhile", "0a 01 00 0d 20 47 06 50 43 52 61 63 65 20 3c 20 33 0b 01"},
    };
    // A script that fails to compile comes back from Body as "failed: " and its message, so it
    // shows up as a plain mismatch. The source text is printed because the rows have no names, and
    // the loop goes on to the next row after a failure.
    for (const auto& c : cases)
        EXPECT_EQ(Body(c.lines), c.bytes) << c.lines;
}

TEST_F(ScriptStatementsTest, ShowNamesRecordsByHandle) {
    // A global is shown by its type letter and its record's handle in memory.
    const std::string bytes = Body("show TotalGold");
    // Three bytes take eight characters, two digits each and two spaces between. They are the
    // opcode and the letter L.
    EXPECT_EQ(bytes.substr(0, 8), "0d 01 4c") << bytes;
    // The handle is a value of the running program, so its four bytes can't be written down here
    // and only their number is checked. The zeros just stand in for them to give the right length.
    EXPECT_EQ(bytes.size(), std::string("0d 01 4c 00 00 00 00").size());
}

// Numbers are stored low byte first, as four-byte floats or two-byte integers depending on the
// function: 1 in Position is 00 00 80 3f, 100 in Random is 64 00, and -2 in CenterOnExterior is fe
// ff. Names carry a one-byte length and normally no closing zero, so "Explore.mp3" starts with 0b.
// Message texts, as in Say and MessageBox, have a two-byte length instead: "Hello there" starts
// with 0b 00.
TEST_F(ScriptStatementsTest, FunctionFamilyBytes) {
    // Some rows pin down special cases. Item ids shorter than four characters are filled up with
    // zeros to four, so "ab" becomes 04 61 62 00 00. A literal Journal index is followed by ff ff
    // and thus takes four bytes, as many as a local does with its letter, index and zero.
    // ModRegion writes ten chance bytes and zeroes those not given; 150 is cut to 100 (64) before
    // the total is checked, which is why that row compiles.
    const struct {
        // A row that needs a local declares it first. Declarations add no bytes, so the expected
        // bytes still begin with the opcode of the function under test.
        const char* lines;
        // In the MessageBox row with two variables, 0b 00 is the length of the format text, 02 the
        // number of variables, and each variable is a letter with a two-byte index. Then comes the
        // number of buttons, 01, and a button length of 03 that counts the closing zero after
        // "OK". Without variables and buttons both counts are still written, as 00 00. A variable
        // of another object is written as the letter r, the object's name with its length, and
        // then the letter and index.
        const char* bytes;
    } cases[] = {
        {"Enable", "da 10"},
        {"short a\r\nSetStrength a", "24 10 73 01 00 00"},
        {"SetStrength 50", "24 10 00 00 48 42"},
        {"ModCurrentHealth -10", "32 11 00 00 20 c1"},
        {"GetSquareRoot 4", "ac 11 00 00 80 40"},
        {"StreamMusic \"Explore.mp3\"", "03 10 0b 45 78 70 6c 6f 72 65 2e 6d 70 33"},
        {"Position 1 2 3 90", "04 10 00 00 80 3f 00 00 00 40 00 00 40 40 00 00 b4 42"},
        {"PositionCell 1 2 3 4 Lighthouse",
         "05 10 00 00 80 3f 00 00 00 40 00 00 40 40 00 00 80 40 0a 4c 69 67 68 74 68 6f 75 73 65"},
        {"Move x 10", "06 10 58 00 00 20 41"},
        {"GetPos y", "0a 10 59"},
        {"short a\r\nSetPos z a", "0b 10 5a 73 01 00 00"},
        {"PlaySound \"Door Open\"", "02 10 09 44 6f 6f 72 20 4f 70 65 6e"},
        {"PlaySoundVP \"Door Open\" 0.5 1", "2b 11 09 44 6f 6f 72 20 4f 70 65 6e 00 00 00 3f 00 00 80 3f"},
        {"PlayGroup Idle2 1", "14 10 01 00 01"},
        {"PlayGroup idle", "14 10 00 00 00"},
        {"LoopGroup WalkForward 3", "15 10 35 00 03 00"},
        {"StartScript QuestScript", "1b 10 0b 51 75 65 73 74 53 63 72 69 70 74"},
        {"StartCombat player", "19 10 06 70 6c 61 79 65 72"},
        {"GetDistance guard", "01 10 05 67 75 61 72 64"},
        {"Random 100", "21 10 64 00"},
        {"Lock 50", "36 11 32 00"},
        {"RemoveEffects 7", "22 11 07 00"},
        {"SetDelete 1", "ab 11 01 00"},
        {"AddTopic rumors", "22 10 06 72 75 6d 6f 72 73"},
        {"Journal lost_ring 20", "cc 10 09 6c 6f 73 74 5f 72 69 6e 67 14 00 ff ff"},
        {"short a\r\nJournal lost_ring a", "cc 10 09 6c 6f 73 74 5f 72 69 6e 67 73 01 00 00"},
        {"AddItem key 3", "d4 10 04 6b 65 79 00 03 00"},
        {"AddItem ab 1", "d4 10 04 61 62 00 00 01 00"},
        {"HasItemEquipped iron_sword", "99 11 0a 69 72 6f 6e 5f 73 77 6f 72 64"},
        {"AddSoulGem mudcrab gold_001", "eb 10 07 6d 75 64 63 72 61 62 08 67 6f 6c 64 5f 30 30 31"},
        {"PlaceItem rock 1 2 3 0", "95 11 04 72 6f 63 6b 00 00 80 3f 00 00 00 40 00 00 40 40 00 00 00 00"},
        {"PlaceItemCell rock Lighthouse 1 2 3 0", "96 11 04 72 6f 63 6b 0a 4c 69 67 68 74 68 6f 75 73 65 00 "
                                                  "00 80 3f 00 00 00 40 00 00 40 40 00 00 00 00"},
        {"PlaceAtPC rock 2 64 1", "e6 10 04 72 6f 63 6b 02 00 00 00 80 42 01 00"},
        {"AddToLevCreature lev_crea mudcrab 5",
         "a6 11 08 6c 65 76 5f 63 72 65 61 07 6d 75 64 63 72 61 62 00 00 a0 40"},
        {"AddToLevItem lev_item gold_001 1",
         "a8 11 08 6c 65 76 5f 69 74 65 6d 08 67 6f 6c 64 5f 30 30 31 00 00 80 3f"},
        {"Choice \"Yes\" 1 \"No\" 2", "c9 10 0e 00 22 59 65 73 22 20 31 20 22 4e 6f 22 20 32"},
        {"PCRaiseRank", "d0 10 00"},
        {"PCRaiseRank abc", "d0 10 04 61 62 63 00"},
        {"PCJoinFaction Lamplighters", "3b 11 0c 4c 61 6d 70 6c 69 67 68 74 65 72 73"},
        {"ModPCFacRep 5", "d9 10 00 00 a0 40 00"},
        {"ModFactionReaction Lamplighters Lamplighters 10",
         "11 11 0c 4c 61 6d 70 6c 69 67 68 74 65 72 73 0c 4c 61 6d 70 6c 69 67 68 74 65 72 73 0a 00"},
        {"AIActivate lever", "f3 10 05 6c 65 76 65 72 00"},
        {"AIActivate lever 1", "f3 10 05 6c 65 76 65 72 01"},
        {"AIFollow player 10 1 2 3",
         "f6 10 06 70 6c 61 79 65 72 0a 00 00 00 80 3f 00 00 00 40 00 00 40 40 00"},
        {"AIEscortCell guard Lighthouse 5 1 2 3 0", "f5 10 05 67 75 61 72 64 0a 4c 69 67 68 74 68 6f 75 73 "
                                                    "65 05 00 00 00 80 3f 00 00 00 40 00 00 40 40 01"},
        {"AITravel 1 2 3", "f8 10 00 00 80 3f 00 00 00 40 00 00 40 40 00"},
        {"AIWander 512 5 0 0 60 20 10",
         "f9 10 00 00 00 44 00 00 a0 40 00 00 00 00 03 00 3c 00 14 00 0a 00 01"},
        {"Say \"vo\\a.wav\" \"Hello there\"",
         "1b 11 08 76 6f 5c 61 2e 77 61 76 0b 00 48 65 6c 6c 6f 20 74 68 65 72 65"},
        {"AddSpell fireball", "1d 11 08 66 69 72 65 62 61 6c 6c"},
        {"Cast fireball guard", "23 11 08 66 69 72 65 62 61 6c 6c 05 67 75 61 72 64"},
        {"ChangeWeather \"Ashen Coast\" 2", "24 11 0b 41 73 68 65 6e 20 43 6f 61 73 74 02 00"},
        {"ModRegion \"Ashen Coast\" 50 50",
         "25 11 0b 41 73 68 65 6e 20 43 6f 61 73 74 32 32 00 00 00 00 00 00 00 00"},
        {"ModRegion \"Ashen Coast\" 150",
         "25 11 0b 41 73 68 65 6e 20 43 6f 61 73 74 64 00 00 00 00 00 00 00 00 00"},
        {"FadeOut 2", "30 11 00 00 00 40"},
        {"FadeTo 50 1", "45 11 32 00 00 00 00 00 80 3f"},
        {"GetEffect sEffectShield", "38 11 03 00"},
        {"GetRace Valeborn", "39 11 08 56 61 6c 65 62 6f 72 6e"},
        {"PlayVideo \"intro.bik\" 1", "55 11 09 69 6e 74 72 6f 2e 62 69 6b 01"},
        {"Face 1 2", "62 11 00 00 80 3f 00 00 00 40"},
        {"COC \"Quenlith Harbour\"", "d6 10 10 51 75 65 6e 6c 69 74 68 20 48 61 72 62 6f 75 72"},
        {"CenterOnExterior -2 5", "2a 11 fe ff 05 00"},
        {"float f\r\nlong g\r\nMessageBox \"%.2f and %d\" f g \"OK\"",
         "00 10 0b 00 25 2e 32 66 20 61 6e 64 20 25 64 02 66 01 00 6c 01 00 01 03 4f 4b 00"},
        {"MessageBox \"Hello\"", "00 10 05 00 48 65 6c 6c 6f 00 00"},
        {"MessageBox \"%.0f\" lever.angle", "00 10 04 00 25 2e 30 66 01 72 05 6c 65 76 65 72 66 01 00 00"},
    };
    // The rows are independent scripts, so a local declared in one is not known in the next and
    // must be declared again.
    for (const auto& c : cases)
        EXPECT_EQ(Body(c.lines), c.bytes) << c.lines;
}

// Arguments are checked from left to right and the first one missing is named: "Position 1 2"
// lacks the third value, so the message asks for z. A record that exists can still be refused for
// its type, as rock is in AddToLevCreature. SetStrength takes a number or a local, so a global
// such as GameHour and a record such as rock get one message, and an unknown word gets another.
// The limits differ too: FadeIn refuses 0, while FadeTo accepts it.
TEST_F(ScriptStatementsTest, FamilyErrors) {
    const struct {
        const char* line;
        // The start of the expected text, without the "Script T" line that the loop puts in front.
        const char* message;
    } cases[] = {
        {"Position 1 2", "You need to enter a z position on line 2?"},
        {"PositionCell 1 2 3 4", "You need to enter a cell id on line 2?"},
        {"Move", "You need to enter an axis (X,Y,Z) on line 2?"},
        {"Move x", "You need to enter a value (float or int) on line 2?"},
        {"SetStrength", "You need to enter a value on line 2?"},
        {"SetStrength rock", "Only local variables allowed on line 2?"},
        {"SetStrength nothing", "Syntax Error Line 2.\r\nCould not find variable or function \"nothing.\""},
        {"SetStrength GameHour", "Only local variables allowed on line 2?"},
        {"PlaySound", "Well what sound do you want me to play on line 2?"},
        {"PlaySound Silence", "Sound Silence was not found on line 2."},
        {"PlaySoundVP \"Door Open\" 1.5 1", "Your volume must be between 0.0 and 1.0 on line 2?"},
        {"PlaySoundVP \"Door Open\" 0.5", "You need to enter a pitch on line 2?"},
        {"PlayGroup", "You need to enter an animation group on line 2?"},
        {"PlayGroup Dance", "Animation group \"Dance\" not found on line 2?"},
        {"LoopGroup Idle", "Animation group loop count not found on line 2?"},
        {"StartScript", "Need a script id on line 2?"},
        {"StartScript Nothing", "Script Nothing was not found on line 2."},
        {"GetDistance", "Need an NPC/Creature id on line 2?"},
        {"GetDistance rock", "NPC/Creature rock was not found on line 2."},
        {"Random", "You need to enter an integer on line 2?"},
        {"SetDelete 2", "You need to enter a 1 or 0 on line 2."},
        {"SetDelete x", "You need to enter a 1 or 0 on line 2."},
        {"AddTopic gossip", "Dialogue topic gossip was not found on line 2."},
        {"Journal lost_ring", "You need to enter a journal index on line 2?"},
        {"AddItem", "Item function needs to have an item ID after it on line 2?"},
        {"AddItem gold_002 1", "Item gold_002 was not found on line 2."},
        {"AddItem gold_001", "You need to enter a count on line 2?"},
        {"AddSoulGem mudcrab", "Item function needs to have two item IDs after it on line 2?"},
        {"PlaceItemCell rock Nowhere 1 2 3 0", "Cell Nowhere was not found on line 2."},
        {"PlaceAtMe rock 1 64 4", "The direction entered is wrong on line 2?"},
        {"PlaceAtMe rock 1 64", "You need to enter a direction on line 2?"},
        {"AddToLevCreature gold_001 mudcrab 1", "Object gold_001 on line 2 must be a LeveledCreature."},
        {"AddToLevCreature lev_crea rock 1",
         "Object rock on line 2 must be an NPC, Creature, or LeveledCreature."},
        {"AddToLevCreature lev_crea mudcrab", "You need to enter a PC level on line 2."},
        {"AddToLevItem lev_crea rock 1", "Object lev_crea on line 2 must be a LeveledItem."},
        {"AddToLevItem lev_item rock 1", "Object rock on line 2 is invalid type."},
        {"AddToLevItem lev_item", "Function needs to have an object ID after it on line 2?"},
        {"ModFactionReaction Lamplighters",
         "Faction reaction needs to have two faction IDs after it on line 2?"},
        {"ModFactionReaction Lamplighters Nobody 1", "Faction Nobody was not found on line 2."},
        {"ModFactionReaction Lamplighters Lamplighters", "You need to enter an amount on line 2?"},
        {"AIEscortCell guard Nowhere 1 2 3 4", "Cell Nowhere was not found on line 2."},
        {"AIWander 1 2", "You need to enter a time on line 2?"},
        {"Say \"a.wav\"", "You need to enter a text message on line 2."},
        {"Say a.wav", "Syntax Error Line 2.\r\nMiss mached quotes."},
        {"AddSpell shield", "Spell shield was not found on line 2."},
        {"Cast fireball", "Cast function needs to have a target ID after the spell ID on line 2?"},
        {"Cast fireball nobody", "Target ID nobody was not found on line 2."},
        {"ChangeWeather \"Ashen Coast\"", "You need to enter the weather type on line 2?"},
        {"ChangeWeather Coast 1", "Region Coast was not found on line 2."},
        {"ModRegion \"Ashen Coast\" 50 49", "The weather chances must total 100 on line 2?"},
        {"FadeIn 0", "Your value on line 2 must be greater than 0 and less than or equal to 10"},
        {"FadeIn 10.5", "Your value on line 2 must be greater than 0 and less than or equal to 10"},
        {"FadeTo 101 1",
         "Your value on line 2 must be greater than or equal to 0 and less than or equal to 100"},
        {"FadeTo 50", "You need to enter the fade time float on line 2?"},
        {"GetEffect", "You need to enter a Magic Effect name on line 2?"},
        // An effect that is none would leave the statement out: it fails instead.
        {"GetEffect sEffectFly", "Magic effect sEffectFly was not found on line 2."},
        {"GetRace Human", "Race Human was not found on line 2."},
        {"PlayVideo \"intro.bik\"", "You need to enter a flag for interupt on line 2?"},
        {"Face 1", "You need to enter target y position on line 2?"},
        {"CenterOnExterior 1", "You need to enter a cell y position on line 2?"},
        {"MessageBox \"%f\"", "Syntax Error Line 2.\r\nCould not find variable \"\"."},
        {"MessageBox \"%d\" rock", "Syntax Error Line 2.\r\nCould not find variable \"rock\"."},
        {"MessageBox \"text", "Syntax Error Line 2.\r\nMiss mached quotes."},
    };
    for (const auto& c : cases) {
        // Error returns the last message shown, or "compiled" when the script is accepted, which
        // can't match any row.
        const std::string message = Error(c.line);
        const std::string expected = std::string("Script T\n") + c.message;
        // Only the beginning is compared, so text that follows the message is not checked. When
        // the real message is shorter than expected, substr returns all of it and the row fails.
        EXPECT_EQ(message.substr(0, expected.size()), expected) << c.line;
    }
}

// Nine is the highest number that compiles, although the message speaks of 10. The ten "%d" have
// no variables after the text, yet the limit is reported and not a missing variable.
TEST_F(ScriptStatementsTest, MessageBoxLimits) {
    // Ten variables or buttons would not fit the game's message box; the
    // bytecode is refused.
    EXPECT_EQ(Error("MessageBox \"" + Repeat("%d", 10) + "\""),
              "Script T\nMax variables of 10 exceded on line 2.");
    // The space at the end of each copy keeps the quoted buttons apart.
    EXPECT_EQ(Error("MessageBox \"Pick\" " + Repeat("\"b\" ", 10)),
              "Script T\nMax buttons of 10 exceded on line 2.");
    // The 32 characters are 11 bytes: opcode, text length 4, "Pick", no variables, nine buttons,
    // and 02 as the length of the first button, which is "b" and its closing zero.
    EXPECT_EQ(Body("MessageBox \"Pick\" " + Repeat("\"b\" ", 9)).substr(0, 32),
              "00 10 04 00 50 69 63 6b 00 09 02");
}

// The first eight characters hold the opcode and the count. In the first script the five are set,
// the inner if, its set, its endif and the last set; the outer endif is left out. In the second
// they are the inner while, its set, if, else and endif. In the third the If counts 0 because
// ElseIf follows at once, and the ElseIf counts the two sets before Else; the 53 characters there
// are 18 bytes, nine for each branch.
TEST_F(ScriptStatementsTest, BlockCounts) {
    // If: declarations and statements without bytes are not counted; a nested
    // block counts whole.
    EXPECT_EQ(Body("short a\r\nif ( a )\r\nshort b\r\nBetaComment x\r\nset a to 1\r\nif ( a )\r\nset a to "
                   "2\r\nendif\r\n"
                   "set a to 3\r\nendif")
                  .substr(0, 8),
              "06 01 05");
    // While: a nested EndWhile is not counted (as the game's run expects),
    // Else and EndIf count as statements.
    EXPECT_EQ(
        Body(
            "short a\r\nwhile ( a )\r\nwhile ( a )\r\nset a to 1\r\nendwhile\r\nif ( a )\r\nelse\r\nendif\r\n"
            "endwhile")
            .substr(0, 8),
        "0a 01 05");
    // ElseIf counts to the next branch of its own block.
    EXPECT_EQ(Body("short a\r\nif ( a )\r\nelseif ( a )\r\nset a to 1\r\nset a to 2\r\nelse\r\nendif")
                  .substr(0, 53),
              "06 01 00 05 20 73 01 00 00 08 01 02 05 20 73 01 00 00");
}

TEST_F(ScriptStatementsTest, NestingLimit) {
    // Opens all blocks before closing any, so depth is the real nesting level and not just a
    // number of Ifs in a row.
    const auto nested = [](int depth) {
        std::string lines = "short a\r\n";
        for (int i = 0; i < depth; ++i)
            lines += "if ( a )\r\n";
        for (int i = 0; i < depth; ++i)
            lines += "endif\r\n";
        return lines;
    };
    EXPECT_EQ(Error(nested(10)), "compiled");
    // Decided: the message names the line of the If that goes one level too deep.
    EXPECT_EQ(Error(nested(11)), "Script T\nMax nesting of 10 exceded on line 13.");
}

// The count is a single byte, and read as signed it ends at 127; 128 would be 0x80 and turn
// negative.
TEST_F(ScriptStatementsTest, SkipCountsFitASignedByte) {
    const std::string block = "short a\r\nif ( a )\r\n";
    // 127 statements give 7f, the largest count allowed. The block's own endif is not part of it.
    EXPECT_EQ(Body(block + Repeat("set a to 1\r\n", 127) + "endif").substr(0, 8), "06 01 7f");
    // One statement more must fail the whole compile rather than store a wrapped count.
    EXPECT_EQ(Error(block + Repeat("set a to 1\r\n", 128) + "endif"),
              "Script T\nThe block starting on line 3 holds more than 127 statements.\r\nCompiled script not "
              "saved!");
}

// An expression and a name each have one byte for their length, so 255 is the most either can
// hold.
TEST_F(ScriptStatementsTest, LengthBytesDoNotOverflow) {
    // An expression that encodes to more than 255 bytes is refused.
    std::string sum = "set GameHour to 1";
    // The loop measures source text, not encoded bytes. It adds 11 characters a round to the first
    // 17 and stops after 26 rounds at 303. Each GameHour alone encodes to 11 bytes (space, letter,
    // length and eight characters), so 26 of them take 286, which is past the limit.
    while (sum.size() < 300)
        sum += " + GameHour";
    EXPECT_EQ(Error(sum), "Script T\nThe expression on line 2 is too long.\r\nCompiled script not saved!");
    // The quoted text is 300 characters long, which the single length byte of a cell name can't
    // express.
    EXPECT_EQ(Error("COC \"" + std::string(300, 'c') + "\""),
              "Script T\nThe text on line 2 is too long.\r\nCompiled script not saved!");
}
