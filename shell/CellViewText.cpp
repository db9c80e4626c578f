/*
 * Turns cells and references into what the Cell View shows: column texts, widths, image indexes,
 * the label and the sort order. Nothing is stored here; each function reads the record it is
 * given, so the window can ask again whenever it draws. The two comparisons with "Params" in their
 * names are the entry points for the list control and pass its raw values on to the typed ones. A
 * sort key is a column index plus one, with a minus sign for the reverse order, and it has to
 * match the column order of the headers.
 */
#include "shell/CellViewText.h"

#include "platform/AsciiCase.h"
#include "records/ObjectTypes.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "world/VRK3Cell.h"
#include "world/VRK3ItemData.h"
#include "world/VRK3Reference.h"

#include <cstdio>

namespace {

constexpr float kCellSize = 8192.0f;

// The format must take exactly two ints. With "%d, %d" the longest result has 24 characters, well
// within the buffer.
std::string Printed(const char* format, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Brings a comparison of any size down to -1, 0 or 1, so that Directed can change its sign without
// overflow.
int Sign(int order) {
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Greater first.
int Descending(std::int64_t a, std::int64_t b) {
    return a > b ? -1 : a < b ? 1 : 0;
}

int Directed(int order, std::int32_t key) {
    return key < 0 ? -order : order;
}

// A reference without a base object counts as having an empty ID, so it can still be shown and
// sorted.
const char* BaseID(VRK3Reference* reference) {
    VRK3Object* base = reference->GetBaseObject();
    return base ? base->GetID() : "";
}

} // namespace

const char* const CellViewCellHeaders[CellViewColumn::CellColumnCount] = {"Cell Name", "Grid", "Ref Count",
                                                                          "Path"};
const char* const CellViewReferenceHeaders[CellViewColumn::ReferenceColumnCount] = {"Object ID", "Type",
                                                                                    "Ownership"};

int CellViewCellColumnWidth(int column, int listWidth) {
    // Six pixels are held back from the columns. A list 406 wide gives a quarter of 100 and
    // columns of 200, 100, 50 and 50, together 400.
    const int quarter = (listWidth - 6) / 4;
    return column == CellViewColumn::CellName ? quarter * 2
           : column == CellViewColumn::Grid   ? quarter
                                              : quarter / 2;
}

int CellViewReferenceColumnWidth(int column, int listWidth) {
    const int quarter = (listWidth - 6) / 4;
    return column == CellViewColumn::ObjectID ? quarter * 2 : quarter;
}

std::string CellViewCellText(VRK3Cell* cell, int column) {
    if (!cell) return {};
    switch (column) {
    case CellViewColumn::CellName:
        return cell->GetID();
    case CellViewColumn::Grid: {
        std::string text =
            cell->IsInterior() ? "Interior" : Printed("%d, %d", cell->GetGridX(), cell->GetGridY());
        // The marks add up: a changed and deleted cell at grid (3, -2) reads "3, -2 * D".
        if (cell->IsModified()) text += " *";
        if (cell->IsDeleted()) text += " D";
        return text;
    }
    case CellViewColumn::RefCount:
        // Counts the list of other references alone, without the mobile ones, just as the sort on
        // this column does.
        return std::to_string(cell->GetOtherReferences().GetCount());
    case CellViewColumn::Path:
        return cell->GetPathGrid() ? "Y" : "N";
    default:
        return {};
    }
}

std::string CellViewReferenceText(VRK3Reference* reference, int column) {
    if (!reference) return {};
    switch (column) {
    case CellViewColumn::ObjectID: {
        std::string text = BaseID(reference);
        if (reference->IsModified()) text += " *";
        return text;
    }
    case CellViewColumn::Type: {
        VRK3Object* base = reference->GetBaseObject();
        // A negative index stands for a missing base object or a type outside the table, and the
        // text is then empty.
        const int index = base ? GetObjectTypeIndex(base->GetTag()) : -1;
        return index >= 0 ? ObjectTypeNames[index] : "";
    }
    case CellViewColumn::Ownership: {
        const VRK3ItemData* data = reference->GetItemData();
        VRK3Form* owner = data ? data->owner : nullptr;
        if (!owner) return {};
        // A faction gets a prefix to tell it from other owners, which show their bare ID. As
        // sorting uses this text, factions stand together.
        if (owner->GetTag() == MakeTag("FACT")) return std::string("Faction - ") + owner->GetID();
        return owner->GetID();
    }
    default:
        return {};
    }
}

// A known type uses its own index as image. Anything else gets ObjectTypeCount, the image just
// after those of the types.
int CellViewReferenceImage(VRK3Reference* reference) {
    VRK3Object* base = reference ? reference->GetBaseObject() : nullptr;
    const int index = base ? GetObjectTypeIndex(base->GetTag()) : -1;
    return index >= 0 ? index : ObjectTypeCount;
}

// Forward order runs from A to Z for names, but puts the greatest first for grids and counts, and
// cells with a path grid before those without. Key 3 thus starts with the fullest cell and -3 with
// the emptiest. Null cells and unknown keys compare as equal.
int CompareCellViewCells(VRK3Cell* a, VRK3Cell* b, std::int32_t key) {
    if (!a || !b || key == 0) return 0;
    int order = 0;
    switch (key < 0 ? -key : key) {
    case 1:
        order = Sign(platform::CompareNoCase(a->GetID(), b->GetID()));
        break;
    case 2:
        // Interiors first, then exteriors from the greatest x (and y) down.
        if (a->IsInterior() || b->IsInterior())
            order = a->IsInterior() == b->IsInterior() ? 0 : a->IsInterior() ? -1 : 1;
        else if (a->GetGridX() != b->GetGridX())
            order = Descending(a->GetGridX(), b->GetGridX());
        else
            order = Descending(a->GetGridY(), b->GetGridY());
        break;
    case 3:
        order = Descending(a->GetOtherReferences().GetCount(), b->GetOtherReferences().GetCount());
        break;
    case 4:
        order = Descending(a->GetPathGrid() != nullptr, b->GetPathGrid() != nullptr);
        break;
    default:
        return 0;
    }
    return Directed(order, key);
}

int CompareCellViewReferences(VRK3Reference* a, VRK3Reference* b, std::int32_t key) {
    if (!a || !b || key == 0) return 0;
    // Takes off the sign and the offset: keys 2 and -2 both mean column 1. Anything outside the
    // columns compares as equal.
    const int column = (key < 0 ? -key : key) - 1;
    if (column < 0 || column >= CellViewColumn::ReferenceColumnCount) return 0;
    // Each column's text without the modified mark: a missing type or owner counts as empty.
    const std::string left =
        column == CellViewColumn::ObjectID ? BaseID(a) : CellViewReferenceText(a, column);
    const std::string right =
        column == CellViewColumn::ObjectID ? BaseID(b) : CellViewReferenceText(b, column);
    return Directed(Sign(platform::CompareNoCase(left, right)), key);
}

// The list control hands over the pointers stored in its rows, which have to be VRK3Cell pointers,
// as FillCells stores them.
int CompareCellViewCellParams(std::intptr_t a, std::intptr_t b, std::intptr_t key) {
    return CompareCellViewCells(reinterpret_cast<VRK3Cell*>(a), reinterpret_cast<VRK3Cell*>(b),
                                static_cast<std::int32_t>(key));
}

int CompareCellViewReferenceParams(std::intptr_t a, std::intptr_t b, std::intptr_t key) {
    return CompareCellViewReferences(reinterpret_cast<VRK3Reference*>(a), reinterpret_cast<VRK3Reference*>(b),
                                     static_cast<std::int32_t>(key));
}

std::string CellViewLabel(VRK3Cell* cell) {
    if (!cell) return "No Cell Selected";
    // A text too long for the buffer is cut at 159 characters.
    char text[160];
    if (cell->IsInterior())
        std::snprintf(text, sizeof text, "%s Objects", cell->GetID());
    else
        std::snprintf(text, sizeof text, "%s (%d, %d) Objects", cell->GetID(), cell->GetGridX(),
                      cell->GetGridY());
    return text;
}

// Grid (2, -1) gives (20480, -4096): the corner at 16384 and -8192 plus half a cell. An interior
// or a null cell has no grid place and gets the centre of grid (0, 0), which is (4096, 4096). The
// height is 0 in each case.
void CellViewCellCentre(VRK3Cell* cell, float position[3]) {
    const bool exterior = cell && !cell->IsInterior();
    position[0] = (exterior ? static_cast<float>(cell->GetGridX()) : 0.0f) * kCellSize + kCellSize / 2;
    position[1] = (exterior ? static_cast<float>(cell->GetGridY()) : 0.0f) * kCellSize + kCellSize / 2;
    position[2] = 0.0f;
}
