#pragma once
// The render window's undo and redo history: references deleted, created and
// moved (position, rotation and scale), and landscape changes (heights,
// vertex colours, texture paint). Entries come in groups: one recording of a
// selection is one group, undone and redone as a whole. A move is recorded as
// two groups, the state before and the state after; a landscape stroke as two
// single entries, before and after. Everything after the current entry is the
// redo tail, which a new recording frees. There is no limit on its length.
//
// One list lives for the program's run (TheUndoList), made by the main window
// with the world and cleared whenever data files are loaded and landscape or
// path-grid editing is switched.
#include "engine/Point3.h"

#include <cstdint>
#include <vector>

class ObjectCollection;
class VRK3Object;

// One landscape edit as the render window describes it: the point the brush
// was applied at, its radius in land vertices (128 units), and the state of
// the square around it: its heights, its vertex colours or the land texture
// at the point. Empty buffers are filled from the land when recorded.
struct LandChange {
    Point3 centre;
    std::int32_t radius = 0;
    std::vector<float> heights;        // action 4: (2r + 1)^2, x outer, y inner
    std::int32_t textureIndex = -1;    // action 6: -1 for none
    std::vector<std::uint32_t> colors; // action 5: as the heights
};

struct UndoEntry {
    std::int32_t indexInGroup = 0; // 0 for the first entry of a group
    std::int32_t groupSize = 0;
    VRK3Object* object = nullptr;
    std::int32_t action = 0;
    // A reference's placed rotation (radians) and position and its scale when
    // recorded; zero and 1 for any other object.
    Point3 orientation;
    Point3 position;
    float scale = 1.0f;
    LandChange land; // actions 4 to 6
    // A deletion or creation that its undo found already in effect (a cut
    // hands over the door markers it keeps): its redo leaves the object alone.
    bool inert = false;
};

class UndoList {
public:
    enum Action : std::int32_t {
        Deleted = 1, // undo restores the object, redo deletes it again
        Created = 2, // undo deletes it, redo restores it
        State = 3,   // a move: a group before and a group after
        LandHeights = 4,
        LandColors = 5,
        LandTexture = 6,
    };

    UndoList();
    ~UndoList();
    UndoList(const UndoList&) = delete;
    UndoList& operator=(const UndoList&) = delete;

    // One entry per object, in order, as one group; null objects are passed
    // over. A null list is reported and records nothing.
    void RecordObjects(std::int32_t action, const ObjectCollection* objects);
    void RecordObjects(std::int32_t action, const std::vector<VRK3Object*>* objects);
    // One entry, a group of its own. A null change is reported.
    void RecordLandChange(std::int32_t action, const LandChange* change);

    // Undoes the group at the current entry, or redoes the group after it;
    // nothing at either end. Both empty the selection first and tell the
    // render window, the Object Window and the Cell View.
    void Undo();
    void Redo();
    // Frees every entry.
    void Clear();

    // Entries in the order recorded, and how many of them are in effect (0:
    // none, the head).
    const std::vector<UndoEntry>& GetEntries() const { return entries_; }
    std::size_t GetCurrent() const { return current_; }
    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ < entries_.size(); }

private:
    template <class Objects> void Record(std::int32_t action, const Objects& objects);
    // Frees the entries from `index` on, and makes the newest remaining current.
    void FreeFrom(std::size_t index);
    void UndoEntryAt(std::size_t index, std::size_t& stepBack);
    void RedoEntryAt(std::size_t index, std::size_t& stepForward);
    void Notify();

    std::vector<UndoEntry> entries_;
    std::size_t current_ = 0;
};

// The program's undo list (null before the world is made and after shutdown).
extern UndoList* TheUndoList;

// What the main window's editing hooks call.
UndoList* CreateUndoList();
void DestroyUndoList(UndoList* list);
void ClearUndoList(UndoList* list);
