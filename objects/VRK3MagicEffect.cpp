/*
 * Carries one magic effect between data files, the Magic Effects dialog and a tab-separated text
 * file. Load leaves the visuals as IDs, ResolveVisuals later turns them into objects, and flag 0x8
 * tells the visual accessors which of the two counts. An empty sound stands for the school's
 * default, which GetSound fills in and Save leaves out. Dialog edits are read into a temporary
 * effect, compared with this one and copied over only when they differ.
 */
#include "objects/VRK3MagicEffect.h"

#include "objects/IndexedTextData.h"
#include "objects/ObjectRecordText.h"
#include "objects/RecordData.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t TagMGEF = MakeTag("MGEF");
constexpr std::uint32_t TagINDX = MakeTag("INDX");
constexpr std::uint32_t TagMEDT = MakeTag("MEDT");
constexpr std::uint32_t TagITEX = MakeTag("ITEX");
constexpr std::uint32_t TagPTEX = MakeTag("PTEX");
constexpr std::uint32_t TagDESC = MakeTag("DESC");
constexpr std::uint32_t TagDELE = MakeTag("DELE");
// By slot: cast, bolt, hit, area.
constexpr std::uint32_t SoundTags[SlotCount] = {MakeTag("CSND"), MakeTag("BSND"), MakeTag("HSND"),
                                                MakeTag("ASND")};
constexpr std::uint32_t VisualTags[SlotCount] = {MakeTag("CVFX"), MakeTag("BVFX"), MakeTag("HVFX"),
                                                 MakeTag("AVFX")};
const char* const SlotWords[SlotCount] = {"cast", "bolt", "hit", "area"};
// The order a file holds the sounds in.
constexpr std::int32_t SoundSaveOrder[SlotCount] = {SlotBolt, SlotCast, SlotHit, SlotArea};

// Load and Save move the struct as one raw block, so its member order and size are the file
// format: nine fields of 4 bytes give 36.
static_assert(sizeof(VRK3MagicEffect::EffectData) == 36);

void CopyText(char (&field)[VRK3MagicEffect::TextSize], const char* text) {
    RecordData::CopyField(field, text);
}

// Null counts as empty text and letter case is ignored, so a path that changes only in case is
// treated as the same.
bool SameText(const char* a, const char* b) {
    return platform::EqualsNoCase(a ? a : "", b ? b : "");
}

// Unlike SameText, this keeps null apart from empty text: null against null is equal, null against
// "" is not.
bool SameDescription(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return platform::EqualsNoCase(a, b);
}

VRK3Object* DefaultVisual(std::int32_t slot) {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->FindObject(DefaultVisualIDs[slot]) : nullptr;
}

// Null without a current store, so the text export and import reach effects only through
// DataHandler::Current().
VRK3Form* EffectOf(std::int32_t index) {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetMagicEffect(index) : nullptr;
}

// The cast holds because MagicEffectText pairs this function with EffectOf, whose records come
// from GetMagicEffect.
void ExportFieldsOf(VRK3Form* record, TextExportFile& file) {
    static_cast<VRK3MagicEffect*>(record)->ExportFields(file);
}

// Columns count from 1 with the type first, so the description is column 4 and the size cap column
// 9, in the order ExportFields writes them. A missing column is null and leaves its field
// unchanged; index and name are not taken over here.
void ImportColumnsOf(VRK3Form* record, TextImportFile& file) {
    auto* effect = static_cast<VRK3MagicEffect*>(record);
    VRK3MagicEffect::EffectData& data = effect->GetData();
    if (file.Column(4)) effect->SetDescription(UnquoteText(file.Column(4)).c_str());
    if (char* column = file.Column(5)) {
        const int school = ParseIntField(column);
        // The school later selects the default sounds and the school's name, so only 0 to
        // MagicSchoolCount - 1 is stored. Any other number keeps the old school, and the remaining
        // columns still apply.
        if (school >= 0 && school < MagicSchoolCount)
            data.school = school;
        else
            ReportWarning("Invalid magic school on line %d. Magic school data will be ignored.",
                          file.LineNumber());
    }
    if (char* column = file.Column(6)) data.baseCost = ParseFloatField(column);
    if (char* column = file.Column(7)) data.sizeX = ParseFloatField(column);
    if (char* column = file.Column(8)) data.speedX = ParseFloatField(column);
    if (char* column = file.Column(9)) data.sizeCap = ParseFloatField(column);
}

const IndexedTextKind MagicEffectText{TagMGEF,   MagicEffectCount, "Magic Effect Data Export Complete.",
                                      &EffectOf, &ExportFieldsOf,  &ImportColumnsOf};

// Controls of the Magic Effects dialog.
namespace Control {
constexpr int EffectList = 1088;
constexpr int School = 1089;
// The dialog code adds the slot number to this ID, so the controls must stay consecutive: 1020 to
// 1023. The sounds from 1046 and the colours from 1639 work the same way.
constexpr int FirstVisual = 1020; // cast, bolt, hit, area
constexpr int Icon = 1044;
constexpr int Particle = 1045;
constexpr int FirstSound = 1046; // cast, bolt, hit, area
constexpr int BaseCost = 1090;
constexpr int SizeX = 1000;
constexpr int SizeCap = 1001;
constexpr int SpeedX = 1002;
constexpr int Negative = 1638;
constexpr int Spellmaking = 1011;
constexpr int Enchanting = 1091;
constexpr int Description = 1138;
constexpr int FirstColour = 1639; // R, G, B
constexpr unsigned ShowIconMessage = 1034;
constexpr unsigned ShowParticleMessage = 1035;
} // namespace Control

// Placeholders shown when there is no path. ReadDialog has to turn them back into empty text, or
// they would be stored as file names.
constexpr const char* NoIcon = "Inventory Image";
constexpr const char* NoParticle = "None";

} // namespace

VRK3MagicEffect::VRK3MagicEffect() {
    Reset();
}

VRK3MagicEffect::~VRK3MagicEffect() {
    AssignString(&description_, nullptr);
}

// Also the constructor's body; it relies on description_ already being null there, because
// AssignString is handed the old pointer. Outside AssignString nothing here writes to
// description_.
void VRK3MagicEffect::Reset() {
    icon_[0] = particle_[0] = 0;
    for (auto& sound : sounds_)
        sound[0] = 0;
    for (Visual& visual : visuals_)
        visual = Visual();
    data_ = EffectData();
    index_ = -1;
    AssignString(&description_, nullptr);
    SetTag(TagMGEF);
    SetModified(false);
    SetFromMaster(false);
    SetSourceFile(nullptr);
    SetDeleted(true);
    // With every slot empty there is nothing to look up, so the effect counts as resolved.
    // ResolveVisuals therefore returns at once for an effect that no file loaded, and its visuals
    // stay null.
    SetFlag8(true);
}

void VRK3MagicEffect::SetDescription(const char* text) {
    AssignString(&description_, text);
}

void VRK3MagicEffect::SetIcon(const char* path) {
    CopyText(icon_, path);
}

void VRK3MagicEffect::SetParticleTexture(const char* path) {
    CopyText(particle_, path);
}

// A slot out of range gives "" and not null, because GetSound reads the first character without a
// test.
const char* VRK3MagicEffect::GetStoredSound(std::int32_t slot) const {
    return slot >= 0 && slot < SlotCount ? sounds_[slot] : "";
}

const char* VRK3MagicEffect::GetSound(std::int32_t slot) const {
    const char* own = GetStoredSound(slot);
    return *own ? own : GetSchoolDefaultSound(data_.school, slot);
}

void VRK3MagicEffect::SetSound(std::int32_t slot, const char* id) {
    if (slot >= 0 && slot < SlotCount) CopyText(sounds_[slot], id);
}

// Null while the effect is unresolved too, even if the slot already holds an ID.
VRK3Object* VRK3MagicEffect::GetVisual(std::int32_t slot) const {
    return slot >= 0 && slot < SlotCount && IsResolved() ? visuals_[slot].object : nullptr;
}

// Follows flag 0x8 to the object or to the stored ID, so Save can use it before and after
// ResolveVisuals. Before resolving, the pointer belongs to the slot's string and lasts only until
// that slot changes.
const char* VRK3MagicEffect::GetVisualID(std::int32_t slot) const {
    if (slot < 0 || slot >= SlotCount) return "";
    if (IsResolved()) return visuals_[slot].object ? visuals_[slot].object->GetID() : "";
    return visuals_[slot].id.c_str();
}

// Flag 0x8 is left alone: on an unresolved effect GetVisual keeps giving null until the flag is
// set, as ReadDialog does after filling its slots. ResolveVisuals keeps an object set this way.
void VRK3MagicEffect::SetVisual(std::int32_t slot, VRK3Object* object) {
    if (slot < 0 || slot >= SlotCount) return;
    visuals_[slot].id.clear();
    visuals_[slot].object = object;
}

// Meant for an effect whose flag 0x8 is clear. On a resolved one the accessors look at the object,
// now null, and ResolveVisuals returns before it reads the ID.
void VRK3MagicEffect::SetVisualID(std::int32_t slot, const char* id) {
    if (slot < 0 || slot >= SlotCount) return;
    visuals_[slot].object = nullptr;
    visuals_[slot].id = id ? id : "";
}

bool VRK3MagicEffect::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagMGEF) return false;
    SetFlags(file->GetFormFlags());
    // Must follow SetFlags, so that a 0x8 bit in the file's header cannot pass for resolved
    // visuals.
    SetFlag8(false);
    ObjectRecordText::Buffer text;
    do {
        const std::uint32_t tag = file->GetChunkTag();
        switch (tag) {
        case TagMEDT:
            RecordData::ReadBlock(file, &data_, sizeof data_);
            // Inside a do-while, continue jumps to the NextChunk() test, so a sub-record handled
            // in the switch skips the slot loop; only the default case breaks out to it.
            continue;
        case TagITEX:
            ObjectRecordText::Read(file, text);
            SetIcon(text);
            continue;
        case TagPTEX:
            ObjectRecordText::Read(file, text);
            SetParticleTexture(text);
            continue;
        case TagDESC: {
            std::string description;
            // A failed read keeps the description from before.
            if (RecordData::ReadWholeText(file, description)) SetDescription(description.c_str());
            continue;
        }
        case TagDELE:
            SetDeleted(true);
            continue;
        default:
            break;
        }
        for (std::int32_t slot = 0; slot < SlotCount; ++slot) {
            if (tag == SoundTags[slot]) {
                ObjectRecordText::Read(file, text);
                SetSound(slot, text);
            } else if (tag == VisualTags[slot] && file->GetChunkSize() != 0) {
                std::string id;
                if (RecordData::ReadWholeText(file, id)) visuals_[slot].id = id;
                // Drops the object of an earlier definition, so an ID that reads as empty ends up
                // with the slot's default in ResolveVisuals. A slot whose sub-record is absent or
                // has size 0 keeps its object.
                visuals_[slot].object = nullptr;
            }
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3MagicEffect::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    // The index must have been set by now: the initial -1 would be written as 4294967295.
    const std::uint32_t index = static_cast<std::uint32_t>(index_);
    file->WriteChunk(TagINDX, &index, 4);
    file->WriteChunk(TagMEDT, &data_, sizeof data_);
    if (icon_[0]) RecordData::WriteText(file, TagITEX, icon_);
    if (particle_[0] && !SameText(particle_, DefaultParticleTexture))
        RecordData::WriteText(file, TagPTEX, particle_);
    for (std::int32_t slot : SoundSaveOrder) {
        const char* sound = sounds_[slot];
        // The comparison uses the effect's own school, so a default that CopyFrom made explicit is
        // still left out of the file.
        if (sound[0] && !SameText(sound, GetSchoolDefaultSound(data_.school, slot)))
            RecordData::WriteText(file, SoundTags[slot], sound);
    }
    for (std::int32_t slot = 0; slot < SlotCount; ++slot) {
        const char* id = GetVisualID(slot);
        if (*id && !SameText(id, DefaultVisualIDs[slot])) RecordData::WriteText(file, VisualTags[slot], id);
    }
    if (description_) RecordData::WriteTextWithoutZero(file, TagDESC, description_);
    file->CloseForm();
    return true;
}

// Works once per load: the flag set at the end makes later calls return. That holds for a null
// store as well, where named slots end up null with a warning and no defaults are filled in.
void VRK3MagicEffect::ResolveVisuals(DataHandler* store) {
    if (IsResolved()) return;
    for (std::int32_t slot = 0; slot < SlotCount; ++slot) {
        Visual& visual = visuals_[slot];
        if (!visual.id.empty()) {
            // A copy, because the slot's ID is cleared before the lookup and the warning still
            // need it.
            const std::string id = visual.id;
            visual.id.clear();
            visual.object = store ? store->FindObject(id.c_str()) : nullptr;
            if (!visual.object)
                ReportWarning("Could not locate %s VFX object '%s' for magic effect '%s'.", SlotWords[slot],
                              id.c_str(), GetMagicEffectName(index_));
        }
        // Also reached after a failed lookup, so an unknown ID is reported and then replaced by
        // the default object.
        if (!visual.object && store) visual.object = store->FindObject(DefaultVisualIDs[slot]);
    }
    SetFlag8(true);
}

// The index, the deleted mark and the source file are not copied. ApplyDialog depends on this,
// since its temporary effect has index -1 and is marked deleted.
void VRK3MagicEffect::CopyFrom(const VRK3MagicEffect* other) {
    if (!other || other == this) return;
    data_ = other->data_;
    CopyText(icon_, other->icon_);
    CopyText(particle_, other->particle_);
    for (std::int32_t slot = 0; slot < SlotCount; ++slot)
        SetSound(slot, other->GetSound(slot));
    SetDescription(other->description_);
    for (std::int32_t slot = 0; slot < SlotCount; ++slot)
        visuals_[slot] = other->visuals_[slot];
    RecordData::MarkModifiedUnlessLoading(this);
    // The slots were copied as they stand, ID and object together, so the flag that says which one
    // counts has to come from the same effect.
    SetFlag8(other->IsResolved());
}

// An effect already marked modified counts as different without any comparison, so ApplyDialog
// takes the dialog over again each time.
bool VRK3MagicEffect::IsDifferent(const VRK3MagicEffect* other) const {
    if (!other || IsModified()) return true;
    const EffectData& a = data_;
    const EffectData& b = other->data_;
    if (a.flags != b.flags || a.baseCost != b.baseCost || a.school != b.school || a.sizeX != b.sizeX ||
        a.sizeCap != b.sizeCap || a.red != b.red || a.green != b.green || a.blue != b.blue ||
        a.speedX != b.speedX)
        return true;
    // A slot that is null here is passed over; ReadDialog puts the default object where nothing is
    // selected, so the other side is seldom empty.
    for (std::int32_t slot = 0; slot < SlotCount; ++slot)
        if (GetVisual(slot) && GetVisual(slot) != other->GetVisual(slot)) return true;
    if (!SameText(particle_, other->particle_) || !SameText(icon_, other->icon_)) return true;
    // Compares the sounds as heard, so an empty slot equals one that names its school's default.
    for (std::int32_t slot : SoundSaveOrder)
        if (!SameText(GetSound(slot), other->GetSound(slot))) return true;
    return !SameDescription(description_, other->description_);
}

void VRK3MagicEffect::FillDialog(win::HWND dialog) {
    DialogSelectListString(dialog, Control::EffectList, GetMagicEffectName(index_));
    DialogSelectComboString(dialog, Control::School, GetSchoolName(data_.school));
    DialogSetText(dialog, Control::Icon, icon_[0] ? icon_ : NoIcon);
    // The last argument carries the address of the icon_ buffer itself, or 0 when there is no
    // icon; the particle texture below is passed the same way.
    DialogSendMessage(dialog, Control::ShowIconMessage, 0,
                      icon_[0] ? reinterpret_cast<std::intptr_t>(icon_) : 0);
    DialogSetText(dialog, Control::Particle, particle_[0] ? particle_ : NoParticle);
    DialogSendMessage(dialog, Control::ShowParticleMessage, 0,
                      particle_[0] ? reinterpret_cast<std::intptr_t>(particle_) : 0);
    for (std::int32_t slot = 0; slot < SlotCount; ++slot) {
        // Shows the default's name for an empty slot; ReadDialog recognises that name and stores
        // the slot as empty again.
        DialogSetText(dialog, Control::FirstSound + slot, GetSound(slot));
        const char* visual = GetVisualID(slot);
        DialogSelectComboString(dialog, Control::FirstVisual + slot,
                                *visual ? visual : DefaultVisualIDs[slot]);
    }
    DialogSetFloat(dialog, Control::BaseCost, data_.baseCost);
    DialogSetFloat(dialog, Control::SizeX, data_.sizeX);
    DialogSetFloat(dialog, Control::SizeCap, data_.sizeCap);
    DialogSetFloat(dialog, Control::SpeedX, data_.speedX);
    DialogSetChecked(dialog, Control::Negative, data_.flags & FlagNegative);
    DialogSetChecked(dialog, Control::Spellmaking, data_.flags & FlagSpellmaking);
    DialogSetChecked(dialog, Control::Enchanting, data_.flags & FlagEnchanting);
    DialogSetText(dialog, Control::Description, description_ ? description_ : "");
    DialogSetInt(dialog, Control::FirstColour + 0, data_.red);
    DialogSetInt(dialog, Control::FirstColour + 1, data_.green);
    DialogSetInt(dialog, Control::FirstColour + 2, data_.blue);
}

void VRK3MagicEffect::ReadDialog(win::HWND dialog) {
    // Has to come before the sounds, which are compared with the defaults of the school chosen
    // here. Text that matches only another school's default is stored as the effect's own sound.
    data_.school = static_cast<std::int32_t>(DialogGetSelectedData(dialog, Control::School, data_.school));
    const std::string icon = DialogGetText(dialog, Control::Icon);
    SetIcon(SameText(icon.c_str(), NoIcon) ? "" : icon.c_str());
    const std::string particle = DialogGetText(dialog, Control::Particle);
    SetParticleTexture(SameText(particle.c_str(), NoParticle) ? "" : particle.c_str());
    for (std::int32_t slot = 0; slot < SlotCount; ++slot) {
        const std::string sound = DialogGetText(dialog, Control::FirstSound + slot);
        SetSound(slot,
                 SameText(sound.c_str(), GetSchoolDefaultSound(data_.school, slot)) ? "" : sound.c_str());
        // The item data of the visual lists is an object pointer; 0 selects the slot's default
        // object.
        auto* object =
            reinterpret_cast<VRK3Object*>(DialogGetSelectedData(dialog, Control::FirstVisual + slot, 0));
        SetVisual(slot, object ? object : DefaultVisual(slot));
    }
    SetFlag8(true);
    data_.baseCost = DialogGetFloat(dialog, Control::BaseCost);
    data_.sizeX = DialogGetFloat(dialog, Control::SizeX);
    data_.sizeCap = DialogGetFloat(dialog, Control::SizeCap);
    data_.speedX = DialogGetFloat(dialog, Control::SpeedX);
    // Changes one bit and keeps the others: with flags 0x600, checking 0x800 gives 0xE00, and then
    // clearing 0x400 gives 0xA00.
    const auto flag = [&](int control, std::uint32_t bit) {
        data_.flags = DialogIsChecked(dialog, control) ? data_.flags | bit : data_.flags & ~bit;
    };
    flag(Control::Negative, FlagNegative);
    flag(Control::Spellmaking, FlagSpellmaking);
    flag(Control::Enchanting, FlagEnchanting);
    SetDescription(DialogGetText(dialog, Control::Description, DialogControl::WholeText).c_str());
    data_.red = DialogGetInt(dialog, Control::FirstColour + 0);
    data_.green = DialogGetInt(dialog, Control::FirstColour + 1);
    data_.blue = DialogGetInt(dialog, Control::FirstColour + 2);
    // Does not force a difference in ApplyDialog, because IsDifferent tests the mark of the effect
    // being edited and not that of the temporary one.
    SetModified(true);
}

bool VRK3MagicEffect::ApplyDialog(win::HWND dialog) {
    VRK3MagicEffect temporary;
    temporary.ReadDialog(dialog);
    if (!IsDifferent(&temporary)) return false;
    CopyFrom(&temporary);
    SetDeleted(false);
    return true;
}

// The order is tied to the column numbers in ImportColumnsOf; moving or adding a field here means
// renumbering there.
void VRK3MagicEffect::ExportFields(TextExportFile& file) {
    file.Print("\"%i\"\t", index_);
    file.WriteQuoted(GetMagicEffectName(index_));
    file.WriteText(description_);
    file.Print("\"%i\"\t", data_.school);
    file.WriteFloat(data_.baseCost);
    file.WriteFloat(data_.sizeX);
    file.WriteFloat(data_.speedX);
    file.WriteFloat(data_.sizeCap);
}

void ExportMagicEffectData(const char* path, bool modifiedOnly) {
    ExportIndexedData(path, modifiedOnly, MagicEffectText);
}

void ImportMagicEffectData(const char* path) {
    ImportIndexedData(path, MagicEffectText);
}
