#include "objects/VRK3ObjectLEVC.h"

#include "records/VRK3File.h"

namespace {
const LeveledList::Kind LeveledCreatures{MakeTag("LEVC"), MakeTag("CNAM"),
                                         "Unable to locate creature '%s' in Leveled Creature '%s'."};
} // namespace

VRK3ObjectLEVC::VRK3ObjectLEVC() : LeveledListRecord(LeveledCreatures) {}
