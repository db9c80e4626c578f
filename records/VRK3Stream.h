#pragma once
// The editor's model stream: the engine's, but every texture a model names is
// looked for the way the editor finds data files (the archives first, then
// below "Data Files\"), in the texture folder first and then where the model
// says. Making one registers the editor's own node classes with the stream.
#include "engine/NiStream.h"

class VRK3Stream : public NiStream {
public:
    VRK3Stream();
    ~VRK3Stream() override;

    // "x\y\stone.tga" is looked for as "Textures\stone.dds", then
    // "Textures\stone.tga" (the drive, when the path has one, stays in front),
    // then as stored. Not found: a "VRK3Stream Warning" message, false.
    bool LocateTexture(std::string& path) override;
};

// Registers "RootCollisionNode" and "AvoidNode" with the model stream so that
// model files may hold them. Repeated calls do nothing more.
void RegisterEditorModelClasses();
