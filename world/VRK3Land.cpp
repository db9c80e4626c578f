/*
 * Reads one land's heights, normals, colors and texture positions from its record, and builds and
 * releases what shows them. Load takes the grid, flags and textures at once, but vertex data only
 * for the active file or in a merge; otherwise LoadData later reopens the file at the remembered
 * offset. DataReader decodes the vertex sub-records, while the others become steps that TakeStep
 * applies, whether read on the spot or ahead. CreateMesh must come before decoding, and outside a
 * merge FinishMesh follows it. UnloadData keeps the record's place, so LoadData can run again.
 */
#include "world/VRK3Land.h"

#include "engine/NiLines.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/LandEncoding.h"
#include "world/LandTags.h"
#include "world/LandTexture.h"
#include "world/RecordChunks.h"
#include "world/VRK.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

using namespace LandGrid;
using namespace LandTags;

namespace {

constexpr std::uint32_t NormalBytes = GridVertices * 3;     // 12675
constexpr std::uint32_t ColorBytes = GridVertices * 3;      // 12675
// Texture positions below this are visited once through a seen table.
constexpr int SeenTableSize = 500;

bool InBatchMode() {
    DataHandler* handler = DataHandler::Current();
    return handler && handler->IsMerging();
}

} // namespace

VRK3Land::VRK3Land() {
    SetTag(TagLAND);
    if (AcquireLandMeshTables()) {
        // The first land: squares without a texture of their own show the default one.
        LandTexture* fallback = LandTexture::GetDefault();
        fallback->LoadTexture();
        // Put on the landscape root, the property is inherited by the nodes below it that set
        // none. With no current root only the texture is loaded.
        if (NiNode* root = VRK::Current() ? VRK::Current()->GetLandscapeRoot() : nullptr) {
            root->AttachProperty(fallback->GetTexturingProperty(nullptr));
            root->UpdateProperties();
        }
    }
}

VRK3Land::~VRK3Land() {
    // Runs while landNode_ is still set, since the block nodes are detached through it.
    UnloadData();
    landNode_ = nullptr;
    if (DataHandler* handler = DataHandler::Current()) {
        LinkList* list = handler->GetRecordList(DataHandler::LandTextures);
        // The whole list is asked, not just the positions in use, because a texture still listing
        // this land would keep a dangling pointer.
        for (LinkListNode* node = list->Head(); node; node = node->next)
            if (auto* texture = node->As<LandTexture>()) texture->RemoveUser(this);
    }
    // Undoes the constructor's acquire; when it reports true the root loses the default texture's
    // property again.
    if (ReleaseLandMeshTables()) {
        if (NiNode* root = VRK::Current() ? VRK::Current()->GetLandscapeRoot() : nullptr) {
            root->RemoveProperty(NiProperty::TEXTURING);
            root->UpdateProperties();
        }
    }
}

void VRK3Land::SetGrid(std::int32_t x, std::int32_t y) {
    gridX_ = x;
    gridY_ = y;
}

Point3 VRK3Land::GetOrigin() const {
    return {static_cast<float>(gridX_) * CellSize, static_cast<float>(gridY_) * CellSize, 0.0f};
}

// Loading sets one bit, but unloading clears the whole of RuntimeBits and leaves the other flags,
// which come from the record.
void VRK3Land::SetDataLoaded(bool loaded) {
    if (loaded)
        dataFlags_ |= DataLoaded;
    else
        dataFlags_ &= ~std::uint32_t(RuntimeBits);
}

// LoadData needs this place to read the record again, and ReadOnDemand compares the time to notice
// a changed file.
void VRK3Land::SetRecordPosition(std::uint32_t offset, std::int64_t fileTime) {
    recordOffset_ = offset;
    sourceTime_ = fileTime;
    hasRecordOffset_ = true;
}

// Whoever takes a mutable array may write to it: what a save kept is dropped.
Point3* VRK3Land::GetBlockPositions(int block) {
    encoded_.reset();
    return arrays_ ? arrays_->positions[static_cast<std::size_t>(block)].data() : nullptr;
}
Point3* VRK3Land::GetBlockNormals(int block) {
    encoded_.reset();
    return arrays_ ? arrays_->normals[static_cast<std::size_t>(block)].data() : nullptr;
}
PackedColor* VRK3Land::GetBlockColors(int block) {
    encoded_.reset();
    return arrays_ ? arrays_->colors[static_cast<std::size_t>(block)].data() : nullptr;
}
std::uint8_t* VRK3Land::GetBlockMarks(int block) {
    encoded_.reset();
    return arrays_ ? arrays_->marks[static_cast<std::size_t>(block)].data() : nullptr;
}
// Also false while there are no arrays, so a caller that needs a real answer checks IsDataLoaded
// first, as ForEachUsedPosition does.
bool VRK3Land::IsBlockSplit(int block) const {
    return arrays_ && arrays_->split[static_cast<std::size_t>(block)] != 0;
}

// Reading alone keeps what a save encoded. Without arrays the answer is flat land: DefaultHeight
// here, a normal straight up below.
Point3 VRK3Land::GetBlockVertexPosition(int block, int vertex) const {
    if (arrays_) return arrays_->positions[static_cast<std::size_t>(block)][static_cast<std::size_t>(vertex)];
    return {0.0f, 0.0f, DefaultHeight};
}
Point3 VRK3Land::GetBlockVertexNormal(int block, int vertex) const {
    if (arrays_) return arrays_->normals[static_cast<std::size_t>(block)][static_cast<std::size_t>(vertex)];
    return {0.0f, 0.0f, 1.0f};
}
PackedColor VRK3Land::GetBlockVertexColor(int block, int vertex) const {
    if (arrays_) return arrays_->colors[static_cast<std::size_t>(block)][static_cast<std::size_t>(vertex)];
    return PackedColor();
}

// Checks the block itself; the array getters above expect one from 0 to BlockCount - 1.
NiNode* VRK3Land::GetBlockNode(int block) const {
    return block >= 0 && block < BlockCount ? blockNodes_[static_cast<std::size_t>(block)].Get() : nullptr;
}

VRK3Land* VRK3Land::FindLandAt(std::int32_t x, std::int32_t y) {
    DataHandler* handler = DataHandler::Current();
    const CellServices& services = GetCellServices();
    if (!handler || !services.getLand) return nullptr;
    VRK3Form* cell = handler->FindExteriorCell(x, y);
    return cell ? static_cast<VRK3Land*>(services.getLand(cell)) : nullptr;
}

// A position is the place in the data handler's land texture list, found by walking it, so a
// caller with many lookups does better with TexturesByPosition.
LandTexture* VRK3Land::FindTextureAt(std::uint16_t position) {
    DataHandler* handler = DataHandler::Current();
    if (!handler || position == NoTexture) return nullptr;
    std::uint32_t at = 0;
    for (LinkListNode* node = handler->GetRecordList(DataHandler::LandTextures)->Head(); node;
         node = node->next, ++at)
        if (at == position) return node->As<LandTexture>();
    return nullptr;
}

std::vector<LandTexture*> VRK3Land::TexturesByPosition() {
    std::vector<LandTexture*> textures;
    DataHandler* handler = DataHandler::Current();
    if (!handler) return textures;
    LinkList* list = handler->GetRecordList(DataHandler::LandTextures);
    textures.reserve(list->Count());
    // A node that is no LandTexture still adds its null, or later textures would move to a lower
    // position.
    for (LinkListNode* node = list->Head(); node; node = node->next)
        textures.push_back(node->As<LandTexture>());
    return textures;
}

// ---------------------------------------------------------------------------
// Reading

// The vertex sub-records of one LAND record, decoded into the block arrays.
class VRK3Land::DataReader {
public:
    // The land must outlive the reader, and its arrays must exist before a sub-record is decoded.
    explicit DataReader(VRK3Land& land) : land_(land) {}

    void Normals(VRK3File* file) {
        std::vector<std::uint8_t> bytes;
        if (!Read(file, bytes, NormalBytes)) return;
        land_.DropEncodedNormals();
        ForEachVertex([&](int grid, Point3& position, Point3& normal, PackedColor&) {
            (void)position;
            // Three signed bytes a vertex: grid index 10 reads bytes 30 to 32.
            normal = LandEncoding::DecodeNormal(reinterpret_cast<const std::int8_t*>(&bytes[grid * 3]));
        });
    }

    void Heights(VRK3File* file) {
        std::vector<std::uint8_t> bytes;
        // A 4-byte float offset, then one signed byte a vertex: 4 + 4225 = 4229 bytes.
        if (!Read(file, bytes, 4 + GridVertices)) return;
        float offset = 0;
        std::memcpy(&offset, bytes.data(), 4);
        std::vector<float> z(GridVertices);
        LandEncoding::DecodeHeights(offset, reinterpret_cast<const std::int8_t*>(&bytes[4]), z.data());
        // Must come before KeepReadHeights, whose bytes it would otherwise throw away.
        land_.encoded_.reset();
        ForEachVertex([&](int grid, Point3& position, Point3&, PackedColor&) { position.z = z[grid]; });
        land_.KeepReadHeights(bytes.data());
    }

    void Colors(VRK3File* file) {
        std::vector<std::uint8_t> bytes;
        if (!Read(file, bytes, ColorBytes)) return;
        land_.DropEncodedColors();
        ForEachVertex([&](int grid, Point3&, Point3&, PackedColor& color) {
            color = LandEncoding::DecodeColor(&bytes[grid * 3]);
        });
        land_.KeepReadColors(bytes.data());
    }

private:
    // The sub-record's data when it holds at least `size` bytes; a short one is
    // reported and its vertices keep what they had.
    bool Read(VRK3File* file, std::vector<std::uint8_t>& bytes, std::size_t size) {
        if (!ReadChunkBytes(file, bytes)) return false;
        if (bytes.size() >= size) return true;
        const auto tag = TagText(file->GetChunkTag());
        ReportWarning("Land (%i, %i) has a %s sub-record of %u bytes; %u are needed. It is ignored.",
                      land_.gridX_, land_.gridY_, tag.data(), static_cast<unsigned>(bytes.size()),
                      static_cast<unsigned>(size));
        return false;
    }

    template <class Visit> void ForEachVertex(Visit visit) {
        Arrays& arrays = *land_.arrays_;
        for (int block = 0; block < BlockCount; ++block)
            for (int vertex = 0; vertex < BlockVertices; ++vertex) {
                const std::size_t b = static_cast<std::size_t>(block), v = static_cast<std::size_t>(vertex);
                visit(GridIndex(block, vertex), arrays.positions[b][v], arrays.normals[b][v],
                      arrays.colors[b][v]);
            }
    }

    VRK3Land& land_;
};

bool VRK3Land::Load(VRK3File* file) {
    if (!file) return false;
    // Moved into a local, the read-ahead record serves one Load at most and is freed on return
    // even if it was not used.
    const std::unique_ptr<LandReadAheadRecord> ahead = std::move(readAhead_);
    SetFlags(file->GetFormFlags());
    SetRecordPosition(file->GetFormOffset(), file->GetDirectoryEntry().lastWriteTime);
    const bool batch = InBatchMode();
    const bool takeData = file->IsActive() || batch;
    if (takeData) CreateMesh();
    // The steps were read starting from startFlags, and how a sub-record is read depends on the
    // flags, so a land with other flags walks the file instead.
    if (ahead && !takeData && ahead->startFlags == dataFlags_) {
        // The steps are what the walk below reads without vertex data, read
        // from the same bytes in the same order; taking them does what it
        // does with each.
        TakeSteps(*ahead, file);
    } else {
        ReadVertexData(file, takeData);
    }
    NameLandNode();
    // Set after the walk, because a DATA step clears the runtime bits. A merge stops here, with no
    // normals recalculated and no mesh finished.
    if (takeData && batch) SetDataLoaded(true);
    if (takeData && !batch && landNode_) {
        SetDataLoaded(true);
        RecalculateNormals();
        FinishMesh();
    }
    return true;
}

bool VRK3Land::ReadAheadServes(const VRK3File* file, const LandReadAheadRecord& ahead) {
    return file && !file->IsActive() && !InBatchMode() && ahead.startFlags == 0;
}

// A false result comes before any change to the land, so Load can still be used.
bool VRK3Land::LoadReadAhead(VRK3File* file, const LandReadAheadRecord& ahead) {
    // What Load does where it takes the steps (no vertex data taken, so no
    // mesh made or finished), the record's flags and offset read ahead.
    if (!ReadAheadServes(file, ahead) || ahead.startFlags != dataFlags_) return false;
    SetFlags(ahead.formFlags);
    SetRecordPosition(ahead.formOffset, file->GetDirectoryEntry().lastWriteTime);
    TakeSteps(ahead, file);
    NameLandNode();
    return true;
}

void VRK3Land::UseReadAhead(std::unique_ptr<LandReadAheadRecord> ahead) {
    readAhead_ = std::move(ahead);
}

void VRK3Land::ReadVertexData(VRK3File* file, bool takeData) {
    // Too small for even one sub-record header, so there is no tag to look at.
    if (file->GetFormSize() < DataFileLayout::SubrecordHeaderSize) return;
    DataReader reader(*this);
    TextureNumbers numbers;
    LandRecordStep step;
    do {
        const std::uint32_t tag = file->GetChunkTag();
        // The flags are tested anew for each sub-record, and DATA sets them, so DATA must come
        // before the vertex sub-records it announces. Vertex tags not taken fall through to
        // ReadLandStep.
        if (tag == TagVNML && takeData && arrays_ && (dataFlags_ & DataHeights)) {
            reader.Normals(file);
        } else if (tag == TagVHGT && takeData && arrays_ && (dataFlags_ & DataHeights)) {
            reader.Heights(file);
        } else if (tag == TagVCLR && takeData && arrays_ && (dataFlags_ & DataColors)) {
            reader.Colors(file);
        } else if (ReadLandStep(file, dataFlags_, step)) {
            TakeStep(step, file, numbers);
        }
    } while (file->NextChunk());
}

void VRK3Land::TakeSteps(const LandReadAheadRecord& ahead, VRK3File* file) {
    TextureNumbers numbers;
    for (const LandRecordStep& step : ahead.steps)
        TakeStep(step, file, numbers);
}

// The DATA flags replace the land's own with the runtime bits masked out, so a record cannot mark
// its land as loaded.
void VRK3Land::TakeStep(const LandRecordStep& step, VRK3File* file, TextureNumbers& numbers) {
    if (step.tag == TagINTV)
        SetGrid(step.grid[0], step.grid[1]);
    else if (step.tag == TagDATA)
        dataFlags_ = step.flags & ~std::uint32_t(RuntimeBits);
    else if (step.tag == TagVTEX)
        TakeTextureNumbers(step.bytes, file, numbers);
}

void VRK3Land::TakeTextureNumbers(const std::vector<std::uint8_t>& bytes, VRK3File* file,
                                  TextureNumbers& numbers) {
    // An odd last byte is dropped and surplus entries are ignored: 7 bytes give 3 entries.
    const std::size_t entries = std::min<std::size_t>(bytes.size() / 2, TextureEntries);
    for (std::size_t i = 0; i < entries; ++i) {
        std::uint16_t value = 0;
        std::memcpy(&value, &bytes[i * 2], 2);
        if (value == 0) {
            textures_.Set(i, NoTexture);
            continue;
        }
        // Numbers are stored one higher to keep 0 for no texture: 5 means index 4.
        const int index = value - 1;
        // The cache lives for one record, so a repeated number costs one list walk and, if it is
        // missing, one warning.
        auto cached = numbers.find(index);
        if (cached == numbers.end()) {
            // The land texture this file numbered so: each file numbers its
            // own from 0, so one of another file with the same number is not it.
            std::uint16_t position = NoTexture;
            if (DataHandler* handler = DataHandler::Current()) {
                std::uint16_t at = 0;
                for (LinkListNode* node = handler->GetRecordList(DataHandler::LandTextures)->Head(); node;
                     node = node->next, ++at) {
                    auto* texture = node->As<LandTexture>();
                    if (texture && texture->GetFileIndex() == index && texture->GetSourceFile() == file) {
                        position = at;
                        break;
                    }
                }
            }
            cached = numbers.emplace(index, position).first;
            if (position == NoTexture)
                ReportWarning("Land (%i, %i) unable to load texture idx %i.", gridX_, gridY_, index);
        }
        // A number that was not found leaves the square's earlier texture in place.
        if (cached->second != NoTexture) textures_.Set(i, cached->second);
    }
}

// ---------------------------------------------------------------------------
// Vertex data on demand

bool VRK3Land::LoadData() {
    if (IsDataLoaded()) return true;
    if (!hasRecordOffset_) return false;
    // With no data to read, the mesh is finished from what CreateMesh set up and the file is not
    // opened.
    if (!HasData()) {
        CreateMesh();
        FinishMesh();
        SetDataLoaded(true);
        return true;
    }
    CreateMesh();
    VRK3File* file = GetSourceFile();
    const bool read = file && ReadOnDemand(file);
    // The land still ends up marked as loaded, so later calls return true without trying again;
    // the failure stays in this flag until UnloadData.
    if (!read) dataReadFailed_ = true;
    // Whatever was read, the land is finished from what its arrays hold.
    FinishMesh();
    SetDataLoaded(true);
    char text[64];
    std::snprintf(text, sizeof text, "LAND (%i, %i)", gridX_, gridY_);
    ShowStatusText(2, text);
    return read;
}

bool VRK3Land::ReadOnDemand(VRK3File* file) {
    if (!file->Open(0, false)) {
        ReportWarning("Land (%i, %i): its file '%s' could not be opened.", gridX_, gridY_, file->GetName());
        return false;
    }
    if (file->GetDirectoryEntry().lastWriteTime != sourceTime_) {
        // The file changed on disk since it was loaded: every land of it is
        // found anew, and this one is read from where it now lies.
        ReportWarning(
            "Land (%i, %i): the file '%s' changed on disk since it was loaded. The land is read from "
            "the changed file.",
            gridX_, gridY_, file->GetName());
        file->Rewind(true);
        DataHandler* handler = DataHandler::Current();
        if (handler) handler->IndexLandRecords(file);
        // If indexing had found this land, its sourceTime_ would now match, so a difference means
        // the record is gone.
        if (file->GetDirectoryEntry().lastWriteTime != sourceTime_) {
            ReportWarning("Land (%i, %i) is not in the file '%s' any more.", gridX_, gridY_, file->GetName());
            return false;
        }
    }
    // Uses the offset only after any indexing, which may have moved it, and checks the tag so that
    // another record's bytes are not decoded as vertices.
    if (!file->SetOffset(recordOffset_) || file->GetFormTag() != TagLAND) {
        ReportWarning("Land (%i, %i): no LAND record at its place in the file '%s'.", gridX_, gridY_,
                      file->GetName());
        return false;
    }
    // A record without sub-records counts as read; the arrays keep what CreateMesh gave them.
    if (file->GetFormSize() < DataFileLayout::SubrecordHeaderSize) return true;
    DataReader reader(*this);
    // Grid, flags and textures are passed over here: Load took them, and taking them again would
    // overwrite later edits.
    do {
        const std::uint32_t tag = file->GetChunkTag();
        if (tag == TagVNML && (dataFlags_ & DataHeights))
            reader.Normals(file);
        else if (tag == TagVHGT && (dataFlags_ & DataHeights))
            reader.Heights(file);
        else if (tag == TagVCLR && (dataFlags_ & DataColors))
            reader.Colors(file);
    } while (file->NextChunk());
    return true;
}

void VRK3Land::UnloadData() {
    SetDataLoaded(false);
    // The next load reads the file again.
    dataReadFailed_ = false;
    for (int block = 0; block < BlockCount; ++block) {
        RefPtr<NiNode>& node = blockNodes_[static_cast<std::size_t>(block)];
        if (!node) continue;
        node->RemoveAllChildren();
        if (landNode_) landNode_->DetachChild(node);
        node = nullptr;
    }
    arrays_.reset();
    encoded_.reset();
    ReleaseTextures();
    if (boundLines_) {
        if (landNode_) landNode_->DetachChild(boundLines_);
        boundLines_ = nullptr;
    }
    // Last, as the blocks and the bound lines were detached through this node.
    if (landNode_) {
        if (NiNode* parent = landNode_->GetParent()) parent->DetachChild(landNode_);
        landNode_ = nullptr;
    }
}

// ---------------------------------------------------------------------------
// The textures a land shows

template <class Visit> void VRK3Land::ForEachUsedTexture(bool skipUnsplit, Visit visit) const {
    ForEachUsedPosition(skipUnsplit, [&](std::uint16_t position) {
        if (LandTexture* texture = FindTextureAt(position)) visit(texture);
    });
}

template <class Visit> void VRK3Land::ForEachUsedPosition(bool skipUnsplit, Visit visit) const {
    // Positions from 500 up are not remembered: squares with 3, 3, 700, 700 visit 3 once and 700
    // twice, so a visitor must bear repeats.
    bool seen[SeenTableSize] = {};
    for (int block = 0; block < BlockCount; ++block) {
        // Split marks live in the arrays, so without loaded data no block can be skipped.
        if (skipUnsplit && IsDataLoaded() && !IsBlockSplit(block)) continue;
        for (int square = 0; square < SquaresPerBlock; ++square) {
            const std::uint16_t position =
                textures_[static_cast<std::size_t>(block * SquaresPerBlock + square)];
            if (position == NoTexture) continue;
            if (position < SeenTableSize) {
                if (seen[position]) continue;
                seen[position] = true;
            }
            visit(position);
        }
    }
}

void VRK3Land::RegisterTextureUsers() {
    RegisterTextureUsers(TexturesByPosition());
}

// Looks textures up in a ready table instead of walking the list per position; a caller with many
// lands can build it once.
void VRK3Land::RegisterTextureUsers(const std::vector<LandTexture*>& byPosition) {
    ForEachUsedPosition(true, [&](std::uint16_t position) {
        if (position == NoTexture || position >= byPosition.size()) return;
        if (LandTexture* texture = byPosition[position]) texture->AddUser(this);
    });
}

void VRK3Land::MarkModified() {
    // Read before the flag is set, since only the change from unmodified to modified is passed on
    // to the cell and the textures.
    const bool wasModified = IsModified();
    SetModified(true);
    if (wasModified) return;
    if (DataHandler* handler = DataHandler::Current())
        if (VRK3Form* cell = handler->FindExteriorCell(gridX_, gridY_)) cell->SetModified(true);
    SetFromMaster(false);
    ForEachUsedTexture(true, [](LandTexture* texture) { texture->SetModified(true); });
}

void VRK3Land::ReleaseTextures() {
    if (!(dataFlags_ & DataTextures)) return;
    // Collected first so that both passes below go over the same textures: every purge, the
    // default texture's included, runs before the first release.
    std::vector<LandTexture*> used;
    ForEachUsedTexture(false, [&used](LandTexture* texture) { used.push_back(texture); });
    LandTexture* fallback = LandTexture::GetDefault();
    for (LandTexture* texture : used)
        texture->PurgeUnusedProperties();
    if (fallback) fallback->PurgeUnusedProperties();
    for (LandTexture* texture : used)
        texture->ReleaseTexture();
    if (fallback) fallback->ReleaseTexture();
}
