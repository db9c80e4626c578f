/*
 * Gives the built-in skills and magic effects their values, writes two small sound files, and adds
 * globals, sounds, spells, an enchantment, a potion and a birthsign. Skills and effects are edited
 * in place, so the built-in tables must exist first. The sound records are made after their files
 * are written, and the sound generators then point at those records. Spells and the other magic
 * objects enter the store before they are resolved, and the birthsign takes its ability from among
 * them.
 */
#include "SampleGameData.h"

#include "objects/MagicEffectTables.h"
#include "objects/VRK3Birthsign.h"
#include "objects/VRK3Global.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3Skill.h"
#include "objects/VRK3Sound.h"
#include "objects/VRK3SoundGen.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Governing attribute and specialization of each skill in the sample world.
constexpr std::int32_t SkillAttributes[27] = {3, 0, 5, 5, 0, 0, 0, 5, 5, 1, 2, 2, 1, 1,
                                              2, 2, 1, 4, 1, 3, 3, 3, 4, 3, 6, 6, 4};
// Indexed by skill like the table above: 0 to 7 have 0, 8 has 2, 9 to 16 have 1, 17 to 25 have 2,
// and 26 has 0.
constexpr std::int32_t SkillSpecializations[27] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 1, 1, 1,
                                                   1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0};

// The school of each run of effect indexes.
struct SchoolRun {
    // The highest index of the run, itself included; a run starts just after the end of the one
    // before.
    std::int32_t last;
    std::int32_t school;
};
// Must stay in ascending order of last, since the search takes the first run that reaches the
// effect. The {117, 5} entry covers a single effect.
constexpr SchoolRun SchoolRuns[] = {{13, 0},  {38, 2},  {56, 3},  {68, 4},  {100, 5}, {116, 1},
                                    {117, 5}, {119, 3}, {131, 1}, {136, 4}, {142, 1}};

// Effect 14 is past 13 but within 38, so its school is 2; effect 117 is past 116 and gets 5. An
// index above 142 falls through to 0.
std::int32_t SchoolOf(std::int32_t effect) {
    for (const SchoolRun& run : SchoolRuns)
        if (effect <= run.last) return run.school;
    return 0;
}

// Writes the low byte first, as WAV files need: 22050 is 0x5622 and becomes 22 56. Higher bits of
// the value are dropped.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Leaves out the terminating zero, because the tags of a WAV file are bare four-byte names.
void PutText(std::vector<std::uint8_t>& out, const char* text) {
    for (const char* c = text; *c; ++c)
        out.push_back(static_cast<std::uint8_t>(*c));
}

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    // The error is not examined here: without the folder the file cannot be opened, and the stream
    // then tests false at the end.
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void DefineSkills(DataHandler& handler) {
    for (std::int32_t index = 0; index < 27; ++index) {
        VRK3Skill* skill = handler.GetSkill(index);
        skill->SetAttribute(SkillAttributes[index]);
        skill->SetSpecialization(SkillSpecializations[index]);
        // Repeats 1, 2, 3 over the skills, so skill 4 gets 2. Just use slot 0 is set.
        skill->SetUseValue(0, 1.0f + static_cast<float>(index % 3));
        skill->SetDeleted(false);
    }
    handler.GetSkill(0)->SetDescription("The skill of stopping a blow with a shield.");
}

void DefineMagicEffects(DataHandler& handler) {
    for (std::int32_t index = 0; index < MagicEffectCount; ++index) {
        VRK3MagicEffect* effect = handler.GetMagicEffect(index);
        VRK3MagicEffect::EffectData& data = effect->GetData();
        data.school = SchoolOf(index);
        // Runs from 1.0 to 5.5 in steps of 0.5 and starts again every ten effects; effect 14 gets
        // 1 + 4 * 0.5 = 3.
        data.baseCost = 1.0f + static_cast<float>(index % 10) * 0.5f;
        data.flags = VRK3MagicEffect::FlagSpellmaking | VRK3MagicEffect::FlagEnchanting;
        // The remainder keeps each colour within 0 to 255. Effect 14 gets 518 % 256 = 6 for red,
        // 1022 % 256 = 254 for green and 154 for blue.
        data.red = (index * 37) % 256;
        data.green = (index * 73) % 256;
        data.blue = (index * 11) % 256;
        effect->SetDeleted(false);
    }
    handler.GetMagicEffect(14)->SetDescription("Burns the target.");
    // Given by ID, because the chime's record is added only later in AddSampleGameData; the two
    // strings must match.
    handler.GetMagicEffect(14)->SetSound(SlotCast, "sample_sound_chime");
}

void AddGlobal(DataHandler& handler, const char* id, char type, float value) {
    auto* global = new VRK3Global();
    global->SetID(id);
    global->SetType(type);
    global->SetValue(value);
    handler.GetRecordList(DataHandler::Globals)->Append(global);
}

VRK3Sound* AddSound(DataHandler& handler, const char* id, const char* file, std::uint8_t volume) {
    auto* sound = new VRK3Sound();
    sound->SetSoundID(id);
    sound->SetFileName(file);
    sound->SetVolume(volume);
    sound->SetRanges(10, 200);
    handler.GetRecordList(DataHandler::Sounds)->Append(sound);
    return sound;
}

// The upper magnitude is twice the lower, so the fire bolt's 5 means 5 to 10. Fields not set here,
// such as the attribute, keep their defaults.
EffectEntry Entry(std::int16_t effect, std::int8_t range, std::int32_t magnitude, std::int32_t duration) {
    EffectEntry entry;
    entry.effect = effect;
    entry.range = range;
    entry.magnitudeMin = magnitude;
    entry.magnitudeMax = magnitude * 2;
    entry.duration = duration;
    return entry;
}

bool Add(DataHandler& handler, VRK3Object* object) {
    if (handler.AddNewObject(object)) return true;
    std::fprintf(stderr, "make-sample-data: cannot add '%s'\n", object->GetID());
    delete object;
    return false;
}

// Fills the first effect slot and leaves the spell outside the store, so the caller can still
// adjust it before adding it.
VRK3ObjectSPEL* Spell(const char* id, const char* name, std::uint8_t type, const EffectEntry& entry) {
    auto* spell = new VRK3ObjectSPEL();
    spell->SetID(id);
    spell->SetName(name);
    spell->SetSpellType(type);
    spell->GetEffects()[0] = entry;
    return spell;
}

} // namespace

std::vector<std::uint8_t> MakeToneWav(std::uint32_t frequency, std::uint32_t milliseconds) {
    constexpr std::uint32_t Rate = 22050;
    // Multiplied before dividing to keep the precision: 400 ms gives 8820 samples. The product
    // fits 32 bits up to 194783 ms.
    const std::uint32_t samples = Rate * milliseconds / 1000;
    std::vector<std::uint8_t> out;
    PutText(out, "RIFF");
    // The size of what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for the
    // data header make 36, plus two bytes a sample.
    PutU32(out, 36 + samples * 2);
    PutText(out, "WAVEfmt ");
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, Rate);
    // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
    // 16-bit mono and must change together.
    PutU32(out, Rate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutText(out, "data");
    PutU32(out, samples * 2);
    // A triangle wave whose loudness falls linearly to nothing.
    const std::uint32_t period = frequency ? Rate / frequency : Rate;
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The period is a whole number of samples, at least 1 as long as the frequency does not
        // exceed the rate. For 440 it is 22050 / 440 = 50, and a frequency of 0 uses the rate
        // itself.
        const std::int32_t phase = static_cast<std::int32_t>(i % period);
        const std::int32_t half = static_cast<std::int32_t>(period / 2);
        // Rises from -8000 to 8000 over half a period and falls back. With a period of 50, phase 0
        // gives -8000, phase 12 gives 7680 - 8000 = -320 and phase 25 gives 8000.
        const std::int32_t triangle = (phase < half ? phase : static_cast<std::int32_t>(period) - phase) * 4 *
                                          8000 / static_cast<std::int32_t>(period) -
                                      8000;
        // Scales by the share of samples still to come, so a peak of 8000 is down to 4000 halfway.
        // The product fits 32 bits up to 268435 samples, about 12 seconds.
        const std::int32_t value =
            triangle * static_cast<std::int32_t>(samples - i) / static_cast<std::int32_t>(samples);
        // Going through the 16-bit types keeps the two's complement pattern: -8000 becomes 0xE0C0
        // and is written as C0 E0.
        PutU16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))));
    }
    return out;
}

bool AddSampleGameData(DataHandler& handler, const fs::path& dir) {
    // The two functions below use the records they fetch without a test, so the tables have to be
    // there.
    if (!handler.GetBuiltInTables()) return false;
    DefineSkills(handler);
    DefineMagicEffects(handler);

    AddGlobal(handler, "sample_day", 's', 1.0f);
    AddGlobal(handler, "sample_gold_found", 'l', 250.0f);
    AddGlobal(handler, "sample_hour", 'f', 9.5f);

    const fs::path soundFolder = dir / "Data Files" / "Sound" / "sample";
    if (!WriteFile(soundFolder / "bell.wav", MakeToneWav(440, 400)) ||
        !WriteFile(soundFolder / "chime.wav", MakeToneWav(660, 250)))
        return false;
    VRK3Sound* bell = AddSound(handler, "sample_sound_bell", "sample\\bell.wav", 200);
    VRK3Sound* chime = AddSound(handler, "sample_sound_chime", "sample\\chime.wav", 255);
    auto* footstep = new VRK3SoundGen();
    footstep->SetType(0);
    footstep->SetSound(bell);
    // The ID is made from the list as it stands, so this generator is appended before the next one
    // asks for its own.
    footstep->SetSoundGenID(MakeSoundGenID(footstep, handler.GetRecordList(DataHandler::SoundGens)).c_str());
    handler.GetRecordList(DataHandler::SoundGens)->Append(footstep);
    // The footsteps every actor makes: the generic right foot, and the named
    // steps on bare, light, medium and heavy feet and in water.
    auto* rightFoot = new VRK3SoundGen();
    rightFoot->SetType(1);
    rightFoot->SetSound(chime);
    rightFoot->SetSoundGenID(MakeSoundGenID(rightFoot, handler.GetRecordList(DataHandler::SoundGens)).c_str());
    handler.GetRecordList(DataHandler::SoundGens)->Append(rightFoot);
    // All ten names share the chime's file at a lower volume, so no further files are written.
    for (const char* foot : {"FootBareLeft", "FootBareRight", "FootLightLeft", "FootLightRight", "FootMedLeft",
                             "FootMedRight", "FootHeavyLeft", "FootHeavyRight", "FootWaterLeft", "FootWaterRight"})
        AddSound(handler, foot, "sample\\chime.wav", 120);

    constexpr std::int16_t FireDamage = 14, Shield = 3, FortifyAttribute = 79, RestoreHealth = 75;
    auto* firebolt =
        Spell("sample_firebolt", "Fire Bolt", VRK3ObjectSPEL::TypeSpell, Entry(FireDamage, 2, 5, 1));
    auto* shield =
        Spell("sample_shield", "Sample Shield", VRK3ObjectSPEL::TypeSpell, Entry(Shield, 0, 10, 30));
    EffectEntry strength = Entry(FortifyAttribute, 0, 5, 0);
    // The effect raises an attribute, and Entry does not choose one, so it is named here.
    strength.attribute = 0;
    auto* strong = Spell("sample_strong", "Sample Strength", VRK3ObjectSPEL::TypeAbility, strength);
    strong->SetAutoCalc(false);

    auto* enchantment = new VRK3ObjectENCH();
    enchantment->SetID("sample_ench_shield");
    enchantment->SetCastType(VRK3ObjectENCH::ConstantEffect);
    enchantment->GetEffects()[0] = Entry(Shield, 0, 5, 1);

    auto* potion = new VRK3ObjectALCH();
    potion->SetID("sample_potion_heal");
    potion->SetName("Sample Healing");
    potion->SetModel("x\\Sample_Crate.NIF");
    potion->SetWeight(0.5f);
    potion->GetEffects()[0] = Entry(RestoreHealth, 0, 10, 5);

    bool ok = Add(handler, firebolt) && Add(handler, shield) && Add(handler, strong) &&
              Add(handler, enchantment) && Add(handler, potion);
    // Past this point the store has all five objects, so resolving them and linking the ability to
    // the birthsign work on records that stay.
    if (!ok) return false;
    // Costs and values as the editor computes them after a load.
    for (VRK3Object* object : {static_cast<VRK3Object*>(firebolt), static_cast<VRK3Object*>(shield),
                               static_cast<VRK3Object*>(strong), static_cast<VRK3Object*>(enchantment),
                               static_cast<VRK3Object*>(potion)})
        object->Resolve(&handler);

    auto* sign = new VRK3Birthsign();
    sign->SetID("sample_sign_warrior");
    sign->SetName("The Sample Warrior");
    sign->SetTexture("sample\\warrior.dds");
    sign->SetDescription("Born under the Warrior, you are stronger than most.");
    sign->GetSpells().AddObject(strong);
    handler.GetRecordList(DataHandler::Birthsigns)->Append(sign);
    return true;
}
