// Opening the Dialogue window over a store of 2,000 topics and about 60,000
// responses, and showing its largest topic (2,000 responses): the topic list
// filled and sorted, the combos filled, then the response list of the largest
// topic filled and its first response shown; then closed.
#include "BenchApplication.h"
#include "actors/ActorKinds.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/Warnings.h"
#include "scripting/DialogueTopics.h"
#include "scripting/ScriptKinds.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "scripting/ui/DialogueWindows.h"


#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace win;

namespace {

constexpr int TopicCount = 2000;
constexpr int LargestTopic = 2000;
constexpr int ResponsesPerTopic = 29;

QApplication& App() {
    return BenchApplication("DialogueEditorDialogBench");
}

DataHandler& Store() {
    static std::unique_ptr<DataHandler> handler = [] {
        RegisterActorKinds();
        RegisterScriptKinds();
        WarningsQuiet = true;
        auto store = std::make_unique<DataHandler>();
        CreateMissingFixedTopics();
        char id[32];
        for (int t = 0; t < TopicCount; ++t) {
            auto* topic = new VRK3Dialogue(DialogueTopic);
            std::snprintf(id, sizeof id, "bench topic %04d", t);
            topic->SetID(id);
            store->AddDialogue(topic);
            const int responses = t == 0 ? LargestTopic : ResponsesPerTopic;
            for (int r = 0; r < responses; ++r) {
                auto* info = new VRK3TopicInfo();
                std::snprintf(id, sizeof id, "%d", t * 10000 + r);
                info->SetID(id);
                info->SetText("A line of generated dialogue for the benchmark.");
                info->EditCondition(0).kind = ConditionFunction;
                info->EditCondition(0).function = 5;
                info->faction = NoFactionFilter;
                topic->Infos().Append(info);
            }
        }
        return store;
    }();
    return *handler;
}

void BM_OpenDialogueWindowOnTheLargestTopic(benchmark::State& state) {
    App();
    Store();
    std::size_t rows = 0;
    for (auto _ : state) {
        // The first topic row ("bench topic 0000", the largest) is shown on opening.
        const HWND window = OpenDialogueWindow(nullptr, nullptr);
        rows = static_cast<std::size_t>(SendMessageA(GetDlgItem(window, 1449), LVM_GETITEMCOUNT, 0, 0));
        DestroyWindow(window);
        platform::ui::test::ProcessEvents();
    }
    if (rows != LargestTopic) state.SkipWithError("the largest topic's responses are not listed");
    state.counters["topics"] = TopicCount;
    state.counters["response rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenDialogueWindowOnTheLargestTopic)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
