#pragma once
// The modal "File Details" dialog (template 180): every record of one data
// file with its tag, deleted and ignored marks, a description and its offset,
// sortable by any column; the record statistics ("More Info"); and the
// "Ignore" mark of records, toggled in the file with the Delete key.
#include "shell/ListViewControl.h"

#include "platform/ui/ListView.h"

#include "records/VRK3File.h"

#include <string>
#include <vector>

constexpr int kFileDetailsTemplate = 180;
namespace FileDetailsControl {
constexpr int RecordList = 1018;
constexpr int MoreInfo = 1016;
} // namespace FileDetailsControl

class FileDetailsList : public ListViewControl {
public:
    struct Row {
        VRK3File::FormHeader header; // tag, size, flags of the record
        std::uint32_t offset = 0;
        bool hasDescription = false;
        std::string description;
        bool reference = false; // a reference inside a cell record
    };
    // Per record group: how many and their size in kilobytes (1000 bytes).
    enum Group {
        Statics,
        Activators,
        Containers,
        NPCs,
        Creatures,
        Lands,
        PathGrids,
        Cells,
        Rest,
        GroupCount
    };
    struct Statistic {
        int count = 0;
        double kilobytes = 0;
    };

    explicit FileDetailsList(win::HWND list);

    // Reads every record of the file into the list; progress in status part 2.
    void Analyze(VRK3File* file);
    void GetDisplayInfo(win::NMLVDISPINFOA* request) const;
    // -1 when row a goes before row b for the sort key (column + 1, negated
    // for the other direction), else 1.
    int Compare(int a, int b, int sortKey) const;
    // A click on a column: the first sorts from the greatest down, the next
    // from the least up.
    void SortByColumn(int column);
    // The statistics box ("More Info").
    std::string StatisticsText() const;
    void ShowStatistics() const;
    // Flips the ignored mark of the selected records in the file, after asking.
    void ToggleIgnored();

    const std::vector<Row>& rows() const { return rows_; }
    const Statistic& statistic(Group group) const { return statistics_[group]; }
    int referenceCount() const { return references_; }

private:
    void AddRow(Row row);

    VRK3File* file_ = nullptr;
    std::vector<Row> rows_;
    Statistic statistics_[GroupCount];
    int references_ = 0;
    int sortKey_ = 0;
};

win::INT_PTR FileDetailsDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// The name the record list gives an animation group by its number, from the
// animation groups' own table once it exists ("Group 12" until then).
using AnimationGroupNamer = std::string (*)(int group);
void SetAnimationGroupNamer(AnimationGroupNamer namer);
