// The classes every program has: the dialog class and the basic controls.
#include "platform/ui/internal/ProcWidget.h"
#include "platform/ui/internal/WindowObject.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

using namespace win;

namespace platform::ui {
void RegisterCommonControlClasses(); // CommonControls.cpp: list and tree views, bars, rich edit, MDI client
} // namespace platform::ui

namespace platform::ui::detail {

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterComboClass();
void RegisterListBoxClass();
void RegisterUpDownClass();

namespace {
QWidget* CreateDialogWidget(Window&, QWidget* parent) { return new ProcWidget(parent); }
} // namespace

void EnsureBuiltInClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    InstallModalPresenter();
    RegisterBuiltInClass(WC_DIALOG, &DefDlgProcA, &CreateDialogWidget, CS_DBLCLKS | CS_SAVEBITS);
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterComboClass();
    RegisterListBoxClass();
    RegisterUpDownClass();
    RegisterCommonControlClasses();
}

} // namespace platform::ui::detail
