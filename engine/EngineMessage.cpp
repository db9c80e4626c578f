/*
 * Sends engine messages through one global function pointer, in which null stands for the stderr
 * default. NiMessageBoxf formats its text and then takes the same path as NiMessageBox.
 */
#include "engine/EngineMessage.h"

#include <cstdarg>
#include <cstdio>

namespace {

void DefaultMessage(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Engine", text ? text : "");
}

NiMessageFunction gMessage = nullptr;

}  // namespace

NiMessageFunction NiSetMessageFunction(NiMessageFunction fn) {
    NiMessageFunction old = gMessage ? gMessage : DefaultMessage;
    gMessage = fn == DefaultMessage ? nullptr : fn;
    return old;
}

NiMessageFunction NiGetMessageFunction() { return gMessage ? gMessage : DefaultMessage; }

void NiMessageBox(const char* text, const char* caption) { NiGetMessageFunction()(text, caption); }

void NiMessageBoxf(const char* caption, const char* format, ...) {
    char buf[2048];
    va_list args;
    va_start(args, format);
    // Text beyond 2047 characters is cut off; vsnprintf still ends it with a null.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    NiMessageBox(buf, caption);
}
