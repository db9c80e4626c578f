#pragma once
// The one shader program of the backend. Lighting is per vertex, as the engine's
// fixed-function renderer lit: emissive + ambient x the lights' ambient +
// diffuse x the lights' diffuse, with point lights attenuated by
// 1 / (constant + linear d + quadratic d^2); specular is added after texturing.
namespace kgl {

extern const char* const kVertexShaderSource;
extern const char* const kFragmentShaderSource;

} // namespace kgl
