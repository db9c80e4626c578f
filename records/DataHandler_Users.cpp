// The users of an object: its persistent references, the records that must be
// saved again when it changes, and the statistics of objects and references.
#include "records/CellServices.h"
#include "records/DataHandler.h"

#include "platform/MessageBox.h"
#include "records/ObjectList.h"
#include "records/ObjectTypes.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr uint32_t TagCREA = MakeTag("CREA");
constexpr uint32_t TagNPC_ = MakeTag("NPC_");

// The map is built on the first call, so a test registered while other statics are still being
// initialised finds it ready.
std::map<uint32_t, ObjectUseTest>& UseTests() {
    static std::map<uint32_t, ObjectUseTest> tests;
    return tests;
}
DialogueUseMarker dialogueMarker = nullptr;

// The format must take a string and then an int, in that order; the total lines pass "" to satisfy
// the string. Text beyond 63 characters is cut.
std::string Line(const char* format, const char* tag, int count) {
    char text[64];
    std::snprintf(text, sizeof text, format, tag, count);
    return text;
}

} // namespace

// Each tag has at most one test, and a later one replaces it. A null test erases the entry, so
// MarkObjectUsersModified can call whatever it finds without checking for null.
void SetObjectUseTest(uint32_t userTag, ObjectUseTest test) {
    if (test)
        UseTests()[userTag] = test;
    else
        UseTests().erase(userTag);
}

void SetDialogueUseMarker(DialogueUseMarker marker) {
    dialogueMarker = marker;
}

// Returns null both for an unknown id and for an object without a reference. The warning does not
// change the result: it tells the user that the base object lacks the persistent flag, which CREA
// and NPC_ objects are not asked for.
VRK3Object* DataHandler::FindPersistentReference(const char* id) {
    VRK3Object* object = FindObject(id);
    if (!object) return nullptr;
    VRK3Object* reference = FindReferenceOf(object);
    const uint32_t tag = object->GetTag();
    if (tag != TagCREA && tag != TagNPC_ && !object->IsPersistent())
        ReportWarning("Object '%s' is not persistent. Its presence is not guaranteed in game.", id);
    return reference;
}

// Works in three passes: the references to the object, then the objects whose registered test says
// they use it, and last the dialogue through its marker.
void DataHandler::MarkObjectUsersModified(VRK3Object* object) {
    if (!object) return;
    MarkReferencesModified(object);
    for (VRK3Object* user = objects_->First(); user; user = user->GetNext()) {
        // A type without a registered test is skipped, so its objects are not marked here even if
        // they do use the object.
        const auto test = UseTests().find(user->GetTag());
        if (test != UseTests().end() && test->second(user, object)) user->SetModified(true);
    }
    if (dialogueMarker) dialogueMarker(object);
}

void DataHandler::ReportObjectStatistics() {
    std::array<int, ObjectTypeCount> counts{};
    for (VRK3Object* object = objects_->First(); object; object = object->GetNext()) {
        const int index = GetObjectTypeIndex(object->GetTag());
        // An index below zero means the tag is not in the type table; counting it would write
        // outside the array.
        if (index >= 0) ++counts[static_cast<size_t>(index)];
    }
    const int spellIndex = GetObjectTypeIndex(MakeTag("SPEL"));
    // The SPEL row takes its number from the spell list, replacing whatever the walk over the
    // object list counted.
    if (spellIndex >= 0) counts[static_cast<size_t>(spellIndex)] = static_cast<int>(spells_->GetCount());
    std::string text;
    for (int i = 0; i < ObjectTypeCount; ++i)
        text += Line("%s:\t\t%i\n", TagText(ObjectTypeTags[i]).data(), counts[static_cast<size_t>(i)]);
    text += "\n";
    // The total is the object list's own count, not the sum of the rows, so the two can differ.
    text += Line("\nTOTAL...%s\t\t%i\n", "", static_cast<int>(objects_->GetCount()));
    win::MessageBoxA(nullptr, text.c_str(), "Object Data", win::MB_OK);
}

void DataHandler::ReportReferenceStatistics() {
    std::array<int, ObjectTypeCount> counts{};
    int total = 0;
    const CellServices& cells = GetCellServices();
    for (PtrListNode* node = cells_->Head(); node; node = node->next)
        for (int list = 0; list < 2; ++list) {
            // Each cell is asked for two lists, 0 and 1. Without the hook each list is null and
            // the rows stay at zero.
            ObjectList* references = cells.references ? cells.references(node->As<VRK3Form>(), list) : nullptr;
            if (!references) continue;
            for (VRK3Object* reference = references->First(); reference; reference = reference->GetNext()) {
                ++total;
                VRK3Object* base = reference->GetBaseObject();
                // A reference without a base object, or with a base of unknown type, counts in the
                // total only: ten references with one such give rows adding up to 9 and a total of
                // 10.
                const int index = base ? GetObjectTypeIndex(base->GetTag()) : -1;
                if (index >= 0) ++counts[static_cast<size_t>(index)];
            }
        }
    std::string text;
    for (int i = 0; i < ObjectTypeCount; ++i)
        text += Line("%s::\t\t%i\n", TagText(ObjectTypeTags[i]).data(), counts[static_cast<size_t>(i)]);
    text += "\n";
    // The second argument, 0 to 2, selects which extra is counted; without the hook the three
    // lines show 0.
    text += Line("...with extra:%s\t\t%i\n", "", cells.referenceExtras ? cells.referenceExtras(this, 0) : 0);
    text += Line("...with locks:%s\t\t%i\n", "", cells.referenceExtras ? cells.referenceExtras(this, 1) : 0);
    text += Line("...with teleports:%s\t\t%i\n", "", cells.referenceExtras ? cells.referenceExtras(this, 2) : 0);
    text += Line("\nTOTAL...%s\t\t%i\n", "", total);
    win::MessageBoxA(nullptr, text.c_str(), "Reference Data", win::MB_OK);
}
