/*
 * Checks that a message box becomes a request to a hook, and who answers it. A handler is asked
 * first, then a presenter, and with neither the default button is the answer. Tests queue their
 * answers in a ModalAnswers scope, which turns both an unexpected question and an unused answer
 * into a test failure. The last three tests provoke those failures on purpose and catch them with
 * a reporter from gtest-spi.
 */
#include "platform/MessageBox.h"

#include "platform/ModalHook.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace win;

namespace {

TEST(MessageBox, AsksThroughTheHookWithCaptionTextAndStyle) {
    test::ModalAnswers answers;
    // The answer has to be queued before the box is asked, because the call returns it at once.
    answers.Answer(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "Save Warning", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(answers.asked().size(), 1u);
    const platform::ModalRequest& r = answers.asked()[0];
    EXPECT_EQ(r.kind, platform::ModalRequest::Kind::MessageBox);
    EXPECT_EQ(r.caption, "Save Warning");
    EXPECT_EQ(r.text, "Save changes?");
    EXPECT_EQ(r.type, MB_YESNO | MB_ICONQUESTION);
    // Without an MB_DEFBUTTON flag the first button is the default. It differs from the queued
    // IDNO, so the result above came from the answer and not from the default.
    EXPECT_EQ(r.defaultResult, IDYES);
}

TEST(MessageBox, DefaultAnswerIsTheDefaultButton) {
    // The default button is counted within the set that the type shows: the second of OK and
    // Cancel is Cancel, the third of Yes, No and Cancel is Cancel too. The last case shows that
    // icon and modality bits don't disturb the choice.
    struct Case {
        UINT type;
        int result;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_SYSTEMMODAL | MB_ICONEXCLAMATION | MB_YESNOCANCEL, IDYES},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DefaultMessageBoxResult(c.type), c.result) << c.type;
}

TEST(ModalHook, WithoutHandlerOrPresenterGivesTheDefaultAnswer) {
    // The handler is shared by the process, and the one in place fails a question nobody expects,
    // so it is taken out here and put back afterwards.
    const platform::ModalHandler saved = platform::SetModalHandler(nullptr);
    EXPECT_EQ(MessageBoxA(nullptr, "unattended", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO);
    platform::SetModalHandler(saved);
}

TEST(ModalHook, TheHandlerWinsOverThePresenter) {
    int presented = 0;
    // The presenter counts its calls through a reference to a local variable, so it must be
    // replaced before this test returns.
    const platform::ModalHandler savedPresenter = platform::SetModalPresenter([&](const platform::ModalRequest&) {
        ++presented;
        return platform::ModalAnswer{IDNO, {}, 0};
    });
    {
        test::ModalAnswers answers;
        answers.Answer(IDOK);
        EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDOK);
    }
    const platform::ModalHandler savedHandler = platform::SetModalHandler(nullptr);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNO), IDNO);
    platform::SetModalHandler(savedHandler);
    platform::SetModalPresenter(savedPresenter);
    // Two boxes were asked, but the first was answered by the handler, so the presenter ran once.
    EXPECT_EQ(presented, 1);
}

TEST(ModalAnswers, AnUnansweredQuestionFailsTheTest) {
    // Runs the check in a nested scope and reads the failure it records.
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The question still gets its default answer, so the code under test goes on. The
        // reporter's scope closes before the checks below, which therefore report to the real test
        // again.
        test::ModalAnswers answers;
        EXPECT_EQ(MessageBoxA(nullptr, "Nobody expects this", "Surprise", MB_YESNO), IDYES);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("Nobody expects this"), std::string::npos);
}

TEST(ModalAnswers, AnAnswerNeverAskedForFailsTheTest) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // An unused answer is noticed when this object is destroyed. It is declared after the
        // reporter and so destroyed before it, while failures are still being caught.
        test::ModalAnswers answers;
        answers.Answer(IDYES);
    }
    EXPECT_EQ(failures.size(), 1);
}

TEST(ModalAnswers, TheProcessHandlerFailsAQuestionOutsideAnyScope) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // No ModalAnswers exists here, so the question reaches the handler installed for the whole
        // process.
        MessageBoxA(nullptr, "stray", "Stray", MB_OK);
    }
    EXPECT_EQ(failures.size(), 1);
}

} // namespace
