#include "objects/EnchantableItem.h"

#include "objects/ObjectEnchantment.h"
#include "records/VRK3File.h"

namespace {
constexpr uint32_t TagENAM = MakeTag("ENAM");
}

VRK3ObjectENCH* EnchantableItem::GetEnchantment() {
    return ObjectEnchantment::Get(enchantment_);
}

void EnchantableItem::SetEnchantment(VRK3ObjectENCH* enchantment) {
    ObjectEnchantment::Set(enchantment_, enchantment);
}

void EnchantableItem::SetEnchantmentID(const char* id) {
    enchantment_.SetID(id);
    SetFlag8(false);
}

bool EnchantableItem::ReadEnchantment(VRK3File* file, uint32_t tag) {
    if (tag != TagENAM) return false;
    enchantment_.ReadID(file);
    return true;
}

void EnchantableItem::WriteEnchantment(VRK3File* file) const {
    enchantment_.Write(file, TagENAM);
}

void EnchantableItem::LookUpEnchantment(DataHandler* handler) {
    ObjectEnchantment::Resolve(enchantment_, handler);
}

void EnchantableItem::DropUnsuitedEnchantment() {
    ObjectEnchantment::DropUnsuited(enchantment_, this);
}

void EnchantableItem::DropEnchantment() {
    ObjectEnchantment::Drop(enchantment_);
}

void EnchantableItem::FillEnchantment(win::HWND dialog) const {
    ObjectEnchantment::FillDialog(dialog, enchantment_);
}

void EnchantableItem::ReadEnchantment(win::HWND dialog) {
    ObjectEnchantment::ReadDialog(dialog, enchantment_);
}
