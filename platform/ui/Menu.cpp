/*
 * Keeps menus as plain data behind HMENU handles and shows them through Qt menus built from that
 * data. Menus come from the parser for MENU blocks or from the item functions in namespace win,
 * and a registry owns them until DestroyMenu. The Qt side is only a view: sub-menus are refilled
 * each time they open, after the owner has handled WM_INITMENUPOPUP, while a window's bar is
 * rebuilt by AttachMenuBar. A chosen item comes back to the owner as a posted WM_COMMAND. The item
 * functions share findItem, which resolves a command id or a position to the stored item.
 */
#include "platform/ui/MenuData.h"

#include "platform/ui/Resources.h"
#include "platform/ui/internal/WindowObject.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace platform::ui {

using namespace win;

namespace {

// Owns every menu, and an entry lives until DestroyMenu erases it. The map is built on first use,
// so menus can be made during static initialization too.
std::unordered_map<HMENU, std::unique_ptr<MenuData>>& menus() {
    static std::unordered_map<HMENU, std::unique_ptr<MenuData>> map;
    return map;
}

PopupChooser& chooser() {
    static PopupChooser fn;
    return fn;
}

HMENU newMenu(bool popup) {
    auto data = std::make_unique<MenuData>();
    data->popup = popup;
    // The handle is the address of the MenuData. The object sits on the heap, so the handle and
    // pointers to it stay valid while the map grows.
    auto handle = reinterpret_cast<HMENU>(data.get());
    menus().emplace(handle, std::move(data));
    return handle;
}

// Finds an item by command (searching sub-menus) or by position.
MenuItemData* findItem(HMENU handle, UINT item, UINT flags, MenuData** owner = nullptr, size_t* index = nullptr,
                       int depth = 0) {
    MenuData* menu = MenuFromHandle(handle);
    // The depth limit ends the search when a menu contains itself through its sub-menus, which
    // AppendMenuA does not prevent.
    if (!menu || depth > 16)
        return nullptr;
    // A position counts only in this menu; sub-menus are searched by command alone.
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        if (index)
            *index = item;
        return &menu->items[item];
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItemData& it = menu->items[i];
        // Pop-ups and separators never match, whatever their id. With duplicate ids the first in
        // depth-first order wins. The owner is the menu that directly holds the item, which may be
        // a sub-menu of the one asked; the returned pointer is good until that menu's items
        // change.
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
            if (owner)
                *owner = menu;
            if (index)
                *index = i;
            return &it;
        }
        if (it.sub)
            if (MenuItemData* found = findItem(it.sub, item, flags, owner, index, depth + 1))
                return found;
    }
    return nullptr;
}

// Sub-menus fill themselves each time they open; only a change to a window's
// bar itself needs the bar built again.
void refreshBar(HMENU changed) {
    MenuData* data = MenuFromHandle(changed);
    // Both fields are set by AttachMenuBar, so a menu that was never shown as a bar is left alone.
    if (data && data->bar && data->window)
        AttachMenuBar(data->window, changed);
}

// ---- the MENU block syntax ----
struct Lexer {
    // A reference, so the text must outlive the lexer.
    const std::string& s;
    size_t pos = 0;
    int line = 1;

    // Skips white space and // comments in turn, since each can follow the other. A comment stops
    // before its line break, which the white-space loop then counts, keeping line right for error
    // messages.
    void skip() {
        for (;;) {
            while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) {
                if (s[pos] == '\n')
                    ++line;
                ++pos;
            }
            if (pos + 1 < s.size() && s[pos] == '/' && s[pos + 1] == '/') {
                while (pos < s.size() && s[pos] != '\n')
                    ++pos;
                continue;
            }
            return;
        }
    }
    bool atEnd() {
        skip();
        return pos >= s.size();
    }
    bool peekChar(char c) {
        skip();
        return pos < s.size() && s[pos] == c;
    }
    bool comma() {
        if (peekChar(',')) {
            ++pos;
            return true;
        }
        return false;
    }
    // Returns an empty string without moving when the next character cannot be in a word; callers
    // treat that as a mismatch and stop. The minus sign is accepted so that -1 is read as one
    // word.
    std::string word() {
        skip();
        size_t start = pos;
        while (pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_' || s[pos] == '-'))
            ++pos;
        return s.substr(start, pos - start);
    }
    // Reads a quoted text. It fails when there is no opening quote, or when a line break or the
    // end of the text comes before the closing one; out may then hold a part of the text.
    bool string(std::string& out) {
        skip();
        if (pos >= s.size() || s[pos] != '"')
            return false;
        ++pos;
        out.clear();
        while (pos < s.size()) {
            char c = s[pos++];
            if (c == '"') {
                // A doubled quote stands for one quote: "a ""b""" gives a "b".
                if (pos < s.size() && s[pos] == '"') {
                    out += '"';
                    ++pos;
                    continue;
                }
                return true;
            }
            if (c == '\\' && pos < s.size()) {
                char e = s[pos++];
                // Only t and n are special after a backslash; another character stands for itself.
                out += e == 't' ? '\t' : e == 'n' ? '\n' : e;
                continue;
            }
            if (c == '\n')
                return false;
            out += c;
        }
        return false;
    }
};

// Only a is converted to upper case, so b must be given in capitals.
bool upperEquals(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

bool parseNumber(const std::string& w, UINT& out) {
    if (w.empty())
        return false;
    char* end = nullptr;
    // Base 0 reads 0x10 as 16 and 010 as 8, and -1 wraps to the largest UINT. A word that is not a
    // number to its last character is looked up as a resource symbol instead.
    long long v = std::strtoll(w.c_str(), &end, 0);
    if (end && *end == '\0') {
        out = static_cast<UINT>(v);
        return true;
    }
    long long symbol = 0;
    if (LookUpResourceSymbol(w, &symbol)) {
        out = static_cast<UINT>(symbol);
        return true;
    }
    return false;
}

// Takes zero or more options, each after a comma, and adds their bits to flags. HELP is accepted
// without effect; an unknown word makes the whole block fail.
bool parseOptions(Lexer& lx, UINT& flags) {
    while (lx.comma()) {
        std::string option = lx.word();
        if (upperEquals(option, "CHECKED"))
            flags |= MF_CHECKED;
        else if (upperEquals(option, "GRAYED"))
            flags |= MF_GRAYED;
        else if (upperEquals(option, "INACTIVE"))
            flags |= MF_DISABLED;
        else if (upperEquals(option, "MENUBREAK"))
            flags |= MF_MENUBREAK;
        else if (upperEquals(option, "MENUBARBREAK"))
            flags |= MF_MENUBARBREAK;
        else if (upperEquals(option, "HELP"))
            ;
        else
            return false;
    }
    return true;
}

// Reads one BEGIN ... END list into a menu and calls itself for each POPUP. On failure the
// innermost call sets the message and the outer ones return without touching it; the caller
// destroys the partly filled menu.
bool parseBody(Lexer& lx, HMENU into, std::string* error, int depth) {
    std::string begin = lx.word();
    if (!upperEquals(begin, "BEGIN") || depth > 16) {
        if (error)
            *error = "line " + std::to_string(lx.line) + ": BEGIN expected";
        return false;
    }
    MenuData* menu = MenuFromHandle(into);
    for (;;) {
        if (lx.atEnd()) {
            if (error)
                *error = "line " + std::to_string(lx.line) + ": END expected";
            return false;
        }
        std::string w = lx.word();
        if (upperEquals(w, "END"))
            return true;
        // Taken right after the keyword, so an error names the line of the statement and not the
        // one where reading stopped.
        const std::string line = "line " + std::to_string(lx.line);
        MenuItemData item;
        if (upperEquals(w, "MENUITEM")) {
            if (!lx.peekChar('"')) {
                std::string sep = lx.word();
                if (!upperEquals(sep, "SEPARATOR")) {
                    if (error)
                        *error = line + ": item text or SEPARATOR expected";
                    return false;
                }
                item.flags = MF_SEPARATOR;
            } else {
                // The checks run left to right and each moves the lexer on. MENUITEM "&Open", 101,
                // GRAYED gives the text &Open, id 101 and MF_GRAYED.
                if (!lx.string(item.text) || !lx.comma() || !parseNumber(lx.word(), item.id) ||
                    !parseOptions(lx, item.flags)) {
                    if (error)
                        *error = line + ": MENUITEM \"text\", id expected";
                    return false;
                }
            }
        } else if (upperEquals(w, "POPUP")) {
            if (!lx.string(item.text) || !parseOptions(lx, item.flags)) {
                if (error)
                    *error = line + ": POPUP \"text\" expected";
                return false;
            }
            item.flags |= MF_POPUP;
            item.sub = newMenu(true);
            if (!parseBody(lx, item.sub, error, depth + 1)) {
                // The sub-menu is not in the parent's items yet, so destroying the parent would
                // not reach it.
                DestroyMenu(item.sub);
                return false;
            }
        } else {
            if (error)
                *error = line + ": unexpected '" + w + "'";
            return false;
        }
        menu->items.push_back(std::move(item));
    }
}

QString actionText(const std::string& text) {
    // "&&" is a literal ampersand in both worlds; the tab's shortcut text is shown by Qt as is.
    return detail::ToQ(text);
}

// Keeps a window's menu bar across the top of its widget.
class BarKeeper : public QObject {
public:
    // The object name lets AttachMenuBar see that a widget already has its keeper.
    explicit BarKeeper(QObject* parent) : QObject(parent) { setObjectName(kName); }
    static constexpr const char* kName = "kostrelMenuBarKeeper";
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* widget = static_cast<QWidget*>(watched);
            for (QMenuBar* bar : widget->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
                if (bar->property("kostrelMenuBar").toBool())
                    bar->setGeometry(0, 0, widget->width(), bar->sizeHint().height());
        }
        // The event is only observed; the widget still has to handle its own resize.
        return false;
    }
};

void sendCommand(HWND owner, UINT id) {
    // Posted rather than sent, so the handler runs after Qt has finished with the menu that
    // triggered it. The id is cut to 16 bits: 70000 arrives as 4464. A null owner sends nothing,
    // which TrackPopupMenu relies on.
    if (owner && IsWindow(owner))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

} // namespace

// A null, unknown or destroyed handle gives null. The handle is only compared with the map's keys
// and never followed, so callers may pass one that is no longer valid.
MenuData* MenuFromHandle(HMENU menu) {
    auto it = menus().find(menu);
    return it == menus().end() ? nullptr : it->second.get();
}

HMENU ParseMenuBlock(const std::string& text, std::string* error) {
    Lexer lx{text};
    // The block starts with its header line: NAME MENU [options].
    lx.word();
    std::string kind = lx.word();
    if (!upperEquals(kind, "MENU") && !upperEquals(kind, "MENUEX")) {
        if (error)
            *error = "not a MENU block";
        return nullptr;
    }
    // Options in the header are read past and not kept.
    while (lx.comma())
        lx.word();
    HMENU menu = newMenu(false);
    if (!parseBody(lx, menu, error, 0)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

// Replaces the content of qmenu with the current items. An unknown handle leaves it empty.
void FillQMenu(QMenu* qmenu, HMENU handle, HWND owner) {
    qmenu->clear();
    MenuData* menu = MenuFromHandle(handle);
    if (!menu)
        return;
    for (const MenuItemData& item : menu->items) {
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        if (item.flags & MF_POPUP) {
            QMenu* sub = qmenu->addMenu(actionText(item.text));
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            HMENU subHandle = item.sub;
            // Filled now so the items exist before the first opening, and again on each opening to
            // show later changes.
            FillQMenu(sub, subHandle, owner);
            // Handles are captured instead of pointers, because the menus may be changed or
            // destroyed before the sub-menu opens. The position is looked up at that time, as
            // items may have been inserted before it.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subHandle, owner, handle] {
                MenuData* parent = MenuFromHandle(handle);
                int position = 0;
                if (parent)
                    for (size_t i = 0; i < parent->items.size(); ++i)
                        if (parent->items[i].sub == subHandle)
                            position = static_cast<int>(i);
                // Sent, not posted: the owner must finish checking, graying or changing items
                // before the refill below reads them.
                if (owner && IsWindow(owner))
                    SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(subHandle), position);
                FillQMenu(sub, subHandle, owner);
            });
            continue;
        }
        QAction* action = qmenu->addAction(actionText(item.text));
        // TrackPopupMenu reads the chosen command from here.
        action->setData(static_cast<unsigned>(item.id));
        // Checkable only while checked, so unchecked items show no empty box. A click toggles Qt's
        // action but not the stored item, and the next fill restores the stored state.
        action->setCheckable((item.flags & MF_CHECKED) != 0);
        action->setChecked((item.flags & MF_CHECKED) != 0);
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        UINT id = item.id;
        QObject::connect(action, &QAction::triggered, qmenu, [owner, id] { sendCommand(owner, id); });
    }
}

QMenuBar* BuildMenuBar(HMENU handle, HWND owner, QWidget* parent) {
    auto* bar = new QMenuBar(parent);
    // A native bar would leave the widget on some platforms; this one has to stay inside it, where
    // AttachMenuBar places it.
    bar->setNativeMenuBar(false);
    MenuData* menu = MenuFromHandle(handle);
    if (!menu)
        return bar;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemData& item = menu->items[i];
        if (item.flags & MF_SEPARATOR)
            continue;
        if (item.flags & MF_POPUP) {
            QMenu* sub = bar->addMenu(actionText(item.text));
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            HMENU subHandle = item.sub;
            FillQMenu(sub, subHandle, owner);
            // The index counts separators too, though the bar does not show them: in File,
            // separator, Help the last has position 2. It can be captured because inserting or
            // removing items of the bar rebuilds it.
            int position = static_cast<int>(i);
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subHandle, owner, position] {
                if (owner && IsWindow(owner))
                    SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(subHandle), position);
                FillQMenu(sub, subHandle, owner);
            });
        } else {
            QAction* action = bar->addAction(actionText(item.text));
            action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            UINT id = item.id;
            QObject::connect(action, &QAction::triggered, bar, [owner, id] { sendCommand(owner, id); });
        }
    }
    return bar;
}

// Hands back the earlier chooser so the caller can restore it; an empty function turns the chooser
// off.
PopupChooser SetPopupChooser(PopupChooser fn) {
    PopupChooser previous = std::move(chooser());
    chooser() = std::move(fn);
    return previous;
}

void AttachMenuBar(HWND hwnd, HMENU handle) {
    detail::Window* window = detail::Find(hwnd);
    QWidget* widget = window ? window->widget.data() : nullptr;
    if (!widget)
        return;
    // One bar per window: drop the one shown before.
    for (QMenuBar* old : widget->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (old->property("kostrelMenuBar").toBool()) {
            // Hidden at once so two bars never show, but deleted later, because this can run
            // inside a signal of the old bar's own menus when the owner changes the menu in
            // WM_INITMENUPOPUP.
            old->hide();
            old->deleteLater();
        }
    // A null or unknown handle ends here, which leaves the window without a bar.
    if (MenuData* menu = MenuFromHandle(handle)) {
        QMenuBar* bar = BuildMenuBar(handle, hwnd, widget);
        bar->setProperty("kostrelMenuBar", true);
        // These links let refreshBar find the window again when the items change.
        menu->bar = bar;
        menu->window = hwnd;
        // The keeper acts only on later resizes, so the first placement is done here.
        bar->setGeometry(0, 0, widget->width(), bar->sizeHint().height());
        bar->raise();
        bar->show();
        // One keeper serves all later bars of the widget, because it looks the bar up on each
        // resize; as a child of the widget it goes with it.
        if (!widget->findChild<QObject*>(BarKeeper::kName, Qt::FindDirectChildrenOnly))
            widget->installEventFilter(new BarKeeper(widget));
    }
}

} // namespace platform::ui

namespace win {

using platform::ui::MenuData;
using platform::ui::MenuFromHandle;
using platform::ui::MenuItemData;

HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
    const platform::ui::ResourceBlock* block = platform::ui::FindResourceBlock("MENU", name);
    if (!block)
        return nullptr;
    // Each call parses the block again and returns a new, independent menu. A syntax error gives
    // null, and its message is not passed on.
    return platform::ui::ParseMenuBlock(block->text);
}

HMENU CreateMenu() { return platform::ui::newMenu(false); }
HMENU CreatePopupMenu() { return platform::ui::newMenu(true); }

BOOL DestroyMenu(HMENU handle) {
    MenuData* menu = MenuFromHandle(handle);
    if (!menu)
        return FALSE;
    // Collected first, since erasing the entry frees the items. The entry is gone before the
    // sub-menus are destroyed, so a menu that contains itself is not found a second time and the
    // recursion ends.
    std::vector<HMENU> subs;
    for (const MenuItemData& item : menu->items)
        if (item.sub)
            subs.push_back(item.sub);
    if (menu->bar)
        menu->bar->deleteLater();
    platform::ui::menus().erase(handle);
    for (HMENU sub : subs)
        DestroyMenu(sub);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return MenuFromHandle(menu) ? TRUE : FALSE; }

HMENU GetSubMenu(HMENU handle, int position) {
    MenuData* menu = MenuFromHandle(handle);
    if (!menu || position < 0 || position >= static_cast<int>(menu->items.size()))
        return nullptr;
    // Null also for an item that has no sub-menu.
    return menu->items[static_cast<size_t>(position)].sub;
}

int GetMenuItemCount(HMENU handle) {
    MenuData* menu = MenuFromHandle(handle);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
    MenuData* menu = MenuFromHandle(handle);
    if (!menu || position < 0 || position >= static_cast<int>(menu->items.size()))
        return static_cast<UINT>(-1);
    const MenuItemData& item = menu->items[static_cast<size_t>(position)];
    // A sub-menu has no command id and gives the same -1 as a bad position.
    return item.sub ? static_cast<UINT>(-1) : item.id;
}

static MenuItemData makeItem(UINT flags, UINT_PTR idOrSubMenu, LPCSTR text) {
    MenuItemData item;
    // Only these bits are stored; the others, such as MF_BYPOSITION, concern the call and not the
    // item. MF_POPUP decides whether the next argument is a sub-menu handle or a command id.
    item.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(idOrSubMenu);
    else
        item.id = static_cast<UINT>(idOrSubMenu);
    if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    return item;
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text) {
    MenuData* menu = MenuFromHandle(handle);
    // A sub-menu must exist when it is added. From then on it belongs to this menu, and
    // DestroyMenu on the parent destroys it too.
    if (!menu || ((flags & MF_POPUP) && !MenuFromHandle(reinterpret_cast<HMENU>(idOrSubMenu))))
        return FALSE;
    menu->items.push_back(makeItem(flags, idOrSubMenu, text));
    platform::ui::refreshBar(handle);
    return TRUE;
}

BOOL InsertMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text) {
    if ((flags & MF_POPUP) && !MenuFromHandle(reinterpret_cast<HMENU>(idOrSubMenu)))
        return FALSE;
    MenuData* owner = MenuFromHandle(handle);
    size_t index = 0;
    if (!owner)
        return FALSE;
    if (flags & MF_BYPOSITION) {
        // Positions past the end append: with 3 items both 7 and -1 give index 3. By command,
        // findItem may set owner to a sub-menu, and the new item goes in front of the found one
        // there.
        index = position == static_cast<UINT>(-1) || position > owner->items.size() ? owner->items.size() : position;
    } else if (!platform::ui::findItem(handle, position, MF_BYCOMMAND, &owner, &index)) {
        // Windows appends when the command is not found.
        owner = MenuFromHandle(handle);
        index = owner->items.size();
    }
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index),
                        makeItem(flags & ~MF_BYPOSITION, idOrSubMenu, text));
    // Refreshing the menu that was passed in is enough even if the item went into a sub-menu,
    // which is refilled when it opens.
    platform::ui::refreshBar(handle);
    return TRUE;
}

BOOL ModifyMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text) {
    // The item is replaced as a whole, so state not repeated in flags is lost: a checked item
    // modified without MF_CHECKED ends up unchecked.
    MenuItemData* item = platform::ui::findItem(handle, position, flags);
    if (!item)
        return FALSE;
    *item = makeItem(flags & ~MF_BYPOSITION, idOrSubMenu, text);
    platform::ui::refreshBar(handle);
    return TRUE;
}

static BOOL removeItem(HMENU handle, UINT position, UINT flags, bool destroy) {
    MenuData* owner = nullptr;
    size_t index = 0;
    // On failure findItem leaves owner null, which the check after the fallback search depends on.
    if (!platform::ui::findItem(handle, position, flags, &owner, &index)) {
        // By command, a sub-menu can also be named by its handle.
        MenuData* menu = MenuFromHandle(handle);
        if (!menu || (flags & MF_BYPOSITION))
            return FALSE;
        for (size_t i = 0; i < menu->items.size(); ++i)
            if (menu->items[i].sub == reinterpret_cast<HMENU>(static_cast<UINT_PTR>(position))) {
                owner = menu;
                index = i;
            }
        if (!owner)
            return FALSE;
    }
    // Read before the erase, which destroys the item. RemoveMenu leaves the sub-menu alive for
    // further use, while DeleteMenu destroys it with everything below it.
    HMENU sub = owner->items[index].sub;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (destroy && sub)
        DestroyMenu(sub);
    platform::ui::refreshBar(handle);
    return TRUE;
}

BOOL RemoveMenu(HMENU handle, UINT position, UINT flags) { return removeItem(handle, position, flags, false); }
BOOL DeleteMenu(HMENU handle, UINT position, UINT flags) { return removeItem(handle, position, flags, true); }

DWORD CheckMenuItem(HMENU handle, UINT itemId, UINT flags) {
    MenuItemData* item = platform::ui::findItem(handle, itemId, flags);
    if (!item)
        return static_cast<DWORD>(-1);
    DWORD previous = item->flags & MF_CHECKED;
    // Without MF_CHECKED in flags the mark is cleared. The Qt side is not touched here; an item in
    // a sub-menu shows the change at the next opening.
    item->flags = (item->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU handle, UINT itemId, UINT flags) {
    MenuItemData* item = platform::ui::findItem(handle, itemId, flags);
    if (!item)
        return -1;
    // Returns the earlier gray and disabled bits, 0 for an enabled item, and -1 when there is no
    // such item.
    BOOL previous = static_cast<BOOL>(item->flags & (MF_GRAYED | MF_DISABLED));
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    // Items of the bar itself are shown at once.
    MenuData* bar = MenuFromHandle(handle);
    if (bar && !bar->popup && bar->bar)
        platform::ui::refreshBar(handle);
    return previous;
}

// Checks one item and clears the others in the inclusive range: 101 to 103 with check 102 leaves
// only 102 marked. Ids without an item are skipped, and the result is FALSE when none was found.
BOOL CheckMenuRadioItem(HMENU handle, UINT first, UINT last, UINT check, UINT flags) {
    bool found = false;
    for (UINT i = first; i <= last; ++i) {
        MenuItemData* item = platform::ui::findItem(handle, i, flags);
        if (!item)
            continue;
        found = true;
        item->flags = (item->flags & ~MF_CHECKED) | (i == check ? MF_CHECKED : 0);
        // Leaves before the increment, because with the largest UINT as last the counter would
        // wrap to 0 and the loop would never end.
        if (i == last)
            break;
    }
    return found ? TRUE : FALSE;
}

UINT GetMenuState(HMENU handle, UINT itemId, UINT flags) {
    MenuItemData* item = platform::ui::findItem(handle, itemId, flags);
    if (!item)
        return static_cast<UINT>(-1);
    UINT state = item->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP);
    if (item->sub)
        state |= static_cast<UINT>(GetMenuItemCount(item->sub)) << 8;
    return state;
}

int GetMenuStringA(HMENU handle, UINT itemId, LPSTR buffer, int size, UINT flags) {
    MenuItemData* item = platform::ui::findItem(handle, itemId, flags);
    if (!item)
        return 0;
    // Without a buffer the full length is returned, not counting the terminator, so a caller can
    // size one.
    if (!buffer || size <= 0)
        return static_cast<int>(item->text.size());
    // One place is kept for the terminator: size 5 copies at most 4 characters, and the result is
    // the number copied.
    size_t n = std::min(item->text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, item->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL GetMenuItemInfoA(HMENU handle, UINT itemId, BOOL byPosition, MENUITEMINFOA* info) {
    MenuItemData* item = platform::ui::findItem(handle, itemId, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!item || !info)
        return FALSE;
    // Only the fields named in fMask are written; the rest of the structure keeps what the caller
    // had there.
    if (info->fMask & MIIM_STATE)
        info->fState = item->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    if (info->fMask & MIIM_ID)
        info->wID = item->id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = item->sub;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = item->flags & MF_SEPARATOR;
    if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) && info->dwTypeData && info->cch > 0) {
        // cch goes in as the buffer size with the terminator and comes out as the number of
        // characters copied.
        size_t n = std::min(item->text.size(), static_cast<size_t>(info->cch - 1));
        std::memcpy(info->dwTypeData, item->text.data(), n);
        info->dwTypeData[n] = '\0';
        info->cch = static_cast<UINT>(n);
    }
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU handle, UINT itemId, BOOL byPosition, const MENUITEMINFOA* info) {
    MenuItemData* item = platform::ui::findItem(handle, itemId, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!item || !info)
        return FALSE;
    // The three state bits are replaced together, so an fState of 0 both unchecks and enables the
    // item.
    if (info->fMask & MIIM_STATE)
        item->flags = (item->flags & ~(MF_CHECKED | MF_GRAYED | MF_DISABLED)) |
                      (info->fState & (MF_CHECKED | MF_GRAYED | MF_DISABLED));
    if (info->fMask & MIIM_ID)
        item->id = info->wID;
    if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) && info->dwTypeData)
        item->text = info->dwTypeData;
    platform::ui::refreshBar(handle);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    platform::ui::detail::Window* window = platform::ui::detail::Find(hwnd);
    // For a child window the menu argument of its creation is a control id, as in WM_MDICREATE, so
    // it must not be returned as a menu.
    if (!window || (window->style & WS_CHILD))
        return nullptr;
    return window->menu;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    platform::ui::detail::Window* window = platform::ui::detail::Find(hwnd);
    // A null menu is allowed and takes the bar away; an unknown handle is refused before anything
    // changes.
    if (!window || (window->style & WS_CHILD) || (menu && !MenuFromHandle(menu)))
        return FALSE;
    window->menu = menu;
    platform::ui::AttachMenuBar(hwnd, menu);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
    platform::ui::detail::Window* window = platform::ui::detail::Find(hwnd);
    if (!window)
        return FALSE;
    // Rebuilds the bar from the stored items, which also shows changes that did not refresh it
    // themselves.
    platform::ui::AttachMenuBar(hwnd, window->menu);
    return TRUE;
}

// The command comes from the installed chooser or from a real QMenu; on the offscreen platform
// without a chooser it stays 0. All three ways then share the reporting at the end.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!MenuFromHandle(menu))
        return FALSE;
    UINT chosen = 0;
    if (platform::ui::chooser()) {
        POINT at;
        at.x = x;
        at.y = y;
        // Sent before the chooser runs, so that it and the check after it see the items as the
        // owner has just set them.
        if (owner && IsWindow(owner) && !(flags & TPM_NONOTIFY))
            SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        chosen = platform::ui::chooser()(menu, at);
        // Only a command of the menu that is enabled can be chosen.
        MenuItemData* item = chosen ? platform::ui::findItem(menu, chosen, MF_BYCOMMAND) : nullptr;
        if (!item || (item->flags & (MF_GRAYED | MF_DISABLED)))
            chosen = 0;
    } else if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Nobody could pick from a menu no one sees; choosing nothing keeps a run from blocking.
        std::fprintf(stderr, "windowing: pop-up menu with no chooser on the offscreen platform: nothing chosen\n");
    } else {
        QMenu qmenu;
        if (owner && IsWindow(owner) && !(flags & TPM_NONOTIFY))
            SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        // Commands are taken from the chosen action, not sent by it.
        platform::ui::FillQMenu(&qmenu, menu, nullptr);
        // Blocks until the menu closes and gives null when it is dismissed. The action belongs to
        // qmenu, so its id is copied out before this block ends.
        QAction* action = qmenu.exec(QPoint(x, y));
        if (action)
            chosen = action->data().toUInt();
    }
    // The caller gets the id itself, 0 for no choice, and no WM_COMMAND is posted. Without this
    // flag the result is TRUE even if nothing was chosen.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && owner && IsWindow(owner))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*) {
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

} // namespace win
