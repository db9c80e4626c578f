#include "objects/ObjectKinds.h"

#include "objects/GameDataNames.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectLIGH.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3Race.h"
#include "records/DataHandler.h"
#include "records/HintGuide.h"
#include "records/ImportTextFile.h"
#include "records/LinkList.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"

namespace {

template <class Record>
VRK3Form* Make() {
    return new Record();
}

template <class Record> const char* RecordIDOf(VRK3Form* record) {
    return static_cast<Record*>(record)->GetRecordID();
}

template <class Record> void CopyRecord(VRK3Form* target, VRK3Form* source) {
    static_cast<Record*>(target)->CopyFrom(static_cast<Record*>(source));
}

void RegisterObject(const char (&tag)[5], VRK3Form* (*make)()) {
    RecordKind kind;
    kind.tag = MakeTag(tag);
    kind.make = make;
    RegisterRecordKind(kind);
}

// A definition kind of a record list: its own ID and its own copy.
template <class Record> void RegisterDefinition(const char (&tag)[5]) {
    RecordKind kind;
    kind.tag = MakeTag(tag);
    kind.make = &Make<Record>;
    kind.lookupID = &RecordIDOf<Record>;
    kind.copy = &CopyRecord<Record>;
    RegisterRecordKind(kind);
}

// The name and description columns of the race and class text files.
template <class Record> void RegisterDefinitionText(const char (&tag)[5]) {
    DefinitionTextKind kind;
    kind.tag = MakeTag(tag);
    kind.getName = [](VRK3Form* record) { return record->GetID(); };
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

// After the last file: what the definition records name becomes records.
void ResolveFactions(DataHandler* handler) {
    for (LinkListNode* node = handler->GetRecordList(DataHandler::Factions)->Head(); node; node = node->next)
        if (auto* faction = node->As<VRK3Faction>(); faction && faction->GetTag() == MakeTag("FACT"))
            faction->ResolveReactions(handler);
}

// Added once however often the kinds are registered.
void AddStep(DataHandlerStep step, DataHandlerStepFunction function) {
    RemoveDataHandlerStep(step, function);
    AddDataHandlerStep(step, function);
}

} // namespace

void RegisterObjectKinds() {
    RegisterObject("ACTI", &Make<VRK3ObjectACTI>);
    RegisterObject("STAT", &Make<VRK3ObjectSTAT>);
    RegisterObject("LIGH", &Make<VRK3ObjectLIGH>);
    RegisterObject("BODY", &Make<VRK3ObjectBODY>);
    RegisterDefinition<VRK3Race>("RACE");
    RegisterDefinition<VRK3Class>("CLAS");
    RegisterDefinition<VRK3Faction>("FACT");
    RegisterDefinitionText<VRK3Race>("RACE");
    RegisterDefinitionText<VRK3Class>("CLAS");
    HintGuideServices hints = GetHintGuideServices();
    hints.skillName = &GetSkillName;
    SetHintGuideServices(hints);
    AddStep(DataHandlerStep::Initialize, &BuildRaceBodyParts);
    AddStep(DataHandlerStep::Initialize, &ResolveFactions);
}
