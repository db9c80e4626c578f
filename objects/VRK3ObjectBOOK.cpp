/*
 * Moves a book record between the record file, the edit dialog and tab-separated text. The fixed
 * fields travel as one 20-byte block, while the text has a chunk of its own and hasText_ records
 * whether that chunk exists. The scroll field governs the enchantment: Resolve clears a known one
 * on a book that is no scroll, and the dialog enables the enchantment list just for scrolls.
 * Resolve looks records up by ID, so it has to run after loading.
 */
#include "objects/VRK3ObjectBOOK.h"

#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectDialogNumbers.h"
#include "objects/ObjectTextData.h"
#include "objects/SkillTables.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <vector>

namespace {

constexpr uint32_t TagBOOK = MakeTag("BOOK");
constexpr uint32_t TagBKDT = MakeTag("BKDT");
constexpr uint32_t TagTEXT = MakeTag("TEXT");
constexpr uint32_t TagENCH = MakeTag("ENCH");
constexpr int SkillCombo = 1635;
constexpr int EnchantPointsEdit = 1053;
constexpr int ScrollCheck = 1685;
constexpr int EnchantmentCombo = 1091;
constexpr int TextEdit = 1166;
constexpr unsigned DialogControls = ObjectFields::ControlName | ObjectFields::ControlModel |
                                    ObjectFields::ControlScript | ObjectFields::ControlIcon;

const ObjectTextKind BookText =
    MakeObjectTextKind<VRK3ObjectBOOK>(TagBOOK, "Book Data Export Complete.", "Exporting Book '%s'");

} // namespace

VRK3ObjectBOOK::VRK3ObjectBOOK() : EnchantableItem(TagBOOK, ObjectFields::Form::Heap) {}

bool VRK3ObjectBOOK::Load(VRK3File* file) {
    return LoadRecord(file, {TagBOOK}, [&](uint32_t tag) {
        if (tag == TagBKDT)
            ObjectSubrecords::ReadBlock(file, data_);
        else if (tag == TagTEXT)
            ReadText(file);
        else
            return ReadEnchantment(file, tag);
        return true;
    });
}

// The text is kept byte for byte; its size was checked against the file before
// anything is sized by it.
void VRK3ObjectBOOK::ReadText(VRK3File* file) {
    if (!file->CheckChunkFits()) return;
    std::vector<char> bytes(file->GetChunkSize());
    // An empty chunk skips the read but still sets hasText_, so Save writes a zero-length TEXT
    // again. A failed read returns before text_ is touched and leaves the former text in place.
    if (!bytes.empty() && !file->GetChunkData(bytes.data(), 0)) return;
    text_.assign(bytes.begin(), bytes.end());
    hasText_ = true;
}

bool VRK3ObjectBOOK::Save(VRK3File* file) {
    if (!file) return false;
    BeginSave(file, false);
    ObjectSubrecords::WriteBlock(file, TagBKDT, data_);
    fields_.WriteScript(file);
    fields_.WriteIcon(file);
    if (hasText_) file->WriteChunk(TagTEXT, text_.data(), static_cast<uint32_t>(text_.size()));
    WriteEnchantment(file);
    return EndSave(file);
}

void VRK3ObjectBOOK::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagBOOK) return;
    auto* other = static_cast<VRK3ObjectBOOK*>(source);
    CopyRecord(*other);
    data_ = other->data_;
    text_ = other->text_;
    hasText_ = other->hasText_;
    CopyEnchantment(*other);
}

void VRK3ObjectBOOK::SetText(const char* text) {
    hasText_ = text && *text;
    text_ = hasText_ ? text : "";
}

void VRK3ObjectBOOK::Resolve(DataHandler* handler) {
    // A book that is no scroll keeps no enchantment, which the report says
    // before any word on cast types.
    if (!IsScroll() && !enchantment_.IsResolved()) {
        // The ID is looked up here by hand because the clearing has to happen before
        // ResolveEnchantment sees it. An ID that finds nothing, or finds a record that is no ENCH,
        // stays set and is left to ResolveEnchantment.
        VRK3Object* found = handler ? handler->FindObject(GetEnchantmentID()) : nullptr;
        if (found && found->GetTag() == TagENCH) {
            ReportWarning("Only scrolls can be enchanted now.\nEnchanting cleared on book '%s'. ", GetID());
            enchantment_.SetID(nullptr);
        }
    }
    ResolveEnchantment(handler);
    ObjectRecord::Resolve(handler);
}

void VRK3ObjectBOOK::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    DialogSetFloat(dialog, DialogControl::Weight, data_.weight);
    DialogSetUnsigned(dialog, DialogControl::Value, data_.value);
    if (data_.skill != -1) DialogSelectComboExact(dialog, SkillCombo, GetSkillName(data_.skill));
    DialogSetUnsigned(dialog, EnchantPointsEdit, data_.enchantPoints);
    DialogSetChecked(dialog, ScrollCheck, IsScroll());
    DialogEnableControl(dialog, EnchantmentCombo, IsScroll());
    if (IsScroll())
        FillEnchantment(dialog);
    else
        DialogSelectEntry(dialog, EnchantmentCombo, 0);
    DialogSetText(dialog, TextEdit, GetText());
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectBOOK::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    data_.weight = DialogGetFloat(dialog, DialogControl::Weight);
    data_.value = DialogGetUnsigned(dialog, DialogControl::Value, UINT32_MAX);
    data_.skill = static_cast<int32_t>(DialogGetSelectedData(dialog, SkillCombo, data_.skill));
    data_.enchantPoints = DialogGetUnsigned(dialog, EnchantPointsEdit, UINT32_MAX);
    // Any nonzero value is brought to 1 here: a scroll field loaded as 2 shows as checked and is
    // stored as 1.
    data_.scroll = DialogIsChecked(dialog, ScrollCheck) ? 1 : 0;
    ReadEnchantment(dialog);
    // Going through SetText makes an emptied box clear hasText_ too, so the next Save leaves TEXT
    // out.
    SetText(DialogGetText(dialog, TextEdit, -1).c_str());
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

void VRK3ObjectBOOK::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
    if (hasText_ && !text_.empty()) {
        // c_str() ends the exported text at the first zero byte, even if text_ kept more bytes
        // from the file. A size mismatch is reported, and the field is written all the same.
        const std::string field = QuoteText(text_.c_str());
        if (static_cast<int>(field.size()) != GetQuotedFieldSize(text_.c_str()))
            ReportWarning("Problem dirtying text for book '%s'.", GetID());
        file.Write(field);
    } else {
        // The lone tab holds the text's place; without it the weight would slide from column 5 to
        // column 4 on import.
        file.Write("\t");
    }
    file.WriteFloat(data_.weight);
    // Written as signed, so 4294967295 goes out as -1; ImportColumns casts back to unsigned, which
    // restores the same 32 bits.
    file.WriteInt(static_cast<int>(data_.value));
    file.WriteInt(data_.skill);
    file.WriteInt(static_cast<int>(data_.scroll));
    file.WriteInt(static_cast<int>(data_.enchantPoints));
}

void VRK3ObjectBOOK::ImportColumns(TextImportFile& file) {
    // A missing column leaves the text alone, while one that unquotes to nothing removes it.
    if (const char* text = file.Column(4)) SetText(UnquoteText(text).c_str());
    ObjectTextColumns::ReadFloat(file, 5, &data_.weight);
    int32_t number = 0;
    // The unsigned fields pass through a signed temporary and are assigned just when ReadInt
    // reports success, so a column it rejects keeps the old value.
    if (ObjectTextColumns::ReadInt(file, 6, &number)) data_.value = static_cast<uint32_t>(number);
    ObjectTextColumns::ReadInt(file, 7, &data_.skill);
    if (ObjectTextColumns::ReadInt(file, 8, &number)) data_.scroll = static_cast<uint32_t>(number);
    if (ObjectTextColumns::ReadInt(file, 9, &number)) data_.enchantPoints = static_cast<uint32_t>(number);
}

void ExportBookData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, BookText);
}

void ImportBookData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, BookText);
}
