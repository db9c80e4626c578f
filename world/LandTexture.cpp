/*
 * Reads and writes land texture records, tracks the lands that use each one, and shares their
 * images and texturing properties. An image is looked up in the world's texture map by its path
 * and made only when the map lacks it, so reference counts decide when it can be dropped.
 * Properties are cached per partner texture, which means a reloaded image has to be pushed into
 * the caches of the other land textures too. Saving hands out file indexes from one shared
 * counter, so that counter must be reset before a file's land textures are written.
 */
#include "world/LandTexture.h"

#include "engine/NiTextureMap.h"
#include "records/DataHandler.h"
#include "records/DataPath.h"
#include "records/LinkList.h"
#include "records/SceneHooks.h"
#include "records/VRK3File.h"
#include "world/RecordChunks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

LandTexture* SelectedLandTexture = nullptr;

namespace {

constexpr std::uint32_t TagLTEX = MakeTag("LTEX");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagINTV = MakeTag("INTV");
constexpr std::uint32_t TagDATA = MakeTag("DATA");
constexpr std::uint32_t TagDELE = MakeTag("DELE");

// Not owned here: whoever sets it must clear it before the texture goes.
LandTexture* defaultTexture = nullptr;

// Zeroes the whole field first, so no old text stays behind the terminator and null gives an empty
// string. At most N - 1 characters are copied: a 40-character ID in the 32-byte field keeps 31.
// The text must not point into the field itself, which is already cleared when the copy starts.
template <std::size_t N> void CopyCut(std::array<char, N>& field, const char* text) {
    field.fill(0);
    if (!text) return;
    const std::size_t length = std::min(std::strlen(text), N - 1);
    std::memcpy(field.data(), text, length);
}

void WriteText(VRK3File* file, std::uint32_t tag, const char* text) {
    file->WriteChunk(tag, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

} // namespace

LandTexture::LandTexture() {
    SetTag(TagLTEX);
}

LandTexture::~LandTexture() {
    if (SelectedLandTexture == this) SelectedLandTexture = nullptr;
    // The order matters: the cached properties hold references to the image, and ReleaseTexture
    // drops it from the map only when the count is exactly 3. texture_ must still be set at that
    // point, as it is one of the three.
    properties_.clear();
    ReleaseTexture();
    texture_ = nullptr;
}

LandTexture* LandTexture::GetDefault() {
    return defaultTexture;
}

void LandTexture::SetDefault(LandTexture* texture) {
    defaultTexture = texture;
}

void LandTexture::SetID(const char* id) {
    CopyCut(id_, id);
}

void LandTexture::SetFileName(const char* name) {
    CopyCut(fileName_, name);
}

std::string LandTexture::GetTexturePath() const {
    // The longest path fits: 9 characters of "Textures\", 259 of file name and the terminator make
    // 269 of the 276 bytes.
    char path[FileNameSize + 16];
    std::snprintf(path, sizeof path, "%s\\%s", "Textures", fileName_.data());
    return path;
}

// ---------------------------------------------------------------------------
// The record

bool LandTexture::Load(VRK3File* file) {
    if (!file) return false;
    SetFlags(file->GetFormFlags());
    if (file->GetFormSize() < DataFileLayout::SubrecordHeaderSize) return true;
    do {
        switch (file->GetChunkTag()) {
        case TagNAME: {
            // One byte more than the field, so a full 32-byte ID still ends in a zero.
            char text[IDSize + 1];
            file->GetChunkText(text, IDSize);
            SetID(text);
            break;
        }
        case TagINTV: {
            std::int32_t index = -1;
            // An index that does not read leaves the earlier one in place.
            if (ReadChunkValue(file, index)) fileIndex_ = index;
            break;
        }
        case TagDATA: {
            char text[FileNameSize + 1];
            file->GetChunkText(text, FileNameSize);
            SetFileName(text);
            break;
        }
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

bool LandTexture::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    if (IsDeleted()) {
        const std::uint32_t zero = 0;
        file->WriteChunk(TagDELE, &zero, sizeof zero);
    }
    WriteText(file, TagNAME, id_.data());
    // Saving changes the index in memory as well. After a reset the third texture saved gets 2,
    // and a deleted one takes a number like any other.
    fileIndex_ = saveCounter++;
    file->WriteChunk(TagINTV, &fileIndex_, sizeof fileIndex_);
    WriteText(file, TagDATA, fileName_.data());
    return file->CloseForm() == VRK3File::StatusOk;
}

bool LandTexture::WriteRecord(VRK3File* file) {
    return Save(file);
}

void LandTexture::CopyFrom(LandTexture* other) {
    if (!other || other == this) return;
    id_ = other->id_;
    fileName_ = other->fileName_;
    fileIndex_ = other->fileIndex_;
    listPosition_ = other->listPosition_;
    texture_ = other->texture_;
    // AddUser skips lands listed already, so shared users are not doubled. The cached properties
    // are not copied.
    for (VRK3Land* land : other->users_)
        AddUser(land);
}

// ---------------------------------------------------------------------------
// Users

bool LandTexture::AddUser(VRK3Land* land) {
    // The set decides whether the land is new; the vector keeps the order of joining. Both must
    // change together.
    if (!land || !userSet_.insert(land).second) return false;
    users_.push_back(land);
    return true;
}

void LandTexture::RemoveUser(VRK3Land* land) {
    // The vector is searched only when the set held the land, so removing an unlisted one costs no
    // scan.
    if (userSet_.erase(land)) users_.erase(std::remove(users_.begin(), users_.end(), land), users_.end());
}

// ---------------------------------------------------------------------------
// The image

bool LandTexture::LoadTexture() {
    const std::string path = GetTexturePath();
    NiTextureMap* map = WorldTextureMap();
    if (map) {
        // The map wins over an image already held here, so textures with the same path end up
        // sharing one object.
        if (NiSourceTexture* mapped = map->Get(path)) {
            texture_ = mapped;
            return false;
        }
    } else if (texture_) {
        return false;
    }
    std::string resolved;
    RefPtr<NiSourceTexture> texture;
    // Only the image source differs between the two cases. The map entry below is keyed by the
    // unresolved path, the same key that Get and ReleaseTexture use, and a missing file gets an
    // entry too, so it is not searched for on each use.
    if (ResolveDataPath(path, &resolved) != kDataPathMissing) {
        texture = NiSourceTexture::Create(resolved);
        texture->DeferImage(resolved);
    } else {
        // Not found: the engine shows what it shows for a texture without an image.
        texture = NiSourceTexture::Create(path);
    }
    if (map) map->Set(path, texture);
    texture_ = texture;
    return true;
}

bool LandTexture::ReleaseTexture() {
    NiTextureMap* map = WorldTextureMap();
    if (!map) return false;
    const std::string path = GetTexturePath();
    RefPtr<NiSourceTexture> mapped = map->Get(path);
    if (!mapped) return false;
    // The map, this land texture and the one taken here.
    if (mapped->GetRefCount() != 3 || texture_.Get() != mapped.Get()) return false;
    map->Remove(path);
    texture_ = nullptr;
    return true;
}

// For this texture's own image, every cached property gets the new base, and its decal changes
// only if the partner is this texture too. For another texture's image, only entries with that
// partner change, and only in their decal.
void LandTexture::ReplaceImage(LandTexture* texture, NiSourceTexture* image) {
    for (CachedProperty& entry : properties_) {
        NiTexturingProperty* property = entry.property;
        if (texture == this) {
            if (NiTexturingProperty::Map* base = property->GetMap(NiTexturingProperty::BASE_INDEX))
                base->m_texture = image;
            if (entry.partner != this) {
                property->MarkChanged();
                continue;
            }
        } else if (entry.partner != texture) {
            continue;
        }
        if (NiTexturingProperty::Map* decal = property->GetMap(NiTexturingProperty::DECAL_0_INDEX))
            decal->m_texture = image;
        property->MarkChanged();
    }
}

void LandTexture::ReloadTexture() {
    // Without a texture map, LoadTexture returns early while an image is held, so the old one has
    // to go first.
    texture_ = nullptr;
    LoadTexture();
    NiSourceTexture* image = texture_;
    if (!image) return;
    ReplaceImage(this, image);
    if (DataHandler* handler = DataHandler::Current()) {
        LinkList* list = handler->GetRecordList(DataHandler::LandTextures);
        for (LinkListNode* node = list->Head(); node; node = node->next) {
            auto* other = node->As<LandTexture>();
            if (other && other != this) other->ReplaceImage(this, image);
        }
    }
    // The built-in texture is handled separately from the store's list; its cache can also hold
    // this texture as a decal.
    if (defaultTexture && defaultTexture != this) defaultTexture->ReplaceImage(this, image);
}

// ---------------------------------------------------------------------------
// Texturing properties

std::unique_ptr<NiTexturingProperty::Map> LandTexture::CreateTextureMap() {
    LoadTexture();
    return std::make_unique<NiTexturingProperty::Map>(texture_.Get(), 0, NiTexturingProperty::WRAP_S_WRAP_T,
                                                      NiTexturingProperty::FILTER_BILERP_MIPNEAREST);
}

// The cache key is the partner alone, with this texture always the base, so A with partner B and B
// with partner A are two different properties.
RefPtr<NiTexturingProperty> LandTexture::GetTexturingProperty(LandTexture* partner) {
    for (const CachedProperty& entry : properties_)
        if (entry.partner == partner) return entry.property;
    RefPtr<NiTexturingProperty> property = new NiTexturingProperty();
    property->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    property->SetBaseMap(CreateTextureMap());
    if (partner) property->SetMap(NiTexturingProperty::DECAL_0_INDEX, partner->CreateTextureMap());
    properties_.push_back({partner, property});
    return property;
}

void LandTexture::PurgeUnusedProperties() {
    properties_.erase(std::remove_if(properties_.begin(), properties_.end(),
                                     [](const CachedProperty& entry) {
                                         // A count of 1 means the cache holds the only reference
                                         // left.
                                         return !entry.property || entry.property->GetRefCount() == 1;
                                     }),
                      properties_.end());
}
