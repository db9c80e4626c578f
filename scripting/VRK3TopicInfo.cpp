/*
 * Loads a dialogue response from its sub-records, saves it, copies and compares it, and compiles
 * its result script. Load works in one of two ways: in turn, it looks names up in the store and
 * reports at once; read ahead, it queues the look-ups in a ReadAhead and leaves the store alone.
 * After a read-ahead Load, either readInTurn_ says the record must be loaded again in turn, or
 * FinishReadAhead works through the queue on the store's thread, mixing the captured warnings back
 * in where they belong. Conditions share one piece of state during a Load, the current slot, which
 * ties a value sub-record to the condition before it; WriteConditions keeps that order when
 * saving.
 */
#include "scripting/VRK3TopicInfo.h"

#include "objects/RecordData.h"
#include "platform/Profile.h"
#include "records/DataHandler.h"
#include "records/RecordKinds.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "scripting/CompileAndRun.h"
#include "scripting/DialogueTopics.h"
#include "scripting/Script.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptVocabulary.h"
#include "scripting/VRK3Dialogue.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <strings.h>

namespace {
// The tags have to be compile-time constants because Load uses them as case labels.
constexpr std::uint32_t TagINFO = MakeTag("INFO");
constexpr std::uint32_t TagINAM = MakeTag("INAM");
constexpr std::uint32_t TagPNAM = MakeTag("PNAM");
constexpr std::uint32_t TagNNAM = MakeTag("NNAM");
constexpr std::uint32_t TagDATA = MakeTag("DATA");
constexpr std::uint32_t TagONAM = MakeTag("ONAM");
constexpr std::uint32_t TagRNAM = MakeTag("RNAM");
constexpr std::uint32_t TagCNAM = MakeTag("CNAM");
constexpr std::uint32_t TagFNAM = MakeTag("FNAM");
constexpr std::uint32_t TagANAM = MakeTag("ANAM");
constexpr std::uint32_t TagDNAM = MakeTag("DNAM");
constexpr std::uint32_t TagSNAM = MakeTag("SNAM");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagSCVR = MakeTag("SCVR");
constexpr std::uint32_t TagINTV = MakeTag("INTV");
constexpr std::uint32_t TagFLTV = MakeTag("FLTV");
constexpr std::uint32_t TagBNAM = MakeTag("BNAM");
constexpr std::uint32_t TagQSTN = MakeTag("QSTN");
constexpr std::uint32_t TagQSTF = MakeTag("QSTF");
constexpr std::uint32_t TagQSTR = MakeTag("QSTR");
constexpr std::uint32_t TagDELE = MakeTag("DELE");
constexpr std::uint32_t TagJNAM = MakeTag("JNAM");
constexpr std::uint32_t TagENAM = MakeTag("ENAM");
constexpr std::uint32_t TagGNAM = MakeTag("GNAM");
constexpr char kIniFile[] = ".\\Quenlith.ini";

// "ClearDialogueComments", read once per run.
bool ClearDialogueComments() {
    // The first call fixes the value for the run, so a later change to the ini file has no effect.
    // A Load read ahead does not call this; it leaves the question to FinishReadAhead.
    static const bool clear =
        win::GetPrivateProfileIntA("General", "ClearDialogueComments", 0, kIniFile) != 0;
    return clear;
}

// The program-wide compiler of the result checks; any topic's end discards it.
ScriptCompiler*& DialogueCompiler() {
    // Handing out a reference to the pointer lets CompileResult create the compiler and
    // DestroyDialogueCompiler set it back to null.
    static ScriptCompiler* compiler = nullptr;
    return compiler;
}

// At most IDSize - 1 characters, the rest of the field zero.
void CopyID(char (&field)[VRK3TopicInfo::IDSize], const char* id) {
    const char* from = id ? id : "";
    // An ID of 40 characters is cut to 31, and one of 4 is followed by 28 zero bytes. The full
    // padding is what lets SameIDAs compare two fields with memcmp.
    const std::size_t length = strnlen(from, VRK3TopicInfo::IDSize - 1);
    std::memcpy(field, from, length);
    std::memset(field + length, 0, VRK3TopicInfo::IDSize - length);
}

std::string ReadText(VRK3File* file, std::uint32_t maxSize) {
    std::string text;
    file->GetChunkText(text, maxSize);
    return text;
}

// An ID sub-record's text as ReadText gives it, read into a buffer of its
// own: the three IDs of each response need no text on the heap in between.
struct IDText {
    // One byte more than the size passed to GetChunkText, 33 against 32. CopyID later cuts the
    // text to 31 characters.
    char chars[VRK3TopicInfo::IDSize + 1];
    explicit IDText(VRK3File* file) { file->GetChunkText(chars, VRK3TopicInfo::IDSize); }
};

bool SameText(const char* a, const char* b) {
    // Null equals only null, so a missing text and an empty one count as different.
    if (!a || !b) return a == b;
    return strcasecmp(a, b) == 0;
}

const char* FilterID(VRK3Form* record) {
    return record ? RecordLookupID(record) : "";
}
} // namespace

// Deleting null does nothing, so a call before any compile has no effect. Setting the pointer to
// null makes the next CompileResult create a new compiler instead of using the deleted one.
void DestroyDialogueCompiler() {
    delete DialogueCompiler();
    DialogueCompiler() = nullptr;
}

std::size_t TrimTrailingBlanks(char* text, std::size_t length) {
    if (!text) return 0;
    // Each removed character is overwritten with zero, so the buffer stays a proper C string: "Hi
    // \r\n" goes from length 5 to 2. Tabs are not removed and stop the trimming.
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\r' || text[length - 1] == '\n'))
        text[--length] = 0;
    return length;
}

bool IsOnlyComment(const char* text, std::size_t length) {
    if (!text || length == 0) return true;
    // The state is kept per line: ';' opens a comment that runs to the next CR or LF. So "; a\n  ;
    // b" gives true, while "; a\nx" gives false at the 'x'.
    bool inComment = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            inComment = false;
        } else if (inComment || c == ' ' || c == '\t') {
            continue;
        } else if (c == ';') {
            inComment = true;
        } else {
            return false;
        }
    }
    return true;
}

VRK3TopicInfo::VRK3TopicInfo() {
    SetTag(TagINFO);
}

// The three strings belong to the response and are given up here. The filter pointers such as
// actor and race are left alone, as their records are not the response's own.
VRK3TopicInfo::~VRK3TopicInfo() {
    AssignString(&text_, nullptr);
    AssignString(&result_, nullptr);
    AssignString(&sound_, nullptr);
}

void VRK3TopicInfo::SetID(const char* id) {
    CopyID(id_, id);
}
void VRK3TopicInfo::SetPreviousID(const char* id) {
    CopyID(previous_, id);
}
void VRK3TopicInfo::SetNextID(const char* id) {
    CopyID(next_, id);
}
void VRK3TopicInfo::SetText(const char* text) {
    AssignString(&text_, text);
}
// Takes the array over without copying it. It must come from new[], since delete[] frees it here
// when the next text arrives.
void VRK3TopicInfo::TakeText(std::unique_ptr<char[]> text) {
    delete[] text_;
    text_ = text.release();
}
void VRK3TopicInfo::SetResultText(const char* text) {
    AssignString(&result_, text);
}
void VRK3TopicInfo::SetSoundFile(const char* name) {
    AssignString(&sound_, name);
}

// A chain's neighbour IDs are most often the very bytes of the IDs they name
// (the fields are compared whole): only fields that differ need the
// comparison without regard to case.
bool VRK3TopicInfo::SameIDAs(const char (&field)[IDSize], const VRK3TopicInfo* other) {
    // With no neighbour the stored ID has to be empty; an ID that names something does not match
    // null.
    if (!other) return field[0] == 0;
    return std::memcmp(field, other->id_, IDSize) == 0 || SameText(field, other->id_);
}

void VRK3TopicInfo::ReportMissing(const char* what, const char* name) const {
    // The type is the one held at the moment of the call. Before DATA has been read that is the
    // value the response had before its Load, which is why a look-up read ahead notes whether the
    // type was known.
    const char* type = TopicTypeName(static_cast<std::uint32_t>(data_.type));
    if (text_)
        ReportWarning("%s \"%s\" not found for dialogue type %s\r\nInfo \"%s\"\r\n", what, name, type, text_);
    else
        ReportWarning("%s \"%s\" not found for dialogue type %s\r\nInfo \"EMPTY\"\r\n", what, name, type);
}

// What a Load read ahead left for the store's thread, in the order it met it.
struct VRK3TopicInfo::ReadAhead {
    // Tells FinishLookup which field or slot the record belongs to. DeferLookup takes it as a
    // plain int because the header only declares ReadAhead and cannot name this enum.
    enum Look : std::uint8_t { Object, Race, Class, PcFaction, Faction, Cell, ConditionTarget, ScriptVariable };
    struct Lookup {
        Look look = Object;
        std::int8_t slot = -1;  // ConditionTarget, ScriptVariable: the slot
        std::uint8_t kind = 0;  // the condition's kind
        bool typeKnown = false; // type: the response's own (else its topic's)
        std::int8_t type = 0;
        // FinishLookup compares this with the slot's final count; if they differ, a later
        // sub-record has reassigned the slot and this look-up must not change it.
        std::uint32_t generation = 0;   // the slot's, when met
        std::uint32_t textVersion = 0;  // 0: no text yet
        // Counted from the start of this Load, not of the capture: with 7 warnings captured when
        // the Load began and 9 now, this is 2.
        std::size_t warningsBefore = 0; // the Load's reports before it
        // Only the pointer is kept, so it must name a string that outlives the Load. The callers
        // pass literals or what MissingWhat returns.
        const char* what = "";
        // The name: here when it fits (every ID does), else in longNames.
        static constexpr std::uint32_t Inline = ~0u;
        // An offset and not a pointer, because longNames may move its characters when a further
        // name is appended.
        std::uint32_t longNameAt = Inline;
        char name[VRK3TopicInfo::IDSize] = {};
    };
    std::size_t start = 0; // the capture's count when the Load began
    // The look-ups in order: the first few in place, so that what a Load
    // leaves takes one allocation.
    static constexpr std::size_t InPlace = 4;
    Lookup inPlace[InPlace];
    std::vector<Lookup> more;
    // Counts the look-ups in both places: the first four lie in inPlace, and the fifth is more[0].
    std::size_t lookupCount = 0;
    std::string longNames; // each with its zero
    bool typeKnown = false;
    std::uint32_t textVersion = 0;
    // Each condition slot's assignments, and whether a value followed the last.
    std::uint32_t generation[ConditionSlotCount] = {};
    bool valueSet[ConditionSlotCount] = {};
    // Once set, it overrides all the rest: Load drops the queue and asks for the record to be read
    // in turn.
    bool inTurn = false;
    bool missingID = false;
    bool sawResult = false;
    bool resultOnlyComment = false;

    const char* NameOf(const Lookup& lookup) const {
        return lookup.longNameAt == Lookup::Inline ? lookup.name : longNames.c_str() + lookup.longNameAt;
    }
    // Has to be called whenever a sub-record assigns the slot, before its look-up is queued. If a
    // slot is assigned twice, its count ends at 2 and the look-up queued with 1 is out of date; a
    // value read for the first condition no longer counts either.
    void Reassigned(int slot) {
        ++generation[slot];
        valueSet[slot] = false;
    }
    // The reference holds only until the next call, since more may reallocate. DeferLookup fills
    // the entry at once and does not keep it.
    Lookup& AddLookup() {
        const std::size_t at = lookupCount++;
        return at < InPlace ? inPlace[at] : more.emplace_back();
    }
    const Lookup& LookupAt(std::size_t i) const { return i < InPlace ? inPlace[i] : more[i - InPlace]; }
    // Whether FinishReadAhead has anything to do (most responses: nothing).
    bool LeftSomething() const { return lookupCount > 0 || missingID || (sawResult && resultOnlyComment); }
};

// False means the Load runs in turn and the caller has to do the look-up itself. True means the
// look-up is queued, and the caller must return without touching the target or reporting anything.
bool VRK3TopicInfo::DeferLookup(ReadAhead* ahead, int look, const char* what, const std::string& name,
                                int slot, int kind) {
    if (!ahead) return false;
    ReadAhead::Lookup& lookup = ahead->AddLookup();
    lookup.look = static_cast<ReadAhead::Look>(look);
    lookup.slot = static_cast<std::int8_t>(slot);
    lookup.kind = static_cast<std::uint8_t>(kind);
    lookup.typeKnown = ahead->typeKnown;
    // The type is copied now because a later DATA may change it, and the report has to show the
    // one met here.
    lookup.type = data_.type;
    // Filter look-ups pass slot -1. They have no generation, and the 0 stored for them is not
    // compared with anything.
    lookup.generation = slot >= 0 ? ahead->generation[slot] : 0;
    lookup.textVersion = ahead->textVersion;
    lookup.warningsBefore = CapturedWarningCount() - ahead->start;
    lookup.what = what;
    // Strictly less, to leave room for the terminating zero: 31 characters fit in the 32-byte
    // field, 32 go to longNames.
    if (name.size() < sizeof lookup.name) {
        std::memcpy(lookup.name, name.c_str(), name.size() + 1);
    } else {
        // The offset is the length before the append, so it points at the first character of the
        // new name. The zero is appended too, which lets NameOf return the name as a C string.
        lookup.longNameAt = static_cast<std::uint32_t>(ahead->longNames.size());
        ahead->longNames.append(name.c_str(), name.size() + 1);
    }
    return true;
}

// Looks a condition's target up; a failed look-up empties the slot.
static VRK3Form* FindConditionTarget(DataHandler* handler, int kind, const char* name) {
    // Without a store every target counts as not found. Emptying the slot is left to the callers;
    // this function only looks up.
    if (!handler) return nullptr;
    switch (kind) {
    case ConditionGlobal:
        return handler->FindGlobal(name);
    case ConditionJournal:
        return handler->FindDialogue(name);
    case ConditionItem:
    case ConditionDead:
    case ConditionNotID:
        return handler->FindObject(name);
    case ConditionNotFaction:
        return handler->FindFaction(name);
    case ConditionNotClass:
        return handler->FindClass(name);
    case ConditionNotRace:
        return handler->FindRace(name);
    case ConditionNotCell:
        return handler->FindCell(name);
    // Kinds that name no record end here as not found. LoadCondition therefore has to deal with
    // empty slots, functions and named variables before it calls this.
    default:
        return nullptr;
    }
}

// Gives string literals only, since a queued look-up keeps the pointer. A journal condition would
// fall under "Object", but its callers do not report a missing journal target.
static const char* MissingWhat(int kind) {
    switch (kind) {
    case ConditionGlobal:
        return "Global variable";
    case ConditionLocal:
    case ConditionNotLocal:
        return "Script variable";
    case ConditionNotFaction:
        return "Faction";
    case ConditionNotClass:
        return "Class";
    case ConditionNotRace:
        return "Race";
    case ConditionNotCell:
        return "Cell";
    default:
        return "Object";
    }
}

// Walks the whole script list and stops at the first script that declares the name. Which script
// it was does not matter, because the condition keeps only the variable's name; the index is there
// for FindLocal to fill and is not used.
static bool AnyScriptDeclares(DataHandler* handler, const char* name) {
    LinkList* scripts = handler ? handler->GetRecordList(DataHandler::Scripts) : nullptr;
    if (!scripts) return false;
    for (LinkListNode* node = scripts->Head(); node; node = node->next) {
        auto* script = dynamic_cast<Script*>(node->As<VRK3Form>());
        std::uint32_t index = 0;
        if (script && script->FindLocal(name, &index)) return true;
    }
    return false;
}

// Sets currentSlot so that the INTV or FLTV after this sub-record finds its condition. A condition
// whose target is missing is reported, unless it is a journal one, and its slot emptied, but the
// Load goes on.
void VRK3TopicInfo::LoadCondition(VRK3File* file, int& currentSlot, ReadAhead* ahead) {
    const std::string text = ReadText(file, 512);
    DecodedCondition decoded = DecodeCondition(text.c_str(), text.size());
    if (decoded.slot < 0) {
        // The report names the type, which may still be the topic's.
        if (ahead && !ahead->typeKnown) ahead->inTurn = true;
        // Our writer never makes one; keep the slots as they are.
        ReportWarning("Condition \"%s\" has no slot 0 to 5 for dialogue type %s\r\nInfo \"%s\"\r\n",
                      text.c_str(), TopicTypeName(static_cast<std::uint32_t>(data_.type)),
                      text_ ? text_ : "EMPTY");
        // Without this reset, the value that follows would land in the slot of the condition
        // before.
        currentSlot = -1;
        return;
    }
    currentSlot = decoded.slot;
    DialogueCondition& slot = conditions_.Edit(decoded.slot);
    slot = decoded.condition;
    // Counted before the look-up is queued, so that the look-up carries the new generation and
    // counts as current.
    if (ahead) ahead->Reassigned(decoded.slot);
    DataHandler* handler = DataHandler::Current();
    const int kind = slot.kind;
    if (kind == ConditionNone || kind == ConditionFunction) return;
    if (slot.IsNamedVariable()) {
        // The name is stored even when the look-up is deferred. FinishLookup only checks that some
        // script declares it, and empties the slot if none does.
        slot.name = decoded.target;
        if (DeferLookup(ahead, ReadAhead::ScriptVariable, MissingWhat(kind), slot.name, decoded.slot, kind))
            return;
        if (!AnyScriptDeclares(handler, slot.name.c_str())) {
            ReportMissing(MissingWhat(kind), slot.name.c_str());
            // currentSlot still points at the emptied slot, so a value sub-record that follows is
            // stored there. FinishLookup reproduces this for a Load read ahead.
            slot.Clear();
        }
        return;
    }
    if (DeferLookup(ahead, ReadAhead::ConditionTarget, MissingWhat(kind), decoded.target, decoded.slot, kind))
        return;
    slot.record = FindConditionTarget(handler, kind, decoded.target.c_str());
    if (slot.record) return;
    if (kind != ConditionJournal) ReportMissing(MissingWhat(kind), decoded.target.c_str());
    slot.Clear();
}

// JNAM, ENAM, GNAM: a comparison digit and an ID, for slots 3, 4 and 5.
void VRK3TopicInfo::LoadOlderCondition(VRK3File* file, int slotIndex, int kind, int& currentSlot,
                                       ReadAhead* ahead) {
    // The slot is emptied and made current even when the text is empty, so a value that follows
    // goes to this slot and not to an earlier one.
    const std::string text = ReadText(file, 32);
    DialogueCondition& slot = conditions_.Edit(slotIndex);
    slot.Clear();
    currentSlot = slotIndex;
    if (ahead) ahead->Reassigned(slotIndex);
    if (text.empty()) return;
    slot.kind = static_cast<std::uint8_t>(kind);
    // "3abc" gives comparison 3 and the ID "abc". A first character outside the known comparisons,
    // such as 'x', gives comparison 0 but is still cut off the ID.
    const int comparison = text[0] - '0';
    slot.comparison =
        static_cast<std::uint8_t>(comparison >= 0 && comparison < ConditionComparisonCount ? comparison : 0);
    // ConditionLetter takes the whole slot, so kind and comparison are filled in before the call.
    slot.letter = ConditionLetter(slot);
    const std::string id = text.substr(1);
    if (DeferLookup(ahead, ReadAhead::ConditionTarget, "Object", id, slotIndex, kind)) return;
    slot.record = FindConditionTarget(DataHandler::Current(), kind, id.c_str());
    if (slot.record) return;
    if (kind != ConditionJournal) ReportMissing("Object", id.c_str());
    slot.Clear();
}

// Gives false only for a missing file or a record that is not INFO; bad sub-records are reported
// and the Load still succeeds. The file must already stand on the first sub-record, because the
// loop reads one before it asks for the next.
bool VRK3TopicInfo::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagINFO) return false;
    // Replaces all the flags with the form's. It has to come before the loop, which adds the quest
    // and deleted flags on top.
    SetFlags(file->GetFormFlags());
    // Drops what an earlier Load left, so that FinishReadAhead cannot apply old look-ups to the
    // new contents.
    ahead_.reset();
    readInTurn_ = false;
    // Read ahead, the Load's state lives here; what it leaves to the store's
    // thread is kept only when there is something.
    std::optional<ReadAhead> readingAhead;
    if (file->IsReadAhead()) {
        readingAhead.emplace();
        readingAhead->start = CapturedWarningCount();
    }
    ReadAhead* const ahead = readingAhead ? &*readingAhead : nullptr;
    DataHandler* handler = DataHandler::Current();
    int currentSlot = -1;
    // Read ahead, the look-up is left for FinishReadAhead and the field keeps
    // its value until then.
    const auto filter = [&](const char* what, std::uint32_t maxSize, int look, VRK3Form* current,
                            auto find) -> VRK3Form* {
        // A failed look-up gives null, which replaces what the field held. Save then writes no
        // sub-record for that filter.
        const std::string name = ReadText(file, maxSize);
        if (DeferLookup(ahead, look, what, name)) return current;
        VRK3Form* found = handler ? find(name.c_str()) : nullptr;
        if (!found) ReportMissing(what, name.c_str());
        return found;
    };
    do {
        switch (file->GetChunkTag()) {
        case TagINAM:
            SetID(IDText(file).chars);
            break;
        case TagPNAM:
            SetPreviousID(IDText(file).chars);
            break;
        case TagNNAM:
            SetNextID(IDText(file).chars);
            break;
        case TagDATA: {
            const std::uint32_t size = file->GetChunkSize();
            // Twelve bytes match TopicInfoData and are read straight into it. The 20-byte form
            // holds five 32-bit integers, each narrowed to its field, so a stored -1 stays -1.
            // Save writes the 12-byte form in either case. With any other size, data_ keeps its
            // values.
            if (size == 12) {
                RecordData::ReadBlock(file, &data_, 12);
            } else if (size == 20) {
                std::int32_t values[5] = {};
                RecordData::ReadBlock(file, values, 20);
                data_.type = static_cast<std::int8_t>(values[0]);
                data_.disposition = values[1];
                data_.rank = static_cast<std::int8_t>(values[2]);
                data_.gender = static_cast<std::int8_t>(values[3]);
                data_.pcRank = static_cast<std::int8_t>(values[4]);
            } else {
                ReportWarning("Unrecognized TOPIC_INFO_DATA data struct in file '%s'!\r\n", file->GetName());
                // What follows tests a type that may still be the topic's.
                if (ahead && !ahead->typeKnown) ahead->inTurn = true;
            }
            if (ahead && (size == 12 || size == 20)) ahead->typeKnown = true;
            // Types up to 4 are kept; 5 or more marks the response deleted. A negative type passes
            // this test.
            if (data_.type >= 5) SetDeleted(true);
            break;
        }
        case TagDELE:
            SetDeleted(true);
            break;
        // The presence of the sub-record sets the flag; its content is not read. Save writes a
        // single byte 1 for each of the three.
        case TagQSTN:
            SetFlagBits(QuestName, true);
            break;
        case TagQSTF:
            SetFlagBits(QuestFinished, true);
            break;
        case TagQSTR:
            SetFlagBits(QuestRestart, true);
            break;
        case TagNAME: {
            // Read straight into the response's own memory: every response has a text.
            std::unique_ptr<char[]> text;
            std::size_t length = 0;
            if (!RecordData::ReadWholeText(file, text, length)) break;
            // The limit only brings a warning; the text is kept at its full length.
            if (length > MaxResponseLength)
                ReportWarning("Infostring is too long. Should be less than 512 characters..\n\nInfo-'%s'",
                              text.get());
            // A deferred report prints text_ as it stands at the end of the Load. With NAME, ONAM,
            // NAME the actor look-up met the first text, but only the second is left, so such a
            // record must be read in turn. A single NAME after the look-up needs no such step, as
            // version 0 prints "EMPTY".
            if (ahead) {
                // A look-up left behind would report the text it met.
                if (ahead->textVersion > 0 && ahead->lookupCount > 0) ahead->inTurn = true;
                ++ahead->textVersion;
            }
            TakeText(std::move(text));
            break;
        }
        case TagBNAM: {
            std::string text;
            if (!RecordData::ReadWholeText(file, text)) break;
            if (ahead) {
                // The setting is read on the store's thread, by FinishReadAhead.
                ahead->sawResult = true;
                // The text is stored even when it holds only comments, and FinishReadAhead may
                // remove it. Each further BNAM replaces both the text and this verdict, so the two
                // stay matched.
                ahead->resultOnlyComment = IsOnlyComment(text.c_str(), text.size());
                SetResultText(text.c_str());
                break;
            }
            if (ClearDialogueComments() && IsOnlyComment(text.c_str(), text.size())) text.clear();
            SetResultText(text.c_str());
            break;
        }
        case TagONAM:
            actor = filter("Object", 32, ReadAhead::Object, actor,
                           [&](const char* id) -> VRK3Form* { return handler->FindObject(id); });
            break;
        case TagRNAM:
            race = filter("Race", 32, ReadAhead::Race, race,
                          [&](const char* id) { return handler->FindRace(id); });
            break;
        case TagCNAM:
            speakerClass = filter("Class", 32, ReadAhead::Class, speakerClass,
                                  [&](const char* id) { return handler->FindClass(id); });
            break;
        // Unlike FNAM, this has no special case for "FFFF", which would be looked up here as an
        // ordinary ID.
        case TagDNAM:
            pcFaction = filter("Faction", 32, ReadAhead::PcFaction, pcFaction,
                               [&](const char* id) { return handler->FindFaction(id); });
            break;
        case TagFNAM: {
            // Does not go through filter, because "FFFF" names no record and has to become
            // NoFactionFilter. Read ahead, the name is queued before that test, so FinishLookup
            // makes the same test again.
            const std::string name = ReadText(file, 32);
            if (DeferLookup(ahead, ReadAhead::Faction, "Faction", name)) break;
            if (strcasecmp(name.c_str(), "FFFF") == 0) {
                faction = NoFactionFilter;
            } else {
                faction = handler ? handler->FindFaction(name.c_str()) : nullptr;
                if (!faction) ReportMissing("Faction", name.c_str());
            }
            break;
        }
        case TagANAM:
            cell = filter("Cell", 64, ReadAhead::Cell, cell,
                          [&](const char* id) { return handler->FindCell(id); });
            break;
        // Only the file name is stored and nothing is looked up, so it needs no deferring.
        case TagSNAM:
            SetSoundFile(ReadText(file, 32).c_str());
            break;
        case TagSCVR:
            LoadCondition(file, currentSlot, ahead);
            break;
        case TagJNAM:
            LoadOlderCondition(file, 3, ConditionJournal, currentSlot, ahead);
            break;
        case TagENAM:
            LoadOlderCondition(file, 4, ConditionItem, currentSlot, ahead);
            break;
        case TagGNAM:
            LoadOlderCondition(file, 5, ConditionDead, currentSlot, ahead);
            break;
        case TagINTV: {
            // Values are kept as float, which holds whole numbers exactly up to 16,777,216; larger
            // ones may be rounded.
            std::int32_t value = 0;
            RecordData::ReadBlock(file, &value, 4);
            // A value before any condition belongs to none.
            if (currentSlot >= 0) conditions_.Edit(currentSlot).value = static_cast<float>(value);
            // Tells FinishLookup that this value came after the condition and has to survive if
            // the slot is emptied.
            if (currentSlot >= 0 && ahead) ahead->valueSet[currentSlot] = true;
            break;
        }
        case TagFLTV: {
            float value = 0.0f;
            RecordData::ReadBlock(file, &value, 4);
            // NaN and infinity become 0. A NaN kept here would be unequal even to itself, and
            // Differs would report a change on every comparison.
            if (currentSlot >= 0) conditions_.Edit(currentSlot).value = std::isfinite(value) ? value : 0.0f;
            if (currentSlot >= 0 && ahead) ahead->valueSet[currentSlot] = true;
            break;
        }
        default:
            break;
        }
    } while (file->NextChunk());
    // Tested after the loop because INAM is accepted at any place among the sub-records.
    if (!id_[0] && ahead) {
        // The report names the type, which may be the topic's.
        ahead->missingID = true;
    } else if (!id_[0]) {
        VRK3Dialogue* topic = FindTopicOfInfo(this);
        const char* type = TopicTypeName(static_cast<std::uint32_t>(data_.type));
        if (topic)
            ReportWarning("No ID found. %s - %s - %s\r\n", type, topic->GetID(), GetText());
        else
            ReportWarning("No ID found. %s - UNKNOWN - %s\r\n", type, GetText());
    }
    // Reading in turn wins over queued work: the queue goes away with the local state, because the
    // second Load does everything again. Otherwise the state moves to the heap, and only when
    // something is left to do.
    if (ahead && ahead->inTurn)
        readInTurn_ = true;
    else if (ahead && ahead->LeftSomething())
        ahead_ = std::make_unique<ReadAhead>(std::move(*ahead));
    return true;
}

// Does one queued look-up with the outcome it would have had in turn. The calls must follow the
// order of the queue: if a filter occurs twice, the later one then overwrites the earlier, as it
// would in Load.
void VRK3TopicInfo::FinishLookup(DataHandler* handler, const ReadAhead& ahead, int index, int topicType) {
    const ReadAhead::Lookup& lookup = ahead.LookupAt(static_cast<std::size_t>(index));
    const char* const name = ahead.NameOf(lookup);
    const auto reportMissing = [&] {
        // As the Load would have: with the type and text it had met.
        const char* type =
            TopicTypeName(static_cast<std::uint32_t>(lookup.typeKnown ? lookup.type : topicType));
        // text_ is the text this look-up met, since Load sends a record whose text was replaced
        // after a queued look-up to be read in turn.
        const char* text = lookup.textVersion ? text_ : nullptr;
        if (text)
            ReportWarning("%s \"%s\" not found for dialogue type %s\r\nInfo \"%s\"\r\n", lookup.what, name,
                          type, text);
        else
            ReportWarning("%s \"%s\" not found for dialogue type %s\r\nInfo \"EMPTY\"\r\n", lookup.what, name,
                          type);
    };
    // Stores the result even when it is null, so a missing record empties the filter just as it
    // does in turn.
    const auto find = [&](VRK3Form*& field, auto look) {
        VRK3Form* found = handler ? look(name) : nullptr;
        if (!found) reportMissing();
        field = found;
    };
    switch (lookup.look) {
    case ReadAhead::Object:
        return find(actor, [&](const char* id) -> VRK3Form* { return handler->FindObject(id); });
    case ReadAhead::Race:
        return find(race, [&](const char* id) { return handler->FindRace(id); });
    case ReadAhead::Class:
        return find(speakerClass, [&](const char* id) { return handler->FindClass(id); });
    case ReadAhead::PcFaction:
        return find(pcFaction, [&](const char* id) { return handler->FindFaction(id); });
    case ReadAhead::Cell:
        return find(cell, [&](const char* id) { return handler->FindCell(id); });
    case ReadAhead::Faction:
        if (strcasecmp(name, "FFFF") == 0) {
            faction = NoFactionFilter;
            return;
        }
        return find(faction, [&](const char* id) { return handler->FindFaction(id); });
    case ReadAhead::ConditionTarget:
    case ReadAhead::ScriptVariable:
        break;
    }
    // A condition: a later assignment of its slot replaced whatever the
    // look-up did to it; a value read after it stays on an emptied slot.
    const bool current = ahead.generation[lookup.slot] == lookup.generation;
    // If slot 2 was assigned twice, the look-up queued with generation 1 meets a final count of 2.
    // It may still report a missing target, but it leaves the slot to the second condition.
    DialogueCondition& slot = conditions_.Edit(lookup.slot);
    bool found = false;
    if (lookup.look == ReadAhead::ScriptVariable) {
        found = AnyScriptDeclares(handler, name);
    } else {
        VRK3Form* target = FindConditionTarget(handler, lookup.kind, name);
        // Being found and being current are separate: an out-of-date look-up that succeeds stores
        // nothing, but must not be reported as missing.
        if (target && current) slot.record = target;
        found = target != nullptr;
    }
    if (found) return;
    if (lookup.look == ReadAhead::ScriptVariable || lookup.kind != ConditionJournal) reportMissing();
    if (!current) return;
    // In turn, the slot is emptied first and the value read afterwards, so SCVR with a missing
    // target and then INTV 5 leaves an empty slot with value 5. Here the value is already in the
    // slot, so it is saved across Clear and put back only if it was read after this condition.
    const float value = slot.value;
    slot.Clear();
    if (ahead.valueSet[lookup.slot]) slot.value = value;
}

void VRK3TopicInfo::FinishReadAhead(int topicType, const std::function<void(std::size_t)>& replay) {
    if (!ahead_) return; // nothing left, and nothing written to the record
    // Moving the state out leaves ahead_ null, so LeftForStore turns false and a second call does
    // nothing.
    const std::unique_ptr<ReadAhead> ahead = std::move(ahead_);
    // Until its own DATA, a response has its topic's type.
    if (!ahead->typeKnown) data_.type = static_cast<std::int8_t>(topicType);
    DataHandler* handler = DataHandler::Current();
    std::size_t reported = 0;
    for (std::size_t i = 0; i < ahead->lookupCount; ++i) {
        // replay takes a number of further warnings, not a total. With warningsBefore 1, 1 and 3
        // for three look-ups, the calls are replay(1), replay(0) and replay(2), and each look-up's
        // own report falls between them.
        const std::size_t before = ahead->LookupAt(i).warningsBefore;
        replay(before - reported);
        reported = before;
        FinishLookup(handler, *ahead, static_cast<int>(i), topicType);
    }
    // The largest possible count asks for all the warnings still left, those the Load met after
    // its last look-up.
    replay(~std::size_t(0));
    // Done after the look-ups, on the store's thread, where the ini setting may be read. Only the
    // verdict on the last BNAM counts, as its text is the one stored.
    if (ahead->sawResult && ClearDialogueComments() && ahead->resultOnlyComment) SetResultText(nullptr);
    if (ahead->missingID)
        ReportWarning("No ID found. %s - UNKNOWN - %s\r\n",
                      TopicTypeName(static_cast<std::uint32_t>(data_.type)), GetText());
}

void VRK3TopicInfo::WriteConditions(VRK3File* file) {
    for (int slot = 0; slot < ConditionSlotCount; ++slot) {
        const DialogueCondition& condition = conditions_[slot];
        // An empty encoding means there is nothing to save for the slot, and its value is left out
        // too.
        const std::string text = EncodeCondition(slot, condition);
        if (text.empty()) continue;
        file->WriteChunk(TagSCVR, text.data(), static_cast<std::uint32_t>(text.size()));
        // The value has to follow its SCVR directly, because Load gives it to the slot that was
        // read last.
        if (ConditionValueIsFloat(condition)) {
            file->WriteChunk(TagFLTV, &condition.value, 4);
        } else {
            // The fraction is dropped towards zero: 2.9 is written as 2 and -2.9 as -2.
            const std::int32_t value = static_cast<std::int32_t>(std::trunc(condition.value));
            file->WriteChunk(TagINTV, &value, 4);
        }
    }
}

bool VRK3TopicInfo::Save(VRK3File* file) {
    if (!file) return false;
    // Trims text_ in place, so saving also shortens the text in memory. A result of 0 stands both
    // for no text and for one of nothing but blanks, and no NAME is written from it.
    const auto trimmedText = [this]() -> std::size_t {
        return text_ ? TrimTrailingBlanks(text_, std::strlen(text_)) : 0;
    };
    if (IsDeleted()) {
        // WriteRecord began the record and adds DELE.
        RecordData::WriteText(file, TagINAM, id_);
        RecordData::WriteText(file, TagPNAM, previous_);
        RecordData::WriteText(file, TagNNAM, next_);
        // The 6 bytes include the terminating zero of "EMPTY", while a real text is written
        // without one.
        if (!text_)
            file->WriteChunk(TagNAME, "EMPTY", 6);
        else if (const std::size_t length = trimmedText())
            file->WriteChunk(TagNAME, text_, static_cast<std::uint32_t>(length));
        // Returns without CloseForm, since this branch did not open the form with WriteHeader
        // either.
        return true;
    }
    WriteHeader(file);
    RecordData::WriteText(file, TagINAM, id_);
    RecordData::WriteText(file, TagPNAM, previous_);
    RecordData::WriteText(file, TagNNAM, next_);
    file->WriteChunk(TagDATA, &data_, 12);
    if (actor) RecordData::WriteText(file, TagONAM, actor->GetID());
    if (race) RecordData::WriteText(file, TagRNAM, FilterID(race));
    if (speakerClass) RecordData::WriteText(file, TagCNAM, FilterID(speakerClass));
    // NoFactionFilter is a marker address with no record behind it, so it is tested for before
    // FilterID may use the pointer.
    if (faction)
        RecordData::WriteText(file, TagFNAM, faction == NoFactionFilter ? "FFFF" : FilterID(faction));
    if (cell) RecordData::WriteText(file, TagANAM, cell->GetID());
    if (pcFaction) RecordData::WriteText(file, TagDNAM, FilterID(pcFaction));
    // The sound is saved only for type 1, and further down the result script for any type but 4. A
    // response of another type keeps them in memory but loses them in the file.
    if (data_.type == 1 && sound_) RecordData::WriteText(file, TagSNAM, sound_);
    if (const std::size_t length = trimmedText())
        file->WriteChunk(TagNAME, text_, static_cast<std::uint32_t>(length));
    WriteConditions(file);
    if (data_.type != 4 && result_) {
        // Trimmed in place like the text; a result of nothing but blanks writes no BNAM.
        const std::size_t length = TrimTrailingBlanks(result_, std::strlen(result_));
        if (length) file->WriteChunk(TagBNAM, result_, static_cast<std::uint32_t>(length));
    }
    const std::uint8_t one = 1;
    if (HasFlag(QuestName)) file->WriteChunk(TagQSTN, &one, 1);
    if (HasFlag(QuestFinished)) file->WriteChunk(TagQSTF, &one, 1);
    if (HasFlag(QuestRestart)) file->WriteChunk(TagQSTR, &one, 1);
    file->CloseForm();
    return true;
}

// Without withIDs, the response keeps its own ID and neighbours, and so its place in the topic,
// and takes over only the contents.
void VRK3TopicInfo::CopyFrom(const VRK3TopicInfo* other, bool withIDs) {
    if (!other || other == this) return;
    if (withIDs) {
        std::memcpy(id_, other->id_, IDSize);
        std::memcpy(previous_, other->previous_, IDSize);
        std::memcpy(next_, other->next_, IDSize);
        // Only ever sets the mark: copying from a response that is not deleted leaves a deleted
        // one as it is.
        if (other->IsDeleted()) SetDeleted(true);
    }
    // The queue in ahead_ is not copied. Look-ups still waiting in the other response would be
    // missing from the copy, so FinishReadAhead has to run on it first.
    data_ = other->data_;
    SetText(other->text_);
    const std::uint32_t quest = QuestName | QuestFinished | QuestRestart;
    // Only the three quest bits, 0x340 together, come from the other response. Own flags 0x41 and
    // the other's 0x100 give 0x101: the old 0x40 goes and the unrelated 0x1 stays.
    SetFlags((GetFlags() & ~quest) | (other->GetFlags() & quest));
    actor = other->actor;
    race = other->race;
    speakerClass = other->speakerClass;
    faction = other->faction;
    cell = other->cell;
    pcFaction = other->pcFaction;
    SetSoundFile(other->sound_);
    SetResultText(other->result_);
    conditions_ = other->conditions_;
}

bool VRK3TopicInfo::Differs(const VRK3TopicInfo* other) const {
    // A response marked as modified counts as different without any comparison, even against
    // itself.
    if (IsModified()) return true;
    if (!other) return true;
    const std::uint32_t quest = QuestName | QuestFinished | QuestRestart;
    // IDs are compared without regard to case. The previous and next IDs are not compared at all,
    // so a change of neighbours alone is no difference here.
    if (strcasecmp(id_, other->id_) != 0 || (GetFlags() & quest) != (other->GetFlags() & quest)) return true;
    // Compared field by field, so the reserved bytes, which a 12-byte DATA may fill with anything,
    // do not count.
    const TopicInfoData& a = data_;
    const TopicInfoData& b = other->data_;
    if (a.type != b.type || a.disposition != b.disposition || a.rank != b.rank || a.pcRank != b.pcRank ||
        a.gender != b.gender)
        return true;
    if ((text_ == nullptr) != (other->text_ == nullptr) || (text_ && std::strcmp(text_, other->text_) != 0))
        return true;
    // Case is ignored for the result script and the sound name, but not for the response text
    // above.
    if (!SameText(result_, other->result_) || !SameText(sound_, other->sound_)) return true;
    // Records are compared by address, so both responses must have been looked up in the same
    // store, and their look-ups finished.
    if (actor != other->actor || race != other->race || speakerClass != other->speakerClass ||
        faction != other->faction || cell != other->cell || pcFaction != other->pcFaction)
        return true;
    for (int slot = 0; slot < ConditionSlotCount; ++slot) {
        const DialogueCondition& x = conditions_[slot];
        const DialogueCondition& y = other->conditions_[slot];
        if (x.kind != y.kind || x.value != y.value || x.comparison != y.comparison || !x.SameTarget(y))
            return true;
    }
    return false;
}

void VRK3TopicInfo::CompileResult(VRK3Dialogue* topic) {
    // Leaves before the compiler is created, so responses without a result script cost nothing
    // here.
    if (!result_ || !result_[0]) return;
    ScriptCompiler*& compiler = DialogueCompiler();
    if (!compiler) compiler = new ScriptCompiler();
    // The script object lasts only for this call, while the compiler is kept and used again by
    // later calls until DestroyDialogueCompiler.
    Script script;
    CompileAndRun(&script, compiler, result_, DialogueContext, nullptr, nullptr, this, topic);
}
