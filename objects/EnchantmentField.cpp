/*
 * Keeps a field that is either an unresolved ID or a resolved record pointer, possibly null. SetID
 * puts it in the first state, and Resolve turns the text into a record through the data handler.
 * Changes of the held record pass through SetEnchantment, which keeps the use counts in step.
 */
#include "objects/EnchantmentField.h"

#include "objects/RecordData.h"
#include "objects/VRK3ObjectENCH.h"
#include "records/DataHandler.h"
#include "records/UseCountTally.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

namespace {
constexpr std::uint32_t TagENAM = MakeTag("ENAM");
constexpr std::uint32_t TagENCH = MakeTag("ENCH");
} // namespace

void EnchantmentField::ReadID(VRK3File* file) {
    std::string text;
    if (!file || !RecordData::ReadWholeText(file, text)) return;
    SetID(text.c_str());
}

void EnchantmentField::SetID(const char* id) {
    // Gives back the use of the held record. It also empties id_, so it has to come before the new
    // ID is stored.
    SetEnchantment(nullptr);
    id_ = id ? id : "";
    resolved_ = false;
}

void EnchantmentField::SetEnchantment(VRK3ObjectENCH* enchantment) {
    // An unresolved field has a null pointer too, so the resolved_ test is what lets
    // SetEnchantment(nullptr) drop a waiting ID.
    if (resolved_ && enchantment_ == enchantment) return;
    if (resolved_ && enchantment_) enchantment_->DecrementUseCount();
    id_.clear();
    enchantment_ = enchantment;
    resolved_ = true;
    // Through the tally of the thread resolving, where it has one (objects
    // resolved on several threads).
    CountUse(enchantment_);
}

const char* EnchantmentField::GetEnchantmentID() const {
    if (!resolved_) return id_.c_str();
    return enchantment_ ? enchantment_->GetID() : "";
}

void EnchantmentField::Resolve(DataHandler* handler, VRK3Object* item, bool lineEndInMessage) {
    if (resolved_) return;
    // Read only before SetEnchantment forgets it.
    const std::string& id = id_;
    VRK3Object* found = handler && !id.empty() ? handler->FindObject(id.c_str()) : nullptr;
    // A record of another kind under this ID counts as not found, which also keeps the cast valid.
    auto* enchantment = found && found->GetTag() == TagENCH ? static_cast<VRK3ObjectENCH*>(found) : nullptr;
    if (!enchantment) {
        if (!id.empty())
            ReportWarning("Unable to locate Enchanting '%s'.%s", id.c_str(), lineEndInMessage ? "\r\n" : "");
        SetEnchantment(nullptr);
        return;
    }
    if (!enchantment->IsValidFor(item)) {
        // Dropped before its use is counted: a use counted and given back
        // leaves the count as it was.
        ReportWarning("Enchanting '%s' has invalid cast type for object '%s'.", enchantment->GetID(),
                      item ? item->GetID() : "");
        SetEnchantment(nullptr);
        return;
    }
    SetEnchantment(enchantment);
}

void EnchantmentField::CopyFrom(const EnchantmentField& other) {
    // Copying an unresolved field onto itself would empty id_ before SetID reads the text.
    if (&other == this) return;
    if (other.resolved_)
        SetEnchantment(other.enchantment_);
    else
        SetID(other.id_.c_str());
}

void EnchantmentField::Save(VRK3File* file) const {
    // An ID still unresolved is written back as it was read.
    if (file && HasEnchantment()) RecordData::WriteText(file, TagENAM, GetEnchantmentID());
}
