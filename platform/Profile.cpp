/*
 * Reads and writes ini files with nothing kept between calls: the file is loaded afresh and split
 * into a list of lines. The getters find a section with FindSection, search it up to SectionEnd
 * and copy the result into the caller's buffer. The writer edits the same list and joins the raw
 * texts again, so comments, blank lines and the order of untouched lines survive.
 */
#include "platform/Profile.h"

#include "platform/AsciiCase.h"
#include "platform/AtomicFile.h"
#include "platform/FilePath.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace win {
namespace {

// One line of the file. Only raw is written back; the parsed fields serve lookups, so an edit that
// is to be saved must change raw.
struct Line {
    std::string raw;
    std::string section; // set on a section header line
    std::string key;     // set on a key line
    std::string value;
    bool isSection = false;
    bool isKey = false;
};

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

struct IniFile {
    std::vector<Line> lines;
    bool crlf = true;
};

IniFile Parse(const std::string& text) {
    IniFile ini;
    // One CRLF anywhere makes the whole file CRLF when it is written again. An empty file counts
    // as CRLF too, like the default for a missing one.
    ini.crlf = text.empty() || text.find("\r\n") != std::string::npos;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        Line line;
        line.raw = text.substr(pos, end - pos);
        if (!line.raw.empty() && line.raw.back() == '\r')
            line.raw.pop_back();
        const std::string_view t = Trim(line.raw);
        if (!t.empty() && t.front() == '[') {
            const auto close = t.find(']');
            line.isSection = true;
            // A header without its closing bracket takes the rest of the line as its name, so
            // "[Main" and "[Main]" both read as Main.
            line.section = std::string(Trim(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
        } else if (!t.empty() && t.front() != ';') {
            const auto eq = t.find('=');
            if (eq != std::string_view::npos) {
                line.isKey = true;
                line.key = std::string(Trim(t.substr(0, eq)));
                std::string_view v = Trim(t.substr(eq + 1));
                // The size check keeps a lone quote from counting as both opening and closing
                // mark. Blanks were trimmed before this, so those inside the quotes are kept.
                if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                    v = v.substr(1, v.size() - 2);
                line.value = std::string(v);
            }
        }
        ini.lines.push_back(std::move(line));
        // When the last line has no newline, end is the text size and this step ends the loop. A
        // final newline adds no empty line to the list.
        pos = end + 1;
    }
    return ini;
}

// A file that cannot be opened reads as an empty one, so the getters fall back to their defaults
// and the writer starts a new file.
IniFile Read(LPCSTR file) {
    std::ifstream in(platform::HostPath(file ? file : ""), std::ios::binary);
    if (!in)
        return IniFile{};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text);
}

// Index of the first header of the section, or npos.
std::size_t FindSection(const IniFile& ini, std::string_view section) {
    for (std::size_t i = 0; i < ini.lines.size(); ++i)
        if (ini.lines[i].isSection && platform::EqualsNoCase(ini.lines[i].section, section))
            return i;
    return std::string::npos;
}

// One past the section's last line.
std::size_t SectionEnd(const IniFile& ini, std::size_t header) {
    std::size_t i = header + 1;
    while (i < ini.lines.size() && !ini.lines[i].isSection)
        ++i;
    return i;
}

// Searches only the first section of that name, and the first matching key in it wins. An empty
// value is still a value, distinct from nullopt, so it does not bring in the default.
std::optional<std::string> Lookup(const IniFile& ini, std::string_view section, std::string_view key) {
    const std::size_t header = FindSection(ini, section);
    if (header == std::string::npos)
        return std::nullopt;
    const std::size_t end = SectionEnd(ini, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (ini.lines[i].isKey && platform::EqualsNoCase(ini.lines[i].key, key))
            return ini.lines[i].value;
    return std::nullopt;
}

DWORD CopyOut(std::string_view text, LPSTR buffer, DWORD size) {
    // size must be at least 1, or size - 1 wraps round; GetPrivateProfileStringA checks that.
    // "hello" with size 4 gives n = 3 and "hel".
    const DWORD n = DWORD(text.size() < size - 1 ? text.size() : size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return n;
}

// A list of zero-terminated names ending with an extra zero; when it does not
// fit it is cut and still double-terminated, and the result is size - 2.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    DWORD used = 0;
    for (const std::string& name : names) {
        // The 2 stands for the name's own zero and the list's closing one. With size 6, "ab" takes
        // 3 bytes; "cd" would need 3 + 2 + 2 = 7, so it is cut to "c" and the result is 4.
        if (used + name.size() + 2 > size) {
            // used never passes size - 1, so the room may be nothing at all.
            const DWORD room = used < size - 2 ? size - 2 - used : 0;
            std::memcpy(buffer + used, name.data(), room);
            buffer[size - 2] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + used, name.c_str(), name.size() + 1);
        used += DWORD(name.size() + 1);
    }
    buffer[used] = 0;
    return used;
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR file) {
    if (!buffer || size == 0)
        return 0;
    const IniFile ini = Read(file);
    if (!section) {
        std::vector<std::string> names;
        for (const Line& line : ini.lines)
            if (line.isSection)
                names.push_back(line.section);
        return CopyList(names, buffer, size);
    }
    if (!key) {
        std::vector<std::string> names;
        const std::size_t header = FindSection(ini, section);
        if (header != std::string::npos) {
            const std::size_t end = SectionEnd(ini, header);
            for (std::size_t i = header + 1; i < end; ++i)
                if (ini.lines[i].isKey)
                    names.push_back(ini.lines[i].key);
        }
        return CopyList(names, buffer, size);
    }
    if (auto value = Lookup(ini, section, key))
        return CopyOut(*value, buffer, size);
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    return CopyOut(fallback, buffer, size);
}

int GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    if (!section || !key)
        return defaultValue;
    const auto value = Lookup(Read(file), section, key);
    if (!value)
        return defaultValue;
    std::string_view v = Trim(*value);
    bool negative = false;
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    long long n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        if (n > 0xFFFFFFFFLL)
            n = 0xFFFFFFFFLL; // saturate instead of overflowing on absurd values
    }
    // Going through 32 unsigned bits lets the upper half of the unsigned range wrap into int: both
    // 4294967295 and -1 give -1.
    const auto bits = static_cast<std::uint32_t>(negative ? -n : n);
    return static_cast<int>(bits);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!section || !file)
        return FALSE;
    IniFile ini = Read(file);
    const std::size_t header = FindSection(ini, section);
    if (!key) {
        if (header != std::string::npos)
            ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(header),
                            ini.lines.begin() + std::ptrdiff_t(SectionEnd(ini, header)));
    } else if (header == std::string::npos) {
        // There is nothing to remove from a section that does not exist, so the file is left
        // untouched.
        if (!value)
            return TRUE;
        Line head;
        head.raw = std::string("[") + section + "]";
        ini.lines.push_back(head);
        Line entry;
        entry.raw = std::string(key) + "=" + value;
        ini.lines.push_back(entry);
    } else {
        const std::size_t end = SectionEnd(ini, header);
        std::size_t found = std::string::npos;
        for (std::size_t i = header + 1; i < end && found == std::string::npos; ++i)
            if (ini.lines[i].isKey && platform::EqualsNoCase(ini.lines[i].key, key))
                found = i;
        if (found != std::string::npos) {
            if (value)
                ini.lines[found].raw = std::string(key) + "=" + value;
            else
                ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(found));
        } else if (value) {
            // After the section's last non-blank line, so blank separators stay below it.
            std::size_t at = end;
            // Stops right below the header, so in a section of blank lines only the entry becomes
            // its first line.
            while (at > header + 1 && Trim(ini.lines[at - 1].raw).empty())
                --at;
            Line entry;
            entry.raw = std::string(key) + "=" + value;
            ini.lines.insert(ini.lines.begin() + std::ptrdiff_t(at), entry);
        }
    }
    std::string text;
    const char* eol = ini.crlf ? "\r\n" : "\n";
    // Each line gets an end of line, so a file whose last line had none gains one.
    for (const Line& line : ini.lines)
        text += line.raw + eol;
    return platform::WriteFileAtomically(platform::HostPath(file), text) ? TRUE : FALSE;
}

} // namespace win
