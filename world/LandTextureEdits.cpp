/*
 * Carries out the landscape dialogs' work on the store's land textures: row texts and sorting,
 * lookup by ID, adding textures from files, and switching deletion. File paths are matched against
 * the textures folder in a folded copy, while the names kept are cut from a copy with the original
 * letter case. Both copies replace characters one for one, so a position found in the first is
 * valid in the second. Most functions reach the textures through the current DataHandler's list
 * and give up quietly when there is none.
 */
#include "world/LandTextureEdits.h"

#include "engine/NiNode.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/Warnings.h"
#include "world/LandTexture.h"
#include "world/VRK.h"
#include "world/VRK3Land.h"

#include <algorithm>
#include <cstring>

namespace {

// Must stay in lower case with backslashes, as it is searched for in Folded paths.
constexpr const char* TexturesFolder = "data files\\textures";

LinkList* LandTextureList() {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetRecordList(DataHandler::LandTextures) : nullptr;
}

// The path with "\" separators and in lower case, for matching the folder.
std::string Folded(const char* path) {
    std::string folded(path ? path : "");
    for (char& c : folded) {
        if (c == '/') c = '\\';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// The path with "\" separators, letter case kept.
std::string Backslashed(const char* path) {
    std::string out(path ? path : "");
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

} // namespace

std::string LandTextureRowText(LandTexture* texture, LandTextureColumn column) {
    switch (column) {
    case LandTextureColumn::ID:
        if (!texture) return "- NONE -";
        // A modified and deleted texture "grass" reads "grass * D".
        return std::string(texture->GetID()) + (texture->IsModified() ? " *" : "") +
               (texture->IsDeleted() ? " D" : "");
    case LandTextureColumn::Used:
        return texture ? std::to_string(texture->GetUsers().size()) : "NA";
    case LandTextureColumn::FileName:
        return texture ? texture->GetFileName() : "- NONE -";
    }
    return {};
}

int CompareLandTextureRows(LandTexture* a, LandTexture* b, LandTextureColumn column) {
    // A null row against a texture gives 0 - 1 = -1 and sorts first; two null rows are equal.
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    switch (column) {
    case LandTextureColumn::ID:
        return std::strcmp(a->GetID(), b->GetID());
    case LandTextureColumn::FileName:
        return std::strcmp(a->GetFileName(), b->GetFileName());
    case LandTextureColumn::Used: {
        const std::size_t ua = a->GetUsers().size(), ub = b->GetUsers().size();
        // Reversed on purpose: 7 users against 3 gives -1, so the most used come first.
        return ua == ub ? 0 : ua > ub ? -1 : 1;
    }
    }
    return 0;
}

LandTexture* FindLandTextureByID(const char* id) {
    LinkList* list = LandTextureList();
    if (!list || !id) return nullptr;
    for (LinkListNode* node = list->Head(); node; node = node->next)
        if (auto* texture = node->As<LandTexture>(); texture && platform::EqualsNoCase(texture->GetID(), id))
            return texture;
    return nullptr;
}

LandTexture* AddNewLandTexture(const char* id, const char* fileName) {
    LinkList* list = LandTextureList();
    if (!list) return nullptr;
    auto* texture = new LandTexture();
    texture->SetID(id);
    texture->SetFileName(fileName);
    // Taken before Append, so the count is the new texture's position: with 5 in the list it gets
    // 5. The ID is not checked for duplicates here; the caller does that.
    texture->SetListPosition(static_cast<std::int32_t>(list->Count()));
    texture->SetModified(true);
    list->Append(texture);
    return texture;
}

// For "C:\Game\Data Files\Textures\land\Grass.tga" the folder is found at 8 and is 20 characters
// long, so the name is "land\Grass.tga" and the ID "Grass.tga". A null path folds to an empty
// string and counts as outside.
TextureDrop AddDroppedLandTexture(const char* path) {
    const std::string folded = Folded(path);
    const std::string folder = std::string(TexturesFolder) + "\\";
    const std::size_t at = folded.find(folder);
    if (at == std::string::npos) return TextureDrop::Outside;
    const std::string name = Backslashed(path).substr(at + folder.size());
    // The limit applies to the name with its subfolders, not just to the ID: 31 characters pass,
    // 32 are refused.
    if (name.size() >= LandTexture::IDSize) {
        ReportWarning(
            "Filename \"%s\" too long.\r\nMust be less than %d characters.\r\nThe texture will not be "
            "created.\r\n",
            name.c_str(), static_cast<int>(LandTexture::IDSize));
        return TextureDrop::TooLong;
    }
    const std::size_t slash = name.rfind('\\');
    const std::string id = slash == std::string::npos ? name : name.substr(slash + 1);
    if (FindLandTextureByID(id.c_str())) return TextureDrop::Exists;
    // Outside is also the answer when there is no store list to add to.
    return AddNewLandTexture(id.c_str(), name.c_str()) ? TextureDrop::Created : TextureDrop::Outside;
}

TexturePick CheckPickedTextureFile(const char* path, std::string& name, std::string& folder) {
    const std::string folded = Folded(path);
    const std::size_t at = folded.find(TexturesFolder);
    if (at == std::string::npos) return TexturePick::WrongFolder;
    const std::string full = Backslashed(path);
    std::string rest = full.substr(at + std::strlen(TexturesFolder));
    if (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
    // The picker keeps one character less than a drop (the message says "less than 32").
    if (rest.size() > 30) return TexturePick::TooLong;
    name = rest;
    // Cut from the path as given, so its separators are kept and the last one stays on the end, as
    // in "C:\Game\". Both results are left untouched unless the pick is Ok.
    folder = std::string(path).substr(0, at);
    return TexturePick::Ok;
}

void ToggleLandTextureDeletion(const std::vector<LandTexture*>& textures) {
    std::vector<VRK3Land*> lands;
    for (LandTexture* texture : textures) {
        if (!texture) continue;
        // This is a switch, so a texture listed twice ends as it began.
        texture->SetDeleted(!texture->IsDeleted());
        texture->SetModified(true);
        for (VRK3Land* land : texture->GetUsers())
            if (std::find(lands.begin(), lands.end(), land) == lands.end()) lands.push_back(land);
    }
    for (VRK3Land* land : lands) {
        const VRK3Land::Neighbours neighbours = land->GetNeighbourLands();
        land->ApplyTextures(&neighbours);
    }
    if (NiNode* root = VRK::Current() ? VRK::Current()->GetLandscapeRoot() : nullptr) {
        root->UpdateProperties();
        root->UpdateEffects();
        root->Update(0.0f, false, true);
    }
}
