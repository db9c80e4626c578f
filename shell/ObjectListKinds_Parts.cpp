// The cells of lights and body parts.
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectLIGH.h"
#include "records/VRK3File.h"
#include "shell/ObjectListKinds.h"

namespace {

using C = ObjectColumn;
using Value = ObjectCellValue;

// Time is passed on as signed, so a negative time stays below zero when compared, while the radius
// is unsigned.
bool LightValue(VRK3Object* object, ObjectColumn column, Value* out) {
    const LightData& data = static_cast<VRK3ObjectLIGH*>(object)->GetLightData();
    if (column == C::Time)
        *out = Value::OfSigned(data.time);
    else if (column == C::Radius)
        *out = Value::OfUnsigned(data.radius);
    else
        return false;
    return true;
}

bool BodyPartValue(VRK3Object* object, ObjectColumn column, Value* out) {
    auto* part = static_cast<VRK3ObjectBODY*>(object);
    // Read once up front because both the Female and the Playable case test bits of it.
    const std::uint8_t flags = part->GetPartData().flags;
    switch (column) {
    case C::Race:
        // Only skin parts belong to a race.
        *out = Value::Of(part->GetPartType() == BodyPart::TypeSkin ? part->GetRaceID() : "");
        return true;
    case C::Part:
        *out = Value::Of(BodyPart::PartName(part->GetPart()));
        return true;
    case C::Female:
        *out = Value::OfFlag(flags & BodyPart::FlagFemale);
        return true;
    case C::Playable:
        // Compared by the flag that makes a part not playable.
        *out = Value::OfFlag(flags & BodyPart::FlagNotPlayable);
        return true;
    default:
        return false;
    }
}

// Body parts say "Yes" and "No".
bool BodyPartText(VRK3Object* object, ObjectColumn column, ObjectCellText& out) {
    // The text of Playable is the reverse of its value. With FlagNotPlayable set, BodyPartValue
    // yields a set flag while the cell reads "No"; with it clear the cell reads "Yes". Race and
    // Part return false here, as they have no special wording.
    const std::uint8_t flags = static_cast<VRK3ObjectBODY*>(object)->GetPartData().flags;
    if (column == C::Female)
        out.Set(flags & BodyPart::FlagFemale ? "Yes" : "No");
    else if (column == C::Playable)
        out.Set(flags & BodyPart::FlagNotPlayable ? "No" : "Yes");
    else
        return false;
    return true;
}

} // namespace

// Body parts need the third member for their "Yes" and "No" wording; lights have no such columns
// and leave it out.
const ObjectKindCells LightCells{MakeTag("LIGH"), &LightValue};
const ObjectKindCells BodyPartCells{MakeTag("BODY"), &BodyPartValue, &BodyPartText};
