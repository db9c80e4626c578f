#pragma once
// A cell (CELL): one piece of the game world, either an interior (a named
// room of its own) or an exterior (one 8192-unit square of the landscape grid,
// found by its grid position). It owns the references placed in it, in two
// lists (actors, and everything else), the moved-reference records of
// references that left it, its path grid and, for an exterior, its land.
//
// Topic files: VRK3Cell.cpp (fields, names, scene node), VRK3Cell_References.cpp
// (the lists, moved references, duplicates), VRK3Cell_Load.cpp (reading the
// record and its reference groups), VRK3Cell_Save.cpp (writing them).
#include "engine/NiNode.h"
#include "engine/Point3.h"
#include "engine/RefPtr.h"
#include "records/ObjectList.h"
#include "records/VRK3Form.h"
#include "world/VRK3MovedRef.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class DataHandler;
class ObjectIDMap;
class VRK3File;
class VRK3Object;
class VRK3Reference;

struct CellReadAhead;

class VRK3Cell : public VRK3Form {
public:
    enum CellFlag : uint8_t {
        Interior = 0x01,
        HasWater = 0x02,
        NoSleeping = 0x04, // illegal to sleep here
        MapColorSet = 0x40,
        LikeExterior = 0x80, // an interior without own lighting and water height
    };
    static constexpr size_t MaxNameLength = 63;
    // A reference group with one of these tags as its base object's tag goes to the actor list.
    static bool IsActorTag(uint32_t tag);

    VRK3Cell();
    ~VRK3Cell() override;

    // On the store's thread only. A loader thread reads a CELL record ahead
    // into a CellReadAheadRecord (the references of its plain groups, see
    // CellReadAhead.h); the store lends what it read to the cell it loads the
    // record into (UseReadAhead) before its Load, which then takes them in
    // their place, and keeps it until the Load has ended.
    bool Load(VRK3File* file) override;
    void UseReadAhead(CellReadAhead* ahead);
    // Load of a record read ahead whole, its fields too (CellReadAhead::
    // fieldsRead), without the file's cursor on it: false, doing nothing,
    // for any other.
    // `leaveGroups`: its groups are left untaken, for TakeGroupsReadAhead.
    bool LoadReadAhead(VRK3File* file, CellReadAhead& ahead, bool leaveGroups = false);
    // Takes the groups a LoadReadAhead left, as it would have taken them
    // (see CellReferencesBeside for where and when), for a cell `deleted` or
    // not; the highest reference number taken goes to `highest`, not to the
    // file. Touches nothing of the cell but its two reference lists; the
    // objects' use counts it raises, other threads may raise at the same time.
    void TakeGroupsReadAhead(VRK3File* file, CellReadAhead& ahead, bool deleted, std::uint32_t& highest);
    bool Save(VRK3File* file) override;
    // The changed-only form, for a cell from a master.
    bool WriteRecord(VRK3File* file) override;
    const char* GetID() override;

    // Kind and flags.
    bool IsInterior() const { return cellFlags_ & Interior; }
    void SetInterior(bool on) { SetCellFlag(Interior, on); }
    bool BehavesLikeExterior() const { return cellFlags_ & LikeExterior; }
    // An interior with its own lighting and water height.
    bool IsPlainInterior() const { return IsInterior() && !BehavesLikeExterior(); }
    // An exterior, or an interior that behaves like one (region, map colour).
    bool IsExteriorLike() const { return !IsInterior() || BehavesLikeExterior(); }
    uint8_t GetCellFlags() const { return cellFlags_; }
    void SetCellFlags(uint8_t flags) { cellFlags_ = flags; }
    void SetCellFlag(uint8_t flag, bool on) {
        cellFlags_ = on ? uint8_t(cellFlags_ | flag) : uint8_t(cellFlags_ & ~flag);
    }

    // Fields of one kind; on the other kind a getter gives 0 (null) and a
    // setter does nothing. Colours are 0x00BBGGRR.
    uint32_t GetAmbientColor() const { return IsPlainInterior() ? colorWord_ : 0; }
    void SetAmbientColor(uint32_t color);
    uint32_t GetSunlightColor() const { return IsPlainInterior() ? sunlight_ : 0; }
    void SetSunlightColor(uint32_t color);
    uint32_t GetFogColor() const;
    void SetFogColor(uint32_t color);
    float GetFogDensity() const;
    void SetFogDensity(float density);
    float GetWaterHeight() const { return IsPlainInterior() ? waterHeight_ : 0.0f; }
    void SetWaterHeight(float height);
    uint32_t GetMapColor() const { return IsExteriorLike() ? colorWord_ : 0; }
    void SetMapColor(uint32_t color);
    // The grid words of DATA as read: an exterior's grid position, an
    // interior's fog colour and density.
    void SetGridWords(int32_t x, int32_t y) {
        gridX_ = x;
        gridY_ = y;
    }
    int32_t GetGridX() const { return IsInterior() ? 0 : gridX_; }
    int32_t GetGridY() const { return IsInterior() ? 0 : gridY_; }
    void SetGridX(int32_t x);
    void SetGridY(int32_t y);
    VRK3Form* GetRegion() const { return IsExteriorLike() ? region_ : nullptr; }
    void SetRegion(VRK3Form* region);
    // The colours as 0.0 to 1.0 for the scene's lighting; outside a plain
    // interior ambient and fog are black, sunlight white and the density 1.0.
    Point3 GetAmbientLight() const;
    Point3 GetSunlight() const;
    Point3 GetFogLight() const;
    float GetFogLightDensity() const;

    // Identity.
    const char* GetName() const { return name_.c_str(); }
    // Empty clears the name, and so does an exterior's region ID; else the
    // first 63 characters.
    void SetName(const char* name);
    // Gives an interior a new ID; false for an exterior and when another cell
    // has the ID. A cell from a master leaves a deleted cell under the old ID.
    bool RenameInterior(const char* name);

    // Contents. The land and the path grid are owned; their classes belong to
    // the landscape and path-grid libraries (WorldServices.h).
    VRK3Form* GetLand();
    VRK3Form* GetLandIfAny() const { return land_.get(); }
    void SetLand(VRK3Form* land);
    // Asks the processor for what IsInterior and the land read, for a walk
    // over all cells to find there a few cells later: a cell lies wherever
    // it was made, and the walk would wait for each in turn. A hint only,
    // which changes and reads nothing.
    void PrefetchLand() const {
        __builtin_prefetch(&cellFlags_);
        __builtin_prefetch(&land_);
    }
    VRK3Form* GetPathGrid() const { return pathGrid_.get(); }
    void SetPathGrid(VRK3Form* grid);

    // References (VRK3Cell_References.cpp).
    ObjectList& GetMobileReferences() { return mobile_; }
    ObjectList& GetOtherReferences() { return others_; }
    // 0 the other references, 1 the actors (the store's numbering).
    ObjectList& GetReferenceList(int list) { return list == 1 ? mobile_ : others_; }
    uint32_t GetReferenceCount() const { return mobile_.GetCount() + others_.GetCount(); }
    VRK3Reference* GetFirstReference() const;
    void AddReference(VRK3Reference* reference);
    // Moves a reference from the cell that holds it into this one, keeping
    // its home cell's moved-reference record right.
    void AdoptReference(VRK3Reference* reference);
    VRK3Reference* FindReferenceByNumber(uint32_t number, bool skipDeleted);
    VRK3Reference* FindReferenceToObject(VRK3Object* object, bool skipDeleted);
    static VRK3Reference* FindReferenceToObjectIn(ObjectList& list, VRK3Object* object, bool skipDeleted);
    VRK3Reference* FindReferenceByObjectID(const char* id, bool skipDeleted);
    VRK3Reference* FindFirstReferenceOfType(uint32_t tag, bool skipDeleted);

    // Moved-reference records.
    const std::list<std::unique_ptr<VRK3MovedRef>>& GetMovedRefs() const { return movedRefs_; }
    uint32_t GetMovedRefCount() const { return static_cast<uint32_t>(movedRefs_.size()); }
    // Asks the processor for what GetMovedRefCount reads, as PrefetchLand does.
    void PrefetchMovedRefCount() const { __builtin_prefetch(&movedRefs_); }
    VRK3MovedRef* FindMovedRef(const VRK3Reference* reference) const;
    VRK3MovedRef* FindMovedRefByNumber(uint32_t number) const;
    VRK3MovedRef* AddMovedRef(std::unique_ptr<VRK3MovedRef> record);
    // Unlinks and destroys the record.
    void RemoveMovedRef(VRK3MovedRef* record);
    void DeleteMovedRefs();
    // The reference left this cell: its record becomes active, or a new one is made.
    void NoteMovedAway(VRK3Reference* reference);
    void ResolveMovedRefs(DataHandler* handler);
    // The moved references, then every other reference and every actor
    // resolved: the cell's part of loading's last phase.
    void ResolveReferences(DataHandler* handler);
    // As above, walking its lists through `snapshot`, which a caller that
    // resolves cell after cell passes to each so that no cell allocates one.
    void ResolveReferences(DataHandler* handler, std::vector<VRK3Reference*>& snapshot);

    // Marks deleted every reference that lies within 1 unit and 1 degree of
    // an earlier one of the same object (markers never); the count marked.
    uint32_t RemoveDuplicateReferences();
    uint32_t RemoveDuplicatesOf(VRK3Reference* reference);

    // Writing one reference group (VRK3Cell_Save.cpp): plain (Save) or
    // changed-only (WriteRecord); the moved form is the one a home cell writes
    // after MVRF. False when the reference is not written.
    static bool SaveReferences(bool changedOnly, VRK3Reference* reference, VRK3File* file, bool movedForm);
    static bool ShouldSaveReference(bool changedOnly, VRK3Reference* reference, VRK3File* file,
                                    bool movedForm);

    // Scene: the node under which the references' nodes hang, built on demand.
    NiNode* Get3DNode();
    NiNode* Get3DNodeIfAny() const { return node3D_; }
    void UpdateAnimations(float time);
    // Releases the cell's scene nodes and keeps the given one (normally null).
    void Unload3D(NiNode* node);

private:
    // What both Loads do with the record: its flags taken, the deleted mark
    // kept, then the record read (from the file, or through the read-ahead).
    void ReadRecord(std::uint32_t flags, VRK3File* file, CellReadAhead* ahead, bool leaveGroups = false);
    friend class CellRecordReader;
    // NAME, DELE (withDeletion), DATA and the fields of the cell's kind.
    void WriteFields(VRK3File* file, bool withDeletion);
    void WriteMovedReferences(VRK3File* file, bool changedOnly);
    void WriteReferences(VRK3File* file, bool changedOnly);
    // Whether a plug-in needs the cell's record.
    bool HasDataFor(VRK3File* file);
    bool IsPersistentReference(VRK3Reference* reference) const;

    // What the store lends the cell for its next Load.
    CellReadAhead* readAhead_ = nullptr;
    std::string name_;
    uint8_t cellFlags_ = 0;
    uint32_t colorWord_ = 0; // ambient colour (interior), map colour (exterior-like)
    uint32_t sunlight_ = 0;
    // Exterior grid; for an interior its fog colour and the fog density's bits,
    // which is what DATA carries in the grid words for interiors.
    int32_t gridX_ = 0;
    int32_t gridY_ = 0;
    float waterHeight_ = 0.0f;
    VRK3Form* region_ = nullptr;
    std::unique_ptr<VRK3Form> land_;
    std::unique_ptr<VRK3Form> pathGrid_;
    RefPtr<NiNode> node3D_;
    ObjectList mobile_;
    ObjectList others_;
    std::list<std::unique_ptr<VRK3MovedRef>> movedRefs_;
};
