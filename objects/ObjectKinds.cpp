#include "objects/ObjectKinds.h"

#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectAPPA.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectBOOK.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectDOOR.h"
#include "objects/VRK3ObjectINGR.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "objects/VRK3ObjectLOCK.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectPROB.h"
#include "objects/VRK3ObjectREPA.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3ObjectWEAP.h"
#include "records/CellServices.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"

namespace {
template <class Record> VRK3Form* Make() {
    return new Record();
}

template <class Record> void Register(const char (&tag)[5]) {
    RecordKind kind;
    kind.tag = MakeTag(tag);
    kind.make = &Make<Record>;
    RegisterRecordKind(kind);
}

constexpr uint32_t TagENCH = MakeTag("ENCH");
constexpr uint32_t TagCREA = MakeTag("CREA");
constexpr uint32_t TagNPC_ = MakeTag("NPC_");
constexpr uint32_t TagLEVC = MakeTag("LEVC");

template <class List> bool Contains(VRK3Object* user, VRK3Object* object) {
    const auto* list = dynamic_cast<List*>(user);
    return list && list->Contains(object);
}

// The users of an edited object that are saved again with it.
bool LeveledCreatureUses(VRK3Object* user, VRK3Object* object) {
    const uint32_t tag = object->GetTag();
    return (tag == TagCREA || tag == TagNPC_ || tag == TagLEVC) && Contains<VRK3ObjectLEVC>(user, object);
}

bool LeveledItemUses(VRK3Object* user, VRK3Object* object) {
    return IsItemTag(object->GetTag()) && Contains<VRK3ObjectLEVI>(user, object);
}

bool EnchantedItemUses(VRK3Object* user, VRK3Object* object) {
    return object->GetTag() == TagENCH && reinterpret_cast<VRK3Object*>(user->GetEnchantment()) == object;
}

} // namespace

bool IsItemTag(uint32_t tag) {
    constexpr uint32_t notItems[] = {MakeTag("DOOR"), TagENCH,         TagCREA,         TagLEVC,
                                     MakeTag("ACTI"), MakeTag("SPEL"), MakeTag("BODY"), MakeTag("STAT"),
                                     MakeTag("CONT"), TagNPC_};
    for (uint32_t other : notItems)
        if (tag == other) return false;
    return true;
}

void RegisterObjectKinds() {
    Register<VRK3ObjectACTI>("ACTI");
    Register<VRK3ObjectSTAT>("STAT");
    Register<VRK3ObjectAPPA>("APPA");
    Register<VRK3ObjectBOOK>("BOOK");
    Register<VRK3ObjectARMO>("ARMO");
    Register<VRK3ObjectCLOT>("CLOT");
    Register<VRK3ObjectDOOR>("DOOR");
    Register<VRK3ObjectINGR>("INGR");
    Register<VRK3ObjectLEVC>("LEVC");
    Register<VRK3ObjectLEVI>("LEVI");
    Register<VRK3ObjectLOCK>("LOCK");
    Register<VRK3ObjectMISC>("MISC");
    Register<VRK3ObjectPROB>("PROB");
    Register<VRK3ObjectREPA>("REPA");
    Register<VRK3ObjectWEAP>("WEAP");
    // A weapon record tagged AMMO reads as a weapon and keeps its tag, so what
    // a weapon's copy of such a record writes also loads again.
    Register<VRK3ObjectWEAP>("AMMO");

    SetObjectUseTest(TagLEVC, &LeveledCreatureUses);
    SetObjectUseTest(MakeTag("LEVI"), &LeveledItemUses);
    for (uint32_t tag : {MakeTag("ARMO"), MakeTag("BOOK"), MakeTag("CLOT"), MakeTag("WEAP"), MakeTag("AMMO")})
        SetObjectUseTest(tag, &EnchantedItemUses);
}
