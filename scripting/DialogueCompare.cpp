/*
 * Reads a data file record by record and checks each stored response against the loaded one with
 * the same ID. A topic record is loaded into a scratch topic that names the reports, and the
 * response records after it are compared sub-record by sub-record. The loaded topic is carried
 * from one response to the next as the first place to search, and forgotten when a new topic
 * begins. Filters, flags and conditions are checked one way: those that the loaded response has
 * and the file lacks go unnoticed.
 */
#include "scripting/DialogueCompare.h"

#include "objects/RecordData.h"
#include "records/RecordKinds.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/DialogueCondition.h"
#include "scripting/DialogueTopics.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int RecordPart = 2;
constexpr std::uint32_t TagDIAL = MakeTag("DIAL");
constexpr std::uint32_t TagINFO = MakeTag("INFO");

std::string ChunkText(VRK3File* file, std::uint32_t maxSize) {
    // The extra zero byte closes a text that fills all maxSize bytes.
    std::vector<char> buffer(maxSize + 1, 0);
    file->GetChunkText(buffer.data(), maxSize);
    return buffer.data();
}

// The four numbers of a DATA sub-record of 12 or 20 bytes; zero otherwise.
TopicInfoData ReadData(VRK3File* file) {
    TopicInfoData data;
    data.rank = data.gender = data.pcRank = 0;
    const std::uint32_t size = file->GetChunkSize();
    if (size == 12) {
        RecordData::ReadBlock(file, &data, 12);
    } else if (size == 20) {
        // The first of the five numbers is passed over and the last three are narrowed to a byte,
        // so a stored -1 stays -1.
        std::int32_t values[5] = {};
        RecordData::ReadBlock(file, values, 20);
        data.disposition = values[1];
        data.rank = static_cast<std::int8_t>(values[2]);
        data.gender = static_cast<std::int8_t>(values[3]);
        data.pcRank = static_cast<std::int8_t>(values[4]);
    }
    return data;
}

// Whether the loaded response lacks what the sub-record names.
bool Lacks(std::uint32_t tag, const VRK3TopicInfo* info) {
    switch (tag) {
    case MakeTag("ANAM"):
        return !info->cell;
    case MakeTag("CNAM"):
        return !info->speakerClass;
    case MakeTag("DNAM"):
        return !info->pcFaction;
    case MakeTag("FNAM"):
        return !info->faction;
    case MakeTag("ONAM"):
        return !info->actor;
    case MakeTag("RNAM"):
        return !info->race;
    case MakeTag("SNAM"):
        return !*info->GetSoundFile();
    case MakeTag("QSTN"):
        return !info->HasFlag(VRK3TopicInfo::QuestName);
    case MakeTag("QSTF"):
        return !info->HasFlag(VRK3TopicInfo::QuestFinished);
    case MakeTag("QSTR"):
        return !info->HasFlag(VRK3TopicInfo::QuestRestart);
    default:
        return false;
    }
}
} // namespace

int CompareTopicInfo(VRK3Dialogue* fileTopic, VRK3File* file, VRK3Dialogue** loaded) {
    if (!file || file->GetFormTag() != TagINFO) return 0;
    VRK3TopicInfo* info = nullptr;
    bool differs = false;
    std::string id, text;
    do {
        const std::uint32_t tag = file->GetChunkTag();
        if (tag == MakeTag("INAM")) {
            id = ChunkText(file, 31);
            info = *loaded ? (*loaded)->FindInfo(id.c_str()) : nullptr;
            // The wider search is handed `loaded` itself, since nothing else in this function
            // could change it: that is how the topic is remembered for the next response.
            if (!info) info = FindInfoByID(id.c_str(), loaded);
            if (!info) differs = true;
        } else if (tag == MakeTag("NAME")) {
            text = ChunkText(file, 1024);
        } else if (!info) {
            // In a do-while loop continue jumps to the condition, so NextChunk still moves on.
            // Sub-records ahead of the INAM, other than the text, are passed over this way, and so
            // are those after an ID that was not found.
            continue;
        } else if (tag == MakeTag("DATA")) {
            const TopicInfoData data = ReadData(file);
            const TopicInfoData& mine = info->Data();
            if (data.disposition != mine.disposition || data.rank != mine.rank ||
                data.gender != mine.gender || data.pcRank != mine.pcRank)
                differs = true;
        } else if (tag == MakeTag("SCVR")) {
            // A condition the file's response has and the loaded one has lost.
            const std::string condition = ChunkText(file, 511);
            // Only an empty slot counts as a loss; a different condition in the same slot does
            // not.
            const DecodedCondition decoded = DecodeCondition(condition.c_str(), condition.size());
            if (decoded.slot >= 0 && info->Condition(decoded.slot).kind == ConditionNone) differs = true;
        } else if (Lacks(tag, info)) {
            differs = true;
        }
    } while (file->NextChunk());
    if (!differs) return 2;
    if (!info || !*loaded)
        ReportWarning("\tTopic '%s' : ID %s : '%s' not found", fileTopic->GetID(), id.c_str(), text.c_str());
    else
        ReportWarning("%s- %s: %s ---> %s: %s", id.c_str(), fileTopic->GetID(), text.c_str(),
                      (*loaded)->GetID(), info->GetText());
    return 1;
}

bool CompareDialogue(VRK3File* file, int* different, int* compared) {
    if (different) *different = 0;
    if (compared) *compared = 0;
    if (!file) return false;
    if (!file->Open(0, false)) {
        // Said plainly, rather than as a file without matching dialogue.
        ReportWarning("Dialogue check could not open the file '%s'.", file->GetName());
        return false;
    }
    VRK3Dialogue scratch(DialogueTopic);
    VRK3Dialogue* loaded = nullptr;
    int differentCount = 0, comparedCount = 0;
    while (file->NextForm(false)) {
        const std::uint32_t tag = file->GetFormTag();
        if (tag == TagDIAL) {
            scratch.Load(file);
            char status[128];
            std::snprintf(status, sizeof status, "Comparing '%s'...", scratch.GetID());
            ShowStatusText(RecordPart, status);
            // The next topic's responses may sit in another loaded topic, so the search starts
            // afresh.
            loaded = nullptr;
        } else if (tag == TagINFO) {
            const int result = CompareTopicInfo(&scratch, file, &loaded);
            if (result) ++comparedCount;
            if (result == 1) ++differentCount;
        }
    }
    file->Close();
    ShowStatusText(RecordPart, "Comparing...Done!");
    if (different) *different = differentCount;
    if (compared) *compared = comparedCount;
    return true;
}
