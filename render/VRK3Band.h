#pragma once
// The rubber band: the rectangle the user drags with the left button in the
// render window to select every reference whose scene node's origin lies
// inside it. It draws itself as a closed outline of four fading lines a short
// way in front of the camera, and tests points against the pyramid that the
// rectangle spans from the camera's eye. The render window makes one for its
// scene root and camera, and hands it a new camera (or none) when its
// renderer is rebuilt.
#include "engine/NiCamera.h"
#include "engine/NiLines.h"
#include "engine/NiNode.h"
#include "engine/Point3.h"
#include "engine/RefPtr.h"

#include <memory>

class ObjectCollection;
class VRK3Cell;
class VRK3Object;

class VRK3Band {
public:
    VRK3Band(NiNode* parent, NiCamera* camera);
    ~VRK3Band();
    VRK3Band(const VRK3Band&) = delete;
    VRK3Band& operator=(const VRK3Band&) = delete;

    void SetStart(int x, int y);
    // Attaches the outline to the parent (once).
    void Show();
    // The rectangle from the start to the point (kept inside the camera's
    // window) and its outline; nothing while hidden or without a camera.
    void Update(int x, int y);
    void Hide();
    bool IsShown() const { return shown_; }
    bool IsValid() const { return valid_; }
    void SetCamera(NiCamera* camera) { camera_ = camera; }

    // When the rectangle has a width and a height: adds the cell's references
    // inside the band to the result (which grows over several cells) and gives
    // the result; otherwise null.
    ObjectCollection* SelectInCell(VRK3Cell* cell);
    // Adds the reference to the result (highlighted) when its node's origin
    // lies inside the band; references without a node are passed over.
    void Collect(VRK3Object* reference);
    // Empties the result without touching highlights.
    void ClearSelection();
    ObjectCollection* GetResult() const { return result_.get(); }

    // Inside (or on a side of) the pyramid from the eye through the rectangle.
    bool Contains(const Point3& point) const;

    NiLines* GetOutline() const { return band_; }
    const Point3& GetEye() const { return eye_; }
    float GetDistance() const { return distance_; }

private:
    void CreateBand();

    int startX_ = 0, startY_ = 0;
    Point3 eye_;
    Point3 sides_[4]; // corner rays, then (after an update) the side planes' normals
    NiNode* parent_;
    NiCamera* camera_;
    RefPtr<NiLines> band_;
    float distance_ = 60.0f;
    std::unique_ptr<ObjectCollection> result_;
    bool shown_ = false;
    bool valid_ = false;
};
