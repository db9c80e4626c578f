// Postfix conversion and the encoding of expression operands.
#include "ScriptTestSupport.h"
#include "scripting/PostfixExpression.h"

using namespace script_test;

// Each row pins the exact text, including the blank in front of every word, because the later
// encoding works on these words. A leading minus or one before a parenthesis becomes a
// multiplication by -1, so "-(a)" gives "-1 a *", while "-y" after an operator stays one word.
// Operators of equal rank leave the stack from the left: "a - b - c" is (a - b) - c. A comparison
// is not reordered at all: "x == 5" comes out in its infix order.
TEST(PostfixExpression, Conversion) {
    const struct {
        const char* infix;
        const char* postfix;
    } cases[] = {
        {"a + b * c", " a b c * +"},
        {"(a + b) * c", " a b + c *"},
        {"a - b - c", " a b - c -"},
        {"a / b * c", " a b / c *"},
        {"-5", " -1 5 *"},
        {"x * -y", " x -y *"},
        {"x * -(a + b)", " x -1 a b + * *"},
        {"-(a)", " -1 a *"},
        {"x * -(-(a))", " x -1 -1 a * * *"},
        // Without blanks a minus begins its operand: two operands, no operator.
        {"a-b", " a -b"},
        {"a - b", " a b -"},
        {"x == 5", " x == 5"},
        {"GetPos x < 10", " GetPos x < 10"},
        {"\"my ref\".x + 1", " \"my ref\".x 1 +"},
        {"((((a))))", " a"},
    };
    for (const auto& c : cases) {
        PostfixExpression expression;
        const char* postfix = InfixToPostfix(&expression, c.infix);
        // The assertion leaves the whole test at the first failed conversion, so the rows after it
        // are not tried.
        ASSERT_NE(postfix, nullptr) << c.infix;
        EXPECT_STREQ(postfix, c.postfix) << c.infix;
    }
}

// A failed conversion returns null and leaves the reason in GetError, so both are checked on a
// fresh object for each row. An empty text and an empty pair of parentheses are syntax errors, not
// empty results.
TEST(PostfixExpression, ConversionErrors) {
    const struct {
        std::string infix;
        std::uint32_t error;
    } cases[] = {
        {"", ExpressionSyntax},
        {"a + b)", ExpressionSyntax},
        {"(a + b", ExpressionSyntax},
        {"( )", ExpressionSyntax},
        {std::string(64, '(') + "a" + std::string(64, ')'), ExpressionStackOverflow},
        {std::string(65, '(') + "a" + std::string(65, ')'), ExpressionStackOverflow},
        // Every word of the result takes a blank: 151 operands and 150 operators
        // written without blanks need more than 511 characters.
        {"a" +
             [] {
                 // The source has only 301 characters, but its 301 one-letter words with a blank
                 // each would need 602 in the result.
                 std::string sum;
                 for (int i = 0; i < 150; ++i)
                     sum += "+a";
                 return sum;
             }(),
         ExpressionOutOfMemory},
    };
    for (const auto& c : cases) {
        PostfixExpression expression;
        EXPECT_EQ(InfixToPostfix(&expression, c.infix.c_str()), nullptr) << c.infix;
        EXPECT_EQ(expression.GetError(), c.error) << c.infix;
    }
    // The operator stack holds 64 entries: the outer parenthesis and 63 more.
    PostfixExpression deep;
    // One parenthesis fewer than the first overflowing row above: 63 written ones and the outer
    // one fill the 64 entries exactly, so this pair of tests fixes the limit from both sides.
    const std::string nested = std::string(63, '(') + "a" + std::string(63, ')');
    EXPECT_STREQ(InfixToPostfix(&deep, nested.c_str()), " a");
    EXPECT_STREQ(deep.SetError(ExpressionDivideByZero), "Expression Error: DIVIDEBYZERO");
}

namespace {
class ScriptExpressionTest : public ScriptTest {
protected:
    // The expression bytes of "set <target> to <infix>".
    std::string Encoded(const std::string& infix, const std::string& target = "GameHour") {
        const std::string bytes = Body("short s\r\nlong l\r\nfloat f\r\nset " + target + " to " + infix);
        // A failure text is handed back untouched, so the error test can compare the whole
        // message.
        if (bytes.rfind("failed", 0) == 0) return bytes;
        // After the opcode and the target: the target is GameHour (15 bytes of hex).
        const std::string prefix = "05 01 47 08 47 61 6d 65 48 6f 75 72 ";
        // The prefix is 12 bytes at three characters each; the three further characters drop the
        // byte between target and expression, which holds the expression's length. With another
        // target the prefix does not match and the bytes come back whole.
        return bytes.rfind(prefix, 0) == 0 ? bytes.substr(prefix.size() + 3) : bytes;
    }
};
} // namespace

// Numbers stand low byte first and names follow their length: "lever.angle" is 72, 05, the five
// letters of lever, then 66 01 00, since angle is the first float of its script although it is
// declared second. The axis of GetPos is stored in upper case, so x becomes 58. The minus of "-s"
// turns into the words -1 and *, but in "2 * -s" it sits directly before the variable's 73.
TEST_F(ScriptExpressionTest, Operands) {
    const struct {
        const char* infix;
        const char* bytes;
    } cases[] = {
        {"s", "20 73 01 00 00"},
        {"l + f", "20 6c 01 00 20 66 01 00 20 2b"},
        {"PCRace", "20 47 06 50 43 52 61 63 65 00"},
        {"stage", "20 56 01 00 00"},
        {"lever.angle", "20 72 05 6c 65 76 65 72 66 01 00 00"},
        {"QuestScript.stage * 2", "20 6d 0b 51 75 65 73 74 53 63 72 69 70 74 73 01 00 20 32 20 2a"},
        {"GetSecondsPassed", "20 58 12 10 00"},
        {"GetPos x", "20 58 0a 10 58 00"},
        {"GetAngle z", "20 58 0c 10 5a 00"},
        {"Random 100", "20 58 21 10 64 00 30 30"},
        {"GetArmorType 3", "20 58 98 11 03 00 00"},
        {"GetEffect sEffectFeather", "20 58 38 11 08 00"},
        {"GetItemCount gold_001", "20 58 fd 10 20 6f 08 67 6f 6c 64 5f 30 30 31 00"},
        {"GetDistance guard", "20 58 01 10 20 72 05 67 75 61 72 64 00"},
        {"GetDistance player", "20 58 01 10 20 72 06 70 6c 61 79 65 72 00"},
        {"ScriptRunning QuestScript", "20 58 1d 10 20 6d 0b 51 75 65 73 74 53 63 72 69 70 74 00"},
        {"GetPCCell Lighthouse", "20 58 12 11 20 63 0a 4c 69 67 68 74 68 6f 75 73 65 00"},
        {"GetPCRank Lamplighters", "20 58 0c 11 20 74 0c 4c 61 6d 70 6c 69 67 68 74 65 72 73 00"},
        {"GetRace Valeborn", "20 58 39 11 20 61 08 56 61 6c 65 62 6f 72 6e 00"},
        {"GetJournalIndex rumors", "20 58 cd 10 20 64 06 72 75 6d 6f 72 73 00"},
        {"GetSoundPlaying \"Door Open\"", "20 58 88 11 20 62 09 44 6f 6f 72 20 4f 70 65 6e 00"},
        {"-s", "20 2d 31 20 73 01 00 20 2a"},
        {"2 * -s", "20 32 20 2d 73 01 00 20 2a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encoded(c.infix), c.bytes) << c.infix;
}

// The argument is read while the function's name is encoded, so a bad one fails the compile with
// the function's own message. Random refuses 0 just as it refuses a variable. An unknown variable
// of a reference gives a message without the closing "not saved" line.
TEST_F(ScriptExpressionTest, InlineArgumentErrors) {
    const struct {
        const char* infix;
        const char* message;
    } cases[] = {
        {"GetPos w", "Script T\nYou need to enter an axis (X,Y,Z) on line 5?\r\nCompiled script not saved!"},
        {"GetPos", "Script T\nYou need to enter an axis (X,Y,Z) on line 5?\r\nCompiled script not saved!"},
        // A comma stays in the word of the name, so the axis is not found.
        {"GetPos, x", "Script T\nYou need to enter an axis (X,Y,Z) on line 5?\r\nCompiled script not saved!"},
        {"Random 0", "Script T\nYou need to enter the max integer on line 5?\r\nCompiled script not saved!"},
        {"Random s", "Script T\nYou need to enter the max integer on line 5?\r\nCompiled script not saved!"},
        {"GetArmorType x",
         "Script T\nYou need to enter the armor part on line 5?\r\nCompiled script not saved!"},
        {"GetEffect sEffectFly",
         "Script T\nMagic effect sEffectFly was not found on line 5.\r\nCompiled script not saved!"},
        {"lever.nothing", "Script T\nCould not find variable \"lever.nothing\" on line 5."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encoded(c.infix), std::string("failed: ") + c.message) << c.infix;
}
