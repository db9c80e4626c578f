#pragma once
// A report-mode list view that asks its owner for every text and image: the
// shared base of the Data Files list and the File Details record list.
#include "platform/ui/Windows.h"

class ListViewControl {
public:
    explicit ListViewControl(win::HWND list);
    ListViewControl(const ListViewControl&) = delete;
    ListViewControl& operator=(const ListViewControl&) = delete;

    win::HWND GetWindow() const { return list_; }
    // A column after the last one.
    void AddColumn(const char* title, int width, int format = 0, win::UINT mask = 0);
    // An item whose texts and image are asked for; `parameter` is given back with each request.
    void AddItem(int index, win::LPARAM parameter);
    // Deletes every item and every column.
    void Clear();
    int GetItemCount() const;
    void RedrawItems(int first, int last);

private:
    win::HWND list_;
    int columns_ = 0;
};
