// Opening an object's edit dialog, as a double-click in the Object Window
// does: the template's controls made, every list filled (scripts,
// enchantments, types, effects, slots), the record's fields filled, the
// window shown; then closed. One benchmark per kind, 100 opens each, over a
// store with as many scripts and enchantments as a real master has; and a
// weapon opened for a placed reference, with the reference panel, over a
// store of 200 cells.
#include "BenchApplication.h"
#include "actors/ActorKinds.h"
#include "dialogs/DialogControlServices.h"
#include "dialogs/ObjectDialog.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectENCH.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"
#include "world/WorldPlacement.h"


#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace win;

namespace {

// Both benchmarks call this before they touch the store or open a window, so the application
// exists by then.
QApplication& App() {
    return BenchApplication("ObjectDialogBench");
}

// The least a script record needs to appear in a list: a tag and an ID. GetID hands out a pointer
// into id_, good only while the record lives.
class BenchScript : public VRK3Form {
public:
    explicit BenchScript(std::string id) : id_(std::move(id)) { SetTag(MakeTag("SCPT")); }
    const char* GetID() override { return id_.c_str(); }

private:
    std::string id_;
};

// Filled once, on first use, and shared by every benchmark in the file, so records added by one
// stay for those after it. The kinds and control services are registered first, ahead of any
// record or dialog.
DataHandler& Store() {
    static std::unique_ptr<DataHandler> handler = [] {
        RegisterObjectKinds();
        RegisterActorKinds();
        RegisterWorldKinds();
        InstallDialogControlServices();
        InstallReferencePanel();
        WarningsQuiet = true;
        auto store = std::make_unique<DataHandler>();
        for (int i = 0; i < 600; ++i)
            store->GetRecordList(DataHandler::Scripts)->Append(new BenchScript("script" + std::to_string(i)));
        for (int i = 0; i < 400; ++i) {
            auto* enchantment = new VRK3ObjectENCH();
            enchantment->SetID(("enchantment" + std::to_string(i)).c_str());
            // Runs through 0 to 3, so each of the four values gets 100 enchantments.
            enchantment->SetCastType(static_cast<std::int8_t>(i % 4));
            store->AddNewObject(enchantment);
        }
        // 20 columns by 10 rows make the 200 cells. Positions are in world units at 8192 to a
        // cell, so x runs from -81920 to 73728.
        for (int x = -10; x < 10; ++x)
            for (int y = -5; y < 5; ++y) {
                bool created = false;
                store->GetOrCreateExteriorCell(static_cast<float>(x) * 8192, static_cast<float>(y) * 8192, 0,
                                               &created);
            }
        return store;
    }();
    return *handler;
}

// The record a kind's dialog opens on: a stored one when the kind has a class.
VRK3Object* RecordOf(std::uint32_t tag, const char* kind) {
    // A kind that is not registered or cannot make a record gives null, and its dialog then opens
    // as for a new record.
    const RecordKind* registered = FindRecordKind(tag);
    if (!registered || !registered->make) return nullptr;
    const std::string id = std::string("bench_") + kind;
    // A repeated call for the same kind gets the record made earlier, so no second one with the
    // same ID is added. Both benchmarks use bench_WEAP, and whichever runs first makes it.
    if (VRK3Object* stored = Store().FindObject(id.c_str())) return stored;
    // An unchecked cast: any kind passed here must make records derived from VRK3Object.
    auto* record = static_cast<VRK3Object*>(registered->make());
    // The ID must be in place before the record is added, as the lookup above goes by it.
    record->SetID(id.c_str());
    record->SetName("A record to edit");
    Store().AddNewObject(record);
    return record;
}

void BM_OpenFillCloseObjectDialog(benchmark::State& state, const char* kind) {
    App();
    Store();
    OBJECT_DIALOG_PARAMS params;
    // Packs the four letters with the first in the lowest byte: "WEAP" becomes 0x50414557. The
    // string must therefore have at least four characters.
    params.tag = static_cast<std::uint32_t>(kind[0]) | static_cast<std::uint32_t>(kind[1]) << 8 |
                 static_cast<std::uint32_t>(kind[2]) << 16 | static_cast<std::uint32_t>(kind[3]) << 24;
    // Found or made before the loop, so creating the record is not timed.
    params.object = RecordOf(params.tag, kind);
    for (auto _ : state) {
        HWND dialog = OpenObjectDialog(nullptr, params);
        benchmark::DoNotOptimize(dialog);
        DestroyWindow(dialog);
        // Work queued by opening and closing is run inside the same pass, so it is timed and does
        // not pile up for the next open.
        platform::ui::test::ProcessEvents();
    }
    state.SetLabel(params.object ? "existing record" : "new record");
}

void BM_OpenFillCloseReferenceDialog(benchmark::State& state) {
    App();
    Store();
    // WEAP must have a registered class here, since the record is read without a check below.
    VRK3Object* sword = RecordOf(MakeTag("WEAP"), "WEAP");
    bool created = false;
    auto* cell = static_cast<VRK3Cell*>(Store().GetOrCreateExteriorCell(0, 0, 0, &created));
    // Static, so the sword is placed once however often the library calls this function; a second
    // placement would change the store between runs. The cell has to exist first, and (100, 100)
    // lies inside the one at the origin.
    static VRK3Reference* reference = PlaceReference(cell, sword, Point3(100, 100, 0), Point3());
    OBJECT_DIALOG_PARAMS params;
    params.tag = sword->GetTag();
    params.object = sword;
    params.reference = reference;
    params.placement = reference->GetPlacement();
    for (auto _ : state) {
        HWND dialog = OpenObjectDialog(nullptr, params);
        benchmark::DoNotOptimize(dialog);
        DestroyWindow(dialog);
        platform::ui::test::ProcessEvents();
    }
    state.SetLabel("placed reference, 200 cells");
}
BENCHMARK(BM_OpenFillCloseReferenceDialog)->Iterations(100)->Unit(benchmark::kMillisecond);

// The kind is given bare and used twice: as the suffix of the benchmark's name and, turned into a
// string, as the argument from which the tag is packed. WEAP thus runs as
// BM_OpenFillCloseObjectDialog/WEAP.
#define OBJECT_DIALOG_BENCHMARK(kind)                                                                        \
    BENCHMARK_CAPTURE(BM_OpenFillCloseObjectDialog, kind, #kind)                                             \
        ->Iterations(100)                                                                                    \
        ->Unit(benchmark::kMillisecond)

// A kind added here needs a four-letter tag that OpenObjectDialog can show; it need not have a
// record class, as a null record is passed on.
OBJECT_DIALOG_BENCHMARK(WEAP);
OBJECT_DIALOG_BENCHMARK(ARMO);
OBJECT_DIALOG_BENCHMARK(CLOT);
OBJECT_DIALOG_BENCHMARK(MISC);
OBJECT_DIALOG_BENCHMARK(INGR);
OBJECT_DIALOG_BENCHMARK(STAT);
OBJECT_DIALOG_BENCHMARK(LOCK);
OBJECT_DIALOG_BENCHMARK(APPA);
OBJECT_DIALOG_BENCHMARK(BOOK);
OBJECT_DIALOG_BENCHMARK(CONT);
OBJECT_DIALOG_BENCHMARK(PROB);
OBJECT_DIALOG_BENCHMARK(ACTI);
OBJECT_DIALOG_BENCHMARK(BODY);
OBJECT_DIALOG_BENCHMARK(LIGH);
OBJECT_DIALOG_BENCHMARK(REPA);
OBJECT_DIALOG_BENCHMARK(DOOR);

} // namespace
