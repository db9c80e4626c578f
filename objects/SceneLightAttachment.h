#pragma once
// What happens to the engine light of a placed light once it exists: its
// attenuation from the light's radius, the radius itself (kept in the light's
// specular colour, as the engine light has none), and its attachment to the
// scene nodes it reaches (references and landscape blocks). Each node keeps its
// lights ordered nearest first, lights attached with priority ahead of the
// rest. The radius and flags passed in are the light record's; of the flags
// only 0x1 ("Dynamic": also lights creatures and NPCs) is read.
#include <cstdint>

class NiAVObject;
class NiNode;
class NiPointLight;
class VRK3Form;
class VRK3Object;
struct Point3;

namespace SceneLightFlags {
constexpr uint32_t Dynamic = 0x1;
// Bit of the engine light's own flag word: attached with priority.
constexpr uint16_t Priority = 0x8;
} // namespace SceneLightFlags

// Every reference of the cell (actors first) and, for an exterior, its land.
void AttachLightToCell(NiPointLight* light, VRK3Form* cell, uint32_t radius, uint32_t flags, bool priority);
// The leaf nodes of a subtree (a node whose first child is a node is walked, not lit).
void AttachLightToNodeTree(NiPointLight* light, NiNode* node, uint32_t radius, uint32_t flags, bool priority);
// Adds the light to the node's list when it reaches the node: outdoors with
// centreRule, when the light stands inside the node's bound; otherwise when
// some geometry below lies within the radius.
void AttachLightToNode(NiPointLight* light, NiNode* node, uint32_t radius, uint32_t flags, bool centreRule,
                       bool priority);
// The reference's scene node; creatures and NPCs only for a dynamic light.
void AttachLightToReference(NiPointLight* light, VRK3Object* reference, uint32_t radius, uint32_t flags,
                            bool priority);
// Takes the light out of every node's list and updates those nodes.
void DetachAllLights(NiPointLight* light);

// Whether some geometry below the node is nearer to the point than best (the
// distance to the surface of its world bound); best then holds that distance.
// Collision subtrees are never looked at.
bool ClosestGeometryDistance(NiAVObject* object, const Point3& point, float& best);

void SetLightRadius(NiPointLight* light, float radius);
// 0 for no light.
float GetLightRadius(const NiPointLight* light);
// The three terms from the run's attenuation rules, indoors or outdoors as the world is now.
void SetLightAttenuation(NiPointLight* light, uint32_t radius);
