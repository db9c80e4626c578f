#pragma once
// Shared helpers of the object record tests: records read from hand-made file
// bytes, records saved to bytes, quiet warning counts and a fake dialog.
#include "records/DialogControls.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/Warnings.h"
#include "tests/records/DataFileBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace object_test {

using namespace datafile_test;

class QuietReports {
public:
    QuietReports() : quiet_(WarningsQuiet), start_(WarningCount) { WarningsQuiet = true; }
    ~QuietReports() { WarningsQuiet = quiet_; }
    long Count() const { return static_cast<long>(WarningCount) - static_cast<long>(start_); }

private:
    bool quiet_;
    std::uint32_t start_;
};

// Loads the one record of `record` (bytes) into form; the game folder is current.
inline bool LoadRecord(VRK3Form& form, const std::string& record) {
    WriteFileBytes("Data Files/In.qvp", HeaderRecord() + record);
    VRK3File file("Data Files\\", "In.qvp");
    if (!file.Open(0)) return false;
    if (!file.NextForm(false)) return false;
    return form.Load(&file);
}

// What form.Save writes, without the file's header record.
inline std::string SaveRecord(VRK3Form& form) {
    VRK3File file("Data Files\\", "Out.qvp");
    if (!file.CreateVRK("Data Files\\", "Out.qvp", 1)) return {};
    file.WriteHeader();
    file.SetRecordCount(0);
    form.Save(&file);
    file.WriteRecordCount();
    if (!file.Close()) return {};
    const std::string bytes = ReadFileBytes("Data Files/Out.qvp");
    const size_t headerSize = 16 + U32At(bytes, 4);
    return bytes.size() > headerSize ? bytes.substr(headerSize) : std::string();
}

inline std::string Text(const char* text) {
    return std::string(text, std::char_traits<char>::length(text) + 1);
}

// The entries of a combo box, list box or list view of the fake dialog.
struct FakeList {
    struct Entry {
        std::string text;
        intptr_t data = 0;
        bool selected = false;
    };
    std::vector<Entry> entries;
    int current = -1;
    std::vector<std::pair<std::string, int>> columns;

    int Find(const char* text) const {
        for (size_t i = 0; i < entries.size(); ++i)
            if (strncasecmp(entries[i].text.c_str(), text, std::char_traits<char>::length(text)) == 0)
                return static_cast<int>(i);
        return -1;
    }
    bool Has(int index) const { return index >= 0 && static_cast<size_t>(index) < entries.size(); }
};

// A dialog of controls by id, installed for the scope of a test.
class FakeDialog {
public:
    FakeDialog() {
        current_ = this;
        DialogControlServices fake;
        fake.setText = [](win::HWND, int id, const char* text) { current_->texts[id] = text; };
        fake.getText = [](win::HWND, int id, int) { return current_->texts[id]; };
        fake.setChecked = [](win::HWND, int id, bool on) { current_->checks[id] = on; };
        fake.isChecked = [](win::HWND, int id) { return current_->checks[id]; };
        fake.selectComboString = [](win::HWND, int id, const char* text) {
            FakeList& list = current_->lists[id];
            if (list.entries.empty()) {
                current_->texts[id] = text;
                return;
            }
            const int found = list.Find(text);
            if (found < 0) return;
            list.current = found;
            current_->texts[id] = list.entries[static_cast<size_t>(found)].text;
        };
        fake.resetList = [](win::HWND, int id) {
            current_->lists[id].entries.clear();
            current_->lists[id].current = -1;
        };
        fake.addListEntry = [](win::HWND, int id, const char* text, intptr_t data) {
            current_->lists[id].entries.push_back({text ? text : "", data, false});
            return static_cast<int>(current_->lists[id].entries.size()) - 1;
        };
        fake.getListCount = [](win::HWND, int id) {
            return static_cast<int>(current_->lists[id].entries.size());
        };
        fake.getListData = [](win::HWND, int id, int index) -> intptr_t {
            const FakeList& list = current_->lists[id];
            return list.Has(index) ? list.entries[static_cast<size_t>(index)].data : -1;
        };
        fake.getListText = [](win::HWND, int id, int index) {
            const FakeList& list = current_->lists[id];
            return list.Has(index) ? list.entries[static_cast<size_t>(index)].text : std::string();
        };
        fake.findListEntry = [](win::HWND, int id, const char* text) {
            return current_->lists[id].Find(text);
        };
        fake.getListSelection = [](win::HWND, int id) { return current_->lists[id].current; };
        fake.selectListEntry = [](win::HWND, int id, int index) {
            FakeList& list = current_->lists[id];
            list.current = list.Has(index) ? index : -1;
            if (list.Has(index)) current_->texts[id] = list.entries[static_cast<size_t>(index)].text;
        };
        fake.setListEntrySelected = [](win::HWND, int id, int index, bool on) {
            FakeList& list = current_->lists[id];
            if (list.Has(index)) list.entries[static_cast<size_t>(index)].selected = on;
        };
        fake.isListEntrySelected = [](win::HWND, int id, int index) {
            const FakeList& list = current_->lists[id];
            return list.Has(index) && list.entries[static_cast<size_t>(index)].selected;
        };
        fake.resetListColumns = [](win::HWND, int id) { current_->lists[id].columns.clear(); };
        fake.addListColumn = [](win::HWND, int id, const char* title, int width) {
            current_->lists[id].columns.emplace_back(title, width);
        };
        fake.enableControl = [](win::HWND, int id, bool on) { current_->enabled[id] = on; };
        fake.enableChildControls = [](win::HWND, bool on) {
            current_->allEnabled = on;
            current_->enabled.clear();
        };
        fake.warnPersistentMaster = [](VRK3Object*) { ++current_->persistentWarnings; };
        previous_ = SetDialogControlServices(fake);
    }
    ~FakeDialog() {
        SetDialogControlServices(previous_);
        current_ = nullptr;
    }
    // Picks the entry of a list whose text begins with the text, as the user would.
    bool Pick(int id, const char* text) {
        FakeList& list = lists[id];
        const int found = list.Find(text);
        if (found < 0) return false;
        list.current = found;
        texts[id] = list.entries[static_cast<size_t>(found)].text;
        return true;
    }
    bool IsEnabled(int id) const {
        const auto found = enabled.find(id);
        return found == enabled.end() ? allEnabled : found->second;
    }

    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::map<int, bool> enabled;
    std::map<int, FakeList> lists;
    bool allEnabled = true;
    int persistentWarnings = 0;

private:
    static inline FakeDialog* current_ = nullptr;
    DialogControlServices previous_;
};

} // namespace object_test
