/*
 * Fills the store with one sample of many item kinds, a container and leveled lists, and can later
 * alter some of them as a second set of changes. Item and Leveled register a bare record and
 * return it to be filled, or null when the store refuses it, which skips that block and clears the
 * result. Sword and arrow outlive their blocks because the chest and the loot list refer to them.
 * ChangeSampleItems finds its records by ID, so it depends on AddSampleItems having filled the
 * store.
 */
#include "SampleItems.h"

#include "actors/VRK3ObjectCONT.h"
#include "objects/VRK3ObjectAPPA.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectBOOK.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectDOOR.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectINGR.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "objects/VRK3ObjectLOCK.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectPROB.h"
#include "objects/VRK3ObjectREPA.h"
#include "objects/VRK3ObjectWEAP.h"
#include "records/DataHandler.h"

#include <cstdio>

namespace {

// The record is added with only ID, model and name; the caller fills the rest through the returned
// pointer. A refused record is deleted here, so null is the only result the caller has to guard
// against.
template <class Kind>
Kind* Item(DataHandler& handler, const char* id, const char* model, const char* name, bool* ok) {
    auto* item = new Kind();
    item->SetID(id);
    item->SetModel(model);
    item->StoreName(name);
    if (!handler.AddNewObject(item)) {
        std::fprintf(stderr, "make-sample-data: cannot add '%s'\n", id);
        delete item;
        *ok = false;
        return nullptr;
    }
    return item;
}

// Works like Item for lists, which are given neither a model nor a name here.
template <class Kind> Kind* Leveled(DataHandler& handler, const char* id, bool* ok) {
    auto* list = new Kind();
    list->SetID(id);
    if (handler.AddNewObject(list)) return list;
    std::fprintf(stderr, "make-sample-data: cannot add '%s'\n", id);
    delete list;
    *ok = false;
    return nullptr;
}

// Gives null both when the ID is unknown and when the record is of another kind, so one test by
// the caller covers both.
template <class Kind> Kind* Find(DataHandler& handler, const char* id) {
    return dynamic_cast<Kind*>(handler.FindObject(id));
}

} // namespace

bool AddSampleItems(DataHandler& handler) {
    bool ok = true;
    if (auto* retort =
            Item<VRK3ObjectAPPA>(handler, "sample_retort", "i\\Sample_Bottle.NIF", "Retort", &ok)) {
        retort->SetIcon("i\\sample_bottle.tga");
        retort->GetData() = {3, 1.5f, 2.0f, 40};
    }
    if (auto* root = Item<VRK3ObjectINGR>(handler, "sample_root", "i\\Sample_Root.NIF", "Bitter Root", &ok)) {
        root->SetIcon("i\\sample_root.tga");
        root->GetData().weight = 0.1f;
        root->GetData().value = 2;
    }
    if (auto* pick = Item<VRK3ObjectLOCK>(handler, "sample_pick", "i\\Sample_Pick.NIF", "Lockpick", &ok))
        pick->GetData() = {0.25f, 20, 1.25f, 25};
    if (auto* probe = Item<VRK3ObjectPROB>(handler, "sample_probe", "i\\Sample_Pick.NIF", "Probe", &ok))
        probe->GetData() = {0.25f, 15, 1.0f, 25};
    if (auto* tongs = Item<VRK3ObjectREPA>(handler, "sample_tongs", "i\\Sample_Pick.NIF", "Tongs", &ok))
        tongs->GetData() = {2.0f, 10, 0.75f, 10};
    if (auto* key = Item<VRK3ObjectMISC>(handler, "sample_key", "m\\Gold_001.NIF", "Cellar Key", &ok)) {
        key->SetKey(true);
        key->GetData().weight = 0.1f;
    }
    if (auto* door = Item<VRK3ObjectDOOR>(handler, "sample_door", "d\\Sample_Door.NIF", "Cellar Door", &ok)) {
        // Both sounds come from the sample game data and are looked up at once, so that has to be
        // added before the items.
        door->SetOpenSound(handler.GetSound("sample_sound_bell"));
        door->SetCloseSound(handler.GetSound("sample_sound_chime"));
        door->SetScriptRecord(handler.FindScript("sample_lever_script"));
    }
    if (auto* helm = Item<VRK3ObjectARMO>(handler, "sample_helm", "i\\Sample_Helm.NIF", "Iron Helm", &ok)) {
        helm->SetIcon("i\\sample_helm.tga");
        // The values are matched to the fields by position, so a change in the order of the
        // struct's fields would shift them without a word.
        helm->GetData() = {0, 3.0f, 60, 120, 15, 10};
        helm->GetParts()[0].slot = 0;
        // Found by ID among the sample game data; the cast gives null if the ID belongs to another
        // kind of record.
        helm->SetEnchantment(dynamic_cast<VRK3ObjectENCH*>(handler.FindObject("sample_ench_shield")));
    }
    if (auto* robe = Item<VRK3ObjectCLOT>(handler, "sample_robe", "i\\Sample_Robe.NIF", "Grey Robe", &ok)) {
        robe->GetData().type = VRK3ObjectCLOT::Robe;
        robe->GetData().weight = 2.5f;
        robe->GetData().value = 7;
        robe->GetParts()[0].slot = 3;
        // Names the robe's body part from the sample definitions by ID, not by pointer.
        robe->GetParts()[0].male.SetID("c_sample_robe_chest");
    }
    if (auto* book =
            Item<VRK3ObjectBOOK>(handler, "sample_book", "i\\Sample_Book.NIF", "The Quiet Inn", &ok)) {
        book->GetData() = {1.0f, 25, 0, 17, 0};
        book->SetText("<p>The inn was quiet that night.\r\n<br>Nobody spoke of the well.");
    }
    // Declared outside an if, unlike the items above, because the chest and the loot list below
    // need it.
    auto* sword = Item<VRK3ObjectWEAP>(handler, "sample_sword", "w\\Sample_Sword.NIF", "Short Sword", &ok);
    if (sword) {
        VRK3ObjectWEAP::Data& data = sword->GetData();
        data.weight = 8.0f;
        data.value = 30;
        data.health = 600;
        data.speed = 1.25f;
        data.reach = 1.0f;
        // Gives 2, 4, 6 and so on, so index 5 gets 12 and no two neighbouring damage values are
        // equal.
        for (int i = 0; i < VRK3ObjectWEAP::DamageCount; ++i)
            data.damage[i] = static_cast<uint8_t>(2 + 2 * i);
    }
    auto* arrow = Item<VRK3ObjectWEAP>(handler, "sample_arrow", "i\\Sample_Arrow.NIF", "Iron Arrow", &ok);
    if (arrow) {
        arrow->GetData().type = 12;
        arrow->GetData().weight = 0.1f;
        arrow->GetData().damage[VRK3ObjectWEAP::ChopMin] = 1;
        arrow->GetData().damage[VRK3ObjectWEAP::ChopMax] = 4;
    }
    if (auto* chest = Item<VRK3ObjectCONT>(handler, "sample_chest", "x\\Sample_Crate.NIF", "Chest", &ok)) {
        chest->SetCapacity(150.0f);
        // A refused sword or arrow is left out, and the chest is still made with what remains.
        if (sword) chest->GetInventory().AddObject(sword, 1, true);
        if (arrow) chest->GetInventory().AddObject(arrow, 20, true);
    }
    if (auto* loot = Leveled<VRK3ObjectLEVI>(handler, "sample_loot", &ok)) {
        loot->GetList().SetFlags(VRK3ObjectLEVI::AllLevelsFlag);
        // The second argument is the level: the sword is on the list from level 1 and the arrow
        // from level 3, already in ascending order.
        if (sword) loot->GetList().Append(sword, 1);
        if (arrow) loot->GetList().Append(arrow, 3);
    }
    // Made before the list that contains it. It stays empty itself, so the pair shows one leveled
    // list nested in another.
    auto* few = Leveled<VRK3ObjectLEVC>(handler, "sample_pack_few", &ok);
    if (auto* pack = Leveled<VRK3ObjectLEVC>(handler, "sample_pack", &ok)) {
        pack->GetList().SetChanceNone(25);
        if (few) pack->GetList().Append(few, 2);
    }
    return ok;
}

bool ChangeSampleItems(DataHandler& handler) {
    auto* sword = Find<VRK3ObjectWEAP>(handler, "sample_sword");
    auto* probe = Find<VRK3ObjectPROB>(handler, "sample_probe");
    auto* loot = Find<VRK3ObjectLEVI>(handler, "sample_loot");
    auto* root = Find<VRK3ObjectINGR>(handler, "sample_root");
    // All four are found before the first is touched, so a false result here means nothing was
    // changed.
    if (!sword || !probe || !loot || !root) return false;
    sword->SetName("Rusty Short Sword");
    sword->GetData().value = 12;
    // Marks the record as changed once its new name and value are set; the probe and the loot list
    // are marked the same way.
    sword->SetModified(true);
    // Deletion is a flag on the record, which stays in the store and is marked as modified like
    // any other change.
    probe->SetDeleted(true);
    probe->SetModified(true);
    loot->GetList().Append(root, 2);
    // Append puts the root last, so the levels read 1, 3, 2 until the sort below brings them to 1,
    // 2, 3.
    loot->SortByLevel();
    loot->SetModified(true);
    bool ok = true;
    // A new record among the changes, made with the same helper as the first items; if it is
    // refused, the changes above remain and the result is false.
    if (auto* scroll =
            Item<VRK3ObjectBOOK>(handler, "sample_scroll", "i\\Sample_Book.NIF", "Scroll of Sparks", &ok)) {
        // A scroll is a book record too; its third value is 1 where the book above has 0.
        scroll->GetData() = {0.2f, 50, 1, -1, 0};
        scroll->SetText("<p>Read aloud.");
    }
    return ok;
}
