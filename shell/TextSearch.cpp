/*
 * Finds the records whose texts contain a given string, whatever the case of its ASCII letters.
 * Each search makes one Matcher and passes it down through the record lists. TextSearch collects
 * scripts, then topics with their matching responses, then the other objects; SearchObjectsForText
 * runs just that last part. Results are added to the caller's vectors without clearing them, and
 * they are plain pointers to the handler's records, so they serve only while those records exist.
 */
#include "shell/TextSearch.h"

#include "objects/DefinitionRecord.h"
#include "objects/DescribedDefinition.h"
#include "objects/GameSettingTable.h"
#include "objects/VRK3Birthsign.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3GameSetting.h"
#include "objects/VRK3ObjectBOOK.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "scripting/DialogueCondition.h"
#include "scripting/Script.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"

#include <algorithm>

namespace {

constexpr std::size_t kFieldLimit = 4096;

// The lower-case text, looked for in each field's first 4096 characters.
class Matcher {
public:
    explicit Matcher(const std::string& text) : text_(Lower(text)) {}
    bool Empty() const { return text_.empty(); }
    bool operator()(const char* field) const {
        // Null and empty fields do not match, so callers can pass optional texts without testing
        // them first.
        if (!field || !*field) return false;
        // A match must lie wholly inside the limit: a five-letter word at offset 4093 would end at
        // 4098, so it is cut and not found.
        return Lower(std::string(field, std::min(std::char_traits<char>::length(field), kFieldLimit)))
                   .find(text_) != std::string::npos;
    }

private:
    static std::string Lower(std::string text) {
        for (char& c : text)
            c = platform::ToLowerAscii(c);
        return text;
    }
    std::string text_;
};

// Definitions are known by their record ID, other records by GetID; a null record gives null,
// which the matcher takes as no match.
const char* RecordID(VRK3Form* record) {
    if (!record) return nullptr;
    if (auto* definition = dynamic_cast<DefinitionRecord*>(record)) return definition->GetRecordID();
    return record->GetID();
}

bool ConditionMatches(const DialogueCondition& condition, const Matcher& matches) {
    switch (condition.kind) {
    case ConditionGlobal:
    case ConditionItem:
    case ConditionDead:
    case ConditionNotID:
    case ConditionNotCell:
    case ConditionJournal:
        // These kinds compare the plain GetID, which needs the null test first; the faction, class
        // and race kinds below go through RecordID, which makes that test itself.
        return condition.record && matches(condition.record->GetID());
    case ConditionNotFaction:
    case ConditionNotClass:
    case ConditionNotRace:
        return matches(RecordID(condition.record));
    // For the remaining kinds the record is not looked at, so they cannot make a response match.
    default:
        return false;
    }
}

// A response counts as found by its own texts, by the cell or actor it is tied to, or by a single
// matching condition.
bool ResponseMatches(VRK3TopicInfo* info, const Matcher& matches) {
    if (matches(info->GetID()) || matches(info->GetText()) || matches(info->GetResultText())) return true;
    if (info->cell && matches(info->cell->GetID())) return true;
    if (info->actor && matches(info->actor->GetID())) return true;
    for (int slot = 0; slot < ConditionSlotCount; ++slot)
        if (ConditionMatches(info->Condition(slot), matches)) return true;
    return false;
}

// A null list gives no visits and nodes without an item are skipped. The next node is read after
// the visit, so a visitor must not free the current one.
template <class Visit> void ForEachRecord(LinkList* list, Visit visit) {
    for (LinkListNode* node = list ? list->Head() : nullptr; node; node = node->next)
        if (node->item) visit(static_cast<VRK3Form*>(node->item));
}

// One true answer covers all the fields, so a record that matches in several of them is still
// added once.
bool AnyMatches(const Matcher& matches, std::initializer_list<const char*> fields) {
    return std::any_of(fields.begin(), fields.end(), [&](const char* field) { return matches(field); });
}

void SearchObjects(DataHandler* handler, const Matcher& matches, std::vector<VRK3Form*>* found) {
    if (GameSettingTable* settings = handler->GetGameSettings()) {
        // The walk ends at the first row for which Get returns null. Only settings whose name
        // begins with a small "s" are asked for their text.
        for (std::uint32_t row = 0; VRK3GameSetting* setting = settings->Get(row); ++row)
            if (setting->GetName()[0] == 's' && matches(setting->GetText())) found->push_back(setting);
    }
    for (DataHandler::RecordListKind kind : {DataHandler::Classes, DataHandler::Races})
        ForEachRecord(handler->GetRecordList(kind), [&](VRK3Form* record) {
            // The cast is unchecked and relies on the Classes and Races lists holding nothing but
            // described definitions.
            auto* definition = static_cast<DescribedDefinition*>(record);
            if (AnyMatches(matches, {definition->GetDescription(), definition->GetID(), definition->GetRecordID()}))
                found->push_back(record);
        });
    ForEachRecord(handler->GetRecordList(DataHandler::Factions), [&](VRK3Form* record) {
        auto* faction = static_cast<VRK3Faction*>(record);
        bool hit = AnyMatches(matches, {faction->GetID(), faction->GetRecordID()});
        // Skipped when an ID already matched, and left at the first rank name that does.
        for (int rank = 0; !hit && rank < FactionData::RankCount; ++rank)
            hit = matches(faction->GetRankName(rank));
        if (hit) found->push_back(record);
    });
    ForEachRecord(handler->GetRecordList(DataHandler::Birthsigns), [&](VRK3Form* record) {
        auto* sign = static_cast<VRK3Birthsign*>(record);
        if (AnyMatches(matches, {sign->GetDescription(), sign->GetID(), sign->GetName()})) found->push_back(record);
    });
    // Spells and objects are chained through GetNext instead of list nodes, so ForEachRecord does
    // not serve here; a missing collection counts as empty.
    for (VRK3Object* spell = handler->GetSpells() ? handler->GetSpells()->First() : nullptr; spell;
         spell = spell->GetNext())
        if (AnyMatches(matches, {spell->GetID(), spell->GetName()})) found->push_back(spell);
    for (VRK3Object* object = handler->GetObjects() ? handler->GetObjects()->First() : nullptr; object;
         object = object->GetNext()) {
        // Null for anything but a book, whose full text is searched besides the ID, name and
        // script ID all objects share.
        auto* book = dynamic_cast<VRK3ObjectBOOK*>(object);
        Script* script = object->GetScript();
        if ((book && matches(book->GetText())) ||
            AnyMatches(matches, {object->GetID(), object->GetName(), script ? script->GetID() : nullptr}))
            found->push_back(object);
    }
}

} // namespace

void SearchObjectsForText(DataHandler* handler, const std::string& text, std::vector<VRK3Form*>* objects) {
    const Matcher matches(text);
    // An empty string would be found in every non-empty field, so an empty search finds nothing
    // instead.
    if (handler && !matches.Empty()) SearchObjects(handler, matches, objects);
}

bool TextSearch(DataHandler* handler, const std::string& text, TextSearchResults* results) {
    const Matcher matches(text);
    if (!handler || matches.Empty()) return false;
    ForEachRecord(handler->GetRecordList(DataHandler::Scripts), [&](VRK3Form* record) {
        if (matches(static_cast<Script*>(record)->GetText())) results->scripts.push_back(record);
    });
    ForEachRecord(handler->GetRecordList(DataHandler::Dialogues), [&](VRK3Form* record) {
        auto* topic = dynamic_cast<VRK3Dialogue*>(record);
        // List items that are not topics are passed over.
        if (!topic) return;
        TopicSearchRow row{topic, {}};
        const bool named = matches(topic->GetID());
        for (LinkListNode* node = topic->Infos().Head(); node; node = node->next)
            if (auto* info = static_cast<VRK3TopicInfo*>(node->item); info && ResponseMatches(info, matches))
                row.responses.push_back(info);
        // A topic whose ID matches is listed even with no matching response, its row then holding
        // an empty response list; otherwise one response is enough.
        if (named || !row.responses.empty()) results->topics.push_back(std::move(row));
    });
    SearchObjects(handler, matches, &results->objects);
    // Looks at the whole vectors, so entries the caller left in them count as well.
    return !results->scripts.empty() || !results->topics.empty() || !results->objects.empty();
}

std::string TextSearchRecordName(VRK3Form* record) {
    // A game setting is shown by its name, so it is tried before the ID.
    if (auto* setting = dynamic_cast<VRK3GameSetting*>(record)) return setting->GetName();
    const char* id = RecordID(record);
    // A std::string must not be built from null, so a record without an ID gives an empty name.
    return id ? id : "";
}
