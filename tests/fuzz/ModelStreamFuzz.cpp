// fuzz: kostrel_records seeds=tests/data/fuzz/models
// Feeds arbitrary bytes to the editor's model reader (the engine's stream with
// the editor's node classes); a load must fail cleanly or give objects that
// clone and save again without trouble.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/EngineMessage.h"
#include "records/VRK3Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NiStream::SetPrecacheTextures(false);
    // Textures a model names are looked for and not found: say nothing about it.
    NiSetMessageFunction([](const char*, const char*) {});
    VRK3Stream stream;
    if (stream.Load(data, size)) {
        for (unsigned i = 0; i < stream.GetObjectCount(); ++i)
            if (NiObject* object = stream.GetObjectAt(i)) object->Clone();
        std::vector<uint8_t> bytes;
        stream.Save(bytes);
    }
    return 0;
}
