#pragma once
// Dialog command ids. Message boxes answer with the same numbers, so they come
// from the message-box header when it is present.
#if __has_include("platform/MessageBox.h")
#include "platform/MessageBox.h"
#else
namespace win {
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
} // namespace win
#endif
