/*
 * Turns the text keys of a keyframe sequence into a chain of group records. BuildAnimGroups
 * empties the caller's chain, then a NoteParser goes through the keys line by line: an action note
 * finds or makes its group's record and stamps a frame on it, and a sound note goes to the record
 * last named and to those still open. Sounds are looked up through one file-wide set of callbacks,
 * so SetAnimSoundServices has to run before files with sound notes are parsed.
 */
#include "records/AnimGroupParser.h"

#include "engine/NiKeyframeSequence.h"
#include "platform/AsciiCase.h"
#include "records/Warnings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

AnimSoundServices soundServices;

// Positions in AnimGroupNames, so a change to the order of that table has to be carried over here
// and to the ranges in GetAnimGroupRequirement.
constexpr int kCrossbow = 138, kBowAndArrow = 139, kThrowWeapon = 140, kHandToHand = 137, kSpellCast = 128;
constexpr int kShootAttach = 7, kShootFollowAttach = 13, kEquipAttach = 1, kUnequipDetach = 4;

struct ActionList {
    std::array<int, MaxAnimGroupActions> actions{};
    int count = 0;
};

bool LacksAction(int group, int action) {
    switch (group) {
    case kCrossbow:
    case kThrowWeapon:
        return action == kShootAttach;
    case kBowAndArrow:
        return action == kShootFollowAttach;
    case kHandToHand:
    case kSpellCast:
        return action == kEquipAttach || action == kUnequipDetach;
    default:
        return false;
    }
}

// Equip actions first, then the type's own, then the unequip actions.
std::array<ActionList, AnimGroupCount> MakeActionLists() {
    std::array<ActionList, AnimGroupCount> lists{};
    for (int group = 0; group < AnimGroupCount; ++group) {
        const int type = AnimGroupTypes[group];
        const int count = static_cast<int>(GetAnimPlayTypeActionCount(type));
        // For these types actions 0 to 2 come first and 3 to 5 last: ten actions would be ordered
        // 0 1 2 6 7 8 9 3 4 5, and Crossbow would also lose 7. ParseLine takes the first action
        // whose text begins the line, so the order matters.
        const bool equips = type == 3 || type >= 5;
        ActionList& list = lists[static_cast<size_t>(group)];
        auto add = [&](int action) {
            if (!LacksAction(group, action)) list.actions[static_cast<size_t>(list.count++)] = action;
        };
        if (equips) {
            for (int action = 0; action < 3; ++action)
                add(action);
            for (int action = 6; action < count; ++action)
                add(action);
            for (int action = 3; action < 6; ++action)
                add(action);
        } else {
            for (int action = 0; action < count; ++action)
                add(action);
        }
    }
    return lists;
}

const std::array<ActionList, AnimGroupCount>& ActionLists() {
    // Built on the first call and then kept, which lets GetAnimGroupActionList hand out pointers
    // into it.
    static const std::array<ActionList, AnimGroupCount> lists = MakeActionLists();
    return lists;
}

int FrameOf(float time) {
    // Fifteen frames a second, rounded to the nearest with halves away from zero: 2.0 s is frame
    // 30 and 1.5 s (22.5) is frame 23.
    return static_cast<int>(std::lround(time * 15.0f));
}

// The line up to its carriage return or line feed.
std::string_view LineAt(const char* text) {
    std::string_view line(text);
    const size_t end = line.find_first_of("\r\n");
    return end == std::string_view::npos ? line : line.substr(0, end);
}

// Parses one sequence. The chain owns the records; current_ and open_ only borrow them and are
// stale once the chain is deleted.
class NoteParser {
public:
    NoteParser(const char* path, VRK3AnimGroup** chain) : path_(path ? path : ""), chain_(chain) {}

    // False when the file opens too many groups; its groups are then dropped.
    bool Parse(NiKeyframeSequence* sequence) {
        NiTextKeyExtraData* keys = sequence ? sequence->GetTextKeys() : nullptr;
        if (!keys) return true;
        for (const NiTextKey& key : keys->GetKeys()) {
            const char* line = key.text.c_str();
            // A key that starts with a carriage return has an empty first line, which would be
            // reported as a bad note, so parsing starts after the line feed.
            if (*line == '\r') line = NextTextLine(line);
            for (; line && *line; line = NextTextLine(line))
                if (!ParseLine(LineAt(line), key.time)) return false;
        }
        // Start and stop may sit in different keys, so their order can be judged only now.
        CheckOrder();
        return true;
    }

    uint16_t count = 0;
    bool problem = false;

private:
    bool ParseLine(std::string_view line, float time) {
        // A sound note ahead of the first action note has no group to go to and is dropped without
        // a report.
        if (platform::StartsWithNoCase(line, "Sound:") || platform::StartsWithNoCase(line, "SoundGen:")) {
            if (current_) ParseSound(line, time);
            return true;
        }
        int group = -1;
        for (int g = 0; g < AnimGroupCount && group < 0; ++g) {
            const std::string_view name = AnimGroupNames[g];
            // The colon must follow the name directly, so "Idle2:" does not match Idle, whose next
            // character would be 2.
            if (platform::StartsWithNoCase(line, name) && line.size() > name.size() &&
                line[name.size()] == ':')
                group = g;
        }
        if (group < 0) return BadNote(line, time);
        int action = -1;
        int actionCount = 0;
        const int* actions = GetAnimGroupActionList(group, &actionCount);
        const std::string_view name = AnimGroupNames[group];
        for (int i = 0; i < actionCount && action < 0; ++i) {
            const std::string note =
                std::string(name) + ": " + AnimGroupActionNames[actions[i]][AnimGroupTypes[group]];
            if (platform::StartsWithNoCase(line, note)) action = actions[i];
        }
        if (action < 0) return BadNote(line, time);

        VRK3AnimGroup* record = Find(group);
        if (!record) {
            const int type = AnimGroupTypes[group];
            // Tested before the record is made, so a failure leaves nothing extra to free. Types 3
            // and up never take a slot, and later notes do not reopen a closed group.
            if (type <= 2 && openCount_ == MaxOpenAnimGroups) {
                ReportWarning(
                    "Too many shared anim groups (more than %d open at once) in \"%s\": its animation "
                    "groups are left out.",
                    MaxOpenAnimGroups, path_);
                problem = true;
                return false;
            }
            record = new VRK3AnimGroup(group);
            ++count;
            if (*chain_)
                (*chain_)->Append(record);
            else
                *chain_ = record;
            if (type <= 2) open_[static_cast<size_t>(openCount_++)] = record;
        }
        // Set even when this note closes the group, so sounds after its stop note still reach it
        // until another group is named.
        current_ = record;
        SetAction(record, action, time);
        return true;
    }

    void SetAction(VRK3AnimGroup* record, int action, float time) {
        const int type = record->GetPlayType();
        if (time > -1.0f) {
            const int frame = FrameOf(time);
            record->SetActionTime(action, frame);
            // Start and Stop also fill Loop Start and Loop Stop while those are still 0: Start at
            // 2.0 s and Stop at 4.0 s give a loop from frame 30 to 60.
            if (type == 1 && action == 0 && record->GetActionFrame(2) == 0) record->SetActionTime(2, frame);
            if (type == 1 && action == 1 && record->GetActionFrame(3) == 0) record->SetActionTime(3, frame);
        }
        if (((type == 0 || type == 1) && action == 1) || (type == 2 && action == 2)) Close(record);
    }

    void ParseSound(std::string_view line, float time) {
        const bool generator = platform::StartsWithNoCase(line, "SoundGen:");
        // The text after the prefix and one blank.
        const size_t skip =
            std::min(line.size(), generator ? sizeof("SoundGen: ") - 1 : sizeof("Sound: ") - 1);
        // For a bare "Sound:" the skip is cut from 7 to the line's 6 characters, since substr
        // throws when it starts past the end.
        std::string_view rest = line.substr(skip);
        // A comma ends the ID if there is one, otherwise a blank does. "Sound: Foo Bar, 50, 0.5"
        // gives "Foo Bar", 50 and 0.5; "Sound: Foo 50" gives "Foo" and 50.
        size_t end = rest.find(',');
        if (end == std::string_view::npos) end = rest.find(' ');
        const std::string id(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        end = rest.find(',');
        if (end == std::string_view::npos) end = rest.find(' ');
        const std::string first(rest.substr(0, end));
        const std::string second(end == std::string_view::npos ? std::string_view() : rest.substr(end + 1));

        VRK3Sound* sound = nullptr;
        if (!generator) {
            if (soundServices.findSound) sound = soundServices.findSound(id.c_str());
        } else if (soundServices.soundGenType && soundServices.findCreatureSound) {
            const int type = soundServices.soundGenType(id.c_str());
            if (type >= 0) sound = soundServices.findCreatureSound(path_, type);
        }
        if (!sound) {
            BadNote(line, time);
            return;
        }
        AnimSoundEntry entry;
        entry.frame = FrameOf(time);
        // A missing value or factor counts as 1. The value is kept in eight bits, so 300 becomes
        // 44.
        entry.value = first.empty() ? 1 : static_cast<uint8_t>(std::atoi(first.c_str()));
        entry.factor = second.empty() ? 1.0f : static_cast<float>(std::atof(second.c_str()));
        entry.sound = sound;
        current_->AddSound(entry);
        // current_ may itself be in open_; skipping it keeps it from getting the sound twice.
        for (int i = 0; i < openCount_; ++i)
            if (open_[static_cast<size_t>(i)] != current_) open_[static_cast<size_t>(i)]->AddSound(entry);
    }

    // Returns true so that ParseLine can pass the result on and parsing continues with the next
    // line.
    bool BadNote(std::string_view line, float time) {
        ReportWarning("Bad note string \"%.*s\" frame %d in \"%s\".", static_cast<int>(line.size()),
                      line.data(), FrameOf(time), path_);
        problem = true;
        return true;
    }

    VRK3AnimGroup* Find(int group) const {
        for (VRK3AnimGroup* at = *chain_; at; at = at->GetNext())
            if (at->GetGroup() == group) return at;
        return nullptr;
    }

    void Close(VRK3AnimGroup* record) {
        for (int i = 0; i < openCount_; ++i)
            if (open_[static_cast<size_t>(i)] == record) {
                // The last open record fills the gap, as the order in open_ has no meaning. A
                // group that is not open is left alone.
                open_[static_cast<size_t>(i)] = open_[static_cast<size_t>(--openCount_)];
                return;
            }
    }

    // Only reports; the groups are kept. Equal frames pass, and a group of type 1 can draw both
    // warnings.
    void CheckOrder() {
        for (int group = 0; group < AnimGroupCount; ++group) {
            const VRK3AnimGroup* record = Find(group);
            if (!record) continue;
            const int type = record->GetPlayType();
            if (type == 1 && record->GetActionFrame(3) < record->GetActionFrame(2)) {
                ReportWarning("%s: Loop Stop frame is before Loop Start frame in \"%s\".", record->GetName(),
                              path_);
                problem = true;
            }
            if ((type == 0 || type == 1) && record->GetActionFrame(1) < record->GetActionFrame(0)) {
                ReportWarning("%s: Stop frame is before Start frame in \"%s\".", record->GetName(), path_);
                problem = true;
            }
        }
    }

    const char* path_;
    VRK3AnimGroup** chain_;
    VRK3AnimGroup* current_ = nullptr;
    std::array<VRK3AnimGroup*, MaxOpenAnimGroups> open_{};
    int openCount_ = 0;
};

} // namespace

void SetAnimSoundServices(const AnimSoundServices& services) {
    // Replaces the whole set, so a callback left null here is switched off even if an earlier call
    // supplied it.
    soundServices = services;
}

const int* GetAnimGroupActionList(int group, int* count) {
    // With a count of 0 a caller's loop never touches the null pointer; AnimGroupAllowsAction
    // relies on this.
    if (group < 0 || group >= AnimGroupCount) {
        *count = 0;
        return nullptr;
    }
    const ActionList& list = ActionLists()[static_cast<size_t>(group)];
    *count = list.count;
    return list.actions.data();
}

bool AnimGroupAllowsAction(int group, int action) {
    int count = 0;
    const int* actions = GetAnimGroupActionList(group, &count);
    for (int i = 0; i < count; ++i)
        if (actions[i] == action) return true;
    return false;
}

uint8_t GetAnimGroupRequirement(int group, int view) {
    if (group < 0 || group >= AnimGroupCount) return 0;
    const std::string_view name = AnimGroupNames[group];
    if (view != 1) {
        // Third person: all but the variants of idles, hits, deaths and attacks.
        const bool optional = (group >= 1 && group <= 8) || (group >= 20 && group <= 26) ||
                              (group >= 28 && group <= 31) || group == 37 || group == 38 ||
                              (group >= 131 && group <= 136);
        // Hit1, Death1 and SwimDeath lie just outside these ranges and stay required. This view
        // never answers 255.
        return optional ? 0 : 1;
    }
    static const char* const required[] = {
        "Idlehh",        "Idle1h",        "Idle2c",    "Idle2w",      "IdleSpell",    "IdleCrossbow",
        "Torch",         "Hit1",          "KnockDown", "KnockOut",    "SwimKnockOut", "SwimKnockDown",
        "SpellCast",     "HandToHand",    "Crossbow",  "BowAndArrow", "ThrowWeapon",  "WeaponOneHand",
        "WeaponTwoHand", "WeaponTwoWide", "Shield",    "PickProbe"};
    // This search has to come before the Swim test, which would otherwise answer 0 for
    // SwimKnockOut and SwimKnockDown.
    for (const char* entry : required)
        if (name == entry) return 1;
    // First-person animations never swim.
    if (name.starts_with("Swim") || name == "IdleSwim") {
        if (name == "SwimDeath2" || name == "SwimDeath3" || name.starts_with("SwimHit") ||
            name.starts_with("SwimAttack") || name == "SwimKnockOut" || name == "SwimKnockDown")
            return 0;
        return 255;
    }
    return 0;
}

const char* NextTextLine(const char* text) {
    if (!text) return nullptr;
    const char* at = std::strchr(text, '\n');
    if (!at) return nullptr;
    // Skips blank lines too: from "A\r\n\r\nB" the result is "B". Trailing line breaks give null,
    // so the parser sees no empty last line.
    while (*at == '\n' || *at == '\r')
        ++at;
    return *at ? at : nullptr;
}

void DeleteAnimGroupList(VRK3AnimGroup* chain) {
    while (chain) {
        // Read before the delete, which frees the link. The caller's own pointer is left dangling
        // and has to be reset.
        VRK3AnimGroup* next = chain->GetNext();
        delete chain;
        chain = next;
    }
}

uint16_t BuildAnimGroups(NiKeyframeSequence* sequence, const char* path, VRK3AnimGroup** chain) {
    DeleteAnimGroupList(*chain);
    *chain = nullptr;
    // The parser's own reports run with WarningsQuiet set; the old value is back before the single
    // closing message.
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    NoteParser parser(path, chain);
    const bool kept = parser.Parse(sequence);
    WarningsQuiet = quiet;
    if (!kept) {
        // Parsing stopped partway, so the groups made so far are deleted and the count returns to
        // 0 to match the empty chain.
        DeleteAnimGroupList(*chain);
        *chain = nullptr;
        parser.count = 0;
    }
    if (parser.problem) ReportWarning("Animation group note problem. See %s file.\r\n", "Warnings.txt");
    return parser.count;
}
