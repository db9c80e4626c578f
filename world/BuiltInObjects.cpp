/*
 * Keeps tables of the objects the editor knows by fixed ids: markers, gold, soul gems and default
 * effects. CreateBuiltInObjects ties each row to the record of that id in the store, or makes one
 * where there is none. Most of the tests then compare pointers with the rows, so they answer false
 * until that call has run. The tables are shared by the whole program and serve one DataHandler at
 * a time; ForgetBuiltInObjects empties them, and must run before pointers to destroyed objects
 * could be used.
 */
#include "world/BuiltInObjects.h"

#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/RecordKinds.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <cstdio>

// The object pointers are filled in by CreateBuiltInObjects and do not own what they point to. The
// first row must stay the one worth 1, because GetGoldValue skips it.
GoldRow GoldTable[GoldRowCount] = {
    {"Gold_001", 1, nullptr},  {"Gold_005", 5, nullptr},   {"Gold_010", 10, nullptr},
    {"Gold_025", 25, nullptr}, {"Gold_100", 100, nullptr},
};

SoulGemRow SoulGemTable[SoulGemRowCount] = {
    {"Misc_SoulGem_Petty", "Petty Soul Gem", "m\\misc_soulgem_petty.nif", "m\\tx_soulgem_petty.tga", 10, 0.2f,
     nullptr},
    {"Misc_SoulGem_Lesser", "Lesser Soul Gem", "m\\misc_soulgem_lesser.nif", "m\\tx_soulgem_lesser.tga", 20,
     0.5f, nullptr},
    {"Misc_SoulGem_Common", "Common Soul Gem", "m\\misc_soulgem_common.nif", "m\\tx_soulgem_common.tga", 40,
     1.0f, nullptr},
    {"Misc_SoulGem_Greater", "Greater Soul Gem", "m\\misc_soulgem_greater.nif", "m\\tx_soulgem_greater.tga",
     60, 1.5f, nullptr},
    {"Misc_SoulGem_Grand", "Grand Soul Gem", "m\\misc_soulgem_grand.nif", "m\\tx_soulgem_grand.tga", 167,
     2.0f, nullptr},
    {"Misc_SoulGem_Zozev", "Zozev's Star", "w\\w_art_zozevstar.nif", "w\\tx_art_zozev_star.tga", 5000, 2.0f,
     nullptr},
};

namespace {

constexpr uint32_t TagMISC = MakeTag("MISC");
constexpr uint32_t TagREFR = MakeTag("REFR");

struct MarkerRow {
    const char* id;
    const char* model;
    VRK3Object* object;
};
MarkerRow markers[] = {
    {"DoorMarker", "Marker_Arrow.nif", nullptr},    {"TravelMarker", "Marker_Travel.nif", nullptr},
    {"NorthMarker", "Marker_North.nif", nullptr},   {"PrisonMarker", "Marker_Prison.nif", nullptr},
    {"TempleMarker", "Marker_Temple.nif", nullptr}, {"DivineMarker", "Marker_Divine.nif", nullptr},
};
// Indexes into the marker table, so its first two rows must keep their places.
enum { DoorMarkerRow, TravelMarkerRow };

struct EffectRow {
    const char* id;
    // A reference to an array of five characters accepts only a literal of four letters and its
    // closing null; a tag of another length does not compile.
    const char (&tag)[5];
    const char* model;
    VRK3Object* object;
};
EffectRow effects[] = {
    {"VFX_DefaultCast", "STAT", "VFX_DefaultCast.NIF", nullptr},
    {"VFX_DefaultBolt", "WEAP", "VFX_DefaultBolt.NIF", nullptr},
    {"VFX_DefaultHit", "STAT", "VFX_DefaultHit.NIF", nullptr},
    {"VFX_DefaultArea", "STAT", "VFX_DefaultArea.NIF", nullptr},
    {"LootBag", "CONT", "o\\LootBag.NIF", nullptr},
};
constexpr int32_t DefaultBoltWeaponType = 9; // "MarksmanBow"

// Lets a caller pass either a placed reference or the object itself: a reference is swapped for
// its base object, anything else, null included, comes back unchanged.
VRK3Object* Base(VRK3Object* objectOrReference) {
    if (objectOrReference && objectOrReference->GetTag() == TagREFR)
        return objectOrReference->GetBaseObject();
    return objectOrReference;
}

// A new, empty record of an object kind as the loader would make it; null
// while the kind has no class.
VRK3Object* MakeObject(uint32_t tag) {
    const RecordKind* kind = FindRecordKind(tag);
    if (!kind || !kind->make) return nullptr;
    VRK3Form* made = kind->make();
    // The kind's maker returns a general form. One that is not an object is deleted here, so
    // nothing leaks when null is returned.
    auto* object = dynamic_cast<VRK3Object*>(made);
    if (!object) {
        delete made;
        return nullptr;
    }
    // Fills in the tag only when the new object came without one, so a tag set by its class is
    // kept.
    if (object->GetTag() == 0) object->SetTag(tag);
    return object;
}

VRK3Object* MakeMiscItem(const char* id, const char* name, const char* model, const char*, int32_t, float) {
    VRK3Object* item = MakeObject(TagMISC);
    if (!item) return nullptr;
    item->SetID(id);
    item->SetName(name);
    item->SetModel(model);
    return item;
}

void Store(DataHandler* handler, VRK3Object* object) {
    handler->StoreObject(object);
}

} // namespace

// The value comes from the table, not from the record. "Gold_025" passes the prefix test, matches
// row 3 and gives 25. "Gold_001" matches no row in the loop and gets the final 1, which is its
// value, as does an unlisted object whose id starts with "Gold_". References are not unwrapped
// here as in IsGold, so pass the base object.
int32_t GetGoldValue(VRK3Object* object) {
    if (!object || object->GetTag() != TagMISC) return 1;
    if (!platform::StartsWithNoCase(object->GetID(), "Gold_")) return 1;
    for (int row = 1; row < GoldRowCount; ++row)
        if (GoldTable[row].object == object) return GoldTable[row].value;
    return 1;
}

bool IsGold(VRK3Object* objectOrReference) {
    VRK3Object* object = Base(objectOrReference);
    // A row keeps its pointer even when the loaded record is of the wrong kind, so the tag test is
    // what turns such a record away.
    if (!object || object->GetTag() != TagMISC) return false;
    for (const GoldRow& row : GoldTable)
        if (row.object == object) return true;
    return false;
}

bool IsSoulGem(VRK3Object* objectOrReference) {
    VRK3Object* object = Base(objectOrReference);
    if (!object || object->GetTag() != TagMISC) return false;
    for (const SoulGemRow& row : SoulGemTable)
        if (row.object == object) return true;
    return false;
}

bool IsMarkerObject(VRK3Object* object) {
    if (!object) return false;
    for (const MarkerRow& row : markers)
        if (row.object == object) return true;
    return false;
}

// Compares ids, not table pointers, so it also works before the table is filled and ignores case.
bool IsDoorOrTravelMarker(VRK3Object* object) {
    if (!object) return false;
    const char* id = object->GetID();
    return platform::EqualsNoCase(id, "DoorMarker") || platform::EqualsNoCase(id, "TravelMarker");
}

bool IsBuiltInObject(VRK3Object* object) {
    if (!object) return false;
    // Markers are tested before the modified flag, so they stay built-in even when changed. An
    // effect, gold or soul gem object stops counting once it is modified.
    if (IsMarkerObject(object)) return true;
    if (object->IsModified()) return false;
    for (const EffectRow& row : effects)
        if (row.object == object) return true;
    for (const GoldRow& row : GoldTable)
        if (row.object == object) return true;
    for (const SoulGemRow& row : SoulGemTable)
        if (row.object == object) return true;
    return false;
}

VRK3Object* GetDoorMarker() {
    return markers[DoorMarkerRow].object;
}

VRK3Object* GetTravelMarker() {
    return markers[TravelMarkerRow].object;
}

// Holds until the next CreateBuiltInObjects, which looks the marker up by id again, or
// ForgetBuiltInObjects, which clears it.
void SetTravelMarker(VRK3Object* marker) {
    markers[TravelMarkerRow].object = marker;
}

// Clears the pointers only; no object is deleted.
void ForgetBuiltInObjects() {
    for (MarkerRow& row : markers)
        row.object = nullptr;
    for (GoldRow& row : GoldTable)
        row.object = nullptr;
    for (SoulGemRow& row : SoulGemTable)
        row.object = nullptr;
    for (EffectRow& row : effects)
        row.object = nullptr;
}

// A record already in the store wins over the built-in one. A repeated call finds what the first
// one stored, so it makes no second copies.
void CreateBuiltInObjects(DataHandler* handler) {
    if (!handler) return;
    for (MarkerRow& row : markers) {
        row.object = handler->FindObject(row.id);
        // The assignment inside the condition is intended: the block runs only when the lookup
        // failed and a new object could be made.
        if (!row.object && (row.object = MakeObject(MakeTag("STAT")))) {
            row.object->SetID(row.id);
            row.object->SetModel(row.model);
            Store(handler, row.object);
            row.object->SetModified(false);
        }
        // Applies to markers that were found as well as to those just made.
        if (row.object) row.object->SetPersistent(false);
    }
    for (GoldRow& row : GoldTable) {
        row.object = handler->FindObject(row.id);
        if (row.object) {
            // A mismatch only brings a warning, and the row keeps the record found. The value is
            // compared only when the kind is right: a "Gold_025" worth 30 is reported as lacking
            // the proper value of 25.
            if (row.object->GetTag() != TagMISC)
                ReportWarning("%s is not defined as a Misc Object.\r\n", row.id);
            else if (row.object->GetValue() != row.value)
                ReportWarning("%s does not have the proper value of %d.\r\n", row.id, row.value);
            continue;
        }
        // The model path is built from the id, so "Gold_025" gives "M\Gold_025.NIF".
        std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, "M\\%s.NIF", row.id);
        row.object =
            MakeMiscItem(row.id, "Gold", ScratchBuffers::Buffer1(), "M\\TX_GOLD_001.TGA", row.value, 0.0f);
        if (row.object) Store(handler, row.object);
    }
    for (SoulGemRow& row : SoulGemTable) {
        row.object = handler->FindObject(row.id);
        if (row.object) {
            if (row.object->GetTag() != TagMISC)
                ReportWarning("%s is not defined as a Misc Object.\r\n", row.id);
            continue;
        }
        row.object = MakeMiscItem(row.id, row.name, row.model, row.icon, row.value, row.weight);
        if (row.object) Store(handler, row.object);
    }
    for (EffectRow& row : effects) {
        row.object = handler->FindObject(row.id);
        // An effect found in the store is taken as it is, with no check of its kind.
        if (row.object) continue;
        row.object = MakeObject(MakeTag(row.tag));
        if (!row.object) continue;
        row.object->SetID(row.id);
        const char* model = row.object->GetModel();
        // The table's model is only a fallback for an object that was made without one.
        if (!model || !*model) row.object->SetModel(row.model);
        (void)DefaultBoltWeaponType;
        Store(handler, row.object);
        // Cleared last, after the setters and Store, because IsBuiltInObject accepts an effect
        // only while it is unmodified.
        row.object->SetModified(false);
    }
}
