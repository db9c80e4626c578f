#pragma once
// Turns what a camera sees of a scene into a draw list: culls through the
// engine's culling process, resolves each geometry's properties and lights into
// drawing states (once per distinct set per frame) and gathers the frame's
// lights in world space. The storage is kept from frame to frame.
#include <memory>
#include <vector>

#include "engine/NiCullingProcess.h"
#include "engine/gl/DrawList.h"
#include "engine/gl/FlatMap.h"
#include "engine/gl/FrameStats.h"
#include "engine/gl/RenderState.h"
#include "engine/gl/ResourceCache.h"
#include "engine/gl/ViewTransform.h"

class NiAVObject;
class NiAlphaAccumulator;
class NiCamera;
class NiGeometry;
class NiLight;
class NiPixelData;
class NiPropertyState;
class NiSourceTexture;

namespace kgl {

class SceneCollector {
public:
    // Fills `list` (cleared first) and `lights`. Without a sorter, blended
    // geometry is drawn after the opaque geometry in scene order.
    void Collect(NiCamera& camera, NiAVObject& root, const NiAlphaAccumulator* sorter, DrawList& list,
                 std::vector<LightData>& lights, FrameStats* stats);

    // How the caches keep engine geometry data and images alive.
    static SourceLifetime EngineLifetime();

    // The camera as the renderer sees it.
    static CameraView ViewOf(const NiCamera& camera);

private:
    void AddGeometry(NiGeometry& geometry, const ViewTransform& view, const NiAlphaAccumulator* sorter,
                     DrawList& list, std::vector<LightData>& lights);
    void Resolve(const NiPropertyState& props, const NiAlphaAccumulator* sorter, RenderState& s);
    const ImageView* ImageOf(const NiSourceTexture* texture);
    std::uint16_t LightIndex(const NiLight& light, std::vector<LightData>& lights);

    NiCullingProcess culler_;
    FlatMap<const void*, std::uint16_t, PointerHash> lightIndex_;
    // Images of this frame; the pool keeps its elements' addresses.
    FlatMap<const void*, ImageView*, PointerHash> images_;
    std::vector<std::unique_ptr<ImageView>> imagePool_;
    std::size_t imagesUsed_ = 0;
};

} // namespace kgl
