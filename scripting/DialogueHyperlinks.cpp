/*
 * Marks topic names inside response text as links by wrapping them in '@' and '#', and takes the
 * marks out again. Linking works either from one topic across the responses of the loaded topics,
 * or from the topics into one response, and both ways end in the same text search. That search
 * skips words already inside a link, so the topic handled first keeps the words it has claimed.
 */
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/StatusHooks.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Lists what may stand before a linked name. Codes 146 and 180 are openers here and are left out
// of IsWordChar, so the two tests agree on them.
bool OpensWord(unsigned char c) {
    return c == '"' || c == '\'' || c == ' ' || c == '\n' || c == 146 || c == 180;
}

// Whether the text before the position holds an '@' that no '#' closed.
bool InsideLink(const char* text, std::size_t position) {
    // The nearest mark to the left decides: in "@old road# now" the scan from "road" meets '@' and
    // is inside, the scan from "now" meets '#' and is not.
    for (std::size_t i = position; i-- > 0;) {
        if (text[i] == '@') return true;
        if (text[i] == '#') return false;
    }
    return false;
}

template <class Visit> void EachTopic(Visit visit) {
    DataHandler* handler = DataHandler::Current();
    LinkList* list = handler ? handler->GetRecordList(DataHandler::Dialogues) : nullptr;
    if (!list) return;
    // The next node is read after the visit, so a visitor must leave the current node in the list.
    for (LinkListNode* node = list->Head(); node; node = node->next)
        if (auto* topic = dynamic_cast<VRK3Dialogue*>(node->As<VRK3Form>())) visit(topic);
}

} // namespace

bool IsWordChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 129 && c != 146 && c != 180);
}

void VRK3TopicInfo::InsertLinkMarks(std::size_t start, std::size_t end) {
    if (!text_) return;
    std::string text = text_;
    if (start > end || end > text.size()) return;
    // The closing mark goes in first, because inserting at start would shift end by one. For "old
    // road" with 0 and 8 the result is "@old road#".
    text.insert(end, 1, '#');
    text.insert(start, 1, '@');
    SetText(text.c_str());
}

void VRK3TopicInfo::AddHyperlink(const char* name) {
    if (!name || !name[0] || !text_) return;
    const std::size_t n = std::strlen(name);
    std::size_t length = std::strlen(text_);
    // The length test keeps length - n from wrapping around when the text is shorter than the
    // name.
    for (std::size_t i = 0; length >= n && i <= length - n; ++i) {
        // Fetched anew on each pass, since InsertLinkMarks replaces the text.
        const auto* text = reinterpret_cast<const unsigned char*>(text_);
        // The start of a word is checked but not its end, so "guild" in "guilds" becomes
        // "@guild#s".
        if (!IsWordChar(text[i]) || (i > 0 && !OpensWord(text[i - 1]))) continue;
        if (strncasecmp(text_ + i, name, n) != 0) continue;
        if (InsideLink(text_, i)) continue;
        InsertLinkMarks(i, i + n);
        length = std::strlen(text_);
        i += n; // the step moves onto the closing '#'
    }
}

void VRK3TopicInfo::StripHyperlinks() {
    if (!text_ || !std::strpbrk(text_, "@#")) return;
    StripLinkMarks(text_);
}

void StripLinkMarks(char* text) {
    if (!text) return;
    // Works in place: the write position never passes the read position.
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != '@' && *in != '#') *out++ = *in;
    *out = 0;
}

void VRK3Dialogue::AddHyperlinks() {
    if (type_ != DialogueTopic || !id_ || !id_[0]) return;
    ShowStatusText(2, id_);
    EachTopic([this](VRK3Dialogue* topic) {
        if (topic->IsDeleted() || topic->GetType() == DialogueVoice) return;
        for (LinkListNode* node = topic->Infos().Head(); node; node = node->next)
            if (auto* info = node->As<VRK3TopicInfo>(); info && !info->IsDeleted()) info->AddHyperlink(id_);
    });
}

void VRK3Dialogue::StripHyperlinks() {
    ShowStatusText(2, GetID());
    for (LinkListNode* node = infos_.Head(); node; node = node->next)
        if (auto* info = node->As<VRK3TopicInfo>()) info->StripHyperlinks();
}

void AddAllHyperlinks() {
    // List order matters: once "road" is linked, the text reads "old @road#" and the topic "old
    // road" no longer matches it.
    EachTopic([](VRK3Dialogue* topic) {
        if (!topic->IsDeleted()) topic->AddHyperlinks();
    });
}

void AddHyperlinksToInfo(VRK3TopicInfo* info) {
    if (!info || info->IsDeleted()) return;
    EachTopic([info](VRK3Dialogue* topic) {
        if (!topic->IsDeleted() && topic->GetType() != DialogueVoice) info->AddHyperlink(topic->GetID());
    });
}

void StripAllHyperlinks() {
    EachTopic([](VRK3Dialogue* topic) { topic->StripHyperlinks(); });
}
