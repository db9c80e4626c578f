#pragma once
// The engine's replaceable message function: the engine reports its own
// problems (a model that does not load, a missing texture) through it with a
// text and a caption instead of showing a box. The editor installs
// EngineMessageToWarning; without one the message goes to stderr.

using NiMessageFunction = void (*)(const char* text, const char* caption);

// Installs a function (null: the default) and returns the one it replaces.
NiMessageFunction NiSetMessageFunction(NiMessageFunction fn);
NiMessageFunction NiGetMessageFunction();
void NiMessageBox(const char* text, const char* caption);
// printf-style form.
void NiMessageBoxf(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));
