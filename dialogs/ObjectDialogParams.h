#pragma once
// What every object edit dialog is opened with (its creation parameter), and
// copies when it starts: the kind, the record to edit (null for a new one),
// and for a dialog opened on a placed reference the reference and the
// placement block whose first word names the reference's base record.
#include <cstdint>

class VRK3Object;

struct OBJECT_DIALOG_PARAMS {
    std::uint32_t tag = 0;
    VRK3Object* object = nullptr;
    VRK3Object* reference = nullptr;
    void* placement = nullptr;
};
