#pragma once
// A dialogue response (INFO): one line a speaker may say under a topic, with
// who may say it (actor, race, class, faction, cell, the player's faction,
// rank, gender, disposition), six further conditions, a result script, a voice
// sound and, for journal topics, the journal index and quest flags. Its own ID
// and the IDs of its neighbours give its place in the topic (VRK3Dialogue).
#include "records/VRK3Form.h"
#include "scripting/DialogueCondition.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DataHandler;
class VRK3Dialogue;
class VRK3Object;

// The DATA sub-record (12 bytes).
struct TopicInfoData {
    std::int8_t type = 0;
    std::uint8_t reserved[3] = {};
    std::int32_t disposition = 0; // the journal index of a "Journal" response
    std::int8_t rank = -1;
    std::int8_t gender = -1; // -1 none, 0 "Male", 1 "Female"
    std::int8_t pcRank = -1;
    std::uint8_t reserved2 = 0;
};
static_assert(sizeof(TopicInfoData) == 12);

// The faction filter that means "belongs to no faction" ("FFFF" in a file).
VRK3Form* const NoFactionFilter = reinterpret_cast<VRK3Form*>(~std::uintptr_t(0));

class VRK3TopicInfo : public VRK3Form {
public:
    static constexpr std::uint32_t IDSize = 32;
    static constexpr std::uint32_t MaxResponseLength = 512;
    enum QuestFlag : std::uint32_t { QuestName = 0x40, QuestFinished = 0x100, QuestRestart = 0x200 };

    VRK3TopicInfo();
    ~VRK3TopicInfo() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    // Read ahead of the store (its file IsReadAhead), the Load leaves what
    // needs the store or the response's topic: the look-ups of its filters and
    // conditions, and the report of a missing ID. This does them on the
    // store's thread in their place among the Load's warnings (`replay(n)`
    // reports the next n of those); `topicType` is the type the response of a
    // topic has before its Load.
    void FinishReadAhead(int topicType, const std::function<void(std::size_t)>& replay);
    // Whether FinishReadAhead has anything to do (most responses: nothing).
    bool LeftForStore() const { return ahead_ != nullptr; }
    // Whether the Load read ahead met something whose outcome depends on its
    // topic's type (before its own type was read): it must be read in turn.
    bool MustReadInTurn() const { return readInTurn_; }
    const char* GetID() override { return id_; }

    void CopyFrom(const VRK3TopicInfo* other, bool withIDs);
    bool Differs(const VRK3TopicInfo* other) const;
    // Checks the result script against the loaded data; problems go to the log.
    void CompileResult(VRK3Dialogue* topic);

    // Whether the speaker (a creature or NPC, or a placed reference of one) may
    // say this response as far as the editor can tell: its filters and the
    // conditions on globals, locals, IDs, factions, classes, races and cells.
    // Values (globals, locals, disposition) are tested only with a reference.
    bool MatchesFilter(VRK3Object* speaker, VRK3Object* reference, bool testDisposition,
                       VRK3Dialogue* topic) const;

    // Hyperlinks: a topic name in the text enclosed in '@' and '#'. Marks
    // every occurrence that starts a word and lies in no link yet.
    void AddHyperlink(const char* name);
    // '@' before the old position start, '#' before the old position end.
    void InsertLinkMarks(std::size_t start, std::size_t end);
    // Takes every '@' and '#' out of the text.
    void StripHyperlinks();

    // Whether the stored previous (next) ID is the other response's ID, without
    // regard to case; an empty one for none.
    bool PreviousIDIs(const VRK3TopicInfo* other) const { return SameIDAs(previous_, other); }
    bool NextIDIs(const VRK3TopicInfo* other) const { return SameIDAs(next_, other); }
    const char* GetPreviousID() const { return previous_; }
    const char* GetNextID() const { return next_; }
    void SetID(const char* id);
    void SetPreviousID(const char* id);
    void SetNextID(const char* id);

    TopicInfoData& Data() { return data_; }
    const TopicInfoData& Data() const { return data_; }
    int GetType() const { return data_.type; }
    void SetType(int type) { data_.type = static_cast<std::int8_t>(type); }

    // Reading a slot never written gives an empty condition, and takes no memory.
    const DialogueCondition& Condition(int slot) const { return conditions_[slot]; }
    DialogueCondition& EditCondition(int slot) { return conditions_.Edit(slot); }
    void ClearCondition(int slot) { conditions_.Clear(slot); }

    const char* GetText() const { return text_ ? text_ : EmptyRecordText; }
    void SetText(const char* text);
    const char* GetResultText() const { return result_ ? result_ : EmptyRecordText; }
    void SetResultText(const char* text);
    const char* GetSoundFile() const { return sound_ ? sound_ : EmptyRecordText; }
    void SetSoundFile(const char* name);

private:
    struct ReadAhead;
    // `ahead`: the state of a Load read ahead (null in turn).
    void LoadCondition(VRK3File* file, int& currentSlot, ReadAhead* ahead);
    void LoadOlderCondition(VRK3File* file, int slot, int kind, int& currentSlot, ReadAhead* ahead);
    void WriteConditions(VRK3File* file);
    // The text, read whole: null for an empty one, as SetText keeps it.
    void TakeText(std::unique_ptr<char[]> text);
    void ReportMissing(const char* what, const char* name) const;
    static bool SameIDAs(const char (&field)[IDSize], const VRK3TopicInfo* other);
    bool DeferLookup(ReadAhead* ahead, int look, const char* what, const std::string& name, int slot = -1,
                     int kind = 0);
    void FinishLookup(DataHandler* handler, const ReadAhead& ahead, int index, int topicType);

    // What the store's thread reads first of a response read ahead on another
    // core (its flags, previous ID, type, whether it must be read in turn and
    // what its Load left) lies in its first 128 bytes, which the loader brings
    // into its caches ahead (ParallelRecordReader).
    char id_[IDSize] = {};
    char previous_[IDSize] = {};
    TopicInfoData data_;
    bool readInTurn_ = false;
    // Read ahead, only when the Load left something to the store's thread.
    std::unique_ptr<ReadAhead> ahead_;
    char next_[IDSize] = {};
    DialogueConditionSlots conditions_;
    char* text_ = nullptr;
    char* result_ = nullptr;
    char* sound_ = nullptr;

public:
    // The filters' records, once looked up; declared after the fields above
    // so that those keep the record's first lines.
    VRK3Form* actor = nullptr;
    VRK3Form* race = nullptr;
    VRK3Form* speakerClass = nullptr;
    VRK3Form* faction = nullptr; // or NoFactionFilter
    VRK3Form* cell = nullptr;
    VRK3Form* pcFaction = nullptr;
};

// Comparison 0 "=" to 5 "<=" of a condition; any other passes.
bool CompareConditionValue(int comparison, float actual, float wanted);

// Removes CR, LF and spaces from the end in place; gives the new length.
std::size_t TrimTrailingBlanks(char* text, std::size_t length);
// True for no text, and for a text with nothing but blanks outside ';' comments.
bool IsOnlyComment(const char* text, std::size_t length);
