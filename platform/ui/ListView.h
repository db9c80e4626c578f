/*
 * Declares the vocabulary that a list view and its parent share: style bits, message numbers, and
 * the structures that travel with them. The parent sends LVM_ messages, often with a pointer to an
 * LVITEMA or LVCOLUMNA whose mask says which fields count. The control answers with LVN_
 * notifications, whose structures begin with an NMHDR. Texts and images may be left out of an item
 * and asked for later through LVN_GETDISPINFOA, in which case the handler fills in the item it is
 * given.
 */
#pragma once
// List-view control ("SysListView32"): messages, styles, item and column
// structures and notifications. Report mode is the one the editor uses.
#include "platform/ui/CommonControls.h"
#include "platform/ui/Windows.h"

namespace win {

// Left incomplete so that the handle is a pointer type of its own. It stands here because
// ImageList.h includes this header and needs the type as well.
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;


// An item text of this value is asked for through LVN_GETDISPINFOA.
inline LPSTR const LPSTR_TEXTCALLBACKA = reinterpret_cast<LPSTR>(static_cast<std::intptr_t>(-1));
// Stored as an item's image, this asks the parent for the index. ListViewModel::image also returns
// -1 for "no image", so a stored -1 is a request, while a returned -1 is a result.
constexpr int I_IMAGECALLBACK = -1;

// Window styles.
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The view types are values, not separate bits: LVS_LIST (3) contains the bits of both LVS_REPORT
// (1) and LVS_SMALLICON (2). Mask the style with this and compare for equality.
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
constexpr DWORD LVS_EDITLABELS = 0x0200;
// The parent holds the item data, and the control keeps only a count and the item states.
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Extended styles (LVM_SETEXTENDEDLISTVIEWSTYLE).
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
// Extended styles have their own number space: 0x0004 is LVS_EX_CHECKBOXES here but LVS_SINGLESEL
// among the window styles, so the two sets must not be mixed in one value.
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x0002;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x0008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x0010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x0040;

// Messages.
constexpr UINT LVM_FIRST = 0x1000;
// Messages are decimal offsets from LVM_FIRST; LVM_SORTITEMS, for one, is 0x1000 + 48 = 0x1030.
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_FINDITEMA = LVM_FIRST + 13;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_GETITEMPOSITION = LVM_FIRST + 16;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_EDITLABELA = LVM_FIRST + 23;
constexpr UINT LVM_GETEDITCONTROL = LVM_FIRST + 24;
constexpr UINT LVM_GETCOLUMNA = LVM_FIRST + 25;
constexpr UINT LVM_SETCOLUMNA = LVM_FIRST + 26;
constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;

// Item fields (LVITEMA::mask).
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;
constexpr UINT LVIF_DI_SETITEM = 0x1000;

// Item states.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;

// LVM_GETNEXTITEM flags.
constexpr UINT LVNI_ALL = 0x0000;
// The focused and selected flags have the same values as LVIS_FOCUSED and LVIS_SELECTED.
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;

// Columns.
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
// Negative widths are requests to measure, not pixel sizes, so they must be caught before a width
// is applied.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// Image lists (LVM_SETIMAGELIST wParam).
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

// LVM_FINDITEMA.
constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
// Matches when the item text begins with the given string, as ListViewModel::findText does for its
// partial flag.
constexpr UINT LVFI_PARTIAL = 0x0008;

// LVM_GETITEMRECT codes (in RECT::left).
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;

// Hit-test results.
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
// A mask over several hit bits, including icon (2) and label (4); test it with a bitwise and, not
// for equality.
constexpr UINT LVHT_ONITEM = 0x000E;

// Notifications.
constexpr UINT LVN_ITEMCHANGING = NotifyCode(-100);
constexpr UINT LVN_ITEMCHANGED = NotifyCode(-101);
constexpr UINT LVN_INSERTITEM = NotifyCode(-102);
constexpr UINT LVN_DELETEITEM = NotifyCode(-103);
constexpr UINT LVN_DELETEALLITEMS = NotifyCode(-104);
constexpr UINT LVN_BEGINLABELEDITA = NotifyCode(-105);
constexpr UINT LVN_ENDLABELEDITA = NotifyCode(-106);
constexpr UINT LVN_COLUMNCLICK = NotifyCode(-108);
constexpr UINT LVN_BEGINDRAG = NotifyCode(-109);
constexpr UINT LVN_BEGINRDRAG = NotifyCode(-111);
constexpr UINT LVN_GETDISPINFOA = NotifyCode(-150);
constexpr UINT LVN_SETDISPINFOA = NotifyCode(-151);
constexpr UINT LVN_KEYDOWN = NotifyCode(-155);
constexpr UINT LVN_BEGINLABELEDIT = LVN_BEGINLABELEDITA;
constexpr UINT LVN_ENDLABELEDIT = LVN_ENDLABELEDITA;
constexpr UINT LVN_GETDISPINFO = LVN_GETDISPINFOA;

// Used in both directions: to set an item, and to ask for one. Fields not named in mask are to be
// ignored.
struct LVITEMA {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    // Names the bits of state that are meant; the others are left alone.
    UINT stateMask = 0;
    // The text when setting, or the caller's buffer when reading. It may also be
    // LPSTR_TEXTCALLBACKA, which must never be dereferenced.
    LPSTR pszText = nullptr;
    // The size of the buffer when reading, with room for the terminator.
    int cchTextMax = 0;
    int iImage = 0;
    // The caller's own value; ListViewModel sorts and searches by it and passes it along when
    // asking for a text or image.
    LPARAM lParam = 0;
    int iIndent = 0;
};

struct LVCOLUMNA {
    UINT mask = 0;
    int fmt = 0;
    int cx = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};

struct LVFINDINFOA {
    // Selects whether psz or lParam is the search key.
    UINT flags = 0;
    const char* psz = nullptr;
    LPARAM lParam = 0;
};

struct LVHITTESTINFO {
    // Filled in by the caller; the fields after it carry the result, and an iItem of -1 means no
    // item was hit.
    POINT pt;
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

// LVN_ITEMCHANGED, LVN_COLUMNCLICK, LVN_BEGINDRAG, LVN_DELETEITEM.
struct NMLISTVIEW {
    // Must stay first: a WM_NOTIFY handler receives an NMHDR pointer and casts it to the full
    // structure once it knows the code.
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};

// NM_CLICK, NM_DBLCLK, NM_RCLICK from a list view.
struct NMITEMACTIVATE {
    // The fields up to lParam match NMLISTVIEW in type and order; keep the two in step.
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};

// LVN_GETDISPINFOA, LVN_BEGINLABELEDITA, LVN_ENDLABELEDITA.
struct NMLVDISPINFOA {
    NMHDR hdr;
    // ListViewModel::text fills this with row, sub-item and buffer, then reads pszText back, since
    // a handler may write into the buffer or point to a string of its own.
    LVITEMA item;
};
using LV_DISPINFO = NMLVDISPINFOA;

// LVN_KEYDOWN.
struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

// Compare callback of LVM_SORTITEMS: the items' lParams and the sort value;
// negative when the first belongs before the second.
using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

} // namespace win
