#include "objects/ObjectKinds.h"

#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectSTAT.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"

namespace {
template <class Record> VRK3Form* Make() {
    return new Record();
}
} // namespace

void RegisterObjectKinds() {
    RecordKind activator;
    activator.tag = MakeTag("ACTI");
    activator.make = &Make<VRK3ObjectACTI>;
    // Their Loads read only the record and fill only the new object.
    activator.loadsInParallel = true;
    RegisterRecordKind(activator);
    RecordKind statics;
    statics.tag = MakeTag("STAT");
    statics.make = &Make<VRK3ObjectSTAT>;
    statics.loadsInParallel = true;
    RegisterRecordKind(statics);
}
