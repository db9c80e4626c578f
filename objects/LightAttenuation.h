#pragma once
// How a placed light's strength falls off with distance: the terms of its
// engine light, computed from the light's radius under the rules of the ini
// section "LightAttenuation". The rules are read once, at first use, and kept
// for the rest of the run.
#include <cstdint>

struct LightAttenuationSettings {
    bool useConstant = false;
    bool useLinear = false;
    bool useQuadratic = true;
    int linearMethod = 1;    // 0 the value, 1 value / r, 2 value / r^2
    int quadraticMethod = 2; // as linearMethod
    float constantValue = 0.0f;
    float linearValue = 3.0f;
    float quadraticValue = 16.0f;
    // Quadratic term outdoors, linear term indoors.
    bool outQuadInLin = false;
    float linearRadiusMult = 1.0f;
    float quadraticRadiusMult = 1.0f;
};

// The section of ".\Quenlith.ini" as it stands now. Numbers that do not read
// give 0; a method outside 0 to 2 gives its default, a multiplier of 0 gives
// 1.0; with none of the three terms switched on the quadratic one is used.
LightAttenuationSettings ReadLightAttenuationSettings();
// The rules of the run (read at the first call).
const LightAttenuationSettings& GetLightAttenuationSettings();
// Replaces the rules of the run (tests; a tool that reads another game folder).
void SetLightAttenuationSettings(const LightAttenuationSettings& settings);

struct AttenuationTerms {
    float constant = 0.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
};
// The three terms for a light of the radius, indoors or outdoors.
AttenuationTerms ComputeAttenuation(const LightAttenuationSettings& settings, uint32_t radius, bool indoors);
