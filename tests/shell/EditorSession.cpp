#include "tests/shell/EditorSession.h"

#include "SampleModels.h"
#include "SampleRecords.h"
#include "platform/Registry.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "shell/ShellState.h"
#include "shell/Startup.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace test {

SampleGame::SampleGame() : dir_(TempDir::MakeCurrent), previousRegistry_(platform::RegistryFile()) {
    platform::SetRegistryFile(dir_.Path("registry.reg"));
    // No models but the base animations, which every game folder has for
    // its NPCs to play (the load reports each group they lack).
    EXPECT_TRUE(WriteSampleBaseAnimations(dir_.path()));
    EXPECT_TRUE(WriteSampleRecords(dir_.path()));
}

SampleGame::~SampleGame() {
    platform::SetRegistryFile(previousRegistry_);
}

void SampleGame::AddIni(const std::string& lines) const {
    std::ofstream ini(dir_.Path("Quenlith.ini"), std::ios::app);
    ini << "\r\n" << lines << "\r\n";
}

int RunEditor(const std::string& commandLine, const std::function<void()>& driver) {
    InstallEditorServices();
    SetProcessCommandLine("\"/usr/bin/kostrel\" " + commandLine);
    bool driven = false;
    // The driver acts once the start-up is over and the main loop runs.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!MainLoopRunning || driven) return;
        driven = true;
        poll.stop();
        driver();
    });
    poll.start();
    const int result =
        ::WinMain(win::GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), win::SW_SHOWNORMAL);
    EXPECT_TRUE(driven || result == 0);
    platform::ui::test::ProcessEvents();
    return result;
}

void CloseEditor() {
    if (MainWindow) win::SendMessageA(MainWindow, win::WM_CLOSE, 0, 0);
}

std::string MainTitle() {
    char text[300] = {};
    win::GetWindowTextA(MainWindow, text, sizeof text);
    return text;
}

} // namespace test
