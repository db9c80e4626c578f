// The statistics and spells of an auto-calculated NPC, computed from its race,
// class, level and faction.
#include "actors/VRK3ObjectNPC.h"

#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/MagicEffectTables.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3Race.h"
#include "objects/VRK3Skill.h"
#include "records/DataHandler.h"
#include "records/ObjectList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// These numbers index NPCData::attributes and are compared with the class's two favoured
// attributes, so they must follow the stored order.
constexpr int EnduranceAttribute = 5;
constexpr int StrengthAttribute = 0;
constexpr int IntelligenceAttribute = 1;
constexpr int WillpowerAttribute = 2;
constexpr int AgilityAttribute = 3;
constexpr int SpecializationCombat = 0;
constexpr int SpecializationMagic = 1;

// Other has to stay first: ranks_ is value-initialized, so a skill the class does not name starts
// with the enumerator of value 0.
enum class SkillRank { Other, Minor, Major };

// A rounded statistic as a byte: above 100 is 100, halves go to the even
// neighbour, and (for a level of 0) below 0 is 0.
uint8_t StatByte(float value) {
    // With the default rounding mode 42.5 gives 42 and 43.5 gives 44.
    return static_cast<uint8_t>(std::clamp(std::nearbyint(std::min(value, 100.0f)), 0.0f, 100.0f));
}

// The spells chosen of one school (or, for the player, of all).
struct SchoolSpellQuota {
    // Counted for NPCs only; the player's path compares the size of the spell list with the
    // maximum instead.
    int32_t count = 0;
    int32_t maximum = 0;
    bool full = false;
    int32_t cheapestCost = std::numeric_limits<int32_t>::max();
    VRK3ObjectSPEL* cheapest = nullptr;
    std::vector<VRK3ObjectSPEL*> chosen;

    // A maximum of 0 or less is full from the start while cheapestCost is still the largest int32,
    // so Admits refuses every spell and no replacement is tried without a cheapest one.
    explicit SchoolSpellQuota(int32_t most) : maximum(most), full(most <= 0) {}
    // A spell of equal cost does not displace the cheapest, so among equals the one met earlier
    // stays.
    bool Admits(const VRK3ObjectSPEL* spell) const { return !full || spell->GetCost() > cheapestCost; }
    void Remember(VRK3ObjectSPEL* spell) {
        chosen.push_back(spell);
        if (spell->GetCost() < cheapestCost) {
            cheapestCost = spell->GetCost();
            cheapest = spell;
        }
    }
    // The school's own cheapest after its cheapest gave way to the spell,
    // so a later replacement never takes a spell of another school.
    void Replace(VRK3ObjectSPEL* spell) {
        // The next cheapest can be an old spell or the new one, so all held spells are compared
        // again. With costs 5, 8 and 12 held, a spell of 9 drives out the 5, and 8 becomes the
        // cost to beat.
        std::erase(chosen, cheapest);
        chosen.push_back(spell);
        cheapest = nullptr;
        cheapestCost = std::numeric_limits<int32_t>::max();
        for (VRK3ObjectSPEL* held : chosen)
            if (held->GetCost() < cheapestCost) {
                cheapestCost = held->GetCost();
                cheapest = held;
            }
    }
};

// The spells an NPC's auto-calculation may choose, in the store's order:
// gathered once for the thousands of NPCs a load resolves, since the store's
// spells do not change while it loads (outside a load every call walks the
// list). A spell with no effect in use has no school, so no NPC ever gets it.
struct NPCSpellChoices {
    const DataHandler* store = nullptr;
    bool gathered = false;
    std::vector<VRK3ObjectSPEL*> spells;
} spellChoices;

// Tests only what is the same for every NPC, which is why the result can be shared. What depends
// on mana, race or skills is left to ConsiderForNPC.
bool ChoosableByNPCs(const VRK3ObjectSPEL* spell) {
    if (spell->IsDeleted() || spell->GetSpellType() != VRK3ObjectSPEL::TypeSpell ||
        !(spell->GetSpellFlags() & VRK3ObjectSPEL::FlagAutoCalc))
        return false;
    for (int slot = 0; slot < EffectList::SlotCount; ++slot)
        if (spell->GetEffects()[slot].IsUsed()) return true;
    return false;
}

// Null outside a load.
const std::vector<VRK3ObjectSPEL*>* LoadSpellChoices(DataHandler* store) {
    // Outside a load the gathered pointers are dropped, so a list from before a change to the
    // spells is not used again.
    if (!store->IsLoading()) {
        ForgetNPCSpellChoices(nullptr);
        return nullptr;
    }
    // A list gathered for another store does not count and is gathered anew.
    if (spellChoices.gathered && spellChoices.store == store) return &spellChoices.spells;
    spellChoices.spells.clear();
    for (VRK3Object* object = store->GetSpells()->First(); object; object = ObjectList::Next(object)) {
        auto* spell = dynamic_cast<VRK3ObjectSPEL*>(object);
        if (spell && ChoosableByNPCs(spell)) spellChoices.spells.push_back(spell);
    }
    spellChoices.store = store;
    spellChoices.gathered = true;
    return &spellChoices.spells;
}

// Where an auto-calculation writes: the NPC's own data, services and spells,
// or places of their own for a calculation made ahead of the NPC's Resolve.
struct AutoCalcTarget {
    // Level and rank in data are inputs and must be set before the run. The calculation keeps
    // references to these places, so they must outlive it.
    NPCData& data;
    std::uint32_t& services;
    SpellList& spells;
    const VRK3Faction* faction;
};

// One calculation for one NPC, race and class. The constructor settles the level term and the
// skill ranks, and Run then overwrites the target's results.
class AutoCalculation {
public:
    AutoCalculation(VRK3ObjectNPC& npc, VRK3Race& race, VRK3Class& npcClass, DataHandler* store,
                    const AutoCalcTarget& target)
        : npc_(npc), data_(target.data), services_(target.services), spells_(target.spells),
          faction_(target.faction), race_(race.GetData()), raceSpells_(race.GetSpellList()),
          class_(npcClass.GetData()), store_(store), levels_(float(int32_t(data_.level) - 1)) {
        // Indexes outside the skill range are passed over. A skill named as both in one pair ends
        // as Major, because that is written last.
        for (const ClassData::SkillPair& pair : class_.skills) {
            if (pair.minor >= 0 && pair.minor < NPCData::SkillCount) ranks_[pair.minor] = SkillRank::Minor;
            if (pair.major >= 0 && pair.major < NPCData::SkillCount) ranks_[pair.major] = SkillRank::Major;
        }
    }

    // The order matters: Pools reads the attributes just written, and Spells reads attributes,
    // skills and mana. Run earlier, they would work with the values from before the calculation.
    void Run() {
        Attributes();
        Skills();
        Pools();
        Reputation();
        services_ = class_.services;
        Spells();
    }

private:
    bool Favoured(int attribute) const {
        return class_.attribute1 == attribute || class_.attribute2 == attribute;
    }
    // Without a store every skill is null: attributes then get no share from skills, and skills
    // get no specialization bonus.
    VRK3Skill* Skill(int index) const { return store_ ? store_->GetSkill(index) : nullptr; }

    // Each attribute is the race's value for the sex, 10 more if the class favours it, and a share
    // of the levels for each skill it governs. At level 11 a base of 40, favoured, with one major,
    // one minor and one other skill gives 40 + 10 + 10 + 5 + 2 = 67. Rounding waits until the sum
    // is complete, so small shares add up: three other skills at level 2 bring 0.6, not three
    // zeros.
    void Attributes() {
        const bool female = npc_.IsFemale();
        for (int a = 0; a < NPCData::AttributeCount; ++a) {
            float value = static_cast<float>(female ? race_.attributes[a].female : race_.attributes[a].male);
            if (Favoured(a)) value += 10.0f;
            for (int s = 0; s < NPCData::SkillCount; ++s) {
                VRK3Skill* skill = Skill(s);
                if (!skill || skill->GetAttribute() != a) continue;
                value += ranks_[s] == SkillRank::Major   ? levels_
                         : ranks_[s] == SkillRank::Minor ? levels_ * 0.5f
                                                         : levels_ * 0.2f;
            }
            data_.attributes[a] = StatByte(value);
        }
    }

    // At level 11 a major skill of the class's specialization with a race bonus of 5 gives 40 + 10
    // + 5 = 55. An other skill without any bonus gives 1 + 5 = 6.
    void Skills() {
        for (int s = 0; s < NPCData::SkillCount; ++s) {
            float value = ranks_[s] == SkillRank::Major   ? levels_ + 30.0f
                          : ranks_[s] == SkillRank::Minor ? levels_ + 15.0f
                                                          : levels_ * 0.1f + 5.0f;
            VRK3Skill* skill = Skill(s);
            if (skill && skill->GetSpecialization() == class_.specialization) value += 5.0f + levels_ * 0.5f;
            for (const RaceData::SkillBonus& bonus : race_.bonuses)
                if (bonus.skill == s) value += static_cast<float>(bonus.bonus);
            data_.skills[s] = StatByte(value);
        }
    }

    void Pools() {
        const int32_t level = int32_t(data_.level) - 1;
        // Ranges from 3, for magic without favoured endurance, to 6, for combat with it.
        int32_t perLevel = Favoured(EnduranceAttribute) ? 5 : 4;
        if (class_.specialization == SpecializationCombat) ++perLevel;
        if (class_.specialization == SpecializationMagic) --perLevel;
        const uint8_t* attributes = data_.attributes;
        // The halving is an integer division. Endurance 50 and strength 45 give 47, and at level
        // 11 with 5 per level the health is 47 + 50 = 97.
        data_.health = static_cast<uint16_t>(
            (attributes[EnduranceAttribute] + attributes[StrengthAttribute]) / 2 + level * perLevel);
        const float manaMult = GetGameSettingFloat(npc_.IsPlayer() ? GameSettingRow::PCbaseManaMult
                                                                   : GameSettingRow::NPCbaseManaMult);
        // The fraction is cut off, not rounded: intelligence 45 with a multiplier of 1.5 gives 67.
        data_.mana = static_cast<uint16_t>(std::trunc(attributes[IntelligenceAttribute] * manaMult));
        // StatByte holds each attribute to 100, so the sum is at most 400 and fits.
        data_.fatigue = static_cast<uint16_t>(attributes[StrengthAttribute] + attributes[WillpowerAttribute] +
                                              attributes[AgilityAttribute] + attributes[EnduranceAttribute]);
    }

    void Reputation() {
        if (!faction_) {
            data_.reputation = 0;
            return;
        }
        // Ranks count from 0, so the one added lets the lowest rank contribute too. With modifiers
        // of 2 and 1, rank 3 at level 6 gives 8 + 5 = 13.
        const auto byRank =
            static_cast<uint8_t>(GetGameSettingInt(GameSettingRow::AutoRepFacMod) * (data_.rank + 1));
        const auto byLevel = static_cast<uint8_t>(GetGameSettingInt(GameSettingRow::AutoRepLevMod) *
                                                  (int32_t(data_.level) - 1));
        data_.reputation = static_cast<uint8_t>(byRank + byLevel);
    }

    // A copy of the attributes and skills as just calculated; it must be taken after Attributes
    // and Skills have run.
    CasterStats Caster() const {
        CasterStats caster;
        std::copy(std::begin(data_.attributes), std::end(data_.attributes), caster.attributes);
        std::copy(std::begin(data_.skills), std::end(data_.skills), caster.skills);
        return caster;
    }

    // An effect on an attribute or a skill needs that value high enough.
    bool EffectPasses(const EffectEntry& effect, int32_t least) const {
        // The attribute is looked at first, so an effect with both flags is judged by its
        // attribute alone. An index out of range fails the effect, and one with neither flag
        // passes.
        const uint32_t flags = GetMagicEffectFlags(effect.effect);
        if (flags & EffectUsesAttribute)
            return effect.attribute >= 0 && effect.attribute < NPCData::AttributeCount &&
                   data_.attributes[effect.attribute] >= least;
        if (flags & EffectUsesSkill)
            return effect.skill >= 0 && effect.skill < NPCData::SkillCount &&
                   data_.skills[effect.skill] >= least;
        return true;
    }

    void Spells() {
        SpellList& spells = spells_;
        // Cleared before the store is looked at, so without a store the list ends empty instead of
        // keeping old spells.
        spells.Clear();
        if (!store_ || !store_->GetSpells()) return;
        const CasterStats caster = Caster();
        const int32_t least = GetGameSettingInt(GameSettingRow::AutoSpellAttSkillMin);
        const bool player = npc_.IsPlayer();
        // The player has a single quota over all schools. An NPC has one for each school, in the
        // order of the school numbers, since ConsiderForNPC uses the school as index.
        std::vector<SchoolSpellQuota> quotas;
        if (player)
            quotas.emplace_back(GetGameSettingInt(GameSettingRow::AutoPCSpellMax));
        else
            for (uint32_t school = 0; school < MagicSchoolCount; ++school)
                quotas.emplace_back(GetGameSettingInt(GameSettingRow::FirstAutoSpellSchoolMax + school));
        if (!player) {
            // Only NPCs use the gathered list; the player's starting spells carry another flag and
            // may be absent from it. Both ways keep the store's order, which decides between
            // spells of equal cost.
            if (const std::vector<VRK3ObjectSPEL*>* choices = LoadSpellChoices(store_)) {
                for (VRK3ObjectSPEL* spell : *choices)
                    ConsiderForNPC(spell, caster, least, quotas, spells);
                return;
            }
        }
        for (VRK3Object* object = store_->GetSpells()->First(); object; object = ObjectList::Next(object)) {
            auto* spell = dynamic_cast<VRK3ObjectSPEL*>(object);
            if (!spell || spell->IsDeleted() || spell->GetSpellType() != VRK3ObjectSPEL::TypeSpell) continue;
            if (player)
                ConsiderForPlayer(spell, caster, least, quotas.front(), spells);
            else
                ConsiderForNPC(spell, caster, least, quotas, spells);
        }
    }

    void ConsiderForNPC(VRK3ObjectSPEL* spell, const CasterStats& caster, int32_t least,
                        std::vector<SchoolSpellQuota>& quotas, SpellList& spells) {
        // Tested again because the walk outside a load does not go through ChoosableByNPCs.
        if (!(spell->GetSpellFlags() & VRK3ObjectSPEL::FlagAutoCalc)) return;
        // Mana must pay for several castings: a cost of 20 with a setting of 3 needs 60. The
        // product is taken in 64 bits so a large cost cannot overflow.
        if (data_.mana < int64_t(spell->GetCost()) * GetGameSettingInt(GameSettingRow::AutoSpellTimesCanCast))
            return;
        // The race already gives this spell, so it must not take a place in a quota.
        if (raceSpells_.Contains(spell)) return;
        const EffectList& effects = spell->GetEffects();
        for (int slot = 0; slot < EffectList::SlotCount && effects[slot].IsUsed(); ++slot)
            if (!EffectPasses(effects[slot], least)) return;
        const int32_t school = spell->GetSchool(caster);
        // Guards the index into quotas, a negative school included.
        if (school < 0 || school >= MagicSchoolCount) return;
        SchoolSpellQuota& quota = quotas[static_cast<size_t>(school)];
        if (!quota.Admits(spell)) return;
        if (spell->GetCastChance(caster, school) < GetGameSettingFloat(GameSettingRow::AutoSpellChance))
            return;
        // The quota is changed only after the list has taken the spell, so the two stay in step.
        if (!spells.AddObject(spell)) return;
        // The new spell is already in the list, so removing the cheapest brings it back to its
        // size. A full quota that admits a spell has a cheapest one to remove.
        if (quota.full) {
            spells.RemoveSpell(quota.cheapest);
            quota.Replace(spell);
        } else {
            ++quota.count;
            quota.Remember(spell);
            quota.full = quota.count >= quota.maximum;
        }
    }

    void ConsiderForPlayer(VRK3ObjectSPEL* spell, const CasterStats& caster, int32_t least,
                           SchoolSpellQuota& quota, SpellList& spells) {
        if (!(spell->GetSpellFlags() & VRK3ObjectSPEL::FlagPCStartSpell)) return;
        if (!quota.Admits(spell)) return;
        if (spells.Contains(spell) || raceSpells_.Contains(spell)) return;
        // One casting is enough here, unlike for an NPC.
        if (data_.mana < spell->GetCost()) return;
        if (spell->GetCastChance(caster, VRK3ObjectSPEL::HardestEffectSchool) <
            GetGameSettingFloat(GameSettingRow::AutoPCSpellChance))
            return;
        const EffectList& effects = spell->GetEffects();
        for (int slot = 0; slot < EffectList::SlotCount; ++slot)
            if (effects[slot].IsUsed() && !EffectPasses(effects[slot], least)) return;
        if (!spells.AddObject(spell)) return;
        if (quota.full) {
            // The list was emptied at the start and this quota covers all schools, so the list
            // itself can name the next cheapest. The quota's chosen spells are needed only where
            // several schools share one list.
            spells.RemoveSpell(quota.cheapest);
            quota.cheapest = spells.GetCheapestSpell();
            quota.cheapestCost =
                quota.cheapest ? quota.cheapest->GetCost() : std::numeric_limits<int32_t>::max();
        } else {
            quota.Remember(spell);
            quota.full = static_cast<int32_t>(spells.Count()) == quota.maximum;
        }
    }

    // Members are initialized in the order they are declared: levels_ is computed from data_ and
    // must stay below it.
    VRK3ObjectNPC& npc_;
    NPCData& data_;
    std::uint32_t& services_;
    SpellList& spells_;
    const VRK3Faction* faction_;
    const RaceData& race_;
    SpellList& raceSpells_;
    const ClassData& class_;
    DataHandler* store_;
    float levels_; // level - 1
    SkillRank ranks_[NPCData::SkillCount] = {};
};

} // namespace

// One set of choices serves whatever store is current, so it is dropped no matter which store is
// passed.
void ForgetNPCSpellChoices(DataHandler*) {
    spellChoices = NPCSpellChoices();
}

// Gathers only while the store is loading; at other times the call drops the choices instead.
void PrepareNPCSpellChoices(DataHandler* store) {
    if (store) LoadSpellChoices(store);
}

bool NPCSpellChoicesReady(const DataHandler* store) {
    return spellChoices.gathered && spellChoices.store == store;
}

// Writes straight into the NPC. Without a race or a class nothing is touched and the earlier
// values stay.
void VRK3ObjectNPC::AutoCalculate() {
    if (!GetRace() || !GetClass()) return;
    AutoCalculation(*this, *GetRace(), *GetClass(), DataHandler::Current(),
                    {data_, ai_.Data().services, ai_.Spells(), faction_})
        .Run();
}

// Takes race, class and faction from the caller and writes only to the result, reading from the
// NPC its data, its sex and whether it is the player. False means the result was not filled.
bool VRK3ObjectNPC::AutoCalculateAhead(NPCAutoCalcResult& result, VRK3Race* race, VRK3Class* npcClass,
                                       const VRK3Faction* faction) {
    if (!race || !npcClass) return false;
    // Brings along level and rank, which the calculation reads, and the fields it does not write,
    // which TakeAutoCalculation later stores back.
    result.data = data_;
    result.spells.Resolve(nullptr, nullptr); // an empty resolved list, as the NPC's is when it is filled
    AutoCalculation(*this, *race, *npcClass, DataHandler::Current(),
                    {result.data, result.services, result.spells, faction})
        .Run();
    return true;
}

// Replaces the whole of data_, so a change made to the NPC's data after AutoCalculateAhead is lost
// here.
void VRK3ObjectNPC::TakeAutoCalculation(const NPCAutoCalcResult& result) {
    data_ = result.data;
    ai_.Data().services = result.services;
    ai_.Spells().Copy(result.spells);
}
