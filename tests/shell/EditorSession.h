#pragma once
// Running the editor inside a test: a sample game folder as the current
// directory with a registry of its own, and the editor's WinMain with a
// driver that acts once the main loop runs and ends the editor.
#include "tests/support/TempDir.h"

#include <functional>
#include <string>

namespace test {

// The sample folder (ini file, "Data Files" with "Quenlith.qvm" and
// "Sample.qvp"), the current directory for the scope, and a fresh registry
// file in it (a first start of the editor).
class SampleGame {
public:
    SampleGame();
    ~SampleGame();
    SampleGame(const SampleGame&) = delete;
    SampleGame& operator=(const SampleGame&) = delete;

    const TempDir& dir() const { return dir_; }
    std::string Path(const std::string& relative) const { return dir_.Path(relative); }
    // Appends lines to Quenlith.ini.
    void AddIni(const std::string& lines) const;

private:
    TempDir dir_;
    std::string previousRegistry_;
};

// Runs WinMain with the command line; `driver` is called once the editor's
// main loop runs and must end the editor (CloseEditor). Returns WinMain's result.
int RunEditor(const std::string& commandLine, const std::function<void()>& driver);
// WM_CLOSE to the main window, as the close box sends it.
void CloseEditor();
// The main window's title.
std::string MainTitle();

} // namespace test
