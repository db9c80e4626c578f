/*
 * Owns the program's one archive list and ties it to the engine's file opening. InitArchives
 * installs the open function, builds a fresh list, fills it from the ini and then hides the
 * invalidated paths; ShutdownArchives undoes the first two steps. GetArchiveList hands out a plain
 * pointer that dies with the list.
 */
#include "records/Archives.h"

#include "engine/FileOpen.h"
#include "platform/FilePath.h"
#include "platform/Profile.h"
#include "records/ArchiveList.h"
#include "records/DataPath.h"
#include "records/DataStreamFile.h"
#include "records/Warnings.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr char kIniFile[] = ".\\Quenlith.ini";
constexpr char kInvalidationList[] = "ArchiveInvalidationList.txt";

std::unique_ptr<ArchiveList>& Instance() {
    static std::unique_ptr<ArchiveList> list;
    return list;
}

} // namespace

ArchiveList* GetArchiveList() {
    return Instance().get();
}

void InitArchives() {
    NiSetFileOpenFunction(&OpenEngineFile);
    Instance() = std::make_unique<ArchiveList>();
    ArchiveList& list = *Instance();
    // The cast turns the unsigned result back into -1; a missing key gives 0, so the archives are
    // opened.
    if (static_cast<int>(win::GetPrivateProfileIntA("General", "TryArchiveFirst", 0, kIniFile)) != -1) {
        list.AddArchive("Data Files\\Quenlith.zva");
        for (int k = 0;; ++k) {
            char key[32];
            std::snprintf(key, sizeof key, "Archive %d", k);
            char value[kDataPathSize] = {};
            win::GetPrivateProfileStringA("Archives", key, "", value, sizeof value, kIniFile);
            // The numbering must run from 0 without gaps: with 0, 1 and 3 set, 3 is never read.
            if (!value[0])
                break;
            list.AddArchive((std::string("Data Files\\") + value).c_str());
        }
    }
    ReadArchiveInvalidationList();
}

void ShutdownArchives() {
    Instance().reset();
    NiSetFileOpenFunction(nullptr); // the engine opens files directly again
}

void ReadArchiveInvalidationList() {
    std::ifstream in(platform::HostPath(kInvalidationList));
    if (!in)
        return;
    ArchiveList* list = GetArchiveList();
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of Windows line ends, which would otherwise become
        // part of the path.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty())
            continue;
        if (!list || !list->DropEntry(line.c_str()))
            EngineMessageToWarning(line.c_str(), "Invalidater file not in archive, remove from list or fix name.");
    }
}
