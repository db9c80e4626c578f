#include "objects/ObjectKinds.h"

#include "objects/GameDataTables.h"
#include "objects/VRK3Birthsign.h"
#include "objects/VRK3Global.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3Sound.h"
#include "objects/VRK3SoundGen.h"
#include "records/DataHandler.h"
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

// After every file: the references the definition kinds held as IDs.
void ResolveBirthsignSpells(DataHandler* handler) {
    LinkList* list = handler->GetRecordList(DataHandler::Birthsigns);
    for (LinkListNode* node = list->Head(); node; node = node->next)
        node->As<VRK3Birthsign>()->ResolveSpells(handler);
}

void ResolveSoundGenerators(DataHandler* handler) {
    LinkList* list = handler->GetRecordList(DataHandler::SoundGens);
    for (LinkListNode* node = list->Head(); node; node = node->next)
        node->As<VRK3SoundGen>()->ResolveReferences(handler);
}

// Lets the loader read a kind's records on its other threads (see RecordKinds.h).
void LoadsInParallel(const char (&tag)[5]) {
    const RecordKind* registered = FindRecordKind(MakeTag(tag));
    if (!registered) return;
    RecordKind kind = *registered;
    kind.loadsInParallel = true;
    RegisterRecordKind(kind);
}

void AddStep(DataHandlerStep step, DataHandlerStepFunction function) {
    RemoveDataHandlerStep(step, function); // registering twice runs a step once
    AddDataHandlerStep(step, function);
}

void RegisterBirthsignText() {
    DefinitionTextKind kind;
    kind.tag = MakeTag("BSGN");
    kind.getName = [](VRK3Form* record) { return static_cast<VRK3Birthsign*>(record)->GetName(); };
    kind.setName = [](VRK3Form* record, const char* name) {
        static_cast<VRK3Birthsign*>(record)->SetName(name);
    };
    kind.getDescription = [](VRK3Form* record) {
        const char* text = static_cast<VRK3Birthsign*>(record)->GetDescription();
        return text ? text : "";
    };
    kind.setDescription = [](VRK3Form* record, const char* text) {
        static_cast<VRK3Birthsign*>(record)->SetDescription(text);
    };
    RegisterDefinitionTextKind(kind);
}

} // namespace

void RegisterObjectKinds() {
    Register("ACTI", &Make<VRK3ObjectACTI>);
    Register("STAT", &Make<VRK3ObjectSTAT>);
    Register("SPEL", &Make<VRK3ObjectSPEL>);
    Register("ENCH", &Make<VRK3ObjectENCH>);
    Register("ALCH", &Make<VRK3ObjectALCH>);
    Register("GLOB", &Make<VRK3Global>, &Copy<VRK3Global>);
    Register("SOUN", &Make<VRK3Sound>, &Copy<VRK3Sound>, &SoundID);
    Register("SNDG", &Make<VRK3SoundGen>, &Copy<VRK3SoundGen>, &SoundGenID);
    Register("BSGN", &Make<VRK3Birthsign>, &Copy<VRK3Birthsign>);
    RegisterGameDataTables();
    RegisterBirthsignText();
    AddStep(DataHandlerStep::Initialize, &ResolveSoundGenerators);
    AddStep(DataHandlerStep::Initialize, &ResolveBirthsignSpells);
    // Their Loads read only their record and fill only the new object.
    LoadsInParallel("ACTI");
    LoadsInParallel("STAT");
}
