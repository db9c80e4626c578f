/*
 * Shows the data handler's files in a list control and changes their chosen and active marks. Each
 * item carries only the file's index in the handler's list; names, states and icons are looked up
 * when the control asks for them. The marks live in the file objects, so a change shows once the
 * item is redrawn: ToggleSelected does that itself, while ToggleActive leaves it to the caller.
 * The remembered active file is shared by all instances.
 */
#include "shell/DataFileListView.h"

#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"

#include <cstring>

using namespace win;

namespace {

// The file every opening of the dialog remembers as made active; checked
// against the file list before use, since a rescan may drop it.
VRK3File* rememberedActive = nullptr;

// Compares addresses only and never reads through the given pointer, so a pointer to a file that
// has been dropped may be passed.
bool IsListed(DataHandler* handler, const VRK3File* file) {
    if (!handler || !file) return false;
    for (PtrListNode* node = handler->GetFileList()->Head(); node; node = node->next)
        if (node->As<VRK3File>() == file) return true;
    return false;
}

// Copies into the control's buffer, cut to fit. With cchTextMax 16, at most 15 characters are
// copied and index 15 is set to zero, which strncpy would not do for a longer text.
void CopyText(const LVITEMA& item, const char* text) {
    if (!item.pszText || item.cchTextMax <= 0) return;
    std::strncpy(item.pszText, text, static_cast<size_t>(item.cchTextMax) - 1);
    item.pszText[item.cchTextMax - 1] = 0;
}

} // namespace

DataFileListView::DataFileListView(HWND list, DataHandler* handler)
    : ListViewControl(list), handler_(handler) {}

DataFileListView::~DataFileListView() {
    if (images_) ImageList_Destroy(images_);
}

VRK3File* DataFileListView::RememberedActive(DataHandler* handler) {
    // A file no longer listed is forgotten here, before a caller can use the pointer.
    if (!IsListed(handler, rememberedActive)) rememberedActive = nullptr;
    return rememberedActive;
}

void DataFileListView::CreateImageList() {
    const int size = GetSystemMetrics(SM_CXSMICON);
    images_ = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 5, 1);
    // The order decides the image numbers: icon 133 becomes image 0 and 134 image 1, the two
    // GetDisplayInfo hands out.
    for (int icon : {133, 134, 136, 135, 137})
        ImageList_AddIcon(images_, LoadIconA(ProgramInstance, MAKEINTRESOURCEA(icon)));
    SendMessageA(GetWindow(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
}

void DataFileListView::Fill(const char* folder) {
    Clear();
    AddColumn("VRK3 File", 140);
    AddColumn("Status", 100);
    if (!handler_) return;
    handler_->buildFileList(folder);
    handler_->CloseAllFiles();
    // The parameter is an index into the list just built, so it holds good only until the next
    // rescan; Fill clears the items first for that reason.
    for (std::uint32_t i = 0; i < handler_->GetFileCount(); ++i)
        AddItem(static_cast<int>(i), static_cast<LPARAM>(i));
}

VRK3File* DataFileListView::FileOf(int item) const {
    // A negative item, as reported for a click beside the items, gives null.
    if (!handler_ || item < 0) return nullptr;
    LVITEMA query;
    query.mask = LVIF_PARAM;
    query.iItem = item;
    if (!SendMessageA(GetWindow(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query))) return nullptr;
    return handler_->GetFile(static_cast<std::uint32_t>(query.lParam));
}

void DataFileListView::GetDisplayInfo(NMLVDISPINFOA* request) const {
    LVITEMA& item = request->item;
    VRK3File* file = handler_ ? handler_->GetFile(static_cast<std::uint32_t>(item.lParam)) : nullptr;
    if (!file) return;
    // The control sets the mask to what it wants; fields it did not ask for are left alone.
    if (item.mask & LVIF_TEXT) {
        // The active state is tested first, so it wins over the other two texts.
        if (item.iSubItem == 0)
            CopyText(item, file->GetName());
        else
            CopyText(item, file->IsActive()   ? "Active File"
                           : file->IsMaster() ? "Master File"
                                              : "Plugin File");
    }
    // The status column asks for an image too when the list has subitem images switched on; -1
    // keeps it without one.
    if (item.mask & LVIF_IMAGE) item.iImage = item.iSubItem == 0 ? (file->IsSelected() ? 0 : 1) : -1;
}

void DataFileListView::ToggleSelected(int item) {
    VRK3File* file = FileOf(item);
    if (!file) return;
    file->SetSelected(!file->IsSelected());
    // A file taken out of the choice must not come back as the remembered active one.
    if (!file->IsSelected() && rememberedActive == file) rememberedActive = nullptr;
    RedrawItems(item, item);
}

void DataFileListView::ToggleActive(int item) {
    VRK3File* file = FileOf(item);
    if (!file || file->IsMaster()) return;
    if (file->IsActive()) {
        file->SetActive(false);
        // Nothing is active after this, so there is nothing to remember.
        rememberedActive = nullptr;
        return;
    }
    // One active file: the one made active before, and any other a load left
    // active, give their mark up.
    for (PtrListNode* node = handler_->GetFileList()->Head(); node; node = node->next)
        if (VRK3File* other = node->As<VRK3File>(); other != file && other->IsActive())
            other->SetActive(false);
    file->SetActive(true);
    // An active file is also chosen for loading; its mark changes along with the state.
    file->SetSelected(true);
    rememberedActive = file;
}
