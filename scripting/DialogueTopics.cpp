#include "scripting/DialogueTopics.h"

#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ParallelRecordReader.h"
#include "records/ParallelWork.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>
#include <utility>
#include <vector>

namespace {
constexpr std::uint32_t TagDIAL = MakeTag("DIAL");
constexpr std::uint32_t TagINFO = MakeTag("INFO");

const char* const kVoiceNames[] = {"Hello", "Idle", "Intruder", "Thief", "Hit", "Attack", "Flee"};
const char* const kGreetingNames[] = {"Greeting 0", "Greeting 1", "Greeting 2", "Greeting 3", "Greeting 4",
                                      "Greeting 5", "Greeting 6", "Greeting 7", "Greeting 8", "Greeting 9"};
const char* const kPersuasionNames[] = {
    "Info Refusal",  "Admire Success", "Admire Fail",     "Intimidate Success", "Intimidate Fail",
    "Taunt Success", "Taunt Fail",     "Service Refusal", "Bribe Success",      "Bribe Fail"};
const char* const* const kFixedNames[] = {nullptr, kVoiceNames, kGreetingNames, kPersuasionNames};
VRK3Dialogue* fixedTopics[4][10] = {};

// The topic the latest DIAL record of the file being read named: the INFO
// records after it are its responses.
struct CurrentTopic {
    VRK3File* file = nullptr;
    VRK3Dialogue* topic = nullptr;
} current;

LinkList* TopicList() {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetRecordList(DataHandler::Dialogues) : nullptr;
}

std::vector<VRK3Form*> ListedRecords(const LinkList& list) {
    std::vector<VRK3Form*> records;
    records.reserve(list.Count());
    for (LinkListNode* node = list.Head(); node; node = node->next)
        records.push_back(node->As<VRK3Form>());
    return records;
}

// The topic list's records in its order, kept from the start of a load to its
// dialogue step, so that the step does not walk twenty thousand nodes spread
// over the heap. It is the list's order while the list has changed by nothing
// but the appends counted here: the list counts every change of its nodes
// (any other append, removal, move or swap leaves the counts apart, and the
// step walks the list instead), and the one thing that writes topics into the
// list's nodes directly, the sort below, keeps this in its new order itself.
struct KeptTopicOrder {
    const LinkList* list = nullptr;
    std::uint64_t changes = 0;
    std::vector<VRK3Form*> records;

    bool InStepWith(const LinkList* of) const {
        return of && of == list && of->Changes() == changes && of->Count() == records.size();
    }
    void Start(const LinkList* of) {
        list = of;
        changes = of ? of->Changes() : 0;
        records = of ? ListedRecords(*of) : std::vector<VRK3Form*>();
    }
    // The caller appended `topic` to the list, whose Changes() was `before`:
    // kept in step where that was the list's only change.
    void Appended(const LinkList* of, std::uint64_t before, VRK3Form* topic) {
        if (!of || of != list || before != changes || of->Changes() != before + 1 ||
            of->Count() != records.size() + 1 || of->Tail()->item != topic)
            return;
        records.push_back(topic);
        changes = of->Changes();
    }
    // The list's records in order, taken from here when in step; this forgets them.
    std::vector<VRK3Form*> Take(const LinkList& of) {
        std::vector<VRK3Form*> taken = InStepWith(&of) ? std::move(records) : ListedRecords(of);
        Start(nullptr);
        return taken;
    }
} keptOrder;

bool ValidFixed(int type, int index) {
    return type >= 1 && type <= 3 && index >= 0 && index < FixedTopicCounts[type];
}

void DropChainChecks();

void ForgetTopics(DataHandler*) {
    DropChainChecks();
    ClearFixedTopics();
    current = CurrentTopic();
    keptOrder.Start(nullptr);
}

void BeforeRecords(DataHandler* handler) {
    current = CurrentTopic();
    CreateMissingFixedTopics();
    keptOrder.Start(handler ? handler->GetRecordList(DataHandler::Dialogues) : nullptr);
}

// Checking a chain only reads the topic and its responses and reports. The
// checks are begun beside the steps after the read (AfterRead), on the
// topics in the order the dialogue step will find them; the step gives
// their reports in its place where it finds that order, and checks in turn
// where a step before it changed the list. Which records are topics is asked
// on the pool's threads too, so that no thread waits for each record to be
// read in.
void CheckChains(std::size_t begin, std::size_t end, const std::vector<VRK3Form*>& records) {
    for (std::size_t i = begin; i < end; ++i)
        if (auto* topic = dynamic_cast<VRK3Dialogue*>(records[i])) topic->VerifyInfoChain();
}

struct ChainChecks {
    std::vector<VRK3Form*> records;
    std::unique_ptr<RangesBeside> work;
} chainChecks;

// Ends the checks begun beside without giving their reports (none are left
// once they were finished).
void DropChainChecks() {
    if (chainChecks.work) {
        CapturedWarnings dropped;
        const WarningCapture capture(&dropped);
        chainChecks.work->Finish();
    }
    chainChecks.work.reset();
    chainChecks.records.clear();
}

void SortByIDLength(std::vector<VRK3Form*>& topics) {
    // A stable sort: names of one length keep their order, as a bubble sort leaves them.
    std::stable_sort(topics.begin(), topics.end(), [](VRK3Form* a, VRK3Form* b) {
        return std::strlen(a ? a->GetID() : "") > std::strlen(b ? b->GetID() : "");
    });
}

void BeginChainChecks(DataHandler* handler) {
    DropChainChecks();
    LinkList* list = handler->GetRecordList(DataHandler::Dialogues);
    if (!list) return;
    // The order the step sorts the list into, the list left as it is.
    chainChecks.records = keptOrder.InStepWith(list) ? keptOrder.records : ListedRecords(*list);
    if (handler->GetLoadedFileCount() != 1) SortByIDLength(chainChecks.records);
    chainChecks.work = std::make_unique<RangesBeside>(
        WorkThreadsFor(handler->GetLoadThreads()), [] { return chainChecks.records.size(); },
        [](std::size_t, std::size_t begin, std::size_t end) {
            CheckChains(begin, end, chainChecks.records);
        });
}

void InitializeDialogue(DataHandler* handler) {
    current = CurrentTopic();
    if (handler->GetLoadedFileCount() != 1) SortTopicsByIDLength();
    LinkList* list = handler->GetRecordList(DataHandler::Dialogues);
    if (!list) {
        DropChainChecks();
        return;
    }
    const std::vector<VRK3Form*> records = keptOrder.Take(*list);
    // Begun on the order found: its reports are given here.
    if (chainChecks.work && chainChecks.records == records) {
        chainChecks.work->Finish();
        DropChainChecks();
        return;
    }
    DropChainChecks();
    ForEachRangeReportingInOrder(
        records.size(), WorkThreadsFor(handler->GetLoadThreads()),
        [&](std::size_t begin, std::size_t end) { CheckChains(begin, end, records); });
}

std::uint32_t TransferTopic(VRK3Form* topic, VRK3File* target) {
    auto* dialogue = dynamic_cast<VRK3Dialogue*>(topic);
    return dialogue ? TransferTopicInfos(dialogue, target) : 0;
}

VRK3Form* MakeDialogue() {
    return new VRK3Dialogue();
}
VRK3Form* MakeTopicInfo() {
    return new VRK3TopicInfo();
}
} // namespace

void CreateMissingFixedTopics() {
    DataHandler* handler = DataHandler::Current();
    if (!handler) return;
    for (int type = 1; type <= 3; ++type)
        for (int index = 0; index < FixedTopicCounts[type]; ++index) {
            if (fixedTopics[type][index]) continue;
            auto* topic = new VRK3Dialogue(type);
            topic->SetID(kFixedNames[type][index]);
            fixedTopics[type][index] = topic;
            handler->AddDialogue(topic);
        }
}

void ClearFixedTopics() {
    std::memset(fixedTopics, 0, sizeof fixedTopics);
}

VRK3Dialogue* GetFixedTopic(int type, int index) {
    return ValidFixed(type, index) ? fixedTopics[type][index] : nullptr;
}

const char* GetFixedTopicName(int type, int index) {
    return ValidFixed(type, index) ? kFixedNames[type][index] : nullptr;
}

VRK3Dialogue* FindTopicOfInfo(const VRK3TopicInfo* info) {
    LinkList* list = TopicList();
    if (!list || !info) return nullptr;
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        auto* topic = dynamic_cast<VRK3Dialogue*>(node->As<VRK3Form>());
        if (topic && topic->FindNodeOfInfo(info)) return topic;
    }
    return nullptr;
}

VRK3Dialogue* FindTopicInList(LinkList* list, const char* name) {
    if (!list || !name) return nullptr;
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        auto* topic = dynamic_cast<VRK3Dialogue*>(node->As<VRK3Form>());
        if (topic && strcasecmp(topic->GetID(), name) == 0) return topic;
    }
    return nullptr;
}

void SetTopicOfInfoModified(const VRK3TopicInfo* info) {
    if (VRK3Dialogue* topic = FindTopicOfInfo(info)) topic->SetModified(true);
}

VRK3TopicInfo* FindInfoByID(const char* id, VRK3Dialogue** topicOut) {
    if (topicOut) *topicOut = nullptr;
    LinkList* list = TopicList();
    if (!list || !id) return nullptr;
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        auto* topic = dynamic_cast<VRK3Dialogue*>(node->As<VRK3Form>());
        if (!topic || topic->IsDeleted()) continue;
        if (VRK3TopicInfo* info = topic->FindInfo(id)) {
            if (topicOut) *topicOut = topic;
            return info;
        }
    }
    return nullptr;
}

void SortTopicsByIDLength() {
    LinkList* list = TopicList();
    if (!list || list->Count() < 2) return;
    const bool kept = keptOrder.InStepWith(list);
    std::vector<VRK3Form*> topics = kept ? std::move(keptOrder.records) : ListedRecords(*list);
    SortByIDLength(topics);
    std::size_t i = 0;
    for (LinkListNode* node = list->Head(); node; node = node->next)
        node->item = topics[i++];
    // Writing the items changes no count of the list: the order kept is the new one.
    if (kept) keptOrder.records = std::move(topics);
}

void MarkInfosBetweenModified(VRK3Dialogue* topic, VRK3TopicInfo* a, VRK3TopicInfo* b) {
    if (!topic || !a || !b) return;
    LinkList& infos = topic->Infos();
    const std::int32_t indexA = infos.IndexOf(a);
    const std::int32_t indexB = infos.IndexOf(b);
    if (indexA < 0 || indexB < 0) return;
    LinkListNode* first = infos.NodeAt(static_cast<std::uint32_t>(std::min(indexA, indexB)));
    LinkListNode* last = infos.NodeAt(static_cast<std::uint32_t>(std::max(indexA, indexB)));
    if (first->prev) first = first->prev;
    if (last->next) last = last->next;
    for (LinkListNode* node = first;; node = node->next) {
        if (auto* info = node->As<VRK3TopicInfo>()) info->SetModified(true);
        if (node == last) break;
    }
}

std::uint32_t TransferTopicInfos(VRK3Dialogue* topic, VRK3File* target) {
    if (!topic) return 0;
    std::uint32_t moved = 0;
    for (LinkListNode* node = topic->Infos().Head(); node; node = node->next) {
        auto* info = node->As<VRK3TopicInfo>();
        VRK3File* source = info ? info->GetSourceFile() : nullptr;
        if (!info || (source && source->IsMaster())) continue;
        info->SetSourceFile(target);
        info->SetModified(true);
        ++moved;
    }
    return moved;
}

void CompileAllResults() {
    LinkList* list = TopicList();
    if (!list) return;
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        auto* topic = dynamic_cast<VRK3Dialogue*>(node->As<VRK3Form>());
        if (topic && !topic->IsDeleted()) topic->CompileResults();
    }
}

namespace {

// A topic loaded here, or taken ready (`prepared`): filed under its ID, or
// merged into the topic of its ID. Taken ready, it reads nothing of the
// file's cursor, so that a run of records taken ready comes here too.
void PlaceTopic(DataHandler* handler, VRK3File* file, bool firstFile, VRK3Dialogue* topic,
                PreparedRecord* prepared) {
    DataHandler::LoadOrFinish(topic, file, prepared);
    const int type = topic->GetType();
    VRK3Dialogue* existing = nullptr;
    if (!(firstFile && (type == DialogueTopic || type == DialogueJournal)))
        existing = dynamic_cast<VRK3Dialogue*>(handler->FindDialogue(topic->GetID()));
    if (!existing) {
        // AddDialogue appends the topic to the list, and that alone.
        const LinkList* list = handler->GetRecordList(DataHandler::Dialogues);
        const std::uint64_t before = list ? list->Changes() : 0;
        handler->AddDialogue(topic);
        keptOrder.Appended(list, before, topic);
        current = {file, topic};
        return;
    }
    existing->MergeFrom(topic);
    if (topic->IsFromMaster()) existing->SetFromMaster(true);
    existing->SetSourceFile(file);
    delete topic;
    if (file->IsActive()) existing->SetModified(true);
    current = {file, existing};
}

// A topic made ahead in a run, taken as ConstructDialogue takes it.
ReadyStep ConstructReadyDialogue(DataHandler* handler, VRK3File* file, bool firstFile,
                                 PreparedRecord& prepared) {
    if (!handler || !file) return ReadyStep::Declined;
    PlaceTopic(handler, file, firstFile, static_cast<VRK3Dialogue*>(prepared.form), &prepared);
    return ReadyStep::Done;
}

} // namespace

bool ConstructDialogue(DataHandler* handler, VRK3File* file, bool firstFile) {
    if (!handler || !file) return true;
    // Its Load reads nothing but the record: it may have been read ahead.
    PreparedRecord prepared;
    if (handler->TakePreparedRecord(file, RecordRoute::Construct, prepared))
        PlaceTopic(handler, file, firstFile, static_cast<VRK3Dialogue*>(prepared.form), &prepared);
    else
        PlaceTopic(handler, file, firstFile, new VRK3Dialogue(), nullptr);
    return true;
}

namespace {

// Where a response loaded goes: into its topic, or over the response of its ID there.
void PlaceInfo(VRK3File* file, bool firstFile, VRK3Dialogue* topic, VRK3TopicInfo* info) {
    info->SetType(topic->GetType());
    if (firstFile) {
        topic->InsertInfo(info, true);
        return;
    }
    VRK3TopicInfo* existing = topic->FindInfo(info->GetID());
    if (!existing) {
        topic->InsertInfo(info, false);
        return;
    }
    topic->PlaceRedefinedInfo(existing, info);
    delete info;
    existing->SetSourceFile(file);
    if (file->IsActive()) existing->SetModified(true);
}

// A response taken ready: its look-ups (and whatever depends on its topic)
// done here, in their place among its warnings. Reads nothing of the file's
// cursor, so that a run of responses comes here too.
void PlaceReadyInfo(VRK3File* file, bool firstFile, VRK3Dialogue* topic, VRK3TopicInfo* info,
                    PreparedRecord& prepared) {
    if (info->LeftForStore())
        info->FinishReadAhead(topic->GetType(), [&](std::size_t count) {
            DataHandler::ReplayPreparedWarnings(prepared, count);
        });
    DataHandler::LoadOrFinish(info, file, &prepared);
    PlaceInfo(file, firstFile, topic, info);
}

// Whether the responses of the file's current record go to a topic at all.
bool HasTopicFor(const DataHandler* handler, const VRK3File* file) {
    return handler && file && current.file == file && current.topic;
}

// A response made ahead in a run, taken as ConstructTopicInfo takes it.
ReadyStep ConstructReadyTopicInfo(DataHandler* handler, VRK3File* file, bool firstFile,
                                  PreparedRecord& prepared) {
    auto* info = static_cast<VRK3TopicInfo*>(prepared.form);
    if (!HasTopicFor(handler, file) || info->MustReadInTurn()) return ReadyStep::Declined;
    PlaceReadyInfo(file, firstFile, current.topic, info, prepared);
    return ReadyStep::Done;
}

} // namespace

bool ConstructTopicInfo(DataHandler* handler, VRK3File* file, bool firstFile) {
    if (!HasTopicFor(handler, file)) return true;
    VRK3Dialogue* topic = current.topic;
    PreparedRecord prepared;
    if (handler->TakePreparedRecord(file, RecordRoute::Construct, prepared)) {
        auto* info = static_cast<VRK3TopicInfo*>(prepared.form);
        if (!info->MustReadInTurn()) {
            PlaceReadyInfo(file, firstFile, topic, info, prepared);
            return true;
        }
        delete info;
    }
    auto* info = new VRK3TopicInfo();
    info->SetType(topic->GetType());
    DataHandler::LoadForm(info, file);
    PlaceInfo(file, firstFile, topic, info);
    return true;
}

void RegisterDialogueKinds() {
    RecordKind dialogue;
    dialogue.tag = TagDIAL;
    dialogue.make = &MakeDialogue;
    dialogue.construct = &ConstructDialogue;
    dialogue.constructReady = &ConstructReadyDialogue;
    dialogue.loadsInParallel = true;
    dialogue.storesApart = true;
    // The store files a topic under its ID (its own heap copy) first.
    dialogue.touchedAhead = [](const VRK3Form* record, const void* where[2]) {
        where[0] = static_cast<const VRK3Dialogue*>(record)->IDText();
    };
    RegisterRecordKind(dialogue);
    RecordKind info;
    info.tag = TagINFO;
    info.make = &MakeTopicInfo;
    info.construct = &ConstructTopicInfo;
    info.constructReady = &ConstructReadyTopicInfo;
    info.loadsInParallel = true;
    // Topics and responses touch only the topics (their list, index and the
    // current topic) when they are stored, but for a response's look-ups
    // left to the store, which find the file's other records.
    info.storesApart = true;
    info.storesInTurn = [](const VRK3Form* record) {
        return static_cast<const VRK3TopicInfo*>(record)->LeftForStore();
    };
    RegisterRecordKind(info);
    const std::pair<DataHandlerStep, DataHandlerStepFunction> steps[] = {
        {DataHandlerStep::ClearKinds, &ForgetTopics},
        {DataHandlerStep::BeforeRecords, &BeforeRecords},
        {DataHandlerStep::AfterRead, &BeginChainChecks},
        {DataHandlerStep::InitializeDialogue, &InitializeDialogue},
    };
    for (const auto& [step, function] : steps) {
        RemoveDataHandlerStep(step, function);
        AddDataHandlerStep(step, function);
    }
    DataHandlerServices services = GetDataHandlerServices();
    services.sortTopics = [](DataHandler*) { SortTopicsByIDLength(); };
    services.stripHyperlinks = [](DataHandler*) { StripAllHyperlinks(); };
    services.transferTopic = &TransferTopic;
    SetDataHandlerServices(services);
}
