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
#include "platform/ui/Resources.h"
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

#include <algorithm>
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

// Group boxes and frames hold other controls, and an up-down control sits on
// the edge of its buddy; only the rest must not meet.
bool IsContainer(const Placed& control) {
    if (qobject_cast<QGroupBox*>(control.widget)) return true;
    char className[64] = {};
    GetClassNameA(control.hwnd, className, sizeof className);
    if (std::string(className) == "msctls_updown32" || std::string(className) == "SysTabControl32") return true;
    return std::string(control.widget->metaObject()->className()) == "QFrame";
}

std::string TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
    return std::string();
}

// The room the control's text needs, in pixels (0 when it needs none or
// wraps into the room it has).
int WidthWanted(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty()) return 0;
        if (label->wordWrap()) {
            // A wrapping label needs room for its longest word (lines break at spaces
            // and after a slash) and height for its lines.
            int longest = 0;
            for (const QString& word : QString(label->text()).replace('/', "/ ").split(' ', Qt::SkipEmptyParts))
                longest = std::max(longest, label->fontMetrics().horizontalAdvance(word));
            if (longest > label->width()) return longest;
            return label->heightForWidth(label->width()) <= label->height() + 1 ? 0 : label->width() + 1;
        }
        return label->sizeHint().width();
    }
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget) ||
        qobject_cast<QPushButton*>(widget)) {
        auto* button = static_cast<QAbstractButton*>(widget);
        if (button->text().isEmpty() || button->text() == "ICON") return 0;
        const int extra = qobject_cast<QPushButton*>(widget) ? 8 : 20; // the box or the button's edges
        return button->fontMetrics().horizontalAdvance(button->text()) + extra;
    }
    return 0;
}

// Controls that share their room because their dialog shows one or the other
// (Text Search's topic and response lists take turns with the other tabs'
// list), by template.
struct InTurn {
    const char* dialog;
    int first, second;
};
constexpr InTurn kShownInTurn[] = {
    {"233", 1018, 1019}, {"233", 1018, 1951}, {"233", 1018, 1952},
    // The Dialogue window shows the quest boxes for journal topics in place of the sex condition.
    {"151", 1463, 1006}, {"151", 1084, 1006}, {"151", 1084, 1007}, {"151", 1084, 1008},
};

bool ShownInTurn(const std::string& dialog, int a, int b) {
    for (const InTurn& pair : kShownInTurn)
        if (dialog == pair.dialog && ((a == pair.first && b == pair.second) || (a == pair.second && b == pair.first)))
            return true;
    return false;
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
        EXPECT_LE(WidthWanted(control.widget), control.widget->width())
            << "control " << control.id << " cuts \"" << TextOf(control.widget) << "\"";
    }
    // The pages of a tab control share its room: its dialog shows one at a time.
    std::vector<QRect> tabs;
    for (const Placed& control : controls) {
        char className[64] = {};
        GetClassNameA(control.hwnd, className, sizeof className);
        if (std::string(className) == "SysTabControl32") tabs.push_back(control.rect);
    }
    auto onOneTab = [&](const Placed& a, const Placed& b) {
        for (const QRect& tab : tabs)
            if (tab.contains(a.rect) && tab.contains(b.rect)) return true;
        return false;
    };
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Placed &a = controls[i], &b = controls[j];
            if (IsContainer(a) || IsContainer(b) || onOneTab(a, b) || ShownInTurn(name, a.id, b.id)) continue;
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

TEST_F(DialogLayout, EveryDialogTemplateShowsItsControlsWholeAndApart) {
    const std::vector<std::string> names = platform::ui::DialogTemplateNames();
    ASSERT_GT(names.size(), 50u);
    for (const std::string& name : names) {
        if (name == "235") continue; // the splash picture: its procedure sizes the window to the bitmap
        // A page (a child template) is shown inside a host window of its size.
        HWND host = nullptr;
        if (platform::ui::FindDialogTemplate(name.c_str())->style & WS_CHILD) {
            host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1200, 900, nullptr, nullptr, nullptr, nullptr);
            ShowWindow(host, SW_SHOW);
        }
        HWND dialog = CreateDialogParamA(nullptr, name.c_str(), host, &PlainDlgProc, 0);
        ASSERT_NE(dialog, nullptr) << name;
        ShowWindow(dialog, SW_SHOW);
        ui::ProcessEvents(20);
        if (!ControlsOf(dialog).empty()) CheckLayout(dialog, name); // windows that make their own children
        Keep(dialog, "template-" + name);
        DestroyWindow(host ? host : dialog);
    }
}

} // namespace
