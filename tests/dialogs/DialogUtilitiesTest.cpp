// Clamped edit fields and the clamped number readers of dialog controls.
#include "dialogs/DialogUtilities.h"

#include "platform/ui/Resources.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// These must match the ids written as plain numbers in the template text below.
constexpr int kField = 1001;
constexpr int kOther = 1002;

class DialogUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::ui::AddResourceScript(R"(
            DialogUtilitiesTest DIALOG 0, 0, 160, 60
            STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE
            BEGIN
                EDITTEXT 1001, 7, 7, 100, 12, ES_AUTOHSCROLL
                EDITTEXT 1002, 7, 25, 100, 12, ES_AUTOHSCROLL
            END)",
                                                    &error))
            << error;
        // No dialog procedure is given, so whatever happens to the text in these tests comes from
        // the edit fields and the functions under test.
        dialog_ = CreateDialogParamA(nullptr, "DialogUtilitiesTest", nullptr, nullptr, 0);
        ASSERT_NE(dialog_, nullptr);
        field_ = GetDlgItem(dialog_, kField);
    }
    void TearDown() override { DestroyWindow(dialog_); }

    // Asks the window for its text as program code would, in contrast to ui::ShownText, which
    // stands for what the user sees. Longer texts are cut to 63 characters.
    std::string Read() {
        char text[64];
        GetWindowTextA(field_, text, sizeof text);
        return text;
    }

    HWND dialog_ = nullptr;
    HWND field_ = nullptr;
};

TEST_F(DialogUtilitiesTest, AClampedFieldKeepsItsNumberInRange) {
    struct Case {
        float min, max;
        bool whole;
        const char* typed;
        const char* shown;
    };
    // A whole field shows no decimals, the others show two: 12.5 becomes "12.50" and -0.456
    // becomes "-0.46". Text that is no number ends up as 0 here.
    const Case cases[] = {
        {0, 255, true, "300", "255"}, {0, 255, true, "abc", "0"},       {0, 255, true, "-4", "0"},
        {0, 255, true, "17", "17"},   {0, 100, false, "12.5", "12.50"}, {-1, 1, false, "-0.456", "-0.46"},
    };
    // The field is made a clamped one once; each case then only replaces its range and number
    // format.
    ClampEditField(field_, 0, 255, true);
    for (const Case& c : cases) {
        SetEditFieldClamp(field_, c.min, c.max, c.whole);
        ui::Focus(field_);
        ui::Type(field_, c.typed);
        // Read before the field loses the focus, the text is already clamped.
        EXPECT_EQ(Read(), c.shown) << c.typed;
        ui::LeaveControl(field_);
        EXPECT_EQ(ui::ShownText(field_), c.shown) << c.typed;
    }
    // A plain edit is made a clamped one by setting its range.
    HWND other = GetDlgItem(dialog_, kOther);
    SetEditFieldClamp(other, 1, 10, true);
    // No ClampEditField was called for this field, yet 42 comes back as the upper limit 10.
    SetWindowTextA(other, "42");
    char text[16];
    GetWindowTextA(other, text, sizeof text);
    EXPECT_STREQ(text, "10");
}

TEST_F(DialogUtilitiesTest, AControlThatCannotBeClampedIsReported) {
    test::ModalAnswers answers;
    // The report is a message box, so an answer must be waiting before the call is made.
    answers.Answer(IDYES);
    ClampEditField(nullptr, 0, 1, true);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_NE(answers.asked()[0].text.find("Could not clamp values in dialog edit field."),
              std::string::npos);
}

TEST_F(DialogUtilitiesTest, WholeNumbersAreReadClamped) {
    struct Case {
        std::int32_t min, max;
        const char* text;
        std::int32_t value;
    };
    // A lone minus counts as 0 and is then clamped, giving 0 in -5..5 but 1 in 1..10. Empty or
    // unreadable text gives the lower limit, so "x" in -5..5 is -5 and not 0. 4000000000 does not
    // fit into 32 signed bits and still ends at the upper limit 5. Blanks around a number are
    // ignored.
    const Case cases[] = {
        {-5, 5, "-", 0},         {-5, 5, "--", 0}, {-5, 5, "-9", -5}, {-5, 5, "x", -5},
        {-5, 5, "", -5},         {-5, 5, "3", 3},  {1, 10, "", 1},    {1, 10, "x", 1},
        {1, 10, "12", 10},       {1, 10, "-3", 1}, {1, 10, "-", 1},   {0, 5, "4000000000", 5},
        {-100, 100, " 42 ", 42},
    };
    for (const Case& c : cases) {
        SetWindowTextA(field_, c.text);
        EXPECT_EQ(GetDlgItemIntClamped(dialog_, kField, c.min, c.max), c.value)
            << "\"" << c.text << "\" in " << c.min << ".." << c.max;
    }
}

TEST_F(DialogUtilitiesTest, DecimalsAreReadRoundedAndClamped) {
    struct Case {
        float min, max;
        const char* text;
        float value;
    };
    // Values are rounded to two decimals: 0.456 gives 0.46 and -0.454 gives -0.45. Unreadable text
    // gives the lower limit, which the range 2..9 tells apart from a plain 0.
    const Case cases[] = {
        {0, 1, "0.456", 0.46f}, {0, 1, "", 0},    {0, 1, "7", 1},
        {0, 1, "abc", 0},       {2, 9, "abc", 2}, {-1, 1, "-0.454", -0.45f},
    };
    for (const Case& c : cases) {
        SetWindowTextA(field_, c.text);
        EXPECT_FLOAT_EQ(GetDlgItemFloatClamped(dialog_, kField, c.min, c.max), c.value)
            << "\"" << c.text << "\"";
    }
}

} // namespace
