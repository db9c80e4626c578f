/*
 * Lights each vertex, then combines the result with up to two textures per fragment, using a pair
 * of GLSL 3.30 sources held as strings. The lit colour and the highlight travel separately, so the
 * highlight is added after texturing and is not tinted by the base map. Two distances from the eye
 * are passed on as well, letting the fragment stage fog by depth or by range. Outputs of the first
 * string must match the inputs of the second in name and type, and uPoints is one uniform shared
 * by both.
 */
#include "engine/gl/GLShaders.h"

namespace kgl {

// Attribute locations 0 to 4 must agree with the vertex arrays, and uLightCount must not exceed
// the array size of 8. Light type 0 adds ambient only; type 1 takes uLightVector as the direction
// the light travels, hence the negation; other types take it as a position. Attenuation (1, 0,
// 0.25) at distance 2 gives 1 / (1 + 0 + 1) = 0.5. Vertex colours replace the emissive colour in
// mode 1, and ambient, diffuse and alpha in mode 2. Unless the lighting mode is 1, only the
// emissive colour remains. Tests for zero length avoid dividing by zero.
const char* const kVertexShaderSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV0;
layout(location = 4) in vec2 aUV1;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uViewDir;
uniform float uNormalScale;
uniform bool uPoints;
uniform float uPointScale; // pixels per world unit of radius at w = 1

uniform vec3 uMatAmbient;
uniform vec3 uMatDiffuse;
uniform vec3 uMatSpecular;
uniform vec3 uMatEmissive;
uniform float uMatAlpha;
uniform float uGloss;
uniform int uVertexMode;
uniform int uLightingMode;
uniform bool uHasColors;
uniform bool uSpecular;
uniform int uBaseUV;
uniform int uDecalUV;

uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightAmbient[8];
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightSpecular[8];
uniform vec3 uLightVector[8];
uniform vec3 uLightAtten[8];

out vec4 vColor;
out vec3 vSpecular;
out vec2 vBaseUV;
out vec2 vDecalUV;
out float vDecalWeight;
out float vDepth;
out float vRange;

void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
    // Particles carry their world radius in the second texture set.
    if (uPoints) gl_PointSize = max(1.0, aUV1.x / uNormalScale * uPointScale / max(gl_Position.w, 0.0001));

    vec3 n = mat3(uModel) * aNormal * uNormalScale;
    float nl = length(n);
    n = nl > 0.0 ? n / nl : vec3(0.0);

    vec3 amb = uMatAmbient;
    vec3 dif = uMatDiffuse;
    vec3 emi = uMatEmissive;
    float alpha = uMatAlpha;
    if (uHasColors) {
        if (uVertexMode == 1) {
            emi = aColor.rgb;
        } else if (uVertexMode == 2) {
            amb = aColor.rgb;
            dif = aColor.rgb;
            alpha = aColor.a;
        }
    }

    vec3 color = emi;
    vec3 highlight = vec3(0.0);
    if (uLightingMode == 1) {
        vec3 la = vec3(0.0);
        vec3 ld = vec3(0.0);
        vec3 toEye = normalize(uEye - world.xyz);
        for (int i = 0; i < uLightCount; ++i) {
            la += uLightAmbient[i];
            if (uLightType[i] == 0) continue;
            vec3 L;
            float att = 1.0;
            if (uLightType[i] == 1) {
                L = -uLightVector[i];
            } else {
                vec3 d = uLightVector[i] - world.xyz;
                float dist = length(d);
                L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);
                float den = dot(uLightAtten[i], vec3(1.0, dist, dist * dist));
                att = den > 0.0 ? 1.0 / den : 1.0;
            }
            float ndl = max(dot(n, L), 0.0);
            ld += uLightDiffuse[i] * ndl * att;
            if (uSpecular && ndl > 0.0) {
                vec3 h = normalize(L + toEye);
                highlight += uLightSpecular[i] * pow(max(dot(n, h), 0.0), uGloss) * att;
            }
        }
        color += amb * la + dif * ld;
        highlight *= uMatSpecular;
    }
    vColor = vec4(clamp(color, 0.0, 1.0), alpha);
    vSpecular = highlight;
    vBaseUV = uBaseUV == 1 ? aUV1 : aUV0;
    vDecalUV = uDecalUV == 1 ? aUV1 : aUV0;
    // Vertex alpha weighs the decal map: the landscape blends a neighbouring
    // texture in this way; geometry without colours shows the decal by its own alpha.
    vDecalWeight = uHasColors ? aColor.a : 1.0;
    vDepth = dot(world.xyz - uEye, uViewDir);
    vRange = length(world.xyz - uEye);
}
)";

// The order matters: base, decal, highlight, alpha test, fog. The decal and fog change only rgb,
// so the alpha test sees the alpha left by the base step. uApply 0 replaces the vertex colour, 1
// blends the texture over it by texture alpha and keeps the vertex alpha, and other values
// multiply. Points sample by gl_PointCoord, as a point has a single vertex and so no varying
// coordinates. Comparison codes outside 0 to 6 reject the fragment. With fog from 10 to 50, a
// distance of 20 keeps (50 - 20) / 40 = 0.75 of the colour.
const char* const kFragmentShaderSource = R"(#version 330 core
in vec4 vColor;
in vec3 vSpecular;
in vec2 vBaseUV;
in vec2 vDecalUV;
in float vDecalWeight;
in float vDepth;
in float vRange;

uniform sampler2D uBase;
uniform sampler2D uDecal;
uniform bool uPoints;
uniform bool uHasBase;
uniform bool uHasDecal;
uniform int uApply;
uniform bool uAlphaTest;
uniform int uAlphaFunc;
uniform float uAlphaRef;
uniform bool uFog;
uniform bool uFogRange;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;

out vec4 fragColor;

bool passes(int f, float a, float r) {
    if (f == 0) return true;
    if (f == 1) return a < r;
    if (f == 2) return a == r;
    if (f == 3) return a <= r;
    if (f == 4) return a > r;
    if (f == 5) return a != r;
    if (f == 6) return a >= r;
    return false;
}

void main() {
    vec4 c = vColor;
    if (uHasBase) {
        vec4 t = texture(uBase, uPoints ? gl_PointCoord : vBaseUV);
        if (uApply == 0)
            c = t;
        else if (uApply == 1)
            c = vec4(mix(c.rgb, t.rgb, t.a), c.a);
        else
            c *= t;
    }
    if (uHasDecal) {
        vec4 d = texture(uDecal, vDecalUV);
        // Under a modulated base the decal is lit as the base is, so a blended
        // texture shows in the same light as the texture beneath it.
        vec3 decal = uHasBase && uApply == 2 ? d.rgb * vColor.rgb : d.rgb;
        c.rgb = mix(c.rgb, decal, d.a * vDecalWeight);
    }
    c.rgb += vSpecular;
    if (uAlphaTest && !passes(uAlphaFunc, c.a, uAlphaRef)) discard;
    if (uFog) {
        float d = uFogRange ? vRange : vDepth;
        float f = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 0.0001), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), clamp(c.a, 0.0, 1.0));
}
)";

} // namespace kgl
