// The list of data files in the data folder and the selection of masters.
#include "records/DataHandler.h"

#include "platform/AsciiCase.h"
#include "platform/Files.h"
#include "records/EditorHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace win;

namespace {

// Reads the header again, leaving the file as open or closed as it was.
uint32_t RereadHeader(VRK3File* file) {
    const bool wasOpen = file->IsOpen();
    const uint32_t status = file->ReadHeader();
    if (!wasOpen) file->Close();
    return status;
}

// Masters first; within a group by last-write time, a new file before an
// existing file of the same time.
bool GoesBefore(VRK3File* added, VRK3File* listed) {
    if (added->IsMaster() != listed->IsMaster()) return added->IsMaster();
    return listed->GetDirectoryEntry().lastWriteTime >= added->GetDirectoryEntry().lastWriteTime;
}

// Walks forward from the node after `other`, so it is false when both are the same node or `other`
// is null.
bool StandsAfter(PtrListNode* node, PtrListNode* other) {
    for (PtrListNode* walk = other ? other->next : nullptr; walk; walk = walk->next)
        if (walk == node) return true;
    return false;
}

} // namespace

// Works in three passes: listed files whose header no longer reads are dropped, new files in the
// folder are added, then entries with no file on disk are dropped. Files that stay keep their
// object and their place in the list.
bool DataHandler::buildFileList(const char* folder) {
    std::string directory = folder ? folder : "";
    // The names and patterns are joined straight onto the folder, so "Data" must become "Data\" to
    // give "Data\*.qvm". An empty folder stays empty, which searches the current directory.
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/') directory += '\\';
    std::snprintf(dataFolder_.data(), dataFolder_.size(), "%s", directory.c_str());

    for (PtrListNode* node = fileList_->Head(); node;) {
        // Taken before DeleteFile, which removes this node from the list.
        PtrListNode* next = node->next;
        VRK3File* file = node->As<VRK3File>();
        if (RereadHeader(file) != VRK3File::StatusOk) DeleteFile(file);
        node = next;
    }

    for (const char* pattern : {"*.qvm", "*.qvp"}) {
        WIN32_FIND_DATAA found;
        const std::string search = directory + pattern;
        HANDLE find = FindFirstFileA(search.c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            // Only an empty file has both halves zero: one of exactly 4 GiB has a low half of 0
            // and a high half of 1, and is kept.
            if (found.nFileSizeHigh == 0 && found.nFileSizeLow == 0) continue;
            if (FindFile(found.cFileName)) continue;
            auto* file = new VRK3File(directory.c_str(), found.cFileName, 0);
            // Stops at the first listed file the new one goes before. With masters of times 10 and
            // 20 and then a plug-in, a new master of time 20 passes the first and lands between
            // the two; one of time 30 lands just ahead of the plug-in.
            PtrListNode* before = fileList_->Head();
            while (before && !GoesBefore(file, before->As<VRK3File>())) before = before->next;
            if (before)
                fileList_->InsertAfter(before->prev, file);
            else
                fileList_->Append(file);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }

    for (PtrListNode* node = fileList_->Head(); node;) {
        PtrListNode* next = node->next;
        VRK3File* file = node->As<VRK3File>();
        if (!platform::GetFileInfo(file->GetPath()).exists) DeleteFile(file);
        node = next;
    }
    return true;
}

bool DataHandler::IsFileReferenced(const VRK3File* file) const {
    if (!file) return false;
    if (file == activeFile_) return true;
    for (std::uint32_t i = 0; i < loadedFileCount_; ++i)
        if (loadOrder_[i] == file) return true;
    return false;
}

// The file leaves the list first, so that resolving the other files' masters against the list
// cannot find it again.
void DataHandler::DeleteFile(VRK3File* file) {
    if (PtrListNode* node = fileList_->Find(file)) fileList_->RemoveNode(node);
    // Other files must not keep pointing at it as their master.
    for (PtrListNode* node = fileList_->Head(); node; node = node->next) {
        VRK3File* other = node->As<VRK3File>();
        if (other->GetMasterIndex(file) != 0) other->ResolveMasters(*fileList_, false);
    }
    // Records, the load order or the active file may still name it: it
    // lives on, out of the list, until the store is cleared.
    if (IsFileReferenced(file)) {
        file->Close();
        retiredFiles_.push_back(file);
    } else {
        delete file;
    }
}

// Has an effect only for files that the active file and the load order no longer name; the others
// stay retired for a later call.
void DataHandler::ReleaseRetiredFiles() {
    std::vector<VRK3File*> keep;
    for (VRK3File* file : retiredFiles_) {
        if (IsFileReferenced(file))
            keep.push_back(file);
        else
            delete file;
    }
    retiredFiles_ = std::move(keep);
}

VRK3File* DataHandler::FindFile(const char* name) const {
    if (!name) return nullptr;
    for (PtrListNode* node = fileList_->Head(); node; node = node->next) {
        VRK3File* file = node->As<VRK3File>();
        if (platform::EqualsNoCase(file->GetName(), name)) return file;
    }
    return nullptr;
}

VRK3File* DataHandler::GetFile(std::uint32_t index) const {
    PtrListNode* node = fileList_->Head();
    for (std::uint32_t i = 0; node && i < index; ++i) node = node->next;
    return node ? node->As<VRK3File>() : nullptr;
}

// DeleteFile would also free a file that is not listed, so membership is checked here first.
bool DataHandler::RemoveFile(VRK3File* file) {
    if (!file || !fileList_->Find(file)) return false;
    DeleteFile(file);
    return true;
}

// Each case adds a bool as 0 or 1. Kind 4 counts flagged files whether selected or not, and an
// unknown kind gives 0.
std::int32_t DataHandler::CountFiles(std::int32_t kind) const {
    constexpr uint32_t Flag40 = 0x40;
    std::int32_t count = 0;
    for (PtrListNode* node = fileList_->Head(); node; node = node->next) {
        const VRK3File* file = node->As<VRK3File>();
        const bool flag40 = (file->GetFileFlags() & Flag40) != 0;
        switch (kind) {
        case 0: count += file->IsSelected(); break;
        case 1: count += file->IsSelected() && file->IsMaster(); break;
        case 2: count += file->IsSelected() && !file->IsMaster() && !flag40; break;
        case 3: count += file->IsActive() && !file->IsMaster(); break;
        case 4: count += flag40; break;
        default: break;
        }
    }
    return count;
}

void DataHandler::CloseAllFiles() {
    RedrawRenderWindow();
    for (PtrListNode* node = fileList_->Head(); node; node = node->next) node->As<VRK3File>()->Close();
}

// Goes depth first through the masters. With the list C, B, A, where C needs B and B needs A, B
// moves before C, then the call for B moves A before B, giving A, B, C. On failure, the selections
// and moves already made stay.
bool SelectMastersOf(VRK3File* file, PtrList* files, LinkList* visited) {
    if (!file || !files || !visited) return false;
    RereadHeader(file);
    file->ResolveMasters(*files, true);
    // Master indexes start at 1; DeleteFile reads an index of 0 as "not a master".
    for (int index = 1; index <= file->GetMasterCount(); ++index) {
        VRK3File* master = file->GetMasterFile(index);
        if (!master) {
            const char* name = file->GetMasterName(index);
            if (name && *name)
                ReportWarning("Unable to find masterfile: %s", name);
            else
                ReportWarning("Unable to find masterfile: <unknown>");
            return false;
        }
        master->SetSelected(true);
        PtrListNode* masterNode = files->Find(master);
        PtrListNode* fileNode = files->Find(file);
        if (!masterNode || !fileNode) return false;
        // Every file loads after the masters it depends on.
        if (StandsAfter(masterNode, fileNode)) files->MoveBefore(masterNode, fileNode);
        // Masters of masters are selected (and placed) too; each file once.
        if (!visited->Contains(master)) {
            // Noted before the recursion, so two files that name each other as masters do not
            // recurse without end.
            visited->Append(master);
            if (!SelectMastersOf(master, files, visited)) return false;
        }
    }
    return true;
}
