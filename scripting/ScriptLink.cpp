// Linking a compiled script for a run in the editor: every ID in its bytecode
// becomes the handle of the record it names, the kind letters of linked
// operands become upper case, and the records the script watches are noted.
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "scripting/RecordHandles.h"
#include "scripting/Script.h"
#include "scripting/ScriptBytecode.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptLookups.h"
#include "scripting/ScriptOperands.h"
#include "scripting/ScriptServices.h"
#include "scripting/ScriptVocabulary.h"

#include <string>

namespace {

constexpr std::uint16_t OpRepairedOnMe = FunctionOpcode("RepairedOnMe");
constexpr std::uint16_t OpHitOnMe = FunctionOpcode("HitOnMe");
constexpr std::uint16_t OpHitAttemptOnMe = FunctionOpcode("HitAttemptOnMe");

// The watch reason of a function whose item argument the script watches, or 0.
std::uint32_t WatchReasonOf(std::uint32_t opcode, std::uint32_t itemTag) {
    // Ammunition counts as a weapon, so either hit function can watch it. A function and a tag
    // that don't pair up, such as HitOnMe with a REPA record, give no reason.
    const bool weapon = itemTag == MakeTag("WEAP") || itemTag == MakeTag("AMMO");
    if (opcode == OpRepairedOnMe && itemTag == MakeTag("REPA")) return ScriptLocals::WatchRepairedOnMe;
    if (opcode == OpHitOnMe && weapon) return ScriptLocals::WatchHitOnMe;
    if (opcode == OpHitAttemptOnMe && weapon) return ScriptLocals::WatchHitAttemptOnMe;
    return 0;
}

// What a statement's ID of the lookup is called when it is missing.
const char* MissingStatementID(IDLookup lookup) {
    // Each format takes two strings, the missing ID and then the script's own ID, because Missing
    // passes them in that order. A text added here has to keep both.
    switch (lookup) {
    case IDLookup::Actor:
        return "Unable to find referenced object \"%s\" in script %s.";
    case IDLookup::Script:
        return "Unable to find global script \"%s\" in script %s.";
    case IDLookup::Faction:
        return "Unable to find faction id \"%s\" in script %s.";
    case IDLookup::Race:
        return "Unable to find race id \"%s\" in script %s.";
    case IDLookup::Sound:
        return "Unable to find sound id \"%s\" in script %s.";
    case IDLookup::Topic:
        return "Unable to find dialogue id \"%s\" in script %s.";
    case IDLookup::Cell:
        return "Expression Error Unable to find cell \"%s\" in script %s.";
    case IDLookup::Region:
        return "Expression Error Unable to find region \"%s\" in script %s.";
    case IDLookup::Spell:
        return "Expression Error Unable to find spell \"%s\" in script %s.";
    case IDLookup::LeveledItem:
        return "Expression Error Unable to find LeveledItem \"%s\" in script %s.";
    case IDLookup::LeveledCreature:
        return "Expression Error Unable to find LeveledCreature \"%s\" in script %s.";
    case IDLookup::CreatureOrList:
        return "Expression Error Unable to find NPC, Creature, or LeveledCreature \"%s\" in script %s.";
    case IDLookup::ListableItem:
        return "Expression Error Unable to find valid object \"%s\" in script %s.";
    case IDLookup::Object:
    case IDLookup::None:
        break;
    }
    return "Expression Error Unable to find object \"%s\" in script %s.";
}

// Whether a record found for a leveled-list argument has the kind it needs.
bool HasLookupKind(IDLookup lookup, VRK3Form* record) {
    // The list lookups share the store's general object search, so a hit may be of the wrong kind;
    // this test rejects it and the caller reports it as missing.
    switch (lookup) {
    case IDLookup::LeveledCreature:
        return IsLeveledCreatureTag(record->GetTag());
    case IDLookup::CreatureOrList:
        return IsCreatureOrListTag(record->GetTag());
    case IDLookup::LeveledItem:
        return IsLeveledItemTag(record->GetTag());
    case IDLookup::ListableItem:
        return IsListableItemTag(record->GetTag());
    default:
        return true;
    }
}

// Walks the bytecode once and edits it in place. Run decodes a statement, hands its IDs, variables
// and expression to the Link methods, and moves on to the end the decoder found. That end and the
// operand positions are taken before the bytes change, so writing a handle must leave an operand's
// length as it was. A missing record is reported and clears ok_, but the walk goes on, so one run
// can report several missing IDs.
class Linker {
public:
    Linker(Script* script, DataHandler* handler)
        : script_(script), handler_(handler), data_(script->MutableData()), size_(script->GetDataSize()) {}

    bool Run() {
        std::size_t pos = 0;
        while (pos < size_) {
            DecodedStatement statement;
            // Without a decoded statement there is no known start for the next one, so the walk
            // stops here. Statements before this byte have already been through linking.
            if (!DecodeStatementAt(data_, size_, pos, &statement)) {
                ReportScriptError("Script %s\nIts compiled code is damaged at byte %u and cannot be run.",
                                  script_->GetID(), static_cast<unsigned>(pos));
                return false;
            }
            for (const DecodedStatement::IDSlot& slot : statement.ids) {
                VRK3Form* record = LinkStatementID(statement.opcode, slot);
                // Only plain object arguments can start a watch here; the records of other lookups
                // are linked but not watched.
                if (record && (slot.lookup == IDLookup::Object)) Watch(statement.opcode, record);
            }
            for (std::size_t variable : statement.variables)
                LinkVariable(variable);
            if (statement.hasExpression) LinkExpression(statement.expressionPos, statement.expressionLength);
            pos = statement.end;
        }
        return ok_;
    }

private:
    void Missing(const char* format, const std::string& id) {
        ReportScriptError(format, id.c_str(), script_->GetID());
        ok_ = false;
    }

    void Watch(std::uint32_t opcode, VRK3Form* record) {
        // AddWatched merges reasons, so a weapon named by both hit functions gets one entry with
        // the mask 0x4 | 0x8 = 0xC.
        if (const std::uint32_t reason = WatchReasonOf(opcode, record->GetTag()))
            script_->GetLocals().AddWatched(record, reason);
    }

    // A placed reference, or the player's marker.
    std::uint32_t ReferenceHandle(const std::string& id, bool prefix) {
        // The player's marker has its own handle and needs no store. "PlayerSaveGame" counts only
        // where the caller allows it, as for a Reference statement, and unlike "Player" it must
        // match in case.
        if (IsPlayerID(id.c_str()) || (prefix && id == "PlayerSaveGame")) return PlayerMarkerHandle;
        return HandleOfRecord(handler_ ? handler_->FindPersistentReference(id.c_str()) : nullptr);
    }

    // Links one ID of a statement and returns its record, or null after reporting it as missing.
    // Actor IDs have their own path because the player's name can stand for a marker or for a
    // record.
    VRK3Form* LinkStatementID(std::uint32_t opcode, const DecodedStatement::IDSlot& slot) {
        const std::string id = IDText(data_, size_, slot.pos);
        if (slot.lookup == IDLookup::Actor) {
            std::uint32_t handle = 0;
            // A Reference statement takes the player's marker, while other opcodes take the
            // player's object record. Any other name is looked up as a persistent reference in
            // both cases.
            if (opcode == ScriptOp::Reference)
                handle = ReferenceHandle(id, true);
            else if (IsPlayerID(id.c_str()))
                handle = HandleOfRecord(handler_ ? handler_->FindObject(id.c_str()) : nullptr);
            else
                handle = ReferenceHandle(id, false);
            if (!handle) {
                Missing(MissingStatementID(slot.lookup), id);
                return nullptr;
            }
            WriteIDHandle(data_, size_, slot.pos, handle);
            return RecordOfHandle(handle);
        }
        VRK3Form* record = LookUpScriptID(handler_, slot.lookup, id.c_str());
        if (!record || !HasLookupKind(slot.lookup, record)) {
            Missing(MissingStatementID(slot.lookup), id);
            return nullptr;
        }
        WriteIDHandle(data_, size_, slot.pos, HandleOfRecord(record));
        return record;
    }

    // An object or script part ('r' or 'm' at pos) or a global ('G' at pos)
    // with its ID operand; in an expression the messages name the expression.
    void LinkPart(std::size_t pos, std::size_t idPos, bool inExpression) {
        const std::string id = IDText(data_, size_, idPos);
        // Letters other than r, m and G match no branch, so a part that is already linked is left
        // alone. The lookup comes before the writes, so on failure both the letter and the ID keep
        // their old bytes.
        const std::uint8_t kind = data_[pos];
        if (kind == 'r') {
            const std::uint32_t handle = ReferenceHandle(id, false);
            if (!handle)
                return Missing(inExpression
                                   ? "Expression Error Unable to find referenced object \"%s\" in script %s."
                                   : "Unable to find referenced object \"%s\" in script %s.",
                               id);
            // The upper-case letter tells later readers that the operand now holds a handle.
            data_[pos] = 'R';
            WriteIDHandle(data_, size_, idPos, handle);
        } else if (kind == 'm') {
            VRK3Form* script = FindScriptByID(handler_, id.c_str());
            if (!script)
                return Missing(inExpression
                                   ? "Expression Error Unable to find global script \"%s\" in script %s."
                                   : "Unable to find global script \"%s\" in script %s.",
                               id);
            data_[pos] = 'M';
            WriteIDHandle(data_, size_, idPos, HandleOfRecord(script));
        } else if (kind == 'G') {
            VRK3Form* global = handler_ ? handler_->FindGlobal(id.c_str()) : nullptr;
            if (!global)
                return Missing(inExpression
                                   ? "Expression Error Unable to find global variable \"%s\" in script %s."
                                   : "Unable to find global variable \"%s\" in script %s.",
                               id);
            // The letter becomes the global's type in upper case: 's' gives 115 - 97 + 65 = 83,
            // which is 'S'.
            data_[pos] = static_cast<std::uint8_t>(GlobalTypeOf(global) - 'a' + 'A');
            WriteIDHandle(data_, size_, idPos, HandleOfRecord(global));
        }
    }

    // The target of "Set" and the variables of "MessageBox".
    void LinkVariable(std::size_t pos) {
        DecodedVariable variable;
        if (!DecodeVariableAt(data_, size_, pos, &variable)) return;
        // With neither an object part nor a global there is nothing to link, as a local is found
        // by its index.
        if (variable.objectKind) LinkPart(pos, variable.objectID, false);
        if (variable.kind == 'G') LinkPart(variable.kindPos, variable.globalID, false);
    }

    void LinkSide(std::size_t begin, std::size_t end) {
        std::size_t pos = begin;
        EncodedWord word;
        std::uint32_t watching = 0; // a function whose item argument comes next
        // Words are read within [begin, end) of the whole bytecode.
        while (NextEncodedWord(data_, end, &pos, &word)) {
            if (!word.isOperand) continue;
            // A minus sits in front of the operand's letter, so for a negated word at 40 the
            // letter to rewrite is at 41.
            const std::size_t at = word.negated ? word.pos + 1 : word.pos;
            const EncodedOperand& operand = word.operand;
            const std::uint8_t kind = operand.kind;
            // The opcode waits for the next operand, whatever its kind; numbers and operators in
            // between are skipped without clearing it. When HitOnMe is followed by an 'o' operand
            // naming a WEAP record, that record is watched with WatchHitOnMe.
            if (kind == 'X') {
                watching = operand.opcode;
                continue;
            }
            if (kind == 'r' || kind == 'm' || kind == 'G') {
                LinkPart(at, operand.idPos, true);
            } else if (kind == 'o' || kind == 't' || kind == 'a' || kind == 'd' || kind == 'b' ||
                       kind == 'c') {
                const std::string id = IDText(data_, size_, operand.idPos);
                VRK3Form* record = nullptr;
                const char* missing = "";
                // With no store nothing is looked up and the text stays empty, so the report below
                // falls back to the object message for any kind.
                if (handler_) {
                    switch (kind) {
                    case 'o':
                        record = handler_->FindObject(id.c_str());
                        missing = "Expression Error Unable to find object \"%s\" in script %s.";
                        break;
                    case 't':
                        record = handler_->FindFaction(id.c_str());
                        missing = "Expression Error Unable to find faction id \"%s\" in script %s.";
                        break;
                    case 'a':
                        record = handler_->FindRace(id.c_str());
                        missing = "Expression Error Unable to find race id \"%s\" in script %s.";
                        break;
                    case 'd':
                        record = handler_->FindDialogue(id.c_str());
                        missing = "Expression Error Unable to find dialogue id \"%s\" in script %s.";
                        break;
                    case 'b':
                        record = handler_->GetSound(id.c_str());
                        missing = "Expression Error Unable to find sound id \"%s\" in script %s.";
                        break;
                    default:
                        record = handler_->FindCell(id.c_str());
                        missing = "Expression Error Unable to find cell id \"%s\" in script %s.";
                        break;
                    }
                }
                if (!record) {
                    Missing(missing[0] ? missing
                                       : "Expression Error Unable to find object \"%s\" in script %s.",
                            id);
                } else {
                    // The letter changes only once the record is found, so an 'o' stays lower case
                    // beside an ID that is still text.
                    data_[at] = static_cast<std::uint8_t>(kind - 'a' + 'A');
                    WriteIDHandle(data_, size_, operand.idPos, HandleOfRecord(record));
                    if (kind == 'o' && watching) Watch(watching, record);
                }
            }
            watching = 0;
        }
    }

    // Each side of a comparison is walked separately, so a function at the end of the left side
    // can't pass its watch to an operand on the right. The position from FindComparison counts
    // from pos: with pos 100, length 20 and a two-byte operator at 8, the sides are [100, 108) and
    // [110, 120).
    void LinkExpression(std::size_t pos, std::size_t length) {
        const std::size_t end = pos + length;
        std::size_t at = 0;
        std::size_t comparison = 0;
        if (FindComparison(data_ + pos, length, &at, &comparison)) {
            LinkSide(pos, pos + at);
            LinkSide(pos + at + comparison, end);
        } else {
            LinkSide(pos, end);
        }
    }

    Script* script_;
    // May be null. Lookups then yield no record, though the player's marker still has its handle.
    DataHandler* handler_;
    // The script's own buffer, changed in place.
    std::uint8_t* data_;
    std::size_t size_;
    bool ok_ = true;
};

} // namespace

bool Script::ResolveReferences() {
    // Linking twice would take the bytes of handles for ID text.
    if (IsLinked()) return true;
    bool ok = true;
    // A script with no bytecode has nothing to link and counts as a success.
    if (GetDataSize() && MutableData()) {
        Linker linker(this, DataHandler::Current());
        ok = linker.Run();
    }
    SetFlag8(true);
    return ok;
}
