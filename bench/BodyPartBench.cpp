// Body parts on the sample skeleton: the default parts of 1,000 actors of the
// sample races (head, hair, a skinned chest, both hands and, for the beast
// race, a tail) attached to each actor's own copy of the skeleton, the left
// hand as a clone of the part's shared mirror image, then every part released.
// After each round every clone, use and mirror image must be gone again.
#include "BenchFolder.h"
#include "SampleModels.h"
#include "SampleRecords.h"

#include "engine/NiNode.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3Race.h"
#include "records/Archives.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ModelLoader.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kActors = 1000;

// A placed actor as its body-part set sees it: itself and its skeleton.
class Actor : public VRK3Object {
public:
    Actor() { SetTag(MakeTag("REFR")); }
    RefPtr<NiNode> scene;
    NiNode* skeleton = nullptr;
};

struct Slot {
    int part;
    int side;
};
constexpr Slot kSlots[] = {{BodyPart::Head, BodyPart::NoSide},
                           {BodyPart::Hair, BodyPart::NoSide},
                           {3, BodyPart::NoSide},
                           {5, BodyPart::RightSide},
                           {5, BodyPart::LeftSide},
                           {BodyPart::Tail, BodyPart::NoSide}};

struct Attached {
    VRK3ObjectBODY* part;
    Actor* actor;
    int side;
    bool skin;
    RefPtr<NiNode> node;
};

// The sample folder, made current, with its master loaded and 1,000 actors on
// clones of the sample skeleton.
struct SampleWorld {
    BenchFolder folder{"bodybench"};
    std::unique_ptr<DataHandler> handler;
    NiNode* skeleton = nullptr;
    std::vector<std::unique_ptr<Actor>> actors;
    std::vector<VRK3Race*> races;

    SampleWorld() {
        WarningsQuiet = true;
        if (!WriteSampleModels(folder.path) || !WriteSampleRecords(folder.path)) std::abort();
        folder.Enter();
        InitArchives();
        RegisterObjectKinds();
        handler = std::make_unique<DataHandler>();
        handler->buildFileList("Data Files\\");
        VRK3File* master = handler->FindFile("Quenlith.qvm");
        if (!master) std::abort();
        master->SetSelected(true);
        if (!handler->LoadSelectedFiles()) std::abort();
        for (LinkListNode* node = handler->GetRecordList(DataHandler::Races)->Head(); node; node = node->next)
            races.push_back(node->As<VRK3Race>());
        skeleton = handler->GetModelLoader()->LoadNIF("Meshes\\x\\Sample_Skeleton.NIF");
        if (!skeleton || races.size() != 2) std::abort();
        for (int i = 0; i < kActors; ++i) {
            auto actor = std::make_unique<Actor>();
            RefPtr<NiObject> copy = skeleton->Clone();
            actor->scene = NiDynamicCast<NiNode>(copy.Get());
            actor->skeleton = NiDynamicCast<NiNode>(actor->scene->GetObjectByName("Bip01"));
            if (!actor->skeleton) std::abort();
            actors.push_back(std::move(actor));
        }
    }
    ~SampleWorld() {
        actors.clear();
        handler->GetModelLoader()->ReleaseNIF(skeleton);
        handler->ClearData();
        handler.reset();
        ShutdownArchives();
    }
    // What of the parts is still held: uses, clones and mirror images.
    long Leftovers() {
        long left = 0;
        for (VRK3Object* object = handler->GetObjects()->First(); object; object = object->GetNext()) {
            if (object->GetTag() != MakeTag("BODY")) continue;
            auto* part = static_cast<VRK3ObjectBODY*>(object);
            left += part->GetUseCount() + static_cast<long>(part->GetCloneCount()) +
                    (part->GetMirroredCopy() ? 1 : 0);
        }
        return left;
    }
};

SampleWorld& World() {
    static SampleWorld world;
    return world;
}

void BM_AttachAndReleaseTheBodyPartsOf1000Actors(benchmark::State& state) {
    SampleWorld& world = World();
    std::vector<Attached> attached;
    attached.reserve(kActors * std::size(kSlots));
    for (auto _ : state) {
        for (int i = 0; i < kActors; ++i) {
            Actor* actor = world.actors[size_t(i)].get();
            VRK3Race* race = world.races[size_t(i % 2)];
            const int sex = (i / 2) % 2;
            for (const Slot& slot : kSlots) {
                VRK3ObjectBODY* part = race->GetBodyPart(sex, 0, slot.part);
                if (!part) continue;
                Attached use{part, actor, slot.side, false, nullptr};
                use.node = part->AttachToSkeleton(actor, &use.skin, slot.side, actor->skeleton);
                if (!use.node) std::abort();
                if (!use.skin) actor->skeleton->AttachChild(use.node);
                attached.push_back(std::move(use));
            }
        }
        const size_t parts = attached.size();
        for (Attached& use : attached) {
            if (NiNode* parent = use.node->GetParent()) parent->DetachChild(use.node);
            use.part->ReleasePartMesh(use.actor, use.side, use.skin);
        }
        attached.clear();
        state.counters["parts"] = static_cast<double>(parts);
    }
    const long left = world.Leftovers();
    state.counters["left over"] = static_cast<double>(left);
    state.counters["models held"] = static_cast<double>(world.handler->GetModelLoader()->GetModelCount());
    if (left != 0) {
        std::fprintf(stderr, "body parts still held after release: %ld\n", left);
        std::abort();
    }
}
BENCHMARK(BM_AttachAndReleaseTheBodyPartsOf1000Actors)->Unit(benchmark::kMillisecond);

} // namespace
