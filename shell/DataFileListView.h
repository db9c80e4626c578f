#pragma once
// The list of the Data Files dialog: one item per data file of the data
// handler's list, its name and status ("Master File", "Plugin File",
// "Active File"), with a mark for the files chosen for loading.
#include "shell/ListViewControl.h"

#include "platform/ui/ImageList.h"

class DataHandler;
class VRK3File;

class DataFileListView : public ListViewControl {
public:
    DataFileListView(win::HWND list, DataHandler* handler);
    ~DataFileListView();

    // The small icons: image 0 marks a file chosen for loading, image 1 one that is not.
    void CreateImageList();
    // Rescans the folder into the data handler's list and shows every file.
    void Fill(const char* folder);
    void GetDisplayInfo(win::NMLVDISPINFOA* request) const;
    // The file of an item, null for none.
    VRK3File* FileOf(int item) const;
    // Double-click: chooses the file for loading or not (a file no longer
    // chosen is not active either).
    void ToggleSelected(int item);
    // Makes the file the active one (chosen too), or no longer active. A
    // master cannot be active; no other file stays active.
    void ToggleActive(int item);

    // The file last made active by any Data Files dialog, or null.
    static VRK3File* RememberedActive(DataHandler* handler);

private:
    DataHandler* handler_;
    win::HIMAGELIST images_ = nullptr;
};
