#pragma once
// An object record with an ID, a bounding box of its model and a use count.
// Only bound objects can be placed as references.
#include "engine/Point3.h"
#include "records/Prefetch.h"
#include "records/VRK3Object.h"

#include <atomic>
#include <cstdint>
#include <string>

class BoundObject : public VRK3Object {
public:
    BoundObject();
    ~BoundObject() override;

    int32_t GetUseCount() override;
    const char* GetID() override;
    // Keeps the old letters when the new ID differs only in case; empty clears it.
    void SetID(const char* id) override;
    bool IsBoundObject() override;
    RefPtr<NiNode> Build3D(VRK3Object* reference, bool copy) override;
    // Final: a loader raising the counts of many objects calls them directly,
    // touching only the count's cache line.
    int32_t IncrementUseCount() final;
    int32_t DecrementUseCount() final;
    // Raises the count where other threads may raise it at the same time
    // (and none reads it meanwhile): the loader's threads that take cells'
    // references beside it.
    void AddUseBeside() { std::atomic_ref<int32_t>(useCount_).fetch_add(1, std::memory_order_relaxed); }
    // Asks the processor to bring in what placing a reference of it touches
    // (its type and tag, and its use count, which lies on another cache line),
    // so that a loader placing many references need not wait for memory.
    void PrefetchForPlacing() const {
        __builtin_prefetch(this);
        Prefetch::ForWrite(&useCount_);
    }
    // Only the use count's line, for a loader that knows the rest already.
    void PrefetchUseCount() const { Prefetch::ForWrite(&useCount_); }

    virtual RefPtr<NiNode> Load3D(VRK3Object* reference);
    virtual bool Rebuild3D(const char* modelPath);

    void GetBoundMin(Point3* out) const;
    void GetBoundMax(Point3* out) const;
    void SetBounds(const Point3& min, const Point3& max);
    // Hides a "Bounding Box" node of the model and, while both corners are
    // still zero, measures the model (or that node) in model space.
    void ComputeBounds();
    bool Refresh3D();

    // The node that holds copied model trees ("COPY %s") for their lifetime.
    static NiNode* GetCopyHolder();

private:
    Point3 boundMin_;
    Point3 boundMax_;
    int32_t useCount_ = 0;
    std::string id_;
};
