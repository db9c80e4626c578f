#include "objects/ObjectKinds.h"

#include "objects/GameDataTables.h"
#include "objects/SkillTables.h"
#include "objects/VRK3Birthsign.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3Global.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectAPPA.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectBOOK.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectDOOR.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectINGR.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "objects/VRK3ObjectLIGH.h"
#include "objects/VRK3ObjectLOCK.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectPROB.h"
#include "objects/VRK3ObjectREPA.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3ObjectWEAP.h"
#include "objects/VRK3Race.h"
#include "objects/VRK3Sound.h"
#include "objects/VRK3SoundGen.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/HintGuide.h"
#include "records/ImportTextFile.h"
#include "records/LinkList.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"

namespace {

template <class Record> VRK3Form* Make() {
    return new Record();
}

// The definition kinds copy a later file's record through their own CopyFrom.
template <class Record> void Copy(VRK3Form* target, VRK3Form* source) {
    static_cast<Record*>(target)->CopyFrom(static_cast<Record*>(source));
}

// Races, classes and factions answer GetID with their name; the store finds them by their ID.
template <class Record> const char* RecordIDOf(VRK3Form* record) {
    return static_cast<Record*>(record)->GetRecordID();
}

const char* SoundID(VRK3Form* record) {
    return static_cast<VRK3Sound*>(record)->GetSoundID();
}
const char* SoundGenID(VRK3Form* record) {
    return static_cast<VRK3SoundGen*>(record)->GetSoundGenID();
}

void Register(const char (&tag)[5], VRK3Form* (*make)(), void (*copy)(VRK3Form*, VRK3Form*) = nullptr,
              const char* (*lookupID)(VRK3Form*) = nullptr) {
    RecordKind kind;
    kind.tag = MakeTag(tag);
    kind.make = make;
    kind.copy = copy;
    kind.lookupID = lookupID;
    RegisterRecordKind(kind);
}

template <class Record> void RegisterDefinition(const char (&tag)[5]) {
    Register(tag, &Make<Record>, &Copy<Record>, &RecordIDOf<Record>);
}

// After every file: the references the definition kinds held as IDs.
template <class Record, void (Record::*Resolve)(DataHandler*)>
void ResolveList(DataHandler* handler, DataHandler::RecordListKind kind, uint32_t tag) {
    LinkList* list = handler->GetRecordList(kind);
    for (LinkListNode* node = list->Head(); node; node = node->next)
        if (auto* record = node->As<Record>(); record && record->GetTag() == tag) (record->*Resolve)(handler);
}

void ResolveBirthsignSpells(DataHandler* handler) {
    ResolveList<VRK3Birthsign, &VRK3Birthsign::ResolveSpells>(handler, DataHandler::Birthsigns,
                                                              MakeTag("BSGN"));
}

void ResolveSoundGenerators(DataHandler* handler) {
    ResolveList<VRK3SoundGen, &VRK3SoundGen::ResolveReferences>(handler, DataHandler::SoundGens,
                                                                MakeTag("SNDG"));
}

void ResolveRaceSpells(DataHandler* handler) {
    ResolveList<VRK3Race, &VRK3Race::ResolveSpells>(handler, DataHandler::Races, MakeTag("RACE"));
}

void ResolveFactions(DataHandler* handler) {
    ResolveList<VRK3Faction, &VRK3Faction::ResolveReactions>(handler, DataHandler::Factions, MakeTag("FACT"));
}

// Sets one of a registered kind's flags (see RecordKinds.h): loadsInParallel
// lets the loader read its records on its other threads, resolvesApart lets
// the store resolve them on its load threads.
void SetKindFlag(uint32_t tag, bool RecordKind::*flag) {
    const RecordKind* registered = FindRecordKind(tag);
    if (!registered) return;
    RecordKind kind = *registered;
    kind.*flag = true;
    RegisterRecordKind(kind);
}

void AddStep(DataHandlerStep step, DataHandlerStepFunction function) {
    RemoveDataHandlerStep(step, function); // registering twice runs a step once
    AddDataHandlerStep(step, function);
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
    return object->GetTag() == TagENCH && user->GetEnchantment() == object;
}

// The name and description columns of the race & class and birthsign & region text files.
template <class Record>
void RegisterDefinitionText(const char (&tag)[5], const char* (*getName)(VRK3Form* record)) {
    DefinitionTextKind kind;
    kind.tag = MakeTag(tag);
    kind.getName = getName;
    kind.setName = [](VRK3Form* record, const char* name) { static_cast<Record*>(record)->SetName(name); };
    kind.getDescription = [](VRK3Form* record) -> const char* {
        const char* text = static_cast<Record*>(record)->GetDescription();
        return text ? text : "";
    };
    kind.setDescription = [](VRK3Form* record, const char* text) {
        static_cast<Record*>(record)->SetDescription(text);
    };
    RegisterDefinitionTextKind(kind);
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
    Register("ACTI", &Make<VRK3ObjectACTI>);
    Register("STAT", &Make<VRK3ObjectSTAT>);
    Register("LIGH", &Make<VRK3ObjectLIGH>);
    Register("BODY", &Make<VRK3ObjectBODY>);
    Register("SPEL", &Make<VRK3ObjectSPEL>);
    Register("ENCH", &Make<VRK3ObjectENCH>);
    Register("ALCH", &Make<VRK3ObjectALCH>);
    Register("GLOB", &Make<VRK3Global>, &Copy<VRK3Global>);
    Register("SOUN", &Make<VRK3Sound>, &Copy<VRK3Sound>, &SoundID);
    Register("SNDG", &Make<VRK3SoundGen>, &Copy<VRK3SoundGen>, &SoundGenID);
    Register("BSGN", &Make<VRK3Birthsign>, &Copy<VRK3Birthsign>);
    RegisterDefinition<VRK3Race>("RACE");
    RegisterDefinition<VRK3Class>("CLAS");
    RegisterDefinition<VRK3Faction>("FACT");
    Register("APPA", &Make<VRK3ObjectAPPA>);
    Register("ARMO", &Make<VRK3ObjectARMO>);
    Register("BOOK", &Make<VRK3ObjectBOOK>);
    Register("CLOT", &Make<VRK3ObjectCLOT>);
    Register("DOOR", &Make<VRK3ObjectDOOR>);
    Register("INGR", &Make<VRK3ObjectINGR>);
    Register("LEVC", &Make<VRK3ObjectLEVC>);
    Register("LEVI", &Make<VRK3ObjectLEVI>);
    Register("LOCK", &Make<VRK3ObjectLOCK>);
    Register("MISC", &Make<VRK3ObjectMISC>);
    Register("PROB", &Make<VRK3ObjectPROB>);
    Register("REPA", &Make<VRK3ObjectREPA>);
    Register("WEAP", &Make<VRK3ObjectWEAP>);
    // A weapon record tagged AMMO reads as a weapon and keeps its tag, so what
    // a weapon's copy of such a record writes also loads again.
    Register("AMMO", &Make<VRK3ObjectWEAP>);
    RegisterGameDataTables();
    RegisterDefinitionText<VRK3Birthsign>(
        "BSGN", [](VRK3Form* record) { return static_cast<VRK3Birthsign*>(record)->GetName(); });
    // A race's and a class's GetID is its display name.
    RegisterDefinitionText<VRK3Race>("RACE", [](VRK3Form* record) { return record->GetID(); });
    RegisterDefinitionText<VRK3Class>("CLAS", [](VRK3Form* record) { return record->GetID(); });
    HintGuideServices hints = GetHintGuideServices();
    hints.skillName = &GetSkillName;
    SetHintGuideServices(hints);
    // In the order the loader resolves them after the last file.
    AddStep(DataHandlerStep::Initialize, &BuildRaceBodyParts);
    AddStep(DataHandlerStep::Initialize, &ResolveSoundGenerators);
    AddStep(DataHandlerStep::Initialize, &ResolveRaceSpells);
    AddStep(DataHandlerStep::Initialize, &ResolveFactions);
    AddStep(DataHandlerStep::Initialize, &ResolveBirthsignSpells);
    EnchantableItemQueries items;
    items.isScroll = [](VRK3Object* book) {
        const auto* scroll = dynamic_cast<VRK3ObjectBOOK*>(book);
        return scroll && scroll->IsScroll();
    };
    items.isAmmo = [](VRK3Object* weapon) {
        const auto* ammo = dynamic_cast<VRK3ObjectWEAP*>(weapon);
        return ammo && ammo->IsAmmo();
    };
    SetEnchantableItemQueries(items);
    SetObjectUseTest(TagLEVC, &LeveledCreatureUses);
    SetObjectUseTest(MakeTag("LEVI"), &LeveledItemUses);
    for (uint32_t tag : {MakeTag("ARMO"), MakeTag("BOOK"), MakeTag("CLOT"), MakeTag("WEAP"), MakeTag("AMMO")})
        SetObjectUseTest(tag, &EnchantedItemUses);
    // Their Loads read only their record and fill only the new object. A
    // light's Load read ahead leaves the View menu's radius switch to the
    // store's thread.
    for (uint32_t tag : {MakeTag("ACTI"), MakeTag("STAT"), MakeTag("BODY"), MakeTag("RACE"), MakeTag("CLAS"),
                         MakeTag("FACT"), MakeTag("APPA"), MakeTag("ARMO"), MakeTag("BOOK"), MakeTag("CLOT"),
                         MakeTag("DOOR"), MakeTag("INGR"), MakeTag("LEVC"), MakeTag("LEVI"), MakeTag("LOCK"),
                         MakeTag("MISC"), MakeTag("PROB"), MakeTag("REPA"), MakeTag("WEAP"), MakeTag("AMMO"),
                         MakeTag("SPEL"), MakeTag("ENCH"), MakeTag("ALCH"), MakeTag("LIGH")})
        SetKindFlag(tag, &RecordKind::loadsInParallel);
    // Their Resolve reads the ID map, the scripts' and sounds' lists and, of
    // another record, only an enchantment's cast type, which no Resolve
    // changes; it writes only the object's own links, flags and reports, and
    // an enchantment's use count through CountUse. Statics and body parts
    // have nothing to resolve. A leveled list's reads the ID map (and the
    // unread records' IDs) and writes its own entries, reports and flags;
    // the uses it gives its entries, which a creature's or NPC's Resolve
    // reads, are held for the walk to give in its place (HeldOwnerUses).
    // An enchantment's or a potion's reads besides its own effects and the
    // game's tables (the magic effects' flags and costs, the settings), which
    // no Resolve changes, and writes its own effects, cost, charge or value
    // and flags: of an enchantment, the items read only its tag, ID and cast
    // type, which its Resolve leaves as they are.
    for (uint32_t tag : {MakeTag("ACTI"), MakeTag("STAT"), MakeTag("BODY"), MakeTag("APPA"), MakeTag("ARMO"),
                         MakeTag("BOOK"), MakeTag("CLOT"), MakeTag("DOOR"), MakeTag("INGR"), MakeTag("LOCK"),
                         MakeTag("MISC"), MakeTag("PROB"), MakeTag("REPA"), MakeTag("WEAP"), MakeTag("AMMO"),
                         MakeTag("LIGH"), MakeTag("LEVC"), MakeTag("LEVI"), MakeTag("ENCH"), MakeTag("ALCH")})
        SetKindFlag(tag, &RecordKind::resolvesApart);
    // A spell's Resolve is as an enchantment's, and reports nothing; the
    // spells resolve before the objects (DataHandler::ResolveSpells).
    SetKindFlag(MakeTag("SPEL"), &RecordKind::resolvesApart);
    RecordKind light = *FindRecordKind(MakeTag("LIGH"));
    light.finishReadAhead = [](VRK3Form* record, PreparedRecord&) {
        static_cast<VRK3ObjectLIGH*>(record)->FinishReadAhead();
    };
    RegisterRecordKind(light);
}
