// A land's scene geometry: one node per block holding either one 17 x 17
// shape or, once the block shows a texture, its 16 texture squares; the
// normals inside a land and across block and land borders; the bound lines.
//
// The land's block arrays are what is true; the shapes hold copies that
// RebuildMesh (unsplit blocks) and UpdateSplitBlock (squares) refresh.
#include "engine/NiLines.h"
#include "records/DataHandler.h"
#include "world/LandTexture.h"
#include "world/VRK.h"
#include "world/VRK3Land.h"

#include <cstdio>
#include <utility>

using namespace LandGrid;

namespace {

// Without a data handler this counts as not merging, so scene nodes are made as usual.
bool InBatchMode() {
    DataHandler* handler = DataHandler::Current();
    return handler && handler->IsMerging();
}

std::string Name(const char* format, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Blocks are numbered row by row from the south-west corner. Block 6 is column 2, row 1, so its
// centre is x = 2 * BlockSize + 1024, y = BlockSize + 1024, relative to the land's own node.
Point3 BlockCentre(int block) {
    return {static_cast<float>(block % 4) * BlockSize + 1024.0f,
            static_cast<float>(block / 4) * BlockSize + 1024.0f, 0.0f};
}

// The neighbour-table entry of the land one step away (dx, dy each -1, 0, 1).
int NeighbourIndex(int dx, int dy) {
    // The middle entry is -1 and not a usable index: a caller must handle (0, 0), the land itself,
    // before indexing with the result.
    static constexpr int table[3][3] = {
        // dy = -1                                 0                  1
        {VRK3Land::SouthWest, VRK3Land::West, VRK3Land::NorthWest}, // dx = -1
        {VRK3Land::South, -1, VRK3Land::North},                     // dx = 0
        {VRK3Land::SouthEast, VRK3Land::East, VRK3Land::NorthEast}, // dx = 1
    };
    return table[dx + 1][dy + 1];
}

// floor(value / 4) for the block rows and columns -1 to 4.
int LandStep(int blockIndex) {
    return blockIndex < 0 ? -1 : blockIndex > 3 ? 1 : 0;
}

} // namespace

// Null for a split block, because slot 0 of its node then holds texture square 0 and not the shape
// of the whole block.
NiTriShape* VRK3Land::BlockShape(int block) const {
    NiNode* node = GetBlockNode(block);
    if (!node || IsBlockSplit(block)) return nullptr;
    return NiDynamicCast<NiTriShape>(node->GetAt(0));
}

// A square is found by its slot in the block node, so SplitBlock must attach the squares in order
// and nothing may be put between them.
NiTriShape* VRK3Land::GetSquareShape(int block, int square) const {
    NiNode* node = GetBlockNode(block);
    if (!node || !IsBlockSplit(block)) return nullptr;
    return NiDynamicCast<NiTriShape>(node->GetAt(static_cast<unsigned>(square)));
}

// Both the name and the translation come from the grid position, so they go stale together if that
// position changes.
void VRK3Land::NameLandNode() {
    if (!landNode_) return;
    landNode_->SetName(Name("LAND (%i, %i)", gridX_, gridY_));
    landNode_->SetTranslate(GetOrigin());
}

// ---------------------------------------------------------------------------
// Making the mesh

bool VRK3Land::CreateMesh() {
    // Arrays that exist already are left alone and the call returns false. In a merge only the
    // arrays are made; blockNodes_[0] then stays null, which is how FinishMesh and RebuildMesh
    // tell that there is no scene geometry to work on.
    if (arrays_) return false;
    const LandMeshTables& tables = *GetLandMeshTables();
    arrays_ = std::make_unique<Arrays>();
    // Any kept encoding described other arrays than the new ones.
    encoded_.reset();
    for (int block = 0; block < BlockCount; ++block) {
        const auto b = static_cast<std::size_t>(block);
        arrays_->positions[b] = tables.defaultPositions;
        arrays_->normals[b] = tables.defaultNormals;
        arrays_->colors[b] = tables.defaultColors;
        arrays_->marks[b] = tables.defaultMarks;
    }
    if (InBatchMode()) return true;

    // One slot for each block and one more for the bound lines.
    landNode_ = new NiNode(BlockCount + 1);
    NameLandNode();
    for (int block = 0; block < BlockCount; ++block) {
        const auto b = static_cast<std::size_t>(block);
        // The node holds a single shape now, but has room for the squares that SplitBlock may put
        // in its place.
        RefPtr<NiNode> node = new NiNode(SquaresPerBlock);
        node->SetName(Name("Landscape Mesh Node (%i, %i)", block / 4, block % 4));
        node->SetTranslate(BlockCentre(block));
        RefPtr<NiTriShapeData> data = new NiTriShapeData();
        data->m_triangles.assign(tables.blockTriangles.begin(), tables.blockTriangles.end());
        data->m_textures.assign(tables.blockUV.begin(), tables.blockUV.end());
        data->m_textureSets = 1;
        RefPtr<NiTriShape> shape = new NiTriShape(data);
        shape->SetName(Name("Landscape Mesh (%i, %i)", block / 4, block % 4));
        node->AttachChild(shape);
        landNode_->AttachChild(node);
        blockNodes_[b] = node;
        arrays_->split[b] = 0;
        // This replaces the default colours set above, which therefore last only in a merge.
        // FinishMesh turns them white if the land has no colour data.
        arrays_->colors[b].fill(PackedColor(0));
        // FillBlockShape finds the shape through blockNodes_ and the split flag, so both must be
        // set before this call.
        FillBlockShape(block);
    }
    landNode_->UpdateProperties();
    landNode_->UpdateEffects();
    return true;
}

// Copies positions, normals and colours of an unsplit block from the arrays to its shape.
// BlockShape gives null for a split block, so nothing happens there; UpdateSplitBlock does that
// work.
void VRK3Land::FillBlockShape(int block) {
    NiTriShape* shape = BlockShape(block);
    NiGeometryData* data = shape ? shape->GetModelData() : nullptr;
    if (!data || !arrays_) return;
    const auto b = static_cast<std::size_t>(block);
    data->m_vertices.assign(arrays_->positions[b].begin(), arrays_->positions[b].end());
    data->m_normals.assign(arrays_->normals[b].begin(), arrays_->normals[b].end());
    data->m_colors.resize(BlockVertices);
    for (int v = 0; v < BlockVertices; ++v)
        data->m_colors[static_cast<std::size_t>(v)] =
            arrays_->colors[b][static_cast<std::size_t>(v)].ToColorA();
    // The bound is worked out from the vertices just copied, so it has to come after them.
    data->UpdateBound();
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::NORMAL_MASK |
                        NiGeometryData::COLOR_MASK);
}

// Brings the nodes in line with the land's data: white colours if it has none, squares for the
// textured blocks, then the copy to the shapes and the textures. Returns false when there are no
// block nodes.
bool VRK3Land::FinishMesh() {
    if (!blockNodes_[0]) return false;
    for (int block = 0; block < BlockCount; ++block)
        blockNodes_[static_cast<std::size_t>(block)]->SetTranslate(BlockCentre(block));
    if (!(dataFlags_ & DataColors)) {
        // The kept colour bytes must go before the arrays they were made from are overwritten.
        DropEncodedColors();
        for (auto& colors : arrays_->colors)
            colors.fill(PackedColor(0x00FFFFFF));
    }
    if (dataFlags_ & DataTextures) {
        for (int block = 0; block < BlockCount; ++block) {
            for (int square = 0; square < SquaresPerBlock; ++square) {
                // The texture entries run block by block, 16 to a block: square 5 of block 2 is
                // entry 2 * 16 + 5 = 37.
                LandTexture* texture =
                    FindTextureAt(textures_[static_cast<std::size_t>(block * SquaresPerBlock + square)]);
                if (!texture) continue;
                // One texture found is enough to split the whole block. For the block's further
                // textures the call returns at once, since the block is split by then.
                SplitBlock(block);
                texture->LoadTexture();
            }
        }
    }
    const Neighbours neighbours = GetNeighbourLands();
    // The blocks are split before this call, so that each one is refreshed in the form it will
    // keep. The land is marked as loaded only afterwards, and RecalculateEdgeNormals does nothing
    // until IsDataLoaded is true.
    RebuildMesh(false, &neighbours);
    SetDataLoaded(true);
    ApplyTextures(&neighbours);
    return true;
}

// Refreshes every shape from the arrays. Without nodes it makes them first, and FinishMesh then
// calls back here with the nodes present. In a merge CreateMesh leaves no nodes and FinishMesh
// returns false, so the two do not call each other endlessly.
void VRK3Land::RebuildMesh(bool updateAll, const Neighbours* neighbours) {
    if (!blockNodes_[0]) {
        CreateMesh();
        FinishMesh();
        return;
    }
    // The border normals must be final before the loop copies them to the shapes.
    RecalculateEdgeNormals(neighbours);
    for (int block = 0; block < BlockCount; ++block) {
        if (IsBlockSplit(block))
            UpdateSplitBlock(block, true);
        else
            FillBlockShape(block);
    }
    landNode_->Update(0.0f, false, true);
    if (!updateAll) return;
    // The bound lines hold their own copies of the heights, so they are made anew after a change
    // of terrain.
    UpdateBoundLines(VRK::Current() && VRK::Current()->IsShowingLandBounds());
    if (NiNode* root = VRK::Current() ? VRK::Current()->GetLandscapeRoot() : nullptr) {
        root->UpdateEffects();
        root->UpdateProperties();
        root->Update(0.0f, false, true);
    }
}

// Replaces the block's one shape by its squares, filled from the arrays. A block already split is
// left as it is, so the alpha values in its squares survive a repeated call.
void VRK3Land::SplitBlock(int block) {
    NiNode* node = GetBlockNode(block);
    if (!landNode_ || !node || IsBlockSplit(block)) return;
    const LandMeshTables& tables = *GetLandMeshTables();
    // Slots are emptied and compacted first, because GetSquareShape takes the slot number for the
    // square number.
    node->RemoveAllChildren();
    node->CompactChildArray();
    for (int square = 0; square < SquaresPerBlock; ++square) {
        RefPtr<NiTriShapeData> data = new NiTriShapeData();
        data->m_triangles.assign(tables.squareTriangles.begin(), tables.squareTriangles.end());
        data->m_textures.assign(tables.squareUV.begin(), tables.squareUV.end());
        data->m_textureSets = 1;
        data->m_vertices.resize(SquareVertices);
        data->m_normals.resize(SquareVertices);
        data->m_colors.resize(SquareVertices);
        // The map gives, for each vertex of the square, its index in the 17 x 17 block. Vertices
        // on the line between two squares are therefore stored in both, and both copies must be
        // refreshed together.
        const auto& map = tables.squareVertexMap[static_cast<std::size_t>(square)];
        const auto b = static_cast<std::size_t>(block);
        for (int i = 0; i < SquareVertices; ++i) {
            const auto v = map[static_cast<std::size_t>(i)];
            data->m_vertices[static_cast<std::size_t>(i)] = arrays_->positions[b][v];
            data->m_normals[static_cast<std::size_t>(i)] = arrays_->normals[b][v];
            data->m_colors[static_cast<std::size_t>(i)] = arrays_->colors[b][v].ToColorA();
        }
        data->UpdateBound();
        data->MarkAsChanged();
        RefPtr<NiTriShape> shape = new NiTriShape(data);
        shape->SetName(Name("Block texture square (%i, %i)", square % 4, square / 4));
        node->AttachChild(shape);
    }
    // BlockShape and GetSquareShape choose by this flag, so it is set only when all the squares
    // are attached.
    arrays_->split[static_cast<std::size_t>(block)] = 1;
    node->UpdateProperties();
    node->UpdateEffects();
    node->Update(0.0f, false, true);
}

// Refreshes the squares from the arrays. With bounds false, neither the bounds nor the change
// marks are touched, and both are left to the caller.
void VRK3Land::UpdateSplitBlock(int block, bool bounds) {
    if (!arrays_ || !IsBlockSplit(block)) return;
    const LandMeshTables& tables = *GetLandMeshTables();
    const auto b = static_cast<std::size_t>(block);
    for (int square = 0; square < SquaresPerBlock; ++square) {
        NiTriShape* shape = GetSquareShape(block, square);
        NiGeometryData* data = shape ? shape->GetModelData() : nullptr;
        // A square whose vertex or colour array has another size is skipped, as the loop below
        // writes by index and would run past its end.
        if (!data || data->m_vertices.size() != SquareVertices || data->m_colors.size() != SquareVertices)
            continue;
        const auto& map = tables.squareVertexMap[static_cast<std::size_t>(square)];
        for (int i = 0; i < SquareVertices; ++i) {
            const auto v = map[static_cast<std::size_t>(i)];
            const auto at = static_cast<std::size_t>(i);
            data->m_vertices[at] = arrays_->positions[b][v];
            data->m_normals[at] = arrays_->normals[b][v];
            // The alpha is the square's own: it carries the texture blend.
            const NiColorA color = arrays_->colors[b][v].ToColorA();
            data->m_colors[at].r = color.r;
            data->m_colors[at].g = color.g;
            data->m_colors[at].b = color.b;
        }
        if (bounds) {
            data->UpdateBound();
            data->MarkAsChanged();
        }
    }
}

VRK3Land::Neighbours VRK3Land::GetNeighbourLands() const {
    Neighbours lands{};
    // The order must be that of the indices NeighbourIndex returns: entry 0 is north-west (-1, 1),
    // entry 1 north (0, 1), entry 3 west (-1, 0). FindLandAt is asked for every position, and
    // RecalculateEdgeNormals treats a null entry as no land.
    static constexpr int offsets[NeighbourCount][2] = {{-1, 1}, {0, 1},   {1, 1},  {-1, 0},
                                                       {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
    for (int i = 0; i < NeighbourCount; ++i)
        lands[static_cast<std::size_t>(i)] = FindLandAt(gridX_ + offsets[i][0], gridY_ + offsets[i][1]);
    return lands;
}

// ---------------------------------------------------------------------------
// Normals

void VRK3Land::ComputeBlockNormals(int block) {
    // A vertex normal is the sum of the unit normals of the triangles around it, brought back to
    // length 1. Each triangle counts alike whatever its size: (0, 0, 1) and (1, 0, 0) add to (1,
    // 0, 1), which becomes about (0.71, 0, 0.71). Only triangles of this block take part, so its
    // border vertices are not yet right.
    const LandMeshTables& tables = *GetLandMeshTables();
    const auto b = static_cast<std::size_t>(block);
    auto& normals = arrays_->normals[b];
    const auto& positions = arrays_->positions[b];
    // Saved bytes made from the old normals would otherwise be written again by the next save.
    DropEncodedNormals();
    normals.fill(Point3());
    for (int t = 0; t < LandMeshTables::BlockTriangles; ++t) {
        const std::uint16_t* tri = &tables.blockTriangles[static_cast<std::size_t>(t) * 3];
        const Point3 e1 = positions[tri[1]] - positions[tri[0]];
        const Point3 e2 = positions[tri[2]] - positions[tri[1]];
        Point3 n = e1.Cross(e2);
        n.Unitize();
        for (int k = 0; k < 3; ++k)
            normals[tri[k]] += n;
    }
    for (Point3& n : normals)
        n.Unitize();
    // Clearing the marks opens the border normals again, so that RecalculateEdgeNormals averages
    // them with the neighbouring blocks.
    arrays_->marks[b].fill(0);
}

// Afterwards the blocks meet in visible seams until RecalculateEdgeNormals has run.
void VRK3Land::RecalculateNormals() {
    if (!arrays_) return;
    for (int block = 0; block < BlockCount; ++block)
        ComputeBlockNormals(block);
}

namespace {

// The vertices on a block's border (rows and columns 0 and 16), in index order.
constexpr std::array<std::uint16_t, 4 * (BlockSide - 1)> BlockEdgeVertices = [] {
    // The size fits exactly because corners count once: two full rows of 17 make 34, and the 15
    // rows between them add 2 each, 64 in all.
    std::array<std::uint16_t, 4 * (BlockSide - 1)> edge{};
    std::size_t n = 0;
    for (int vertex = 0; vertex < BlockVertices; ++vertex) {
        const int r = vertex / BlockSide, c = vertex % BlockSide;
        if (r == 0 || r == BlockSide - 1 || c == 0 || c == BlockSide - 1)
            edge[n++] = static_cast<std::uint16_t>(vertex);
    }
    return edge;
}();

} // namespace

// A zero mark means that the normal has not been matched with its copies yet. Needs arrays_ to be
// set.
bool VRK3Land::HasOpenEdgeNormals() const {
    for (const auto& marks : arrays_->marks)
        for (const std::uint16_t vertex : BlockEdgeVertices)
            if (!marks[vertex]) return true;
    return false;
}

// A border vertex is stored once in each block that meets there, and all copies need the same
// normal. The first copy reached takes the average and is marked; later ones find that mark and
// take its value. In block 5, row 8, column 16 is vertex 152, and its copy is vertex 136 (column
// 0) of block 6. Other lands are read here but never changed.
void VRK3Land::RecalculateEdgeNormals(const Neighbours* given) {
    if (!IsDataLoaded() || !arrays_) return;
    // Every border normal final already (a save finds them so): nothing to
    // average, and no neighbour to look up.
    if (!HasOpenEdgeNormals()) return;
    const Neighbours neighbours = given ? *given : GetNeighbourLands();
    for (int block = 0; block < BlockCount; ++block) {
        const int blockRow = block / 4, blockColumn = block % 4;
        const auto b = static_cast<std::size_t>(block);
        for (int vertex = 0; vertex < BlockVertices; ++vertex) {
            const int r = vertex / BlockSide, c = vertex % BlockSide;
            const bool rowEdge = r == 0 || r == 16, columnEdge = c == 0 || c == 16;
            if ((!rowEdge && !columnEdge) || arrays_->marks[b][static_cast<std::size_t>(vertex)]) continue;
            // Dropped only when a normal is really about to change, so a land with all marks set
            // keeps its encoding.
            DropEncodedNormals();
            const int dRow = r == 0 ? -1 : r == 16 ? 1 : 0;
            const int dColumn = c == 0 ? -1 : c == 16 ? 1 : 0;
            // The other copies: across the row edge, the column edge, then the corner.
            const std::pair<int, int> copies[3] = {{dRow, 0}, {0, dColumn}, {dRow, dColumn}};
            Point3 sum = arrays_->normals[b][static_cast<std::size_t>(vertex)];
            int count = 1;
            bool done = false;
            for (int k = 0; k < 3 && !done; ++k) {
                const auto [cr, cc] = copies[k];
                // The corner copy exists only where both edges meet.
                if (k < 2 ? (cr == 0 && cc == 0) : (cr == 0 || cc == 0)) continue;
                const int otherRow = blockRow + cr, otherColumn = blockColumn + cc;
                const int dx = LandStep(otherColumn), dy = LandStep(otherRow);
                const VRK3Land* land = this;
                if (dx != 0 || dy != 0) land = neighbours[static_cast<std::size_t>(NeighbourIndex(dx, dy))];
                // This test comes before any use of the copy, and also covers a neighbour whose
                // arrays are not there.
                if (!land || !land->arrays_) {
                    // No land beyond this edge: the normal of the vertex one step inside.
                    const int inward = vertex +
                                       (dy < 0   ? 17
                                        : dy > 0 ? -17
                                                 : 0) +
                                       (dx < 0   ? 1
                                        : dx > 0 ? -1
                                                 : 0);
                    // The sum gathered so far is thrown away. At vertex 0 with no land to the
                    // south the normal comes from vertex 17; if only the diagonal land is absent,
                    // it comes from vertex 18.
                    arrays_->normals[b][static_cast<std::size_t>(vertex)] =
                        arrays_->normals[b][static_cast<std::size_t>(inward)];
                    done = true;
                    break;
                }
                // The indices wrap into the neighbouring land: row -1 becomes its row 3, row 4 its
                // row 0. The vertex moves to the opposite edge: going north from r = 16 gives 16 -
                // 16 = 0, going south from r = 0 gives 0 + 16 = 16.
                const auto ob = static_cast<std::size_t>(((otherRow + 4) % 4) * 4 + (otherColumn + 4) % 4);
                const auto ov = static_cast<std::size_t>((r - 16 * cr) * BlockSide + (c - 16 * cc));
                const Point3& copy = land->arrays_->normals[ob][ov];
                // A final normal wins over any average, since it may already have been taken over
                // by other copies.
                if (land->arrays_->marks[ob][ov]) {
                    arrays_->normals[b][static_cast<std::size_t>(vertex)] = copy;
                    done = true;
                    break;
                }
                sum += copy;
                ++count;
            }
            if (!done)
                arrays_->normals[b][static_cast<std::size_t>(vertex)] = sum / static_cast<float>(count);
            // Marked whichever way the normal was found, even if it came from inside the block. It
            // then stays as it is until ComputeBlockNormals clears the mark.
            arrays_->marks[b][static_cast<std::size_t>(vertex)] = 1;
        }
    }
}

// ---------------------------------------------------------------------------
// Bound lines

void VRK3Land::UpdateBoundLines(bool show) {
    // The old lines are always taken away first, so calling with true replaces them and calling
    // with false only removes them.
    if (boundLines_) {
        if (landNode_) landNode_->DetachChild(boundLines_);
        boundLines_ = nullptr;
    }
    if (!show || !landNode_ || !arrays_) return;
    // Once around the border of the 65 x 65 grid from the south-west corner:
    // east along the south edge, north, west, and south again.
    std::vector<std::pair<int, int>> grid;
    grid.reserve(256);
    // Each of the four runs starts at a corner and stops one short of the next, which gives 4 * 64
    // = 256 points with no corner twice.
    for (int c = 0; c < 64; ++c)
        grid.push_back({0, c});
    for (int r = 0; r < 64; ++r)
        grid.push_back({r, 64});
    for (int c = 64; c > 0; --c)
        grid.push_back({64, c});
    for (int r = 64; r > 0; --r)
        grid.push_back({r, 0});
    std::vector<Point3> points;
    std::vector<NiColorA> colors;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const auto [row, column] = grid[i];
        // Row or column 64 would give block 4, which does not exist; it is the last line of block
        // 3 instead: 64 - 3 * 16 = 16.
        const int blockRow = std::min(row / 16, 3), blockColumn = std::min(column / 16, 3);
        const int block = blockRow * 4 + blockColumn;
        const int vertex = (row - blockRow * 16) * BlockSide + column - blockColumn * 16;
        // Vertex positions are relative to the block's centre, which is added to bring them into
        // the land node's space. The 5 units lift the line above the ground.
        points.push_back(BlockCentre(block) + GetBlockVertexPosition(block, vertex) + Point3(0, 0, 5.0f));
        colors.push_back(i % 2 == 0 ? NiColorA{0, 0, 0, 1} : NiColorA{1, 1, 0, 1});
    }
    boundLines_ =
        new NiLines(static_cast<std::uint16_t>(points.size()), points.data(), colors.data(), nullptr);
    boundLines_->SetName(Name("land (%i, %i) bound", gridX_, gridY_));
    landNode_->AttachChild(boundLines_);
    boundLines_->UpdateProperties();
    boundLines_->UpdateEffects();
    boundLines_->Update(0.0f, false, true);
}
