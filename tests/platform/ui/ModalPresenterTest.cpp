/*
 * Checks that win::MessageBoxA, with no modal handler set, shows a QMessageBox and returns the id
 * of the clicked button. Each click is queued before the blocking call, so it runs from the event
 * loop that the open box keeps going.
 */
#include "platform/MessageBox.h"
#include "platform/ModalHook.h"
#include "platform/ui/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Clicks the button with this text on the message box once it is up.
void ClickWhenShown(const QString& button, QString* seenText) {
    QTimer::singleShot(0, [button, seenText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // Queues another try, until a message box is the active modal widget.
            ClickWhenShown(button, seenText);
            return;
        }
        *seenText = box->windowTitle() + "|" + box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove('&') == button)
                b->click();
    });
}

TEST(ModalPresenter, ShowsAMessageBoxAndAnswersTheClickedButton) {
    platform::ui::InstallModalPresenter();
    platform::ModalHandler saved = platform::SetModalHandler(nullptr); // let the presenter answer
    QString seen;
    ClickWhenShown("No", &seen);
    int r = win::MessageBoxA(nullptr, "Save changes to plugin file?", "Save Plugin?", win::MB_YESNOCANCEL | win::MB_ICONQUESTION);
    ClickWhenShown("OK", &seen);
    int ok = win::MessageBoxA(nullptr, "Done", "Info", win::MB_OK);
    platform::SetModalHandler(saved);
    EXPECT_EQ(r, win::IDNO);
    EXPECT_EQ(ok, win::IDOK);
    // The second box overwrote the text of the first.
    EXPECT_EQ(seen, QStringLiteral("Info|Done"));
}

} // namespace
