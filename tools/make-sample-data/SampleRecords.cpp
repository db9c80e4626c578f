/*
 * Builds the sample master and plug-in in memory with one DataHandler and has its saver write
 * them. WriteSampleRecords enters the game folder, registers the record kinds, writes the ini file
 * and then runs WriteMaster and WritePlugin in that order. The plug-in step clears the handler and
 * loads the master back from disk, so it needs the file the first step saved. Paths in the helpers
 * are relative to the game folder, so they work only while WriteSampleRecords holds its InFolder.
 */
#include "SampleRecords.h"

#include "SampleActors.h"
#include "SampleDefinitions.h"
#include "SampleGameData.h"
#include "SampleItems.h"
#include "SampleDialogue.h"
#include "SampleLand.h"
#include "SampleRegions.h"
#include "SampleScripts.h"
#include "SampleWorld.h"

#include "actors/ActorKinds.h"
#include "objects/GameSettingTable.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3GameSetting.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectSTAT.h"
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/ScriptKinds.h"
#include "world/WorldKinds.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* DataFolder = "Data Files\\";
constexpr const char* MasterName = "Quenlith.qvm";
constexpr const char* PluginName = "Sample.qvp";
constexpr const char* Author = "VRK Kostrel";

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

// Hands the object to the store, which keeps it on success. On failure the object is deleted here,
// after the message has read its id, so the caller must not touch the pointer once this returns
// false.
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
    // Clearing first drops the records WriteMaster built, so the plug-in starts from what is read
    // from disk and not from objects left in memory.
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
    // Binary mode keeps the "\r\n" as written; text mode on Windows would turn it into "\r\r\n".
    std::ofstream ini("Quenlith.ini", std::ios::binary | std::ios::trunc);
    ini << "[General]\r\n";
    return static_cast<bool>(ini);
}

bool WriteMaster(DataHandler& handler) {
    // The old file goes before buildFileList reads the folder, so the list cannot pick up an
    // earlier run's master.
    RemoveOld(MasterName);
    handler.ClearData();
    handler.buildFileList(DataFolder);
    // "ok &=" still runs the next Add after a failure, so each object that fails gets its own
    // message, while the "&&" chains below stop at the first failed step.
    bool ok = true;
    ok &= Add(handler, Static("sample_house", "x\\Sample_House.NIF"));
    ok &= Add(handler, Static("sample_crate", "x\\Sample_Crate.NIF"));
    ok &= Add(handler, Static("sample_star", "w\\w_art_zozevstar.nif"));
    ok &= Add(handler, Static("sample_nothing", ""));
    ok &= Add(handler, Activator("sample_lever", "x\\Sample_Crate.NIF", "Lever"));
    ok &= Add(handler, Activator("sample_sign", "x\\Sample_House.NIF", "Sign of the \"Quiet\" Inn"));
    ok &= Add(handler, Activator("sample_nameless", "x\\Sample_Crate.NIF", ""));
    // AddSampleScripts looks up "sample_lever" and "sample_sign", so the activators above must
    // already be in the store.
    ok = ok && AddSampleGameData(handler, fs::current_path()) && AddSampleScripts(handler);
    ok &= AddSampleItems(handler);
    ok = ok && AddSampleDefinitions(handler) && AddSampleActors(handler) && AddSampleDialogue(handler);
    ok = ok && AddSampleWorld(handler) && AddSampleLand(handler) && AddSampleTravel(handler);
    ok = ok && AddSamplePathGrids(handler) && AddSampleRegions(handler);
    if (!ok) return false;
    // The file becomes active only once the records are in the store and none has failed, so a
    // failed run saves no master.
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
    // Loaded records are marked modified by hand after the change. A deletion is a flag as well,
    // so the star stays in the store for the saver to write.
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
    // ChangeSampleWorld places this shed, so it has to be added first.
    ok &= Add(handler, Static("sample_shed", "x\\Sample_House.NIF"));
    ok = ok && ChangeSampleWorld(handler);
    // A changed game setting: the plug-in carries it, and only it of the 1,521.
    VRK3GameSetting* setting =
        handler.GetGameSettings() ? handler.GetGameSettings()->Find("sWitchhunter") : nullptr;
    if (!setting) return false;
    setting->SetText("Witch Hunter");
    setting->SetModified(true);
    ok &= ChangeSampleItems(handler);
    return ok && Save(handler, PluginName);
}

} // namespace

bool WriteSampleRecords(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir / "Data Files", error);
    if (error) return false;
    InFolder folder(dir);
    RegisterObjectKinds();
    RegisterActorKinds();
    RegisterWorldKinds();
    RegisterScriptKinds();
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    bool ok = WriteIni();
    {
        // The inner scope destroys the handler while warnings are still quiet and the game folder
        // is still current.
        DataHandler handler;
        ok = ok && WriteMaster(handler) && WritePlugin(handler);
        handler.ClearData();
    }
    WarningsQuiet = quiet;
    // Runs after a failure too, and before InFolder leaves the folder, because its paths are
    // relative.
    RemoveLeftovers();
    return ok;
}
