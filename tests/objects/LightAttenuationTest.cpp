/*
 * Turns ini text into light settings and compares the constant, linear and quadratic terms
 * computed from them with hand-worked values. The first test covers the calculation alone: a table
 * row goes through an ini, the settings reader and ComputeAttenuation. The second applies settings
 * to a light object and moves the world from indoors to outdoors. The settings it sets are shared
 * state, so it puts the former ones back at the end.
 */
#include "objects/LightAttenuation.h"

#include "ObjectTestSupport.h"
#include "SceneLightTestSupport.h"
#include "objects/SceneLightAttachment.h"

#include <string>

namespace {

using namespace object_test;

// The ini text holds keys without their section header, which the loop adds. The expected terms
// stand in the order constant, linear, quadratic.
struct AttenuationCase {
    const char* ini;
    uint32_t radius;
    bool indoors;
    AttenuationTerms expected;
};

TEST(LightAttenuation, TermsFollowTheIniRules) {
    // The row with radius 256 uses this r as well, because its multiplier of 2.0 doubles the
    // radius: 16 / (512 * 512).
    const float r = 512.0f;
    const AttenuationCase cases[] = {
        {"", 512, false, {0, 0, 16 / 262144.0f}},
        {"", 512, true, {0, 0, 16 / 262144.0f}},
        {"UseConstant=1\r\nUseQuadratic=0\r\nOutQuadInLin=1\r\n", 512, true, {0, 3 / r, 0}},
        {"UseConstant=1\r\nUseQuadratic=0\r\nOutQuadInLin=1\r\n", 512, false, {0, 0, 16 / (r * r)}},
        {"UseConstant=1\r\nConstantValue=0.5\r\nUseQuadratic=0\r\n", 512, false, {0.5f, 0, 0}},
        // With every term switched off the quadratic one is used all the same.
        {"UseConstant=0\r\nUseLinear=0\r\nUseQuadratic=0\r\n", 512, false, {0, 0, 16 / (r * r)}},
        // A method out of range behaves like the default one.
        {"UseLinear=1\r\nUseQuadratic=0\r\nLinearMethod=7\r\n", 512, false, {0, 3 / r, 0}},
        {"UseLinear=1\r\nUseQuadratic=0\r\nLinearMethod=0\r\nLinearValue=2.5\r\n", 512, false, {0, 2.5f, 0}},
        {"QuadraticMethod=1\r\n", 512, false, {0, 0, 16 / r}},
        {"QuadraticMethod=9\r\n", 512, false, {0, 0, 16 / (r * r)}},
        // A radius multiplier of 0 counts as 1.0, others scale the radius.
        {"QuadraticRadiusMult=0\r\n", 512, false, {0, 0, 16 / (r * r)}},
        {"QuadraticRadiusMult=2.0\r\n", 256, false, {0, 0, 16 / (r * r)}},
        // A radius of 0 gives 0.01 where the method would divide by it.
        {"UseLinear=1\r\n", 0, false, {0, 0.01f, 0.01f}},
        {"QuadraticValue=oops\r\n", 512, false, {0, 0, 0}},
    };
    for (const AttenuationCase& c : cases) {
        GameFolder game;
        game.SetIni(std::string("[LightAttenuation]\r\n") + c.ini);
        const AttenuationTerms terms =
            ComputeAttenuation(ReadLightAttenuationSettings(), c.radius, c.indoors);
        EXPECT_FLOAT_EQ(terms.constant, c.expected.constant) << c.ini << c.indoors;
        EXPECT_FLOAT_EQ(terms.linear, c.expected.linear) << c.ini << c.indoors;
        EXPECT_FLOAT_EQ(terms.quadratic, c.expected.quadratic) << c.ini << c.indoors;
    }
}

TEST(LightAttenuation, ASceneLightTakesTheTermsOfTheWorldItStandsIn) {
    light_test::FakeWorld world;
    const LightAttenuationSettings kept = GetLightAttenuationSettings();
    LightAttenuationSettings inLinear;
    inLinear.outQuadInLin = true;
    inLinear.useQuadratic = false;
    SetLightAttenuationSettings(inLinear);
    RefPtr<NiPointLight> light = new NiPointLight;
    // Taken before the first change, to show that setting the terms raises the revision.
    const unsigned revision = light->GetRevision();
    world.indoors = true;
    SetLightAttenuation(light, 100);
    // 3 / 100, the indoor linear term for a radius of 100.
    EXPECT_FLOAT_EQ(light->GetLinearAttenuation(), 0.03f);
    EXPECT_FLOAT_EQ(light->GetQuadraticAttenuation(), 0.0f);
    EXPECT_GT(light->GetRevision(), revision);
    // The same light is now outdoors: its linear term must go back to 0 instead of staying at
    // 0.03, and the quadratic one becomes 16 / (100 * 100).
    world.indoors = false;
    SetLightAttenuation(light, 100);
    EXPECT_FLOAT_EQ(light->GetLinearAttenuation(), 0.0f);
    EXPECT_FLOAT_EQ(light->GetQuadraticAttenuation(), 0.0016f);
    SetLightAttenuationSettings(kept);
}

} // namespace
