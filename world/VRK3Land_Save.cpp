// Writing a land record, and the encoded vertex data a save keeps for the next.
#include "world/VRK3Land.h"

#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/LandEncoding.h"
#include "world/LandTags.h"
#include "world/LandTexture.h"

#include <algorithm>
#include <cstring>

using namespace LandGrid;
using namespace LandTags;

namespace {

constexpr std::uint32_t TextureBytes = TextureEntries * 2; // 512

bool InBatchMode() {
    DataHandler* handler = DataHandler::Current();
    return handler && handler->IsMerging();
}

// Each grid vertex (its row-major index) with the block and vertex a file writes it from.
template <class Visit> void ForEachGridVertex(Visit visit) {
    // A grid vertex on a block border is stored in two or four blocks. BlockVertexOfGrid picks one
    // of them, and because heights, normals and colours all come through here, they are all taken
    // from the same copy.
    for (int row = 0; row < GridSide; ++row)
        for (int column = 0; column < GridSide; ++column) {
            const auto [block, vertex] = BlockVertexOfGrid(row, column);
            visit(row * GridSide + column, static_cast<std::size_t>(block), static_cast<std::size_t>(vertex));
        }
}

template <class Bytes> void WriteChunkOf(VRK3File* file, std::uint32_t tag, const Bytes& bytes) {
    file->WriteChunk(tag, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

} // namespace

void VRK3Land::DropEncodedVertexData() {
    encoded_.reset();
}

// To be called before normals in the arrays are changed. Heights and colours stay kept, and the
// unsettled list goes too, as it refers to the dropped bytes.
void VRK3Land::DropEncodedNormals() {
    if (!encoded_) return;
    encoded_->hasNormals = false;
    encoded_->unsettledNormals.clear();
}

void VRK3Land::DropEncodedColors() {
    if (encoded_) encoded_->hasColors = false;
}

// Gives the kept encoding, or a new empty one if the land's height and colour flags have changed
// since. A land that gains colours thus encodes its heights again as well. The reference is good
// only until encoded_ is next replaced or reset.
VRK3Land::EncodedVertexData& VRK3Land::KeptEncoding() {
    const std::uint32_t flags = dataFlags_ & (DataHeights | DataColors);
    if (!encoded_ || encoded_->flags != flags) {
        encoded_ = std::make_unique<EncodedVertexData>();
        encoded_->flags = flags;
    }
    return *encoded_;
}

// Keeps the bytes only if encoding the heights read from them would give the same bytes. Otherwise
// nothing is kept, and EncodeVertexData makes them from the arrays at the next save.
void VRK3Land::KeepReadHeights(const std::uint8_t* bytes) {
    std::int32_t stored[GridVertices];
    if (!LandEncoding::HeightsEncodeAsRead(bytes, stored)) return;
    EncodedVertexData& kept = KeptEncoding();
    // The offset and deltas as read; the three bytes after them are written
    // as zeros, as encoding writes them.
    std::memcpy(kept.heights.data(), bytes, 4 + GridVertices);
    std::fill(kept.heights.begin() + 4 + GridVertices, kept.heights.end(), std::uint8_t(0));
    LandEncoding::EncodeWorldMap(stored, kept.worldMap.data());
    kept.heightsExact = true;
    kept.hasHeights = true;
}

void VRK3Land::KeepReadColors(const std::uint8_t* bytes) {
    // Decoding takes red, green and blue as they are and encoding writes them
    // back, so the bytes read are always what encoding gives.
    EncodedVertexData& kept = KeptEncoding();
    std::memcpy(kept.colors.data(), bytes, kept.colors.size());
    kept.hasColors = true;
}

// Fills in just the parts that the flags ask for and that are not kept yet, so a second save of an
// unchanged land does little work. The arrays must exist if anything has to be encoded.
void VRK3Land::EncodeVertexData(EncodedVertexData& encoded) {
    const std::uint32_t flags = encoded.flags;
    if ((flags & DataHeights) && encoded.hasNormals) {
        // Even kept normals need this pass, because encoding can change a normal in the arrays and
        // the changed one may encode differently.
        EncodeUnsettledNormals(encoded);
    } else if (flags & DataHeights) {
        // Pointers and not copies: the encoder may write back into the land's own normals.
        Point3* gridNormals[GridVertices];
        ForEachGridVertex(
            [&](int at, std::size_t b, std::size_t v) { gridNormals[at] = &arrays_->normals[b][v]; });
        encoded.unsettledNormals.clear();
        LandEncoding::EncodeNormals(gridNormals, GridVertices, encoded.normals.data(),
                                    &encoded.unsettledNormals);
        encoded.hasNormals = true;
    }
    // The world map is made from the heights as stored, not from the exact z values, so it agrees
    // with the heights chunk.
    if ((flags & DataHeights) && !encoded.hasHeights) {
        float z[GridVertices];
        ForEachGridVertex([&](int at, std::size_t b, std::size_t v) { z[at] = arrays_->positions[b][v].z; });
        float offset = 0;
        std::int32_t stored[GridVertices];
        // The deltas start at byte 4. The offset in front of them is known only once the encoder
        // has run, and is copied in below.
        encoded.heightsExact = LandEncoding::EncodeHeights(
            z, offset, reinterpret_cast<std::int8_t*>(&encoded.heights[4]), stored);
        std::memcpy(encoded.heights.data(), &offset, 4);
        LandEncoding::EncodeWorldMap(stored, encoded.worldMap.data());
        encoded.hasHeights = true;
    }
    if ((flags & DataColors) && !encoded.hasColors) {
        ForEachGridVertex([&](int at, std::size_t b, std::size_t v) {
            LandEncoding::EncodeColor(arrays_->colors[b][v],
                                      &encoded.colors[static_cast<std::size_t>(at) * 3]);
        });
        encoded.hasColors = true;
    }
}

// Encodes again only the normals that the last encoding changed, and keeps on the list those that
// changed once more. Index 70 is row 1, column 5 of the grid. When the list is empty, further
// saves write the same bytes.
void VRK3Land::EncodeUnsettledNormals(EncodedVertexData& encoded) {
    std::vector<std::uint16_t> unsettled;
    for (const std::uint16_t at : encoded.unsettledNormals) {
        const auto [block, vertex] = BlockVertexOfGrid(at / GridSide, at % GridSide);
        Point3& normal = arrays_->normals[static_cast<std::size_t>(block)][static_cast<std::size_t>(vertex)];
        const Point3 before = normal;
        LandEncoding::EncodeNormal(normal, &encoded.normals[static_cast<std::size_t>(at) * 3]);
        // The bytes are compared, so even a change from 0 to -0 counts as not settled.
        if (std::memcmp(&before, &normal, sizeof normal) != 0) unsettled.push_back(at);
    }
    encoded.unsettledNormals = std::move(unsettled);
}

// Returns false before writing anything if there is no data or the land could not be read. After
// that the result is that of closing the form.
bool VRK3Land::Save(VRK3File* file) {
    if (!file || !HasData()) return false;
    // A land whose vertex data is not in memory is loaded first; one that has only textures needs
    // no arrays.
    if (!arrays_ && (dataFlags_ & (DataHeights | DataColors)) && !LoadData()) {
        ReportWarning("Land (%i, %i) could not be read from its file; it is not saved.", gridX_, gridY_);
        return false;
    }
    if (dataReadFailed_) {
        // What memory holds is not this land: writing it would replace the
        // heights on disk by a flat land.
        ReportWarning("Land (%i, %i) could not be read from its file; it is not saved.", gridX_, gridY_);
        return false;
    }
    WriteHeader(file);
    const std::int32_t grid[2] = {gridX_, gridY_};
    file->WriteChunk(TagINTV, grid, sizeof grid);
    file->WriteChunk(TagDATA, &dataFlags_, sizeof dataFlags_);

    const std::uint32_t vertexFlags = dataFlags_ & (DataHeights | DataColors);
    const EncodedVertexData* vertexData = nullptr;
    if (vertexFlags) {
        // Averaging edge normals still open is a write to the arrays: it drops
        // what an earlier save kept.
        if ((vertexFlags & DataHeights) && !InBatchMode()) RecalculateEdgeNormals(nullptr);
        EncodedVertexData& kept = KeptEncoding();
        EncodeVertexData(kept);
        vertexData = &kept;
    }
    if (vertexFlags & DataHeights) {
        WriteChunkOf(file, TagVNML, vertexData->normals);
        WriteChunkOf(file, TagVHGT, vertexData->heights);
        WriteChunkOf(file, TagWNAM, vertexData->worldMap);
        // The chunk has been written by now; the warning tells the user that the stored heights
        // differ from those in memory.
        if (!vertexData->heightsExact)
            ReportWarning("Error saving land height data for cell (%i, %i). Error correction attempted.\r\n",
                          gridX_, gridY_);
    }
    if (vertexFlags & DataColors) WriteChunkOf(file, TagVCLR, vertexData->colors);
    if (dataFlags_ & DataTextures) {
        std::array<std::uint16_t, TextureEntries> values{};
        bool any = false;
        for (int i = 0; i < TextureEntries; ++i) {
            LandTexture* texture = FindTextureAt(textures_[static_cast<std::size_t>(i)]);
            if (!texture) continue;
            any = true;
            // A texture not saved into this file has file index -1 and writes 0 (none).
            values[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(texture->GetFileIndex() + 1);
        }
        // With no texture found the chunk is left out rather than written full of zeros.
        if (any) file->WriteChunk(TagVTEX, values.data(), TextureBytes);
    }
    return file->CloseForm() == VRK3File::StatusOk;
}
