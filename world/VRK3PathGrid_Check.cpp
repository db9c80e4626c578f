// Checking a path grid against its cell and repairing it; every change goes
// to the warnings log.
#include "records/Warnings.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3PathGrid.h"

#include <vector>

namespace {

// Points that stand higher than this many are still quiet.
constexpr std::uint32_t LargeGridPoints = 2000;
// A raised point stands this far above the land.
constexpr float AboveLand = 5.0f;

// "Exterior ( x, y ) 'ID' - " or "Interior 'ID' - " before a message.
class Reporter {
public:
    // Keeps the bare pointer and reads through it for each message, so the cell must not be null;
    // FixInvalidPoints returns before building one when the grid has no cell.
    explicit Reporter(VRK3Cell* cell) : cell_(cell) {}
    void Point(const char* what, const Point3& at) const {
        if (cell_->IsInterior())
            ReportWarning("Interior '%s' - %s ( %.0f, %.0f, %.0f ).", cell_->GetID(), what, at.x, at.y, at.z);
        else
            ReportWarning("Exterior ( %i, %i ) '%s' - %s ( %.0f, %.0f, %.0f ).", cell_->GetGridX(),
                          cell_->GetGridY(), cell_->GetID(), what, at.x, at.y, at.z);
    }

private:
    VRK3Cell* cell_;
};

} // namespace

// Works in passes: height against land or water, then duplicates, then unconnected points. Each
// pass removes what it found before the next begins, so a point whose only neighbours were dropped
// earlier is caught by the last one. The result counts actions, so a point that is raised and
// later removed adds two.
std::int32_t VRK3PathGrid::FixInvalidPoints() {
    if (!cell_) return 0;
    std::int32_t changed = 0;
    // Remembered so that points read in only for this check can be dropped again at the end if
    // nothing changed.
    const bool wasLoaded = pointsLoaded_ || points_.Count() > 0;
    if (!pointsLoaded_) LoadPoints();
    const Reporter report(cell_);
    // RemovePoint takes the point off the list being walked and deletes it, so each pass first
    // collects its points and removes them once its loop is over.
    const auto removeAll = [this](const std::vector<VRK3PathPoint*>& doomed) {
        for (VRK3PathPoint* point : doomed)
            RemovePoint(point);
    };

    if (!cell_->IsInterior()) {
        auto* land = static_cast<VRK3Land*>(cell_->GetLand());
        // Land data that was not in memory is loaded for the height queries and unloaded again
        // after the pass; data that was already there is left alone.
        const bool landWasLoaded = land && land->IsDataLoaded();
        if (land && !landWasLoaded) land->LoadData();
        std::vector<VRK3PathPoint*> doomed;
        for (LinkListNode* node = points_.Head(); node; node = node->next) {
            VRK3PathPoint* point = node->As<VRK3PathPoint>();
            const Point3 world = GetWorldPosition(*point);
            float height = 0.0f;
            // Without a height the point cannot be judged, so it is logged, left where it is and
            // not counted as a change.
            if (!land || !land->GetLandHeight(world, height)) {
                ReportWarning("Unable to GetLandHeight for Pt ( %.0f, %.0f, %.0f ) in Cell '%s' (%i, %i).",
                              world.x, world.y, world.z, cell_->GetID(), cell_->GetGridX(),
                              cell_->GetGridY());
                continue;
            }
            // The point stands on or above the land, but outside the water level is taken as 0: a
            // point at z -10 over land at -50 is removed, one at z 0 stays.
            if (world.z >= height) {
                if (point->GetZ() < 0) {
                    report.Point("Removing underwater point", world);
                    ++changed;
                    doomed.push_back(point);
                }
                continue;
            }
            ++changed;
            // Land at or below 0 counts as under water, so a point buried in it is removed instead
            // of raised.
            if (height <= 0.0f) {
                report.Point("Removing underwater point", world);
                doomed.push_back(point);
                continue;
            }
            report.Point("Elevating underground point", world);
            // The point's own x and y go back in, not those of `world`, because outside they are
            // relative to the cell's corner. With z 100 under land at 120.4 the new z is 125.4,
            // stored as 125.
            point->SetPosition(static_cast<float>(point->GetX()), static_cast<float>(point->GetY()),
                               height + AboveLand);
        }
        removeAll(doomed);
        if (land && !landWasLoaded) land->UnloadData();
    } else if (cell_->GetCellFlags() & 0x2) {
        // Inside there is no land to compare with, only the cell's water height, and that only
        // when the flag bit is set. A point exactly at the water height stays.
        std::vector<VRK3PathPoint*> doomed;
        for (LinkListNode* node = points_.Head(); node; node = node->next)
            if (static_cast<float>(node->As<VRK3PathPoint>()->GetZ()) < cell_->GetWaterHeight()) {
                report.Point("Removing underwater point", node->As<VRK3PathPoint>()->GetPosition());
                ++changed;
                doomed.push_back(node->As<VRK3PathPoint>());
            }
        removeAll(doomed);
    }

    // The earliest point at a position is kept and the later ones are listed. With A, B and C on
    // one spot, A lists B and C; both are then skipped as starting points, so neither is listed or
    // counted twice.
    std::vector<VRK3PathPoint*> duplicates;
    for (LinkListNode* node = points_.Head(); node; node = node->next) {
        const VRK3PathPoint* point = node->As<VRK3PathPoint>();
        bool seen = false;
        for (VRK3PathPoint* doomed : duplicates)
            seen = seen || doomed == point;
        if (seen) continue;
        for (LinkListNode* later = node->next; later; later = later->next) {
            VRK3PathPoint* other = later->As<VRK3PathPoint>();
            bool listed = false;
            for (VRK3PathPoint* doomed : duplicates)
                listed = listed || doomed == other;
            if (listed || !other->IsAt(point->GetX(), point->GetY(), point->GetZ())) continue;
            report.Point("Removing duplicate point", GetWorldPosition(*other));
            ++changed;
            duplicates.push_back(other);
        }
    }
    removeAll(duplicates);

    // Has to run after the other removals, since deleting a point also takes it out of its
    // neighbours' connections.
    std::vector<VRK3PathPoint*> unconnected;
    for (LinkListNode* node = points_.Head(); node; node = node->next)
        if (node->As<VRK3PathPoint>()->GetConnectionCount() == 0) {
            report.Point("Removing unconnected point", GetWorldPosition(*node->As<VRK3PathPoint>()));
            ++changed;
            unconnected.push_back(node->As<VRK3PathPoint>());
        }
    removeAll(unconnected);

    if (points_.Count() == 0) {
        if (cell_->IsInterior())
            ReportWarning("Interior '%s' - PathGrid now EMPTY!!.", cell_->GetID());
        else
            ReportWarning("Exterior ( %i, %i ) '%s' - PathGrid now EMPTY!!", cell_->GetGridX(),
                          cell_->GetGridY(), cell_->GetID());
    } else if (points_.Count() > LargeGridPoints) {
        if (cell_->IsInterior())
            ReportWarning("Interior '%s' - PathGrid contains %i points!!.", cell_->GetID(),
                          static_cast<int>(points_.Count()));
        else
            ReportWarning("Exterior ( %i, %i ) '%s' - PathGrid contains %i points!!", cell_->GetGridX(),
                          cell_->GetGridY(), cell_->GetID(), static_cast<int>(points_.Count()));
    }

    // Changed points stay in memory, because clearing them would lose the repair before it is
    // saved.
    if (changed > 0) {
        SetModified(true);
        return changed;
    }
    if (!wasLoaded) Clear(false);
    return 0;
}
