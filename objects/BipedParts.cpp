/*
 * Loads, saves, resolves and edits the wear entries of a clothing or armor record. During loading,
 * Read is called for one sub-record at a time and cursor_ remembers which entry the following
 * parts belong to, so BeginLoad has to come before the first of them. Parts are read as IDs, and
 * Resolve later turns these into records. FillDialog and ReadDialog then carry the entries to the
 * dialog's boxes and back, pairing entry and control by number.
 */
#include "objects/BipedParts.h"

#include "objects/ObjectComboFillers.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <string>

namespace {

constexpr uint32_t TagINDX = MakeTag("INDX");
constexpr uint32_t TagBNAM = MakeTag("BNAM");
constexpr uint32_t TagCNAM = MakeTag("CNAM");
constexpr int SlotCombo = 1401;   // 1401 to 1407
constexpr int MaleCombo = 1408;   // 1408 to 1414
constexpr int FemaleCombo = 1415; // 1415 to 1421

// The position is the slot number stored in the entries, so slot 2 is "Neck". Reordering the names
// would relabel existing data.
constexpr const char* SlotNames[BipedParts::SlotCount] = {
    "Head",           "Hair",
    "Neck",           "Chest",
    "Groin",          "Skirt",
    "Right Hand",     "Left Hand",
    "Right Wrist",    "Left Wrist",
    "Shield",         "Right Forearm",
    "Left Forearm",   "Right Upper Arm",
    "Left Upper Arm", "Right Foot",
    "Left Foot",      "Right Ankle",
    "Left Ankle",     "Right Knee",
    "Left Knee",      "Right Upper Leg",
    "Left Upper Leg", "Right Pauldron",
    "Left Pauldron",  "Weapon",
    "Tail",
};

// A part that already has its record is left alone. Without a handler, or with an empty ID, the
// part is set to null.
void ResolvePart(ObjectLinkField& part, DataHandler* handler) {
    if (part.IsResolved()) return;
    // Found before SetRecord forgets the ID.
    const std::string& id = part.GetPendingID();
    part.SetRecord(handler && !id.empty() ? handler->FindObjectOrUnread(id.c_str()) : nullptr);
}

// An entry without a slot only has its box disabled. Otherwise the list is filled before the
// selection is made, since it depends on the slot and the part must be in it to be found.
void FillPart(win::HWND dialog, int id, const BipedPartEntry& entry, const ObjectLinkField& part,
              int partType, bool female) {
    if (entry.slot == BipedParts::NoSlot) {
        DialogEnableControl(dialog, id, false);
        return;
    }
    DialogEnableControl(dialog, id, true);
    FillBodyPartCombo(dialog, id, partType, entry.slot, female);
    if (part.IsSet())
        DialogSelectComboExact(dialog, id, part.GetID());
    else
        DialogSelectEntry(dialog, id, 0);
}

void ReadPart(win::HWND dialog, int id, ObjectLinkField& part) {
    // The data behind each list item is the record pointer itself; zero leaves the entry without a
    // part.
    part.SetRecord(reinterpret_cast<VRK3Object*>(DialogGetSelectedData(dialog, id, 0)));
}

} // namespace

const char* BipedParts::SlotName(int slot) {
    return slot >= 0 && slot < SlotCount ? SlotNames[slot] : "";
}

void BipedParts::BeginLoad() {
    cursor_ = -1;
    reportedFull_ = false;
}

// Returns true for the three tags handled here, even when their content is ignored, and false for
// any other tag, with nothing read from the file.
bool BipedParts::Read(VRK3File* file, uint32_t tag, const char* kind, const char* owner) {
    if (tag == TagINDX) {
        if (cursor_ + 1 >= EntryCount) {
            // The eighth INDX arrives with the cursor at 6 and moves it to 7, past the end. If it
            // stayed at 6, the parts that follow would overwrite those of the seventh entry.
            cursor_ = EntryCount;
            if (!reportedFull_)
                ReportWarning(
                    "%s '%s' in file '%s' has more than %d INDX_ID entries; the others are ignored.", kind,
                    owner, file->GetName(), EntryCount);
            reportedFull_ = true;
            return true;
        }
        BipedPartEntry& entry = entries_[static_cast<size_t>(++cursor_)];
        // The entry is taken and marked empty before the size is looked at. After a chunk of
        // unknown size, the following parts still go to this entry and not to the one before.
        entry.slot = NoSlot;
        const uint32_t size = file->GetChunkSize();
        if (size == 1) {
            file->GetChunkData(&entry.slot, 0);
        } else if (size == 4) {
            uint32_t value = 0;
            // Only the low byte counts: a stored 261 gives slot 5.
            if (file->GetChunkData(&value, 0)) entry.slot = static_cast<uint8_t>(value & 0xFF);
        } else {
            ReportWarning("Unrecognized %s INDX_ID data struct in file '%s'!\r\n", kind, file->GetName());
        }
        return true;
    }
    if (tag != TagBNAM && tag != TagCNAM) return false;
    if (cursor_ < 0) {
        std::string id;
        file->GetChunkText(id);
        ReportWarning("Body part '%s' comes before any INDX_ID in %s '%s' of file '%s' and is ignored.",
                      id.c_str(), kind, owner, file->GetName());
        return true;
    }
    if (cursor_ >= EntryCount) return true; // belongs to an entry left out, reported with it
    BipedPartEntry& entry = entries_[static_cast<size_t>(cursor_)];
    (tag == TagBNAM ? entry.male : entry.female).ReadID(file);
    return true;
}

void BipedParts::Write(VRK3File* file) const {
    for (const BipedPartEntry& entry : entries_) {
        // Parts of an entry without a slot are not saved either. Gaps close on the next load:
        // entries 0 and 2 come back as 0 and 1.
        if (entry.slot == NoSlot) continue;
        file->WriteChunk(TagINDX, &entry.slot, 1);
        entry.male.Write(file, TagBNAM, false);
        entry.female.Write(file, TagCNAM, false);
    }
}

// Copies the entries only; the loading position and the report flag stay as they are.
void BipedParts::CopyFrom(const BipedParts& other) {
    if (&other == this) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        entries_[i].slot = other.entries_[i].slot;
        entries_[i].male.CopyFrom(other.entries_[i].male);
        entries_[i].female.CopyFrom(other.entries_[i].female);
    }
}

void BipedParts::Resolve(DataHandler* handler) {
    for (BipedPartEntry& entry : entries_) {
        ResolvePart(entry.male, handler);
        ResolvePart(entry.female, handler);
    }
}

// The control number is the base plus the entry, so entry 2 uses 1403, 1410 and 1417. An empty
// entry selects by the empty text, because SlotName finds 255 out of range.
void BipedParts::FillDialog(win::HWND dialog, int partType) const {
    for (int i = 0; i < EntryCount; ++i) {
        const BipedPartEntry& entry = entries_[static_cast<size_t>(i)];
        DialogSelectComboExact(dialog, SlotCombo + i, SlotName(entry.slot));
        FillPart(dialog, MaleCombo + i, entry, entry.male, partType, false);
        FillPart(dialog, FemaleCombo + i, entry, entry.female, partType, true);
    }
}

void BipedParts::ReadDialog(win::HWND dialog) {
    for (int i = 0; i < EntryCount; ++i) {
        BipedPartEntry& entry = entries_[static_cast<size_t>(i)];
        // With nothing selected in the slot box, the entry keeps its slot.
        if (DialogGetSelectedEntry(dialog, SlotCombo + i) >= 0) {
            const std::intptr_t slot = DialogGetSelectedData(dialog, SlotCombo + i, -1);
            // The range is checked before narrowing; otherwise 256 would wrap to slot 0.
            entry.slot = slot >= 0 && slot < SlotCount ? static_cast<uint8_t>(slot) : NoSlot;
        }
        ReadPart(dialog, MaleCombo + i, entry.male);
        ReadPart(dialog, FemaleCombo + i, entry.female);
    }
}
