// The world's cell handling that waits for the cell records.
#include "world/VRK.h"

void VRK::DestroyCells() {}

VRK::InteriorWater VRK::DescribeInteriorWater(VRK3Cell*) {
    return {};
}
