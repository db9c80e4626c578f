/*
 * Checks the question asked when a master's object is made persistent, and what the dialog helpers
 * do without a window. The question is answered by a script, and its effect is read from the
 * modified flag of a reference placed in a cell.
 */
#include "records/DialogControls.h"

#include "CellFixtures.h"
#include "platform/MessageBox.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

namespace {

using namespace store_test;

TEST_F(CellsTest, MakingAMasterObjectPersistentOffersToAlterItsReferences) {
    auto* barrel = new TestObject();
    barrel->SetID("barrel");
    ASSERT_TRUE(handler_.AddNewObject(barrel));
    auto* cell = static_cast<TestCell*>(handler_.CreateInteriorCell("room"));
    auto* reference = new TestReference(barrel);
    cell->references[0].Append(reference);

    WarnPersistentMaster(barrel); // not from a master: no question
    barrel->SetFromMaster(true);
    test::ModalAnswers answers;
    // The answers are used up in order: the first warning gets No and leaves the reference
    // unmarked, the second gets Yes and marks it. The call before SetFromMaster asks nothing,
    // hence two questions for three calls.
    answers.Answer(win::IDNO).Answer(win::IDYES);
    WarnPersistentMaster(barrel);
    EXPECT_FALSE(reference->IsModified());
    WarnPersistentMaster(barrel);
    EXPECT_TRUE(reference->IsModified());
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].caption, "Alter References?");
    EXPECT_NE(answers.asked()[0].text.find("the master object 'barrel' as persistent"), std::string::npos);
    EXPECT_NE(answers.asked()[0].text.find("\n\nDo you want to alter all references to 'barrel'?"), std::string::npos);
}

TEST(DialogControls, WithoutAWindowingLayerControlsReadEmpty) {
    DialogSetText(nullptr, DialogControl::ID, "x");
    EXPECT_EQ(DialogGetText(nullptr, DialogControl::ID), "");
    EXPECT_FALSE(DialogIsChecked(nullptr, DialogControl::Blocked));
}

} // namespace
