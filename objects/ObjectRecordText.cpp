#include "objects/ObjectRecordText.h"

#include "objects/RecordData.h"
#include "records/VRK3File.h"

#include <cstring>

namespace ObjectRecordText {

void Read(VRK3File* file, Buffer& buffer) {
    buffer[0] = 0;
    // A 32-byte field: a longer sub-record keeps 31 characters and warns.
    file->GetChunkText(buffer, MaxLength + 1);
    buffer[MaxLength] = 0;
}

void Write(VRK3File* file, uint32_t tag, const char* text) {
    RecordData::WriteText(file, tag, text);
}

void ReadField(VRK3File* file, Field& field) {
    Buffer text;
    Read(file, text);
    RecordData::CopyField(field, text);
}

} // namespace ObjectRecordText
