#pragma once
// A land texture ("LTEX"): one texture image that the squares of the landscape
// can show. In memory a land names it by its position in the store's
// land-texture list; in a data file by its file index, the number it was given
// when that file was saved (land textures are saved before lands, numbered
// 0, 1, 2, ... in list order).
//
// The image is loaded on first use through the world's texture map, which
// every land texture and model shares; engine texturing properties that show
// this texture alone, or blended with a partner texture, are cached here.
#include "engine/NiSourceTexture.h"
#include "engine/NiTexturingProperty.h"
#include "engine/RefPtr.h"
#include "records/VRK3Form.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class VRK3Land;

class LandTexture : public VRK3Form {
public:
    static constexpr std::uint32_t IDSize = 32;        // 31 characters and the terminator
    static constexpr std::uint32_t FileNameSize = 260; // 259 characters and the terminator
    // The file name of the built-in texture that squares without one show.
    static constexpr const char* DefaultFileName = "_land_default.tga";

    LandTexture();
    ~LandTexture() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    // A land texture is always written whole, deleted or not.
    bool WriteRecord(VRK3File* file) override;
    const char* GetID() override { return id_.data(); }

    // At most 31 characters are kept; null gives the empty ID.
    void SetID(const char* id);
    const char* GetFileName() const { return fileName_.data(); }
    void SetFileName(const char* name);
    // "Textures\" + the file name: the key of the world's texture map.
    std::string GetTexturePath() const;

    // A later file's redefinition: ID, file name, file index, list position,
    // image; the other's users join this one's.
    void CopyFrom(LandTexture* other);

    std::int32_t GetListPosition() const { return listPosition_; }
    void SetListPosition(std::int32_t position) { listPosition_ = position; }
    std::int32_t GetFileIndex() const { return fileIndex_; }
    void SetFileIndex(std::int32_t index) { fileIndex_ = index; }

    // The lands that show this texture. AddUser is false when listed already.
    bool AddUser(VRK3Land* land);
    void RemoveUser(VRK3Land* land);
    const std::vector<VRK3Land*>& GetUsers() const { return users_; }

    NiSourceTexture* GetTexture() const { return texture_; }
    // True when a new image was made (false when one was there or the map had it).
    bool LoadTexture();
    // Drops the image from the world's texture map when no one else holds it;
    // false (nothing changes) while another land texture or model still does.
    bool ReleaseTexture();
    // Loads the image again and gives it to every cached property that shows it.
    void ReloadTexture();

    // This texture alone (partner null) or blended with the partner as decal.
    RefPtr<NiTexturingProperty> GetTexturingProperty(LandTexture* partner);
    // Drops the cached properties no scene node holds any more.
    void PurgeUnusedProperties();
    std::size_t GetCachedPropertyCount() const { return properties_.size(); }

    // The number the next saved land texture gets; the save sets it to 0.
    static void ResetSaveCounter() { saveCounter = 0; }

    // The built-in texture of squares without one, while any land lives.
    static LandTexture* GetDefault();
    static void SetDefault(LandTexture* texture);

private:
    struct CachedProperty {
        LandTexture* partner = nullptr;
        RefPtr<NiTexturingProperty> property;
    };

    std::unique_ptr<NiTexturingProperty::Map> CreateTextureMap();
    // Gives every cached property whose base or decal is `texture` the new image.
    void ReplaceImage(LandTexture* texture, NiSourceTexture* image);

    std::array<char, IDSize> id_{};
    RefPtr<NiSourceTexture> texture_;
    std::array<char, FileNameSize> fileName_{};
    std::vector<VRK3Land*> users_;
    // The same lands, for telling at once whether one is listed: after a load
    // every exterior land joins the users of its textures.
    std::unordered_set<const VRK3Land*> userSet_;
    std::int32_t listPosition_ = -1;
    std::int32_t fileIndex_ = -1;
    std::vector<CachedProperty> properties_;

    static inline std::int32_t saveCounter = 0;
};

// The texture the landscape brush paints with (null: "NONE").
extern LandTexture* SelectedLandTexture;
