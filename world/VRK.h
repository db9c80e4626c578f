#pragma once
// The world object: the one object that joins the record store to the scene.
// It owns the DataHandler and decides which cells are in the scene: the
// current interior, or the 5 x 5 grid of exterior cells around the camera,
// which follows the camera across cell edges. Recently shown cells stay in
// two buffers so that coming back to them only re-attaches their nodes. It
// applies a cell's light and fog to the scene, owns the water plane and the
// texture map that land textures and models share, and answers position
// queries (which cell, how high the land is).
//
// The main window makes it once at start-up and destroys it at shutdown (the
// shell keeps it as TheWorld); the world's own records reach it through
// VRK::Current().
//
// Topic files: VRK.cpp (making and destroying, progress, texture map),
// VRK_Grid.cpp (the exterior grid and the buffers), VRK_Interior.cpp
// (interiors), VRK_Lighting.cpp (lights, light and fog), VRK_Land.cpp (land
// queries), VRK_Test.cpp (the cell test, statistics, view switches).
#include "engine/NiDirectionalLight.h"
#include "engine/NiFogProperty.h"
#include "engine/NiNode.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiTextureMap.h"
#include "engine/PackedColor.h"
#include "engine/Point3.h"
#include "engine/RefPtr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataHandler;
class LandTexture;
class VRK3Cell;
class VRK3Form;
class VRK3Object;
class WaterSurface;

class VRK {
public:
    static constexpr std::int32_t NoGrid = 0x7FFFFFFF;
    static constexpr int GridSize = 5;
    static constexpr int SlotCount = GridSize * GridSize;
    static constexpr float WaterHalfSize = 20480.0f;

    // A place of the 5 x 5 grid: slot 5 * i + j holds exterior cell
    // (grid X - 2 + i, grid Y - 2 + j).
    struct CellSlot {
        enum State : std::uint32_t { Empty = 0, Loaded = 1, Unloading = 5 };
        State state = Empty;
        VRK3Cell* cell = nullptr; // not owned
        void Set(VRK3Cell* loaded) {
            cell = loaded;
            state = Loaded;
        }
    };

    // dataFolder: the store's data folder ("Data Files/"); the scene pointers
    // are the scene roots' (the null node is kept for the callers' order).
    VRK(const char* dataFolder, NiNode* objectRoot, NiNode* nullNode, NiNode* landscapeRoot,
        NiDirectionalLight* light, NiFogProperty* fog);
    ~VRK();
    VRK(const VRK&) = delete;
    VRK& operator=(const VRK&) = delete;

    // The world, from its making to its destruction (null before and after).
    static VRK* Current() { return current; }

    DataHandler* GetDataHandler() const { return dataHandler_.get(); }
    // The record of a row (0 to 1520) of the store's game-setting table; null
    // without one or outside it.
    VRK3Form* GetGameSetting(std::uint32_t row) const;
    NiNode* GetObjectRoot() const { return objectRoot_; }
    NiNode* GetLandscapeRoot() const { return landscapeRoot_; }
    NiDirectionalLight* GetDirectionalLight() const { return light_; }
    NiFogProperty* GetFog() const { return fog_; }
    NiTextureMap* GetTextureMap() const { return textureMap_.get(); }
    WaterSurface* GetWater() const { return water_.get(); }

    std::int32_t GetGridX() const { return gridX_; }
    std::int32_t GetGridY() const { return gridY_; }
    std::int32_t GetSavedGridX() const { return savedGridX_; }
    std::int32_t GetSavedGridY() const { return savedGridY_; }
    VRK3Cell* GetCurrentInterior() const { return interior_; }
    const CellSlot& GetSlot(int index) const { return slots_[static_cast<std::size_t>(index)]; }
    std::size_t GetInteriorBufferSize() const { return interiorBuffer_.size(); }
    std::size_t GetExteriorBufferSize() const { return exteriorBuffer_.size(); }
    VRK3Cell* GetInteriorBufferEntry(std::size_t i) const { return interiorBuffer_[i]; }
    VRK3Cell* GetExteriorBufferEntry(std::size_t i) const { return exteriorBuffer_[i]; }

    // --- Progress of model loading ---
    void BeginProgress(std::uint32_t total);
    void AddProgress(std::uint32_t count);
    // done / total in 0 to 1; -1 without a total.
    float GetProgress() const;

    // --- The exterior grid (VRK_Grid.cpp) ---
    void JumpToExteriorPosition(const Point3& point, bool full);
    void MoveTo(const Point3& point);
    bool ShiftGrid(const Point3& point);
    void ReloadExteriorGrid(bool full);
    void LoadCellIntoGrid(VRK3Cell* cell);
    void UnloadGrid();
    void UnloadAll(bool keepInterior);
    void ResetGridPosition();
    VRK3Cell* GetCurrentCell();
    VRK3Cell* GetExteriorCell(std::int32_t x, std::int32_t y);
    bool IsCellLoaded(VRK3Cell* cell, bool inGridOnly) const;
    void AttachReference3D(VRK3Object* reference, NiNode* node, NiNode* specialNode, int mode);
    void HideEditorMarkers(bool hide);
    void UpdateCellNodes(float time);
    void UpdateReferenceAnimations();
    void UpdateWater();
    // The exterior cell of a point (coordinates rounded, then shifted by 13).
    static std::int32_t CellCoordinate(float coordinate);

    // --- Interiors (VRK_Interior.cpp) ---
    void SetInteriorCell(VRK3Cell* cell, const Point3& point);
    void SetExteriorPosition(const Point3& point);
    void ReattachInteriorCell();

    // What the water plane needs of an interior: whether it has water (cell
    // flag 0x2), its water height and the position of its first reference.
    struct InteriorWater {
        bool hasWater = false;
        float height = 0.0f;
        bool hasReference = false;
        Point3 referencePosition;
    };
    static InteriorWater DescribeInteriorWater(VRK3Cell* cell);

    // --- Light and fog (VRK_Lighting.cpp) ---
    void UpdateLighting(VRK3Cell* cell);
    void RelightGrid();
    void ApplyCellLights(VRK3Cell* cell, VRK3Cell* target);
    void ClearCellLights(VRK3Cell* cell);
    void UpdateLightReference(VRK3Object* reference);

    // --- Land queries (VRK_Land.cpp) ---
    bool GetLandHeightAt(const Point3& point, float& height);
    bool GetLandNormalAt(const Point3& point, Point3& normal);
    bool GetLandColorAt(const Point3& point, PackedColor& color);
    bool GetLandTextureAt(const Point3& point, LandTexture*& texture);
    bool HasLandAt(const Point3& point);
    void ClearLandQueryCache();
    // The cell of a point for land queries: a point on a cell edge counts to
    // the lower cell.
    static std::int32_t LandCellCoordinate(float coordinate);

    // --- Tools (VRK_Test.cpp) ---
    void TestCells(int mode);
    bool IsCellTestRunning() const { return cellTestRunning_; }
    std::uint32_t GetCellTestIndex() const { return cellTestIndex_; }
    // "Objects: %d, Faces: %d, ..." into the first scratch buffer; returns it.
    const char* GetSceneStatistics(VRK3Cell* cell);
    void SetShowCollision(bool show, bool wireframe);
    bool IsShowingCollision() const { return showCollision_; }
    void ApplyCollisionView(NiAVObject* node);
    void ShowBoundBox(NiAVObject* node, bool show);
    void SetShowLandBounds(bool show);
    bool IsShowingLandBounds() const { return showLandBounds_; }

private:
    void LoadCellIntoSlot(int i, int j);
    void UnloadSlot(CellSlot& slot);
    void AttachCellReferences(NiNode* node, NiNode* specialNode, VRK3Cell* cell);
    void RotateGrid(int dx, int dy);
    void LoadGridEdge(bool column, int index);
    void RefreshGridLand();
    void PurgeTextureMap();
    void ReportTextureCounts();
    void BeginGridProgress(int mode);
    void ShowExteriorGrid(bool hide, const Point3& point);
    void TouchInteriorBuffer(VRK3Cell* cell);
    void FlushInteriorBuffer(bool keepCurrent);
    void AddToExteriorBuffer(VRK3Cell* cell);
    void DemoteInExteriorBuffer(VRK3Cell* cell);
    void FlushExteriorBuffer(bool keepLoaded);
    bool InGrid(std::int32_t x, std::int32_t y) const;
    VRK3Cell* LandQueryCell(const Point3& point);
    void VisitTestCell();
    // Destruction: every slot unloaded, then everything else.
    void DestroyCells();

    std::unique_ptr<DataHandler> dataHandler_;
    std::array<CellSlot, SlotCount> slots_{};
    RefPtr<NiNode> objectRoot_;
    RefPtr<NiNode> landscapeRoot_;
    RefPtr<NiDirectionalLight> light_;
    RefPtr<NiFogProperty> fog_;
    std::int32_t gridX_ = NoGrid;
    std::int32_t gridY_ = NoGrid;
    VRK3Cell* interior_ = nullptr;
    std::vector<VRK3Cell*> interiorBuffer_;
    std::vector<VRK3Cell*> exteriorBuffer_;
    std::int32_t savedGridX_ = NoGrid;
    std::int32_t savedGridY_ = NoGrid;
    std::unique_ptr<NiTextureMap> textureMap_;
    bool showCollision_ = false;
    bool cellTestRunning_ = false;
    std::uint32_t cellTestIndex_ = 0;
    bool showLandBounds_ = false;
    std::uint32_t progressTotal_ = 0;
    std::uint32_t progressDone_ = 0;
    bool progressOff_ = false;
    std::unique_ptr<WaterSurface> water_;
    bool reloading_ = false;
    bool moving_ = false;
    VRK3Cell* landQueryCell_ = nullptr;

    static inline VRK* current = nullptr;
};
