#pragma once
// Animation keys and curves as model and keyframe files carry them. A curve's
// interpolation type decides which parts of its keys mean anything: tangents
// for quadratic (BEZKEY), tension/bias/continuity for TCBKEY.

#include <cstdint>
#include <vector>

#include "engine/NiColor.h"
#include "engine/NiQuaternion.h"
#include "engine/Point3.h"

enum NiKeyType : uint32_t {
    NOINTERP = 0,
    LINKEY = 1,
    BEZKEY = 2,
    TCBKEY = 3,
    EULERKEY = 4,  // rotations only: three float curves
    STEPKEY = 5,
};

struct NiTBC {
    float tension = 0.0f, bias = 0.0f, continuity = 0.0f;
    bool operator==(const NiTBC& o) const {
        return tension == o.tension && bias == o.bias && continuity == o.continuity;
    }
};

template <class T>
struct NiAnimKey {
    float time = 0.0f;
    T value{};
    T forward{}, backward{};  // BEZKEY
    NiTBC tbc;                 // TCBKEY
    bool operator==(const NiAnimKey& o) const {
        return time == o.time && value == o.value && forward == o.forward && backward == o.backward &&
               tbc == o.tbc;
    }
};

template <class T>
struct NiKeyGroup {
    uint32_t interpolation = LINKEY;
    std::vector<NiAnimKey<T>> keys;
    bool operator==(const NiKeyGroup& o) const {
        return interpolation == o.interpolation && keys == o.keys;
    }
};

using NiFloatKeyGroup = NiKeyGroup<float>;
using NiPosKeyGroup = NiKeyGroup<Point3>;
using NiColorKeyGroup = NiKeyGroup<NiColorA>;

struct NiQuatKey {
    float time = 0.0f;
    NiQuaternion value;
    NiTBC tbc;  // TCBKEY
    bool operator==(const NiQuatKey& o) const { return time == o.time && value == o.value && tbc == o.tbc; }
};

// Interpolated value of a curve at a time (clamped to the first and last key;
// quadratic and TCB curves are evaluated as Hermite splines).
float NiEvaluate(const NiFloatKeyGroup& curve, float time);
Point3 NiEvaluate(const NiPosKeyGroup& curve, float time);
NiColorA NiEvaluate(const NiColorKeyGroup& curve, float time);
