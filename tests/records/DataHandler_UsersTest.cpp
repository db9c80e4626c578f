/*
 * Checks how the data handler gets from an object to its users: the persistent reference to it,
 * the references and list records that are marked when it is edited, and the two statistics
 * reports. Objects enter through the handler, while references are appended straight to one of a
 * cell's two lists, so each test decides which list a lookup has to search. The reports are read
 * back as the text of a message box that a scripted answer closes.
 */
#include "records/DataHandler.h"

#include "CellFixtures.h"
#include "platform/MessageBox.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace store_test;

class UsersTest : public CellsTest {
protected:
    // Clears the modified flag after adding, so that a later IsModified check sees only what the
    // call under test has marked.
    TestObject* Add(const char* tag, const char* id) {
        auto* object = new TestObject();
        object->SetTag(Tag4(tag));
        object->SetID(id);
        EXPECT_TRUE(handler_.AddNewObject(object));
        object->SetModified(false);
        return object;
    }
};

// The guard's reference is found without a report, although nothing sets the guard persistent. The
// barrel's reference is found too, but adds a report until SetPersistent(true) is called. The
// report count runs on through the test, so it has to stay at 1 after the last barrel lookup.
TEST_F(UsersTest, FindsAPersistentReferenceAndWarnsForAnObjectThatIsNot) {
    TestObject* barrel = Add("STAT", "barrel");
    TestObject* guard = Add("NPC_", "guard");
    auto* cell = static_cast<TestCell*>(handler_.CreateInteriorCell("room"));
    auto* barrelRef = new TestReference(barrel);
    cell->references[0].Append(barrelRef);
    auto* guardRef = new TestReference(guard);
    cell->references[1].Append(guardRef);
    EXPECT_EQ(handler_.FindPersistentReference("guard"), guardRef);
    EXPECT_EQ(reports_.Count(), 0);
    EXPECT_EQ(handler_.FindPersistentReference("BARREL"), barrelRef);
    EXPECT_EQ(reports_.Count(), 1);
    barrel->SetPersistent(true);
    EXPECT_EQ(handler_.FindPersistentReference("barrel"), barrelRef);
    EXPECT_EQ(reports_.Count(), 1);
    EXPECT_EQ(handler_.FindPersistentReference("nothing"), nullptr);
}

TEST_F(UsersTest, MarksTheReferencesAndTheRegisteredUsersOfAnEditedObject) {
    TestObject* sword = Add("WEAP", "sword");
    TestObject* list = Add("LEVI", "weapons");
    TestObject* other = Add("LEVI", "armors");
    list->refID = "sword";
    auto* cell = static_cast<TestCell*>(handler_.CreateInteriorCell("room"));
    auto* reference = new TestReference(sword);
    cell->references[0].Append(reference);
    // The use test is chosen by the user's tag: it is asked whether a LEVI record uses the edited
    // object. Here "weapons" names the sword and is marked, while "armors" does not and stays
    // unmarked.
    SetObjectUseTest(Tag4("LEVI"), [](VRK3Object* user, VRK3Object* object) {
        return static_cast<TestObject*>(user)->refID == object->GetID();
    });
    handler_.MarkObjectUsersModified(sword);
    // The use test is set through a free function and not on the handler, so it is taken out here
    // to keep it from reaching other tests.
    SetObjectUseTest(Tag4("LEVI"), nullptr);
    EXPECT_TRUE(reference->IsModified());
    EXPECT_TRUE(list->IsModified());
    EXPECT_FALSE(other->IsModified());
}

TEST_F(UsersTest, ReportsObjectStatisticsByKind) {
    Add("STAT", "a");
    Add("STAT", "b");
    Add("WEAP", "c");
    test::ModalAnswers answers;
    answers.Answer(win::IDOK);
    handler_.ReportObjectStatistics();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "Object Data");
    const std::string& text = answers.asked()[0].text;
    // A reverse search from position 0 can match only at the very start, so ACTI has to be the
    // first line, and a kind without objects is still listed with 0.
    EXPECT_EQ(text.rfind("ACTI:\t\t0\n", 0), 0u);
    EXPECT_NE(text.find("STAT:\t\t2\n"), std::string::npos);
    EXPECT_NE(text.find("WEAP:\t\t1\n"), std::string::npos);
    EXPECT_NE(text.find("\n\n\nTOTAL...\t\t3\n"), std::string::npos);
}

TEST_F(UsersTest, ReportsReferenceStatisticsOverBothLists) {
    TestObject* wall = Add("STAT", "wall");
    auto* cell = static_cast<TestCell*>(handler_.CreateInteriorCell("room"));
    // One reference goes into each list; a report that walked a single list would count 1 instead
    // of 2.
    cell->references[0].Append(new TestReference(wall));
    cell->references[1].Append(new TestReference(wall));
    test::ModalAnswers answers;
    answers.Answer(win::IDOK);
    handler_.ReportReferenceStatistics();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "Reference Data");
    EXPECT_NE(answers.asked()[0].text.find("STAT::\t\t2\n"), std::string::npos);
    EXPECT_NE(answers.asked()[0].text.find("...with locks:\t\t0\n"), std::string::npos);
    EXPECT_NE(answers.asked()[0].text.find("\nTOTAL...\t\t2\n"), std::string::npos);
}

} // namespace
