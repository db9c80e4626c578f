/*
 * Builds a small quest and the dialogue that drives it, then compiles the result scripts as a
 * check. The fixed topics and the records used by conditions are fetched first, then the journal,
 * since later conditions point at it. NewTopic makes topics of the sample's own, while the voice,
 * greeting and persuasion responses go into fixed topics that already exist. Compilation comes
 * last because the scripts name the journal and a global.
 */
#include "SampleDialogue.h"

#include "records/DataHandler.h"
#include "records/Warnings.h"
#include "scripting/DialogueTopics.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"

#include <cstdio>

namespace {

// Responses get fixed IDs, so the sample is the same on every run.
VRK3TopicInfo* Respond(VRK3Dialogue* topic, const char* id, const char* text) {
    VRK3TopicInfo* info = topic->NewInfo(-1);
    info->SetID(id);
    info->SetText(text);
    return info;
}

// The topic goes to the store while still empty; responses are added afterwards through the
// returned pointer.
VRK3Dialogue* NewTopic(DataHandler& handler, const char* id, int type) {
    auto* topic = new VRK3Dialogue(type);
    topic->SetID(id);
    topic->SetModified(true);
    handler.AddDialogue(topic);
    return topic;
}

// Overwrites one condition slot of the response. The record is what a journal or global test looks
// at, and the function number matters for ConditionFunction, which passes no record.
void Condition(VRK3TopicInfo* info, int slot, int kind, int comparison, float value,
               VRK3Form* record = nullptr, int function = 0) {
    DialogueCondition& condition = info->EditCondition(slot);
    condition.kind = static_cast<std::uint8_t>(kind);
    condition.comparison = static_cast<std::uint8_t>(comparison);
    condition.value = value;
    condition.record = record;
    condition.function = function;
}

} // namespace

bool AddSampleDialogue(DataHandler& handler) {
    // Has to come before the GetFixedTopic calls below, which use the topics straight away.
    CreateMissingFixedTopics();
    VRK3Form* gold = handler.FindGlobal("sample_gold_found");
    VRK3Form* hour = handler.FindGlobal("sample_hour");
    VRK3Form* guild = handler.FindFaction("Sample_Guild");
    VRK3Form* orvan = handler.FindRace("Sample_Orvan");
    // Tested before the sample's own topics are made, so a missing record does not leave a
    // half-built quest behind.
    if (!gold || !hour || !guild || !orvan) {
        std::fprintf(stderr, "make-sample-data: the sample dialogue misses a global, faction or race\n");
        return false;
    }

    VRK3Dialogue* quest = NewTopic(handler, "sample_quest", DialogueJournal);
    const struct {
        const char* id;
        int index;
        const char* text;
        std::uint32_t flags;
    } entries[] = {
        {"sample_quest_0", 0, "The Lost Bell", VRK3TopicInfo::QuestName},
        {"sample_quest_10", 10, "The innkeeper asked me to find the bell of the Quiet Inn.", 0},
        {"sample_quest_20", 20, "I found the bell by the old well.", 0},
        {"sample_quest_100", 100, "I brought the bell back to the inn.", VRK3TopicInfo::QuestFinished},
    };
    for (const auto& entry : entries) {
        VRK3TopicInfo* info = Respond(quest, entry.id, entry.text);
        // In a journal entry the disposition field holds the journal index, the number that
        // scripts and conditions refer to.
        info->Data().disposition = entry.index;
        // Added to the flags already there, so that none of them is lost.
        if (entry.flags) info->SetFlags(info->GetFlags() | entry.flags);
    }

    VRK3Dialogue* bell = NewTopic(handler, "lost bell", DialogueTopic);
    VRK3TopicInfo* ask =
        Respond(bell, "sample_bell_1", "Have you seen our bell? It went missing last night.");
    ask->SetResultText("Journal sample_quest 10\r\n");
    // Comparison 4 is "less than", so this response is for a journal below 10. Its own script sets
    // the journal to 10, after which the condition no longer holds.
    Condition(ask, 0, ConditionJournal, 4, 10, quest);
    VRK3TopicInfo* found = Respond(bell, "sample_bell_2", "You found it! Take this for your trouble.");
    // The global starts at 250 in the sample game data, so running this once makes it 300. The
    // journal moves on from the 20 tested below to 100.
    found->SetResultText("Journal sample_quest 100\r\nset sample_gold_found to sample_gold_found + 50\r\n");
    Condition(found, 0, ConditionJournal, 0, 20, quest);
    Condition(found, 1, ConditionGlobal, 3, 100, gold);
    found->faction = guild;
    found->Data().rank = 1;
    VRK3TopicInfo* stranger = Respond(bell, "sample_bell_3", "I have no time for strangers.");
    stranger->faction = NoFactionFilter;
    Condition(stranger, 0, ConditionFunction, 4, 30, nullptr, 0); // Reaction Low < 30

    VRK3Dialogue* hello = GetFixedTopic(DialogueVoice, 0);
    VRK3TopicInfo* greet = Respond(hello, "sample_hello_1", "Well met.");
    greet->SetSoundFile("Vo\\sample_hello.wav");
    greet->race = orvan;
    Condition(greet, 0, ConditionGlobal, 2, 8.5f, hour);
    // Fixed topics do not pass through NewTopic, so they are marked as modified here by hand.
    hello->SetModified(true);

    VRK3Dialogue* greeting = GetFixedTopic(DialogueGreeting, 0);
    Respond(greeting, "sample_greeting_1", "Welcome to the Quiet Inn. Ask me about the lost bell.")
        ->Data()
        .gender = 1;
    Respond(greeting, "sample_greeting_2", "What do you want?")->Data().disposition = 0;
    greeting->SetModified(true);

    VRK3Dialogue* refusal = GetFixedTopic(DialoguePersuasion, 0);
    Respond(refusal, "sample_refusal_1", "I would rather not say.");
    refusal->SetModified(true);

    // The result scripts must compile against the sample's own records.
    const std::uint32_t before = WarningCount;
    CompileAllResults();
    // The counter is a running total, so only its growth during the compile counts: with 3
    // warnings before, 3 afterwards is a success and 4 a failure.
    if (WarningCount != before) {
        std::fprintf(stderr, "make-sample-data: a sample result script does not compile\n");
        return false;
    }
    return true;
}
