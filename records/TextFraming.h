#pragma once
// The framing of the tab-delimited text files (File > Export Data and Import
// Data): one record per CR LF line, every column followed by a TAB, texts in
// double quotes with line breaks and tabs written as "[CRLF]" and "[TAB]" and
// quotes doubled. Every record kind's export and import builds on these.
#include <string>

// Writes the quoted, escaped text, a TAB and a zero into out (which holds
// GetQuotedFieldSize(text) + 1 bytes). Nothing happens when either is null.
void QuoteTextField(const char* text, char* out);
// What QuoteTextField writes, both quotes and the TAB counted, the zero not;
// 0 for null, 3 for an empty text.
int GetQuotedFieldSize(const char* text);
// False when the field is null or does not begin with a quote (the caller then
// takes it as it is); otherwise writes the unescaped content and a zero into
// out, which holds GetUnquotedFieldSize(field) + 1 bytes.
bool UnquoteTextField(const char* field, char* out);
// What UnquoteTextField writes without the zero; for a field without an
// opening quote its plain length.
int GetUnquotedFieldSize(const char* field);
// A field of two characters or more loses a closing quote (cut) and steps
// past an opening one; shorter fields stay as they are.
void StripFieldQuotes(char** field);

// The column's number with its quotes stripped (the field is changed); 0 for null.
int ParseIntField(char* field);
float ParseFloatField(char* field);
// "1", and "t", "y", "true", "yes" in any case, are true; all else is false.
bool ParseBoolField(char* field);

// True for an empty text or one holding a paragraph or line-break tag.
bool ContainsBreakTag(const char* text);
// Exactly the characters 32 to 126.
bool IsPlainTextChar(char c);
// True when every character (a single trailing TAB aside) is plain; true for null.
bool CheckTextCharacters(const char* text);
// Reads the number, limits it to [min, max] and prints it back ("%.0f" when
// whole, else "%.2f"), keeping at most size - 1 characters and a zero.
void ClampNumberText(char* text, int size, float min, float max, bool whole);

// The same as strings: QuoteTextField's output (quotes, escapes and TAB), and
// the unquoted text of a field (a field without an opening quote as it is).
std::string QuoteText(const char* text);
std::string UnquoteText(const char* field);
