/*
 * Supplies the tags and warning text with which the shared leveled-list base handles item lists.
 */
#include "objects/VRK3ObjectLEVI.h"

#include "records/VRK3File.h"

namespace {
const LeveledList::Kind LeveledItems{MakeTag("LEVI"), MakeTag("INAM"),
                                     "Unable to locate object '%s' in Leveled Item '%s'."};
} // namespace

VRK3ObjectLEVI::VRK3ObjectLEVI() : LeveledListRecord(LeveledItems) {}
