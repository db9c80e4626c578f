/*
 * Reads, writes, checks and edits character classes. Load fills the data block from CLDT and warns
 * about equal attributes or skills, and Save writes the block back whole. An edit runs through
 * ApplyDialog: a working copy starts with this class's data, ReadDialog overlays what the controls
 * hold, IsDifferent compares, and CopyFrom takes the result over. FillDialog selects combo entries
 * by name while ReadDialog takes the number stored with the entry, so the combos must have been
 * filled before either runs.
 */
#include "objects/VRK3Class.h"
#include "objects/RecordData.h"

#include "objects/SkillTables.h"
#include "platform/AsciiCase.h"
#include "records/DialogControls.h"
#include "records/EditorHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>
#include <memory>

namespace {

constexpr uint32_t TagCLAS = MakeTag("CLAS");
constexpr uint32_t TagCLDT = MakeTag("CLDT");

// A CLDT of this size is accepted as well, though Load still reads into the 60 bytes of data_.
constexpr uint32_t OldDataSize = 64;

// The controls of the class template.
namespace ClassControl {
constexpr int Name = 1000;
constexpr int Playable = 1010;
constexpr int MajorSkill = 1035; // to 1039
constexpr int MinorSkill = 1045; // to 1049
constexpr int Description = 1138;
constexpr int Specialization = 1157;
constexpr int ID = 1158;
constexpr int Attribute1 = 1159;
constexpr int Attribute2 = 1160;
} // namespace ClassControl

// The check box of a services bit: the items bought and sold, then the other services.
int ServiceControl(int bit) {
    // The control numbers skip 1541: bit 13 gives 1540, bit 14 gives 1542 and the last, bit 17,
    // gives 1545.
    return bit < 14 ? 1527 + bit : 1528 + bit;
}

// An empty name leaves the combo's selection as it was.
void Select(win::HWND dialog, int control, const char* name) {
    if (*name) DialogSelectComboString(dialog, control, name);
}

// Without a selection the field keeps its value. The number comes from the entry's data, not from
// its position in the combo.
void ReadChoice(win::HWND dialog, int control, int32_t& field) {
    const int selection = DialogGetSelectedEntry(dialog, control);
    if (selection >= 0) field = static_cast<int32_t>(DialogGetEntryData(dialog, control, selection));
}

} // namespace

// The defaults of ClassData, attributes 0 and 1 and skills 0 to 9, already satisfy IsValid.
VRK3Class::VRK3Class() {
    SetTag(TagCLAS);
}

VRK3Class::~VRK3Class() = default;

bool VRK3Class::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagCLAS) return false;
    SetFlags(file->GetFormFlags());
    do {
        // In a do-while loop, continue goes to the condition, so NextChunk still moves on to the
        // next sub-record.
        if (ReadSharedSubrecord(file)) continue;
        switch (file->GetChunkTag()) {
        case TagCLDT: {
            const uint32_t size = file->GetChunkSize();
            // A block of any other size is reported and data_ stays as it was.
            if (size == sizeof data_ || size == OldDataSize)
                RecordData::ReadBlockOver(file, &data_, sizeof data_, false);
            else
                ReportWarning("Unrecognized Class Data format for Class '%s'.", id_);
            break;
        }
        default:
            break;
        }
    } while (file->NextChunk());
    // Checked after the last sub-record, when data_ is final. Invalid data is reported, but the
    // class is still loaded.
    if (!IsValid())
        ReportWarning("Class %s contains invalid data. Make sure all attributes and skills are unique.", id_);
    return true;
}

bool VRK3Class::Save(VRK3File* file) {
    if (!file) return false;
    WriteNames(file);
    // Written at 60 bytes whatever size was read, so a 64-byte block comes out in the shorter
    // form.
    file->WriteChunk(TagCLDT, &data_, sizeof data_);
    WriteDescription(file);
    file->CloseForm();
    return true;
}

bool VRK3Class::IsValid() const {
    if (data_.attribute1 == data_.attribute2) return false;
    // Minor and major skills go into one array so that a clash across the two groups is found too:
    // with minor skill 5 in pair 0, a major skill 5 in any pair makes the class invalid.
    int32_t skills[2 * ClassData::PairCount];
    for (int pair = 0; pair < ClassData::PairCount; ++pair) {
        skills[2 * pair] = data_.skills[pair].minor;
        skills[2 * pair + 1] = data_.skills[pair].major;
    }
    for (int i = 0; i < 2 * ClassData::PairCount; ++i)
        for (int j = i + 1; j < 2 * ClassData::PairCount; ++j)
            if (skills[i] == skills[j]) return false;
    return true;
}

bool VRK3Class::IsDifferent(VRK3Class* other) {
    // A class already marked modified counts as different without a comparison.
    if (IsModified() || !other) return true;
    if (!HasNameOf(other)) return true;
    const ClassData& theirs = other->data_;
    // Compared field by field, which leaves the unused bytes of the block out.
    for (int pair = 0; pair < ClassData::PairCount; ++pair)
        if (data_.skills[pair].minor != theirs.skills[pair].minor ||
            data_.skills[pair].major != theirs.skills[pair].major)
            return true;
    if (data_.attribute1 != theirs.attribute1 || data_.attribute2 != theirs.attribute2 ||
        data_.specialization != theirs.specialization || data_.playable != theirs.playable ||
        data_.services != theirs.services)
        return true;
    return !HasDescriptionOf(*other);
}

void VRK3Class::CopyFrom(VRK3Class* other) {
    if (!other || other == this) return;
    SetNameField(other->GetID());
    // Takes the whole block, the unused bytes included.
    data_ = other->data_;
    description_ = other->description_;
    RecordData::MarkModifiedUnlessLoading(this);
}

// ---------------------------------------------------------------------------
// The dialog

void VRK3Class::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, ClassControl::Name, name_);
    Select(dialog, ClassControl::Attribute1, GetAttributeName(data_.attribute1));
    Select(dialog, ClassControl::Attribute2, GetAttributeName(data_.attribute2));
    Select(dialog, ClassControl::Specialization, GetSpecializationName(data_.specialization));
    for (int pair = 0; pair < ClassData::PairCount; ++pair) {
        Select(dialog, ClassControl::MajorSkill + pair, GetSkillName(data_.skills[pair].major));
        Select(dialog, ClassControl::MinorSkill + pair, GetSkillName(data_.skills[pair].minor));
    }
    DialogSetChecked(dialog, ClassControl::Playable, data_.playable != 0);
    DialogSetText(dialog, ClassControl::Description, description_.c_str());
    // Services 0x4001, for example, check the boxes 1527 (bit 0) and 1542 (bit 14).
    for (int bit = 0; bit < ServiceCount; ++bit)
        DialogSetChecked(dialog, ServiceControl(bit), (data_.services >> bit) & 1u);
}

void VRK3Class::ReadDialog(win::HWND dialog) {
    SetName(DialogGetText(dialog, ClassControl::Name).c_str());
    ReadChoice(dialog, ClassControl::Attribute1, data_.attribute1);
    ReadChoice(dialog, ClassControl::Attribute2, data_.attribute2);
    ReadChoice(dialog, ClassControl::Specialization, data_.specialization);
    for (int pair = 0; pair < ClassData::PairCount; ++pair) {
        ReadChoice(dialog, ClassControl::MajorSkill + pair, data_.skills[pair].major);
        ReadChoice(dialog, ClassControl::MinorSkill + pair, data_.skills[pair].minor);
    }
    data_.playable = DialogIsChecked(dialog, ClassControl::Playable) ? 1 : 0;
    SetDescription(DialogGetText(dialog, ClassControl::Description, DialogControl::WholeText).c_str());
    // Bits 18 and above have no box and keep their values.
    for (int bit = 0; bit < ServiceCount; ++bit) {
        if (DialogIsChecked(dialog, ServiceControl(bit)))
            data_.services |= 1u << bit;
        else
            data_.services &= ~(1u << bit);
    }
    SetModified(true);
}

bool VRK3Class::ApplyDialog(win::HWND dialog) {
    // Edits go to a copy first, so this class is untouched when the dialog holds no ID or nothing
    // differs.
    auto edited = std::make_unique<VRK3Class>();
    edited->data_ = data_; // the bytes the dialog has no control for stay
    edited->ReadDialog(dialog);
    edited->SetModified(false);
    if (DialogGetText(dialog, ClassControl::ID).empty() || !IsDifferent(edited.get())) return false;
    CopyFrom(edited.get());
    return true;
}
