/*
 * Finds the textures of a loaded model and teaches the stream the editor's own node classes.
 * Constructing a stream registers those classes, so they are known before it reads anything.
 * LocateTexture then rewrites each path it is given to the place where the file was found.
 */
#include "records/VRK3Stream.h"

#include "engine/EngineMessage.h"
#include "records/AvoidNode.h"
#include "records/DataPath.h"
#include "records/RootCollisionNode.h"

#include <string_view>

namespace {

template <class T> NiObject* Create() {
    return new T;
}

// "x\y\stone.tga" with folder "Textures" -> "Textures\stone.tga"; "c:\x\stone.tga" -> "c:Textures\stone.tga".
std::string InTextureFolder(std::string_view path, std::string_view folder) {
    std::string_view drive;
    if (path.size() >= 2 && path[1] == ':') {
        drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    const size_t slash = path.find_last_of("\\/");
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string result(drive);
    if (!folder.empty()) {
        result += folder;
        // "Textures" gets a backslash and "Textures\" no second one.
        if (folder.back() != '\\' && folder.back() != '/') result += '\\';
    }
    result += file;
    return result;
}

} // namespace

void RegisterEditorModelClasses() {
    // A static local runs its initialiser once, even with several threads calling.
    static const bool registered = [] {
        NiStream::RegisterLoader("RootCollisionNode", &Create<RootCollisionNode>);
        NiStream::RegisterLoader("AvoidNode", &Create<AvoidNode>);
        return true;
    }();
    (void)registered;
}

VRK3Stream::VRK3Stream() {
    RegisterEditorModelClasses();
}
VRK3Stream::~VRK3Stream() = default;

bool VRK3Stream::LocateTexture(std::string& path) {
    std::string found;
    // The stored path is tried only if the texture folder has no match. The caller's path stays
    // unchanged when both fail.
    if (ResolveDataPath(InTextureFolder(path, GetTexturePath()), &found) == kDataPathMissing &&
        ResolveDataPath(path, &found) == kDataPathMissing) {
        NiMessageBoxf("VRK3Stream Warning", "Model \"%s\" tex not found \"%s\"!\r\n", GetFileName().c_str(),
                      path.c_str());
        return false;
    }
    path = found;
    return true;
}
