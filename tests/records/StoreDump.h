#pragma once
// Everything a load leaves behind, as text and bytes, so that two loads can be
// compared whole: every record of the store in its list order with its tag,
// all its flags, its source file and its bytes as its Save writes them; the
// ID map's answer for each object; the load order; the warnings log and the
// status texts and progress shown while loading.
#include "DataFileBytes.h"
#include "records/DataHandler.h"
#include "records/LandServices.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/StatusHooks.h"
#include "records/UnreadRecord.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace store_test {

struct StoreDump {
    std::string records; // one line per record and per fact
    std::string bytes;   // every record as saved, in the same order
    std::string warnings;
    std::string shown; // status texts and progress, in order
    std::uint32_t warningCount = 0;
    std::uint32_t loadWarnings = 0;
    bool loaded = false;
};

namespace dump_detail {

inline std::vector<std::string>& Shown() {
    static std::vector<std::string> shown;
    return shown;
}
inline void RecordStatus(int part, const char* text) {
    Shown().push_back("status " + std::to_string(part) + " " + (text ? text : ""));
}
inline void RecordProgress(std::uint64_t done, std::uint64_t total) {
    Shown().push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
}

inline void Describe(VRK3Form* form, VRK3File& out, std::string& lines) {
    char line[160];
    const auto tag = TagText(form->GetTag());
    std::snprintf(line, sizeof line, "%s %08x %s ", tag.data(), form->GetFlags(),
                  form->GetSourceFile() ? form->GetSourceFile()->GetName() : "-");
    lines += line;
    lines += form->GetID();
    lines += '\n';
    form->Save(&out);
}

} // namespace dump_detail

// Loads the selected files with the given threads and dumps the store.
inline StoreDump LoadAndDump(DataHandler& handler, std::uint32_t threads) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::remove("Warnings.txt", error);
    dump_detail::Shown().clear();
    const StatusTextHandler oldStatus = SetStatusTextHandler(&dump_detail::RecordStatus);
    const ProgressHandler oldProgress = SetProgressHandler(&dump_detail::RecordProgress);
    const std::uint32_t before = WarningCount;
    StoreDump dump;
    handler.SetLoadThreads(threads);
    dump.loaded = handler.LoadSelectedFiles();
    SetStatusTextHandler(oldStatus);
    SetProgressHandler(oldProgress);
    dump.warningCount = WarningCount - before;
    dump.loadWarnings = handler.GetLoadWarningCount();
    dump.warnings = datafile_test::ReadFileBytes("Warnings.txt");
    for (const std::string& line : dump_detail::Shown())
        dump.shown += line + '\n';

    std::string& lines = dump.records;
    for (std::uint32_t i = 0; i < handler.GetLoadedFileCount(); ++i)
        lines += std::string("file ") + handler.GetLoadedFile(static_cast<std::int32_t>(i))->GetName() + '\n';
    {
        VRK3File out("", "StoreDump.bin", 1);
        out.Create(1);
        out.WriteHeader();
        // Land textures number themselves as they are saved, from 0 in each save.
        if (GetLandServices().prepareTextureSave) GetLandServices().prepareTextureSave(&handler);
        for (VRK3Object* object = handler.GetSpells()->First(); object; object = object->GetNext())
            dump_detail::Describe(object, out, lines);
        for (VRK3Object* object = handler.GetObjects()->First(); object; object = object->GetNext()) {
            dump_detail::Describe(object, out, lines);
            if (handler.FindObject(object->GetID()) != object) lines += "  not the map's record for its ID\n";
        }
        for (int kind = 0; kind < DataHandler::RecordListCount; ++kind) {
            LinkList* list = handler.GetRecordList(static_cast<DataHandler::RecordListKind>(kind));
            for (LinkListNode* node = list->Head(); node; node = node->next)
                dump_detail::Describe(node->As<VRK3Form>(), out, lines);
        }
        for (const auto& record : handler.GetUnreadRecords())
            dump_detail::Describe(record.get(), out, lines);
        out.Close();
    }
    lines += "map " + std::to_string(handler.GetObjectIDMap()->Count()) + '\n';
    dump.bytes = datafile_test::ReadFileBytes("StoreDump.bin");
    fs::remove("StoreDump.bin", error);
    return dump;
}

// The two loads came out the same, whole.
#define EXPECT_SAME_STORE(a, b)                                                                              \
    do {                                                                                                     \
        EXPECT_EQ((a).loaded, (b).loaded);                                                                   \
        EXPECT_EQ((a).records, (b).records);                                                                 \
        EXPECT_TRUE((a).bytes == (b).bytes);                                                                 \
        EXPECT_EQ((a).warnings, (b).warnings);                                                               \
        EXPECT_EQ((a).shown, (b).shown);                                                                     \
        EXPECT_EQ((a).warningCount, (b).warningCount);                                                       \
        EXPECT_EQ((a).loadWarnings, (b).loadWarnings);                                                       \
    } while (0)

} // namespace store_test
