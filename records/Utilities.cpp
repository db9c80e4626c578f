/*
 * Small helpers for texts and numbers. The text searches and number tests accept null and answer
 * null or false. Random keeps the one piece of shared state, the flag for a seed still to be set,
 * and AssignString is the one routine that allocates, leaving the string to the field.
 */
#include "records/Utilities.h"

#include "platform/AsciiCase.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
// Cleared by the first seeding of either kind, so a seed given by a caller is not replaced by the
// time later.
bool gSeedPending = true;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool IsIntegerText(const char* text) {
    if (!text || !*text)
        return false;
    if (!IsDigit(text[0]) && text[0] != '-')
        return false;
    if (text[0] == '-' && !text[1])
        return false;
    // The first character has passed already, so a "-" further on fails: "-12" is accepted, "1-2"
    // is not. The size of the number is not tested.
    for (const char* p = text + 1; *p; ++p)
        if (!IsDigit(*p))
            return false;
    return true;
}

bool IsNumberText(const char* text) {
    if (!text || !*text)
        return false;
    const char first = text[0];
    if (!IsDigit(first) && first != '-' && first != '.')
        return false;
    if ((first == '-' || first == '.') && !text[1])
        return false;
    // A leading point counts as the one allowed, so "1.5" passes while ".5." and "1.2.3" fail.
    bool sawPoint = first == '.';
    for (const char* p = text + 1; *p; ++p) {
        if (IsDigit(*p))
            continue;
        if (*p == '.' && !sawPoint) {
            sawPoint = true;
            continue;
        }
        return false;
    }
    return true;
}

int Random(int seed) {
    if (seed != 0) {
        // Reseeding happens on each such call, so the same non-zero seed returns the same value
        // each time; pass 0 to go on through the sequence.
        std::srand(static_cast<unsigned>(seed));
        gSeedPending = false;
    } else if (gSeedPending) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        gSeedPending = false;
    }
    // The runtime this editor was made for gives 0 to 32767; glibc's range is wider.
    return std::rand() & 0x7FFF;
}

int Clamp(int value, int low, int high) {
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

const char* StrFindNoCase(const char* text, const char* pattern) {
    if (!text || !pattern || !*pattern)
        return nullptr;
    // Every start position is tried, so a match that begins inside an earlier
    // partial match is found too.
    for (const char* start = text; *start; ++start) {
        const char* t = start;
        const char* p = pattern;
        while (*p && *t && platform::ToLowerAscii(*t) == platform::ToLowerAscii(*p)) {
            ++t;
            ++p;
        }
        // The pattern is used up, so it matched whole. If the text ends first, *p is not zero and
        // this start fails.
        if (!*p)
            return start;
    }
    return nullptr;
}

char* StrFindNoCase(char* text, const char* pattern) {
    return const_cast<char*>(StrFindNoCase(static_cast<const char*>(text), pattern));
}

void AssignString(char** field, const char* text) {
    if (!field || *field == text)
        return;
    // Copy before freeing: the text may point into the old string.
    char* copy = nullptr;
    if (text && *text) {
        const std::size_t size = std::strlen(text) + 1;
        // The field is untouched until the copy exists, so an allocation that throws leaves the
        // old string in place.
        copy = new char[size];
        std::memcpy(copy, text, size);
    }
    delete[] *field;
    *field = copy;
}
