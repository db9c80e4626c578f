#pragma once
// The store's dialogue list: the 27 fixed Voice, Greeting and Persuasion
// topics that always exist, look-ups across topics, the order of topics by
// name length that hyperlink marking relies on, and the loader's handling of
// DIAL and INFO records (RegisterDialogueKinds).
#include <cstdint>

class DataHandler;
class LinkList;
class VRK3Dialogue;
class VRK3File;
class VRK3Form;
class VRK3TopicInfo;

constexpr int FixedTopicCounts[] = {0, 7, 10, 10}; // by type; Topic has none

void CreateMissingFixedTopics();
void ClearFixedTopics();
// Null for a type outside 1 to 3 or an index outside its table.
VRK3Dialogue* GetFixedTopic(int type, int index);
const char* GetFixedTopicName(int type, int index);

VRK3Dialogue* FindTopicOfInfo(const VRK3TopicInfo* info);
VRK3Dialogue* FindTopicInList(LinkList* list, const char* name);
void SetTopicOfInfoModified(const VRK3TopicInfo* info);
// The first response of that ID in a live topic, in list order.
VRK3TopicInfo* FindInfoByID(const char* id, VRK3Dialogue** topic = nullptr);
// Longer names first; names of one length keep their order.
void SortTopicsByIDLength();
// The order of the Dialogue window's topic rows (<0, 0, >0): IDs without
// regard to case, accented first letters sorted with their plain letter.
int TopicInfoComparator(VRK3Dialogue* a, VRK3Dialogue* b);
// Marks modified the span of responses whose neighbours a move between a and b changed.
void MarkInfosBetweenModified(VRK3Dialogue* topic, VRK3TopicInfo* a, VRK3TopicInfo* b);
// Export: the responses not from a master become the target's; gives how many.
std::uint32_t TransferTopicInfos(VRK3Dialogue* topic, VRK3File* target);
// Checks the result scripts of every live topic.
void CompileAllResults();

// The loader's DIAL and INFO handling and the store's dialogue steps.
void RegisterDialogueKinds();
bool ConstructDialogue(DataHandler* handler, VRK3File* file, bool firstFile);
bool ConstructTopicInfo(DataHandler* handler, VRK3File* file, bool firstFile);
