/*
 * Moves a skill between its file record, the edit dialog and a tab-separated text row, with one
 * object's fields as the meeting point. Load and Save copy a fixed 24-byte block plus optional
 * text. ApplyDialog reads the controls into a temporary skill, compares, and copies only on a
 * difference, so the stored skill is never half edited. Text export and import run through a table
 * of callbacks given to shared functions. The index is not loaded or copied here, so it must be
 * set separately before the use values can be matched to their actions.
 */
#include "objects/VRK3Skill.h"

#include "objects/IndexedTextData.h"
#include "objects/RecordData.h"
#include "objects/SkillTables.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t TagSKIL = MakeTag("SKIL");
constexpr std::uint32_t TagINDX = MakeTag("INDX");
constexpr std::uint32_t TagSKDT = MakeTag("SKDT");
constexpr std::uint32_t TagDESC = MakeTag("DESC");
constexpr std::uint32_t TagDELE = MakeTag("DELE");

// SKDT: attribute, specialization, four use values.
struct SkillData {
    std::int32_t attribute;
    std::int32_t specialization;
    float useValues[VRK3Skill::UseValueCount];
};
// Load and Save move this struct as raw bytes, so the field order and the size, 4 + 4 + 4 * 4 =
// 24, are the file format itself.
static_assert(sizeof(SkillData) == 24);

// Controls of the Skill dialog.
constexpr int FirstUseLabel = 1043;
constexpr int FirstUseValue = 1047;
constexpr int AttributeCombo = 1156;
constexpr int SpecializationCombo = 1157;
constexpr int DescriptionEdit = 1138;

// The index is tested before the table is touched, so -1 gives false for every use. k is not
// tested; callers keep it below UseValueCount.
bool HasUseAction(std::int32_t index, std::int32_t k) {
    return index >= 0 && index < SkillCount && SkillUseActions[index][k] != nullptr;
}

// Two nulls match, and null never matches text. Letter case is ignored, so an edit that changes
// case alone does not count as a difference.
bool SameDescription(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return platform::EqualsNoCase(a, b);
}

VRK3Form* SkillOf(std::int32_t index) {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetSkill(index) : nullptr;
}

void ExportFieldsOf(VRK3Form* record, TextExportFile& file) {
    static_cast<VRK3Skill*>(record)->ExportFields(file);
}

// Columns 4 to 10 follow the order ExportFields writes: description, attribute, specialization,
// four use values. A null column leaves its field as it was, so a short row changes only what it
// holds.
void ImportColumnsOf(VRK3Form* record, TextImportFile& file) {
    auto* skill = static_cast<VRK3Skill*>(record);
    if (file.Column(4)) {
        // A description that is not quoted is taken as it stands.
        skill->SetDescription(UnquoteText(file.Column(4)).c_str());
    }
    if (char* column = file.Column(5)) {
        // The range is checked before the setter, which checks nothing itself; a rejected number
        // leaves the old attribute in place and the rest of the row is still read.
        const int attribute = ParseIntField(column);
        if (attribute >= 0 && attribute < AttributeCount)
            skill->SetAttribute(attribute);
        else
            ReportWarning("Invalid attribute on line %d. Attribute data will be ignored.", file.LineNumber());
    }
    if (char* column = file.Column(6)) {
        const int specialization = ParseIntField(column);
        if (specialization >= 0 && specialization < SpecializationCount)
            skill->SetSpecialization(specialization);
        else
            ReportWarning("Invalid specialization on line %d. Specialization data will be ignored.",
                          file.LineNumber());
    }
    // Use value k sits in column 7 + k, so the last, k = 3, comes from column 10.
    for (std::int32_t k = 0; k < VRK3Skill::UseValueCount; ++k)
        if (char* column = file.Column(7 + static_cast<std::size_t>(k)))
            skill->SetUseValue(k, ParseFloatField(column));
}

const IndexedTextKind SkillText{TagSKIL,  SkillCount,      "Skill Data Export Complete.",
                                &SkillOf, &ExportFieldsOf, &ImportColumnsOf};

} // namespace

VRK3Skill::VRK3Skill() {
    Reset();
}

VRK3Skill::~VRK3Skill() {
    AssignString(&description_, nullptr);
}

// The constructor relies on the field initializers having made description_ null before it is
// handed to AssignString here. The index goes back to -1, so a skill that is reset needs SetIndex
// again.
void VRK3Skill::Reset() {
    index_ = -1;
    attribute_ = 0;
    specialization_ = 0;
    AssignString(&description_, nullptr);
    for (float& value : useValues_)
        value = 1.0f;
    SetTag(TagSKIL);
    SetModified(false);
    SetFromMaster(false);
    SetSourceFile(nullptr);
    SetDeleted(true);
}

void VRK3Skill::SetDescription(const char* text) {
    AssignString(&description_, text);
}

// A wrong form tag returns false with nothing changed. The loop handles the current chunk before
// asking for the next, and a field whose chunk is absent keeps its earlier value.
bool VRK3Skill::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagSKIL) return false;
    SetFlags(file->GetFormFlags());
    do {
        switch (file->GetChunkTag()) {
        case TagSKDT: {
            // A block of another length fills what it holds; the rest is 0.
            SkillData data{};
            // This break leaves the switch, not the loop: after a failed read the old values stay
            // and the following chunks are still handled.
            if (!RecordData::ReadBlock(file, &data, sizeof data)) break;
            attribute_ = data.attribute;
            specialization_ = data.specialization;
            std::memcpy(useValues_, data.useValues, sizeof useValues_);
            break;
        }
        case TagDESC: {
            std::string text;
            if (RecordData::ReadWholeText(file, text)) SetDescription(text.c_str());
            break;
        }
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

// The chunks must stand between WriteHeader and CloseForm. INDX carries the skill's identity,
// since it has no ID to write.
bool VRK3Skill::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    const std::uint32_t index = static_cast<std::uint32_t>(index_);
    file->WriteChunk(TagINDX, &index, 4);
    SkillData data{attribute_, specialization_, {}};
    std::memcpy(data.useValues, useValues_, sizeof useValues_);
    file->WriteChunk(TagSKDT, &data, sizeof data);
    if (description_) RecordData::WriteTextWithoutZero(file, TagDESC, description_);
    file->CloseForm();
    return true;
}

// The index and the deleted flag stay as they are, which is why ApplyDialog clears the deleted
// flag itself.
void VRK3Skill::CopyFrom(const VRK3Skill* other) {
    if (!other || other == this) return;
    attribute_ = other->attribute_;
    specialization_ = other->specialization_;
    std::memcpy(useValues_, other->useValues_, sizeof useValues_);
    SetDescription(other->description_);
    RecordData::MarkModifiedUnlessLoading(this);
}

// The labels follow the index passed in, while the values come from this skill. Control numbers
// run in step with k: k = 2 uses label 1045 and edit 1049. A use without an action is blanked and
// disabled.
void VRK3Skill::FillDialog(win::HWND dialog, std::int32_t index) {
    for (std::int32_t k = 0; k < UseValueCount; ++k) {
        if (HasUseAction(index, k)) {
            DialogSetText(dialog, FirstUseLabel + k, SkillUseActions[index][k]);
            DialogEnableControl(dialog, FirstUseValue + k, true);
            DialogSetFloat(dialog, FirstUseValue + k, useValues_[k]);
        } else {
            DialogSetText(dialog, FirstUseLabel + k, "");
            DialogSetText(dialog, FirstUseValue + k, "");
            DialogEnableControl(dialog, FirstUseValue + k, false);
        }
    }
    DialogSelectComboString(dialog, AttributeCombo, GetAttributeName(attribute_));
    DialogSelectComboString(dialog, SpecializationCombo, GetSpecializationName(specialization_));
    DialogSetText(dialog, DescriptionEdit, description_ ? description_ : "");
}

void VRK3Skill::ReadDialog(win::HWND dialog) {
    const auto* shown = reinterpret_cast<const VRK3Skill*>(DialogGetUserData(dialog));
    index_ = shown ? shown->index_ : -1;
    for (std::int32_t k = 0; k < UseValueCount; ++k)
        useValues_[k] = HasUseAction(index_, k) ? DialogGetFloat(dialog, FirstUseValue + k) : 1.0f;
    attribute_ = static_cast<std::int32_t>(DialogGetSelectedData(dialog, AttributeCombo, -1));
    specialization_ = static_cast<std::int32_t>(DialogGetSelectedData(dialog, SpecializationCombo, -1));
    SetDescription(DialogGetText(dialog, DescriptionEdit, DialogControl::WholeText).c_str());
    SetModified(true);
}

// Only this skill's modified flag is tested, so a skill already modified always differs. The flag
// ReadDialog sets on the temporary one plays no part.
bool VRK3Skill::IsDifferent(const VRK3Skill* other) const {
    if (!other || IsModified()) return true;
    if (attribute_ != other->attribute_ || specialization_ != other->specialization_) return true;
    for (std::int32_t k = 0; k < UseValueCount; ++k)
        if (useValues_[k] != other->useValues_[k]) return true;
    return !SameDescription(description_, other->description_);
}

// On false nothing changes, not even the deleted flag. The temporary skill releases its own
// description when it goes out of scope.
bool VRK3Skill::ApplyDialog(win::HWND dialog) {
    VRK3Skill temporary;
    temporary.ReadDialog(dialog);
    if (!IsDifferent(&temporary)) return false;
    CopyFrom(&temporary);
    SetDeleted(false);
    return true;
}

// Keep this order in step with ImportColumnsOf. The index and name written first are not among the
// columns it reads.
void VRK3Skill::ExportFields(TextExportFile& file) {
    file.Print("\"%i\"\t", index_);
    file.WriteQuoted(GetSkillName(index_));
    file.WriteText(description_);
    file.Print("\"%i\"\t", attribute_);
    file.Print("\"%i\"\t", specialization_);
    for (float value : useValues_)
        file.WriteFloat(value);
}

void ExportSkillData(const char* path, bool modifiedOnly) {
    ExportIndexedData(path, modifiedOnly, SkillText);
}

void ImportSkillData(const char* path) {
    ImportIndexedData(path, SkillText);
}
