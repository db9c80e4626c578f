#pragma once
// A cell's path grid (PGRD): the points along which the game's actors find
// their way and the connections between them. An exterior grid keeps x and y
// relative to its cell's corner (z is absolute); an interior's points are in
// world coordinates. A grid read from a file other than the active one keeps
// its points on disk until they are needed (LoadPoints).
#include "engine/NiNode.h"
#include "engine/Point3.h"
#include "records/LinkList.h"
#include "records/VRK3Form.h"

#include <cstdint>

class VRK3Cell;
class VRK3PathGrid;

class VRK3PathPoint {
public:
    // A point's connection count is one byte in the file.
    static constexpr std::uint32_t MaxConnections = 255;

    VRK3PathPoint() = default;
    ~VRK3PathPoint();
    VRK3PathPoint(const VRK3PathPoint&) = delete;
    VRK3PathPoint& operator=(const VRK3PathPoint&) = delete;

    // Rounds to the nearest whole unit.
    void SetPosition(float x, float y, float z);
    Point3 GetPosition() const;
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    std::int32_t GetZ() const { return z_; }
    void SetZ(std::int32_t z) { z_ = z; }
    bool IsAt(std::int32_t x, std::int32_t y, std::int32_t z) const { return x_ == x && y_ == y && z_ == z; }

    VRK3PathGrid* GetGrid() const { return grid_; }
    void SetGrid(VRK3PathGrid* grid) { grid_ = grid; }
    bool IsUserPoint() const { return userPoint_; }
    void SetUserPoint(bool on) { userPoint_ = on; }
    std::uint8_t GetConnectionsRead() const { return connectionsRead_; }
    void SetConnectionsRead(std::uint8_t count) { connectionsRead_ = count; }

    // The points this one lists, in order (items are VRK3PathPoint*).
    LinkList& GetConnections() { return connections_; }
    std::uint32_t GetConnectionCount() const { return connections_.Count(); }
    bool IsConnectedTo(const VRK3PathPoint* point) const { return connections_.Contains(point); }
    // Lists the other point (and, unless one way, is listed by it). A side
    // that lists it already stays as it is. False, and nothing changes, when
    // a side that would gain the entry already holds MaxConnections.
    bool Connect(VRK3PathPoint* point, bool oneWay);
    void Disconnect(VRK3PathPoint* point, bool oneWay);
    // Removes this point from the list of every point it lists.
    void DisconnectAll();
    // Position in the grid's point list; -1 without a grid.
    std::int32_t GetIndex() const;

    // Display (VRK3PathGrid_Scene.cpp): the point's node under the grid's
    // node, with its connections to every point or only to later ones.
    void UpdateMarker(NiNode* parent, bool allConnections);
    void BuildMarker();
    void RemoveMarker();
    void ReleaseNode();
    bool IsSelected() const { return selected_; }
    NiNode* GetNode() const { return node_; }

private:
    void ShowSelection();

    std::int32_t x_ = 0, y_ = 0, z_ = 0;
    LinkList connections_;
    VRK3PathGrid* grid_ = nullptr;
    std::uint8_t connectionsRead_ = 0;
    RefPtr<NiNode> node_;
    bool selected_ = false;
    bool userPoint_ = false;
};

class VRK3PathGrid : public VRK3Form {
public:
    static constexpr std::uint16_t DefaultGranularity = 1024;
    // Size of the grid's DATA: grid x, grid y, granularity, point count.
    static constexpr std::uint32_t DataSize = 12;
    // The older DATA that also held the cell's name.
    static constexpr std::uint32_t OldDataSize = 44;
    static constexpr std::uint32_t PointSize = 16;

    VRK3PathGrid();
    ~VRK3PathGrid() override;

    // Read ahead of the store (its file IsReadAhead), the Load reads no
    // points: a grid of a file whose Load takes them is read in turn.
    bool Load(VRK3File* file) override;
    // Whether a Load from the file reads the points (the active file, or
    // every file while merging).
    static bool TakesPoints(VRK3File* file);
    bool Save(VRK3File* file) override;
    bool WriteRecord(VRK3File* file) override { return Save(file); }
    // Setting also marks the cell modified: it writes the grid.
    void SetModified(bool modified) override;

    VRK3Cell* GetCell() const { return cell_; }
    void SetCell(VRK3Cell* cell) { cell_ = cell; }
    std::uint16_t GetGranularity() const { return granularity_; }
    void SetGranularity(std::uint16_t granularity) { granularity_ = granularity; }
    std::uint16_t GetPointsRead() const { return pointsRead_; }
    // Where the points' coordinates count from: the cell's corner outside,
    // the world's origin inside.
    Point3 GetOrigin() const;
    Point3 GetWorldPosition(const VRK3PathPoint& point) const;

    LinkList& GetPoints() { return points_; }
    std::uint32_t GetPointCount() const { return points_.Count(); }
    VRK3PathPoint* GetPoint(std::uint32_t index);
    // Appends the point; with rejectDuplicate a point exactly at an existing
    // one's position is not added (false; the caller keeps it).
    bool AddPoint(VRK3PathPoint* point, bool rejectDuplicate);
    // Disconnects and deletes the point, refreshing its neighbours' display
    // while the grid is shown.
    void RemovePoint(VRK3PathPoint* point);
    void DeleteAllPoints();
    void RemoveGeneratedPoints();
    // Forgets the points (they can be read again); unless forced, only for a
    // grid read from a file.
    void Clear(bool force);
    // Makes sure the points are in memory; false when they cannot be read.
    bool LoadPoints();
    bool ArePointsLoaded() const { return pointsLoaded_; }
    void SetPointsLoaded(bool on) { pointsLoaded_ = on; }
    // A working copy of the source: its cell, granularity and points.
    void CopyFrom(VRK3PathGrid& source);
    void SetRecordPosition(std::uint32_t offset, std::int64_t fileTime);
    std::uint32_t GetRecordOffset() const { return recordOffset_; }
    std::int64_t GetFileTime() const { return fileTime_; }

    // Display (VRK3PathGrid_Scene.cpp).
    void Draw();
    void Undraw();
    bool IsShown() const { return shown_; }
    NiNode* GetNode() const { return node_; }
    // Brings the grid node's properties and transforms up to date.
    void RefreshNode();

    // Check and repair (VRK3PathGrid_Check.cpp): points under land are
    // raised onto it; points under water, duplicates and unconnected points
    // are removed. The number of points raised or removed.
    std::int32_t FixInvalidPoints();
    // The generator's last pass: only mutual connections stay, and generated
    // points left without one are deleted.
    void TossUnusablePoints();

private:
    // PGRP and PGRC of the file's current record.
    void ReadPoints(VRK3File* file);
    void DeletePoint(VRK3PathPoint* point);

    RefPtr<NiNode> node_;
    bool shown_ = false;
    VRK3Cell* cell_ = nullptr;
    std::uint16_t granularity_ = DefaultGranularity;
    std::uint16_t pointsRead_ = 0;
    LinkList points_;
    std::uint32_t recordOffset_ = 0;
    std::int64_t fileTime_ = 0;
    bool pointsLoaded_ = false;
};

// Fills the grid from the cell's scene (PathGridGenerator.cpp). False, with
// the reason in `message` and the grid as it was, when nothing can be
// generated.
bool GeneratePathGrid(VRK3PathGrid* grid, bool keepUserPoints, const char** message = nullptr);
