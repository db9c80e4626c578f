#pragma once
// A dialogue topic (DIAL): a subject of conversation, a voice situation, a
// greeting level, a persuasion outcome or a journal. It owns its responses in
// the order the game tries them; each response's previous and next IDs are the
// written image of that order, which lets a plug-in reorder a master's topic
// without rewriting it.
#include "records/LinkList.h"
#include "records/VRK3Form.h"

#include <cstdint>

class VRK3Object;
class VRK3TopicInfo;

enum DialogueType : std::int8_t {
    DialogueTopic = 0,
    DialogueVoice = 1,
    DialogueGreeting = 2,
    DialoguePersuasion = 3,
    DialogueJournal = 4,
    DialogueTypeCount = 5,
};

class VRK3Dialogue : public VRK3Form {
public:
    explicit VRK3Dialogue(int type = DialogueTopic);
    ~VRK3Dialogue() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    // The store's look-ups find topics by this name.
    const char* GetID() override { return id_ ? id_ : EmptyRecordText; }
    // The ID's own text as held (null while it has none).
    const char* IDText() const { return id_; }
    std::uint32_t GetIdentityIndex() override { return static_cast<std::uint8_t>(type_); }
    void SetID(const char* id);

    int GetType() const { return type_; }
    void SetType(int type) { type_ = static_cast<std::int8_t>(type); }
    LinkList& Infos() { return infos_; }

    // A later file's definition of this topic: its name and deletion, and its
    // responses placed by their previous IDs. A different type is reported.
    void MergeFrom(VRK3Dialogue* other);

    VRK3TopicInfo* FindInfo(const char* id) const;
    LinkListNode* FindInfoNode(const char* id) const;
    LinkListNode* FindNodeOfInfo(const VRK3TopicInfo* info) const;
    // The first response in list order the speaker passes (MatchesFilter);
    // null for a deleted topic.
    VRK3TopicInfo* FindMatchingInfo(VRK3Object* speaker, VRK3Object* reference, bool testDisposition);

    // Places the response after the one its previous ID names (at the head for
    // an empty previous ID, at the end when told to or when none matches).
    LinkListNode* InsertInfo(VRK3TopicInfo* info, bool toEnd);
    // A new response with a fresh ID at the list position (-1: the end); its
    // neighbours are marked modified.
    VRK3TopicInfo* NewInfo(std::int32_t position);
    // A response of a later file that this topic already holds: moved to where
    // its previous ID puts it, then given the loaded content.
    void PlaceRedefinedInfo(VRK3TopicInfo* existing, VRK3TopicInfo* loaded);
    // Logs every stored neighbour ID that disagrees with the list.
    void VerifyInfoChain();
    // The neighbour IDs a save writes: the nearest response that is not
    // deleted, or deleted but from a master while no merge runs.
    const char* PreviousSavedID(LinkListNode* node, bool merging) const;
    const char* NextSavedID(LinkListNode* node, bool merging) const;

    // Checks every live response's result script.
    void CompileResults();

    // Marks this topic's name in the responses of every live topic but the
    // voice topics (a "Topic" topic only).
    void AddHyperlinks();
    // Takes the marks out of every response, deleted ones too.
    void StripHyperlinks();

private:
    char* id_ = nullptr;
    std::int8_t type_ = DialogueTopic;
    LinkList infos_;
};

// "Topic", "Voice", "Greeting", "Persuasion", "Journal".
const char* DialogueTypeName(int type);
// Hyperlink marks across the dialogue list, and out of an edit buffer.
void AddAllHyperlinks();
void AddHyperlinksToInfo(VRK3TopicInfo* info);
void StripAllHyperlinks();
void StripLinkMarks(char* text);
bool IsWordChar(unsigned char c);

// Destroys the program-wide compiler of the result checks.
void DestroyDialogueCompiler();
