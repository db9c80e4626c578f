#pragma once
// Internal: the virtual-key code of a Qt key.
#include "platform/WinTypes.h"

namespace platform::ui {
win::WORD VirtualKeyOf(int qtKey); // 0 for keys with none
} // namespace platform::ui
