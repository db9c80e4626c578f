// fuzz: kostrel_engine seeds=tests/data/fuzz/models
// Feeds arbitrary bytes to the model reader; a load must fail cleanly or give
// objects that save again without trouble.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/NiStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NiStream::SetPrecacheTextures(false);
    NiStream stream;
    if (stream.Load(data, size)) {
        std::vector<uint8_t> bytes;
        stream.Save(bytes);
    }
    return 0;
}
