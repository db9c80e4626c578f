/*
 * Works out how strongly a light fades from its radius and a set of rules. Small typed readers
 * turn ini keys into a settings struct, and a function-local static holds the one copy shared by
 * the whole run. ComputeAttenuation uses only the settings it is passed, so the caller chooses
 * between the shared copy and its own.
 */
#include "objects/LightAttenuation.h"

#include "platform/Profile.h"

#include <cstdlib>

namespace {

// The leading ".\" ties the file to the current directory; Windows looks for a bare file name in
// its own directory instead.
constexpr const char* IniFile = ".\\Quenlith.ini";
constexpr const char* Section = "LightAttenuation";

bool Switch(const char* key, int fallback) {
    return win::GetPrivateProfileIntA(Section, key, fallback, IniFile) != 0;
}

int Method(const char* key, int fallback) {
    const int method = win::GetPrivateProfileIntA(Section, key, fallback, IniFile);
    // Term treats any method other than 0 or 1 as division by the square, so a stray 7 or -1 has
    // to be replaced here.
    return method >= 0 && method <= 2 ? method : fallback;
}

float Decimal(const char* key, const char* fallback) {
    char text[32] = {};
    win::GetPrivateProfileStringA(Section, key, fallback, text, sizeof text, IniFile);
    return static_cast<float>(std::atof(text));
}

float Multiplier(const char* key) {
    // atof gives 0 for text that is no number, so such text also ends up as 1.0. A multiplier of 0
    // would make every radius 0 in Term.
    const float value = Decimal(key, "1.0");
    return value == 0.0f ? 1.0f : value;
}

// One term by its method; a radius of 0 gives 0.01 where the method divides by it.
float Term(int method, float value, float r) {
    switch (method) {
    case 0:
        return value;
    case 1:
        return r == 0.0f ? 0.01f : value / r;
    default:
        // With value 16 and r 256 this is 16 / 65536, about 0.00024; method 1 would give 0.0625.
        return r == 0.0f ? 0.01f : value / (r * r);
    }
}

LightAttenuationSettings& RunSettings() {
    static LightAttenuationSettings settings = ReadLightAttenuationSettings();
    return settings;
}

} // namespace

LightAttenuationSettings ReadLightAttenuationSettings() {
    LightAttenuationSettings settings;
    settings.useConstant = Switch("UseConstant", 0);
    settings.useLinear = Switch("UseLinear", 0);
    settings.useQuadratic = Switch("UseQuadratic", 1);
    if (!settings.useConstant && !settings.useLinear && !settings.useQuadratic) settings.useQuadratic = true;
    settings.linearMethod = Method("LinearMethod", 1);
    settings.quadraticMethod = Method("QuadraticMethod", 2);
    settings.constantValue = Decimal("ConstantValue", "0.0");
    settings.linearValue = Decimal("LinearValue", "3.0");
    settings.quadraticValue = Decimal("QuadraticValue", "16.0");
    settings.outQuadInLin = Switch("OutQuadInLin", 0);
    settings.linearRadiusMult = Multiplier("LinearRadiusMult");
    settings.quadraticRadiusMult = Multiplier("QuadraticRadiusMult");
    return settings;
}

const LightAttenuationSettings& GetLightAttenuationSettings() {
    return RunSettings();
}

void SetLightAttenuationSettings(const LightAttenuationSettings& settings) {
    // If this is the first use, the ini is still read once before its result is overwritten.
    RunSettings() = settings;
}

AttenuationTerms ComputeAttenuation(const LightAttenuationSettings& settings, uint32_t radius, bool indoors) {
    AttenuationTerms terms;
    if (settings.useConstant) terms.constant = settings.constantValue;
    const float size = static_cast<float>(radius);
    // The tests are ORs: outQuadInLin adds a term and never removes one, so an indoor light with
    // useQuadratic set gets both. A term not chosen stays 0.
    if (settings.useLinear || (settings.outQuadInLin && indoors))
        terms.linear = Term(settings.linearMethod, settings.linearValue, size * settings.linearRadiusMult);
    if (settings.useQuadratic || (settings.outQuadInLin && !indoors))
        terms.quadratic =
            Term(settings.quadraticMethod, settings.quadraticValue, size * settings.quadraticRadiusMult);
    return terms;
}
