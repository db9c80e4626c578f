/*
 * Builds a small exterior landscape in the record store from formulas alone. AddSampleLand adds
 * two land textures, then walks the cell grid, finding or creating each cell and filling its
 * land's heights, colours and texture indices. Heights and colours depend only on world position,
 * so blocks and cells that meet at an edge agree there.
 */
#include "SampleLand.h"

#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "world/LandTexture.h"
#include "world/VRK3Land.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Extent = 1; // cells -1 to 1 on each axis

LandTexture* AddTexture(DataHandler& handler, const char* id, const char* file) {
    LinkList* list = handler.GetRecordList(DataHandler::LandTextures);
    auto* texture = new LandTexture();
    texture->SetID(id);
    texture->SetFileName(file);
    // Taken before the append, so it is the zero-based index the record gets: with 3 records in
    // the list it is 3. AddSampleLand later passes it to SetTextureIndex.
    texture->SetListPosition(static_cast<std::int32_t>(list->Count()));
    texture->SetModified(true);
    list->Append(texture);
    return texture;
}

// A soft green-brown tint that varies across the land, never dark.
PackedColor SampleColor(float x, float y) {
    const auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
    };
    // The wave stays between -1 and 1, so red runs from 215 to 255, green from 230 to 250 and blue
    // from 210 to 240.
    const float wave = std::sin(x / 2100.0f) * std::cos(y / 1900.0f);
    return PackedColor::FromARGB(255, channel(235 + 20 * wave), channel(240 - 10 * wave),
                                 channel(225 + 15 * wave));
}

} // namespace

float SampleLandHeight(float x, float y) {
    // A slope rising to the north-east with hills on it; below 0 to the south-west.
    const double h = 0.06 * (double(x) + double(y)) + 180.0 * std::sin(x / 1500.0) * std::cos(y / 1800.0);
    // Rounds to the nearest step of 8: a height of 13 gives 1.625, then 2, then 16.
    return static_cast<float>(std::lround(h / 8.0) * 8);
}

bool AddSampleLand(DataHandler& handler) {
    const CellServices& cells = GetCellServices();
    // Nothing has been added yet at this point; a failure further down leaves the textures and
    // earlier cells in the store.
    if (!cells.getLand) return false;
    LandTexture* grass = AddTexture(handler, "sample_grass", "tx_grass.tga");
    LandTexture* dirt = AddTexture(handler, "sample_dirt", "tx_dirt.tga");
    for (int gx = -Extent; gx <= Extent; ++gx)
        for (int gy = -Extent; gy <= Extent; ++gy) {
            VRK3Form* cell = handler.FindExteriorCell(gx, gy);
            if (!cell) cell = handler.CreateExteriorCell("", gx, gy);
            if (!cell) {
                std::fprintf(stderr, "make-sample-data: cannot make cell (%d, %d)\n", gx, gy);
                return false;
            }
            cell->SetModified(true);
            auto* land = static_cast<VRK3Land*>(cells.getLand(cell));
            if (!land) return false;
            land->CreateMesh();
            const Point3 origin = land->GetOrigin();
            for (int b = 0; b < LandGrid::BlockCount; ++b) {
                // Vertex positions are relative to the block's centre, so cx and cy carry them
                // into the world. Blocks run four to a row: block 5 is column 1, row 1.
                const float cx = origin.x + static_cast<float>(b % 4) * LandGrid::BlockSize + 1024.0f;
                const float cy = origin.y + static_cast<float>(b / 4) * LandGrid::BlockSize + 1024.0f;
                for (int v = 0; v < LandGrid::BlockVertices; ++v) {
                    Point3& p = land->GetBlockPositions(b)[v];
                    p.z = SampleLandHeight(cx + p.x, cy + p.y);
                    land->GetBlockColors(b)[v] = SampleColor(cx + p.x, cy + p.y);
                }
                for (int s = 0; s < LandGrid::SquaresPerBlock; ++s) {
                    const bool dirtCell = gx == 1 && gy == -1;
                    land->SetTextureIndex(
                        b * LandGrid::SquaresPerBlock + s,
                        static_cast<std::uint16_t>((dirtCell ? dirt : grass)->GetListPosition()));
                }
            }
            land->RecalculateNormals();
            land->SetDataFlags(VRK3Land::DataHeights | VRK3Land::DataColors | VRK3Land::DataTextures);
            land->SetModified(true);
        }
    return true;
}
