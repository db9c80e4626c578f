/*
 * Builds a small in-memory world that scripts can be compiled, linked and run against. A
 * ScriptWorld owns the data handler, fills it with fixture records and installs callbacks through
 * which the script and cell code reach placed references and their locals. Those callbacks find
 * the world through one static pointer, so only one world may exist at a time. AddStandardRecords
 * supplies the names that the expected bytes and messages in the tests depend on; single records
 * can be added before or after it.
 */
#pragma once
// A small data set for the script tests: objects of the kinds the compiler's
// lookups name, placed references, scripts with locals, globals, sounds,
// topics, factions, races, regions and a cell, with the script services of
// placed references installed for the scope. Shared by the unit tests, the fuzz target and the
// benchmark.
#include "objects/VRK3Global.h"
#include "records/BoundObject.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/Script.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace script_test {

// An object of any kind, with an ID and perhaps a script.
class FixtureObject : public BoundObject {
public:
    FixtureObject(std::uint32_t tag, const char* id) {
        SetTag(tag);
        SetID(id);
        SetPersistent(true);
    }
    Script* GetScript() override { return script; }
    // Borrowed: the script belongs to the handler's list, and null means the object has none.
    Script* script = nullptr;
};

// A placed reference of an object.
class FixtureReference : public VRK3Object {
public:
    explicit FixtureReference(VRK3Object* base) : base_(base) { SetTag(MakeTag("REFR")); }
    VRK3Object* GetBaseObject() override { return base_; }

private:
    VRK3Object* base_;
};

// The two lists are what the references callback hands out by index; Place uses only the first, so
// the second stays empty unless a test fills it.
class FixtureCell : public VRK3Form {
public:
    explicit FixtureCell(const char* name) : name_(name) { SetTag(MakeTag("CELL")); }
    const char* GetID() override { return name_.c_str(); }
    ObjectList references[2];

private:
    std::string name_;
};

// A record of a kind the store keeps in a list: sound, topic, faction, race,
// region. A topic's type is its identity index.
class FixtureRecord : public VRK3Form {
public:
    FixtureRecord(std::uint32_t tag, const char* id, std::uint32_t type = 0) : id_(id), type_(type) {
        SetTag(tag);
    }
    const char* GetID() override { return id_.c_str(); }
    // The number tells topics apart by type: the tests' "lost_ring" carries 4 and is reported as a
    // Journal. Other kinds leave it at 0.
    std::uint32_t GetIdentityIndex() override { return type_; }

private:
    std::string id_;
    std::uint32_t type_;
};

// Copying is deleted because the installed callbacks point at this one object.
class ScriptWorld {
public:
    ScriptWorld() {
        // Set before the callbacks are installed, as they capture nothing and read this pointer
        // when called.
        current_ = this;
        CellServices cells;
        cells.references = [](VRK3Form* cell, int list) -> ObjectList* {
            return &static_cast<FixtureCell*>(cell)->references[list];
        };
        cells.isInterior = [](VRK3Form*) { return true; };
        SetCellServices(cells);
        ScriptServices services;
        // A reference has locals only after LocalsOf was called for it; until then the lookup
        // gives null, even when its object has a script.
        services.referenceLocals = [](VRK3Object* reference) -> ScriptLocals* {
            const auto found = current_->referenceLocals.find(reference);
            return found == current_->referenceLocals.end() ? nullptr : found->second.get();
        };
        // The services in force before are kept so that the destructor can put them back.
        previous_ = SetScriptServices(services);
        cell_ = new FixtureCell("Quenlith Harbour");
        // This cell goes in first, so it is the head of the list, where a test looks for the
        // references that Place added.
        handler.GetCells()->Append(cell_);
    }
    ~ScriptWorld() {
        // The handler is emptied while the callbacks and the static pointer still work, since
        // clearing may ask a cell for its references. Only then are the services taken away.
        handler.ClearData();
        SetScriptServices(previous_);
        SetCellServices({});
        current_ = nullptr;
    }
    ScriptWorld(const ScriptWorld&) = delete;
    ScriptWorld& operator=(const ScriptWorld&) = delete;

    FixtureObject* AddObject(const char* tag, const char* id) {
        auto* object = new FixtureObject(MakeTag5(tag), id);
        handler.StoreObject(object);
        return object;
    }
    // The same object may be placed more than once; each call makes a separate reference in the
    // first cell.
    FixtureReference* Place(VRK3Object* object) {
        auto* reference = new FixtureReference(object);
        cell_->references[0].Append(reference);
        return reference;
    }
    // A script compiled from the source and added to the store.
    Script* AddScript(const char* source) {
        ScriptCompiler compiler;
        auto* script = new Script();
        script->SetText(source);
        // A source that does not compile is still added, with its text but no bytecode, so a test
        // sees the mistake only in what it checks later. The final false leaves the script
        // unlinked; tests of linking pass true.
        if (compiler.Compile(source))
            script->SetCompiledData(compiler.GetHeader(), compiler.GetData(), compiler.GetVarNames(), false);
        handler.GetRecordList(DataHandler::Scripts)->Append(script);
        return script;
    }
    VRK3Global* AddGlobal(const char* id, char type, float value) {
        auto* global = new VRK3Global();
        global->SetID(id);
        global->SetType(type);
        global->SetValue(value);
        handler.GetRecordList(DataHandler::Globals)->Append(global);
        return global;
    }
    // Nothing here checks that the tag fits the list, so the caller must pass a matching pair such
    // as Sounds and "SOUN".
    FixtureRecord* AddRecord(DataHandler::RecordListKind list, const char* tag, const char* id,
                             std::uint32_t type = 0) {
        auto* record = new FixtureRecord(MakeTag5(tag), id, type);
        handler.GetRecordList(list)->Append(record);
        return record;
    }
    FixtureCell* AddCell(const char* name) {
        auto* cell = new FixtureCell(name);
        handler.GetCells()->Append(cell);
        return cell;
    }
    ScriptLocals* LocalsOf(VRK3Object* reference, std::uint32_t shorts, std::uint32_t longs,
                           std::uint32_t floats) {
        // A second call for the same reference replaces its set and makes the pointer returned
        // earlier invalid. The counts should fit the reference's script: guard, with one long and
        // one short, takes 1, 1, 0.
        auto& locals = referenceLocals[reference];
        locals = std::make_unique<ScriptLocals>();
        locals->Reset(shorts, longs, floats);
        return locals.get();
    }

    // The records the golden scripts name.
    void AddStandardRecords() {
        const struct {
            const char* tag;
            const char* id;
        } objects[] = {
            {"MISC", "gold_001"}, {"REPA", "hammer"},   {"WEAP", "iron_sword"}, {"AMMO", "arrow"},
            {"LEVC", "lev_crea"}, {"LEVI", "lev_item"}, {"CREA", "mudcrab"},    {"NPC_", "player"},
            {"NPC_", "guard"},    {"SPEL", "fireball"}, {"STAT", "rock"},       {"ACTI", "lever"},
            {"DOOR", "door_01"},  {"MISC", "ab"},       {"MISC", "key"},        {"NPC_", "watchman"},
        };
        for (const auto& entry : objects)
            AddObject(entry.tag, entry.id);
        // The casts hold because AddObject created these objects as FixtureObject just above.
        lever = static_cast<FixtureObject*>(handler.FindObject("lever"));
        guard = static_cast<FixtureObject*>(handler.FindObject("guard"));
        leverScript = AddScript("Begin LeverScript\r\nshort state\r\nfloat angle\r\nEnd\r\n");
        guardScript = AddScript("Begin GuardScript\r\nlong alarm\r\nshort seen\r\nEnd\r\n");
        questScript = AddScript("Begin QuestScript\r\nshort stage\r\nfloat timer\r\nEnd\r\n");
        // Assigning the scripts to objects is what makes them count as used. The quest script is
        // given to no object and serves as a global script.
        lever->script = leverScript;
        guard->script = guardScript;
        // Only five of the sixteen objects are placed; the rest, such as door_01, exist as objects
        // without a reference.
        leverReference = Place(lever);
        guardReference = Place(guard);
        Place(handler.FindObject("mudcrab"));
        Place(handler.FindObject("player"));
        Place(handler.FindObject("watchman"));
        AddGlobal("GameHour", 'f', 12.5f);
        AddGlobal("PCRace", 's', 3.0f);
        AddGlobal("TotalGold", 'l', 1000.0f);
        AddRecord(DataHandler::Sounds, "SOUN", "Door Open");
        AddRecord(DataHandler::Dialogues, "DIAL", "rumors");
        AddRecord(DataHandler::Dialogues, "DIAL", "lost_ring", 4);
        AddRecord(DataHandler::Factions, "FACT", "Lamplighters");
        AddRecord(DataHandler::Races, "RACE", "Valeborn");
        AddRecord(DataHandler::Regions, "REGN", "Ashen Coast");
        AddCell("Lighthouse");
    }

    // Tags from four-letter text.
    static std::uint32_t MakeTag5(const char* tag) {
        // The first letter lands in the lowest byte: "MISC" gives 0x4353494D. The inner casts keep
        // a negative char from spreading its sign over the higher bytes. Exactly four characters
        // are read, so the text must not be shorter.
        return std::uint32_t(std::uint8_t(tag[0])) | std::uint32_t(std::uint8_t(tag[1])) << 8 |
               std::uint32_t(std::uint8_t(tag[2])) << 16 | std::uint32_t(std::uint8_t(tag[3])) << 24;
    }

    DataHandler handler;
    std::map<VRK3Object*, std::unique_ptr<ScriptLocals>> referenceLocals;
    FixtureObject* lever = nullptr;
    FixtureObject* guard = nullptr;
    Script* leverScript = nullptr;
    Script* guardScript = nullptr;
    Script* questScript = nullptr;
    FixtureReference* leverReference = nullptr;
    FixtureReference* guardReference = nullptr;

private:
    static inline ScriptWorld* current_ = nullptr;
    ScriptServices previous_;
    FixtureCell* cell_ = nullptr;
};

// Bytes as lower-case hex pairs separated by blanks.
inline std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // The blank goes before every pair but the first, so n bytes give 3n - 1 characters and
        // zero bytes give an empty text. Tests that cut the text by position rely on this spacing.
        if (i) text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

} // namespace script_test
