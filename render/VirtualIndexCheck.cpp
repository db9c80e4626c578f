/*
 * Finds placed references that share a reference number and writes each find to the warnings log.
 * The full check asks the user first, walks the cells of the current world's data handler and
 * passes every reference with a number other than 0 to the single check, which searches all the
 * cells again for a partner. Two references sharing a number are therefore reported twice, once
 * from each side. Without a current world nothing is compared.
 */
#include "render/VirtualIndexCheck.h"

#include "platform/MessageBox.h"
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "records/Warnings.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <cstdio>
#include <string>

using namespace win;

namespace {

DataHandler* Store() {
    VRK* world = VRK::Current();
    return world ? world->GetDataHandler() : nullptr;
}

// Goes through the cell's other references first, then its mobile ones, and passes over objects
// that are not a VRK3Reference. A visitor that returns false ends the walk over both lists, not
// just the current one.
template <class Visit> void ForEachReference(VRK3Cell* cell, Visit visit) {
    for (ObjectList* list : {&cell->GetOtherReferences(), &cell->GetMobileReferences()})
        for (VRK3Object* object = list->First(); object; object = ObjectList::Next(object))
            if (auto* reference = dynamic_cast<VRK3Reference*>(object))
                if (!visit(reference)) return;
}

// Another reference of the cell with the number (the reference itself may
// come first, so the whole cell is searched).
VRK3Reference* OtherWithNumber(VRK3Cell* cell, VRK3Reference* self, std::uint32_t number) {
    VRK3Reference* found = nullptr;
    ForEachReference(cell, [&](VRK3Reference* reference) {
        if (reference == self || reference->GetReferenceNumber() != number) return true;
        found = reference;
        return false;
    });
    return found;
}

const char* IDOf(VRK3Reference* reference) {
    VRK3Object* base = reference->GetBaseObject();
    return base && base->GetID() ? base->GetID() : "";
}

const char* IDOf(VRK3Cell* cell) {
    return cell && cell->GetID() ? cell->GetID() : "";
}

} // namespace

// Number 0 is not filtered out here, so a reference numbered 0 matches any other with 0;
// CheckVirtualIndexes leaves those out before it calls.
bool CheckVirtualIndexUnique(VRK3Reference* reference) {
    DataHandler* handler = Store();
    if (!handler || !reference) return false;
    const std::uint32_t number = reference->GetReferenceNumber();
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = PtrList::Next(node)) {
        auto* cell = static_cast<VRK3Cell*>(node->item);
        VRK3Reference* other = cell ? OtherWithNumber(cell, reference, number) : nullptr;
        if (!other) continue;
        VRK3Cell* home = reference->GetCell();
        const char* format =
            "Virtual Index %d is not unique. It is shared by at least:\n\n'%s' in cell '%s' (%d, "
            "%d)\n\n'%s' in cell '%s' (%d, %d)";
        // Run twice: with a null buffer and size 0 snprintf only returns the length the text
        // needs, and the second run writes it.
        const auto fill = [&](char* out, std::size_t size) {
            return std::snprintf(out, size, format, static_cast<int>(number), IDOf(reference), IDOf(home),
                                 home ? home->GetGridX() : 0, home ? home->GetGridY() : 0, IDOf(other),
                                 IDOf(cell), cell->GetGridX(), cell->GetGridY());
        };
        // One byte more than the length makes room for snprintf's closing zero; pop_back then
        // drops it, so the string holds the text alone.
        std::string text(static_cast<std::size_t>(fill(nullptr, 0)) + 1, '\0');
        fill(text.data(), text.size());
        text.pop_back();
        // The IDs may hold '%': the text goes out as it stands.
        ReportWarningText(text);
        return true;
    }
    return false;
}

void CheckVirtualIndexes() {
    const int answer =
        MessageBoxA(nullptr,
                    "Verify that all references have unique virtual indexes?\n\n(This may take "
                    "quite a while)",
                    "Check indexes?", MB_YESNO);
    DataHandler* handler = Store();
    if (answer == IDYES && handler) {
        const int total = static_cast<int>(handler->GetCells()->Count());
        int count = 0;
        for (PtrListNode* node = handler->GetCells()->Head(); node; node = PtrList::Next(node)) {
            auto* cell = static_cast<VRK3Cell*>(node->item);
            if (!cell) continue;
            ++count;
            DebugTrace("Checking cell '%s' (%d, %d) - %d out of %d", IDOf(cell), cell->GetGridX(),
                       cell->GetGridY(), count, total);
            ForEachReference(cell, [](VRK3Reference* reference) {
                if (reference->GetReferenceNumber() != 0) CheckVirtualIndexUnique(reference);
                return true;
            });
        }
    }
    MessageBoxA(nullptr, "Done", "Finished Checking", MB_OK);
}
