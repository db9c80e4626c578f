// The kinds the loader finds by tag: every registered tag gives its latest
// registration, an unregistered one none, however many kinds there are and
// however their tags fall together in the look-up.
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

VRK3Form* MakeFirst() {
    return nullptr;
}
VRK3Form* MakeSecond() {
    return nullptr;
}

// Tags no record kind of the editor uses: "q" and three letters and digits.
std::uint32_t TestTag(int number) {
    const char text[5] = {'q', char('0' + number / 100), char('a' + number / 10 % 10),
                          char('0' + number % 10), 0};
    return MakeTag(text);
}

TEST(RecordKinds, FindGivesTheLatestRegistrationOfEveryTagAsKindsComeAndGo) {
    struct Case {
        int registered; // kinds registered
        int dropped;    // of those, the first ones unregistered again
    };
    // Up to a few, many (tags landing on the same places), and enough for the
    // table to grow once and twice.
    const Case cases[] = {{1, 0}, {5, 2}, {200, 100}, {256, 0}, {257, 0}, {400, 350}, {400, 400}, {700, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.registered << " registered, " << c.dropped << " dropped");
        for (int i = 0; i < c.registered; ++i)
            RegisterRecordKind({TestTag(i), &MakeFirst});
        // Registered again: the later registration holds, at the same place.
        const RecordKind* before = FindRecordKind(TestTag(0));
        ASSERT_NE(before, nullptr);
        RegisterRecordKind({TestTag(0), &MakeSecond});
        EXPECT_EQ(FindRecordKind(TestTag(0)), before);
        EXPECT_EQ(FindRecordKind(TestTag(0))->make, &MakeSecond);
        // Refused: no tag, or no make function.
        RegisterRecordKind({0, &MakeFirst});
        RegisterRecordKind({TestTag(999), nullptr});
        for (int i = 0; i < c.dropped; ++i)
            UnregisterRecordKind(TestTag(i));
        for (int i = 0; i < 1000; ++i) {
            const RecordKind* kind = FindRecordKind(TestTag(i));
            if (i >= c.dropped && i < c.registered) {
                ASSERT_NE(kind, nullptr) << i;
                EXPECT_EQ(kind->tag, TestTag(i)) << i;
                EXPECT_EQ(kind->make, i == 0 ? &MakeSecond : &MakeFirst) << i;
            } else {
                EXPECT_EQ(kind, nullptr) << i;
            }
        }
        EXPECT_EQ(FindRecordKind(0), nullptr);
        for (int i = 0; i < c.registered; ++i)
            UnregisterRecordKind(TestTag(i));
        EXPECT_EQ(FindRecordKind(TestTag(c.registered - 1)), nullptr);
    }
}

} // namespace
