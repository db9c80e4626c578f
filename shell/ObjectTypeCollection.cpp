/*
 * Gathers the records of one tag as plain pointers and puts them into a list control that other
 * types use in turn. Show clears out whatever columns and items are there, adds its own and
 * inserts one item per object, with the object's address as item data. The control then asks for
 * texts through GetCellText, which finds the column by its position in ObjectTypeColumns. The
 * pointers are borrowed from the data handler, so Refill and Show must run again once its records
 * are replaced.
 */
#include "shell/ObjectTypeCollection.h"

#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/ObjectTypes.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "shell/ObjectListCells.h"
#include "shell/ObjectListColumns.h"

using namespace win;

// The type index is looked up once and then picks both the columns and the item image.
ObjectTypeCollection::ObjectTypeCollection(std::uint32_t tag, DataHandler* handler)
    : tag_(tag), typeIndex_(GetObjectTypeIndex(tag)) {
    Refill(handler);
}

// Clearing comes first, so a null handler or a missing list leaves the collection empty instead of
// holding old pointers.
void ObjectTypeCollection::Refill(DataHandler* handler) {
    objects_.clear();
    if (!handler) return;
    ObjectList* list = tag_ == MakeTag("SPEL") ? handler->GetSpells() : handler->GetObjects();
    if (!list) return;
    for (VRK3Object* object = list->First(); object; object = ObjectList::Next(object))
        if (object->GetTag() == tag_) objects_.push_back(object);
}

void ObjectTypeCollection::InsertItem(HWND list, int at, VRK3Object* object, int image) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = at;
    // No text is stored; this value makes the control send a display request whenever it needs
    // one.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = image;
    item.lParam = reinterpret_cast<LPARAM>(object);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void ObjectTypeCollection::AddObject(VRK3Object* object, HWND list, bool shown) {
    if (!object || object->GetTag() != tag_) return;
    objects_.push_back(object);
    if (shown) InsertItem(list, 0, object, typeIndex_);
}

void ObjectTypeCollection::Show(HWND list) {
    RemoveColumns(list);
    AddColumns(list);
    // Tells the control how many items will follow, so it can reserve room once rather than grow
    // with each insertion.
    SendMessageA(list, LVM_SETITEMCOUNT, objects_.size(), 0);
    int at = 0;
    for (VRK3Object* object : objects_)
        InsertItem(list, at++, object, typeIndex_);
    RECT first;
    // LVM_GETITEMRECT reads the wanted part from left before it fills the rectangle. The height of
    // row 0 then turns the row index into pixels: row 40 at 17 pixels scrolls by 680.
    first.left = LVIR_BOUNDS;
    if (topIndex_ > 0 && SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)))
        SendMessageA(list, LVM_SCROLL, 0, static_cast<LPARAM>(topIndex_) * (first.bottom - first.top));
}

void ObjectTypeCollection::RemoveColumns(HWND list) {
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    char header[64];
    LVCOLUMNA column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = header;
    column.cchTextMax = sizeof header;
    // Column 0 is read and deleted until none is left, so this works whichever type put the
    // columns there. The width must be read before its column goes.
    while (SendMessageA(list, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column))) {
        ObjectColumn named;
        if (FindObjectColumn(header, &named)) SetObjectColumnWidth(named, column.cx);
        SendMessageA(list, LVM_DELETECOLUMN, 0, 0);
    }
    columnCount_ = 0;
}

void ObjectTypeCollection::AddColumns(HWND list) {
    for (const ObjectListColumn& each : ObjectTypeColumns(typeIndex_)) {
        LVCOLUMNA column;
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.fmt = each.centred ? LVCFMT_CENTER : LVCFMT_LEFT;
        column.cx = ObjectColumnWidth(each.column);
        column.pszText = const_cast<char*>(ObjectColumnHeader(each.column));
        // The subitem number equals the column's position, which GetCellText later uses as an
        // index. It starts at 0 because RemoveColumns reset the count.
        column.iSubItem = columnCount_;
        if (SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(columnCount_),
                         reinterpret_cast<LPARAM>(&column)) >= 0)
            ++columnCount_;
    }
}

void ObjectTypeCollection::GetCellText(NMLVDISPINFOA* request) const {
    LVITEMA& item = request->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    // Emptied before the checks, so a request turned down below draws a blank cell instead of
    // leftover buffer contents.
    item.pszText[0] = 0;
    auto* object = reinterpret_cast<VRK3Object*>(item.lParam);
    const auto columns = ObjectTypeColumns(typeIndex_);
    if (!object || object->GetTag() != tag_ || item.iSubItem < 0 ||
        item.iSubItem >= static_cast<int>(columns.size()))
        return;
    GetObjectCellText(object, columns[static_cast<size_t>(item.iSubItem)].column, item.pszText,
                      static_cast<size_t>(item.cchTextMax));
}
