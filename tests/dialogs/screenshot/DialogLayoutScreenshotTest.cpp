// The object edit dialogs, the reference panel, the Sounds dialog and Sound
// Pick on a real X server with its fonts: every control inside its dialog,
// none on top of another, every text shown whole. With
// KOSTREL_KEEP_SCREENSHOT_DIR set, each dialog's picture is kept there.
#include "dialogs/DialogControlServices.h"
#include "dialogs/ObjectDialog.h"
#include "dialogs/SoundsDialog.h"
#include "objects/ObjectKinds.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/internal/WindowObject.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "tests/records/DataFileBytes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

INT_PTR PlainDlgProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

struct Placed {
    HWND hwnd;
    int id;
    QRect rect; // in the dialog's client area
    QWidget* widget;
};

std::vector<Placed> ControlsOf(HWND dialog) {
    std::vector<Placed> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        QWidget* widget = platform::ui::detail::WidgetOf(child);
        if (!widget || !widget->isVisibleTo(widget->window())) continue;
        RECT r;
        GetWindowRect(child, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        MapWindowPoints(nullptr, dialog, corners, 2);
        controls.push_back(
            {child, GetDlgCtrlID(child),
             QRect(QPoint(corners[0].x, corners[0].y), QPoint(corners[1].x - 1, corners[1].y - 1)), widget});
    }
    return controls;
}

// Group boxes and frames hold other controls; only the rest must not meet.
bool IsContainer(const Placed& control) {
    if (qobject_cast<QGroupBox*>(control.widget)) return true;
    return std::string(control.widget->metaObject()->className()) == "QFrame";
}

std::string TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
    return std::string();
}

// Whether the control shows all of its text in the room it has.
bool TextFits(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty()) return true;
        if (label->wordWrap()) return label->heightForWidth(label->width()) <= label->height() + 1;
        return label->sizeHint().width() <= label->width();
    }
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget) ||
        qobject_cast<QPushButton*>(widget)) {
        auto* button = static_cast<QAbstractButton*>(widget);
        if (button->text().isEmpty() || button->text() == "ICON") return true;
        const int wanted = button->fontMetrics().horizontalAdvance(button->text());
        const int extra = qobject_cast<QPushButton*>(widget) ? 8 : 20; // the box or the button's edges
        return wanted + extra <= button->width();
    }
    return true;
}

void CheckLayout(HWND dialog, const std::string& name) {
    SCOPED_TRACE(name);
    RECT client;
    GetClientRect(dialog, &client);
    const QRect area(0, 0, client.right, client.bottom);
    const std::vector<Placed> controls = ControlsOf(dialog);
    ASSERT_FALSE(controls.empty());
    for (const Placed& control : controls) {
        EXPECT_TRUE(area.contains(control.rect))
            << "control " << control.id << " \"" << TextOf(control.widget) << "\" leaves the dialog";
        EXPECT_TRUE(TextFits(control.widget))
            << "control " << control.id << " cuts \"" << TextOf(control.widget) << "\"";
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Placed &a = controls[i], &b = controls[j];
            if (IsContainer(a) || IsContainer(b)) continue;
            EXPECT_FALSE(a.rect.intersects(b.rect))
                << "controls " << a.id << " \"" << TextOf(a.widget) << "\" and " << b.id << " \""
                << TextOf(b.widget) << "\" overlap";
        }
}

void Keep(HWND hwnd, const std::string& name) {
    if (const char* dir = std::getenv("KOSTREL_KEEP_SCREENSHOT_DIR"))
        ui::GrabToFile(hwnd, std::string(dir) + "/" + name + ".png");
}

class DialogLayout : public ::testing::Test {
protected:
    DialogLayout() {
        RegisterObjectKinds();
        InstallDialogControlServices();
        handler_ = std::make_unique<DataHandler>();
    }
    ~DialogLayout() override { handler_->ClearData(); }

    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
};

TEST_F(DialogLayout, EveryObjectDialogShowsItsControlsWholeAndApart) {
    const char* kinds[] = {"WEAP", "ARMO", "CLOT", "MISC", "INGR", "STAT", "LOCK", "APPA",
                           "BOOK", "CONT", "PROB", "ACTI", "BODY", "LIGH", "REPA", "DOOR"};
    for (const char* kind : kinds) {
        OBJECT_DIALOG_PARAMS params;
        params.tag = kind[0] | (kind[1] << 8) | (kind[2] << 16) | (static_cast<std::uint32_t>(kind[3]) << 24);
        HWND dialog = OpenObjectDialog(nullptr, params);
        ASSERT_NE(dialog, nullptr) << kind;
        ui::ProcessEvents(50);
        CheckLayout(dialog, kind);
        Keep(dialog, std::string("object-") + kind);
        DestroyWindow(dialog);
    }
}

TEST_F(DialogLayout, TheReferencePanelAndTheSoundDialogsShowTheirControlsWholeAndApart) {
    for (int templateId : {141, kSoundsTemplate, kSoundPickTemplate}) {
        HWND host = nullptr;
        HWND dialog = nullptr;
        if (templateId == 141) {
            host = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kSoundsTemplate), nullptr, &PlainDlgProc, 0);
            dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(templateId), host, &PlainDlgProc, 0);
            RECT r;
            GetWindowRect(dialog, &r);
            MoveWindow(host, 0, 0, r.right - r.left, r.bottom - r.top, TRUE);
            ShowWindow(dialog, SW_SHOW);
            ShowWindow(host, SW_SHOW);
        } else {
            dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(templateId), nullptr, &PlainDlgProc, 0);
            ShowWindow(dialog, SW_SHOW);
        }
        ASSERT_NE(dialog, nullptr) << templateId;
        ui::ProcessEvents(50);
        CheckLayout(dialog, std::to_string(templateId));
        Keep(dialog, "template-" + std::to_string(templateId));
        DestroyWindow(host ? host : dialog);
    }
}

} // namespace
