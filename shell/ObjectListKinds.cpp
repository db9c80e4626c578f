/*
 * Finds the row of cell functions for a record tag by walking a short fixed table; null tells the
 * caller to use the shared columns alone.
 */
#include "shell/ObjectListKinds.h"

namespace {
const ObjectKindCells* const kRows[] = {
    &SpellCells,
    &EnchantmentCells,
    &PotionCells,
    &ArmorCells,
    &BookCells,
    &ContainerCells,
    &IngredientCells,
    &WeaponCells,
    &LeveledCreatureCells,
    &LeveledItemCells,
    &LightCells,
    &BodyPartCells,
};
} // namespace

const ObjectKindCells* FindObjectKindCells(std::uint32_t tag) {
    for (const ObjectKindCells* row : kRows)
        if (row->tag == tag) return row;
    return nullptr;
}
