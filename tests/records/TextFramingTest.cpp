/*
 * Checks the text form of a single field in both directions: quoting with its closing tab,
 * unquoting, the sizes that callers use for their buffers, and the parsing of numbers and truth
 * values. The size functions are held against what the matching writers really produce, so the two
 * must change together.
 */
#include "records/TextFraming.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TextFraming, QuotesLineBreaksTabsAndQuotesAndReadsThemBack) {
    const char* text = "a\r\nb\tc\"d";
    const std::string quoted = QuoteText(text);
    EXPECT_EQ(quoted, "\"a[CRLF]b[TAB]c\"\"d\"\t");
    std::string field = quoted.substr(0, quoted.size() - 1); // the column without its TAB
    EXPECT_EQ(UnquoteText(field.c_str()), text);
}

TEST(TextFraming, WritesALoneLineFeedOrCarriageReturnAsALineBreakPair) {
    // A lone break does not survive the round trip: "a\nb" is written with [CRLF] and comes back
    // as "a\r\nb".
    EXPECT_EQ(QuoteText("a\nb"), "\"a[CRLF]b\"\t");
    EXPECT_EQ(QuoteText("a\rb"), "\"a[CRLF]b\"\t");
    EXPECT_EQ(UnquoteText("\"a[CRLF]b\""), "a\r\nb");
    EXPECT_EQ(UnquoteText("\"a\nb\""), "a\r\nb");
}

TEST(TextFraming, QuotedSizeIsWhatQuotingWrites) {
    for (const char* text : {"", "plain", "\r\n", "\r", "\n", "\t", "\"", "a\r\n\r\rb\n\t\"\"x", "\n\r"}) {
        // The size leaves out the terminator, hence the extra byte. The '#' filling makes a
        // missing terminator show up as a longer string.
        std::string out(static_cast<size_t>(GetQuotedFieldSize(text)) + 1, '#');
        QuoteTextField(text, out.data());
        EXPECT_EQ(std::strlen(out.c_str()), static_cast<size_t>(GetQuotedFieldSize(text))) << text;
    }
    // Two quotes and the tab make 3 for an empty text, while null counts as nothing at all.
    EXPECT_EQ(GetQuotedFieldSize(""), 3);
    EXPECT_EQ(GetQuotedFieldSize(nullptr), 0);
}

TEST(TextFraming, UnquotedSizeIsWhatUnquotingWrites) {
    for (const char* field : {"\"\"", "\"", "\"abc\"", "\"a[CRLF]b\"", "\"[TAB]\"", "\"a\"\"b\"", "\"x\ny\"",
                              "\"a\"b\"", "\"[CRL\"", "\"[TAB\""}) {
        std::string out(static_cast<size_t>(GetUnquotedFieldSize(field)) + 1, '#');
        ASSERT_TRUE(UnquoteTextField(field, out.data())) << field;
        EXPECT_EQ(std::strlen(out.c_str()), static_cast<size_t>(GetUnquotedFieldSize(field))) << field;
    }
    // A field without an opening quote is measured at its full length, although UnquoteTextField
    // refuses it.
    EXPECT_EQ(GetUnquotedFieldSize("plain"), 5);
}

TEST(TextFraming, UnquotingNeedsAnOpeningQuote) {
    char out[16] = "x";
    EXPECT_FALSE(UnquoteTextField("plain", out));
    EXPECT_FALSE(UnquoteTextField(nullptr, out));
    EXPECT_EQ(UnquoteText("plain"), "plain");
    EXPECT_EQ(UnquoteText("\"a\"b\""), "a\"b"); // a lone quote stays one quote
}

TEST(TextFraming, StripsQuotesOnlyFromFieldsOfTwoCharactersOrMore) {
    // The fields are writable arrays and the result is read through the pointer passed by address.
    // A single quote is too short to be a pair and stays.
    char a[] = "\"x\"";
    char* field = a;
    StripFieldQuotes(&field);
    EXPECT_STREQ(field, "x");
    char b[] = "\"";
    field = b;
    StripFieldQuotes(&field);
    EXPECT_STREQ(field, "\"");
}

TEST(TextFraming, ParsesNumbersAndTruthValues) {
    char i[] = "\"42\"";
    EXPECT_EQ(ParseIntField(i), 42);
    char f[] = "\"2.50\"";
    EXPECT_FLOAT_EQ(ParseFloatField(f), 2.5f);
    EXPECT_EQ(ParseIntField(nullptr), 0);
    for (const char* yes : {"1", "t", "T", "y", "Y", "true", "TRUE", "yes", "YES", "\"Yes\""}) {
        std::string text = yes;
        EXPECT_TRUE(ParseBoolField(text.data())) << yes;
    }
    for (const char* no : {"0", "2", "", "no", "false"}) {
        std::string text = no;
        EXPECT_FALSE(ParseBoolField(text.data())) << no;
    }
    EXPECT_FALSE(ParseBoolField(nullptr));
}

TEST(TextFraming, FindsBreakTagsAndChecksPlainCharacters) {
    // An empty text counts as containing a break tag, null does not.
    EXPECT_TRUE(ContainsBreakTag(""));
    EXPECT_TRUE(ContainsBreakTag("a<bR>b"));
    EXPECT_FALSE(ContainsBreakTag("a<b>"));
    EXPECT_FALSE(ContainsBreakTag(nullptr));
    EXPECT_TRUE(IsPlainTextChar(' '));
    EXPECT_TRUE(IsPlainTextChar('~'));
    EXPECT_FALSE(IsPlainTextChar('\x7f'));
    EXPECT_FALSE(IsPlainTextChar('\xe9'));
    EXPECT_FALSE(IsPlainTextChar('\n'));
    // A tab passes at the end of the text but not inside it.
    EXPECT_TRUE(CheckTextCharacters("abc\t"));
    EXPECT_FALSE(CheckTextCharacters("a\tb"));
    EXPECT_TRUE(CheckTextCharacters(nullptr));
}

TEST(TextFraming, ClampsNumberTexts) {
    char high[16] = "250";
    // The last argument picks the form: false writes two decimals, true a whole number.
    ClampNumberText(high, sizeof high, 0, 100, false);
    EXPECT_STREQ(high, "100.00");
    char low[16] = "-5";
    ClampNumberText(low, sizeof low, 0, 100, true);
    EXPECT_STREQ(low, "0");
    char small[4] = "5";
    // A value within the range is rewritten too: "5" would become "5.00", which needs five bytes
    // with its terminator, so four bytes hold "5.0".
    ClampNumberText(small, sizeof small, 0, 100000, false);
    EXPECT_STREQ(small, "5.0"); // cut to the buffer, never past it
}

} // namespace
