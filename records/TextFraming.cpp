/*
 * Converts texts to and from the quoted, tab-ended columns of a text export, and reads and checks
 * single field values. Line breaks and tabs become marks and quotes are doubled, so a text stays
 * on one line and in one column. Each converter has a size function that walks the text by the
 * same rules; QuoteText and UnquoteText use the pair to allocate exactly.
 */
#include "records/TextFraming.h"

#include "platform/AsciiCase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view LineBreakMark = "[CRLF]";
constexpr std::string_view TabMark = "[TAB]";

bool StartsWith(const char* at, std::string_view prefix) {
    return std::strncmp(at, prefix.data(), prefix.size()) == 0;
}

// The field without its quotes, in place; null stays null.
char* Stripped(char* field) {
    if (field) StripFieldQuotes(&field);
    return field;
}

} // namespace

// The buffer must hold GetQuotedFieldSize(text) + 1 bytes, since the closing zero is not in that
// count.
void QuoteTextField(const char* text, char* out) {
    if (!text || !out) return;
    *out++ = '"';
    for (const char* c = text; *c; ++c) {
        if (*c == '\r' || *c == '\n') {
            std::memcpy(out, LineBreakMark.data(), LineBreakMark.size());
            out += LineBreakMark.size();
            // A CR LF pair gives one mark, while a lone CR or LF gives one of its own.
            if (c[0] == '\r' && c[1] == '\n') ++c;
        } else if (*c == '\t') {
            std::memcpy(out, TabMark.data(), TabMark.size());
            out += TabMark.size();
        } else if (*c == '"') {
            *out++ = '"';
            *out++ = '"';
        } else {
            *out++ = *c;
        }
    }
    *out++ = '"';
    *out++ = '\t';
    *out = 0;
}

int GetQuotedFieldSize(const char* text) {
    if (!text) return 0;
    // Counts the two quotes and the ending tab. For a"b the sum is 3 + 1 + 2 + 1 = 7.
    int size = 3;
    for (const char* c = text; *c; ++c) {
        if (*c == '\r' && c[1] == '\n') {
            size += 6;
            ++c;
        } else if (*c == '\r' || *c == '\n') {
            size += 6;
        } else if (*c == '\t') {
            size += 5;
        } else if (*c == '"') {
            size += 2;
        } else {
            ++size;
        }
    }
    return size;
}

// Expects the field without its ending tab: the last character is taken as the closing quote and
// dropped unseen. An unquoted field is refused and out is left untouched.
bool UnquoteTextField(const char* field, char* out) {
    if (!field || !out || field[0] != '"') return false;
    const size_t length = std::strlen(field);
    if (length <= 2) {
        *out = 0;
        return true;
    }
    const char* end = field + length - 1; // the closing quote is never copied
    for (const char* c = field + 1; c < end; ++c) {
        if (*c == '\n') {
            *out++ = '\r';
            *out++ = '\n';
        } else if (*c == '"') {
            // A doubled quote gives one quote, and a single one inside the field is kept.
            if (c + 1 < end && c[1] == '"') ++c;
            *out++ = '"';
        } else if (end - c >= static_cast<long>(LineBreakMark.size()) && StartsWith(c, LineBreakMark)) {
            *out++ = '\r';
            *out++ = '\n';
            // One less than the mark's length, as the loop's own step adds the last.
            c += LineBreakMark.size() - 1;
        } else if (end - c >= static_cast<long>(TabMark.size()) && StartsWith(c, TabMark)) {
            *out++ = '\t';
            c += TabMark.size() - 1;
        } else {
            *out++ = *c;
        }
    }
    *out = 0;
    return true;
}

// Must keep the same branches as UnquoteTextField, or UnquoteText would allocate the wrong size.
// For "a[TAB]b" with its quotes it gives 3.
int GetUnquotedFieldSize(const char* field) {
    if (!field) return 0;
    const size_t length = std::strlen(field);
    if (field[0] != '"') return static_cast<int>(length);
    if (length <= 2) return 0;
    int size = 0;
    const char* end = field + length - 1;
    for (const char* c = field + 1; c < end; ++c) {
        if (*c == '\n') {
            size += 2;
        } else if (*c == '"') {
            if (c + 1 < end && c[1] == '"') ++c;
            ++size;
        } else if (end - c >= static_cast<long>(LineBreakMark.size()) && StartsWith(c, LineBreakMark)) {
            size += 2;
            c += LineBreakMark.size() - 1;
        } else if (end - c >= static_cast<long>(TabMark.size()) && StartsWith(c, TabMark)) {
            ++size;
            c += TabMark.size() - 1;
        } else {
            ++size;
        }
    }
    return size;
}

// Changes the caller's text and may move the pointer one on, so the moved pointer must not be used
// to free the buffer. Doubled quotes inside stay doubled.
void StripFieldQuotes(char** field) {
    if (!field || !*field) return;
    char* text = *field;
    const size_t length = std::strlen(text);
    if (length < 2) return;
    if (text[length - 1] == '"') text[length - 1] = 0;
    if (text[0] == '"') *field = text + 1;
}

int ParseIntField(char* field) {
    field = Stripped(field);
    return field ? std::atoi(field) : 0;
}

float ParseFloatField(char* field) {
    field = Stripped(field);
    return field ? static_cast<float>(std::atof(field)) : 0.0f;
}

bool ParseBoolField(char* field) {
    field = Stripped(field);
    if (!field) return false;
    const std::string_view text = field;
    // Only the exact text 1 counts as a true number; the words below match in either case.
    if (text == "1") return true;
    for (const char* yes : {"t", "y", "true", "yes"})
        if (platform::EqualsNoCase(text, yes)) return true;
    return false;
}

bool ContainsBreakTag(const char* text) {
    if (!text) return false;
    // An empty text counts as having a break, a null one does not.
    if (!*text) return true;
    for (const char* tag : {"<p>", "<P>", "<br>", "<BR>", "<bR>", "<Br>"})
        if (std::strstr(text, tag)) return true;
    return false;
}

bool IsPlainTextChar(char c) {
    // Through unsigned char, bytes from 128 up compare the same whether char is signed or not.
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code <= 126;
}

bool CheckTextCharacters(const char* text) {
    if (!text) return true;
    size_t length = std::strlen(text);
    // One tab at the very end is allowed as the column's end; a tab elsewhere fails.
    if (length && text[length - 1] == '\t') --length;
    for (size_t i = 0; i < length; ++i)
        if (!IsPlainTextChar(text[i])) return false;
    return true;
}

// Text that is no number counts as 0 before clamping, so "abc" with a min of 1 becomes 1. The
// buffer must really have size bytes, as strncpy fills the rest with zeros.
void ClampNumberText(char* text, int size, float min, float max, bool whole) {
    if (!text || size <= 0) return;
    double value = std::atof(text);
    if (value < min) value = min;
    if (value > max) value = max;
    char printed[64];
    std::snprintf(printed, sizeof printed, whole ? "%.0f" : "%.2f", value);
    std::strncpy(text, printed, static_cast<size_t>(size));
    // strncpy writes no zero when the number fills the buffer; with size 3, 100 is cut to 10.
    text[size - 1] = 0;
}

std::string QuoteText(const char* text) {
    if (!text) return std::string();
    std::string out(static_cast<size_t>(GetQuotedFieldSize(text)) + 1, '\0');
    QuoteTextField(text, out.data());
    // Drops the zero that QuoteTextField wrote, so the string's length is that of the field.
    out.resize(out.size() - 1);
    return out;
}

std::string UnquoteText(const char* field) {
    if (!field) return std::string();
    if (field[0] != '"') return field;
    std::string out(static_cast<size_t>(GetUnquotedFieldSize(field)) + 1, '\0');
    UnquoteTextField(field, out.data());
    out.resize(out.size() - 1);
    return out;
}
