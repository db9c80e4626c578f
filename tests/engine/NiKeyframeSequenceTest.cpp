/*
 * Builds a keyframe sequence from a stream helper and checks that controllers and target names are
 * paired by position. The helper holds controllers in one list and extra data in another, where
 * the text keys come first and the names follow in controller order, so swapping two names would
 * change the pairing.
 */
#include "engine/NiKeyframeSequence.h"

#include <gtest/gtest.h>

#include "engine/NiKeyframeController.h"
#include "engine/NiNode.h"
#include "engine/NiSequenceStreamHelper.h"
#include "engine/NiStringExtraData.h"

TEST(NiKeyframeSequence, PairsEachControllerWithTheNameOfItsObject) {
    RefPtr<NiSequenceStreamHelper> helper = new NiSequenceStreamHelper;
    RefPtr<NiKeyframeController> arm = new NiKeyframeController, leg = new NiKeyframeController;
    helper->AppendController(arm);
    helper->AppendController(leg);
    RefPtr<NiTextKeyExtraData> keys = new NiTextKeyExtraData;
    keys->m_keys = {{0.5f, "Idle: Start"}};
    helper->AppendExtraData(keys);
    helper->AppendExtraData(new NiStringExtraData("Bip01 Arm"));
    helper->AppendExtraData(new NiStringExtraData("Bip01 Leg"));

    auto sequence = NiKeyframeSequence::CreateFromObject(helper, "Special Anim");
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetName(), "Special Anim");
    ASSERT_EQ(sequence->GetTracks().size(), 2u);
    EXPECT_EQ(sequence->GetTracks()[0].target, "Bip01 Arm");
    EXPECT_EQ(sequence->GetTracks()[0].controller.Get(), arm.Get());
    EXPECT_EQ(sequence->GetTracks()[1].target, "Bip01 Leg");
    EXPECT_EQ(sequence->GetTextKeys(), keys.Get());

    // A NiNode is not a stream helper, so the result is null; a file that cannot be read also
    // fills the error string.
    EXPECT_EQ(NiKeyframeSequence::CreateFromObject(MakeRef<NiNode>().Get(), "x"), nullptr);
    std::string error;
    EXPECT_EQ(NiKeyframeSequence::CreateFromFile("no such file.kf", "x", &error), nullptr);
    EXPECT_FALSE(error.empty());
}
