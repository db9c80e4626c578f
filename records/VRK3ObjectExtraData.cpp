/*
 * Defines the engine's run-time type information for VRK3ObjectExtraData, derived from
 * NiExtraData.
 */
#include "records/VRK3ObjectExtraData.h"

NI_IMPLEMENT_RTTI(VRK3ObjectExtraData, NiExtraData)
