/*
 * Declares the messages, flags and structures through which a program drives a tree view and hears
 * back from it. Items are named by opaque handles: an insert returns one, and later messages pass
 * it back in lParam or inside a structure. TVITEMA carries item data both ways, with its mask
 * telling which fields count. The notification structures begin with an NMHDR, so a receiver can
 * read the code there before casting to the full type.
 */
#pragma once
// Tree-view control ("SysTreeView32"): items with text, images and item
// data under the root or under each other.
#include "platform/ui/CommonControls.h"
#include "platform/ui/ListView.h"

namespace win {

struct HTREEITEM__;
using HTREEITEM = HTREEITEM__*;

// These four are marker values rather than items, so a handle must be compared with them before it
// is treated as an item. TVI_ROOT stands for a parent; the other three are positions for
// hInsertAfter.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD));

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr UINT TVM_EXPAND = TV_FIRST + 2;
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
constexpr UINT TVM_EDITLABELA = TV_FIRST + 14;
constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
constexpr UINT TVM_HITTEST = TV_FIRST + 17;
constexpr UINT TVM_SORTCHILDREN = TV_FIRST + 19;
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;

// Bits that combine in TVITEMA::mask; a set ignores a field whose bit is clear, and a get leaves
// it alone.
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

// Used in state together with stateMask: TVIS_BOLD in stateMask but not in state removes bold, and
// in neither leaves it unchanged.
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
// Both bits at once, so compare the whole value; testing the TVE_EXPAND bit alone would also match
// a toggle.
constexpr UINT TVE_TOGGLE = 0x0003;

constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
constexpr UINT TVGN_CARET = 0x0009;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
// A mask, 0x02 | 0x04 | 0x40, to be tested with &: TVHT_ONITEMLABEL (0x04) lies within it.
constexpr UINT TVHT_ONITEM = 0x0046;

// TVN_SELCHANGED's action.
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

constexpr UINT TVN_SELCHANGINGA = NotifyCode(-401);
constexpr UINT TVN_SELCHANGEDA = NotifyCode(-402);
constexpr UINT TVN_GETDISPINFOA = NotifyCode(-403);
constexpr UINT TVN_ITEMEXPANDINGA = NotifyCode(-405);
constexpr UINT TVN_ITEMEXPANDEDA = NotifyCode(-406);
constexpr UINT TVN_BEGINDRAGA = NotifyCode(-407);
constexpr UINT TVN_DELETEITEMA = NotifyCode(-409);
constexpr UINT TVN_BEGINLABELEDITA = NotifyCode(-410);
constexpr UINT TVN_ENDLABELEDITA = NotifyCode(-411);
constexpr UINT TVN_KEYDOWN = NotifyCode(-412);
constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDA;

struct TVITEMA {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    LPSTR pszText = nullptr;
    // Size of the pszText buffer on a get, terminator included.
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};
using TV_ITEM = TVITEMA;

struct TVINSERTSTRUCTA {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEMA item;
};
using TV_INSERTSTRUCT = TVINSERTSTRUCTA;

struct TVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

// TVN_SELCHANGEDA, TVN_SELCHANGINGA, TVN_ITEMEXPANDINGA, TVN_DELETEITEMA.
struct NMTREEVIEWA {
    // Must stay first: the sender passes this header, and the receiver casts its address to the
    // whole structure.
    NMHDR hdr;
    UINT action = 0;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
};
using NM_TREEVIEW = NMTREEVIEWA;

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

} // namespace win
