/*
 * Evaluates keyed curves at a given time and implements the quaternion conversions and blending.
 * The three public NiEvaluate overloads share one template, which clamps to the end keys, finds
 * the surrounding pair and interpolates by the curve's type. Small overloads of Scale and Add let
 * the same spline code serve floats, points and colours. The quaternion functions work with the
 * engine's transposed matrix form.
 */
#include "engine/NiAnimationKey.h"

#include <algorithm>
#include <cmath>

#include "engine/NiQuaternion.h"

namespace {

template <class T>
T Lerp(const T& a, const T& b, float t);
template <>
float Lerp(const float& a, const float& b, float t) { return a + (b - a) * t; }
template <>
Point3 Lerp(const Point3& a, const Point3& b, float t) { return a + (b - a) * t; }
template <>
NiColorA Lerp(const NiColorA& a, const NiColorA& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline float Scale(float v, float s) { return v * s; }
inline Point3 Scale(const Point3& v, float s) { return v * s; }
inline NiColorA Scale(const NiColorA& v, float s) { return {v.r * s, v.g * s, v.b * s, v.a * s}; }
inline float Add(float a, float b) { return a + b; }
inline Point3 Add(const Point3& a, const Point3& b) { return a + b; }
inline NiColorA Add(const NiColorA& a, const NiColorA& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
template <class T>
T Sub(const T& a, const T& b) { return Add(a, Scale(b, -1.0f)); }

// Outgoing and incoming tangents of key i for TCB curves.
template <class T>
void TcbTangents(const std::vector<NiAnimKey<T>>& k, size_t i, T& out, T& in) {
    const NiTBC& p = k[i].tbc;
    // The differences to the neighbouring keys. An end key has one neighbour, so its single
    // difference is used for both sides below.
    T prev = i > 0 ? Sub(k[i].value, k[i - 1].value) : T{};
    T next = i + 1 < k.size() ? Sub(k[i + 1].value, k[i].value) : T{};
    if (i == 0) prev = next;
    if (i + 1 == k.size()) next = prev;
    float t = p.tension, c = p.continuity, b = p.bias;
    // With tension, continuity and bias all zero, both tangents are the mean of the two
    // differences. For key values 0, 4, 10 the middle key gets (4 + 6) / 2 = 5.
    out = Add(Scale(prev, (1 - t) * (1 + c) * (1 + b) * 0.5f), Scale(next, (1 - t) * (1 - c) * (1 - b) * 0.5f));
    in = Add(Scale(prev, (1 - t) * (1 - c) * (1 + b) * 0.5f), Scale(next, (1 - t) * (1 + c) * (1 - b) * 0.5f));
}

template <class T>
T Evaluate(const NiKeyGroup<T>& curve, float time) {
    // Keys must be in ascending time order for the clamping and the binary search to work.
    const auto& k = curve.keys;
    if (k.empty()) return T{};
    if (time <= k.front().time) return k.front().value;
    if (time >= k.back().time) return k.back().value;
    // Finds the first key later than time, so i is the last key at or before it. The two clamps
    // above guarantee that key i + 1 exists. For key times 0, 1, 3 and time 2, i is 1 and u is
    // 0.5.
    auto it = std::upper_bound(k.begin(), k.end(), time, [](float t, const NiAnimKey<T>& key) { return t < key.time; });
    size_t i = size_t(it - k.begin()) - 1;
    const NiAnimKey<T>& a = k[i];
    const NiAnimKey<T>& b = k[i + 1];
    float span = b.time - a.time;
    float u = span > 0.0f ? (time - a.time) / span : 0.0f;
    switch (curve.interpolation) {
    case STEPKEY: return a.value;
    case BEZKEY:
    case TCBKEY: {
        T m0, m1;
        // Quadratic keys store their tangents: the segment leaves a along forward and reaches b
        // along backward. TCB tangents are computed from the neighbouring keys instead.
        if (curve.interpolation == BEZKEY) {
            m0 = a.forward;
            m1 = b.backward;
        } else {
            T unused;
            TcbTangents(k, i, m0, unused);
            TcbTangents(k, i + 1, unused, m1);
        }
        float u2 = u * u, u3 = u2 * u;
        // Hermite basis weights. At u = 0 the result is a.value and at u = 1 it is b.value. At u =
        // 0.5 the values weigh 0.5 each and the tangents 0.125 and -0.125.
        return Add(Add(Scale(a.value, 2 * u3 - 3 * u2 + 1), Scale(m0, u3 - 2 * u2 + u)),
                   Add(Scale(b.value, -2 * u3 + 3 * u2), Scale(m1, u3 - u2)));
    }
    // Linear keys, and any type without a case above, end up here.
    default: return Lerp(a.value, b.value, u);
    }
}

}  // namespace

float NiEvaluate(const NiFloatKeyGroup& c, float t) { return Evaluate(c, t); }
Point3 NiEvaluate(const NiPosKeyGroup& c, float t) { return Evaluate(c, t); }
NiColorA NiEvaluate(const NiColorKeyGroup& c, float t) { return Evaluate(c, t); }

void NiQuaternion::Normalize() {
    float len = std::sqrt(Dot(*this));
    // A quaternion of almost no length has no usable direction, so it becomes the identity instead
    // of being divided by nearly zero.
    if (len > 1e-20f) { w /= len; x /= len; y /= len; z /= len; }
    else { w = 1; x = y = z = 0; }
}

// The engine's rotation matrices are the transposes of the usual right-handed
// ones, so the quaternion (w, v) gives the transpose of the textbook matrix.
void NiQuaternion::ToRotation(Matrix3& m) const {
    float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y,
          wz = w * z;
    // Expects a unit quaternion. For w = z = sqrt(0.5) the first row is (0, 1, 0), which matches
    // MakeZRotation at 90 degrees.
    m = Matrix3(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy),
                2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx),
                2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy));
}

void NiQuaternion::FromRotation(const Matrix3& r) {
    Matrix3 m = r.Transpose();  // textbook form
    float trace = m[0][0] + m[1][1] + m[2][2];
    // Each branch divides by four times the component it takes from the square root, so the choice
    // keeps that component well away from zero. The identity has trace 3, giving s = 4 and w = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        w = 0.25f * s;
        x = (m[2][1] - m[1][2]) / s;
        y = (m[0][2] - m[2][0]) / s;
        z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        // For a half turn about x the diagonal is (1, -1, -1), so s = 4, x = 1 and w = 0.
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        w = (m[2][1] - m[1][2]) / s;
        x = 0.25f * s;
        y = (m[0][1] + m[1][0]) / s;
        z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        w = (m[0][2] - m[2][0]) / s;
        x = (m[0][1] + m[1][0]) / s;
        y = 0.25f * s;
        z = (m[1][2] + m[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        w = (m[1][0] - m[0][1]) / s;
        x = (m[0][2] + m[2][0]) / s;
        y = (m[1][2] + m[2][1]) / s;
        z = 0.25f * s;
    }
}

NiQuaternion NiQuaternion::Slerp(float t, const NiQuaternion& a, const NiQuaternion& b0) {
    NiQuaternion b = b0;
    float cosom = a.Dot(b);
    // q and -q are the same rotation. Negating one when the dot product is negative makes the
    // blend take the shorter arc.
    if (cosom < 0.0f) { cosom = -cosom; b = {-b.w, -b.x, -b.y, -b.z}; }
    float s0 = 1.0f - t, s1 = t;
    // For nearly equal inputs sinom approaches zero, so the plain linear weights are kept.
    // Normalize then restores unit length.
    if (cosom < 0.9995f) {
        float omega = std::acos(cosom), sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    NiQuaternion r{s0 * a.w + s1 * b.w, s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z};
    r.Normalize();
    return r;
}
