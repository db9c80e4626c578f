// Generating a cell's path grid from its scene: a regular grid of candidate
// positions is dropped straight down onto the walkable surfaces of the cell's
// references (and, outside, onto the land); then each point is linked to its
// neighbours one grid step away when an actor could walk between them.
#include "world/PathGridGenerator.h"
#include "engine/NiNode.h"
#include "engine/NiPick.h"
#include "records/ObjectList.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "records/VRK3ObjectExtraData.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3PathGrid.h"
#include "world/VRK3Reference.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A cell side of 8192 gives 64 samples per axis at this step, so ScanExteriorBounds reads 4096
// land heights.
constexpr float BoundsStep = 128.0f;
// Two points on the same x and y become one when their heights differ by less than this: floors at
// 0 and 127 share a point, floors at 0 and 128 get one each.
constexpr std::int32_t DuplicateHeight = 128;
// Surfaces and slopes steeper than 60 degrees are not floor.
constexpr float FloorLimit = 0.5f;
constexpr float SegmentStep = 32.0f;
constexpr float HeightTolerance = 32.0f;
// The side ray and the down ray of IsPathSegmentBlocked both start this far above a sample. The
// down ray is just as long, so it ends at the sample's own height; raising one constant without
// the other moves that end.
constexpr float RayStartHeight = 128.0f;
constexpr float DownRayLength = 128.0f;
constexpr float SideRayLength = 32.0f;
// A path point lies on the surface it was dropped on, so the ray towards its neighbour starts a
// little above that surface.
constexpr float ConnectLift = 2.0f;
constexpr float CellSize = 8192.0f;

// The state of one run.
struct Run {
    VRK3Cell* cell = nullptr;
    bool interior = false;
    Point3 origin;
    PathGridBounds bounds;
    float spacing = 0;
    NiNode* cellNode = nullptr;
    NiNode* landNode = nullptr;
};

// Shows "<text>%i%%" whenever the whole percentage rises.
class Progress {
public:
    Progress(const char* text, std::size_t total) : text_(text), total_(total) {}
    void Step() {
        // Whole percentages only: with a total of 300, two steps still give 0 and show nothing,
        // and the third shows 1%. A total of 0 counts as finished at the first step, which also
        // avoids dividing by it.
        const std::size_t percent = total_ ? ++done_ * 100 / total_ : 100;
        if (percent <= shown_) return;
        shown_ = percent;
        char line[96];
        std::snprintf(line, sizeof line, "%s%i%%", text_, static_cast<int>(percent));
        ShowStatusText(2, line);
    }

private:
    const char* text_;
    std::size_t total_, done_ = 0, shown_ = 0;
};

// Hits come back sorted along the ray, and callers rely on that: ConnectPathPoint takes the front
// one as the nearest. A null target gives no hits, so a cell without a scene node or land needs no
// check of its own. A maxDistance of 0 sets no limit, as the drop in PlacePathPoints needs.
std::vector<NiPick::Record> Pick(NiAVObject* target, const Point3& origin, const Point3& direction,
                                 float maxDistance) {
    if (!target) return {};
    NiPick pick;
    pick.SetTarget(target);
    pick.SetPickType(NiPick::FIND_ALL);
    pick.SetSortType(NiPick::SORT);
    pick.SetIntersectType(NiPick::TRIANGLE_INTERSECT);
    pick.SetFrontOnly(false);
    pick.SetReturnNormal(true);
    pick.Pick(origin, direction, false, maxDistance);
    return pick.GetResults();
}

float LandHeight(const Point3& at, float fallback) {
    float height = fallback;
    VRK* world = VRK::Current();
    if (!world || !world->GetLandHeightAt(at, height)) return fallback;
    return height;
}

bool LandNormalIsFloor(const Point3& at) {
    Point3 normal;
    VRK* world = VRK::Current();
    return world && world->GetLandNormalAt(at, normal) && IsFloorNormal(normal);
}

// Compares along each axis alone and ignores height; one nearer axis is enough. With p at (0, 0)
// and q at (256, 0), a hit at (100, 0) counts, while a hit at (256, 0), on q itself, does not.
bool NearerThan(const Point3& hit, const Point3& p, const Point3& q) {
    return std::fabs(hit.x - p.x) < std::fabs(q.x - p.x) || std::fabs(hit.y - p.y) < std::fabs(q.y - p.y);
}

void WidenZ(PathGridBounds& bounds, float z) {
    bounds.minimum.z = std::min(bounds.minimum.z, z);
    bounds.maximum.z = std::max(bounds.maximum.z, z);
}

template <class Visit> void ForEachPlacedObject(VRK3Cell* cell, Visit visit) {
    for (VRK3Object* object = cell->GetOtherReferences().First(); object; object = object->GetNext()) {
        if (object->IsDeleted()) continue;
        NiAVObject* node = object->GetSceneNode();
        if (node) visit(node->GetWorldBound());
    }
}

// One candidate can give several points, one for each floor its ray passes through, and outside
// one more for the land. World positions become local to the grid by taking off the run's origin.
void PlacePathPoints(Run& run, const Point3& candidate, VRK3PathGrid* grid) {
    Point3 last;
    for (const NiPick::Record& hit : Pick(run.cellNode, candidate, Point3(0, 0, -1), 0.0f)) {
        if (!IsGroundObject(hit.GetAVObject())) continue;
        if (hit.GetIntersection() == last) continue;
        if (!IsFloorNormal(hit.GetNormal())) continue;
        // Set only for an accepted hit, so a steep face touched at the same spot does not hide the
        // floor there. A second triangle sharing the edge that was hit gives the same position and
        // is skipped.
        last = hit.GetIntersection();
        const Point3 local = hit.GetIntersection() - run.origin;
        auto* point = new VRK3PathPoint();
        point->SetPosition(local.x, local.y, local.z);
        // The list already holds any user points that were kept, so such a point wins over a new
        // one at its place. Hits come from the top down: of two new floors at 100 and 0, the upper
        // keeps its point.
        bool duplicate = false;
        for (LinkListNode* node = grid->GetPoints().Head(); node && !duplicate; node = node->next) {
            const VRK3PathPoint* other = node->As<VRK3PathPoint>();
            duplicate = other->GetX() == point->GetX() && other->GetY() == point->GetY() &&
                        std::abs(other->GetZ() - point->GetZ()) < DuplicateHeight;
        }
        if (duplicate)
            delete point;
        else
            grid->AddPoint(point, false);
    }
    // The land's point comes from the land's own normal and height, not from a pick, and only
    // where the slope counts as floor.
    if (run.landNode && LandNormalIsFloor(candidate)) {
        const Point3 ground(candidate.x, candidate.y, LandHeight(candidate, 0.0f));
        const Point3 local = ground - run.origin;
        auto* point = new VRK3PathPoint();
        point->SetPosition(local.x, local.y, local.z);
        grid->AddPoint(point, false);
    }
}

// Looks for links from p only. GeneratePathGrid calls this for each point, so a pair is tested
// once from either end.
void ConnectPathPoint(const Run& run, VRK3PathPoint* p, VRK3PathGrid* grid) {
    const Point3 pw = p->GetPosition() + run.origin;
    for (LinkListNode* node = grid->GetPoints().Head(); node; node = node->next) {
        VRK3PathPoint* q = node->As<VRK3PathPoint>();
        // The limit is per axis and inclusive, so diagonal neighbours count: at a spacing of 256,
        // a point 256 away on both x and y is still tried.
        if (std::abs(q->GetX() - p->GetX()) > run.spacing || std::abs(q->GetY() - p->GetY()) > run.spacing)
            continue;
        // Leaves out p itself and points stacked above or below it. It also keeps the length below
        // from being 0, which the divisions need.
        if (q->GetX() == p->GetX() && q->GetY() == p->GetY()) continue;
        if (!run.interior && (q->GetZ() < 0 || p->GetZ() < 0)) continue;
        const Point3 qw = q->GetPosition() + run.origin;
        const Point3 d = qw - pw;
        const float length = d.Length();
        // Here the limit applies to the rise over the sloped length, the sine of the angle, so
        // links stop above 30 degrees. Over 128 across, a rise of 64 gives 64 / 143 = 0.45 and
        // passes; a rise of 80 gives 80 / 151 = 0.53 and is refused.
        if (q->GetZ() != p->GetZ() && std::fabs(pw.z - qw.z) / length > FloorLimit) continue;
        bool linkable = true;
        if (run.landNode) {
            // The step-by-step walk of IsPathSegmentBlocked runs only when this single ray hits
            // land before reaching q. A clear ray leaves the pair linkable without it.
            const auto hits = Pick(run.landNode, pw, d * (1.0f / length), length);
            if (!hits.empty() && NearerThan(hits.front().GetIntersection(), pw, qw) &&
                IsPathSegmentBlocked(pw, qw))
                linkable = false;
        }
        if (linkable) {
            const Point3 raised = pw + Point3(0, 0, ConnectLift);
            for (const NiPick::Record& hit : Pick(run.cellNode, raised, d * (1.0f / length), length))
                if (IsGroundObject(hit.GetAVObject()) && NearerThan(hit.GetIntersection(), pw, qw) &&
                    IsPathSegmentBlocked(raised, qw)) {
                    linkable = false;
                    break;
                }
        }
        if (linkable) p->Connect(q, true);
    }
}

// The run of the generator in progress; the segment test reads it.
Run* currentRun = nullptr;

} // namespace

// For a normal of unit length, z is the cosine of the slope. The limit itself is excluded, so a z
// of exactly 0.5 is not floor.
bool IsFloorNormal(const Point3& normal) {
    return normal.z > FloorLimit;
}

// A pick returns the geometry that was hit, so this climbs the parents until a node's extra data
// names the placed object; the first one found decides. Land carries no such data and falls
// through to true.
bool IsGroundObject(NiAVObject* hit) {
    for (NiAVObject* node = hit; node; node = node->GetParent()) {
        auto* extra = NiDynamicCast<VRK3ObjectExtraData>(node->GetExtraData());
        if (!extra) continue;
        auto* reference = static_cast<VRK3Reference*>(extra->GetObject());
        if (!reference) return true;
        if (reference->IsEditorMarker()) return false;
        VRK3Object* base = reference->GetBaseObject();
        if (!base) return true;
        // Actors (CREA, NPC_) are listed along with the items, so neither gets a point on top nor
        // stops a link.
        static const std::uint32_t carried[] = {
            MakeTag("LOCK"), MakeTag("LEVC"), MakeTag("ALCH"), MakeTag("MISC"), MakeTag("APPA"),
            MakeTag("CREA"), MakeTag("REPA"), MakeTag("PROB"), MakeTag("CLOT"), MakeTag("NPC_"),
            MakeTag("INGR"), MakeTag("BOOK"), MakeTag("ARMO"), MakeTag("WEAP")};
        for (std::uint32_t tag : carried)
            if (base->GetTag() == tag) return false;
        if (base->GetTag() == MakeTag("LIGH")) return base->GetWeight() == 0.0f;
        if (base->GetTag() == MakeTag("DOOR")) return reference->GetDoorDestination() != nullptr;
        return true;
    }
    return true;
}

// Only the height range depends on the content; x and y are the cell's square, even where a
// reference sticks out of it. Grid x -1 covers -8192 to 0. Both heights start at 0, so the range
// includes 0.
PathGridBounds ScanExteriorBounds(VRK3Cell* cell) {
    PathGridBounds bounds;
    const float x0 = static_cast<float>(cell->GetGridX()) * CellSize;
    const float y0 = static_cast<float>(cell->GetGridY()) * CellSize;
    bounds.minimum = Point3(x0, y0, 0);
    bounds.maximum = Point3(x0 + CellSize, y0 + CellSize, 0);
    float height = 0.0f;
    for (float x = x0; x < x0 + CellSize; x += BoundsStep)
        for (float y = y0; y < y0 + CellSize; y += BoundsStep) {
            // The last height serves as the fallback, so a sample without land repeats it and
            // leaves the range as it was.
            height = LandHeight(Point3(x, y, 0), height);
            WidenZ(bounds, height);
        }
    ForEachPlacedObject(cell, [&bounds](const BoundingSphere& bound) {
        WidenZ(bounds, bound.center.z + bound.radius);
        WidenZ(bounds, bound.center.z - bound.radius);
    });
    bounds.valid = true;
    return bounds;
}

PathGridBounds ScanInteriorBounds(VRK3Cell* cell) {
    PathGridBounds bounds;
    // Starting inside out lets the first object set x and y whatever its position. With no object,
    // valid stays false and BuildCandidateList returns nothing.
    bounds.minimum = Point3(FLT_MAX, FLT_MAX, 0);
    bounds.maximum = Point3(-FLT_MAX, -FLT_MAX, 0);
    ForEachPlacedObject(cell, [&bounds](const BoundingSphere& bound) {
        const Point3& c = bound.center;
        const float r = bound.radius;
        bounds.minimum = Point3(std::min(bounds.minimum.x, c.x - r), std::min(bounds.minimum.y, c.y - r),
                                std::min(bounds.minimum.z, c.z - r));
        bounds.maximum = Point3(std::max(bounds.maximum.x, c.x + r), std::max(bounds.maximum.y, c.y + r),
                                std::max(bounds.maximum.z, c.z + r));
        bounds.valid = true;
    });
    return bounds;
}

std::vector<Point3> BuildCandidateList(const PathGridBounds& bounds, bool interior,
                                       std::uint16_t granularity) {
    std::vector<Point3> candidates;
    // Without a spacing or an area there is nothing to lay out.
    if (granularity == 0 || !bounds.valid) return candidates;
    const float s = granularity;
    int nx, ny;
    Point3 start;
    if (interior) {
        // Inside, positions are moved onto multiples of the spacing. For x from 100 to 1000 at
        // 256, the count is 900 / 256 = 3 and the start 100 - 100 + 256 = 256, giving 256, 512 and
        // 768. An area narrower than the spacing gives no candidates.
        nx = static_cast<int>((bounds.maximum.x - bounds.minimum.x) / s);
        ny = static_cast<int>((bounds.maximum.y - bounds.minimum.y) / s);
        start = Point3(bounds.minimum.x - std::fmod(bounds.minimum.x, s) + s,
                       bounds.minimum.y - std::fmod(bounds.minimum.y, s) + s, bounds.maximum.z);
    } else {
        // A granularity of 256 gives 8192 / 256 + 1 = 33 positions a side, 1089 in all, the last
        // ones on the border with the next cell.
        nx = ny = 8192 / granularity + 1;
        start = Point3(bounds.minimum.x, bounds.minimum.y, bounds.maximum.z + s);
    }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            candidates.emplace_back(start.x + static_cast<float>(i) * s, start.y + static_cast<float>(j) * s,
                                    start.z);
    return candidates;
}

// Walks from a to b in steps of 32 and stops at the first obstacle: a wall ahead, missing floor, a
// steep surface or a height change above 32. A length of 100 gives 4 samples, at 0, 32, 64 and
// then b itself; below 32 only a is sampled.
bool IsPathSegmentBlocked(const Point3& a, const Point3& b) {
    const Run* run = currentRun;
    if (!run) return false;
    const bool exterior = !run->interior;
    const Point3 span = b - a;
    const float length = span.Length();
    const Point3 u = length > 0.000001f ? span * (1.0f / length) : Point3();
    const Point3 step = u * SegmentStep;
    const int samples = static_cast<int>(length / SegmentStep) + 1;
    NiAVObject* root = run->interior ? static_cast<NiAVObject*>(run->cellNode)
                                     : (VRK::Current() ? VRK::Current()->GetObjectRoot() : nullptr);
    // The ground at both ends is the height of a and b, not the land's, since either may stand on
    // an object. The samples between them take the land's height.
    float ground = exterior ? a.z : 0.0f, previousGround = ground;
    int previousFloor = static_cast<int>(a.z);
    Point3 sample = a;
    for (int k = 0; k < samples; ++k) {
        if (exterior && (ground < 0 || previousGround < 0 ||
                         std::fabs(previousGround - ground) > HeightTolerance || !LandNormalIsFloor(sample)))
            return true;
        const Point3 top = sample + Point3(0, 0, RayStartHeight);
        if (length > 0.000001f)
            for (const NiPick::Record& hit : Pick(root, top, u, SideRayLength))
                if (IsGroundObject(hit.GetAVObject()) && hit.GetDistance() <= SideRayLength) return true;
        const auto floor = Pick(root, top, Point3(0, 0, -1), DownRayLength);
        // Inside, no surface under a sample is a gap in the floor. Outside, the land still carries
        // the actor.
        if (floor.empty() && !exterior) return true;
        for (const NiPick::Record& hit : floor) {
            const int z = static_cast<int>(hit.GetIntersection().z);
            if (exterior) {
                // Surfaces hidden under the land do not matter. One above it must be a low step:
                // with the ground at 100, a surface at 130 can pass and one at 140 blocks.
                if (z < 0 || static_cast<float>(z) < ground) continue;
                if (std::abs(z - static_cast<int>(ground)) > HeightTolerance ||
                    std::fabs(static_cast<float>(z) - previousGround) > HeightTolerance)
                    return true;
            }
            // Each surface is compared with the one before it, also within one sample. Inside, a
            // table top at 40 over a floor at 0 therefore blocks the way.
            if (!IsFloorNormal(hit.GetNormal()) || std::abs(z - previousFloor) > HeightTolerance) return true;
            previousFloor = z;
        }
        previousGround = ground;
        if (k + 1 < samples - 1) {
            sample = sample + step;
            if (exterior) ground = LandHeight(sample, ground);
        } else if (k + 1 == samples - 1) {
            sample = b;
            if (exterior) ground = b.z;
        }
    }
    return false;
}

// The refusals all come before the old points are touched, so a failed run leaves the grid as it
// was. The message may be null; when given, it receives a string literal not to be freed, or null
// on success.
bool GeneratePathGrid(VRK3PathGrid* grid, bool keepUserPoints, const char** message) {
    const auto refuse = [message](const char* text) {
        ShowStatusText(2, text);
        if (message) *message = text;
        return false;
    };
    if (!grid || !grid->GetCell()) return refuse("Error: no path grid to generate.");
    if (grid->GetGranularity() == 0) return refuse("Error: the path grid's granularity is 0.");
    Run run;
    run.cell = grid->GetCell();
    run.interior = run.cell->IsInterior();
    run.origin = grid->GetOrigin();
    run.spacing = grid->GetGranularity();
    for (int part = 0; part <= 2; ++part)
        ShowStatusText(part, "");
    ShowStatusText(2, "Building Point List...");
    run.bounds = run.interior ? ScanInteriorBounds(run.cell) : ScanExteriorBounds(run.cell);
    std::vector<Point3> candidates = BuildCandidateList(run.bounds, run.interior, grid->GetGranularity());
    if (candidates.empty()) return refuse("Error: point list empty!");
    // Loaded first, so that RemoveGeneratedPoints has the grid's stored points to choose from.
    grid->LoadPoints();
    if (keepUserPoints)
        grid->RemoveGeneratedPoints();
    else
        grid->DeleteAllPoints();
    run.cellNode = run.cell->Get3DNode();
    if (!run.interior)
        if (auto* land = static_cast<VRK3Land*>(run.cell->GetLand())) run.landNode = land->GetLandNode();
    // Picks need current world bounds; nothing moves during the run.
    for (NiNode* node : {run.cellNode, run.landNode, VRK::Current() ? VRK::Current()->GetObjectRoot() : nullptr})
        if (node) node->Update(0.0f, false, true);
    // Points at a local of this function, so it must be cleared before returning. Only one run can
    // be in progress at a time.
    currentRun = &run;
    Progress placing("Calculating Points...", candidates.size());
    for (const Point3& candidate : candidates) {
        PlacePathPoints(run, candidate, grid);
        placing.Step();
    }
    Progress deleting("Deleting temp list...", candidates.size());
    while (!candidates.empty()) {
        candidates.pop_back();
        deleting.Step();
    }
    ShowStatusText(2, "Calculating Connections...");
    Progress connecting("Calculating Connections...", grid->GetPointCount());
    // Linking waits until all points are placed, because each one searches the whole list for
    // neighbours.
    for (LinkListNode* node = grid->GetPoints().Head(); node; node = node->next) {
        ConnectPathPoint(run, node->As<VRK3PathPoint>(), grid);
        connecting.Step();
    }
    currentRun = nullptr;
    // Comes after the linking, when the points have the links this run gives them.
    grid->TossUnusablePoints();
    grid->SetPointsLoaded(true);
    ShowStatusText(2, "Done!");
    if (message) *message = nullptr;
    return true;
}
