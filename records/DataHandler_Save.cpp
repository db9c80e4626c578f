// Saving the active file: the records of the store, kind by kind in a fixed
// order, through a temporary file that replaces the old one only when every
// byte was written; the autosave, the export that combines every loaded
// plug-in, and the merge of plug-ins into a master.
#include "records/DataHandler.h"

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "records/BuiltInTables.h"
#include "records/CellServices.h"
#include "records/LandServices.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "records/StatusHooks.h"
#include "records/UnreadRecord.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace win;

namespace {

// The profile that KeepPluginWhenMerging reads its setting from.
constexpr const char* IniFile = ".\\Quenlith.ini";
// Topics whose identity index equals this value are written in the first of the two dialogue
// passes of SaveRecords; the remaining topics follow in the second.
constexpr uint32_t JournalTopicType = 4;
constexpr const char* DataFolder = "Data Files\\";
constexpr const char* AutoSaveName = "AutoSave.bak";
// The status part for the phase messages of a save or an export. Resolving shows its object IDs in
// part 2, so the two kinds of text do not overwrite each other.
constexpr int PhasePart = 3;

constexpr uint32_t TagSPEL = MakeTag("SPEL");
constexpr uint32_t TagCELL = MakeTag("CELL");

// The groups of the fixed save order. Records kept unread are written with
// the group of their kind, after that group's own records, in load order.
enum SaveGroup {
    // The values index the lists into which SaveRecords sorts the unread records. The order in the
    // file comes from the sequence of calls in SaveRecords, so a group added here is not written
    // until a saveUnread call for it is added there.
    GroupGameSettings,
    GroupGlobalsClasses,
    GroupFactions,
    GroupRacesSounds,
    GroupSkillsEffects,
    GroupScriptsRegions,
    GroupBirthsignsStartScripts,
    GroupLandTextures,
    GroupSpells,
    GroupObjects,
    GroupCells,
    GroupSoundGens,
    GroupDialogue,
    // Takes the tags that FindGroupOf does not know, so an unread record of an unfamiliar kind is
    // still carried over, at the very end of the file.
    GroupOther,
    // Must stay last: it is the number of groups and sizes the lists of unread records.
    GroupCount
};

// Looks first in the table of tags with a group of their own, then among the object tags, which
// share one group. A tag in neither gets GroupOther. For example LAND finds GroupCells in the
// first table, while WEAP passes through it and is found among the object tags.
SaveGroup FindGroupOf(uint32_t tag) {
    struct Entry {
        uint32_t tag;
        SaveGroup group;
    };
    static const Entry table[] = {
        {MakeTag("GMST"), GroupGameSettings},
        {MakeTag("GLOB"), GroupGlobalsClasses},
        {MakeTag("CLAS"), GroupGlobalsClasses},
        {MakeTag("FACT"), GroupFactions},
        {MakeTag("RACE"), GroupRacesSounds},
        {MakeTag("SOUN"), GroupRacesSounds},
        {MakeTag("SKIL"), GroupSkillsEffects},
        {MakeTag("MGEF"), GroupSkillsEffects},
        {MakeTag("SCPT"), GroupScriptsRegions},
        {MakeTag("REGN"), GroupScriptsRegions},
        {MakeTag("BSGN"), GroupBirthsignsStartScripts},
        {MakeTag("SSCR"), GroupBirthsignsStartScripts},
        {MakeTag("LTEX"), GroupLandTextures},
        {TagSPEL, GroupSpells},
        {MakeTag("CELL"), GroupCells},
        {MakeTag("LAND"), GroupCells},
        {MakeTag("PGRD"), GroupCells},
        {MakeTag("SNDG"), GroupSoundGens},
        {MakeTag("DIAL"), GroupDialogue},
        {MakeTag("INFO"), GroupDialogue},
    };
    for (const Entry& entry : table)
        if (entry.tag == tag) return entry.group;
    static const uint32_t objectTags[] = {
        MakeTag("ACTI"), MakeTag("ALCH"), MakeTag("APPA"), MakeTag("ARMO"), MakeTag("BODY"), MakeTag("BOOK"),
        MakeTag("CLOT"), MakeTag("CONT"), MakeTag("CREA"), MakeTag("DOOR"), MakeTag("ENCH"), MakeTag("INGR"),
        MakeTag("LEVC"), MakeTag("LEVI"), MakeTag("LIGH"), MakeTag("LOCK"), MakeTag("MISC"), MakeTag("NPC_"),
        MakeTag("PROB"), MakeTag("REPA"), MakeTag("STAT"), MakeTag("WEAP"), MakeTag("AMMO"),
    };
    for (uint32_t objectTag : objectTags)
        if (objectTag == tag) return GroupObjects;
    return GroupOther;
}

// The group of a tag, remembered for the tags met so far (a save asks it for
// every record kept as read).
SaveGroup GroupOf(uint32_t tag) {
    // Unknown tags are stored too, with GroupOther, so they also cost just one search. The map
    // grows without a lock, so one thread at a time may ask.
    static std::unordered_map<uint32_t, SaveGroup> groups;
    const auto found = groups.find(tag);
    if (found != groups.end()) return found->second;
    return groups.emplace(tag, FindGroupOf(tag)).first->second;
}

// "KeepPluginWhenMerging", read once per run at the first merge.
bool KeepPluginWhenMerging() {
    // The default of 0 applies when the setting is absent, and then a successful merge deletes the
    // plug-ins it took in. A value other than 0 keeps them.
    static const bool keep = GetPrivateProfileIntA("General", "KeepPluginWhenMerging", 0, IniFile) != 0;
    return keep;
}

void Phase(const char* text) {
    ShowStatusText(PhasePart, text);
}

// The land a cell writes after itself: an exterior cell's that is not deleted.
VRK3Form* PathGridOf(VRK3Form* cell) {
    // The services are function pointers that may not be set, so they are tested before the call.
    // Interior cells are not turned away here, unlike in ExteriorLandOf. A null result tells the
    // callers that there is nothing to write or transfer.
    const CellServices& services = GetCellServices();
    if (!cell || cell->IsDeleted() || !services.getPathGrid) return nullptr;
    return services.getPathGrid(cell);
}

// Gives null for a null or deleted cell, for an interior, and when either service is not set:
// without isInterior an exterior could not be told apart, so no land is given at all.
VRK3Form* ExteriorLandOf(VRK3Form* cell) {
    const CellServices& services = GetCellServices();
    if (!cell || cell->IsDeleted() || !services.getLand || !services.isInterior || services.isInterior(cell))
        return nullptr;
    return services.getLand(cell);
}

} // namespace

// ---------------------------------------------------------------------------
// One record

std::uint32_t DataHandler::HighestReferenceNumber(VRK3File* file) const {
    // Asks each cell for its highest number with regard to the file and keeps the largest: cells
    // answering 12, 40 and 7 give 40. Without the service, or with no cells, the result is 0.
    const CellServices& services = GetCellServices();
    std::uint32_t highest = 0;
    if (services.highestReferenceNumber)
        for (PtrListNode* node = cells_->Head(); node; node = node->next)
            highest = std::max(highest, services.highestReferenceNumber(node->As<VRK3Form>(), file));
    return highest;
}

// Decides whether a record belongs in the active file and writes it if so. False can mean that the
// record was left out on purpose as well as that writing it did not succeed, which is why
// SaveRecords looks at the file's status instead of this result.
bool DataHandler::SaveForm(VRK3Form* form, bool merging) {
    VRK3File* target = activeFile_;
    if (!target || !form) return false;
    if (!merging) {
        VRK3File* source = form->GetSourceFile();
        // An unmodified record of a master fails all four tests when the target is another file,
        // so a plug-in holds just its own records and its changes to others. During an export the
        // last test also admits unmodified records of the other plug-ins.
        const bool write = (source == target && !target->IsMaster()) || form->IsModified() || !source ||
                           (exporting_ && !source->IsMaster());
        if (!write) return false;
        // This test has to come before the one for deletion: a deleted record that came from a
        // master still goes to WriteRecord, while a deleted record that no master holds is simply
        // left out.
        if (form->IsFromMaster()) return form->WriteRecord(target);
        if (form->IsDeleted()) return false;
        return form->Save(target);
    }
    if (form->IsDeleted()) return false;
    VRK3File* source = form->GetSourceFile();
    if (form->GetTag() == TagCELL) {
        // A cell of the merge is saved again when it gains references or
        // changes hands; its own source file stays.
        if (TransferCellReferences(form, target) > 0 || !form->IsFromMaster() ||
            (source && !source->IsMaster()))
            form->SetModified(true);
        // What is turned away here is a cell of another master that gained no references and was
        // not modified before. The step above marked the other cells of that kind, so they pass.
        if (source && source != target && source->IsMaster() && !form->IsModified()) return false;
        form->Save(target);
        return false;
    }
    // Unchanged records of other masters stay where they are, since the merged file names those
    // masters in its header. Anything else changes hands before it is written, so that Save
    // already finds the target as its source file.
    if (source && source != target && source->IsMaster() && !form->IsModified()) return false;
    form->SetSourceFile(target);
    return form->Save(target);
}

// A record kept as read carries its own deletion sub-record, so it is written
// whenever it belongs to the target, deleted or not, and never changes.
bool DataHandler::SaveUnreadRecord(UnreadRecord* record, bool merging) {
    VRK3File* target = activeFile_;
    if (!target || !record) return false;
    VRK3File* source = record->GetSourceFile();
    bool write;
    // A merge takes the records of no file, of the target and of plug-ins. Unlike in SaveForm, a
    // record of another master is not taken even when it is marked modified.
    if (merging)
        write = !source || source == target || !source->IsMaster();
    else
        write = (source == target && !target->IsMaster()) || record->IsModified() || !source ||
                (exporting_ && !source->IsMaster());
    if (!write) return false;
    if (merging) record->SetSourceFile(target);
    return record->Save(target);
}

// ---------------------------------------------------------------------------
// The target

VRK3File* DataHandler::PrepareSaveTarget(const char* name, bool merging) {
    // A file that is already active is returned without looking at the name or asking the user.
    // The autosave relies on this, as it passes no name, and so does an export, which has chosen
    // its target before it starts the save.
    if (activeFile_) return activeFile_;
    const std::string fileName = name ? name : "";
    if (fileName.empty()) return nullptr;
    VRK3File* found = FindFile(fileName.c_str());
    char text[1024];
    // A plain save may not go over a master or a selected file, as their records may be in the
    // store. A merge passes this test and gets the question about overwriting instead.
    if (found && (found->IsMaster() || found->IsSelected()) && !merging) {
        std::snprintf(text, sizeof text,
                      "File '%s' is a master file or is in use.\n\nPlease select another file to save to.",
                      fileName.c_str());
        MessageBoxA(nullptr, text, "File Error", MB_OK);
        return nullptr;
    }
    if (found) {
        std::snprintf(text, sizeof text, "The file '%s' already exists.\n\nOK to overwrite?",
                      fileName.c_str());
        if (MessageBoxA(nullptr, text, "File Overwrite", MB_YESNO) != IDYES) return nullptr;
    } else {
        // The new file joins the file list, where a later FindFile can meet it. The last argument
        // is 1 when the list already holds a file and 0 when this is the first.
        found = new VRK3File(DataFolder, fileName.c_str(), fileList_->Count() ? 1 : 0);
        fileList_->Append(found);
    }
    found->SetSelected(true);
    found->SetActive(true);
    activeFile_ = found;
    return found;
}

// ---------------------------------------------------------------------------
// The save

bool DataHandler::saveActiveData(const char* name, bool merging) {
    // The flag for loading also guards the save, so a save cannot start inside a load or inside
    // another save. From here on each way out has to clear it, or later saves would be refused.
    if (loading_) {
        ReportWarning("Save restarted before previous Save was finished.");
        return false;
    }
    loading_ = true;
    LogProgramFlow("Begin Saving...");
    CloseAllFiles();
    Phase("Saving...");

    // A merge goes into the loaded file of the given name, compared without regard to case, and
    // not into the file being edited. If no loaded file matches, activeFile_ stays null and
    // PrepareSaveTarget looks the name up or creates the file.
    if (merging) {
        activeFile_ = nullptr;
        for (uint32_t i = 0; i < loadedFileCount_; ++i)
            if (loadOrder_[i] && name && strcasecmp(loadOrder_[i]->GetName(), name) == 0) {
                activeFile_ = loadOrder_[i];
                break;
            }
    }

    LogProgramFlow("...Prepare files");
    VRK3File* target = PrepareSaveTarget(name, merging);
    // The common way out before records are written: files closed, guard released, result false.
    // It serves both a missing target, such as when the user declines to overwrite, and a failed
    // Create.
    const auto giveUp = [this] {
        CloseAllFiles();
        loading_ = false;
        return false;
    };
    if (!target) return giveUp();

    LogProgramFlow("...Create backup file");
    // The autosave is itself a backup: copying it would replace the backup of
    // the user's plug-in ("pukcab.bak" in the same folder) by an old autosave.
    if (!keepSourceFiles_) target->MakeBackup();
    LogProgramFlow("...Create VRK and Fill and Save header");
    if (!target->Create(1)) {
        ReportWarning("CreateVRK failed for file '%s'. Save aborted.", target->GetName());
        return giveUp();
    }
    // Has to be set before the header is written. It also spares the target in the clean-up after
    // the merge, which passes over masters.
    if (merging) target->SetMaster(true);

    // The list of masters is built afresh from the loaded files, so a master that is no longer
    // loaded drops out. The target is excluded by name as well as by pointer, since another file
    // object may carry the same name and a file must not be its own master.
    target->ClearMasters();
    for (uint32_t i = 0; i < loadedFileCount_; ++i) {
        VRK3File* file = loadOrder_[i];
        if (file && file != target && file->IsMaster() && strcasecmp(file->GetName(), target->GetName()) != 0)
            target->AddMaster(file->GetName());
    }
    target->ResolveMasters(*fileList_, true);
    target->WriteHeader();
    // The count starts from zero after the header, and WriteRecordCount puts in the final number
    // once the records are out.
    target->SetRecordCount(0);

    const bool written = SaveRecords(target, merging);

    LogProgramFlow("...Close VRK and any masters");
    target->WriteRecordCount();
    // Close stands on the left so that it runs even when a group failed; with the operands
    // swapped, a failed save would skip it.
    bool result = target->Close() && written;
    if (!written && target->GetStatus() == VRK3File::StatusOk) result = false;

    if (merging && result) {
        // The merged plug-ins go only once the master that holds them is safely written.
        const bool keep = KeepPluginWhenMerging();
        // Goes through the loaded files and leaves masters alone, the target among them. With
        // loaded files A (master), B and C merged into A, B and C are closed and, unless the
        // setting keeps them, deleted.
        for (uint32_t i = 0; i < loadedFileCount_; ++i) {
            VRK3File* file = loadOrder_[i];
            if (!file || file->IsMaster()) continue;
            if (keep)
                file->Close();
            else
                file->CloseAndDelete();
        }
    }

    CloseAllFiles();
    LogProgramFlow(result ? "SAVE COMPLETE." : "SAVE FAILED.");
    Phase(result ? "Saving...Done!" : "Saving...Failed!");
    loading_ = false;
    return result;
}

// Writes every group; false once a write failed (the rest is not attempted:
// the temporary file is lost anyway, and each further record would only
// report the same failure again).
bool DataHandler::SaveRecords(VRK3File* target, bool merging) {
    // Sorted once up front in load order, so that each group's records keep that order when
    // saveUnread writes them.
    std::vector<std::vector<UnreadRecord*>> unread(GroupCount);
    for (const UnreadRecordPtr& record : unreadRecords_)
        unread[GroupOf(record->GetTag())].push_back(record.get());

    bool failed = false;
    // Once failed is set it stays set, and the loops below test it before their next record. Each
    // write is therefore followed by a check, and a new write added here needs one too.
    const auto check = [&failed, target] {
        if (target->GetStatus() == VRK3File::StatusWriteFailed) failed = true;
        return !failed;
    };
    // A list that does not exist is passed over. The results of SaveForm are dropped, because they
    // do not tell a skipped record from a failed one.
    const auto saveList = [&](RecordListKind kind) {
        LinkList* list = GetRecordList(kind);
        if (!list) return;
        for (LinkListNode* node = list->Head(); node && !failed; node = node->next) {
            SaveForm(node->As<VRK3Form>(), merging);
            check();
        }
    };
    const auto saveUnread = [&](SaveGroup group) {
        for (UnreadRecord* record : unread[group]) {
            if (failed) return;
            SaveUnreadRecord(record, merging);
            check();
        }
    };
    // The rule of land textures, spells and objects: written when merging,
    // when modified, when from the target or when from no file.
    const auto belongs = [&](VRK3Form* form) {
        return merging || form->IsModified() || form->GetSourceFile() == target || !form->GetSourceFile();
    };

    LogProgramFlow("...SAVE gamesettings");
    if (tables_)
        for (uint32_t row = 0; row < tables_->GetGameSettingCount() && !failed; ++row) {
            SaveForm(tables_->GetGameSettingForm(row), merging);
            check();
        }
    saveUnread(GroupGameSettings);
    LogProgramFlow("...SAVE globals and classes");
    saveList(Globals);
    saveList(Classes);
    saveUnread(GroupGlobalsClasses);
    LogProgramFlow("...SAVE factions");
    saveList(Factions);
    saveUnread(GroupFactions);
    LogProgramFlow("...SAVE races and sounds");
    saveList(Races);
    {
        // Sound lists can be changed by other threads, so the lock is held for the whole walk. It
        // is recursive, so a function called under it may take it again on this thread.
        std::lock_guard<std::recursive_mutex> lock(soundLock_);
        saveList(Sounds);
    }
    saveUnread(GroupRacesSounds);
    LogProgramFlow("...SAVE skills and magiceffects");
    if (tables_) {
        for (int32_t index = 0; index < BuiltInTables::SkillCount && !failed; ++index) {
            SaveForm(tables_->GetSkillForm(index), merging);
            check();
        }
        for (int32_t index = 0; index < BuiltInTables::MagicEffectCount && !failed; ++index) {
            SaveForm(tables_->GetMagicEffectForm(index), merging);
            check();
        }
    }
    saveUnread(GroupSkillsEffects);
    LogProgramFlow("...SAVE scripts and regions");
    saveList(Scripts);
    saveList(Regions);
    saveUnread(GroupScriptsRegions);
    LogProgramFlow("...SAVE birthsigns and StartScripts");
    saveList(Birthsigns);
    saveList(StartScripts);
    saveUnread(GroupBirthsignsStartScripts);
    LogProgramFlow("...SAVE Land Textures");
    if (LinkList* textures = GetRecordList(LandTextures)) {
        // Lands write the file index each texture gets now (+ 1), so the
        // textures are numbered afresh for this file.
        if (textures->Count() && GetLandServices().prepareTextureSave)
            GetLandServices().prepareTextureSave(this);
        for (LinkListNode* node = textures->Head(); node && !failed; node = node->next) {
            VRK3Form* texture = node->As<VRK3Form>();
            // Done before the test below, so that a texture from no file is counted with the
            // target.
            if (!texture->GetSourceFile()) texture->SetSourceFile(target);
            if (belongs(texture)) SaveForm(texture, merging);
            check();
        }
    }
    saveUnread(GroupLandTextures);

    LogProgramFlow("...SAVE the spells");
    Phase("Saving...Objects...");
    // In a merge the built-in objects are written here, ahead of the spells. The loop over the
    // objects further down passes over them in both modes, so a merge does not write them twice
    // and a plain save does not write them at all.
    if (merging) {
        for (VRK3Object* object = objects_->First(); object && !failed; object = object->GetNext()) {
            if (!IsBuiltIn(object)) continue;
            if (!object->GetSourceFile()) object->SetSourceFile(target);
            SaveForm(object, merging);
            check();
        }
    }
    for (VRK3Object* spell = spells_->First(); spell && !failed; spell = spell->GetNext()) {
        if (!spell->GetSourceFile()) spell->SetSourceFile(target);
        if (belongs(spell)) SaveForm(spell, merging);
        check();
    }
    saveUnread(GroupSpells);

    LogProgramFlow("...SAVE all objects");
    for (VRK3Object* object = objects_->First(); object && !failed; object = object->GetNext()) {
        if (IsBuiltIn(object)) continue;
        if (!object->GetSourceFile()) object->SetSourceFile(target);
        VRK3File* source = object->GetSourceFile();
        // An object edited in a scene is taken over from whichever plug-in it came from and marked
        // modified, so that both belongs and SaveForm let it through. One that comes from a master
        // keeps its source file and is judged by the usual rule.
        if (object->HasFlag(VRK3Form::FlagEditedInScene) && source && !source->IsMaster()) {
            object->SetSourceFile(target);
            object->SetFlag80(false);
            object->SetModified(true);
        }
        if (belongs(object)) SaveForm(object, merging);
        check();
    }
    saveUnread(GroupObjects);

    if (merging) {
        LogProgramFlow("...Sort Cell List");
        SortCellList();
    } else {
        // The cells number the references they write afresh, above every
        // number a reference already carries (an earlier save of this run
        // gave it), so that no two references of the file share one.
        target->SetHighestReference(HighestReferenceNumber(target));
    }
    LogProgramFlow("...SAVE all Cells and Refs");
    Phase("Saving...Cells...");
    // The lands and path grids kept as read go with their cells, as they were
    // read; those of a deleted cell go with it.
    std::unordered_set<const UnreadRecord*> cellParts;
    for (PtrListNode* node = cells_->Head(); node && !failed; node = node->next) {
        VRK3Form* cell = node->As<VRK3Form>();
        // Changes inside a cell need not have marked the cell itself. Without this, SaveForm would
        // turn away an unmodified cell of a master together with the changes it holds.
        if (!cell->IsModified() && CellHasChanges(cell)) cell->SetModified(true);
        SaveForm(cell, merging);
        check();
        // Land and path grid follow their cell directly, and each is judged by SaveForm on its
        // own, so an unmodified land of a master is left out even when its cell is written.
        if (VRK3Form* land = ExteriorLandOf(cell)) {
            SaveForm(land, merging);
            check();
        }
        if (VRK3Form* grid = PathGridOf(cell)) {
            SaveForm(grid, merging);
            check();
        }
        const auto parts = unreadCellParts_.find(cell);
        if (parts == unreadCellParts_.end()) continue;
        for (UnreadRecord* part : parts->second) {
            // Noted before the test for deletion: the parts of a deleted cell must also leave the
            // group's list, or saveUnread would write them after the cells.
            cellParts.insert(part);
            if (cell->IsDeleted() || failed) continue;
            SaveUnreadRecord(part, merging);
            check();
        }
    }
    // Without this the parts already written with their cells would be written a second time. What
    // remains are the group's unread records tied to no cell of the list, and these follow in load
    // order.
    std::erase_if(unread[GroupCells],
                  [&cellParts](const UnreadRecord* record) { return cellParts.count(record); });
    saveUnread(GroupCells);

    // The player's reference does not pass through SaveForm, so it is written in each save that
    // gets this far, modified or not. The order matters: header, contents, then CloseForm to end
    // the record. Its source file is set back to none.
    if (playerReference_ && GetCellServices().saveReference && !failed) {
        playerReference_->WriteHeader(target);
        GetCellServices().saveReference(playerReference_, target);
        playerReference_->SetSourceFile(nullptr);
        target->CloseForm();
        check();
    }

    // Has to run before the topics are written below. A merge leaves this step out.
    if (!merging) {
        LogProgramFlow("...Remove hyperlinks in dialogue");
        if (GetDataHandlerServices().stripHyperlinks) GetDataHandlerServices().stripHyperlinks(this);
    }
    LogProgramFlow("...SAVE sound gens");
    {
        std::lock_guard<std::recursive_mutex> lock(soundLock_);
        saveList(SoundGens);
    }
    saveUnread(GroupSoundGens);
    LogProgramFlow("...SAVE dialogue");
    if (merging && GetDataHandlerServices().sortTopics) GetDataHandlerServices().sortTopics(this);
    // Journals first: the game knows the quests before the topics that name them.
    if (LinkList* topics = GetRecordList(Dialogues))
        for (const bool journals : {true, false})
            for (LinkListNode* node = topics->Head(); node && !failed; node = node->next) {
                VRK3Form* topic = node->As<VRK3Form>();
                if ((topic->GetIdentityIndex() == JournalTopicType) != journals) continue;
                // A fixed topic the store made itself and nobody changed is made again on load.
                if (!topic->GetSourceFile() && !topic->IsModified()) continue;
                SaveForm(topic, merging);
                check();
            }
    // Unread DIAL and INFO records share this group, so they keep their order of loading relative
    // to each other.
    saveUnread(GroupDialogue);
    saveUnread(GroupOther);
    return !failed;
}

// ---------------------------------------------------------------------------
// Autosave and the export of all plug-ins

void DataHandler::SaveAutoSaveFile() {
    // The autosave's file object is made active for the length of one save and is not put on the
    // file list. The file being edited is made active again afterwards, whether or not the save
    // succeeded.
    auto autosave = std::make_unique<VRK3File>(DataFolder, AutoSaveName, 0);
    // Makes saveActiveData leave out the backup, and has to be cleared again below so that the
    // user's next save makes one.
    keepSourceFiles_ = true;
    VRK3File* former = activeFile_;
    if (former) former->SetActive(false);
    autosave->SetSelected(true);
    autosave->SetActive(true);
    activeFile_ = autosave.get();
    // No name is needed, because the active file set above is taken as the target. The result is
    // not passed on; a failure shows in the log and the status text.
    saveActiveData(nullptr, false);
    autosave.reset();
    activeFile_ = former;
    if (former) former->SetActive(true);
    keepSourceFiles_ = false;
}

// Combines the loaded plug-ins by handing their records to the target, marked as modified, and
// then running an ordinary save. Records of masters keep their source file and are written just
// when they are modified.
bool DataHandler::ExportPlugin(const char* name) {
    LogProgramFlow("BEGIN EXPORT");
    if (loading_ || exporting_) {
        ReportWarning("Export restarted before previous export was finished.");
        return false;
    }
    exporting_ = true;
    CloseAllFiles();
    LogProgramFlow("...Creating new plugin");
    ShowStatusText(PhasePart, "Preparing File...");
    // Cleared so that PrepareSaveTarget goes by the name; otherwise it would return the file being
    // edited. If the user declines or the name is refused, the former file is put back and no
    // record has changed hands.
    VRK3File* former = activeFile_;
    activeFile_ = nullptr;
    VRK3File* target = PrepareSaveTarget(name, false);
    if (!target) {
        activeFile_ = former;
        exporting_ = false;
        loading_ = false;
        return false;
    }
    // PrepareSaveTarget has just made the target active. If that is the former file itself,
    // clearing its flag here would undo this.
    if (former && former != target) former->SetActive(false);

    LogProgramFlow("...Transferring object ownership");
    // A record of no file or of a plug-in goes to the target and is marked modified; a master's
    // record is left as it is. So a spell from plug-in B becomes the target's, while one from a
    // master stays the master's.
    const auto transfer = [target](VRK3Form* form) {
        VRK3File* source = form->GetSourceFile();
        if (!source || !source->IsMaster()) {
            form->SetSourceFile(target);
            form->SetModified(true);
        }
    };
    const auto transferList = [&](RecordListKind kind) {
        if (LinkList* list = GetRecordList(kind))
            for (LinkListNode* node = list->Head(); node; node = node->next)
                transfer(node->As<VRK3Form>());
    };
    // Goes through the whole list of unread records for each group and picks out that group's. The
    // calls below together name each group, which is what brings all unread records under the
    // rule.
    const auto transferUnread = [&](SaveGroup group) {
        for (const UnreadRecordPtr& record : unreadRecords_)
            if (GroupOf(record->GetTag()) == group) transfer(record.get());
    };
    LogProgramFlow("...gamesettings");
    if (tables_)
        for (uint32_t row = 0; row < tables_->GetGameSettingCount(); ++row)
            transfer(tables_->GetGameSettingForm(row));
    transferUnread(GroupGameSettings);
    LogProgramFlow("...globals and classes");
    transferList(Globals);
    transferList(Classes);
    transferUnread(GroupGlobalsClasses);
    LogProgramFlow("...factions");
    transferList(Factions);
    transferUnread(GroupFactions);
    LogProgramFlow("...races and sounds");
    transferList(Races);
    transferList(Sounds);
    transferUnread(GroupRacesSounds);
    LogProgramFlow("...skills and magiceffects");
    if (tables_) {
        for (int32_t index = 0; index < BuiltInTables::SkillCount; ++index)
            transfer(tables_->GetSkillForm(index));
        for (int32_t index = 0; index < BuiltInTables::MagicEffectCount; ++index)
            transfer(tables_->GetMagicEffectForm(index));
    }
    transferUnread(GroupSkillsEffects);
    LogProgramFlow("...scripts and regions");
    transferList(Scripts);
    transferList(Regions);
    transferUnread(GroupScriptsRegions);
    LogProgramFlow("...birthsigns and StartScripts");
    transferList(Birthsigns);
    transferList(StartScripts);
    transferUnread(GroupBirthsignsStartScripts);
    LogProgramFlow("...Land Textures");
    transferList(LandTextures);
    transferUnread(GroupLandTextures);
    LogProgramFlow("...spells");
    ShowStatusText(PhasePart, "Saving...Objects...");
    for (VRK3Object* spell = spells_->First(); spell; spell = spell->GetNext())
        transfer(spell);
    transferUnread(GroupSpells);
    LogProgramFlow("...objects");
    for (VRK3Object* object = objects_->First(); object; object = object->GetNext())
        transfer(object);
    transferUnread(GroupObjects);
    LogProgramFlow("...Cells and Refs");
    ShowStatusText(PhasePart, "Saving...Cells...");
    for (PtrListNode* node = cells_->Head(); node; node = node->next) {
        VRK3Form* cell = node->As<VRK3Form>();
        VRK3File* source = cell->GetSourceFile();
        // TransferCellReferences has to stand first: it moves references as well as counting them,
        // and behind another condition it could be skipped.
        if (TransferCellReferences(cell, target) > 0 || !cell->IsFromMaster() ||
            (source && !source->IsMaster()))
            cell->SetModified(true);
        VRK3Form* land = ExteriorLandOf(cell);
        VRK3File* landSource = land ? land->GetSourceFile() : nullptr;
        // The same test as in transfer, made beforehand so that data is loaded just for lands that
        // will change hands. The cell is marked too, so that it is written ahead of its land.
        if (land && (!landSource || !landSource->IsMaster())) {
            // Read before it changes hands: a land of a plug-in keeps its data on disk.
            if (GetLandServices().loadData) GetLandServices().loadData(land);
            transfer(land);
            cell->SetModified(true);
        }
        VRK3Form* grid = PathGridOf(cell);
        VRK3File* gridSource = grid ? grid->GetSourceFile() : nullptr;
        if (grid && (!gridSource || !gridSource->IsMaster())) {
            // Read before it changes hands, as a land is.
            if (GetLandServices().loadPathGrid) GetLandServices().loadPathGrid(grid);
            transfer(grid);
            cell->SetModified(true);
        }
    }
    transferUnread(GroupCells);
    LogProgramFlow("...sound gens");
    transferList(SoundGens);
    transferUnread(GroupSoundGens);
    LogProgramFlow("...dialogue");
    if (LinkList* topics = GetRecordList(Dialogues))
        for (LinkListNode* node = topics->Head(); node; node = node->next) {
            VRK3Form* topic = node->As<VRK3Form>();
            // The service moves what belongs to the topic and returns a count; a topic from which
            // nothing moved is not marked. Without the service the topic itself is transferred
            // like any other record.
            if (GetDataHandlerServices().transferTopic) {
                if (GetDataHandlerServices().transferTopic(topic, target) > 0) topic->SetModified(true);
            } else {
                transfer(topic);
            }
        }
    transferUnread(GroupDialogue);
    transferUnread(GroupOther);

    // The target is still active, so the user is not asked about it again. exporting_ stays set
    // until the save is over, because SaveForm and SaveUnreadRecord read it.
    const bool result = saveActiveData(name, false);

    LogProgramFlow("Clearing plugin status....");
    // The plug-ins whose records went to the target are no longer selected or active; masters and
    // the target keep their state.
    for (PtrListNode* node = fileList_->Head(); node; node = node->next) {
        VRK3File* file = node->As<VRK3File>();
        if (file != target && !file->IsMaster()) {
            file->SetSelected(false);
            file->SetActive(false);
        }
    }
    LogProgramFlow("EXPORT COMPLETE.");
    ShowStatusText(PhasePart, "Plugin Data Combined!");
    exporting_ = false;
    return result;
}
