#pragma once
// The objects of one type in the Object Window, and that type's columns in
// the window's one list control: the list holds no texts of its own, only
// each object as its item data, and asks for every cell when it draws it.
#include "platform/ui/ListView.h"

#include <cstdint>
#include <vector>

class DataHandler;
class VRK3Object;

class ObjectTypeCollection {
public:
    // Filled from the store at once.
    ObjectTypeCollection(std::uint32_t tag, DataHandler* handler);
    ObjectTypeCollection(const ObjectTypeCollection&) = delete;
    ObjectTypeCollection& operator=(const ObjectTypeCollection&) = delete;

    // Every record of the tag in the store's order: spells from the spell
    // list, the rest from the object list. Deleted records stay listed.
    void Refill(DataHandler* handler);
    // Appends an object of the collection's tag (others are ignored) and,
    // when the type is shown, inserts its item at the top of the list.
    void AddObject(VRK3Object* object, win::HWND list, bool shown);
    // The type's columns and one item per object, scrolled back to the item
    // last seen at the top.
    void Show(win::HWND list);
    // Empties the list and takes every column out of it, keeping the width
    // each had for the next type that shows the column.
    void RemoveColumns(win::HWND list);
    // Fills a display request of the list for one of the type's cells.
    void GetCellText(win::NMLVDISPINFOA* request) const;

    std::uint32_t GetTag() const { return tag_; }
    int GetTypeIndex() const { return typeIndex_; }
    int GetColumnCount() const { return columnCount_; }
    int GetTopIndex() const { return topIndex_; }
    void SetTopIndex(int index) { topIndex_ = index; }
    const std::vector<VRK3Object*>& GetObjects() const { return objects_; }

private:
    void AddColumns(win::HWND list);
    static void InsertItem(win::HWND list, int at, VRK3Object* object, int image);

    std::uint32_t tag_;
    int typeIndex_;
    int columnCount_ = 0;
    int topIndex_ = 0;
    std::vector<VRK3Object*> objects_; // not owned
};
