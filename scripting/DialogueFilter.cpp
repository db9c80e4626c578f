// Which speakers may say a response: the Dialogue window's speaker filter,
// its "Shared By" list, and the order of its topic rows.
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3Global.h"
#include "objects/VRK3Race.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "scripting/DialogueTopics.h"
#include "scripting/Script.h"
#include "scripting/ScriptLocals.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <string>

namespace {
constexpr std::uint32_t TagCREA = MakeTag("CREA");
constexpr std::uint32_t TagNPC_ = MakeTag("NPC_");

// Upcasts a record pointer to VRK3Form*, so that the identity tests below compare like with like,
// whichever record class the getter returns.
template <class Record> VRK3Form* AsForm(Record* record) {
    return record;
}

// Null counts as an empty string on either side, so callers may pass on a missing ID without a
// check.
bool BeginsWith(const char* text, const char* prefix) {
    return platform::StartsWithNoCase(text ? text : "", prefix ? prefix : "");
}

// The cell the speaker stands in: the given reference's, else that of the
// first placed reference of the speaker in the loaded data.
VRK3Form* SpeakerCell(VRK3Object* speaker, VRK3Object* reference) {
    // A placed reference settles the answer even when its cell is null; the search of the loaded
    // data is for speakers given without one.
    if (auto* placed = dynamic_cast<VRK3Reference*>(reference)) return placed->GetCell();
    DataHandler* handler = DataHandler::Current();
    VRK3Form* cell = nullptr;
    if (handler && handler->FindReferenceOf(speaker, &cell)) return cell;
    return nullptr;
}

// The value a reference holds for the local of that letter and index.
bool LocalValue(VRK3Object* reference, char letter, std::uint32_t index, float* value) {
    // Returns false and leaves *value untouched when the object is not a placed reference, holds
    // no script variables, or the index lies past the end of the array for that letter. Shorts,
    // longs and floats are numbered separately, so index 2 means a different variable for each
    // letter.
    auto* placed = dynamic_cast<VRK3Reference*>(reference);
    ScriptLocals* locals = placed ? placed->GetScriptVariables() : nullptr;
    if (!locals) return false;
    if (letter == 's' && index < locals->Shorts().size())
        *value = locals->Shorts()[index];
    else if (letter == 'l' && index < locals->Longs().size())
        *value = static_cast<float>(locals->Longs()[index]);
    else if (letter == 'f' && index < locals->Floats().size())
        *value = locals->Floats()[index];
    else
        return false;
    return true;
}

float GlobalValue(VRK3Form* record) {
    auto* global = dynamic_cast<VRK3Global*>(record);
    if (!global) return 0.0f;
    const float value = global->GetValue();
    // A global that is not of type 'f' is cut to a whole number before it is compared: 3.7 in a
    // short global reads as 3. A null record or one that is not a global reads as 0.
    return global->GetType() == 'f' ? value : static_cast<float>(static_cast<std::int32_t>(value));
}

// One condition slot as the speaker filter sees it; kinds the filter cannot
// decide without the game (functions, journal, items, the dead) pass.
bool ConditionAllows(const DialogueCondition& condition, VRK3Object* speaker, VRK3Object* reference) {
    switch (condition.kind) {
    case ConditionGlobal:
        // Without a reference the global's value is not tested and the slot passes.
        return !reference ||
               CompareConditionValue(condition.comparison, GlobalValue(condition.record), condition.value);
    case ConditionLocal:
    case ConditionNotLocal: {
        Script* script = speaker->GetScript();
        std::uint32_t index = 0;
        // The speaker's own script decides whether the local exists and under which letter; the
        // letter stored in the condition is not used. Letter 0 means no script or no such local.
        const char letter = script ? script->FindLocal(condition.name.c_str(), &index) : 0;
        if (condition.kind == ConditionLocal) {
            if (!letter) return false;
            float value = 0.0f;
            // With no reference there is no value to read, so declaring the local is enough to
            // pass.
            if (!reference) return true;
            return LocalValue(reference, letter, index, &value) &&
                   CompareConditionValue(condition.comparison, value, condition.value);
        }
        // The mirror image of the Local case: a speaker without the variable passes, and one that
        // declares it is refused when there is no reference to read. With a reference, the slot
        // refuses when the value can be read and the comparison holds.
        if (!letter) return true;
        if (!reference) return false;
        float value = 0.0f;
        return !(LocalValue(reference, letter, index, &value) &&
                 CompareConditionValue(condition.comparison, value, condition.value));
    }
    case ConditionNotID:
        return condition.record != speaker;
    case ConditionNotFaction:
        return condition.record != AsForm(speaker->GetFaction());
    case ConditionNotClass:
        return condition.record != AsForm(speaker->GetClass());
    case ConditionNotRace:
        return condition.record != AsForm(speaker->GetRace());
    case ConditionNotCell: {
        VRK3Form* cell = SpeakerCell(speaker, reference);
        // Cells match by the start of their ID, so a condition on "Harbor" also refuses a speaker
        // standing in "Harbor, Inn". A speaker whose cell cannot be found passes.
        return !(cell && condition.record && BeginsWith(RecordLookupID(cell), RecordLookupID(condition.record)));
    }
    default:
        return true;
    }
}

// The fold table of the topic order: accented letters of codes 128 to 255
// sort with their plain letter.
unsigned char FoldHighCharacter(unsigned char c) {
    struct Range {
        unsigned char first, last;
        char letter;
    };
    // Both ends of a range belong to it: code 201 lies in 200 to 203 and folds to 'E'. Codes that
    // no range covers, such as 199 or 231, come back unchanged.
    static constexpr Range ranges[] = {
        {192, 197, 'A'}, {200, 203, 'E'}, {204, 207, 'I'}, {208, 208, 'D'}, {209, 209, 'N'},
        {210, 214, 'O'}, {215, 215, 'X'}, {217, 220, 'U'}, {221, 221, 'Y'}, {223, 223, 'B'},
        {224, 229, 'a'}, {232, 235, 'e'}, {236, 239, 'i'}, {240, 240, 'o'}, {241, 241, 'n'},
        {242, 246, 'o'}, {249, 252, 'u'}, {253, 253, 'y'}, {254, 254, 'b'}, {255, 255, 'u'},
    };
    for (const Range& range : ranges)
        if (c >= range.first && c <= range.last) return static_cast<unsigned char>(range.letter);
    return c;
}
} // namespace

// Reads as "actual, comparison, wanted": code 4 with actual 3 and wanted 5 asks 3 < 5 and holds.
// Equality is exact, with no tolerance for rounding, and a code outside 0 to 5 lets the value
// pass.
bool CompareConditionValue(int comparison, float actual, float wanted) {
    switch (comparison) {
    case 0:
        return actual == wanted;
    case 1:
        return actual != wanted;
    case 2:
        return actual > wanted;
    case 3:
        return actual >= wanted;
    case 4:
        return actual < wanted;
    case 5:
        return actual <= wanted;
    default:
        return true;
    }
}

bool VRK3TopicInfo::MatchesFilter(VRK3Object* speaker, VRK3Object* reference, bool testDisposition,
                                  VRK3Dialogue*) const {
    if (IsDeleted() || !speaker) return false;
    // The filters name base records, so a placed speaker is swapped for its base before the first
    // identity test. The reference parameter is kept apart for values that belong to the placed
    // one.
    if (VRK3Object* base = speaker->GetBaseObject(); base && base != speaker) {
        speaker = base;
    }
    if (actor && actor != speaker) return false;
    if (cell) {
        DataHandler* handler = DataHandler::Current();
        VRK3Form* placedIn = nullptr;
        // The cell filter looks up a placed reference of the speaker in the loaded data and does
        // not consult the reference argument. A speaker that is placed nowhere fails it.
        if (!handler || !handler->FindReferenceOf(speaker, &placedIn) || !placedIn ||
            !BeginsWith(RecordLookupID(placedIn), RecordLookupID(cell)))
            return false;
    }
    for (int slot = 0; slot < ConditionSlotCount; ++slot)
        if (!ConditionAllows(conditions_[slot], speaker, reference)) return false;
    // Creatures stop here: they match a response that names them as its actor, and race, class,
    // faction, rank and gender are not looked at. The conditions above have already been applied
    // to them.
    if (speaker->GetTag() == TagCREA) return actor == speaker;
    const bool npc = speaker->GetTag() == TagNPC_;
    if (reference && testDisposition && npc && speaker->GetCurrentDisposition() < data_.disposition)
        return false;
    if (race && race != AsForm(speaker->GetRace())) return false;
    if (speakerClass && speakerClass != AsForm(speaker->GetClass())) return false;
    // NoFactionFilter is a marker, not a record, and asks for a speaker without a faction. It has
    // to be tested before the pointer comparison, while a null faction means no filter.
    if (faction == NoFactionFilter) {
        if (speaker->GetFaction()) return false;
    } else if (faction && faction != AsForm(speaker->GetFaction())) {
        return false;
    }
    // Rank -1 means no filter. Otherwise the rank is a minimum and needs an NPC with a faction: a
    // filter of 3 accepts rank 3 or 5 and refuses 2.
    if (data_.rank != -1 && (!npc || !speaker->GetFaction() || speaker->GetRank() < data_.rank)) return false;
    if (data_.gender != -1 && speaker->IsFemale() != data_.gender) return false;
    return true;
}

VRK3TopicInfo* VRK3Dialogue::FindMatchingInfo(VRK3Object* speaker, VRK3Object* reference,
                                              bool testDisposition) {
    if (IsDeleted()) return nullptr;
    // The first match in list order wins, so a broad response placed early hides the narrower ones
    // behind it.
    for (LinkListNode* node = infos_.Head(); node; node = node->next) {
        auto* info = node->As<VRK3TopicInfo>();
        if (info && info->MatchesFilter(speaker, reference, testDisposition, this)) return info;
    }
    return nullptr;
}

int TopicInfoComparator(VRK3Dialogue* a, VRK3Dialogue* b) {
    std::string left = a ? a->GetID() : "";
    std::string right = b ? b->GetID() : "";
    const auto first = [](const std::string& id) {
        return id.empty() ? 0 : static_cast<unsigned char>(id[0]);
    };
    // Both first characters are read before either string is changed, since each adjustment needs
    // the other's original character. An empty ID gives 0, which keeps it out of the code that
    // writes id[0].
    const unsigned char la = first(left), lb = first(right);
    if (la >= 128 || lb >= 128) {
        const bool onlyOne = (la >= 128) != (lb >= 128);
        const auto adjust = [&](std::string& id, unsigned char other) {
            const unsigned char folded = FoldHighCharacter(static_cast<unsigned char>(id[0]));
            const bool sameAsOther = onlyOne && platform::ToLowerAscii(static_cast<char>(folded + 1)) ==
                                                    platform::ToLowerAscii(static_cast<char>(other));
            // An accented initial sorts after its plain letter and before the next one. Code 201
            // folds to 'E': against "East" it becomes 'F' and sorts later, while against "Far" the
            // raised letter would tie with the other, so it stays 'E' and sorts earlier. When both
            // initials are accented, both are raised and their order holds.
            id[0] = static_cast<char>(sameAsOther ? folded : folded + 1);
        };
        if (la >= 128) adjust(left, lb);
        if (lb >= 128) adjust(right, la);
    }
    return platform::CompareNoCase(left, right);
}
