/*
 * Carries the display names and descriptions of races, classes, birthsigns and regions between the
 * current data handler and text files. A table keyed by record tag holds the callbacks that read
 * and set those texts, so a kind has to be registered before an import can find its records. An
 * import goes line by line from tag to ID to record and then overwrites the record's texts; an
 * export walks one record list after another and writes the same columns.
 */
#include "records/ImportTextFile.h"

#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/RecordKinds.h"
#include "records/ScratchBuffers.h"
#include "records/StatusHooks.h"
#include "records/TextExportFile.h"
#include "records/TextImportFile.h"
#include "records/VRK3Form.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int StatusPart = 2;
constexpr uint32_t TagRACE = MakeTag("RACE");
constexpr uint32_t TagCLAS = MakeTag("CLAS");
constexpr uint32_t TagBSGN = MakeTag("BSGN");
constexpr uint32_t TagREGN = MakeTag("REGN");

// The table is made on first use, so a kind can register from another file's static initialiser
// whatever the order in which those run.
std::map<uint32_t, DefinitionTextKind>& Kinds() {
    static std::map<uint32_t, DefinitionTextKind> kinds;
    return kinds;
}

const DefinitionTextKind* KindOf(uint32_t tag) {
    const auto found = Kinds().find(tag);
    return found == Kinds().end() ? nullptr : &found->second;
}

// Gives null for a kind not registered even when the handler holds the record, so a record found
// here proves that KindOf(tag) is not null.
VRK3Form* Find(DataHandler* handler, uint32_t tag, const char* id) {
    if (!handler || !KindOf(tag)) return nullptr;
    switch (tag) {
    case TagBSGN: return handler->FindBirthsign(id);
    case TagRACE: return handler->FindRace(id);
    case TagREGN: return handler->FindRegion(id);
    case TagCLAS: return handler->FindClass(id);
    default: return nullptr;
    }
}

// One list of records, a line each: tag, ID, name and, when the kind has one, description.
void ExportList(TextExportFile& file, DataHandler* handler, DataHandler::RecordListKind list, uint32_t tag,
                const char* statusFormat, bool modifiedOnly) {
    const DefinitionTextKind* kind = KindOf(tag);
    LinkList* records = handler ? handler->GetRecordList(list) : nullptr;
    if (!records) return;
    // Walks by node->next and leaves the list's own cursor alone, so a callback that moves the
    // cursor does not upset the loop.
    for (LinkListNode* node = records->Head(); node; node = node->next) {
        VRK3Form* record = node->As<VRK3Form>();
        if (modifiedOnly && !record->IsModified()) continue;
        const char* id = RecordLookupID(record);
        std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, statusFormat, id);
        ShowStatusText(StatusPart, ScratchBuffers::Buffer1());
        file.WriteQuoted(TagText(tag).data());
        file.WriteQuoted(id);
        // Without a registered getName the ID stands in the name column.
        file.WriteText(kind && kind->getName ? kind->getName(record) : record->GetID());
        // Regions end after the third column; the other kinds get a fourth even when it is empty.
        if (tag != TagREGN) file.WriteText(kind && kind->getDescription ? kind->getDescription(record) : "");
        file.EndLine();
    }
}

} // namespace

void RegisterDefinitionTextKind(const DefinitionTextKind& kind) {
    if (kind.tag) Kinds()[kind.tag] = kind;
}

void UnregisterDefinitionTextKind(uint32_t tag) {
    Kinds().erase(tag);
}

void ImportTextFile(const char* path) {
    TextImportFile file(path);
    DataHandler* handler = DataHandler::Current();
    if (!file.IsOpen()) return;
    const bool quiet = WarningsQuiet;
    // The old value comes back after the loop, so code added in the loop must leave a bad line
    // with continue, not return.
    WarningsQuiet = true;
    while (file.NextLine()) {
        const std::string type = file.Column(1) ? file.Column(1) : "";
        const uint32_t tag = file.ReadType();
        if (!tag) continue;
        const char* id = file.ReadID();
        if (!id) continue;
        VRK3Form* record = Find(handler, tag, id);
        if (!record) {
            ReportWarning("Unable to find Object '%s' on line %d. Skipping object.\r\n", id, file.LineNumber());
            continue;
        }
        if (record->GetTag() != tag) {
            ReportWarning("Object '%s' on line %d is incorrect type (is '%s', should be '%s'). Skipping object.\r\n",
                          id, file.LineNumber(), TagText(tag).data(), TagText(record->GetTag()).data());
            continue;
        }
        std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, "Importing '%s' text.", id);
        ShowStatusText(StatusPart, ScratchBuffers::Buffer1());
        const DefinitionTextKind* kind = KindOf(tag);
        std::string text;
        // The two columns are independent: a line whose name cannot be read may still change the
        // description, and a text that ReadText does not give leaves the record's old one.
        if (file.ReadText(3, &text) && kind->setName) kind->setName(record, text.c_str());
        if (tag != TagREGN && file.ReadText(4, &text, 0) && kind->setDescription)
            kind->setDescription(record, text.c_str());
        // Set even when neither text was changed, so a later export with modifiedOnly includes the
        // record.
        record->SetModified(true);
    }
    WarningsQuiet = quiet;
}

void ExportRaceClassText(const char* path, bool modifiedOnly) {
    TextExportFile file(path);
    if (!file.IsOpen()) return;
    DataHandler* handler = DataHandler::Current();
    ExportList(file, handler, DataHandler::Races, TagRACE, "Exporting Race '%s'", modifiedOnly);
    ExportList(file, handler, DataHandler::Classes, TagCLAS, "Exporting Class '%s'", modifiedOnly);
    ShowStatusText(StatusPart, "Race & Class Text Export Complete.");
}

void ExportBirthsignRegionText(const char* path, bool modifiedOnly) {
    TextExportFile file(path);
    if (!file.IsOpen()) return;
    DataHandler* handler = DataHandler::Current();
    ExportList(file, handler, DataHandler::Birthsigns, TagBSGN, "Exporting BirthSign '%s'", modifiedOnly);
    ExportList(file, handler, DataHandler::Regions, TagREGN, "Exporting Region '%s'", modifiedOnly);
    ShowStatusText(StatusPart, "BirthSign & Region Text Export Complete.");
}
