/*
 * Samples keyed animation and writes the result to a scene object: one controller drives the
 * transform, the other visibility. Both Update methods convert the given time with
 * ComputeScaledTime before looking up keys, and leave the object untouched when the target or data
 * is missing.
 */
#include "engine/NiKeyframeController.h"

#include <algorithm>

#include "engine/NiAVObject.h"
#include "engine/NiVisController.h"

bool NiKeyframeData::GetRotation(float time, Matrix3& out) const {
    if (m_rotationType == EULERKEY) {
        bool any = false;
        float angle[3] = {0, 0, 0};
        // An axis without keys keeps angle 0, and one keyed axis is enough to produce a rotation.
        // With none, the output is left as it was.
        for (int i = 0; i < 3; ++i)
            if (!m_eulerRotations[i].keys.empty()) {
                angle[i] = NiEvaluate(m_eulerRotations[i], time);
                any = true;
            }
        if (any) out.FromEulerAnglesXYZ(angle[0], angle[1], angle[2]);
        return any;
    }
    const auto& k = m_rotationKeys;
    if (k.empty()) return false;
    // Times outside the keyed range hold the first or last key. These two exits also ensure that
    // the search below lands strictly inside the list, so both the found key and the one before it
    // exist.
    if (time <= k.front().time || k.size() == 1) { k.front().value.ToRotation(out); return true; }
    if (time >= k.back().time) { k.back().value.ToRotation(out); return true; }
    // Finds the first key later than the time, which requires keys in ascending time order.
    auto it = std::upper_bound(k.begin(), k.end(), time, [](float t, const NiQuatKey& key) { return t < key.time; });
    const NiQuatKey& b = *it;
    const NiQuatKey& a = *(it - 1);
    if (m_rotationType == STEPKEY) { a.value.ToRotation(out); return true; }
    float span = b.time - a.time;
    // Keys at 2 and 4 with time 2.5 give u = 0.25, a quarter of the way from a to b.
    float u = span > 0.0f ? (time - a.time) / span : 0.0f;
    // Quadratic and TCB rotation curves are played as spherical interpolation.
    NiQuaternion::Slerp(u, a.value, b.value).ToRotation(out);
    return true;
}

void NiKeyframeController::Update(float time) {
    auto* target = NiDynamicCast<NiAVObject>(GetTarget());
    if (!target || !m_data) return;
    float t = ComputeScaledTime(time);
    Matrix3 rotation;
    if (m_data->GetRotation(t, rotation)) target->SetRotate(rotation);
    if (!m_data->m_translations.keys.empty()) target->SetTranslate(NiEvaluate(m_data->m_translations, t));
    if (!m_data->m_scales.keys.empty()) target->SetScale(NiEvaluate(m_data->m_scales, t));
}

void NiVisController::Update(float time) {
    auto* target = NiDynamicCast<NiAVObject>(GetTarget());
    if (!target || !m_data || m_data->m_keys.empty()) return;
    float t = ComputeScaledTime(time);
    // Starting at the first key makes it apply to earlier times too. The loop then keeps the last
    // key not later than t, stopping at the first later one, so keys must ascend: with keys at 0,
    // 1 and 3, t = 2 uses the key at 1.
    const NiVisData::Key* current = &m_data->m_keys.front();
    for (const NiVisData::Key& k : m_data->m_keys) {
        if (k.time > t) break;
        current = &k;
    }
    target->SetAppCulled(current->visible == 0);
}
