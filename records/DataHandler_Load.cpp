// Loading the selected files: the load order, every record through
// ConstructObject, redefinitions merged, clashing IDs renamed, then the IDs
// that records hold resolved after the last file.
#include "records/DataHandler.h"

#include "platform/AsciiCase.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "records/ApartStretch.h"
#include "records/EditorHooks.h"
#include "records/EnterString.h"
#include "records/LoadHeapSettings.h"
#include "records/ObjectKindRuns.h"
#include "records/ObjectTypes.h"
#include "records/ParallelRecordReader.h"
#include "records/ParallelWork.h"
#include "records/ReadIndexes.h"
#include "records/RecordArena.h"
#include "records/RecordKinds.h"
#include "records/ScratchBuffers.h"
#include "records/StatusHooks.h"
#include "records/UnreadRecord.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr const char* kIniFile = ".\\Quenlith.ini";
// The threads a load's loading threads keep busy: the loader's own, the
// reader's and a stretch's store thread.
constexpr unsigned FedThreads = 3;
constexpr std::uint32_t TagVRK3 = MakeTag("VRK3");
constexpr std::uint32_t TagWEAP = MakeTag("WEAP");
constexpr std::uint32_t TagAMMO = MakeTag("AMMO");
constexpr std::uint32_t TagSPEL = MakeTag("SPEL");
constexpr std::uint32_t TagSCPT = MakeTag("SCPT");
constexpr std::uint32_t TagGLOB = MakeTag("GLOB");
constexpr std::uint32_t TagSOUN = MakeTag("SOUN");
constexpr std::uint32_t TagSNDG = MakeTag("SNDG");
constexpr std::uint32_t TagDIAL = MakeTag("DIAL");
constexpr std::uint32_t TagREGN = MakeTag("REGN");

// The object kinds the loader places in the object list (spells apart).
constexpr std::uint32_t kObjectTags[] = {
    MakeTag("ACTI"), MakeTag("ALCH"), MakeTag("APPA"), MakeTag("ARMO"), MakeTag("BODY"), MakeTag("BOOK"),
    MakeTag("CLOT"), MakeTag("CONT"), MakeTag("CREA"), MakeTag("DOOR"), MakeTag("ENCH"), MakeTag("INGR"),
    MakeTag("LEVC"), MakeTag("LEVI"), MakeTag("LIGH"), MakeTag("LOCK"), MakeTag("MISC"), MakeTag("NPC_"),
    MakeTag("PROB"), MakeTag("REPA"), MakeTag("STAT"), TagWEAP,         TagAMMO,
};

bool IsObjectTag(std::uint32_t tag) {
    for (std::uint32_t objectTag : kObjectTags)
        if (objectTag == tag) return true;
    return tag == TagSPEL;
}

// Ammunition is a weapon for every comparison of kinds.
std::uint32_t KindOf(std::uint32_t tag) {
    return tag == TagAMMO ? TagWEAP : tag;
}

const char* TypeName(std::uint32_t tag) {
    const char* name = DataHandler::FindObjectTypeName(KindOf(tag));
    return name ? name : "";
}

const char* FileName(const VRK3Form* form) {
    return form && form->GetSourceFile() ? form->GetSourceFile()->GetName() : "";
}

// A game setting's text with the file's name in place of its "%s". The text
// comes from a data file, so it is never used as a format: any other "%"
// sequence stays as it stands.
std::string InsertFileName(const char* text, const char* name) {
    std::string result;
    bool inserted = false;
    for (const char* c = text; *c; ++c) {
        if (c[0] == '%' && c[1] == 's' && !inserted) {
            result += name;
            inserted = true;
            ++c;
        } else if (c[0] == '%' && c[1] == '%') {
            result += '%';
            ++c;
        } else {
            result += *c;
        }
    }
    return result;
}

std::string GameSettingText(const char* name, const char* fallback) {
    const auto& services = GetDataHandlerServices();
    const char* text = services.gameSettingText ? services.gameSettingText(name) : nullptr;
    return text && *text ? text : fallback;
}

void CopyRecord(VRK3Form* target, VRK3Form* source) {
    const RecordKind* kind = FindRecordKind(source->GetTag());
    if (kind && kind->copy) {
        kind->copy(target, source);
        return;
    }
    auto* to = dynamic_cast<VRK3Object*>(target);
    auto* from = dynamic_cast<VRK3Object*>(source);
    if (to && from) to->CopyFrom(from, false);
}

VRK3Form* MakeUnreadRecord(RecordArena::Slab* memory) {
    return UnreadRecord::Make(memory);
}

void DeleteUnreadRecord(VRK3Form* record) {
    UnreadRecordDelete()(static_cast<UnreadRecord*>(record));
}

// A record of a kind without a class, reported as the loader always did.
void ReportUnknownKind(std::uint32_t tag) {
    ReportWarning("Unknown %s_ID in ConstructObject.", TagText(tag).data());
}

// The threads a load reads ahead with: the loader's own thread merges, the
// others make and load records. Of the machine's own count, a core each is
// left to the threads that the others keep busy (the loader, the reader and
// a stretch's store thread), which would otherwise wait for a core of their
// own while the loading threads they feed run.
unsigned ReaderThreads(std::uint32_t asked) {
    const unsigned total = WorkThreadsFor(asked);
    if (total <= 1) return 0;
    return asked == 0 && total > FedThreads + 1 ? total - FedThreads : total - 1;
}

// Reports that were shown in a box while loading was quiet; the summary at
// the end counts only the ones that went to the log alone.
std::uint32_t reportsShownWhileLoading = 0;

// Shows a report that needs the user's attention even while loading is quiet.
void ReportAloud(const std::string& text) {
    const bool quiet = WarningsQuiet;
    WarningsQuiet = false;
    ReportWarning("%s", text.c_str());
    WarningsQuiet = quiet;
    ++reportsShownWhileLoading;
}

} // namespace

// ---------------------------------------------------------------------------
// The load order

VRK3File* DataHandler::GetLoadedFile(std::int32_t index) const {
    if (index < 0 || static_cast<std::uint32_t>(index) >= LoadOrderSize) return nullptr;
    return loadOrder_[static_cast<std::size_t>(index)];
}

const char* DataHandler::GetActiveFileName() const {
    return activeFile_ ? activeFile_->GetName() : nullptr;
}

bool DataHandler::AppendToLoadOrder(VRK3File* file) {
    if (loadedFileCount_ >= MaxLoadedFiles) return false;
    loadOrder_[loadedFileCount_++] = file;
    file->SetLoadIndex(loadedFileCount_);
    return true;
}

bool DataHandler::LoadSelectedFiles() {
    loading_ = true;
    RunSteps(DataHandlerStep::PrepareLoad);
    ClearData();

    // A plug-in named in the ini loads last as the active file, for this load only.
    VRK3File* fakeActive = nullptr;
    if (!merging_) {
        char name[513] = {};
        GetPrivateProfileStringA("General", "FakeActiveFile", "", name, sizeof name, kIniFile);
        if (name[0]) {
            for (PtrListNode* node = fileList_->Head(); node; node = node->next) {
                VRK3File* file = node->As<VRK3File>();
                if (FindFile(name) == file) {
                    file->SetSelected(true);
                    file->SetActive(true);
                    fakeActive = file;
                } else {
                    file->SetActive(false);
                    if (!file->IsMaster()) file->SetSelected(false);
                }
            }
        }
    }

    // Masters of the selected files; the list is walked as it stood, since
    // the selection moves masters before the files that need them.
    std::vector<VRK3File*> selected;
    for (PtrListNode* node = fileList_->Head(); node; node = node->next)
        if (node->As<VRK3File>()->IsSelected()) selected.push_back(node->As<VRK3File>());
    LinkList visited;
    for (VRK3File* file : selected) {
        if (!SelectMastersOf(file, fileList_.get(), &visited)) {
            if (fakeActive) fakeActive->SetActive(false);
            loading_ = false;
            return false;
        }
    }

    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    bool mismatch = false;
    bool tooMany = false;
    VRK3File* active = nullptr;
    for (PtrListNode* node = fileList_->Head(); node; node = node->next) {
        VRK3File* file = node->As<VRK3File>();
        if (!file->IsSelected()) continue;
        if (!merging_ && !file->IsMaster() && file->HaveMastersChanged()) {
            const std::string text =
                GameSettingText("sMastPlugMismatchMsg",
                                "The plugin '%s' was saved with master files that have changed since.");
            ReportWarning("%s", InsertFileName(text.c_str(), file->GetName()).c_str());
            mismatch = true;
        }
        if (file->IsActive() && !active)
            active = file;
        else if (!AppendToLoadOrder(file))
            tooMany = true;
    }
    WarningsQuiet = quiet;
    if (mismatch)
        ReportWarning("%s", GameSettingText("sGeneralMastPlugMismatchMsg",
                                            "One or more plugins were saved with master files that have "
                                            "changed since. Look in the Warnings.txt file for more info.")
                                .c_str());
    if (active && !AppendToLoadOrder(active)) tooMany = true;
    if (tooMany) {
        // More files than the load order holds: nothing is loaded, the editor
        // goes on, and the user's choice of files (the active one too) stays.
        ReportWarning("Too many selected files to compile!");
        ClearData();
        if (fakeActive) fakeActive->SetActive(false);
        loading_ = false;
        return false;
    }
    activeFile_ = active;

    ShowStatusText(3, "Loading Files...");
    RunSteps(DataHandlerStep::BeforeRecords);

    // Loading is batch work: its warnings go to the log, and the user is told
    // once at the end how many there were.
    WarningsQuiet = true;
    auto logBatch = std::make_unique<WarningLogBatch>();
    const std::uint32_t warningsBefore = WarningCount;
    reportsShownWhileLoading = 0;
    std::vector<bool> opened(loadedFileCount_, false);
    progressDone_ = 0;
    progressTotal_ = 0;
    storedApart_ = 0;
    for (std::uint32_t i = 0; i < loadedFileCount_; ++i) {
        VRK3File* file = loadOrder_[i];
        if (!file->Open(0, false)) {
            ReportDataHandlerError(4);
            continue;
        }
        opened[i] = true;
        progressTotal_ += file->GetRecordCount();
    }
    ShowProgress(0, progressTotal_);
    // So that the map and the objects' order do not grow while the files are
    // read (no more objects come than records, a count taken only up to what
    // any real load holds).
    objectIDMap_->Reserve(progressTotal_);
    objects_->Reserve(objects_->GetCount() +
                      std::min<std::uint64_t>(progressTotal_, ObjectIDMap::MaxReserve));

    // The fast path finds cells and topics through indexes while it reads;
    // the lists only grow until the last file is read.
    if (ReaderThreads(loadThreads_)) BuildReadIndexes();
    std::optional<LoadHeapSettings> heapWhileLoading(std::in_place);
    for (std::uint32_t i = 0; i < loadedFileCount_; ++i) {
        if (!opened[i]) continue;
        if (LoadFile(loadOrder_[i], i == 0))
            RunSteps(DataHandlerStep::AfterFile);
        else
            ReportDataHandlerError(3);
    }
    RunSteps(DataHandlerStep::AfterRead);
    readIndexes_.reset();
    // The resolving below picks the objects of some kinds several times:
    // cut into runs of one kind once, they are not each looked at each time.
    // The cut holds while the list's order does (ObjectKindRuns::Describe):
    // resolving reads no record in and takes no object's tag from another,
    // and an object's class is that it was made with.
    if (const unsigned threads = WorkThreadsFor(loadThreads_); threads > 1)
        objectKindRuns_ = std::make_unique<ObjectKindRuns>(*objects_, threads);

    ShowStatusText(3, "Loading Files...Initializing...");
    SortScripts();
    RunSteps(DataHandlerStep::Initialize);

    ShowStatusText(3, "Loading Files...Initializing Dialogue...");
    RunSteps(DataHandlerStep::InitializeDialogue);

    ShowStatusText(3, "Loading Files...Initializing Objects...");
    // Resolving links records to what they name and counts uses; it renames
    // nothing and writes no list's nodes directly, so the lists' lookups may
    // come from indexes meanwhile.
    IndexListLookups(true);
    ResolveSpells();
    RunSteps(DataHandlerStep::ResolveAhead);
    ResolveObjects();
    RunSteps(DataHandlerStep::InitializeObjects);
    // The references' steps pick no objects: the runs go before they make lands.
    objectKindRuns_.reset();
    IndexListLookups(false);

    ShowStatusText(3, "Loading Files...Initializing References...");
    RunSteps(DataHandlerStep::InitializeReferences);
    FinishStepsAhead();
    heapWhileLoading.reset();

    loadWarnings_ = WarningCount - warningsBefore - reportsShownWhileLoading;
    logBatch.reset();
    WarningsQuiet = quiet;
    ShowStatusText(3, "Loading Files...Done!");
    ShowProgress(0, 0);
    loading_ = false;
    // The loaded files are the new document: nothing is changed yet.
    SetModified(false);
    if (fakeActive) {
        fakeActive->SetActive(false);
        activeFile_ = nullptr;
    }
    if (loadWarnings_ && !quiet && !WarningsYesToAll) {
        char text[256];
        std::snprintf(
            text, sizeof text,
            "%u warnings were written while loading the files.\r\nLook in the %s file for more info.",
            static_cast<unsigned>(loadWarnings_), "Warnings.txt");
        MessageBoxA(nullptr, text, "Loading Files", MB_OK | MB_ICONWARNING);
    }
    return true;
}

void DataHandler::BuildReadIndexes() {
    readIndexes_ = std::make_unique<ReadIndexes>();
    for (PtrListNode* node = cells_->Head(); node; node = node->next)
        IndexCell(node->As<VRK3Form>());
    LinkList* topics = recordLists_[Dialogues].get();
    for (LinkListNode* node = topics->Head(); node; node = node->next)
        if (VRK3Form* topic = node->As<VRK3Form>(); topic && topic->GetTag() == TagDIAL)
            readIndexes_->FileTopic(topic, topic->GetID());
}

bool DataHandler::LoadFile(VRK3File* file, bool firstFile) {
    if (!file || !file->Open(0, false)) {
        ReportDataHandlerError(4);
        return false;
    }
    bool result = true;
    // The records of kinds that may load apart are made and loaded ahead on
    // other threads; this walk takes them where it would load them itself.
    std::unique_ptr<ParallelRecordReader> reader;
    std::unique_ptr<ApartStretch> apart;
    const unsigned threads = ReaderThreads(loadThreads_);
    RecordArena::Slab memory(recordMemory_.get());
    file->SetRecordMemory(&memory);
    const ParallelRecordReader::Planner planner = [this](std::uint32_t tag) {
        ParallelRecordReader::Plan plan;
        plan.route = RouteOf(tag);
        if (plan.route == RecordRoute::Unread) {
            plan.makeIn = &MakeUnreadRecord;
            plan.destroy = &DeleteUnreadRecord;
            plan.report = &ReportUnknownKind;
        } else if (plan.route == RecordRoute::Object || plan.route == RecordRoute::List ||
                   plan.route == RecordRoute::Construct) {
            const RecordKind* kind = FindRecordKind(tag);
            if (kind && kind->loadsInParallel) {
                plan.make = kind->makeAhead ? kind->makeAhead : kind->make;
                plan.findAhead = kind->findAhead;
                plan.touchedAhead = kind->touchedAhead;
                plan.storesApart = kind->storesApart && kind->constructReady;
            }
        }
        // Only an object record stores, renames or drops an object
        // (and a file's renamed ID) while a file loads.
        plan.changesIDs = plan.route == RecordRoute::Object;
        return plan;
    };
    // The loader's reader, from the file's start or from where a stretch stored apart ends.
    const auto readerFrom = [&](std::uint64_t start) {
        return std::make_unique<ParallelRecordReader>(file, threads, recordMemory_.get(), planner,
                                                      objectIDMap_.get(), ParallelRecordReader::Scope{start});
    };
    if (threads) {
        reader = readerFrom(0);
        // A large file's first stretch of topics and responses is stored
        // beside the walk (records/ApartStretch.h).
        if (ApartStretch::WorthIt(*file))
            apart = std::make_unique<ApartStretch>(this, file, firstFile, threads, recordMemory_.get(),
                                                   planner, reader.get());
    }
    ParallelRecordReader* const outerReader = reader_;
    reader_ = reader.get();
    // A file read in place that another program cut short meanwhile reads as
    // zeros past its new end, which end the walk there: said once.
    bool cutReported = false;
    const auto endReader = [&] {
        if (reader && reader->ReadACutFile() && !cutReported) {
            ReportWarning(
                "File '%s' was cut short while it was read: what lay past its new end was not read.",
                file->GetName());
            cutReported = true;
        }
        reader_ = nullptr;
        reader.reset();
    };
    ShownPercent shown;
    do {
        // A record the loader takes one by one: whatever was left going on
        // beside ends first, unless the record's kind lets it go on.
        if (workBeside_) SettleWorkBesideBefore(FindRecordKind(file->GetFormTag()));
        if (reader) {
            reader->Reach(file->GetFormOffset());
            if (apart && reader->EndsAt(file->GetFormOffset())) {
                // The stretch stored apart starts here: the loader goes on after
                // what was stored, with a reader from there.
                const ApartStretch::Outcome stored = apart->Arrive();
                apart.reset();
                storedApart_ += stored.handled;
                if (stored.failed) result = false;
                CountRecordsDone(file, shown, stored.handled);
                endReader();
                // Commonly the stretch ends the file: nothing more to read ahead.
                if (stored.resume < file->GetFileSize()) reader = readerFrom(stored.resume);
                reader_ = reader.get();
                if (stored.handled) {
                    // As after a run: the cursor on the last record stored.
                    file->SetOffset(stored.last);
                    continue;
                }
                if (reader) reader->Reach(file->GetFormOffset());
            }
        }
        const std::uint32_t tag = file->GetFormTag();
        // The kind is found once per record and handed on.
        const RecordKind* kind = FindRecordKind(tag);
        const RecordRoute route = RouteOf(tag, kind);
        if (!ConstructRecord(file, firstFile, kind, route)) result = false;
        // The header record is not among the records its count counts.
        if (route == RecordRoute::Header) continue;
        CountRecordDone(file, shown);
        if (reader) ConstructRun(file, firstFile, route, kind, shown, result);
    } while (file->NextForm(true));
    SettleWorkBeside();
    apart.reset();
    endReader();
    reader_ = outerReader;
    file->SetRecordMemory(nullptr);
    if (!file->Close()) ReportDataHandlerError(4);
    return result;
}

void DataHandler::SettleWorkBesideBefore(const RecordKind* kind) {
    if (workBeside_ && !(kind && kind->letsWorkBesideGoOn)) SettleWorkBeside();
}

void DataHandler::CountRecordDone(VRK3File* file, ShownPercent& shown) {
    ++progressDone_;
    // A header may count fewer records than its file holds.
    if (progressTotal_ < progressDone_) progressTotal_ = progressDone_;
    // The percent, done * 100 / total rounded down, grows with done: while
    // the total stays it is the same below the first count that reaches the
    // next percent, so it need not be worked out for each record.
    if (progressDone_ < shown.changesAt && progressTotal_ == shown.total) return;
    const std::uint64_t percent = progressDone_ * 100 / progressTotal_;
    shown.total = progressTotal_;
    shown.changesAt = ((percent + 1) * progressTotal_ + 99) / 100;
    if (percent == shown.percent) return;
    shown.percent = percent;
    char text[400];
    std::snprintf(text, sizeof text, "Loading Files %d%% (%s)", static_cast<int>(percent), file->GetName());
    ShowStatusText(3, text);
    ShowProgress(progressDone_, progressTotal_);
}

void DataHandler::CountRecordsDone(VRK3File* file, ShownPercent& shown, std::uint64_t count) {
    while (count) {
        // The records that neither raise the total nor reach the count where
        // the percent next changes are counted at once; each other one as
        // CountRecordDone counts it.
        std::uint64_t quiet = 0;
        if (progressTotal_ == shown.total && progressDone_ < progressTotal_ &&
            progressDone_ + 1 < shown.changesAt)
            quiet = std::min({count, progressTotal_ - progressDone_, shown.changesAt - 1 - progressDone_});
        if (quiet) {
            progressDone_ += quiet;
            count -= quiet;
            continue;
        }
        CountRecordDone(file, shown);
        --count;
    }
}

// The records after the one just handled that were made ahead for the same
// route and loaded with nothing to report, handled one after another with
// the steps their route takes for a record taken ready, as ConstructObject
// would take each where the walk reached it: those steps read nothing of the
// file's cursor, so the cursor moves once, to the last record handled, where
// NextForm would have left it. The first record the step declines (or that
// the reader does not give) goes the ordinary way, after NextForm.
std::size_t DataHandler::ConstructRun(VRK3File* file, bool firstFile, RecordRoute route,
                                      const RecordKind* kind, ShownPercent& shown, bool& result) {
    if (route != RecordRoute::Object && route != RecordRoute::Construct) return 0;
    std::size_t handled = 0;
    std::uint32_t last = file->GetFormOffset();
    std::uint32_t kindTag = kind ? kind->tag : 0;
    PreparedRecord prepared;
    std::uint32_t offset = 0;
    std::uint32_t tag = 0;
    while (reader_->PeekNext(last, route, prepared, offset, tag)) {
        // Of the route: a registered kind, found again only where the tag changes.
        if (tag != kindTag) {
            kind = FindRecordKind(tag);
            kindTag = tag;
        }
        SettleWorkBesideBefore(kind);
        ReadyStep step = ReadyStep::Declined;
        if (route == RecordRoute::Object) {
            // Cast on the loading thread (PreparedRecord::object).
            if (VRK3Object* object = prepared.object) {
                reader_->TakePeeked();
                step = StoreReadyObject(file, *kind, object, prepared) ? ReadyStep::Done : ReadyStep::Failed;
            }
        } else if (kind->constructReady) {
            step = kind->constructReady(this, file, firstFile, prepared);
            if (step != ReadyStep::Declined) reader_->TakePeeked();
        }
        if (step == ReadyStep::Declined) break;
        if (step == ReadyStep::Failed) result = false;
        CountRecordDone(file, shown);
        last = offset;
        ++handled;
    }
    // A record the reader gives lies in the file with a tag and a size: this
    // leaves the cursor as NextForm leaves it on such a record, with nothing
    // to report.
    if (handled) file->SetOffset(last);
    return handled;
}

// ---------------------------------------------------------------------------
// One record

RecordRoute DataHandler::RouteOf(std::uint32_t tag) {
    return RouteOf(tag, FindRecordKind(tag));
}

RecordRoute DataHandler::RouteOf(std::uint32_t tag, const RecordKind* kind) {
    if (tag == TagVRK3) return RecordRoute::Header;
    if (tag == 0) return RecordRoute::NoTag;
    if (kind && kind->construct) return RecordRoute::Construct;
    if (kind && IsObjectTag(tag)) return RecordRoute::Object;
    if (kind && tag != TagDIAL && GetRecordListOf(tag)) return RecordRoute::List;
    return RecordRoute::Unread;
}

bool DataHandler::TakePreparedRecord(VRK3File* file, RecordRoute route, PreparedRecord& record) {
    return reader_ && reader_->Take(file->GetFormOffset(), file->GetFormTag(), route, record);
}

void DataHandler::ReplayPreparedWarnings(PreparedRecord& prepared, std::size_t next) {
    const std::size_t count = std::min(next, prepared.warningCount);
    // Most records taken ready reported nothing (those taken in a run never do).
    if (count == 0) return;
    const bool quiet = WarningsQuiet;
    for (std::size_t i = 0; i < count; ++i) {
        WarningsQuiet = i < prepared.quietWarnings || quiet;
        ReportWarningText(prepared.warnings->At(prepared.firstWarning + i));
    }
    WarningsQuiet = quiet;
    prepared.firstWarning += count;
    prepared.warningCount -= count;
    prepared.quietWarnings -= std::min(count, prepared.quietWarnings);
}

bool DataHandler::LoadOrFinish(VRK3Form* form, VRK3File* file, PreparedRecord* prepared) {
    if (!prepared) return LoadForm(form, file);
    // Most records taken ready reported nothing: no call to replay none.
    if (prepared->warningCount) ReplayPreparedWarnings(*prepared, prepared->warningCount);
    FinishLoadForm(form, file, prepared->wasFromMaster);
    return prepared->loaded;
}

bool DataHandler::KeepUnreadRecord(VRK3File* file) {
    UnreadRecordPtr record(UnreadRecord::Make(file->GetRecordMemory()));
    LoadForm(record.get(), file);
    KeepUnread(std::move(record), file);
    return true;
}

bool DataHandler::ConstructObject(VRK3File* file, bool firstFile) {
    if (!file) return false;
    const std::uint32_t tag = file->GetFormTag();
    // The kind is found once per record and handed on.
    const RecordKind* kind = FindRecordKind(tag);
    return ConstructRecord(file, firstFile, kind, RouteOf(tag, kind));
}

bool DataHandler::ConstructRecord(VRK3File* file, bool firstFile, const RecordKind* kind, RecordRoute route) {
    if (route == RecordRoute::Header) return true;
    if (route == RecordRoute::NoTag) {
        const bool quiet = WarningsQuiet;
        WarningsQuiet = true;
        ReportWarning("NO_FORM trying to load in ConstructObject.");
        WarningsQuiet = quiet;
        return false;
    }
    if (route == RecordRoute::Construct) return kind->construct(this, file, firstFile);
    if (route == RecordRoute::Object) return ConstructObjectRecord(file, firstFile, *kind);
    if (route == RecordRoute::List) return ConstructListRecord(file, *kind);

    // No class for the kind (yet): reported as the loader always did, but the
    // record is kept as read so that a save writes it back. Made ahead, its
    // report came with it (made by ReportUnknownKind on the reader's thread).
    PreparedRecord prepared;
    if (TakePreparedRecord(file, RecordRoute::Unread, prepared)) {
        // The plan's make function gives only records kept as read.
        UnreadRecordPtr record(static_cast<UnreadRecord*>(prepared.form));
        LoadOrFinish(record.get(), file, &prepared);
        KeepUnread(std::move(record), file);
        return false;
    }
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    ReportUnknownKind(file->GetFormTag());
    WarningsQuiet = quiet;
    KeepUnreadRecord(file);
    return false;
}

bool DataHandler::ConstructObjectRecord(VRK3File* file, bool firstFile, const RecordKind& kind) {
    (void)firstFile; // a second definition in the first file is merged or renamed like any other
    PreparedRecord prepared;
    const bool ready = TakePreparedRecord(file, RecordRoute::Object, prepared);
    VRK3Form* made = ready ? prepared.form : kind.make();
    auto* object = ready ? prepared.object : dynamic_cast<VRK3Object*>(made);
    if (!object) {
        // Not an object: nothing of a Load made ahead (its warnings neither) counts.
        delete made;
        KeepUnreadRecord(file);
        return false;
    }
    if (ready) return StoreReadyObject(file, kind, object, prepared);
    if (object->GetTag() == 0) object->SetTag(kind.tag);
    if (!LoadForm(object, file)) {
        // Kept as read rather than dropped: a save gives the user's bytes back.
        delete object;
        file->RestartForm();
        KeepUnreadRecord(file);
        return false;
    }
    return StoreLoadedObject(object, file, nullptr);
}

bool DataHandler::StoreReadyObject(VRK3File* file, const RecordKind& kind, VRK3Object* object,
                                   PreparedRecord& prepared) {
    if (kind.finishReadAhead) kind.finishReadAhead(object, prepared);
    if (!LoadOrFinish(object, file, &prepared)) {
        delete object;
        file->RestartForm();
        KeepUnreadRecord(file);
        return false;
    }
    // Made ahead, the ID's key came with it: the look-up and the store need
    // not hash the ID again.
    return StoreLoadedObject(object, file, prepared.hasIDKey ? &prepared.idKey : nullptr);
}

// Reads nothing of the file's cursor (a run's objects come here with the
// cursor on an earlier record): the file's name, flags and renamed IDs only.
bool DataHandler::StoreLoadedObject(VRK3Object* object, VRK3File* file, const ObjectIDMap::IDKey* key) {
    const char* id = object->GetID();
    if (!id || !*id) {
        StoreObject(object);
        return true;
    }
    ShowStatusText(2, id);
    const ObjectIDMap::IDKey idKey = key ? *key : ObjectIDMap::KeyOf(id);
    // Most IDs are new: the map takes those at the one look-up.
    VRK3Object* existing = objectIDMap_->FindOrSet(id, idKey, object);
    if (!existing) {
        AppendObject(object);
        return true;
    }
    if (KindOf(existing->GetTag()) == KindOf(object->GetTag()))
        return MergeClashingObject(existing, object, file);
    if (IsBuiltIn(existing) || (merging_ && existing->GetSourceFile() == file)) {
        delete object;
        return true;
    }
    return RenameClashingObject(existing, object, file);
}

bool DataHandler::MergeClashingObject(VRK3Object* existing, VRK3Object* object, VRK3File* file) {
    if (!object->IsDeleted()) {
        existing->SetDeleted(false);
        CopyRecord(existing, object);
        if (object->IsFromMaster()) existing->SetFromMaster(true);
        if (!IsBuiltIn(existing)) existing->SetPersistent(object->IsPersistent());
        existing->SetSourceFile(file);
    } else {
        existing->SetDeleted(true);
    }
    delete object;
    if (file->IsActive()) existing->SetModified(true);
    return true;
}

bool DataHandler::RenameClashingObject(VRK3Object* existing, VRK3Object* object, VRK3File* file) {
    // Owned here until it is stored: the prompt may end the program.
    std::unique_ptr<VRK3Object> owned(object);
    const std::string oldID = object->GetID();
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Matching IDs: %s\r\n\n%s: type %s\r\n%s: type %s\r\nContinue to rename the %s.\r\n",
                  oldID.c_str(), FileName(existing), TypeName(existing->GetTag()), file->GetName(),
                  TypeName(object->GetTag()), TypeName(object->GetTag()));
    ReportAloud(text);
    std::string newID;
    for (;;) {
        EnterStringLimit = 31;
        std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, "%s", oldID.c_str());
        // OK with an empty entry empties the buffer and asks again; Cancel leaves the old ID there.
        if (!RunEnterStringDialog(nullptr, "New ID") && ScratchBuffers::Buffer1()[0] != 0)
            FatalError("You didn't rename the object \"%s\" so we are going to exit.\r\n", oldID.c_str());
        newID = ScratchBuffers::Buffer1();
        if (!newID.empty() && GetTypeOfID(newID.c_str()) == 0) break;
    }
    file->AddRenamedObject(oldID.c_str(), newID.c_str());
    object->SetID(newID.c_str());
    object->SetModified(true);
    StoreObject(owned.release());
    return true;
}

bool DataHandler::ConstructListRecord(VRK3File* file, const RecordKind& kind) {
    const std::uint32_t tag = kind.tag;
    PreparedRecord prepared;
    const bool ready = TakePreparedRecord(file, RecordRoute::List, prepared);
    VRK3Form* record = ready ? prepared.form : kind.make();
    if (!record) {
        KeepUnreadRecord(file);
        return false;
    }
    if (!ready && record->GetTag() == 0) record->SetTag(tag);
    if (!LoadOrFinish(record, file, ready ? &prepared : nullptr)) {
        delete record;
        file->RestartForm();
        KeepUnreadRecord(file);
        return false;
    }
    LinkList* list = GetRecordListOf(tag);
    std::unique_lock<std::recursive_mutex> soundLock(soundLock_, std::defer_lock);
    if (tag == TagSOUN || tag == TagSNDG) soundLock.lock();
    // While the files are read nothing but this function changes the lists
    // of the kinds routed here (no kind's construct, step or read-ahead
    // writes them, and the sound lock's other users only read), so the index
    // is told of each change below and stays in step; a change it is not
    // told of shows in the list's Changes() and makes it rebuild. (Items
    // written into the nodes directly, SortScripts, come after the last file,
    // when these indexes are gone.)
    const char* id = RecordLookupID(record);
    ListLookupIndex* index = ReadListIndexOf(tag);
    VRK3Form* existing = index ? index->Find(list, id) : FindInList(list, id);
    const std::uint64_t before = list->Changes();
    if (!existing) {
        list->Append(record);
        if (index) index->Appended(list, before, record);
        return true;
    }
    if (tag == TagSCPT) {
        // A script is replaced as a whole.
        if (existing->IsFromMaster()) record->SetFromMaster(true);
        list->Remove(existing);
        list->Append(record);
        if (index) index->Replaced(list, before, existing, record);
        delete existing;
        return true;
    }
    CopyRecord(existing, record);
    // The copy keeps the lookup ID but for its case (the kinds' copies take
    // the new record's ID or leave the old one); one that did not would
    // leave the index wrong, so it is dropped and rebuilt.
    if (index && !platform::EqualsNoCase(RecordLookupID(existing), id)) index->Clear();
    // A region's name is what the unnamed exterior cells of that region go by.
    if (tag == TagREGN) IndexAllCells();
    if (tag == TagGLOB) {
        existing->SetDeleted(record->IsDeleted());
        existing->SetModified(record->IsModified());
        if (record->IsFromMaster()) existing->SetFromMaster(true);
        existing->SetSourceFile(file);
        delete record;
        return true;
    }
    if (record->IsDeleted()) existing->SetDeleted(true);
    if (tag == TagSNDG && record->IsFromMaster()) existing->SetFromMaster(true);
    if (file->IsActive()) existing->SetModified(true);
    existing->SetSourceFile(file);
    delete record;
    return true;
}
