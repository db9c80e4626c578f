#pragma once
// The modal "Data Files" dialog (template 162): the user chooses the masters
// and plug-ins to load and the one active plug-in that receives the edits,
// edits a file's author and summary, looks at a file's records ("File
// Details", template 180) and, when allowed, merges the active plug-in into a
// master. Ends with 0 (Cancel), 1 (OK) or 2 (OK after a merge).
#include "platform/ui/Windows.h"

constexpr int kDataFilesTemplate = 162;

// Control ids of template 162.
namespace DataFilesControl {
constexpr int FileList = 1056;
constexpr int CreatedBy = 1025;
constexpr int Summary = 1024;
constexpr int ParentMasters = 1183;
constexpr int CreatedOn = 1026;
constexpr int LastModified = 1027;
constexpr int FileVersion = 1681;
constexpr int CurrentVersion = 1682;
constexpr int SetActive = 1121;
constexpr int MergeToMasters = 1119;
constexpr int Details = 1185;
} // namespace DataFilesControl

win::INT_PTR dataFilesDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
