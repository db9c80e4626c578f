#pragma once
// Three program-wide 512-byte text buffers that formatting code uses instead
// of allocating. A text put into one is valid until the next user of the same
// buffer writes into it; texts must fit in 512 bytes with their zero.
#include <cstddef>

class ScratchBuffers {
public:
    static constexpr std::size_t kSize = 512;

    static char* Buffer1();
    static char* Buffer2();
    static char* Buffer3();
};
