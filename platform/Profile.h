#pragma once
// Ini ("profile") files with the Windows semantics the editor relies on: the
// file is read at every call, section and key names compare without regard to
// case, and a missing file, section or key reads as the default.
#include "platform/WinTypes.h"

namespace win {

// Copies the value (surrounding blanks and one pair of matching quotes
// removed) or the default into the buffer, cut to fit, zero-terminated;
// returns the number of characters copied. A null section lists the section
// names and a null key the section's keys, each zero-terminated, the list
// ending with an extra zero.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR file);

// The value's leading digits (after blanks and an optional sign) as a number;
// the default when the key is missing, 0 when the value has no digits.
int GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);

// Writes "key=value", replacing the key's line or adding it (and the section)
// when missing. A null value removes the key, a null key the whole section.
// The file is replaced whole (temporary file and rename), so a failed write
// never leaves it half written.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

} // namespace win
