/*
 * Reads every record of one data file into rows, shows them in a list view and can write a changed
 * flag back into the file. Opening the dialog creates a FileDetailsList and runs Analyze, which
 * walks the file, has Describe make each record's text and stores the results through AddRow. Each
 * list item carries the index of its row in rows_, and display, sorting and the toggle all find
 * the row by it. Sorting moves list items and leaves rows_ in file order, so those indexes hold
 * until the next Analyze. ToggleIgnored opens the file again and rewrites record headers at the
 * offsets kept in the rows.
 */
#include "shell/FileDetailsDialog.h"

#include "objects/MagicEffectTables.h"
#include "objects/SkillTables.h"
#include "platform/AsciiCase.h"
#include "platform/MessageBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "shell/MainBars.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace win;
namespace Control = FileDetailsControl;

namespace {

constexpr std::uint32_t kDeletedFlag = 0x20;
constexpr std::uint32_t kIgnoredFlag = DataFileLayout::IgnoredRecordFlag;

// Has to be set before Analyze runs to have an effect, because the finished descriptions are
// stored in the rows and not made again for display.
AnimationGroupNamer animationGroupNamer = nullptr;

// A name from the game data's tables, or the kind and number when there is none.
std::string IndexName(const char* name, const char* kind, int index) {
    if (name && *name) return name;
    char text[32];
    // The longest kind used here, "Magic Effect", with a space and an 11-character number takes 24
    // characters, so 32 are enough.
    std::snprintf(text, sizeof text, "%s %d", kind, index);
    return text;
}

// Copies the four bytes because data in a byte buffer need not be aligned for an int. The caller
// guarantees that four bytes are there, which ChunkBytes does through its padding.
std::int32_t Int32At(const std::uint8_t* data) {
    std::int32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The first `limit` bytes of the current sub-record's data, zero-padded to
// `limit`; a sub-record that does not fit its record reads as zeros.
std::vector<std::uint8_t> ChunkBytes(VRK3File* file, std::uint32_t limit) {
    // Caps the allocation at 1,048,576 bytes, so a damaged size field can't ask for gigabytes. A
    // larger sub-record reads as zeros.
    constexpr std::uint32_t kLargestRead = 1u << 20;
    std::vector<std::uint8_t> data;
    const std::uint32_t size = file->GetChunkSize();
    if (size && size <= kLargestRead && file->CheckChunkFits()) {
        data.resize(size);
        // A failed read drops the whole buffer, so the caller sees zeros and not a half-filled
        // one.
        if (!file->GetChunkData(data.data(), 0)) data.clear();
    }
    // Cuts or pads to exactly `limit`, which lets callers index up to limit - 1 without a check.
    // With a limit of 12, a 4-byte sub-record keeps its 4 bytes and gets 8 zeros after them.
    data.resize(limit, 0);
    return data;
}

std::string ChunkText(VRK3File* file) {
    std::string text;
    file->GetChunkText(text, 512);
    return text;
}

// Chooses the statistics group of a record. Tags without a group of their own are counted together
// as Rest, and rows for references don't come through here.
FileDetailsList::Group GroupOf(std::uint32_t tag) {
    switch (tag) {
    case MakeTag("STAT"):
        return FileDetailsList::Statics;
    case MakeTag("ACTI"):
        return FileDetailsList::Activators;
    case MakeTag("CONT"):
        return FileDetailsList::Containers;
    case MakeTag("NPC_"):
        return FileDetailsList::NPCs;
    case MakeTag("CREA"):
        return FileDetailsList::Creatures;
    case MakeTag("LAND"):
        return FileDetailsList::Lands;
    case MakeTag("PGRD"):
        return FileDetailsList::PathGrids;
    case MakeTag("CELL"):
        return FileDetailsList::Cells;
    default:
        return FileDetailsList::Rest;
    }
}

// What the row of a record says of it, by tag: the first sub-record that
// gives it decides. References found inside a cell come back as rows of their own.
struct Described {
    bool has = false;
    std::string text;
    std::vector<FileDetailsList::Row> references;
};

// Walks the sub-records from the current one to the end of the record, so the file must stand on a
// freshly read record and is left at that record's end. Most tags are settled by one sub-record,
// after which `has` makes the loop pass over the others. A cell needs both its name and its grid
// position, so these are collected on the way and joined after the loop.
Described Describe(VRK3File* file) {
    Described out;
    const std::uint32_t tag = file->GetFormTag();
    std::string name;
    bool named = false;
    bool exterior = false;
    std::int32_t gridX = 0, gridY = 0;
    bool hasData = false;
    do {
        const std::uint32_t chunk = file->GetChunkTag();
        if (!chunk) break;
        if (tag == MakeTag("CELL")) {
            // Only the first NAME is the cell's own. The names of references are taken in the FRMR
            // branch, and `named` keeps any later NAME from replacing the cell's.
            if (chunk == MakeTag("NAME") && !named) {
                name = ChunkText(file);
                named = true;
            } else if (chunk == MakeTag("DATA") && !hasData) {
                const std::vector<std::uint8_t> data = ChunkBytes(file, 12);
                // Bit 0 of the first byte marks an interior. The grid position lies in bytes 4 to
                // 7 and 8 to 11.
                exterior = (data[0] & 1) == 0;
                gridX = Int32At(&data[4]);
                gridY = Int32At(&data[8]);
                hasData = true;
            } else if (chunk == MakeTag("FRMR")) {
                FileDetailsList::Row reference;
                reference.header.tag = MakeTag("REFR");
                // This is the offset of the whole cell record, not of the reference within it.
                // ToggleIgnored has to leave such rows alone for that reason.
                reference.offset = file->GetFormOffset();
                reference.reference = true;
                // The reference's object is the NAME after its FRMR.
                if (file->NextChunk() && file->GetChunkTag() == MakeTag("NAME")) {
                    reference.description = ChunkText(file);
                    reference.hasDescription = true;
                }
                out.references.push_back(std::move(reference));
            } else if (chunk == MakeTag("NAM0")) {
                FileDetailsList::Row temporary;
                temporary.header.tag = MakeTag("REFR");
                temporary.offset = file->GetFormOffset();
                temporary.reference = true;
                // NAM0 becomes a row with fixed text, which keeps its place among the references
                // as they come in the file.
                temporary.description = "____TEMP_REFS____";
                temporary.hasDescription = true;
                out.references.push_back(std::move(temporary));
            }
            // In a do-while loop `continue` still evaluates the condition, so NextChunk moves the
            // file on here and at the check below.
            continue;
        }
        if (out.has) continue;
        char text[400];
        if (tag == MakeTag("LAND") && chunk == MakeTag("INTV")) {
            const std::vector<std::uint8_t> data = ChunkBytes(file, 8);
            std::snprintf(text, sizeof text, "LAND - (%i, %i)", Int32At(&data[0]), Int32At(&data[4]));
            out = {true, text, {}};
        } else if (tag == MakeTag("SCPT") && chunk == MakeTag("SCHD")) {
            const std::vector<std::uint8_t> data = ChunkBytes(file, 32);
            // The name field is 32 bytes long and need not end in a zero, so strnlen stops at 32
            // and a name that fills the field is kept whole.
            out = {true,
                   std::string(reinterpret_cast<const char*>(data.data()),
                               strnlen(reinterpret_cast<const char*>(data.data()), 32)),
                   {}};
        } else if ((tag == MakeTag("SKIL") || tag == MakeTag("MGEF")) && chunk == MakeTag("INDX")) {
            const std::vector<std::uint8_t> data = ChunkBytes(file, 4);
            const int index = Int32At(&data[0]);
            out = {true,
                   tag == MakeTag("SKIL") ? IndexName(GetSkillName(index), "Skill", index)
                                          : IndexName(GetMagicEffectName(index), "Magic Effect", index),
                   {}};
        } else if (tag == MakeTag("ANIG") && chunk == MakeTag("AGSX")) {
            // Remembers the sex for the AGTY sub-record and leaves `has` false so that the walk
            // goes on. If AGTY comes first, that part of the text stays empty.
            name = ChunkBytes(file, 4)[0] == 0 ? "Male" : "Female";
            named = true;
        } else if (tag == MakeTag("ANIG") && chunk == MakeTag("AGTY")) {
            const int group = Int32At(ChunkBytes(file, 4).data());
            // The strings from the namer and from IndexName are temporaries that live until this
            // whole statement ends. Keeping one of their c_str() pointers in a variable before the
            // call would leave it dangling. With a first AGSX byte of 0, group 12 and no namer
            // set, the text is "BaseAnim Male - Group 12".
            std::snprintf(
                text, sizeof text, "BaseAnim %s - %s", named ? name.c_str() : "",
                IndexName(animationGroupNamer ? animationGroupNamer(group).c_str() : nullptr, "Group", group)
                    .c_str());
            out = {true, text, {}};
        } else if (tag == MakeTag("CMAP") && chunk == MakeTag("HEDR")) {
            // The text from the second byte may fill the data: it is ended here.
            const std::vector<std::uint8_t> data = ChunkBytes(file, 84);
            // The name takes at most 67 bytes, 1 to 67, because the two integers printed below
            // start at byte 68.
            const std::string mapName(reinterpret_cast<const char*>(&data[1]),
                                      strnlen(reinterpret_cast<const char*>(&data[1]), 67));
            // A first byte other than zero gives the name alone, while zero adds the two numbers,
            // as in "Name (3, -2)".
            if (data[0] != 0) {
                out = {true, mapName, {}};
            } else {
                std::snprintf(text, sizeof text, "%s (%d, %d)", mapName.c_str(), Int32At(&data[68]),
                              Int32At(&data[72]));
                out = {true, text, {}};
            }
        } else if (chunk == MakeTag("NAME") && tag != MakeTag("ANIG")) {
            // The usual case, where the record's NAME is its description. ANIG is kept out because
            // a NAME there would set `has` and shut out the AGTY text.
            out = {true, ChunkText(file), {}};
        }
    } while (file->NextChunk());
    // These two kinds get a fixed text after the loop, so it replaces whatever a NAME sub-record
    // gave.
    if (tag == MakeTag("FMAP"))
        out = {true, "Full Map", {}};
    else if (tag == MakeTag("XMAP"))
        out = {true, "Console Source Full Map", {}};
    else if (tag == MakeTag("CELL") && named) {
        // A cell without a NAME gets no description. An exterior named Coast at grid -2, 3 becomes
        // "Coast ( -2, 3 )", and an interior shows its name alone.
        char text[400];
        if (hasData && exterior)
            std::snprintf(text, sizeof text, "%s ( %i, %i )", name.c_str(), gridX, gridY);
        else
            std::snprintf(text, sizeof text, "%s", name.c_str());
        // Sets the two fields one by one, because assigning a new Described as above would throw
        // away the references collected in the loop.
        out.has = true;
        out.text = text;
    }
    return out;
}

// Compares without regard to case. A row without a description counts as empty text and so as less
// than any row with text.
int TextOrder(const FileDetailsList::Row& a, const FileDetailsList::Row& b) {
    return platform::CompareNoCase(a.hasDescription ? a.description : "",
                                   b.hasDescription ? b.description : "");
}

void CopyText(const LVITEMA& item, const std::string& text) {
    if (!item.pszText || item.cchTextMax <= 0) return;
    // strncpy writes no ending zero when the text fills the space, so the last byte is set by
    // hand. With a cchTextMax of 260, up to 259 characters are copied and byte 259 becomes the
    // zero.
    std::strncpy(item.pszText, text.c_str(), static_cast<size_t>(item.cchTextMax) - 1);
    item.pszText[item.cchTextMax - 1] = 0;
}

// The sort of the click running now (LVM_SORTITEMS passes one value).
struct SortRequest {
    const FileDetailsList* list;
    int key;
};

// The control passes the lParam values of two items, which are indexes into rows_ and not
// positions in the list.
int SortRows(LPARAM a, LPARAM b, LPARAM request) {
    const auto* r = reinterpret_cast<const SortRequest*>(request);
    return r->list->Compare(static_cast<int>(a), static_cast<int>(b), r->key);
}

} // namespace

void SetAnimationGroupNamer(AnimationGroupNamer namer) {
    animationGroupNamer = namer;
}

FileDetailsList::FileDetailsList(HWND list) : ListViewControl(list) {}

// Counts the row, stores it and adds its list item. A reference raises only references_, since its
// bytes are already part of the size of its cell record.
void FileDetailsList::AddRow(Row row) {
    const Group group = row.reference ? Cells : GroupOf(row.header.tag);
    if (row.reference) {
        ++references_;
    } else {
        ++statistics_[group].count;
        statistics_[group].kilobytes += row.header.size * 0.001;
    }
    rows_.push_back(std::move(row));
    // The index of the row just stored serves both as the item's position and as its lParam. The
    // position changes with sorting, but the lParam stays and leads back to the row.
    AddItem(static_cast<int>(rows_.size()) - 1, static_cast<LPARAM>(rows_.size() - 1));
}

// Starts over completely, so it can be called again for another file. The pointer is kept for
// ToggleIgnored, so the VRK3File has to outlive its use by the list. A null file or one that
// doesn't open leaves the columns with no rows.
void FileDetailsList::Analyze(VRK3File* file) {
    file_ = file;
    ClearStatusText(true);
    SetStatusText(2, "Analyzing file...");
    Clear();
    rows_.clear();
    AddColumn("ID", 50);
    AddColumn("Deleted", 25);
    AddColumn("Ignored", 25);
    AddColumn("Description", 250);
    AddColumn("Offset", 75);
    for (Statistic& statistic : statistics_)
        statistic = {};
    references_ = 0;
    sortKey_ = 0;
    if (!file || !file->Open(0, false)) {
        SetStatusText(2, "Analyzing file...Done!");
        return;
    }
    const std::uint32_t total = file->GetRecordCount();
    // Starts at -1 so that the first percentage, even 0, differs from it and is shown.
    int shownPercent = -1;
    std::uint32_t read = 0;
    // The test of `total` protects the division below, so a file that reports no records isn't
    // read at all.
    while (total > 0 && file->NextForm(false)) {
        Row row;
        row.header = file->GetFormHeader();
        row.offset = file->GetFormOffset();
        Described described = Describe(file);
        row.hasDescription = described.has;
        row.description = std::move(described.text);
        // The record goes in before its references, so an unsorted list shows a cell followed by
        // what it contains.
        AddRow(std::move(row));
        for (Row& reference : described.references)
            AddRow(std::move(reference));
        // Widened to 64 bits because `read` times 100 would overflow 32 bits from 42,949,673
        // records on. With 4000 records, the 50th gives 5000 / 4000, which is 1 percent. The
        // status text is sent only when the whole number changes, not for every record.
        const int percent = static_cast<int>(std::uint64_t(++read) * 100 / total);
        if (percent != shownPercent) {
            shownPercent = percent;
            char text[64];
            std::snprintf(text, sizeof text, "Analyzing file...%i%%.", percent);
            SetStatusText(2, text);
        }
    }
    file->Close();
    SetStatusText(2, "Analyzing file...Done!");
}

// Answers the control's request for the text of one cell, finding the row by the item's lParam so
// that the answer is right in any sort order. Requests for something other than text, or with an
// index outside rows_, are left unanswered.
void FileDetailsList::GetDisplayInfo(NMLVDISPINFOA* request) const {
    LVITEMA& item = request->item;
    if (item.lParam < 0 || static_cast<size_t>(item.lParam) >= rows_.size() || !(item.mask & LVIF_TEXT))
        return;
    const Row& row = rows_[static_cast<size_t>(item.lParam)];
    char text[32] = "";
    switch (item.iSubItem) {
    case 0:
        CopyText(item, TagText(row.header.tag).data());
        break;
    case 1:
        // The deleted mark takes precedence. The dash tells a reference from a record that is not
        // deleted.
        CopyText(item, (row.header.flags & kDeletedFlag) ? "D" : row.reference ? "-" : "");
        break;
    case 2:
        CopyText(item, (row.header.flags & kIgnoredFlag) ? "I" : "");
        break;
    case 3:
        CopyText(item, row.hasDescription ? row.description : "");
        break;
    case 4:
        std::snprintf(text, sizeof text, "%d", static_cast<int>(row.offset));
        CopyText(item, text);
        break;
    default:
        break;
    }
}

// Works out whether row a goes first under the positive key, then turns the result round for a
// negative one. For key 5 with offsets 900 and 300, `first` is true and the result is -1, so the
// greater offset comes first. Key -5 gives 1 for the same pair.
int FileDetailsList::Compare(int a, int b, int sortKey) const {
    if (a < 0 || b < 0 || static_cast<size_t>(a) >= rows_.size() || static_cast<size_t>(b) >= rows_.size())
        return 1;
    const Row& ra = rows_[static_cast<size_t>(a)];
    const Row& rb = rows_[static_cast<size_t>(b)];
    const int key = sortKey < 0 ? -sortKey : sortKey;
    bool first = false;
    switch (key) {
    case 1:
        first = platform::CompareNoCase(TagText(ra.header.tag).data(), TagText(rb.header.tag).data()) > 0;
        break;
    case 2:
        // Under the positive key, flagged rows come before unflagged ones. The ignored column
        // works the same way.
        first = (ra.header.flags & kDeletedFlag) && !(rb.header.flags & kDeletedFlag);
        break;
    case 3:
        first = (ra.header.flags & kIgnoredFlag) && !(rb.header.flags & kIgnoredFlag);
        break;
    case 4:
        first = TextOrder(ra, rb) > 0;
        break;
    case 5:
        first = ra.offset > rb.offset;
        break;
    default:
        break;
    }
    const int result = first ? -1 : 1;
    return sortKey < 0 ? -result : result;
}

void FileDetailsList::SortByColumn(int column) {
    // Keys start at 1 because 0 has no sign to carry the direction. Clicking column 4 gives 5, a
    // second click -5 and a third 5 again, while a click on another column starts with that
    // column's positive key.
    sortKey_ = sortKey_ == column + 1 ? -sortKey_ : column + 1;
    // A local is enough here, since SendMessageA returns only when the sort is finished and no
    // comparison runs after that.
    SortRequest request{this, sortKey_};
    SendMessageA(GetWindow(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&request),
                 reinterpret_cast<LPARAM>(&SortRows));
}

std::string FileDetailsList::StatisticsText() const {
    char text[1024];
    const Statistic* s = statistics_;
    // The arguments have to follow the order of the format text, a count and then a size for each
    // group. The reference count stands alone between Cells and Rest because it has no size.
    std::snprintf(
        text, sizeof text,
        "%i STATs....\t\t%.2f KB\n%i ACTIs....\t\t%.2f KB\n%i CONTs....\t\t%.2f KB\n%i NPCs....\t\t%.2f KB\n"
        "%i CREAs....\t\t%.2f KB\n%i LANDs....\t\t%.2f KB\n%i PGRDs....\t\t%.2f KB\n%i CELLs....\t\t%.2f KB\n"
        "\t%i REFRs\n%i the rest....\t\t%.2f KB\n\n",
        s[Statics].count, s[Statics].kilobytes, s[Activators].count, s[Activators].kilobytes,
        s[Containers].count, s[Containers].kilobytes, s[NPCs].count, s[NPCs].kilobytes, s[Creatures].count,
        s[Creatures].kilobytes, s[Lands].count, s[Lands].kilobytes, s[PathGrids].count,
        s[PathGrids].kilobytes, s[Cells].count, s[Cells].kilobytes, references_, s[Rest].count,
        s[Rest].kilobytes);
    return text;
}

void FileDetailsList::ShowStatistics() const {
    MessageBoxA(nullptr, StatisticsText().c_str(), "File Details", MB_OK);
}

// Flips the flag of each selected record on its own, so a mixed selection stays mixed with the
// marks swapped. The file is open only from the confirmed question to the end of the loop.
void FileDetailsList::ToggleIgnored() {
    if (!file_) return;
    const std::string question =
        std::string(
            "You have chosen to toggle the 'Ignore' flag on one or more items in the current file. Ignored "
            "objects are not loaded in from the file by the editor or game. ") +
        "This means that any object marked as Ignored will be lost during any Save, including a merge to "
        "master.\n\n" +
        "Do you wish to continue?\n";
    if (MessageBoxA(nullptr, question.c_str(), "Mark As Ignored?", MB_YESNO) == IDNO) return;
    if (!file_->Open(1, true)) return;
    for (int item = -1;;) {
        // Starting at -1 searches from the top, and every later call looks after the item found
        // last. The control returns -1 when no selected item is left.
        item = static_cast<int>(SendMessageA(GetWindow(), LVM_GETNEXTITEM, static_cast<WPARAM>(item),
                                             static_cast<LPARAM>(LVNI_SELECTED)));
        if (item < 0) break;
        LVITEMA query;
        query.mask = LVIF_PARAM;
        query.iItem = item;
        // Fetches the lParam because after a sort the item's position no longer matches its index
        // in rows_.
        SendMessageA(GetWindow(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
        if (query.lParam < 0 || static_cast<size_t>(query.lParam) >= rows_.size()) continue;
        Row& row = rows_[static_cast<size_t>(query.lParam)];
        // The offset of a reference row is that of its cell record, so writing here would
        // overwrite the cell's header.
        if (row.reference) continue;
        VRK3File::FormHeader header = row.header;
        header.flags ^= kIgnoredFlag;
        header.unused = 0;
        // The change is made on a copy, and the row takes it over only after the write succeeds,
        // so the list keeps showing what was last read or written. A failure is reported and the
        // loop goes on with the next item.
        if (!file_->WriteFormHeaderAt(header, row.offset)) {
            MessageBoxA(nullptr, "Toggle failed! File write failure!", "Toggle Ignore Error", MB_OK);
            continue;
        }
        row.header = header;
        RedrawItems(item, item);
    }
    file_->Close();
}

namespace {

// One for each open dialog, kept in its DWLP_USER slot and owned by the window until WM_DESTROY
// deletes it. The rectangles don't change after opening, because Layout measures from them.
struct FileDetailsState {
    std::unique_ptr<FileDetailsList> list;
    // At opening, in client coordinates.
    RECT client{};
    RECT records{};
    RECT moreInfo{};
    RECT close{};
};

// GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's
// client coordinates, so both corners are converted.
RECT ChildRect(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dialog, &a);
    ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// The list grows with the window from its top-left corner; the buttons keep
// their distance from the bottom and widen with the window.
void Layout(HWND dialog, FileDetailsState& state) {
    RECT now{};
    GetClientRect(dialog, &now);
    const int width0 = state.client.right > 0 ? state.client.right : 1;
    const double scale = static_cast<double>(now.right) / width0;
    const int dy = now.bottom - state.client.bottom;
    const RECT& l = state.records;
    const int rightMargin = state.client.right - l.right;
    const int gap = state.moreInfo.top - l.bottom;
    // The list's bottom edge follows the More Info button at the distance it had at opening. The
    // lower bound of 0 keeps a very small window from giving a negative size.
    MoveWindow(GetDlgItem(dialog, Control::RecordList), l.left, l.top,
               std::max(0, now.right - rightMargin - l.left),
               std::max(0, state.moreInfo.top + dy - gap - l.top), TRUE);
    // IDCANCEL is cast so that both pairs have the same type, which a braced list in a range-for
    // needs.
    for (auto [id, r] :
         {std::pair{Control::MoreInfo, state.moreInfo}, std::pair{static_cast<int>(IDCANCEL), state.close}})
        MoveWindow(GetDlgItem(dialog, id), static_cast<int>(r.left * scale), r.top + dy,
                   static_cast<int>((r.right - r.left) * scale), r.bottom - r.top, TRUE);
}

} // namespace

// The state is null for messages that come before WM_INITDIALOG and after WM_DESTROY, so handlers
// check it before use.
INT_PTR FileDetailsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<FileDetailsState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        state = new FileDetailsState;
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
        HWND list = GetDlgItem(dialog, Control::RecordList);
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        state->list = std::make_unique<FileDetailsList>(list);
        GetClientRect(dialog, &state->client);
        state->records = ChildRect(dialog, Control::RecordList);
        state->moreInfo = ChildRect(dialog, Control::MoreInfo);
        state->close = ChildRect(dialog, IDCANCEL);
        // The dialog's creation parameter is the file to show. It is read completely before this
        // message returns.
        state->list->Analyze(reinterpret_cast<VRK3File*>(lParam));
        return TRUE;
    }
    case WM_SIZE:
        if (state) Layout(dialog, *state);
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Only notifications from the record list are handled, since the casts below depend on the
        // kind of control that sent them.
        if (!state || !state->list || header->idFrom != static_cast<UINT_PTR>(Control::RecordList))
            return FALSE;
        if (header->code == LVN_GETDISPINFOA)
            state->list->GetDisplayInfo(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        else if (header->code == LVN_COLUMNCLICK)
            state->list->SortByColumn(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
        else if (header->code == LVN_KEYDOWN && reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE)
            state->list->ToggleIgnored();
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case Control::MoreInfo:
            if (state && state->list) state->list->ShowStatistics();
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // The list goes at closing while the state stays until WM_DESTROY, which is why the
            // other cases test state->list as well.
            if (state) state->list.reset();
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        // The slot is cleared before the delete, so a later message finds null and not a dangling
        // pointer.
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}
