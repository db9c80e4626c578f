#pragma once
// Shared helpers of the object record tests: records read from hand-made file
// bytes, records saved to bytes, quiet warning counts and a fake dialog.
#include "records/BoundObject.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/LinkList.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/Warnings.h"
#include "tests/records/DataFileBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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

// Writes the records as the plug-in "Test.qvp" of the game folder and loads it
// as the active file.
inline bool LoadPlugin(DataHandler& handler, const std::string& records) {
    WriteFileBytes("Data Files/Test.qvp", HeaderRecord() + records);
    handler.buildFileList("Data Files\\");
    VRK3File* file = handler.FindFile("Test.qvp");
    if (!file) return false;
    file->SetSelected(true);
    file->SetActive(true);
    return handler.LoadSelectedFiles();
}

// The records of a saved data file, without its header record.
inline std::string RecordsOf(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    const size_t headerSize = 16 + U32At(bytes, 4);
    return bytes.size() > headerSize ? bytes.substr(headerSize) : std::string();
}

inline std::string Text(const char* text) {
    return std::string(text, std::char_traits<char>::length(text) + 1);
}

// The tag of four characters.
inline uint32_t TagOf(const char* text) {
    uint32_t tag = 0;
    std::memcpy(&tag, text, 4);
    return tag;
}

// A record of a kind that has no class of its own here (a script, a sound,
// an enchantment, a body part, a creature), found by its ID.
class TestForm : public VRK3Form {
public:
    TestForm(const char* tag, const char* id) : id_(id) { SetTag(TagOf(tag)); }
    const char* GetID() override { return id_.c_str(); }

private:
    std::string id_;
};

// A sound the loader can read (NAME is its ID), for the kinds that name sounds;
// registered for the scope of a test.
class TestSound : public VRK3Form {
public:
    bool Load(VRK3File* file) override {
        SetFlags(file->GetFormFlags());
        std::string text;
        if (file->GetChunkTag() == MakeTag("NAME")) file->GetChunkText(text, 32);
        id_ = text;
        return true;
    }
    bool Save(VRK3File* file) override {
        WriteHeader(file);
        file->WriteChunk(MakeTag("NAME"), id_.c_str(), static_cast<uint32_t>(id_.size() + 1));
        file->CloseForm();
        return true;
    }
    const char* GetID() override { return id_.c_str(); }

    class Registered {
    public:
        Registered() {
            RecordKind kind;
            kind.tag = MakeTag("SOUN");
            kind.make = []() -> VRK3Form* { return new TestSound(); };
            RegisterRecordKind(kind);
        }
        ~Registered() { UnregisterRecordKind(MakeTag("SOUN")); }
    };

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

// A dialog of controls by id, installed for the scope of a test. Combo boxes
// hold entries (text and item data) once a test adds them.
class FakeDialog {
public:
    struct Entry {
        std::string text;
        std::intptr_t data = 0;
    };

    FakeDialog() {
        current_ = this;
        DialogControlServices fake;
        fake.setText = [](win::HWND, int id, const char* text) { current_->texts[id] = text; };
        fake.getText = [](win::HWND, int id, int) { return current_->texts[id]; };
        fake.setChecked = [](win::HWND, int id, bool on) { current_->checks[id] = on; };
        fake.isChecked = [](win::HWND, int id) { return current_->checks[id]; };
        fake.selectComboString = [](win::HWND, int id, const char* text) {
            current_->texts[id] = text;
            current_->Select(id, [&](const Entry& entry) {
                return strncasecmp(entry.text.c_str(), text, std::char_traits<char>::length(text)) == 0;
            });
        };
        fake.selectComboExact = [](win::HWND, int id, const char* text) {
            current_->Select(id,
                             [&](const Entry& entry) { return strcasecmp(entry.text.c_str(), text) == 0; });
        };
        fake.selectComboIndex = [](win::HWND, int id, int index) { current_->SelectIndex(id, index); };
        fake.getComboData = [](win::HWND, int id, std::intptr_t* data) {
            const auto& entries = current_->combos[id];
            const int index = current_->Selected(id);
            if (index < 0 || index >= static_cast<int>(entries.size())) return false;
            *data = entries[static_cast<size_t>(index)].data;
            return true;
        };
        fake.resetCombo = [](win::HWND, int id) {
            current_->combos[id].clear();
            current_->SelectIndex(id, -1);
        };
        fake.listViewReset = [](win::HWND, int id) {
            current_->columns[id].clear();
            current_->rows[id].clear();
        };
        fake.listViewAddColumn = [](win::HWND, int id, const char* title, int width, int format) {
            current_->columns[id].push_back(std::string(title) + "/" + std::to_string(width) + "/" +
                                            std::to_string(format));
        };
        fake.listViewAddRow = [](win::HWND, int id, std::intptr_t data) {
            current_->rows[id].push_back(data);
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
    bool IsEnabled(int id) const {
        const auto found = enabled.find(id);
        return found == enabled.end() ? allEnabled : found->second;
    }
    // Adds an entry to a combo box, as the dialog procedure's fillers do.
    void Add(int id, const std::string& text, std::intptr_t data) { combos[id].push_back({text, data}); }
    template <class Pointer> void Add(int id, const std::string& text, Pointer* data) {
        Add(id, text, reinterpret_cast<std::intptr_t>(data));
    }
    // The index of the selected entry, -1 for none.
    int Selected(int id) const {
        const auto found = selected.find(id);
        return found == selected.end() ? -1 : found->second;
    }
    std::string SelectedText(int id) const {
        const int index = Selected(id);
        const auto found = combos.find(id);
        if (found == combos.end() || index < 0 || index >= static_cast<int>(found->second.size())) return {};
        return found->second[static_cast<size_t>(index)].text;
    }
    void SelectIndex(int id, int index) {
        selected[id] = index;
        texts[id] = SelectedText(id);
    }
    template <class Test> void Select(int id, Test&& test) {
        const auto& entries = combos[id];
        for (size_t i = 0; i < entries.size(); ++i)
            if (test(entries[i])) {
                SelectIndex(id, static_cast<int>(i));
                return;
            }
        if (!entries.empty()) SelectIndex(id, -1);
    }

    std::map<int, std::vector<Entry>> combos;
    std::map<int, int> selected;
    std::map<int, std::vector<std::string>> columns;
    std::map<int, std::vector<std::intptr_t>> rows;
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::map<int, bool> enabled;
    bool allEnabled = true;
    int persistentWarnings = 0;

private:
    static inline FakeDialog* current_ = nullptr;
    DialogControlServices previous_;
};

} // namespace object_test
