/*
 * Checks the dialog that asks for a string. The shared scratch buffer carries the initial text in
 * and the entered text out, and a shared limit caps the length, so each test sets both before it
 * runs the dialog against a scripted answer.
 */
#include "records/EnterString.h"

#include "platform/MessageBox.h"
#include "records/ScratchBuffers.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Restores the shared limit after each test.
class Limit {
public:
    // The old limit is saved in the initializer, before the body overwrites it; the destructor
    // puts it back even when an ASSERT leaves the test early.
    explicit Limit(std::uint32_t limit) : saved_(EnterStringLimit) { EnterStringLimit = limit; }
    ~Limit() { EnterStringLimit = saved_; }

private:
    std::uint32_t saved_;
};

TEST(EnterString, AsksWithTheCaptionTheInitialTextAndTheLimit) {
    Limit limit(31);
    std::strcpy(ScratchBuffers::Buffer1(), "old_id");
    test::ModalAnswers answers;
    answers.Answer({win::IDOK, "new_id", 0});
    EXPECT_EQ(RunEnterStringDialog(nullptr, "New ID"), 1);
    EXPECT_STREQ(ScratchBuffers::Buffer1(), "new_id");
    ASSERT_EQ(answers.asked().size(), 1u);
    const platform::ModalRequest& request = answers.asked()[0];
    EXPECT_EQ(request.kind, platform::ModalRequest::Kind::EnterString);
    EXPECT_EQ(request.caption, "New ID");
    EXPECT_EQ(request.path, "old_id");
    EXPECT_EQ(request.type, 31u);
    EXPECT_EQ(request.defaultResult, win::IDCANCEL);
}

TEST(EnterString, AnswersWithinTheLimitAndTellsCancelAndEmptyApart) {
    Limit limit(5);
    struct Case {
        int button;
        std::string entered;
        int result;
        std::string buffer;
    };
    // With a limit of 5, "abcdefgh" is cut to "abcde". OK on an empty string and Cancel both
    // return 0, but the first empties the buffer and the second leaves "start" in it, which is how
    // a caller tells them apart. A null inside the text ends it, so three characters become "a".
    const Case cases[] = {
        {win::IDOK, "abcdefgh", 1, "abcde"},
        {win::IDOK, "", 0, ""},
        {win::IDCANCEL, "typed", 0, "start"},
        {win::IDOK, std::string("a\0b", 3), 1, "a"},
    };
    for (const Case& c : cases) {
        std::strcpy(ScratchBuffers::Buffer1(), "start");
        test::ModalAnswers answers;
        answers.Answer({c.button, c.entered, 0});
        EXPECT_EQ(RunEnterStringDialog(nullptr, nullptr), c.result) << c.entered;
        EXPECT_EQ(ScratchBuffers::Buffer1(), c.buffer) << c.entered;
        EXPECT_EQ(answers.asked()[0].caption, "Enter a string");
    }
}

// The limit may be larger than the buffer, so the buffer's size has to cap the copy as well: of
// 2000 characters, kSize - 1 remain and the last place holds the terminator.
TEST(EnterString, NeverWritesPastTheSharedBuffer) {
    Limit limit(100000);
    ScratchBuffers::Buffer1()[0] = 0;
    test::ModalAnswers answers;
    answers.Answer({win::IDOK, std::string(2000, 'x'), 0});
    EXPECT_EQ(RunEnterStringDialog(nullptr, "Long"), 1);
    EXPECT_EQ(std::strlen(ScratchBuffers::Buffer1()), ScratchBuffers::kSize - 1);
}

} // namespace
