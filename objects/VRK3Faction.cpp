/*
 * Reads, writes, edits and exports factions. A reaction names its target by ID after Load and by
 * pointer once ResolveReactions has run, which needs the other factions in the store; ReactionID
 * serves both states. A rank's name in ranks_ and its requirements in data_.ranks share one index,
 * so names must keep their places through files and text tables. In the dialog each reaction row
 * owns a heap copy: FillDialog creates it, ReadDialog copies it back into the faction and
 * ClearReactionRows frees it.
 */
#include "objects/VRK3Faction.h"
#include "objects/RecordData.h"

#include "objects/ObjectTextData.h"
#include "objects/SkillTables.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorHooks.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t TagFACT = MakeTag("FACT");
constexpr uint32_t TagRNAM = MakeTag("RNAM");
constexpr uint32_t TagFADT = MakeTag("FADT");
constexpr uint32_t TagANAM = MakeTag("ANAM");
constexpr uint32_t TagINTV = MakeTag("INTV");

constexpr int RankCount = FactionData::RankCount;
// The number of favoured skill places, named apart from SkillCount, which bounds the skill numbers
// themselves.
constexpr int SkillCount7 = FactionData::SkillCount;

// The controls of the faction template.
namespace FactionControl {
constexpr int Name = 1000;
constexpr int Reaction = 1001;
constexpr int Skills = 1082;
constexpr int Hidden = 1006;
constexpr int Attribute1 = 1159;
constexpr int Attribute2 = 1160;
constexpr int ID = 1168;
constexpr int Ranks = 1169;
constexpr int ReactionFaction = 1170;
constexpr int Reactions = 1591;
} // namespace FactionControl

// The ranks a save writes: up to the last one with a name, so an unused rank
// between named ones keeps its place (it is written with an empty name).
int SavedRankCount(const ObjectRecordText::Field (&ranks)[RankCount]) {
    // RNAM carries no rank number and Load fills the ranks in order, so leaving out a gap would
    // move later names onto other ranks' requirements. Names at ranks 0 and 2 give 3, and no names
    // give 0.
    int count = 0;
    for (int rank = 0; rank < RankCount; ++rank)
        if (ranks[rank][0]) count = rank + 1;
    return count;
}

// An attribute outside the table selects nothing. If the combo then has no selection, ReadDialog
// leaves the stored value alone.
void SelectAttribute(win::HWND dialog, int control, int32_t attribute) {
    if (attribute >= 0 && attribute < AttributeCount)
        DialogSelectComboString(dialog, control, GetAttributeName(attribute));
}

// The casts in these callbacks hold because FactionText pairs them with the FACT tag and the
// store's faction list.
void ExportFieldsOf(VRK3Form* record, TextExportFile& file) {
    static_cast<VRK3Faction*>(record)->ExportFields(file);
}

void SetNameOf(VRK3Form* record, const char* name) {
    static_cast<VRK3Faction*>(record)->SetName(name);
}

void ImportRanks(VRK3Form* record, TextImportFile& file) {
    auto* faction = static_cast<VRK3Faction*>(record);
    // Rank 0 comes from column 4 and rank 9 from column 13. A column that is absent leaves that
    // rank's name unchanged.
    for (int rank = 0; rank < RankCount; ++rank) {
        char* field = file.Column(static_cast<size_t>(4 + rank));
        if (!field) continue;
        // ExportFields writes the rank names quoted, so the quotes come off before the name is
        // stored.
        StripFieldQuotes(&field);
        faction->SetRankName(rank, field);
    }
}

// Describes factions to the shared list export and import: the record tag, the store's list, the
// closing message, and the callbacks that write the fields, set the name and read the remaining
// columns.
const RecordListTextKind FactionText{
    TagFACT,    DataHandler::Factions, "Faction Data Export Complete.", &ExportFieldsOf,
    &SetNameOf, &ImportRanks};

} // namespace

VRK3Faction::VRK3Faction() {
    SetTag(TagFACT);
}

VRK3Faction::~VRK3Faction() = default;

// A rank outside 0 to 9 gives EmptyRecordText rather than null.
const char* VRK3Faction::GetRankName(int rank) const {
    return rank >= 0 && rank < RankCount ? ranks_[rank] : EmptyRecordText;
}

void VRK3Faction::SetRankName(int rank, const char* name) {
    if (rank >= 0 && rank < RankCount) RecordData::CopyField(ranks_[rank], name);
}

// The pointer goes first because ResolveReactions clears the ID once it is set. The text belongs
// to the target faction or to the reaction itself, so it must not be kept beyond their lifetime or
// a change of the ID.
const char* VRK3Faction::ReactionID(const FactionReaction& reaction) {
    return reaction.faction ? reaction.faction->GetRecordID() : reaction.id.c_str();
}

bool VRK3Faction::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagFACT) return false;
    SetFlags(file->GetFormFlags());
    // The next free rank and the last ANAM text carry over from one sub-record to the next, so the
    // order in the record matters: names fill ranks 0, 1, 2 and so on, and an ID comes before its
    // value.
    int nextRank = 0;
    std::string reactionID;
    do {
        if (ReadSharedSubrecord(file)) continue;
        switch (file->GetChunkTag()) {
        case TagRNAM:
            if (nextRank < RankCount) {
                ObjectRecordText::ReadField(file, ranks_[nextRank++]);
            } else {
                // An eleventh name is read into a buffer of its own, which keeps it out of ranks_
                // and lets the warning quote it.
                ObjectRecordText::Buffer extra;
                ObjectRecordText::Read(file, extra);
                ReportWarning("Faction \"%s\" has more than %d ranks; the rank \"%s\" is ignored.", id_,
                              RankCount, extra);
            }
            break;
        case TagFADT:
            // A short block leaves zeros, not the new faction's empty skill places.
            RecordData::ReadBlock(file, &data_, sizeof data_);
            break;
        case TagANAM: {
            ObjectRecordText::Buffer text;
            ObjectRecordText::Read(file, text);
            reactionID = text;
            break;
        }
        // The value completes a reaction: ANAM "Guild" followed by INTV -2 adds one with ID
        // "Guild", value -2 and no faction pointer yet.
        case TagINTV: {
            FactionReaction reaction;
            reaction.id = reactionID;
            RecordData::ReadBlock(file, &reaction.value, sizeof reaction.value);
            reactions_.push_back(std::move(reaction));
            break;
        }
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3Faction::Save(VRK3File* file) {
    if (!file) return false;
    WriteNames(file);
    // Each name takes its full field size in the file, empty names in gaps included.
    for (int rank = 0; rank < SavedRankCount(ranks_); ++rank)
        file->WriteChunk(TagRNAM, ranks_[rank], sizeof ranks_[rank]);
    file->WriteChunk(TagFADT, &data_, sizeof data_);
    for (const FactionReaction& reaction : reactions_) {
        // A reaction to a deleted faction is left out of the file but stays in the list.
        if (reaction.faction && reaction.faction->IsDeleted()) continue;
        const char* id = ReactionID(reaction);
        if (!*id) continue;
        // The ID must come before the value, since Load gives an INTV the ID it read last.
        RecordData::WriteTextWithoutZero(file, TagANAM, id);
        file->WriteChunk(TagINTV, &reaction.value, sizeof reaction.value);
    }
    file->CloseForm();
    return true;
}

void VRK3Faction::ResolveReactions(DataHandler* handler) {
    // Set even when there are no reactions: the flag tells that the pass has run.
    SetFlag8(true);
    for (auto it = reactions_.begin(); it != reactions_.end();) {
        // Entries that already have a faction are passed over, so a repeated call looks up just
        // those still held by ID.
        if (!it->faction) {
            // Without a handler no ID can be looked up, and each unresolved reaction is reported
            // and dropped.
            it->faction = handler ? static_cast<VRK3Faction*>(handler->FindFaction(it->id.c_str())) : nullptr;
            if (!it->faction) {
                ReportWarning("Faction \"%s\" not found for reaction of faction \"%s\".\r\n", it->id.c_str(),
                              id_);
                // The warning above needs the ID, so it comes before the erase. The erase returns
                // the next entry, which is why the loop continues without the increment.
                it = reactions_.erase(it);
                continue;
            }
            it->id.clear();
        }
        ++it;
    }
}

void VRK3Faction::CopyFrom(VRK3Faction* other) {
    if (!other || other == this) return;
    std::memcpy(id_, other->id_, sizeof id_);
    SetNameField(other->GetID());
    std::memcpy(ranks_, other->ranks_, sizeof ranks_);
    data_ = other->data_;
    // The flag goes along with the reactions, as it tells whether they hold IDs or pointers. The
    // pointers are copied as they are, so both factions then refer to the same targets.
    SetFlag8(other->IsResolved());
    reactions_ = other->reactions_;
    RecordData::MarkModifiedUnlessLoading(this);
}

bool VRK3Faction::IsDifferent(VRK3Faction* other) {
    if (IsModified()) return true;
    if (!other) return true;
    if (!HasNameOf(other)) return true;
    for (int rank = 0; rank < RankCount; ++rank) {
        // A rank without a name on either side is unused, and its requirements are not compared: a
        // differing reputation at an unnamed rank 9 does not count.
        if (!ranks_[rank][0] && !other->ranks_[rank][0]) continue;
        if (!SameText(ranks_[rank], other->ranks_[rank])) return true;
        // The requirements are five 32-bit numbers without padding, so comparing bytes compares
        // values.
        if (std::memcmp(&data_.ranks[rank], &other->data_.ranks[rank], sizeof data_.ranks[rank]) != 0)
            return true;
    }
    if (data_.attribute1 != other->data_.attribute1) return true;
    if (data_.attribute2 != other->data_.attribute2 || data_.flags != other->data_.flags) return true;
    // Places are compared in order, so the same skills stored in another order count as different.
    if (std::memcmp(data_.skills, other->data_.skills, sizeof data_.skills) != 0) return true;
    if (reactions_.size() != other->reactions_.size()) return true;
    for (size_t i = 0; i < reactions_.size(); ++i) {
        const FactionReaction& mine = reactions_[i];
        const FactionReaction& theirs = other->reactions_[i];
        if (mine.value != theirs.value) return true;
        // Once either side has a pointer the pointers decide, so a resolved reaction differs from
        // an unresolved one even if both mean the same faction. IDs are compared while both are
        // unresolved.
        if (mine.faction || theirs.faction ? mine.faction != theirs.faction
                                           : !SameText(mine.id.c_str(), theirs.id.c_str()))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The dialog

void VRK3Faction::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, FactionControl::Name, name_);
    DialogSelectComboString(dialog, FactionControl::ID, id_);
    FillSkillList(dialog);

    DialogResetContent(dialog, FactionControl::Ranks);
    // All ten ranks get a row carrying the rank number, and GetListDispInfo supplies its text.
    // Unused ranks show as blank rows.
    for (int rank = 0; rank < RankCount; ++rank)
        DialogListViewAddRow(dialog, FactionControl::Ranks, rank);
    DialogSelectEntry(dialog, FactionControl::Ranks, 0);

    // Frees the entries of an earlier fill before new ones are added.
    ClearReactionRows(dialog);
    // Each row gets a reaction of its own, so edits in the list leave the faction alone until
    // ReadDialog.
    for (const FactionReaction& reaction : reactions_)
        DialogListViewAddRow(dialog, FactionControl::Reactions,
                             reinterpret_cast<intptr_t>(new FactionReaction(reaction)));
    // With no reaction in the list there is nothing for these two controls to edit.
    const bool anyReaction = !reactions_.empty();
    DialogEnableControl(dialog, FactionControl::ReactionFaction, anyReaction);
    DialogEnableControl(dialog, FactionControl::Reaction, anyReaction);
    if (anyReaction) DialogSelectEntry(dialog, FactionControl::Reactions, 0);

    SelectAttribute(dialog, FactionControl::Attribute1, data_.attribute1);
    SelectAttribute(dialog, FactionControl::Attribute2, data_.attribute2);
    DialogSetChecked(dialog, FactionControl::Hidden, (data_.flags & HiddenFlag) != 0);
}

void VRK3Faction::ClearReactionRows(win::HWND dialog) {
    const int count = DialogGetEntryCount(dialog, FactionControl::Reactions);
    // The entries are deleted before the reset, because the rows hold the pointers to them.
    for (int row = 0; row < count; ++row)
        delete reinterpret_cast<FactionReaction*>(DialogGetEntryData(dialog, FactionControl::Reactions, row));
    DialogResetContent(dialog, FactionControl::Reactions);
}

void VRK3Faction::FillSkillList(win::HWND dialog) {
    DialogResetContent(dialog, FactionControl::Skills);
    for (int skill = 0; skill < SkillCount; ++skill)
        DialogAddEntry(dialog, FactionControl::Skills, GetSkillName(skill), skill);
    // The skill number is used as the entry's position, which works as long as the list keeps the
    // order of adding. Empty places (-1) are passed over.
    for (int32_t skill : data_.skills)
        if (skill >= 0 && skill < SkillCount)
            DialogSetEntrySelected(dialog, FactionControl::Skills, skill, true);
}

void VRK3Faction::ReadSkillList(win::HWND dialog) {
    // All places are emptied first, so the chosen skills come first and -1 fills the rest: 3, 8
    // and 20 give 3, 8, 20, -1, -1, -1, -1. Selections after the seventh are not stored.
    for (int32_t& skill : data_.skills)
        skill = -1;
    int stored = 0;
    const int count = DialogGetEntryCount(dialog, FactionControl::Skills);
    for (int entry = 0; entry < count && stored < SkillCount7; ++entry)
        if (DialogIsEntrySelected(dialog, FactionControl::Skills, entry))
            data_.skills[stored++] =
                static_cast<int32_t>(DialogGetEntryData(dialog, FactionControl::Skills, entry));
}

// Takes skills, name, attributes, reactions and the hidden flag. The ID, rank names and
// requirements are not read here.
void VRK3Faction::ReadDialog(win::HWND dialog) {
    ReadSkillList(dialog);
    SetName(DialogGetText(dialog, FactionControl::Name).c_str());
    const int first = DialogGetSelectedEntry(dialog, FactionControl::Attribute1);
    if (first >= 0)
        data_.attribute1 =
            static_cast<int32_t>(DialogGetEntryData(dialog, FactionControl::Attribute1, first));
    const int second = DialogGetSelectedEntry(dialog, FactionControl::Attribute2);
    if (second >= 0)
        data_.attribute2 =
            static_cast<int32_t>(DialogGetEntryData(dialog, FactionControl::Attribute2, second));
    // The rows keep their own entries (the dialog frees them); the faction takes copies.
    reactions_.clear();
    const int rows = DialogGetEntryCount(dialog, FactionControl::Reactions);
    for (int row = 0; row < rows; ++row)
        if (auto* entry = reinterpret_cast<FactionReaction*>(
                DialogGetEntryData(dialog, FactionControl::Reactions, row)))
            reactions_.push_back(*entry);
    // The other bits of flags stay as they are.
    if (DialogIsChecked(dialog, FactionControl::Hidden))
        data_.flags |= HiddenFlag;
    else
        data_.flags &= ~HiddenFlag;
    // From here on IsDifferent called on this faction answers true without comparing.
    SetModified(true);
}

void VRK3Faction::GetListDispInfo(DialogListItemRequest& request, int list) {
    if (!request.wantsText) return;
    char number[16];
    if (list != 0) {
        // In the reaction list a row's data is the pointer stored by FillDialog; in the rank list
        // it is the rank number.
        const auto* reaction = reinterpret_cast<const FactionReaction*>(request.data);
        if (!reaction) return;
        if (request.column == 0) {
            AnswerListItemText(request, ReactionID(*reaction));
        } else if (request.column == 1) {
            std::snprintf(number, sizeof number, "%d", static_cast<int>(reaction->value));
            AnswerListItemText(request, number);
        }
        return;
    }
    const auto rank = static_cast<int>(request.data);
    // Unused ranks and columns outside 0 to 5 are answered with empty text. This check also keeps
    // the index into values within 0 to 4.
    if (rank < 0 || rank >= RankCount || !ranks_[rank][0] || request.column < 0 || request.column > 5) {
        AnswerListItemText(request, "");
        return;
    }
    if (request.column == 0) {
        AnswerListItemText(request, ranks_[rank]);
        return;
    }
    const FactionRankRequirement& needs = data_.ranks[rank];
    // Column 0 is the name, so column 1 shows the first value and column 5 the reputation,
    // values[4].
    const int32_t values[5] = {needs.attribute1, needs.attribute2, needs.primarySkill, needs.favouredSkill,
                               needs.reputation};
    std::snprintf(number, sizeof number, "%d", static_cast<int>(values[request.column - 1]));
    AnswerListItemText(request, number);
}

void VRK3Faction::FillRankCombo(win::HWND dialog, int control, bool withEmpty) {
    DialogResetContent(dialog, control);
    if (withEmpty) DialogAddEntry(dialog, control, "", -1);
    // Entries carry the rank number because positions shift when ranks are unused: with names at
    // ranks 0 and 2 and no empty entry, position 1 stands for rank 2.
    for (int rank = 0; rank < RankCount; ++rank)
        if (ranks_[rank][0]) DialogAddEntry(dialog, control, ranks_[rank], rank);
    DialogSelectEntry(dialog, control, 0);
}

void VRK3Faction::FillRankNumberCombo(win::HWND dialog, int control, bool withEmpty) {
    DialogResetContent(dialog, control);
    if (withEmpty) DialogAddEntry(dialog, control, "", -1);
    char text[16];
    // Lists all ten ranks, named or not, with the same entry data as FillRankCombo.
    for (int rank = 0; rank < RankCount; ++rank) {
        std::snprintf(text, sizeof text, "Rank %d", rank);
        DialogAddEntry(dialog, control, text, rank);
    }
    DialogSelectEntry(dialog, control, 0);
}

// ---------------------------------------------------------------------------
// Text export and import

void VRK3Faction::ExportFields(TextExportFile& file) {
    file.WriteQuoted(id_);
    file.WriteText(name_);
    // Unused ranks are written as empty quoted fields, so each later name stays in the column
    // ImportRanks expects.
    for (const auto& rank : ranks_)
        file.WriteQuoted(rank);
}

void ExportFactionData(const char* path, bool modifiedOnly) {
    ExportRecordListData(DataHandler::Current(), path, modifiedOnly, FactionText);
}

void ImportFactionData(const char* path) {
    ImportRecordListData(DataHandler::Current(), path, FactionText);
}
