#pragma once
// Text Search: a piece of text, found without regard to case, in dialogue
// topics and their responses, in script sources, and in the names, IDs and
// texts of game settings, classes, races, factions, birthsigns, spells and
// objects. A record is listed once, at its first matching field; an empty
// text finds nothing.
#include <string>
#include <vector>

class DataHandler;
class VRK3Dialogue;
class VRK3Form;
class VRK3TopicInfo;

struct TopicSearchRow {
    VRK3Dialogue* topic = nullptr;
    std::vector<VRK3TopicInfo*> responses; // the matching ones
};

struct TextSearchResults {
    std::vector<VRK3Form*> scripts;
    std::vector<TopicSearchRow> topics;
    std::vector<VRK3Form*> objects;
};

// False when nothing was found.
bool TextSearch(DataHandler* handler, const std::string& text, TextSearchResults* results);
void SearchObjectsForText(DataHandler* handler, const std::string& text, std::vector<VRK3Form*>* objects);

// The "Object ID" column: a faction's, race's or class's ID, a game setting's
// name, else the record's ID.
std::string TextSearchRecordName(VRK3Form* record);
