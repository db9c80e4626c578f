/*
 * Hands out three static buffers, zeroed at program start, with no locking.
 */
#include "records/ScratchBuffers.h"

namespace {
char gBuffers[3][ScratchBuffers::kSize];
}

char* ScratchBuffers::Buffer1() { return gBuffers[0]; }
char* ScratchBuffers::Buffer2() { return gBuffers[1]; }
char* ScratchBuffers::Buffer3() { return gBuffers[2]; }
