/*
 * Replaces the author and summary in a data file's header on disk and then in the file object. The
 * start of the file is read and checked first, so nothing is written unless the expected record
 * and subrecord are there and large enough. The object takes the new texts only after both writes
 * and the sync have succeeded.
 */
#include "shell/DataFileHeader.h"

#include "records/DataFileAccess.h"
#include "records/DataStream.h"
#include "records/VRK3File.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace DataFileLayout;

namespace {
// Where the data of the HEDR subrecord begin; the author and summary offsets count from here.
constexpr std::uint32_t kHedrDataOffset = RecordHeaderSize + SubrecordHeaderSize;
} // namespace

bool WriteHeaderTexts(VRK3File* file, const std::string& author, const std::string& summary) {
    if (!file) return false;
    // The file object lets go of its own access before a second stream opens the same path for
    // writing.
    file->Close();
    // Opened for writing without being cut: only the two fields change.
    std::unique_ptr<DataStream> stream = OpenDataStream(file->GetPath().c_str(), true);
    if (!stream || !stream->IsOpen()) return false;
    std::uint8_t start[kHedrDataOffset] = {};
    // A file shorter than the two headers fails here as well, by the short read.
    if (stream->Read(start, sizeof start) != sizeof start || std::memcmp(start, "VRK3", 4) != 0 ||
        std::memcmp(start + RecordHeaderSize, "HEDR", 4) != 0)
        return false;
    std::uint32_t hedrSize = 0;
    std::memcpy(&hedrSize, start + RecordHeaderSize + 4, 4);
    // With a smaller subrecord the summary write would run past its end into whatever follows.
    if (hedrSize < HeaderSummaryOffset + HeaderSummarySize) return false;
    char authorField[HeaderAuthorSize] = {};
    char summaryField[HeaderSummarySize] = {};
    // The author keeps its zero (31 characters at most); a summary may fill its field.
    std::strncpy(authorField, author.c_str(), sizeof authorField - 1);
    // The array starts zeroed, so a shorter summary also wipes the rest of the old one.
    std::memcpy(summaryField, summary.data(), std::min(summary.size(), sizeof summaryField));
    const bool written = stream->Seek(kHedrDataOffset + HeaderAuthorOffset, SEEK_SET) &&
                         stream->Write(authorField, sizeof authorField) == sizeof authorField &&
                         stream->Seek(kHedrDataOffset + HeaderSummaryOffset, SEEK_SET) &&
                         stream->Write(summaryField, sizeof summaryField) == sizeof summaryField &&
                         stream->Sync();
    if (written) {
        file->SetAuthor(authorField);
        // Takes the string and not summaryField, which has no closing zero when the summary fills
        // it.
        file->SetSummary(summary.c_str());
    }
    return written;
}
