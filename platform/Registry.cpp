/*
 * Keeps a Windows-style registry in one text file, with a parsed copy in memory. A call that works
 * on keys takes the store's mutex, turns its handle into a path with PathOf, and runs Refresh
 * before it looks at the keys, so changes on disk are seen. Calls that change something then write
 * the whole store back with Save. Keys lie flat in a map by lower-cased full path, and the tree
 * exists only in the path prefixes. Handles hold a path and not a pointer to a key, so Refresh may
 * rebuild the map while they are open. The helpers take no lock and expect the caller to hold it.
 */
#include "platform/Registry.h"

#include "platform/AsciiCase.h"
#include "platform/AtomicFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace win {
namespace {

// bytes holds the data as the caller gave it, including the zero at the end of a text if there was
// one. An empty name marks the key's default value.
struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string bytes;
};

// The spelling lives in path and in each value's name; the map keys are lower-cased so that
// lookups ignore case.
struct Key {
    std::string path; // as first created, e.g. "HKEY_CURRENT_USER\Software\VRK"
    std::map<std::string, Value> values; // by lower-cased name
};

// What an HKEY points to when it is not one of the root constants. NewHandle allocates it and
// RegCloseKey deletes it.
struct OpenKey {
    std::string path;
};

struct Store {
    std::mutex mutex;
    std::string file;
    bool fileChosen = false;
    bool loaded = false;
    // Modification time in ns and size of the file when it was last read or written, -1 for a
    // missing file. Refresh compares both.
    std::int64_t loadedMtime = -1;
    std::int64_t loadedSize = -1;
    std::map<std::string, Key> keys; // by lower-cased full path
    // Handles given out and not yet closed. An HKEY is looked up here by address before it is
    // dereferenced, so an unknown one gives ERROR_INVALID_HANDLE.
    std::set<OpenKey*> handles;
};

// A function static is built at first use, and C++ makes that thread safe, so calls during static
// initialisation work too.
Store& TheStore() {
    static Store store;
    return store;
}

const char* RootName(HKEY key) {
    if (key == HKEY_CLASSES_ROOT)
        return "HKEY_CLASSES_ROOT";
    if (key == HKEY_CURRENT_USER)
        return "HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE)
        return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_USERS)
        return "HKEY_USERS";
    return nullptr;
}

std::string DefaultFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = "/tmp";
    return base + "/kostrel/registry.reg";
}

// The default is chosen at first use unless SetRegistryFile came before; later changes to the
// environment have no effect.
const std::string& File(Store& s) {
    if (!s.fileChosen) {
        s.file = DefaultFile();
        s.fileChosen = true;
    }
    return s.file;
}

// ---- file format: a header line per key, one line per value ----
//   [HKEY_CURRENT_USER\Software\VRK]
//   "Name"=dword:00000001
//   "Name"="text"           (a REG_SZ ending in its one zero byte)
//   @=hex(3):01,02          (@ is the default value)

void AppendEscaped(std::string& out, std::string_view text) {
    // The unsigned type matters: as a signed char, bytes from 0x80 on would be negative and pass
    // for control characters. A line feed becomes \x0A, which keeps each value on one line.
    for (unsigned char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = platform::ToLowerAscii(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// Reads a quoted, escaped text starting at pos (on the opening quote).
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        char c = line[pos++];
        // On success pos is just past the closing quote, where Parse expects the equals sign after
        // a name.
        if (c == '"')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        c = line[pos++];
        // An x takes exactly two hex digits, so \x41 gives A. Other escaped characters stand for
        // themselves, which covers the quote and the backslash.
        if (c == 'x') {
            if (pos + 2 > line.size() || HexDigit(line[pos]) < 0 || HexDigit(line[pos + 1]) < 0)
                return false;
            out += char(HexDigit(line[pos]) * 16 + HexDigit(line[pos + 1]));
            pos += 2;
        } else {
            out += c;
        }
    }
    return false;
}

// The three value forms written here are the ones Parse reads, so a change to one function needs
// the matching change in the other.
std::string Serialize(const Store& s) {
    std::string out = "; Kostrel registry. Rewritten whole by the editor.\n";
    for (const auto& [lower, key] : s.keys) {
        out += "\n[" + key.path + "]\n";
        for (const auto& [vlower, value] : key.values) {
            if (value.name.empty())
                out += "@";
            else {
                out += '"';
                AppendEscaped(out, value.name);
                out += '"';
            }
            out += '=';
            const std::string& b = value.bytes;
            // The type alone is not enough: a REG_DWORD of another length goes out as hex, so its
            // bytes come back as they were.
            if (value.type == REG_DWORD && b.size() == 4) {
                std::uint32_t v;
                std::memcpy(&v, b.data(), 4);
                char text[24];
                std::snprintf(text, sizeof text, "dword:%08x", v);
                out += text;
            } else if (value.type == REG_SZ && !b.empty() && b.back() == 0 &&
                       b.find('\0') == b.size() - 1) {
                // The quoted form implies one zero at the end, which Parse adds back. A REG_SZ
                // without it, or with another zero inside, would come back changed, so it takes
                // the hex form below.
                out += '"';
                AppendEscaped(out, std::string_view(b).substr(0, b.size() - 1));
                out += '"';
            } else {
                char text[32];
                std::snprintf(text, sizeof text, "hex(%x):", value.type);
                out += text;
                for (std::size_t i = 0; i < b.size(); ++i) {
                    // The cast stops sign extension: 0xFF held in a signed char would print as
                    // ffffffff.
                    std::snprintf(text, sizeof text, i ? ",%02x" : "%02x", static_cast<unsigned char>(b[i]));
                    out += text;
                }
            }
            out += '\n';
        }
    }
    return out;
}

// A key path of the file: a root name and non-empty components; doubled
// separators are dropped, anything else is refused.
bool NormalizeKeyPath(std::string_view text, std::string& out) {
    out.clear();
    while (!text.empty()) {
        const auto cut = text.find('\\');
        const std::string_view part = text.substr(0, cut);
        if (!part.empty()) {
            if (!out.empty())
                out += '\\';
            out.append(part);
        }
        if (cut == std::string_view::npos)
            break;
        text.remove_prefix(cut + 1);
    }
    const std::string root = out.substr(0, out.find('\\'));
    for (const char* known : {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"})
        if (platform::EqualsNoCase(root, known)) {
            // The root gets its standard spelling and the rest stays as written: hkey_users\Foo
            // becomes HKEY_USERS\Foo.
            out.replace(0, root.size(), known);
            return out.find('\\') != std::string::npos; // a root alone holds no values
        }
    return false;
}

// Lines that cannot be read are skipped: a damaged file loses those values only.
void Parse(Store& s, const std::string& text) {
    s.keys.clear();
    // The key that value lines go to. It is null before the first header and after a refused one,
    // so those values are dropped instead of landing in the key before.
    Key* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const auto close = line.rfind(']');
            current = nullptr;
            if (close == std::string_view::npos || close < 2)
                continue;
            // A name with a zero byte or an empty part would enumerate as an empty
            // name, which opens the key itself: such a key is refused whole.
            const std::string_view written = line.substr(1, close - 1);
            if (written.find('\0') != std::string_view::npos || written.find("\\\\") != std::string_view::npos ||
                written.front() == '\\' || written.back() == '\\')
                continue;
            std::string path;
            if (!NormalizeKeyPath(written, path))
                continue;
            // Every ancestor below the root is a key of its own, as when created.
            for (auto cut = path.find('\\', path.find('\\') + 1); cut != std::string::npos;
                 cut = path.find('\\', cut + 1)) {
                // The search starts past the first separator, so for HKEY_USERS\A\B only
                // HKEY_USERS\A is added here and the root gets no entry.
                Key& ancestor = s.keys[platform::ToLowerAscii(path.substr(0, cut))];
                if (ancestor.path.empty())
                    ancestor.path = path.substr(0, cut);
            }
            Key& key = s.keys[platform::ToLowerAscii(path)];
            if (key.path.empty())
                key.path = path;
            current = &key;
            continue;
        }
        if (!current)
            continue;
        Value value;
        std::size_t p = 0;
        if (line[0] == '@')
            p = 1;
        else if (!ReadQuoted(line, p, value.name))
            continue;
        if (p >= line.size() || line[p] != '=')
            continue;
        std::string_view data = line.substr(p + 1);
        if (data.substr(0, 6) == "dword:") {
            char* endp = nullptr;
            const std::string digits(data.substr(6));
            const unsigned long v = std::strtoul(digits.c_str(), &endp, 16);
            // *endp is not zero when something follows the digits, so "12g" skips the line instead
            // of reading as 0x12.
            if (digits.empty() || *endp)
                continue;
            const std::uint32_t v32 = std::uint32_t(v);
            value.type = REG_DWORD;
            value.bytes.assign(reinterpret_cast<const char*>(&v32), 4);
        } else if (!data.empty() && data[0] == '"') {
            std::size_t q = 0;
            if (!ReadQuoted(data, q, value.bytes))
                continue;
            value.bytes += '\0';
            value.type = REG_SZ;
        } else if (data.substr(0, 4) == "hex(") {
            const auto close = data.find("):");
            if (close == std::string_view::npos)
                continue;
            const std::string typeText(data.substr(4, close - 4));
            char* endp = nullptr;
            value.type = DWORD(std::strtoul(typeText.c_str(), &endp, 16));
            if (typeText.empty() || *endp)
                continue;
            bool ok = true;
            // Steps of 3 cover two digits and their separator: in 01,02 the pairs start at offsets
            // 0 and 3. With no digits at all the loop does not run and the value is empty.
            for (std::size_t i = close + 2; i < data.size(); i += 3) {
                if (i + 2 > data.size() || HexDigit(data[i]) < 0 || HexDigit(data[i + 1]) < 0) {
                    ok = false;
                    break;
                }
                value.bytes += char(HexDigit(data[i]) * 16 + HexDigit(data[i + 1]));
            }
            if (!ok)
                continue;
        } else {
            continue;
        }
        // std::move is only a cast here: the name is read for the map key before the assignment
        // takes it. A later line with the same name replaces the earlier one.
        current->values[platform::ToLowerAscii(value.name)] = std::move(value);
    }
}

// Picks up changes another editor made to the file since it was last read.
void Refresh(Store& s) {
    const std::string& file = File(s);
    struct stat st;
    // -1 stands for a missing file, so its appearance or removal counts as a change like any
    // other.
    std::int64_t mtime = -1, size = -1;
    if (::stat(file.c_str(), &st) == 0) {
        mtime = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        size = st.st_size;
    }
    if (s.loaded && mtime == s.loadedMtime && size == s.loadedSize)
        return;
    std::string text;
    if (mtime >= 0 && platform::ReadWholeFile(file, text))
        Parse(s, text);
    else
        s.keys.clear();
    s.loaded = true;
    s.loadedMtime = mtime;
    s.loadedSize = size;
}

LONG Save(Store& s) {
    if (!platform::WriteFileAtomically(File(s), Serialize(s), true))
        return ERROR_WRITE_FAULT;
    // Notes the time and size of the file just written, so the next Refresh does not read back
    // what memory already holds.
    struct stat st;
    if (::stat(File(s).c_str(), &st) == 0) {
        s.loadedMtime = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.loadedSize = st.st_size;
    }
    return ERROR_SUCCESS;
}

// The full path of a handle, or false for a handle that is not open.
bool PathOf(Store& s, HKEY key, std::string& path) {
    if (const char* root = RootName(key)) {
        path = root;
        return true;
    }
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!key || !s.handles.count(open))
        return false;
    path = open->path;
    return true;
}

// Joins a subkey path ("A\B", leading and doubled "\" ignored); false on a
// name the file could not hold.
bool Join(std::string base, LPCSTR subKey, std::string& out) {
    if (subKey) {
        std::string_view rest = subKey;
        while (!rest.empty()) {
            const auto cut = rest.find('\\');
            const std::string_view part = rest.substr(0, cut);
            // Serialize writes key paths without escapes, so a line feed here would break the
            // header line in two. Value names and texts are escaped and need no such test.
            for (unsigned char c : part)
                if (c < 0x20 || c == ']')
                    return false;
            if (!part.empty()) {
                base += '\\';
                base.append(part);
            }
            if (cut == std::string_view::npos)
                break;
            rest.remove_prefix(cut + 1);
        }
    }
    out = std::move(base);
    return true;
}

HKEY NewHandle(Store& s, const std::string& path) {
    auto* open = new OpenKey{path};
    s.handles.insert(open);
    return reinterpret_cast<HKEY>(open);
}

// A path without a separator is a bare root. Roots have no entry in keys, so callers must treat
// them as existing before they try FindKey.
bool IsRootPath(const std::string& path) { return path.find('\\') == std::string::npos; }

// The pointer is good until the key is erased or Refresh parses the file again, which rebuilds the
// map. So look a key up after Refresh, not before.
Key* FindKey(Store& s, const std::string& path) {
    auto it = s.keys.find(platform::ToLowerAscii(path));
    return it == s.keys.end() ? nullptr : &it->second;
}

std::vector<std::string> SubkeyNames(Store& s, const std::string& path) {
    // The separator at the end keeps siblings apart: without it, HKEY_USERS\A would also match
    // HKEY_USERS\AB.
    const std::string prefix = platform::ToLowerAscii(path) + "\\";
    std::set<std::string, bool (*)(const std::string&, const std::string&)> names(
        [](const std::string& a, const std::string& b) { return platform::CompareNoCase(a, b) < 0; });
    for (const auto& [lower, key] : s.keys) {
        if (lower.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Lower-casing ASCII changes no lengths, so the prefix size also fits the path in its
        // stored spelling. Under HKEY_USERS, the key HKEY_USERS\A\B yields A, and the set drops
        // repeats.
        const std::string rest = key.path.substr(prefix.size());
        names.insert(rest.substr(0, rest.find('\\')));
    }
    return {names.begin(), names.end()};
}

LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD size) {
    if (!buffer || !size)
        return ERROR_INVALID_PARAMETER;
    // size counts the closing zero on the way in but not on the way out: a name of 3 characters
    // needs 4 and comes back as 3. When the room is too small, neither buffer nor size is touched.
    if (*size <= name.size())
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = DWORD(name.size());
    return ERROR_SUCCESS;
}

} // namespace

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPVOID, PHKEY result,
                     LPDWORD disposition) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string base, path;
    if (!PathOf(s, key, base))
        return ERROR_INVALID_HANDLE;
    if (!Join(base, subKey, path))
        return ERROR_INVALID_PARAMETER;
    Refresh(s);
    const bool existed = IsRootPath(path) || FindKey(s, path);
    if (!existed) {
        // Every ancestor exists as a key of its own.
        for (std::size_t cut = path.find('\\'); cut != std::string::npos; cut = path.find('\\', cut + 1)) {
            const std::string ancestor = path.substr(0, cut);
            if (!IsRootPath(ancestor) && !FindKey(s, ancestor))
                s.keys[platform::ToLowerAscii(ancestor)].path = ancestor;
        }
        s.keys[platform::ToLowerAscii(path)].path = path;
        if (LONG error = Save(s); error != ERROR_SUCCESS)
            return error;
    } else if (Key* found = FindKey(s, path)) {
        // Takes the stored spelling, since the handle's path is what keys created through it are
        // built on.
        path = found->path;
    }
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewHandle(s, path);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegCreateKeyExA(key, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string base, path;
    if (!PathOf(s, key, base))
        return ERROR_INVALID_HANDLE;
    if (!Join(base, subKey, path))
        return ERROR_FILE_NOT_FOUND;
    Refresh(s);
    if (!IsRootPath(path)) {
        Key* found = FindKey(s, path);
        if (!found)
            return ERROR_FILE_NOT_FOUND;
        path = found->path;
    }
    *result = NewHandle(s, path);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result);
}

LONG RegCloseKey(HKEY key) {
    // The root constants have no object to free. A root opened through RegOpenKeyExA does have
    // one, and goes the normal way below.
    if (RootName(key))
        return ERROR_SUCCESS;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!key || !s.handles.erase(open))
        return ERROR_INVALID_HANDLE;
    delete open;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string path;
    if (!PathOf(s, key, path))
        return ERROR_INVALID_HANDLE;
    if (IsRootPath(path))
        return ERROR_ACCESS_DENIED;
    Refresh(s);
    Key* k = FindKey(s, path);
    if (!k)
        return ERROR_BADKEY; // deleted while the handle was open
    Value value;
    value.name = name ? name : "";
    value.type = type;
    value.bytes.assign(reinterpret_cast<const char*>(data), size);
    const std::string lower = platform::ToLowerAscii(value.name);
    // Setting what is stored already changes nothing, so the file is not rewritten.
    if (auto it = k->values.find(lower); it != k->values.end() && it->second.name == value.name &&
                                         it->second.type == value.type && it->second.bytes == value.bytes)
        return ERROR_SUCCESS;
    k->values[lower] = std::move(value);
    return Save(s);
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string path;
    if (!PathOf(s, key, path))
        return ERROR_INVALID_HANDLE;
    Refresh(s);
    Key* k = FindKey(s, path);
    if (!k)
        return ERROR_FILE_NOT_FOUND;
    auto it = k->values.find(platform::ToLowerAscii(name ? name : ""));
    if (it == k->values.end())
        return ERROR_FILE_NOT_FOUND;
    const Value& value = it->second;
    if (type)
        *type = value.type;
    const DWORD needed = DWORD(value.bytes.size());
    if (!size)
        return ERROR_SUCCESS;
    // A caller may ask with null data first, allocate, and call again. A buffer that is too small
    // is not written to: 10 bytes offered for 12 gives ERROR_MORE_DATA with the size set to 12.
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, value.bytes.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string path;
    if (!PathOf(s, key, path))
        return ERROR_INVALID_HANDLE;
    Refresh(s);
    Key* k = FindKey(s, path);
    if (!k || !k->values.erase(platform::ToLowerAscii(name ? name : "")))
        return ERROR_FILE_NOT_FOUND;
    return Save(s);
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER; // a key cannot delete itself this way
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string base, path;
    if (!PathOf(s, key, base))
        return ERROR_INVALID_HANDLE;
    if (!Join(base, subKey, path) || IsRootPath(path))
        return ERROR_FILE_NOT_FOUND;
    Refresh(s);
    if (!FindKey(s, path))
        return ERROR_FILE_NOT_FOUND;
    // Without this test the children would stay in the flat map without their parent. A whole tree
    // must be removed from the leaves up.
    if (!SubkeyNames(s, path).empty())
        return ERROR_ACCESS_DENIED;
    // Handles open on this key stay in the set; RegSetValueExA answers them with ERROR_BADKEY
    // until the key is created again.
    s.keys.erase(platform::ToLowerAscii(path));
    return Save(s);
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass, LPDWORD classSize,
                   FILETIME* lastWrite) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string path;
    if (!PathOf(s, key, path))
        return ERROR_INVALID_HANDLE;
    Refresh(s);
    // The list is built anew at each call, so deleting a subkey moves the later ones down by one
    // index. A caller that deletes while enumerating has to ask for the same index again or work
    // from the end.
    const std::vector<std::string> names = SubkeyNames(s, path);
    if (index >= names.size())
        return ERROR_NO_MORE_ITEMS;
    // Neither classes nor write times are stored, so the caller gets an empty class and a zero
    // time.
    if (keyClass && classSize && *classSize)
        keyClass[0] = 0;
    if (classSize)
        *classSize = 0;
    if (lastWrite)
        *lastWrite = FILETIME{};
    return CopyName(names[index], name, nameSize);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string path;
    if (!PathOf(s, key, path))
        return ERROR_INVALID_HANDLE;
    Refresh(s);
    Key* k = FindKey(s, path);
    if (!k || index >= k->values.size())
        return ERROR_NO_MORE_ITEMS;
    // Values come in the order of their lower-cased names, not in the order they were set.
    auto it = k->values.begin();
    std::advance(it, index);
    const Value& value = it->second;
    // The name goes first: when it does not fit, type and data are left alone. When only the data
    // does not fit, name and type have already been written.
    if (LONG error = CopyName(value.name, name, nameSize); error != ERROR_SUCCESS)
        return error;
    if (type)
        *type = value.type;
    if (dataSize) {
        const DWORD needed = DWORD(value.bytes.size());
        if (data && *dataSize < needed) {
            *dataSize = needed;
            return ERROR_MORE_DATA;
        }
        if (data)
            std::memcpy(data, value.bytes.data(), needed);
        *dataSize = needed;
    }
    return ERROR_SUCCESS;
}

} // namespace win

namespace platform {

void SetRegistryFile(std::string hostPath) {
    auto& s = win::TheStore();
    std::lock_guard lock(s.mutex);
    s.file = std::move(hostPath);
    s.fileChosen = true;
    // Makes the next Refresh read the new file even if its time and size equal those noted for the
    // old one. Open handles stay usable, as they hold paths.
    s.loaded = false;
    s.keys.clear();
}

// Settles the default path if none was chosen yet, and returns a copy, so the caller can use it
// without the lock.
std::string RegistryFile() {
    auto& s = win::TheStore();
    std::lock_guard lock(s.mutex);
    return win::File(s);
}

} // namespace platform
