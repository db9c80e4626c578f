// Run-time type records and copying of the engine's data classes.

#include <algorithm>
#include <iterator>

#include "engine/NiAlphaController.h"
#include "engine/NiAutoNormalParticles.h"
#include "engine/NiAutoNormalParticlesData.h"
#include "engine/NiBillboardNode.h"
#include "engine/NiCollisionSwitch.h"
#include "engine/NiColorData.h"
#include "engine/NiEmitterModifier.h"
#include "engine/NiFlipController.h"
#include "engine/NiFloatData.h"
#include "engine/NiGeomMorpherController.h"
#include "engine/NiGravity.h"
#include "engine/NiKeyframeController.h"
#include "engine/NiKeyframeData.h"
#include "engine/NiLODNode.h"
#include "engine/NiMaterialColorController.h"
#include "engine/NiMorphData.h"
#include "engine/NiParticleBomb.h"
#include "engine/NiParticleCollider.h"
#include "engine/NiParticleColorModifier.h"
#include "engine/NiParticleGrowFade.h"
#include "engine/NiParticleModifier.h"
#include "engine/NiParticleRotation.h"
#include "engine/NiParticleSystemController.h"
#include "engine/NiParticles.h"
#include "engine/NiParticlesData.h"
#include "engine/NiPathController.h"
#include "engine/NiPlanarCollider.h"
#include "engine/NiPosData.h"
#include "engine/NiRollController.h"
#include "engine/NiRotatingParticles.h"
#include "engine/NiRotatingParticlesData.h"
#include "engine/NiSequenceStreamHelper.h"
#include "engine/NiSkinData.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiSkinPartition.h"
#include "engine/NiSphericalCollider.h"
#include "engine/NiSwitchNode.h"
#include "engine/NiUVController.h"
#include "engine/NiUVData.h"
#include "engine/NiVisController.h"
#include "engine/NiVisData.h"
#include "engine/NiLinkEqual.h"

// The first macro of a pair names the class and its run-time type parent, the second the class and
// the base for copying, and the two bases can differ: controllers descend from NiTimeController
// yet pass NiObject to the copy macro, and NiLODNode descends from NiSwitchNode but passes NiNode.
// NiParticleModifier and NiParticleCollider have a type record but no copy line; their subclasses
// have both.
NI_IMPLEMENT_RTTI(NiKeyframeData, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiKeyframeData, NiObject)
NI_IMPLEMENT_RTTI(NiVisData, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiVisData, NiObject)
NI_IMPLEMENT_RTTI(NiFloatData, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiFloatData, NiObject)
NI_IMPLEMENT_RTTI(NiPosData, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiPosData, NiObject)
NI_IMPLEMENT_RTTI(NiColorData, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiColorData, NiObject)
NI_IMPLEMENT_RTTI(NiUVData, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiUVData, NiObject)
NI_IMPLEMENT_RTTI(NiMorphData, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiMorphData, NiObject)
NI_IMPLEMENT_RTTI(NiKeyframeController, NiTimeController)
NI_IMPLEMENT_DATA_CLONE(NiKeyframeController, NiObject)
NI_IMPLEMENT_RTTI(NiVisController, NiTimeController)
NI_IMPLEMENT_DATA_CLONE(NiVisController, NiObject)
NI_IMPLEMENT_RTTI(NiAlphaController, NiTimeController)
NI_IMPLEMENT_DATA_CLONE(NiAlphaController, NiObject)
NI_IMPLEMENT_RTTI(NiRollController, NiTimeController)
NI_IMPLEMENT_DATA_CLONE(NiRollController, NiObject)
NI_IMPLEMENT_RTTI(NiMaterialColorController, NiTimeController)
NI_IMPLEMENT_DATA_CLONE(NiMaterialColorController, NiObject)
NI_IMPLEMENT_RTTI(NiUVController, NiTimeController)
NI_IMPLEMENT_DATA_CLONE(NiUVController, NiObject)
NI_IMPLEMENT_RTTI(NiFlipController, NiTimeController)
NI_IMPLEMENT_DATA_CLONE(NiFlipController, NiObject)
NI_IMPLEMENT_RTTI(NiPathController, NiTimeController)
NI_IMPLEMENT_DATA_CLONE(NiPathController, NiObject)
NI_IMPLEMENT_RTTI(NiGeomMorpherController, NiTimeController)
NI_IMPLEMENT_DATA_CLONE(NiGeomMorpherController, NiObject)
NI_IMPLEMENT_RTTI(NiParticleModifier, NiObject)
NI_IMPLEMENT_RTTI(NiEmitterModifier, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiEmitterModifier, NiObject)
NI_IMPLEMENT_RTTI(NiGravity, NiParticleModifier)
NI_IMPLEMENT_DATA_CLONE(NiGravity, NiObject)
NI_IMPLEMENT_RTTI(NiParticleGrowFade, NiParticleModifier)
NI_IMPLEMENT_DATA_CLONE(NiParticleGrowFade, NiObject)
NI_IMPLEMENT_RTTI(NiParticleColorModifier, NiParticleModifier)
NI_IMPLEMENT_DATA_CLONE(NiParticleColorModifier, NiObject)
NI_IMPLEMENT_RTTI(NiParticleRotation, NiParticleModifier)
NI_IMPLEMENT_DATA_CLONE(NiParticleRotation, NiObject)
NI_IMPLEMENT_RTTI(NiParticleBomb, NiParticleModifier)
NI_IMPLEMENT_DATA_CLONE(NiParticleBomb, NiObject)
NI_IMPLEMENT_RTTI(NiParticleCollider, NiParticleModifier)
NI_IMPLEMENT_RTTI(NiPlanarCollider, NiParticleCollider)
NI_IMPLEMENT_DATA_CLONE(NiPlanarCollider, NiObject)
NI_IMPLEMENT_RTTI(NiSphericalCollider, NiParticleCollider)
NI_IMPLEMENT_DATA_CLONE(NiSphericalCollider, NiObject)
NI_IMPLEMENT_RTTI(NiParticleSystemController, NiTimeController)
NI_IMPLEMENT_DATA_CLONE(NiParticleSystemController, NiObject)
NI_IMPLEMENT_RTTI(NiParticlesData, NiGeometryData)
NI_IMPLEMENT_DATA_CLONE(NiParticlesData, NiObject)
NI_IMPLEMENT_RTTI(NiAutoNormalParticlesData, NiParticlesData)
NI_IMPLEMENT_DATA_CLONE(NiAutoNormalParticlesData, NiObject)
NI_IMPLEMENT_RTTI(NiRotatingParticlesData, NiParticlesData)
NI_IMPLEMENT_DATA_CLONE(NiRotatingParticlesData, NiObject)
NI_IMPLEMENT_RTTI(NiParticles, NiGeometry)
NI_IMPLEMENT_DATA_CLONE(NiParticles, NiGeometry)
NI_IMPLEMENT_RTTI(NiAutoNormalParticles, NiParticles)
NI_IMPLEMENT_DATA_CLONE(NiAutoNormalParticles, NiGeometry)
NI_IMPLEMENT_RTTI(NiRotatingParticles, NiParticles)
NI_IMPLEMENT_DATA_CLONE(NiRotatingParticles, NiGeometry)
NI_IMPLEMENT_RTTI(NiSkinPartition, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiSkinPartition, NiObject)
NI_IMPLEMENT_RTTI(NiSkinData, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiSkinData, NiObject)
NI_IMPLEMENT_RTTI(NiSkinInstance, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiSkinInstance, NiObject)
NI_IMPLEMENT_RTTI(NiSwitchNode, NiNode)
NI_IMPLEMENT_DATA_CLONE(NiSwitchNode, NiNode)
NI_IMPLEMENT_RTTI(NiLODNode, NiSwitchNode)
NI_IMPLEMENT_DATA_CLONE(NiLODNode, NiNode)
NI_IMPLEMENT_RTTI(NiBillboardNode, NiNode)
NI_IMPLEMENT_DATA_CLONE(NiBillboardNode, NiNode)
NI_IMPLEMENT_RTTI(NiCollisionSwitch, NiNode)
NI_IMPLEMENT_DATA_CLONE(NiCollisionSwitch, NiNode)
NI_IMPLEMENT_RTTI(NiSequenceStreamHelper, NiObjectNET)
NI_IMPLEMENT_DATA_CLONE(NiSequenceStreamHelper, NiObjectNET)

bool NiKeyframeData::IsEqualTo(const NiObject* other) const {
    // The base comparison has to come first. The static_cast below checks nothing at run time, so
    // it relies on that call having turned away null and objects of another class. The other
    // comparisons here keep the same order.
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiKeyframeData*>(other);
    // Fields are compared with ==, without tolerance, and the && chain stops at the first
    // difference. The three-iterator std::equal takes its length from this object only, so both
    // m_eulerRotations must have the same number of elements; a container of varying length would
    // need a size check first.
    return m_rotationType == o->m_rotationType &&
           m_rotationKeys == o->m_rotationKeys &&
           m_eulerOrder == o->m_eulerOrder &&
           std::equal(std::begin(m_eulerRotations), std::end(m_eulerRotations), std::begin(o->m_eulerRotations)) &&
           m_translations == o->m_translations &&
           m_scales == o->m_scales;
}

bool NiVisData::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiVisData*>(other);
    // Equality rests on the key container's own ==, so a field added to the keys has to be covered
    // there, not here.
    return m_keys == o->m_keys;
}

bool NiFloatData::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiFloatData*>(other);
    return m_keys == o->m_keys;
}

bool NiPosData::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiPosData*>(other);
    return m_keys == o->m_keys;
}

bool NiColorData::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiColorData*>(other);
    // m_keys is the one data member the class declares, so nothing else of its own needs
    // comparing.
    return m_keys == o->m_keys;
}

bool NiUVData::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiUVData*>(other);
    // The groups are matched by position, so the same curves stored in another order count as
    // different. As with the Euler rotations above, both sides must be equally long.
    return std::equal(std::begin(m_groups), std::end(m_groups), std::begin(o->m_groups));
}

bool NiMorphData::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiMorphData*>(other);
    // The count and the flag are tested before the morphs, so a mismatch there skips the longer
    // comparison: with 100 vertices against 120, m_morphs is not looked at.
    return m_vertexCount == o->m_vertexCount &&
           m_relativeTargets == o->m_relativeTargets &&
           m_morphs == o->m_morphs;
}

bool NiKeyframeController::IsEqualTo(const NiObject* other) const {
    if (!NiTimeController::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiKeyframeController*>(other);
    // The data sits in a linked object, so it goes through NiLinkEqual. A bare address comparison
    // would call two controllers different merely because each had its own copy of the same data.
    return NiLinkEqual(m_data, o->m_data);
}

bool NiVisController::IsEqualTo(const NiObject* other) const {
    if (!NiTimeController::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiVisController*>(other);
    return NiLinkEqual(m_data, o->m_data);
}

bool NiAlphaController::IsEqualTo(const NiObject* other) const {
    if (!NiTimeController::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiAlphaController*>(other);
    return NiLinkEqual(m_data, o->m_data);
}

bool NiRollController::IsEqualTo(const NiObject* other) const {
    if (!NiTimeController::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiRollController*>(other);
    return NiLinkEqual(m_data, o->m_data);
}

bool NiMaterialColorController::IsEqualTo(const NiObject* other) const {
    if (!NiTimeController::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiMaterialColorController*>(other);
    return NiLinkEqual(m_data, o->m_data);
}

bool NiUVController::IsEqualTo(const NiObject* other) const {
    if (!NiTimeController::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiUVController*>(other);
    // A controller with texture set 0 and one with set 1 differ even when they share the same data
    // object.
    return m_textureSet == o->m_textureSet &&
           NiLinkEqual(m_data, o->m_data);
}

bool NiFlipController::IsEqualTo(const NiObject* other) const {
    if (!NiTimeController::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiFlipController*>(other);
    // m_accumTime and m_delta count too, so controllers with the same slot and sources still
    // differ if m_delta is 0.5 in one and 0.25 in the other. m_sources holds several links, which
    // is why NiLinksEqual is called here instead of NiLinkEqual.
    return m_textureSlot == o->m_textureSlot &&
           m_accumTime == o->m_accumTime &&
           m_delta == o->m_delta &&
           NiLinksEqual(m_sources, o->m_sources);
}

bool NiPathController::IsEqualTo(const NiObject* other) const {
    if (!NiTimeController::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiPathController*>(other);
    // The plain settings come first and the two links last, so the linked data is examined only
    // for controllers that already agree on the rest. Both links must match: the same path with
    // different percent data is unequal.
    return m_bankDir == o->m_bankDir &&
           m_maxBankAngle == o->m_maxBankAngle &&
           m_smoothing == o->m_smoothing &&
           m_followAxis == o->m_followAxis &&
           NiLinkEqual(m_pathData, o->m_pathData) &&
           NiLinkEqual(m_percentData, o->m_percentData);
}

bool NiGeomMorpherController::IsEqualTo(const NiObject* other) const {
    if (!NiTimeController::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiGeomMorpherController*>(other);
    return NiLinkEqual(m_data, o->m_data) &&
           m_alwaysUpdate == o->m_alwaysUpdate;
}

bool NiParticleModifier::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiParticleModifier*>(other);
    // m_next makes the successor part of the answer: two modifiers with identical settings differ
    // when NiLinkEqual finds their successors different. Subclasses get this test through their
    // base call, so they must not bypass it.
    return NiLinkEqual(m_next, o->m_next);
}

bool NiEmitterModifier::IsEqualTo(const NiObject* other) const {
    // The run-time type parent of this class is NiObject, not NiParticleModifier, so the method
    // starts at NiObject and tests m_next itself instead of inheriting that test.
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiEmitterModifier*>(other);
    return NiLinkEqual(m_next, o->m_next);
}

bool NiGravity::IsEqualTo(const NiObject* other) const {
    if (!NiParticleModifier::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiGravity*>(other);
    // The direction is compared as stored, not normalised: (0, 0, 2) and (0, 0, 1) point the same
    // way but are unequal.
    return m_decay == o->m_decay &&
           m_force == o->m_force &&
           m_type == o->m_type &&
           m_position == o->m_position &&
           m_direction == o->m_direction;
}

bool NiParticleGrowFade::IsEqualTo(const NiObject* other) const {
    if (!NiParticleModifier::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiParticleGrowFade*>(other);
    return m_grow == o->m_grow &&
           m_fade == o->m_fade;
}

bool NiParticleColorModifier::IsEqualTo(const NiObject* other) const {
    if (!NiParticleModifier::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiParticleColorModifier*>(other);
    // The colour curve belongs to a separate object, so judging its contents is left to
    // NiLinkEqual.
    return NiLinkEqual(m_colorData, o->m_colorData);
}

bool NiParticleRotation::IsEqualTo(const NiObject* other) const {
    if (!NiParticleModifier::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiParticleRotation*>(other);
    // m_initialAxis is compared even when m_randomInitialAxis is set, so two modifiers with that
    // flag on still differ if their stored axes do.
    return m_randomInitialAxis == o->m_randomInitialAxis &&
           m_initialAxis == o->m_initialAxis &&
           m_rotationSpeed == o->m_rotationSpeed;
}

bool NiParticleBomb::IsEqualTo(const NiObject* other) const {
    if (!NiParticleModifier::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiParticleBomb*>(other);
    // m_decay and m_decayType are separate tests: the same decay value with another type makes the
    // bombs unequal.
    return m_decay == o->m_decay &&
           m_duration == o->m_duration &&
           m_deltaV == o->m_deltaV &&
           m_start == o->m_start &&
           m_decayType == o->m_decayType &&
           m_position == o->m_position &&
           m_direction == o->m_direction;
}

bool NiParticleCollider::IsEqualTo(const NiObject* other) const {
    if (!NiParticleModifier::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiParticleCollider*>(other);
    // NiPlanarCollider and NiSphericalCollider call this before comparing their shapes, and
    // through NiParticleModifier it has already covered m_next.
    return m_bounce == o->m_bounce;
}

bool NiPlanarCollider::IsEqualTo(const NiObject* other) const {
    if (!NiParticleCollider::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiPlanarCollider*>(other);
    // The plane's normal and constant are compared as stored, not worked out from the position and
    // the two vectors. Height and width are not interchangeable either: 2 by 3 is not 3 by 2.
    return m_height == o->m_height &&
           m_width == o->m_width &&
           m_position == o->m_position &&
           m_xVector == o->m_xVector &&
           m_yVector == o->m_yVector &&
           m_planeNormal == o->m_planeNormal &&
           m_planeConstant == o->m_planeConstant;
}

bool NiSphericalCollider::IsEqualTo(const NiObject* other) const {
    if (!NiParticleCollider::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiSphericalCollider*>(other);
    return m_radius == o->m_radius &&
           m_position == o->m_position;
}

bool NiParticleSystemController::IsEqualTo(const NiObject* other) const {
    if (!NiTimeController::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiParticleSystemController*>(other);
    // A field missing from this list is ignored without warning, so a new member that matters to
    // equality has to be added by hand. m_numValid and m_particles are included, so controllers
    // with the same emission settings differ when their particle records do. The emitter, modifier
    // and collider links are reached only once the fields before them agree.
    return m_speed == o->m_speed &&
           m_speedVariation == o->m_speedVariation &&
           m_declination == o->m_declination &&
           m_declinationVariation == o->m_declinationVariation &&
           m_planarAngle == o->m_planarAngle &&
           m_planarAngleVariation == o->m_planarAngleVariation &&
           m_initialNormal == o->m_initialNormal &&
           m_initialColor == o->m_initialColor &&
           m_initialSize == o->m_initialSize &&
           m_emitStartTime == o->m_emitStartTime &&
           m_emitStopTime == o->m_emitStopTime &&
           m_resetParticleSystem == o->m_resetParticleSystem &&
           m_birthRate == o->m_birthRate &&
           m_lifetime == o->m_lifetime &&
           m_lifetimeVariation == o->m_lifetimeVariation &&
           m_useBirthRate == o->m_useBirthRate &&
           m_spawnOnDeath == o->m_spawnOnDeath &&
           m_emitterDimensions == o->m_emitterDimensions &&
           m_numSpawnGenerations == o->m_numSpawnGenerations &&
           m_percentageSpawned == o->m_percentageSpawned &&
           m_spawnMultiplier == o->m_spawnMultiplier &&
           m_spawnSpeedChaos == o->m_spawnSpeedChaos &&
           m_spawnDirChaos == o->m_spawnDirChaos &&
           m_numValid == o->m_numValid &&
           m_particles == o->m_particles &&
           NiLinkEqual(m_emitterModifier, o->m_emitterModifier) &&
           NiLinkEqual(m_modifiers, o->m_modifiers) &&
           NiLinkEqual(m_colliders, o->m_colliders) &&
           m_staticTargetBound == o->m_staticTargetBound;
}

bool NiParticlesData::IsEqualTo(const NiObject* other) const {
    if (!NiGeometryData::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiParticlesData*>(other);
    // The active count matters as well as the total: two sets of 100 particles, one with 40 active
    // and one with 60, are unequal.
    return m_numParticles == o->m_numParticles &&
           m_particleRadius == o->m_particleRadius &&
           m_numActive == o->m_numActive &&
           m_sizes == o->m_sizes;
}

bool NiRotatingParticlesData::IsEqualTo(const NiObject* other) const {
    // The call climbs to NiParticlesData and from there to NiGeometryData, so the rotations are
    // read only when counts, sizes and geometry already match.
    if (!NiParticlesData::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiRotatingParticlesData*>(other);
    return m_rotations == o->m_rotations;
}

bool NiSkinPartition::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiSkinPartition*>(other);
    return m_partitions == o->m_partitions;
}

bool NiSkinData::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiSkinData*>(other);
    // The partition is a linked object and goes through NiLinkEqual, while m_bones is compared by
    // its own ==.
    return m_rootParentToSkin == o->m_rootParentToSkin &&
           NiLinkEqual(m_partition, o->m_partition) &&
           m_bones == o->m_bones;
}

bool NiSkinInstance::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiSkinInstance*>(other);
    // Only the number of bones is compared, not which objects they are: instances with 12 bones
    // each match if their data matches, while 12 against 13 do not. Skins bound to different
    // skeletons can therefore be equal.
    return NiLinkEqual(m_data, o->m_data) &&
           m_bones.size() == o->m_bones.size();
}

bool NiSwitchNode::IsEqualTo(const NiObject* other) const {
    if (!NiNode::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiSwitchNode*>(other);
    // The index is part of the state: two switches with the same children but indices 0 and 1 are
    // unequal.
    return m_index == o->m_index;
}

bool NiLODNode::IsEqualTo(const NiObject* other) const {
    if (!NiSwitchNode::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiLODNode*>(other);
    // NiSwitchNode has already compared m_index, so nodes with the same centre and ranges are
    // still unequal while their indices differ.
    return m_lodCenter == o->m_lodCenter &&
           m_ranges == o->m_ranges;
}

bool NiBillboardNode::IsEqualTo(const NiObject* other) const {
    // This class adds nothing of its own to the test, so the node comparison decides alone. A
    // member added to NiBillboardNode would need its own check before the final return.
    if (!NiNode::IsEqualTo(other)) return false;
    return true;
}

bool NiCollisionSwitch::IsEqualTo(const NiObject* other) const {
    // The collision setting is bit 0x0020 of the inherited flags, not a member of this class, so
    // it affects equality only as far as the node comparison covers the flags.
    if (!NiNode::IsEqualTo(other)) return false;
    return true;
}
