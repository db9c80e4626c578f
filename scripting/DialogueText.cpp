/*
 * Writes dialogue to a text file with one response per line and reads such files back. Export
 * refreshes the neighbour IDs of each response, then writes journals, fixed topics and ordinary
 * topics in that order. Import finds or creates the topic of each line, then either updates the
 * response with the same ID or places a new one beside its named neighbours and fills it from the
 * columns. Both directions share one column layout, so a change to the writer needs the same
 * change in the reader. Links are stripped from the loaded responses before an import, and before
 * an export unless a setting keeps them.
 */
#include "scripting/DialogueText.h"

#include "objects/VRK3Global.h"
#include "platform/AsciiCase.h"
#include "platform/Profile.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/RecordKinds.h"
#include "records/StatusHooks.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "scripting/DialogueTopics.h"
#include "scripting/Script.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr const char* kIniFile = ".\\Quenlith.ini";
constexpr int RecordPart = 2;
// The first column after SoundField, which is 17. Six slots of four columns fill 18 to 41, which
// puts the quest flags at 42.
constexpr int ConditionField = 18;
constexpr int FlagsField = 42;
// One less than the ID buffer, leaving room for the terminator.
constexpr std::size_t IDLength = VRK3TopicInfo::IDSize - 1;

// The order is that of the writes in WriteLine; the values are column positions, so an entry
// cannot be moved or inserted on one side alone.
enum Field {
    PreviousField = 0,
    OwnField,
    NextField,
    TypeField,
    TopicField,
    ResponseField,
    ResultField,
    DispositionField,
    RankField,
    SexField,
    PCRankField,
    SpeakerField,
    RaceField,
    ClassField,
    FactionField,
    CellField,
    PCFactionField,
    SoundField,
};

const char* IDOf(VRK3Form* record) {
    return record ? RecordLookupID(record) : "";
}

LinkList* TopicList() {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetRecordList(DataHandler::Dialogues) : nullptr;
}

template <class Visit> void ForEachTopic(Visit visit) {
    if (LinkList* list = TopicList())
        for (LinkListNode* node = list->Head(); node; node = node->next)
            if (auto* topic = dynamic_cast<VRK3Dialogue*>(node->As<VRK3Form>())) visit(topic);
}

// A number column: empty for 0.
void WriteNumber(TextExportFile& file, int value) {
    // The reader turns an empty column into 0 again, so nothing is lost. A value of -1 is written
    // out, which keeps "no filter" apart from rank 0.
    if (value) file.Print("%d", value);
    file.Write("\t");
}

// The target column of a condition: what the slot tests, by name.
std::string ConditionTarget(const DialogueCondition& condition) {
    // Which member holds the target depends on the kind: functions have a number, local variables
    // a name and the rest a record. A null record gives an empty column.
    if (condition.kind == ConditionFunction) return ConditionFunctionName(condition.function);
    if (condition.IsNamedVariable()) return condition.name;
    return IDOf(condition.record);
}

void WriteLine(TextExportFile& file, VRK3Dialogue* topic, VRK3TopicInfo* info) {
    const bool journal = topic->GetType() == DialogueJournal;
    file.WriteQuoted(info->GetPreviousID());
    file.WriteQuoted(info->GetID());
    file.WriteQuoted(info->GetNextID());
    file.WriteQuoted(DialogueTypeName(topic->GetType()));
    file.WriteQuoted(topic->GetID());
    file.WriteText(info->GetText());
    file.WriteText(journal ? "" : info->GetResultText());
    const TopicInfoData& data = info->Data();
    WriteNumber(file, data.disposition);
    WriteNumber(file, data.rank);
    file.Write(data.gender == 0 ? "Male\t" : data.gender == 1 ? "Female\t" : "\t");
    WriteNumber(file, data.pcRank);
    file.WriteQuoted(IDOf(info->actor));
    file.WriteQuoted(IDOf(info->race));
    file.WriteQuoted(IDOf(info->speakerClass));
    // The marker is caught before IDOf, which would treat it as a record.
    if (info->faction == NoFactionFilter)
        file.Write("-NO FACTION-\t");
    else
        file.WriteQuoted(IDOf(info->faction));
    file.WriteQuoted(IDOf(info->cell));
    file.WriteQuoted(IDOf(info->pcFaction));
    file.WriteQuoted(info->GetSoundFile());
    for (int slot = 0; slot < ConditionSlotCount; ++slot) {
        const DialogueCondition& condition = info->Condition(slot);
        // An unused slot still writes its four tabs, otherwise the later slots and the quest flags
        // would slide into the wrong columns.
        if (condition.kind < ConditionFunction || condition.kind > ConditionNotLocal) {
            file.Write("\t\t\t\t");
            continue;
        }
        // Values are rounded to two decimals, so 2.718 comes back from an import as 2.72.
        file.Print("%s\t%s\t%s\t%0.2f\t", ConditionKindName(condition.kind),
                   ConditionTarget(condition).c_str(), ConditionComparisonText(condition.comparison),
                   static_cast<double>(condition.value));
    }
    // One digit per flag after the 'Q': a journal entry with QuestName and QuestRestart set gives
    // "Q101". Other topic types leave the column empty.
    if (journal)
        file.Print("Q%d%d%d", info->HasFlag(VRK3TopicInfo::QuestName),
                   info->HasFlag(VRK3TopicInfo::QuestFinished), info->HasFlag(VRK3TopicInfo::QuestRestart));
    file.Write("\t");
    file.EndLine();
}

void ExportTopic(VRK3Dialogue* topic, TextExportFile& file, bool changedOnly) {
    // Fixed topics are passed in as looked up, so a null one is skipped here.
    if (!topic) return;
    char status[160];
    std::snprintf(status, sizeof status, "Exporting '%s'", topic->GetID());
    ShowStatusText(RecordPart, status);
    DataHandler* handler = DataHandler::Current();
    const bool merging = handler && handler->IsMerging();
    for (LinkListNode* node = topic->Infos().Head(); node; node = node->next) {
        auto* info = node->As<VRK3TopicInfo>();
        if (!info) continue;
        // The neighbour IDs are refreshed before the changed-only test, so responses that are not
        // written get current ones too. WriteLine reads them back from the response, which is why
        // they must be set first.
        info->SetPreviousID(topic->PreviousSavedID(node, merging));
        info->SetNextID(topic->NextSavedID(node, merging));
        if (changedOnly && !info->IsModified()) continue;
        WriteLine(file, topic, info);
    }
}

// One line of an import, its fields numbered from 0 as the file lays them out.
class ImportLine {
public:
    explicit ImportLine(TextImportFile& file) : file_(file) {}
    // A column can be present and empty; this tells that case from a line that ends too early,
    // where Plain and Raw both give "".
    bool Has(int field) const { return static_cast<std::size_t>(field) < file_.ColumnCount(); }
    // The field with its quotes stripped; "" when the line has no such field.
    const char* Plain(int field) const {
        // Fields count from 0 and Column from 1, so TopicField, 4, is read as column 5.
        char* text = file_.Column(static_cast<std::size_t>(field) + 1);
        if (!text) return "";
        StripFieldQuotes(&text);
        return text;
    }
    const char* Raw(int field) const {
        const char* text = file_.Column(static_cast<std::size_t>(field) + 1);
        return text ? text : "";
    }
    std::string Text(int field) const { return UnquoteText(Raw(field)); }
    // Text that does not start with a number gives 0, as does an empty or absent column.
    int Number(int field) const { return std::atoi(Plain(field)); }
    // Cut to the length an ID can have, so that lookups and stored IDs use the same shortened
    // form.
    std::string ID(int field) const { return std::string(Plain(field)).substr(0, IDLength); }

private:
    TextImportFile& file_;
};

int TypeOfName(const char* field) {
    // The field has to begin with the type's name, so text trailing after the name is tolerated.
    // The first type that fits wins, and -1 means none did.
    for (int type = 0; type < DialogueTypeCount; ++type)
        if (platform::StartsWithNoCase(field, DialogueTypeName(type))) return type;
    return -1;
}

// What a warning needs to say where it arose. ownID is borrowed from a string in ImportLineInto
// and is valid for the handling of that one line.
struct ImportContext {
    DataHandler* handler = nullptr;
    VRK3Dialogue* topic = nullptr;
    const char* ownID = "";
};

// Looks a filter record up; a name that is not found is reported.
VRK3Form* FindFilter(const ImportContext& context, const char* name, const char* what,
                     VRK3Form* (*find)(DataHandler*, const char*)) {
    // An empty name means no filter and is no error. A name that is not found also gives null
    // after the warning, so the response is still imported, but without that restriction.
    if (!*name) return nullptr;
    if (VRK3Form* record = find(context.handler, name)) return record;
    ReportWarning("Could not find %s ID: '%s' in import for topic '%s' : '%s'.", what, name,
                  context.topic->GetID(), context.ownID);
    return nullptr;
}

// Indexed by condition kind, so the order must follow DialogueConditionKind. Entry 0 is a filler,
// as a kind that reaches the warning is at least 1.
const char* const kInvalidTargets[] = {
    "",       "function",    "global variable", "local variable", "journal",  "item",          "dead ID",
    "not ID", "not faction", "not class",       "not race",       "not cell", "local variable"};

// Reads one condition slot; false (and the slot stays empty) when its target
// or comparison is not valid.
bool ReadCondition(const ImportLine& line, int slot, const ImportContext& context, DialogueCondition* out) {
    // Each slot spans kind, target, comparison and value: slot 2 starts at 18 + 8 = 26 and has its
    // value in column 29.
    const int at = ConditionField + 4 * slot;
    const char* kindField = line.Plain(at);
    // An empty kind is an unused slot, which counts as success and leaves *out as it was.
    if (!*kindField) return true;
    int kind = 0;
    for (int k = ConditionFunction; k <= ConditionNotLocal && !kind; ++k)
        if (platform::StartsWithNoCase(kindField, ConditionKindName(k))) kind = k;
    if (!kind) {
        ReportWarning("Invalid variable type data for condition %i in import for topic '%s' : '%s'.", slot,
                      context.topic->GetID(), context.ownID);
        return false;
    }
    const std::string target = line.Plain(at + 1);
    // Built up separately and copied to *out once everything has proved valid, so a rejected slot
    // is never left half filled.
    DialogueCondition condition;
    condition.kind = static_cast<std::uint8_t>(kind);
    DataHandler* handler = context.handler;
    bool found = false;
    switch (kind) {
    case ConditionFunction:
        for (int f = 0; f < ConditionFunctionCount && !found; ++f)
            if (*ConditionFunctionName(f) && platform::StartsWithNoCase(target, ConditionFunctionName(f))) {
                condition.function = f;
                found = true;
            }
        break;
    case ConditionLocal:
    case ConditionNotLocal:
        condition.name = target;
        // The file carries no type letter for a local, so it is taken from the first script that
        // declares the name. Letter 0 means that no script does, which makes the target invalid.
        condition.letter = FindLocalVariableType(target.c_str());
        found = condition.letter != 0;
        break;
    case ConditionGlobal:
        condition.record = handler->FindGlobal(target.c_str());
        break;
    case ConditionJournal:
        condition.record = handler->FindDialogue(target.c_str());
        break;
    case ConditionItem:
    case ConditionDead:
    case ConditionNotID:
        condition.record = handler->FindObject(target.c_str());
        break;
    case ConditionNotFaction:
        condition.record = handler->FindFaction(target.c_str());
        break;
    case ConditionNotClass:
        condition.record = handler->FindClass(target.c_str());
        break;
    case ConditionNotRace:
        condition.record = handler->FindRace(target.c_str());
        break;
    case ConditionNotCell:
        condition.record = handler->FindCell(target.c_str());
        break;
    default:
        break;
    }
    // The record kinds are settled here by whether their lookup gave a record; functions and local
    // variables have set found themselves.
    if (condition.record) found = true;
    int comparison = -1;
    // The comparison must match in full, unlike the names above: ">" is also the start of ">=", so
    // a prefix test would confuse the two.
    for (int c = 0; c < ConditionComparisonCount; ++c)
        if (platform::EqualsNoCase(line.Plain(at + 2), ConditionComparisonText(c))) comparison = c;
    if (!found || comparison < 0) {
        ReportWarning("Invalid '%s' or comparison for condition %i in import for topic '%s' : '%s'.",
                      kInvalidTargets[kind], slot, context.topic->GetID(), context.ownID);
        return false;
    }
    condition.comparison = static_cast<std::uint8_t>(comparison);
    // Must follow the assignment of kind and record, since the letter depends on them and for a
    // global is the variable's type. Local variables keep the letter found in the scripts.
    if (!condition.IsNamedVariable()) condition.letter = ConditionLetter(condition);
    condition.value = static_cast<float>(std::atof(line.Plain(at + 3)));
    *out = condition;
    return true;
}

// The result field replaces the result unless it is missing or starts with a
// CR; an empty field removes it.
void ApplyResult(const ImportLine& line, VRK3TopicInfo* info, bool journal) {
    if (journal || !line.Has(ResultField) || line.Raw(ResultField)[0] == '\r') return;
    const std::string result = line.Text(ResultField);
    info->SetResultText(result.empty() ? nullptr : result.c_str());
}

// Fills a response that has just been created. Responses that already exist do not come through
// here and keep their filters, conditions, sound and flags.
void FillNewInfo(const ImportLine& line, VRK3TopicInfo* info, const std::string& text,
                 const ImportContext& context) {
    info->SetText(text.c_str());
    TopicInfoData& data = info->Data();
    data.disposition = line.Number(DispositionField);
    ApplyResult(line, info, context.topic->GetType() == DialogueJournal);
    // FindFilter takes a plain function pointer returning exactly VRK3Form*, so this lambda states
    // that return type. None of the five may capture, or they would no longer convert to such a
    // pointer.
    const auto findObject = [](DataHandler* h, const char* id) -> VRK3Form* { return h->FindObject(id); };
    const auto findRace = [](DataHandler* h, const char* id) { return h->FindRace(id); };
    const auto findClass = [](DataHandler* h, const char* id) { return h->FindClass(id); };
    const auto findFaction = [](DataHandler* h, const char* id) { return h->FindFaction(id); };
    const auto findCell = [](DataHandler* h, const char* id) { return h->FindCell(id); };
    info->actor = FindFilter(context, line.Plain(SpeakerField), "object", findObject);
    info->race = FindFilter(context, line.Plain(RaceField), "race", findRace);
    const char* sex = line.Plain(SexField);
    // Neither name means no gender filter, which is -1 and not 0, as 0 is male.
    data.gender = platform::EqualsNoCase(sex, "Male") ? 0 : platform::EqualsNoCase(sex, "Female") ? 1 : -1;
    const char* sound = line.Plain(SoundField);
    info->SetSoundFile(*sound ? sound : nullptr);
    const std::string flags = line.Plain(FlagsField);
    // Position 0 holds the 'Q', so the flags sit at 1 to 3. A short or empty column reads as flags
    // that are off.
    const auto flag = [&flags](std::size_t at) { return at < flags.size() && flags[at] == '1'; };
    // The three quest bits are cleared first and the response's other flags are carried over.
    std::uint32_t bits =
        info->GetFlags() &
        ~std::uint32_t(VRK3TopicInfo::QuestName | VRK3TopicInfo::QuestFinished | VRK3TopicInfo::QuestRestart);
    if (flag(1)) bits |= VRK3TopicInfo::QuestName;
    if (flag(2)) bits |= VRK3TopicInfo::QuestFinished;
    if (flag(3)) bits |= VRK3TopicInfo::QuestRestart;
    info->SetFlags(bits);
    info->speakerClass = FindFilter(context, line.Plain(ClassField), "class", findClass);
    const char* faction = line.Plain(FactionField);
    // Checked before the lookup, which would report the marker text as an unknown faction.
    if (platform::EqualsNoCase(faction, "-NO FACTION-"))
        info->faction = NoFactionFilter;
    else
        info->faction = FindFilter(context, faction, "faction", findFaction);
    info->cell = FindFilter(context, line.Plain(CellField), "cell", findCell);
    // An empty column gives rank 0, not the -1 that switches the filter off; a line without a rank
    // filter has to spell out -1.
    data.rank = static_cast<std::int8_t>(line.Number(RankField));
    data.pcRank = static_cast<std::int8_t>(line.Number(PCRankField));
    info->pcFaction = FindFilter(context, line.Plain(PCFactionField), "PC faction", findFaction);
    for (int slot = 0; slot < ConditionSlotCount; ++slot) {
        info->ClearCondition(slot);
        // A slot is read when its fourth column exists, so a line that ends partway through a slot
        // leaves that slot empty.
        if (!line.Has(ConditionField + 4 * slot + 3)) continue;
        // The result can be dropped, because ReadCondition has reported a failure and left the
        // slot empty.
        ReadCondition(line, slot, context, &info->EditCondition(slot));
    }
}

void SetLineIDs(const ImportLine& line, VRK3TopicInfo* info) {
    info->SetID(line.ID(OwnField).c_str());
    info->SetPreviousID(line.ID(PreviousField).c_str());
    info->SetNextID(line.ID(NextField).c_str());
}

// Where a new response goes: after the one its previous ID names, before the
// one its next ID names, else at the head (or the end, keeping file order).
VRK3TopicInfo* PlaceNewInfo(const ImportLine& line, VRK3Dialogue* topic, bool keepOrder, bool keepIDs) {
    LinkList& infos = topic->Infos();
    const std::string previous = line.ID(PreviousField);
    const std::string next = line.ID(NextField);
    // The previous ID takes precedence when both neighbours are known. With that neighbour at
    // index 4 the new response goes to 5; with just the next one known, at index 4, it takes 4
    // itself. Either way the line's own IDs are adopted, whatever keepIDs says.
    if (VRK3TopicInfo* before = previous.empty() ? nullptr : topic->FindInfo(previous.c_str())) {
        VRK3TopicInfo* info = topic->NewInfo(infos.IndexOf(before) + 1);
        SetLineIDs(line, info);
        return info;
    }
    if (VRK3TopicInfo* after = next.empty() ? nullptr : topic->FindInfo(next.c_str())) {
        VRK3TopicInfo* info = topic->NewInfo(infos.IndexOf(after));
        SetLineIDs(line, info);
        return info;
    }
    VRK3TopicInfo* info = topic->NewInfo(keepOrder ? -1 : 0);
    // Without keepIDs the response stays under the ID it was created with. A later line that names
    // this line's ID as its neighbour then does not find it and falls back to the head or the end
    // as well.
    if (keepIDs && *line.Plain(OwnField)) SetLineIDs(line, info);
    return info;
}

void ImportLineInto(TextImportFile& file, DataHandler* handler, VRK3Dialogue*& previousTopic, bool keepOrder,
                    bool keepIDs) {
    const ImportLine line(file);
    const int number = file.LineNumber();
    // The checks down to the topic type come before the first change, so a rejected line leaves no
    // empty topic behind.
    const int type = TypeOfName(line.Plain(TypeField));
    if (type < 0) {
        ReportWarning("Import type incorrect on line %d.\r\n", number);
        return;
    }
    // The response column lies furthest right and would imply the other two; testing them one by
    // one picks the message that fits the first missing field.
    if (!line.Has(TopicField)) {
        ReportWarning("No topic found on line %d.\r\n", number);
        return;
    }
    if (!line.Has(OwnField)) {
        ReportWarning("No info id found on line %d.\r\n", number);
        return;
    }
    if (!line.Has(ResponseField)) {
        ReportWarning("No info found on line %d.\r\n", number);
        return;
    }
    const std::string topicID = line.Plain(TopicField);
    std::string text = line.Text(ResponseField);
    // Overlong text is shortened and reported, and the line is still imported.
    if (text.size() > VRK3TopicInfo::MaxResponseLength) {
        text.resize(VRK3TopicInfo::MaxResponseLength);
        ReportWarning(
            "Infostring in topic '%s' is too long. Characters beyond the 512th will be truncated.\n\n"
            "Info is now: '%s'",
            topicID.c_str(), text.c_str());
    }
    auto* topic = dynamic_cast<VRK3Dialogue*>(handler->FindDialogue(topicID.c_str()));
    if (topic && topic->GetType() != type) {
        ReportWarning("Topic %s on line %d does not match existing topic type. (file=%s, existing=%s)\r\n",
                      topicID.c_str(), number, DialogueTypeName(type), DialogueTypeName(topic->GetType()));
        return;
    }
    // Ordinary topics and journals can be created by naming them. The other types have a fixed set
    // of topics, so an unknown ID there is an error.
    if (!topic && type != DialogueTopic && type != DialogueJournal) {
        ReportWarning("You can not add an undefined item \"%s\" to a %s topic on line %d.\r\n",
                      topicID.c_str(), DialogueTypeName(type), number);
        return;
    }
    if (!topic) {
        topic = new VRK3Dialogue(type);
        topic->SetID(topicID.c_str());
        handler->AddDialogue(topic);
    }
    // The status text changes when the topic does, not for each line of a long run on the same
    // topic.
    if (topic != previousTopic) ShowStatusText(RecordPart, topic->GetID());
    previousTopic = topic;
    const std::string ownID = line.ID(OwnField);
    // A known ID updates the text, the result and the neighbour IDs. The response keeps its place
    // in the list even if the neighbours named by the line differ.
    if (VRK3TopicInfo* existing = ownID.empty() ? nullptr : topic->FindInfo(ownID.c_str())) {
        existing->SetText(text.c_str());
        ApplyResult(line, existing, type == DialogueJournal);
        existing->SetPreviousID(line.ID(PreviousField).c_str());
        existing->SetNextID(line.ID(NextField).c_str());
        // Both are marked; the response's own mark is what a changed-only export goes by.
        existing->SetModified(true);
        topic->SetModified(true);
        return;
    }
    VRK3TopicInfo* info = PlaceNewInfo(line, topic, keepOrder, keepIDs);
    const ImportContext context{handler, topic, ownID.c_str()};
    FillNewInfo(line, info, text, context);
    info->SetModified(true);
    topic->SetModified(true);
}
} // namespace

char FindLocalVariableType(const char* name) {
    DataHandler* handler = DataHandler::Current();
    LinkList* scripts = handler ? handler->GetRecordList(DataHandler::Scripts) : nullptr;
    if (!scripts || !name || !*name) return 0;
    // Scripts are searched in list order and the first declaration decides: if one script has the
    // name as a short and a later one as a float, the answer is 's'. A result of 0 means that none
    // declares it.
    for (LinkListNode* node = scripts->Head(); node; node = node->next) {
        auto* script = dynamic_cast<Script*>(node->As<VRK3Form>());
        std::uint32_t index = 0;
        if (const char letter = script ? script->FindLocal(name, &index) : 0) return letter;
    }
    return 0;
}

bool SameOptionalID(const char* a, const char* b) {
    // A missing ID and an empty one count as the same.
    return platform::EqualsNoCase(a ? a : "", b ? b : "");
}

void ExportDialogue(const char* path, bool changedOnly) {
    // The file is opened first: an export that cannot write changes nothing.
    // A changed-only export writes a new file as well, so repeating it never
    // piles up the same responses twice.
    TextExportFile file(path);
    if (!file.IsOpen()) {
        ReportWarning("Could not open the dialogue export file '%s'.", path ? path : "");
        return;
    }
    // This changes the loaded responses themselves, not just the exported text, so their links are
    // gone after the export.
    if (!win::GetPrivateProfileIntA("General", "ExportDialogueWithHyperlinks", 0, kIniFile))
        StripAllHyperlinks();
    ForEachTopic([&](VRK3Dialogue* topic) {
        if (topic->GetType() == DialogueJournal) ExportTopic(topic, file, changedOnly);
    });
    // Fixed topics come from their table by type and index, not from the topic list, which sets
    // their order in the file.
    for (int type = DialogueVoice; type <= DialoguePersuasion; ++type)
        for (int index = 0; index < FixedTopicCounts[type]; ++index)
            ExportTopic(GetFixedTopic(type, index), file, changedOnly);
    ForEachTopic([&](VRK3Dialogue* topic) {
        if (topic->GetType() == DialogueTopic) ExportTopic(topic, file, changedOnly);
    });
    // The writes before this are not checked one by one, so a failed export shows up here.
    if (!file.Close()) ReportWarning("Could not write the dialogue export file '%s'.", path ? path : "");
}

void ImportDialogue(const char* path) {
    DataHandler* handler = DataHandler::Current();
    if (!handler) return;
    const bool keepOrder =
        win::GetPrivateProfileIntA("General", "MaintainImportedDialogueOrder", 0, kIniFile) != 0;
    const bool keepIDs = win::GetPrivateProfileIntA("General", "KeepImportedDialogueIDs", 0, kIniFile) != 0;
    TextImportFile file(path);
    // Comparing the counter before and after tells whether anything was reported, without each
    // step having to return a result.
    const std::uint32_t warningsBefore = WarningCount;
    const bool quietBefore = WarningsQuiet;
    WarningsQuiet = true;
    if (file.IsOpen()) {
        // Done once the file is known to be open, so a wrong path leaves the existing links in
        // place.
        StripAllHyperlinks();
        VRK3Dialogue* previousTopic = nullptr;
        while (file.NextLine())
            ImportLineInto(file, handler, previousTopic, keepOrder, keepIDs);
    }
    // Runs before the counts are compared, so that warnings raised by this step are covered by the
    // summary too.
    ForEachTopic([](VRK3Dialogue* topic) { topic->VerifyInfoChain(); });
    if (WarningCount != warningsBefore) {
        // The caller's setting returns before the summary, so that this one message is not held
        // back by the quiet mode of the import.
        WarningsQuiet = quietBefore;
        ReportWarning(
            "Dialogue import encountered errors. Check the \"Warnings.txt\" file for more information.");
    }
    WarningsQuiet = quietBefore;
}
