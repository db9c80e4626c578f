#include "SampleRecords.h"

#include "objects/ObjectKinds.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectLIGH.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3Race.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* DataFolder = "Data Files\\";
constexpr const char* MasterName = "Quenlith.qvm";
constexpr const char* PluginName = "Sample.qvp";
constexpr const char* LargePluginName = "Large.qvp";
constexpr const char* Author = "VRK Kostrel";

// The current directory for a scope: the saver works in the game folder.
class InFolder {
public:
    explicit InFolder(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() {
        std::error_code error;
        fs::current_path(previous_, error);
    }

private:
    fs::path previous_;
};

VRK3ObjectSTAT* Static(const char* id, const char* model) {
    auto* object = new VRK3ObjectSTAT();
    object->SetID(id);
    object->SetModel(model);
    return object;
}

VRK3ObjectACTI* Activator(const char* id, const char* model, const char* name) {
    auto* object = new VRK3ObjectACTI();
    object->SetID(id);
    object->SetModel(model);
    object->SetName(name);
    return object;
}

VRK3ObjectBODY* BodyPartOf(const char* id, const char* model, const char* race, int part,
                           bool female = false) {
    auto* body = new VRK3ObjectBODY();
    body->SetID(id);
    body->SetModel(model);
    body->SetRaceID(race);
    BodyPartData data;
    data.part = static_cast<int8_t>(part);
    data.flags = female ? BodyPart::FlagFemale : 0;
    body->SetPartData(data);
    return body;
}

VRK3ObjectLIGH* LightOf(const char* id, const char* model, const char* name, uint32_t radius, uint8_t r,
                        uint8_t g, uint8_t b, uint32_t flags) {
    auto* light = new VRK3ObjectLIGH();
    light->SetID(id);
    light->SetModel(model);
    light->SetName(name);
    LightData data;
    data.radius = radius;
    data.red = r;
    data.green = g;
    data.blue = b;
    data.flags = flags;
    if (flags & LightFlag::Carried) {
        data.weight = 2.0f;
        data.value = 12;
        data.time = 600;
        light->SetIcon("l\\Sample_Lantern.tga");
    } else {
        data.time = -1;
    }
    light->SetLightData(data);
    return light;
}

VRK3Race* RaceOf(const char* id, const char* name, uint32_t flags, const char* description) {
    auto* race = new VRK3Race();
    race->SetID(id);
    race->SetName(name);
    race->GetData().flags = flags;
    race->SetDescription(description);
    return race;
}

VRK3Class* ClassOf(const char* id, const char* name, int attribute1, int attribute2, int specialization,
                   uint32_t services, const char* description) {
    auto* kind = new VRK3Class();
    kind->SetID(id);
    kind->SetName(name);
    ClassData& data = kind->GetData();
    data.attribute1 = attribute1;
    data.attribute2 = attribute2;
    data.specialization = specialization;
    data.playable = 1;
    data.services = services;
    kind->SetDescription(description);
    return kind;
}

bool Add(DataHandler& handler, VRK3Object* object);

// The races, classes and faction of the sample world, the body parts of its
// races and its lights.
bool AddDefinitions(DataHandler& handler) {
    VRK3Race* orvan = RaceOf("Sample_Orvan", "Orvan", RaceData::Playable, "Folk of the river valleys.");
    orvan->GetData().bonuses[0] = {24, 10}; // Mercantile
    orvan->GetData().bonuses[1] = {25, 5};  // Eloquence
    orvan->GetData().height[1] = 0.95f;
    VRK3Race* heskari = RaceOf("Sample_Heskari", "Heskari", RaceData::Playable | RaceData::Beast,
                               "Scaled folk of the marshes.");
    heskari->GetData().bonuses[0] = {20, 10}; // Acrobatics
    heskari->GetData().attributes[3] = {60, 60};
    handler.GetRecordList(DataHandler::Races)->Append(orvan);
    handler.GetRecordList(DataHandler::Races)->Append(heskari);

    VRK3Class* smith =
        ClassOf("Sample_Smith", "Smith", 0, 5, 0, 0x1 | 0x2 | 0x200 | 0x20000, "Works metal and mends arms.");
    VRK3Class* scout = ClassOf("Sample_Scout", "Scout", 3, 4, 2, 0x4000, "Knows the roads and teaches them.");
    scout->GetData().skills[0] = {19, 8};  // Sneak, Athletics
    scout->GetData().skills[3] = {20, 23}; // Acrobatics, Marksman
    handler.GetRecordList(DataHandler::Classes)->Append(smith);
    handler.GetRecordList(DataHandler::Classes)->Append(scout);

    auto* guild = new VRK3Faction();
    guild->SetID("Sample_Guild");
    guild->SetName("Guild of Wardens");
    const char* ranks[] = {"Watcher", "Warden", "Keeper"};
    for (int rank = 0; rank < 3; ++rank) {
        guild->SetRankName(rank, ranks[rank]);
        guild->GetData().ranks[rank] = {30 + 5 * rank, 30 + 5 * rank, 20 + 10 * rank, 10 + 10 * rank,
                                        5 * rank};
    }
    guild->GetData().attribute1 = 0;
    guild->GetData().attribute2 = 5;
    const int32_t skills[] = {8, 20, 23};
    std::copy(std::begin(skills), std::end(skills), guild->GetData().skills);
    guild->SetFlag8(true);
    guild->GetReactions().push_back({"", guild, 3}); // wardens stand by each other
    handler.GetRecordList(DataHandler::Factions)->Append(guild);

    bool ok = true;
    ok &= Add(handler,
              BodyPartOf("b_sample_orvan_head", "b\\B_Sample_Head.NIF", "Sample_Orvan", BodyPart::Head));
    ok &= Add(handler,
              BodyPartOf("b_sample_orvan_hair", "b\\B_Sample_Hair.NIF", "Sample_Orvan", BodyPart::Hair));
    ok &= Add(handler, BodyPartOf("b_sample_orvan_chest", "b\\B_Sample_Chest.NIF", "Sample_Orvan", 3));
    ok &=
        Add(handler, BodyPartOf("b_sample_orvan_chest_f", "b\\B_Sample_Chest.NIF", "Sample_Orvan", 3, true));
    ok &= Add(handler, BodyPartOf("b_sample_orvan_hand", "b\\B_Sample_Hand.NIF", "Sample_Orvan", 5));
    ok &= Add(handler,
              BodyPartOf("b_sample_heskari_tail", "b\\B_Sample_Tail.NIF", "Sample_Heskari", BodyPart::Tail));
    ok &= Add(handler, LightOf("sample_lantern", "l\\Sample_Lantern.NIF", "Lantern", 256, 255, 200, 120,
                               LightFlag::Carried | LightFlag::Fire | LightFlag::Flicker));
    ok &= Add(handler,
              LightOf("sample_glow", "", "", 512, 90, 110, 255, LightFlag::Dynamic | LightFlag::Pulse));
    return ok;
}

bool Add(DataHandler& handler, VRK3Object* object) {
    if (handler.AddNewObject(object)) return true;
    std::fprintf(stderr, "make-sample-data: cannot add '%s'\n", object->GetID());
    delete object;
    return false;
}

// Makes a new data file the active one, so the saver writes every new record into it.
VRK3File* MakeActiveFile(DataHandler& handler, const char* name, bool master, const char* summary) {
    auto* file = new VRK3File(DataFolder, name, 1);
    file->SetMaster(master);
    file->SetAuthor(Author);
    file->SetSummary(summary);
    file->SetSelected(true);
    file->SetActive(true);
    handler.GetFileList()->Append(file);
    handler.SetActiveFile(file);
    return file;
}

bool Save(DataHandler& handler, const char* name) {
    if (handler.saveActiveData(name, false)) return true;
    std::fprintf(stderr, "make-sample-data: cannot save '%s'\n", name);
    return false;
}

// Loads the master alone (nothing active), as the editor does before a plug-in is made.
bool LoadMaster(DataHandler& handler) {
    handler.ClearData();
    handler.buildFileList(DataFolder);
    VRK3File* master = handler.FindFile(MasterName);
    if (!master) return false;
    master->SetSelected(true);
    return handler.LoadSelectedFiles();
}

void RemoveOld(const char* name) {
    std::error_code error;
    fs::remove(fs::path("Data Files") / name, error);
}

// The saver's by-products that are no part of the sample.
void RemoveLeftovers() {
    std::error_code error;
    fs::remove(fs::path("Data Files") / "pukcab.bak", error);
    fs::remove("ProgramFlow.txt", error);
    fs::remove("Warnings.txt", error);
}

bool WriteIni() {
    std::ofstream ini("Quenlith.ini", std::ios::binary | std::ios::trunc);
    ini << "[General]\r\n";
    return static_cast<bool>(ini);
}

bool WriteMaster(DataHandler& handler) {
    RemoveOld(MasterName);
    handler.ClearData();
    handler.buildFileList(DataFolder);
    bool ok = true;
    ok &= Add(handler, Static("sample_house", "x\\Sample_House.NIF"));
    ok &= Add(handler, Static("sample_crate", "x\\Sample_Crate.NIF"));
    ok &= Add(handler, Static("sample_star", "w\\w_art_zozevstar.nif"));
    ok &= Add(handler, Static("sample_nothing", ""));
    ok &= Add(handler, Activator("sample_lever", "x\\Sample_Crate.NIF", "Lever"));
    ok &= Add(handler, Activator("sample_sign", "x\\Sample_House.NIF", "Sign of the \"Quiet\" Inn"));
    ok &= Add(handler, Activator("sample_nameless", "x\\Sample_Crate.NIF", ""));
    ok &= AddDefinitions(handler);
    if (!ok) return false;
    MakeActiveFile(handler, MasterName, true, "The sample master of VRK Kostrel.");
    return Save(handler, MasterName);
}

bool WritePlugin(DataHandler& handler) {
    RemoveOld(PluginName);
    if (!LoadMaster(handler)) return false;
    MakeActiveFile(handler, PluginName, false, "A sample plug-in: one changed, one deleted and new objects.");
    VRK3Object* sign = handler.FindObject("sample_sign");
    VRK3Object* star = handler.FindObject("sample_star");
    if (!sign || !star) return false;
    sign->SetName("Sign of the Loud Inn");
    sign->SetModified(true);
    star->SetDeleted(true);
    star->SetModified(true);
    bool ok = true;
    auto* persistent = Static("sample_well", "x\\Sample_Crate.NIF");
    persistent->SetPersistent(true);
    ok &= Add(handler, persistent);
    auto* blocked = Activator("sample_bell", "x\\Sample_Crate.NIF", "Bell");
    blocked->SetBlocked(true);
    ok &= Add(handler, blocked);
    ok &= Add(handler, Static("sample_shed", "x\\Sample_House.NIF"));
    return ok && Save(handler, PluginName);
}

// Objects numbered from 0, named and sized like the game's own.
bool AddLargeObjects(DataHandler& handler, std::uint32_t count) {
    char id[32], model[32], name[32];
    for (std::uint32_t i = 0; i < count; ++i) {
        std::snprintf(model, sizeof model, "x\\large\\mesh_%07u.nif", i % 5000);
        VRK3Object* object;
        if (i % 4 == 3) {
            std::snprintf(id, sizeof id, "large_activator_%07u", i);
            std::snprintf(name, sizeof name, "Large Activator %u", i);
            object = Activator(id, model, name);
        } else {
            std::snprintf(id, sizeof id, "large_static_%07u", i);
            object = Static(id, model);
        }
        if (!Add(handler, object)) return false;
    }
    return true;
}

} // namespace

bool WriteSampleRecords(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir / "Data Files", error);
    if (error) return false;
    InFolder folder(dir);
    RegisterObjectKinds();
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    bool ok = WriteIni();
    {
        DataHandler handler;
        ok = ok && WriteMaster(handler) && WritePlugin(handler);
        handler.ClearData();
    }
    WarningsQuiet = quiet;
    RemoveLeftovers();
    return ok;
}

bool WriteLargeRecords(const fs::path& dir, std::uint32_t count, bool asPlugin) {
    std::error_code error;
    fs::create_directories(dir / "Data Files", error);
    if (error) return false;
    InFolder folder(dir);
    RegisterObjectKinds();
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    bool ok = WriteIni();
    {
        DataHandler handler;
        if (asPlugin) {
            ok = ok && WriteMaster(handler) && LoadMaster(handler);
            RemoveOld(LargePluginName);
            if (ok) MakeActiveFile(handler, LargePluginName, false, "A large synthetic plug-in.");
        } else {
            RemoveOld(MasterName);
            handler.ClearData();
            handler.buildFileList(DataFolder);
            if (ok) MakeActiveFile(handler, MasterName, true, "A large synthetic master.");
        }
        ok = ok && AddLargeObjects(handler, count) && Save(handler, asPlugin ? LargePluginName : MasterName);
        handler.ClearData();
    }
    WarningsQuiet = quiet;
    RemoveLeftovers();
    return ok;
}
