#pragma once
// Shared helpers of the object record tests: records read from hand-made file
// bytes, records saved to bytes, quiet warning counts and a fake dialog.
#include "objects/ObjectKinds.h"
#include "records/BoundObject.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/LinkList.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/Warnings.h"
#include "tests/records/DataFileBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <strings.h>
#include <utility>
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

// Writes "Data Files/<name>" by hand: a header (master or plug-in) and the records.
inline void WriteDataFile(const std::string& name, const std::string& records, bool master = false) {
    WriteFileBytes("Data Files/" + name,
                   Record("VRK3", Subrecord("HEDR", HeaderData(300, master ? 1u : 0u, 0))) + records);
}

// Loads files of the game folder's "Data Files" into the store: only the
// named ones selected, `active` (if any) as the active file.
inline bool LoadDataFiles(DataHandler& handler, std::initializer_list<const char*> names,
                          const char* active = nullptr) {
    handler.buildFileList("Data Files\\");
    for (PtrListNode* node = handler.GetFileList()->Head(); node; node = node->next) {
        node->As<VRK3File>()->SetSelected(false);
        node->As<VRK3File>()->SetActive(false);
    }
    for (const char* name : names) {
        VRK3File* file = handler.FindFile(name);
        if (!file) return false;
        file->SetSelected(true);
        if (active && std::string(name) == active) file->SetActive(true);
    }
    return handler.LoadSelectedFiles();
}

// A game folder, the object kinds registered and a store with its built-in
// tables, the current one for the scope.
class GameDataStore : public ::testing::Test {
protected:
    GameDataStore() {
        RegisterObjectKinds();
        handler_ = std::make_unique<DataHandler>();
    }
    void TearDown() override { handler_->ClearData(); }
    DataHandler& Store() { return *handler_; }

    GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
};

inline std::string SaveRecordThrough(VRK3Form& form) {
    return SaveRecord(form, true);
}

// Writes the records as the plug-in "Test.qvp" of the game folder and loads it
// as the active file.
inline bool LoadPlugin(DataHandler& handler, const std::string& records) {
    WriteDataFile("Test.qvp", records);
    return LoadDataFiles(handler, {"Test.qvp"}, "Test.qvp");
}

// The records of a saved data file, without its header record.
inline std::string RecordsOf(const std::string& path) {
    return RecordsAfterHeader(ReadFileBytes(path));
}

// The tag of four characters.
inline uint32_t TagOf(const char* text) {
    uint32_t tag = 0;
    std::memcpy(&tag, text, 4);
    return tag;
}

// A record of a kind that has no class of its own here (a script, a body
// part, a creature), found by its ID.
class TestForm : public VRK3Form {
public:
    TestForm(const char* tag, const char* id) : id_(id) { SetTag(TagOf(tag)); }
    const char* GetID() override { return id_.c_str(); }

private:
    std::string id_;
};

class TestObject : public BoundObject {
public:
    TestObject(const char* tag, const char* id, float weight = 0.0f) : weight_(weight) {
        SetTag(TagOf(tag));
        SetID(id);
    }
    float GetWeight() override { return weight_; }

private:
    float weight_;
};

// A store in a scratch game folder, for the tests of exports and imports.
class ObjectStore : public ::testing::Test {
protected:
    void TearDown() override { handler_.ClearData(); }
    // A new record of the kind in the store, not marked modified.
    template <class Kind> Kind* Add(const char* id) {
        auto* object = new Kind();
        object->SetID(id);
        EXPECT_TRUE(handler_.AddNewObject(object));
        object->SetModified(false);
        return object;
    }

    GameFolder game_;
    DataHandler handler_;
};

inline std::string Text(const char* text) {
    return std::string(text, std::char_traits<char>::length(text) + 1);
}

// A dialog of controls by id, installed for the scope of a test. Combo and
// list boxes hold entries with their item data; a control with entries shows
// the selected one's text.
class FakeDialog {
public:
    struct Entry {
        std::string text;
        std::intptr_t data = 0;
        bool selected = false; // the mark of a multiple-selection list
    };

    FakeDialog() {
        current_ = this;
        DialogControlServices fake;
        fake.setText = [](win::HWND, int id, const char* text) { current_->texts[id] = text; };
        fake.getText = [](win::HWND, int id, int) { return current_->texts[id]; };
        fake.setChecked = [](win::HWND, int id, bool on) { current_->checks[id] = on; };
        fake.isChecked = [](win::HWND, int id) { return current_->checks[id]; };
        fake.selectComboString = [](win::HWND, int id, const char* text) {
            current_->SelectString(id, text);
        };
        fake.selectComboExact = [](win::HWND, int id, const char* text) {
            const std::vector<Entry>& list = current_->entries[id];
            int found = -1;
            for (size_t index = 0; index < list.size() && found < 0; ++index)
                if (strcasecmp(list[index].text.c_str(), text) == 0) found = static_cast<int>(index);
            current_->Select(id, found);
        };
        fake.selectListString = [](win::HWND, int id, const char* text) { current_->SelectString(id, text); };
        // A list view's rows are its entries too, as the entry services reach them.
        fake.listViewReset = [](win::HWND, int id) {
            current_->columns[id].clear();
            current_->rows[id].clear();
            current_->entries[id].clear();
            current_->Select(id, -1);
        };
        fake.listViewAddColumn = [](win::HWND, int id, const char* title, int width, int format) {
            current_->columns[id].push_back(std::string(title) + "/" + std::to_string(width) + "/" +
                                            std::to_string(format));
        };
        fake.listViewAddRow = [](win::HWND, int id, std::intptr_t data) {
            current_->rows[id].push_back(data);
            current_->entries[id].push_back({"", data});
        };
        fake.enableControl = [](win::HWND, int id, bool on) { current_->enabled[id] = on; };
        fake.isControlEnabled = [](win::HWND, int id) { return current_->IsEnabled(id); };
        fake.resetContent = [](win::HWND, int id) {
            current_->entries[id].clear();
            current_->Select(id, -1);
        };
        fake.addEntry = [](win::HWND, int id, const char* text, std::intptr_t data) {
            current_->entries[id].push_back({text, data});
            return static_cast<int>(current_->entries[id].size()) - 1;
        };
        fake.selectEntry = [](win::HWND, int id, int index) { current_->Select(id, index); };
        fake.getSelectedEntry = [](win::HWND, int id) {
            const auto found = current_->selection.find(id);
            return found == current_->selection.end() ? -1 : found->second;
        };
        fake.getEntryData = [](win::HWND, int id, int index) -> std::intptr_t {
            const std::vector<Entry>& list = current_->entries[id];
            return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].data
                                                                       : 0;
        };
        fake.getEntryCount = [](win::HWND, int id) { return static_cast<int>(current_->entries[id].size()); };
        fake.getEntryText = [](win::HWND, int id, int index) {
            const std::vector<Entry>& list = current_->entries[id];
            return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].text
                                                                       : std::string();
        };
        fake.findEntry = [](win::HWND, int id, const char* text) { return current_->Find(id, text); };
        fake.setEntrySelected = [](win::HWND, int id, int index, bool on) {
            std::vector<Entry>& list = current_->entries[id];
            if (index >= 0 && index < static_cast<int>(list.size()))
                list[static_cast<size_t>(index)].selected = on;
        };
        fake.isEntrySelected = [](win::HWND, int id, int index) {
            const std::vector<Entry>& list = current_->entries[id];
            return index >= 0 && index < static_cast<int>(list.size()) &&
                   list[static_cast<size_t>(index)].selected;
        };
        fake.sendToDialog = [](win::HWND, unsigned message, std::uintptr_t,
                               std::intptr_t lParam) -> std::intptr_t {
            current_->messages.emplace_back(message, lParam ? reinterpret_cast<const char*>(lParam) : "");
            return 0;
        };
        fake.getUserData = [](win::HWND) { return current_->userData; };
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
    bool IsEnabled(int id) const {
        const auto found = enabled.find(id);
        return found == enabled.end() ? allEnabled : found->second;
    }
    // Selects an entry as a user does (the text shown follows).
    void Select(int id, int index) {
        const std::vector<Entry>& list = entries[id];
        if (index < 0 || index >= static_cast<int>(list.size())) {
            selection[id] = -1;
            if (!list.empty() || index < 0) texts[id].clear();
            return;
        }
        selection[id] = index;
        texts[id] = list[static_cast<size_t>(index)].text;
    }
    // The first entry that begins with the text, as the windowing layer finds
    // it; a control without entries only shows the text.
    void SelectString(int id, const char* text) {
        const std::vector<Entry>& list = entries[id];
        if (list.empty()) {
            texts[id] = text;
            return;
        }
        for (size_t index = 0; index < list.size(); ++index)
            if (list[index].text.compare(0, std::char_traits<char>::length(text), text) == 0) {
                Select(id, static_cast<int>(index));
                return;
            }
    }
    // The first entry that begins with the text, without regard to case; -1 for none.
    int Find(int id, const char* text) {
        const std::vector<Entry>& list = entries[id];
        for (size_t index = 0; index < list.size(); ++index)
            if (strncasecmp(list[index].text.c_str(), text, std::char_traits<char>::length(text)) == 0)
                return static_cast<int>(index);
        return -1;
    }
    // Adds an entry to a combo box, as the dialog procedure's fillers do.
    void Add(int id, const std::string& text, std::intptr_t data) { entries[id].push_back({text, data}); }
    template <class Pointer> void Add(int id, const std::string& text, Pointer* data) {
        Add(id, text, reinterpret_cast<std::intptr_t>(data));
    }
    std::string SelectedText(int id) {
        const auto found = selection.find(id);
        if (found == selection.end() || found->second < 0) return {};
        return entries[id][static_cast<size_t>(found->second)].text;
    }
    // Selects the entry with the item data (false when there is none).
    bool SelectData(int id, std::intptr_t data) {
        const std::vector<Entry>& list = entries[id];
        for (size_t index = 0; index < list.size(); ++index)
            if (list[index].data == data) {
                Select(id, static_cast<int>(index));
                return true;
            }
        return false;
    }
    // The selected entry's position, -1 for none.
    int Selected(int id) const {
        const auto found = selection.find(id);
        return found == selection.end() ? -1 : found->second;
    }
    std::intptr_t SelectedData(int id) {
        const auto found = selection.find(id);
        if (found == selection.end() || found->second < 0) return -12345;
        return entries[id][static_cast<size_t>(found->second)].data;
    }

    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::map<int, bool> enabled;
    bool allEnabled = true;
    int persistentWarnings = 0;
    std::map<int, std::vector<Entry>> entries;
    std::map<int, int> selection;
    std::map<int, std::vector<std::string>> columns; // list views' "title/width/format"
    std::map<int, std::vector<std::intptr_t>> rows;
    std::vector<std::pair<unsigned, std::string>> messages;
    std::intptr_t userData = 0;

private:
    static inline FakeDialog* current_ = nullptr;
    DialogControlServices previous_;
};

} // namespace object_test
