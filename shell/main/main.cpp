// The editor program. Start-up grows here as the shell lands.
#include "dialogs/DialogControlServices.h"
#include "objects/ObjectKinds.h"
#include "platform/media/QtSoundOutput.h"
#include "platform/SystemTime.h"
#include "records/Archives.h"
#include "records/Warnings.h"

using namespace win;

namespace {

// The program-flow log starts with who ran the editor.
void LogUserAndComputer() {
    char name[260];
    DWORD size = sizeof name;
    if (!GetUserNameA(name, &size))
        return;
    LogProgramFlow("VRK Editor");
    LogProgramFlow("Computer Name: %s", name);
}

} // namespace

int main() {
    InitLogFiles();
    InitArchives();
    RegisterObjectKinds();
    InstallDialogControlServices();
    platform::media::InstallSoundOutput();
    LogUserAndComputer();
    ShutdownArchives();
    CleanUpWarningsLog();
    return 0;
}
