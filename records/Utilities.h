#pragma once
// Small routines the whole editor shares: number tests on texts, the random
// source, the integer clamp and the one way records replace their heap strings.

// A whole number: digits with an optional leading "-"; nothing else.
bool IsIntegerText(const char* text);
// A decimal number: digits with an optional leading "-" and at most one "."
// ("-.", ".5" and "5." count; "." and "-" alone, "+1" and "1e5" do not).
bool IsNumberText(const char* text);

// A value of the runtime's rand() (0 to 32767). A non-zero seed reseeds; the
// first call with 0 seeds with the time.
int Random(int seed);

// low below low, high above high, else the value (when low > high, every
// value at or above low gives high).
int Clamp(int value, int low, int high);

// The first place where the pattern occurs in the text, letter case ignored
// (ASCII); null when it does not occur or the pattern is empty. Callers that
// want what follows the match add the pattern's length.
const char* StrFindNoCase(const char* text, const char* pattern);
char* StrFindNoCase(char* text, const char* pattern);

// Replaces the heap string a record field owns: an empty or null text stores
// null, never "". The string is allocated with new[]; a record frees it with
// AssignString(&field, nullptr) (or delete[]).
void AssignString(char** field, const char* text);
