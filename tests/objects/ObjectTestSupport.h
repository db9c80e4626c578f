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
        fake.selectComboString = [](win::HWND, int id, const char* text) { current_->texts[id] = text; };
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
