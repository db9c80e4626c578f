/*
 * Moves sub-record data between a data file and fixed blocks or texts. The readers work on the
 * file's current chunk, so the caller must have reached it first, and they answer false on
 * failure. The writers each emit one complete chunk and need a file that is not null.
 */
#include "objects/RecordData.h"

#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace RecordData {

bool ReadBlock(VRK3File* file, void* block, std::uint32_t size) {
    // Cleared before the checks, so a chunk that is refused leaves zeros and not old contents.
    std::memset(block, 0, size);
    if (!file || !file->CheckChunkFits()) return false;
    const std::uint32_t length = file->GetChunkSize();
    // An empty chunk counts as success without a read. For a block of 16, a chunk of 20 takes the
    // longer way below, since reading it directly would overrun the block.
    if (length <= size) return length == 0 || file->GetChunkData(block, 0);
    // Checked against the file above, so the read is bounded by its size.
    std::vector<char> whole(length);
    if (!file->GetChunkData(whole.data(), 0)) return false;
    std::memcpy(block, whole.data(), size);
    return true;
}

bool ReadBlockOver(VRK3File* file, void* block, std::uint32_t size, bool reportLonger) {
    if (!file || !block || size == 0 || !file->CheckChunkFits()) return false;
    const std::uint32_t length = file->GetChunkSize();
    // The file's cut ends its data on a zero: one byte more than the block
    // still leaves every byte of the block read.
    const bool cut = length > size && reportLonger;
    // The extra byte also gives an empty chunk a buffer to read into.
    std::vector<char> buffer((cut ? size : length) + 1, 0);
    if (!file->GetChunkData(buffer.data(), cut ? size + 1 : 0)) return false;
    // The block is touched only after a successful read, so a failure leaves its contents intact.
    std::memcpy(block, buffer.data(), std::min(length, size));
    return true;
}

bool ReadWholeText(VRK3File* file, std::string& text) {
    text.clear();
    return file && file->GetChunkText(text, 0);
}

bool ReadWholeText(VRK3File* file, std::unique_ptr<char[]>& text, std::size_t& length) {
    text.reset();
    length = 0;
    if (!file) return false;
    std::unique_ptr<char[]> chars;
    // The file calls this for memory once it knows the size. The array is handed to the caller
    // only if the read succeeds and the text is not empty.
    const auto room = [&chars](std::size_t bytes) {
        chars = std::make_unique_for_overwrite<char[]>(bytes);
        return chars.get();
    };
    if (!file->GetChunkTextInto(room, 0, length)) return false;
    if (length) text = std::move(chars);
    return true;
}

void WriteText(VRK3File* file, std::uint32_t tag, const char* text) {
    const char* value = text ? text : "";
    file->WriteChunk(tag, value, static_cast<std::uint32_t>(std::strlen(value) + 1));
}

void WriteTextWithoutZero(VRK3File* file, std::uint32_t tag, const char* text) {
    const char* value = text ? text : "";
    file->WriteChunk(tag, value, static_cast<std::uint32_t>(std::strlen(value)));
}

void WritePaddedText(VRK3File* file, std::uint32_t tag, const char* text, std::uint32_t size) {
    std::vector<char> field(size, 0);
    // The test of size keeps size - 1 from wrapping round at zero.
    if (text && size) std::memcpy(field.data(), text, std::min<std::size_t>(std::strlen(text), size - 1));
    file->WriteChunk(tag, field.data(), size);
}

void CopyField(char* field, std::uint32_t size, const char* text) {
    if (!field || size == 0) return;
    const std::size_t length = text ? strnlen(text, size - 1) : 0;
    // The text may lie inside the field itself, so the copy has to allow overlap, and the padding
    // must come after it.
    std::memmove(field, text ? text : "", length);
    std::memset(field + length, 0, size - length);
}

void MarkModifiedUnlessLoading(VRK3Form* record) {
    DataHandler* handler = DataHandler::Current();
    // Having no current store counts as not loading, so the record is marked.
    if (record && !(handler && handler->IsLoading())) record->SetModified(true);
}

} // namespace RecordData
