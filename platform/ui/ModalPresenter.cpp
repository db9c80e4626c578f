// Real dialogs for the modal hook: message boxes and "Enter a string" as Qt
// dialogs. Questions of other kinds get their default answer here; richer
// presenters (file pickers, colours) chain in front of this one.
#include "platform/ui/Application.h"

#include "platform/MessageBox.h"
#include "platform/ModalHook.h"
#include "platform/ui/Windows.h"
#include "platform/ui/internal/Picture.h"
#include "platform/ui/internal/WindowObject.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

using namespace win;

namespace platform::ui {

namespace {

QWidget* ActiveParent() { return QApplication::activeWindow(); }

ModalAnswer ShowMessageBox(const ModalRequest& r) {
    QMessageBox box(ActiveParent());
    box.setWindowTitle(detail::ToQ(r.caption));
    box.setText(detail::ToQ(r.text));
    // Masking isolates the icon bits, so button and modality bits in the same value cannot disturb
    // the match; with no known icon the box shows none.
    switch (r.type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Button {
        const char* text;
        int id;
        QMessageBox::ButtonRole role;
    };
    std::vector<Button> buttons;
    switch (r.type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{"OK", IDOK, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{"&Abort", IDABORT, QMessageBox::RejectRole}, {"&Retry", IDRETRY, QMessageBox::AcceptRole}, {"&Ignore", IDIGNORE, QMessageBox::AcceptRole}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{"&Yes", IDYES, QMessageBox::YesRole}, {"&No", IDNO, QMessageBox::NoRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}};
        break;
    case MB_YESNO: buttons = {{"&Yes", IDYES, QMessageBox::YesRole}, {"&No", IDNO, QMessageBox::NoRole}}; break;
    case MB_RETRYCANCEL: buttons = {{"&Retry", IDRETRY, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}}; break;
    default: buttons = {{"OK", IDOK, QMessageBox::AcceptRole}}; break;
    }
    // This id serves twice: it picks the button that Enter presses and is the answer if no button
    // is recorded as clicked.
    int defaultId = DefaultMessageBoxResult(r.type);
    // Pairs each button with its id, since exec() does not return these ids for custom buttons.
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const Button& b : buttons) {
        QPushButton* pb = box.addButton(QString::fromLatin1(b.text), b.role);
        made.emplace_back(pb, b.id);
        if (b.id == defaultId)
            box.setDefaultButton(pb);
    }
    // Set before exec() because changing window flags hides a widget that is already visible.
    if (r.type & (MB_SYSTEMMODAL | MB_TOPMOST))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Blocks in a nested Qt loop, one level deeper than a waiting GetMessageA. OurLoopIsWaiting()
    // is then false, so posted messages are dispatched while the box is open and window procedures
    // can run before this returns.
    box.exec();
    ModalAnswer a;
    a.result = defaultId;
    bool hasCancel = false;
    for (auto& [button, id] : made) {
        if (box.clickedButton() == button)
            a.result = id;
        hasCancel = hasCancel || id == IDCANCEL;
    }
    // With no clicked button, MB_YESNOCANCEL gives IDCANCEL, while MB_YESNO has no such id and
    // gives defaultId.
    if (!box.clickedButton())
        a.result = hasCancel ? IDCANCEL : defaultId; // closed with Escape or the title bar
    return a;
}

ModalAnswer Present(const ModalRequest& r) {
    // Widgets need a QApplication; with none, or only a QCoreApplication, the request is answered
    // at once without blocking.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ModalAnswer a;
        a.result = r.defaultResult;
        return a;
    }
    switch (r.kind) {
    case ModalRequest::Kind::MessageBox:
        return ShowMessageBox(r);
    case ModalRequest::Kind::EnterString: {
        bool ok = false;
        // r.path supplies the initial text. An empty entry can still be accepted, so ok, not the
        // text, decides between IDOK and IDCANCEL.
        QString text = QInputDialog::getText(ActiveParent(), detail::ToQ(r.caption),
                                             detail::ToQ(r.text), QLineEdit::Normal,
                                             detail::ToQ(r.path), &ok);
        ModalAnswer a;
        a.result = ok ? IDOK : IDCANCEL;
        a.text = detail::FromQ(text);
        return a;
    }
    default: {
        ModalAnswer a;
        a.result = r.defaultResult;
        return a;
    }
    }
}

} // namespace

// The flag makes repeat calls harmless: a presenter set after the first call is not replaced by
// Present.
void InstallModalPresenter() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetModalPresenter(&Present);
}

// QApplication keeps the reference to argc and uses argv, so both must outlive it. An application
// object that already exists is kept.
void InitApplication(int& argc, char** argv) {
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
    InstallModalPresenter();
}

void SetProgramIcon(HICON icon) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A null icon leaves the current window icon unchanged.
    QIcon shown = IconOf(icon);
    if (!shown.isNull())
        QApplication::setWindowIcon(shown);
}

// Messages still queued are handled before the quit, because TakeMessage looks at the quit flag
// only once no queued message matches. PostQuitMessage(3) stores 3 in quitCode, which arrives as
// wParam of WM_QUIT, so this returns 3.
int RunEventLoop() {
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return static_cast<int>(m.wParam);
}

} // namespace platform::ui
