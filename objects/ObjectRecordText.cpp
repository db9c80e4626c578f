#include "objects/ObjectRecordText.h"

#include "records/VRK3File.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ObjectRecordText {

void Read(VRK3File* file, Buffer& buffer) {
    buffer[0] = 0;
    // A 32-byte field: a longer sub-record keeps 31 characters and warns.
    file->GetChunkText(buffer, MaxLength + 1);
    buffer[MaxLength] = 0;
}

void Write(VRK3File* file, uint32_t tag, const char* text) {
    const char* value = text ? text : "";
    file->WriteChunk(tag, value, static_cast<uint32_t>(std::strlen(value) + 1));
}

void ReadField(VRK3File* file, Field& field) {
    Buffer text;
    Read(file, text);
    SetField(field, text);
}

void SetField(Field& field, const char* text) {
    Field copy = {}; // the text may be the field itself
    if (text) std::memcpy(copy, text, strnlen(text, MaxLength));
    std::memcpy(field, copy, sizeof field);
}

uint32_t ReadBlock(VRK3File* file, void* block, uint32_t size, bool reportLonger) {
    if (!file || !block || size == 0) return 0;
    const uint32_t available = file->GetChunkSize();
    if (!file->CheckChunkFits()) return 0;
    // The whole sub-record (its size is checked against the file), or one byte
    // more than the block, so the file's cut (which ends on a zero) still
    // leaves every byte of the block read.
    const bool cut = available > size && reportLonger;
    std::vector<char> buffer((cut ? size : available) + 1, 0);
    if (!file->GetChunkData(buffer.data(), cut ? size + 1 : 0)) return 0;
    const uint32_t taken = std::min(available, size);
    std::memcpy(block, buffer.data(), taken);
    return taken;
}

} // namespace ObjectRecordText
