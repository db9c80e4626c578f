#pragma once
// The land of one exterior cell ("LAND"): 8192 x 8192 units covered by 65 x 65
// vertices 128 units apart, each with a height, a normal and a colour, and
// 16 x 16 texture squares of 512 units, each naming one land texture.
//
// In memory the vertices are kept per block: 4 x 4 blocks of 2048 units with
// 17 x 17 vertices each (border vertices are held by every block that touches
// them, also across lands). Block b lies in block row b / 4 (from the south)
// and block column b % 4 (from the west); its vertex v in row v / 17 and
// column v % 17. Texture entry b * 16 + s names square s of block b.
//
// Only lands of the active file (and every land while the store merges files)
// read their vertex data at load; the others note where their record lies and
// read it when the world shows them (LoadData), until it drops them again.
//
// Topic files: VRK3Land.cpp (the record, on-demand data, textures used),
// VRK3Land_Mesh.cpp (scene geometry, normals, bound lines),
// VRK3Land_Location.cpp (locating points, queries, vertex writes),
// VRK3Land_Blend.cpp (the textures of the squares and their blends),
// VRK3Land_Save.cpp (writing the record).
#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "engine/PackedColor.h"
#include "engine/Point3.h"
#include "engine/RefPtr.h"
#include "records/VRK3Form.h"
#include "world/LandEncoding.h"
#include "world/LandMeshTables.h"
#include "world/LandReadAhead.h"
#include "world/LandTextureTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class LandTexture;
class NiLines;

// Where a world point falls on a land (all positions in world units).
struct LandLocation {
    float landX = 0, landY = 0;   // from the land's origin, 0 to 8192
    float blockX = 0, blockY = 0; // from the block's south-west corner, 0 to 2048
    std::int32_t blockColumn = 0, blockRow = 0;
    std::int32_t block = 0;     // blockRow * 4 + blockColumn
    float quadX = 0, quadY = 0; // from the quad's south-west corner, 0 to 128
    std::int32_t quadColumn = 0, quadRow = 0;
    std::int32_t square = 0; // texture square within the block
    Point3 vertexPosition;   // world position of the nearest vertex
    std::int32_t vertex = 0; // its index in the block
    // The vertex off the quad's diagonal, then the diagonal's two ends.
    std::array<std::int32_t, 3> triangle{};
    // 0: the diagonal runs south-west to north-east; 1: south-east to north-west.
    std::uint8_t diagonal = 0;
    // Which of the quad's two triangles holds the point.
    std::uint8_t side = 0;
};

class VRK3Land : public VRK3Form {
public:
    // The DATA word.
    enum DataFlag : std::uint32_t {
        DataHeights = 0x1,  // heights and normals (VHGT, VNML, WNAM)
        DataColors = 0x2,   // vertex colours (VCLR)
        DataTextures = 0x4, // texture indices (VTEX)
        DataLoaded = 0x8,   // run time: the vertex data is in memory
        DataContent = DataHeights | DataColors | DataTextures,
        RuntimeBits = 0x3F8, // 0x8 to 0x200: cleared on reading and unloading
    };
    // The order of the eight neighbour lands everywhere: NW, N, NE, W, E, SW, S, SE.
    enum Neighbour { NorthWest, North, NorthEast, West, East, SouthWest, South, SouthEast, NeighbourCount };
    using Neighbours = std::array<VRK3Land*, NeighbourCount>;

    VRK3Land();
    ~VRK3Land() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    // The record read ahead (LandReadAhead.h), taken by the next Load in place
    // of walking the record where that keeps no vertex data.
    void UseReadAhead(std::unique_ptr<LandReadAheadRecord> ahead);
    // Whether a new land's Load (which has no data flags yet) would take the
    // read-ahead's steps in place of walking the record: it keeps no vertex
    // data from this file.
    static bool ReadAheadServes(const VRK3File* file, const LandReadAheadRecord& ahead);
    // That Load, from the read-ahead alone, without the file's cursor on the
    // record; false, doing nothing, where Load would walk the record.
    bool LoadReadAhead(VRK3File* file, const LandReadAheadRecord& ahead);

    std::int32_t GetGridX() const { return gridX_; }
    std::int32_t GetGridY() const { return gridY_; }
    void SetGrid(std::int32_t x, std::int32_t y);
    Point3 GetOrigin() const;

    std::uint32_t GetDataFlags() const { return dataFlags_; }
    void SetDataFlags(std::uint32_t flags) { dataFlags_ = flags; }
    bool HasData() const { return (dataFlags_ & DataContent) != 0; }
    bool IsDataLoaded() const { return (dataFlags_ & DataLoaded) != 0; }
    void SetDataLoaded(bool loaded);
    // True once an on-demand read of this land failed (its file changed or is
    // damaged): what is shown is not the land on disk, so it is never saved.
    bool IsDataReadFailed() const { return dataReadFailed_; }

    // Makes sure the vertex data is in memory; false when it could not be read.
    bool LoadData();
    // Frees the vertex data and the scene nodes (they stay on file).
    void UnloadData();
    // Where the record lies in its source file, and the file's last-write time then.
    void SetRecordPosition(std::uint32_t offset, std::int64_t fileTime);
    std::uint32_t GetRecordOffset() const { return recordOffset_; }
    std::int64_t GetSourceTime() const { return sourceTime_; }

    // After an edit: the land, its cell and the textures it shows are modified.
    void MarkModified();
    // Joins the users of every land texture the land shows.
    void RegisterTextureUsers();
    // The same, with the store's land textures in list order (TexturesByPosition)
    // instead of a walk of the list for each one.
    void RegisterTextureUsers(const std::vector<LandTexture*>& byPosition);

    std::uint16_t GetTextureIndex(int entry) const { return textures_[static_cast<std::size_t>(entry)]; }
    void SetTextureIndex(int entry, std::uint16_t index) {
        textures_.Set(static_cast<std::size_t>(entry), index);
    }

    // The vertex arrays of a block (null while the data is not in memory).
    // Handing one out counts as a change of the vertex data (see below).
    Point3* GetBlockPositions(int block);
    Point3* GetBlockNormals(int block);
    PackedColor* GetBlockColors(int block);
    std::uint8_t* GetBlockMarks(int block);
    bool HasArrays() const { return arrays_ != nullptr; }
    bool IsBlockSplit(int block) const;
    // A block vertex, or the engine's default when the land has no data.
    Point3 GetBlockVertexPosition(int block, int vertex) const;
    Point3 GetBlockVertexNormal(int block, int vertex) const;
    PackedColor GetBlockVertexColor(int block, int vertex) const;

    // The scene: the land node "LAND (x, y)" with one node per block under it.
    NiNode* GetLandNode() const { return landNode_; }
    NiNode* GetBlockNode(int block) const;
    NiLines* GetBoundLines() const { return boundLines_; }

    // --- The mesh (VRK3Land_Mesh.cpp) ---
    // Makes the vertex arrays with their defaults and (outside batch mode) the
    // nodes; false when the arrays exist already.
    bool CreateMesh();
    // Places the blocks, splits the textured ones, builds the geometry against
    // the neighbours, marks the data loaded and textures the squares; false
    // without nodes.
    bool FinishMesh();
    // Refreshes the geometry from the arrays (making it first when missing).
    void RebuildMesh(bool updateAll, const Neighbours* neighbours);
    // Replaces a block's one shape by its 16 texture squares.
    void SplitBlock(int block);
    // Copies the block arrays into its squares (keeping their blend alphas).
    void UpdateSplitBlock(int block, bool bounds);
    // The lands of the eight neighbouring cells; null where there is none.
    Neighbours GetNeighbourLands() const;
    // Every normal from the heights; clears every vertex mark.
    void RecalculateNormals();
    // Averages the normals that block and land borders share.
    void RecalculateEdgeNormals(const Neighbours* neighbours);
    void UpdateBoundLines(bool show);

    // --- Points on the land (VRK3Land_Location.cpp) ---
    bool LocatePoint(LandLocation& location, const Point3& point, bool snap) const;
    float InterpolateHeight(const LandLocation& location) const;
    bool GetLandHeight(const Point3& point, float& height) const;
    bool GetNormalAt(const Point3& point, Point3& normal) const;
    bool GetVertexColor(const Point3& point, PackedColor& color) const;
    // Null for a square without a texture and for a deleted texture.
    LandTexture* GetTextureAt(const LandLocation& location) const;
    LandTexture* GetTextureAtPoint(const Point3& point) const;
    NiTriShape* GetShapeAt(const Point3& point) const;
    std::uint8_t GetVertexFlagAt(const Point3& point) const;
    // Write the vertex nearest the point, and (unless told not to) every copy
    // of it in the other blocks and lands that hold the same point.
    bool SetHeightAt(bool add, const Point3& point, float value, bool noPropagate);
    bool SetColorAt(const Point3& point, PackedColor color, bool noPropagate);
    void SetLocatedHeight(bool add, const LandLocation& location, float value, bool noPropagate);
    void SetLocatedColor(const LandLocation& location, PackedColor color, bool noPropagate);
    void SetBlockVertexHeight(bool add, int block, int vertex, float value);
    void SetBlockVertexColor(int block, int vertex, PackedColor color);

    // --- The landscape brush (VRK3Land_Brush.cpp) ---
    // Each pass works on the land vertex nearest the picked point, with the
    // brush settings (records/EditorSettingValues.h), on this land and on the
    // neighbouring lands the brush reaches; the lands it changed get their
    // data flag, are rebuilt and marked modified. A radius of 0 does nothing.
    // Raise or lower by `value` with the falloff; with "Flatten Vertices",
    // flatten to the height `value`. False when refused (a step of 1024 or
    // more, or a flatten more than 5080 from the land around) or no radius.
    bool HeightBrushFalloffPass(const Point3& point, float value);
    // Each vertex under the brush becomes the mean of itself and its eight neighbours.
    bool SoftenPass(const Point3& point);
    // Heights under the brush to the multiples of 8 a file can store.
    void SnapHeightsPass(const Point3& point);
    // Blends the colour into the vertex colours, fully at the centre.
    bool ColorBrushPass(const Point3& point, PackedColor color);
    // True when every edge vertex equals its copy in the neighbouring land
    // (neighbours as GetNeighbourLands gives them; an edge without a land
    // with heights beyond it is not compared) and every stored height delta
    // fits; the first fault goes to the debug trace. A land without heights
    // counts as good.
    bool CheckEdgeVertices(const Neighbours& neighbours) const;

    // --- Textures of the squares (VRK3Land_Blend.cpp) ---
    // Paints the square under the point with the selected land texture
    // (SelectedLandTexture; null clears it) and re-blends it and the squares
    // south, east and south-east of it. False when nothing was painted.
    bool PaintTexture(const Point3& point);
    // The centre of the square that painting at the point paints (chosen by
    // the nearest vertex); false when that lies outside this land.
    bool GetPaintSquareCentre(const Point3& point, Point3& centre) const;
    bool PaintTextureSquare(const LandLocation& location);
    void ApplyTextures(const Neighbours* neighbours);
    void UpdateSquareBlend(const LandLocation& location, const Neighbours* neighbours);
    void UpdateSquareBlendAt(const Point3& point, const Neighbours* neighbours);
    // Re-blends the squares of the north and west edges after a neighbour came in.
    void RefreshEdgeBlends(const Neighbours* neighbours);
    // The shape of a square of a split block (null otherwise).
    NiTriShape* GetSquareShape(int block, int square) const;

    // --- Saving (VRK3Land_Save.cpp) ---
    // A save keeps the encoded vertex sub-records (VNML, VHGT, WNAM, VCLR) for
    // the next save, until anything writes to the arrays: every such write
    // (and every mutable array handed out) drops them, a write of normals
    // only (computing them, averaging the edges) the normals. Encoding
    // normalises the written normals in place; those it changed are encoded
    // again by the next save, as a fresh encoding would (the others are
    // already normalised). Reading keeps the VHGT and VCLR bytes read where
    // encoding what they decode to gives them back (colours always; heights
    // as HeightsEncodeAsRead tells), so a first save after a load encodes
    // only the normals. So what is written is always what encoding the arrays
    // now gives.
    bool HasEncodedVertexData() const { return encoded_ != nullptr; }
    // Whether the heights (VHGT, WNAM) and colours are kept encoded.
    bool HasEncodedHeights() const;
    bool HasEncodedColors() const;
    void DropEncodedVertexData();

    // The land of the exterior cell at the grid position, or null.
    static VRK3Land* FindLandAt(std::int32_t x, std::int32_t y);
    // The land texture at a list position, or null.
    static LandTexture* FindTextureAt(std::uint16_t position);
    // Every land texture of the store in list order: FindTextureAt(i) is the i-th.
    static std::vector<LandTexture*> TexturesByPosition();

private:
    struct Arrays {
        std::array<std::array<Point3, LandGrid::BlockVertices>, LandGrid::BlockCount> positions;
        std::array<std::array<Point3, LandGrid::BlockVertices>, LandGrid::BlockCount> normals;
        std::array<std::array<PackedColor, LandGrid::BlockVertices>, LandGrid::BlockCount> colors;
        std::array<std::array<std::uint8_t, LandGrid::BlockVertices>, LandGrid::BlockCount> marks;
        std::array<std::uint8_t, LandGrid::BlockCount> split{};
    };
    class DataReader;
    struct EncodedVertexData;

    // The land textures of the record being read, by file index (its value - 1).
    using TextureNumbers = std::unordered_map<int, std::uint16_t>;
    void ReadVertexData(VRK3File* file, bool takeData);
    // What the walk does with a sub-record it read without vertex data.
    void TakeStep(const LandRecordStep& step, VRK3File* file, TextureNumbers& numbers);
    // Each step of the read-ahead, in order, as the walk takes them.
    void TakeSteps(const LandReadAheadRecord& ahead, VRK3File* file);
    void TakeTextureNumbers(const std::vector<std::uint8_t>& bytes, VRK3File* file, TextureNumbers& numbers);
    bool ReadOnDemand(VRK3File* file);
    void ReleaseTextures();
    // Visits each used list position once (below 500 by a seen table, as the
    // editor always did); with `loadedOnly`, unsplit blocks are skipped.
    template <class Visit> void ForEachUsedTexture(bool skipUnsplit, Visit visit) const;
    template <class Visit> void ForEachUsedPosition(bool skipUnsplit, Visit visit) const;
    void NameLandNode();
    void FillBlockShape(int block);
    void ComputeBlockNormals(int block);
    // True when a border vertex's normal still waits for the averaging.
    bool HasOpenEdgeNormals() const;
    NiTriShape* BlockShape(int block) const;
    // Encodes the parts of the vertex sub-records that are not kept, as the
    // arrays are now (the written normals are normalised in place); kept
    // normals that the last encoding changed are normalised and encoded again.
    void EncodeVertexData(EncodedVertexData& encoded);
    void EncodeUnsettledNormals(EncodedVertexData& encoded);
    // Drop one part of what is kept encoded.
    void DropEncodedNormals();
    void DropEncodedColors();
    // What is kept encoded, made for the DATA bits the land has now.
    EncodedVertexData& KeptEncoding();
    // The VHGT or VCLR bytes just decoded into the arrays, kept where a fresh
    // encoding gives them back.
    void KeepReadHeights(const std::uint8_t* bytes);
    void KeepReadColors(const std::uint8_t* bytes);

    RefPtr<NiNode> landNode_;
    std::uint32_t dataFlags_ = 0;
    std::uint32_t recordOffset_ = 0;
    bool hasRecordOffset_ = false;
    std::int64_t sourceTime_ = 0;
    std::array<RefPtr<NiNode>, LandGrid::BlockCount> blockNodes_;
    std::unique_ptr<Arrays> arrays_;
    LandTextureTable textures_;
    RefPtr<NiLines> boundLines_;
    std::int32_t gridX_ = 0;
    std::int32_t gridY_ = 0;
    bool dataReadFailed_ = false;
    std::unique_ptr<EncodedVertexData> encoded_;
    std::unique_ptr<LandReadAheadRecord> readAhead_;
};

// The vertex sub-records of one land as a save encoded them or as they were read.
struct VRK3Land::EncodedVertexData {
    std::uint32_t flags = 0; // the DATA bits they were made for (heights, colours)
    // The parts that hold what encoding the arrays gives now.
    bool hasNormals = false;
    bool hasHeights = false; // VHGT and WNAM
    bool hasColors = false;
    bool heightsExact = true; // false: the heights were clamped (a save reports it)
    // Grid vertices whose normal the last normalisation changed (so normalising
    // it again may change it again).
    std::vector<std::uint16_t> unsettledNormals;
    std::array<std::int8_t, LandGrid::GridVertices * 3> normals{};
    std::array<std::uint8_t, 4 + LandGrid::GridVertices + 3> heights{};
    std::array<std::int8_t, LandEncoding::MapSide * LandEncoding::MapSide> worldMap{};
    std::array<std::uint8_t, LandGrid::GridVertices * 3> colors{};
};

inline bool VRK3Land::HasEncodedHeights() const {
    return encoded_ && encoded_->hasHeights;
}
inline bool VRK3Land::HasEncodedColors() const {
    return encoded_ && encoded_->hasColors;
}
