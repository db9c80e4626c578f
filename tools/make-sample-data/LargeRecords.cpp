// The large synthetic data set of the benchmarks: a master (or plug-in) that
// mixes the record kinds of a real master in their usual proportions, so that
// loading and saving it costs what a real one costs. Most kinds are made by
// their classes and written by their own Save; scripts, regions, land
// textures, cells (with their lands and path grids) and dialogue are written
// sub-record by sub-record, shaped and sized like the real ones and as their
// classes write them (a load and a save give the same bytes back).
// The file is written in the order the saver writes a store (its groups of
// kinds), so that loading and saving it again gives the same bytes.
#include "SampleRecords.h"

#include "LargeActors.h"
#include "LargeItems.h"

#include "objects/GameSettingNames.h"
#include "objects/GameSettingTable.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3Birthsign.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3GameSetting.h"
#include "objects/VRK3Global.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectLIGH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3Race.h"
#include "objects/VRK3Skill.h"
#include "objects/VRK3Sound.h"
#include "objects/VRK3SoundGen.h"
#include "records/BuiltInTables.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/LandEncoding.h"
#include "world/VRK3StartScript.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* DataFolder = "Data Files\\";
constexpr const char* MasterName = "Quenlith.qvm";
constexpr const char* LargePluginName = "Large.qvp";

// Records of each kind in 10,000, in the order their groups are saved (within
// a group the saver writes the records of classes before those kept as read).
// The dialogue responses take what is left, so the counts add up to the total.
struct KindShare {
    const char* tag;
    std::uint32_t perTenThousand;
    // At most this many: the definition kinds (found by a walk of their short
    // lists) are as many in a large master as in a real one. 0: no limit.
    std::uint32_t most = 0;
};
constexpr KindShare Shares[] = {
    {"GLOB", 20, 80},
    {"CLAS", 15, 80},
    {"FACT", 10, 25},
    {"RACE", 5, 10},
    {"SOUN", 90, 450},
    // The built-in skills and magic effects: a master carries all of them,
    // besides the records asked for (as the game settings); a plug-in none.
    {"SKIL", 0},
    {"MGEF", 0},
    {"SCPT", 120, 650},
    {"REGN", 5, 10},
    {"BSGN", 5, 13},
    {"SSCR", 10, 20},
    {"LTEX", 25, 110},
    {"SPEL", 200},
    // The objects of kinds with classes, then those kept as read: the saver's order.
    {"STAT", 1500},
    {"ACTI", 300},
    {"ALCH", 60},
    {"ENCH", 120},
    {"CONT", 200},
    {"DOOR", 100},
    {"MISC", 200},
    {"WEAP", 120},
    {"ARMO", 80},
    {"CLOT", 100},
    {"BOOK", 100},
    {"INGR", 30},
    {"APPA", 20},
    {"LOCK", 10},
    {"PROB", 10},
    {"REPA", 10},
    {"LEVI", 60},
    {"LEVC", 40},
    {"LIGH", 120},
    {"BODY", 200},
    {"NPC_", 450},
    {"CREA", 120},
    {"CELL", 400},
    {"LAND", 60},
    {"PGRD", 120},
    {"SNDG", 30, 170},
    {"DIAL", 400},
};
constexpr const char* ResponseTag = "INFO";

std::uint32_t Tag(const char* text) {
    std::uint32_t tag = 0;
    std::memcpy(&tag, text, 4);
    return tag;
}

// Sub-records of a record being written.
class RecordWriter {
public:
    explicit RecordWriter(VRK3File& file) : file_(file) {}
    void Begin(const char* tag, std::uint32_t flags = 0) { file_.BeginForm(Tag(tag), flags); }
    bool End() { return file_.CloseForm() == VRK3File::StatusOk; }
    void Text(const char* tag, const char* text) {
        file_.WriteChunk(Tag(tag), text, static_cast<std::uint32_t>(std::strlen(text) + 1));
    }
    void Bytes(const char* tag, const void* data, std::size_t size) {
        file_.WriteChunk(Tag(tag), data, static_cast<std::uint32_t>(size));
    }
    template <class T> void Value(const char* tag, const T& value) { Bytes(tag, &value, sizeof value); }
    // `size` bytes that follow from the record's number.
    void Filler(const char* tag, std::size_t size, std::uint32_t seed) {
        filler_.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            filler_[i] = static_cast<unsigned char>((seed * 31 + i * 7) & 0xFF);
        Bytes(tag, filler_.data(), size);
    }

private:
    VRK3File& file_;
    std::vector<unsigned char> filler_;
};

// A land as the editor writes one: flat at the default height (so its normals
// and edges agree with every neighbour), with colours from the record's
// number, and its DATA word with the loaded bit the editor keeps in memory.
void WriteFlatLand(RecordWriter& out, std::uint32_t n) {
    using namespace LandEncoding;
    out.Value("DATA", static_cast<std::uint32_t>(0x1 | 0x2 | 0x8));
    std::vector<std::int8_t> normals(Vertices * 3);
    for (int i = 0; i < Vertices; ++i) {
        Point3 up(0.0f, 0.0f, 1.0f);
        EncodeNormal(up, &normals[static_cast<std::size_t>(i) * 3]);
    }
    out.Bytes("VNML", normals.data(), normals.size());
    const std::vector<float> z(Vertices, -2048.0f);
    std::vector<std::int8_t> heights(4 + Vertices + 3, 0);
    float offset = 0.0f;
    EncodeHeights(z.data(), offset, &heights[4]);
    std::memcpy(heights.data(), &offset, 4);
    out.Bytes("VHGT", heights.data(), heights.size());
    const std::vector<std::int32_t> stored(Vertices, StoredHeight(-2048.0f));
    std::int8_t map[MapSide * MapSide];
    EncodeWorldMap(stored.data(), map);
    out.Bytes("WNAM", map, sizeof map);
    out.Filler("VCLR", Vertices * 3, n);
}

std::string Id(const char* stem, std::uint32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s_%07u", stem, n);
    return text;
}

std::string Model(const char* folder, std::uint32_t n) {
    char text[48];
    std::snprintf(text, sizeof text, "%s\\large_%04u.nif", folder, n % 5000);
    return text;
}

bool WriteStatic(VRK3File& file, std::uint32_t n) {
    VRK3ObjectSTAT object;
    object.SetID(Id("large_static", n).c_str());
    object.SetModel(Model("x", n).c_str());
    object.SetPersistent(n % 10 == 0);
    object.Save(&file);
    return file.GetStatus() == VRK3File::StatusOk;
}

bool WriteActivator(VRK3File& file, std::uint32_t n) {
    VRK3ObjectACTI object;
    char name[32];
    std::snprintf(name, sizeof name, "Large Activator %u", n);
    object.SetID(Id("large_activator", n).c_str());
    object.SetModel(Model("x", n).c_str());
    object.SetName(name);
    // No script: scripts are kept as read, so the store could not find it
    // and would drop it (with a warning) at the next save.
    object.Save(&file);
    return file.GetStatus() == VRK3File::StatusOk;
}

// The kinds of the game data, made by their classes with a few fields set;
// sound generators name one of the `sounds` sounds.
bool WriteGameData(VRK3File& file, const char* tag, std::uint32_t n, std::uint32_t sounds) {
    char text[64];
    std::snprintf(text, sizeof text, "Large %s %u", tag, n);
    const std::string kind = tag;
    if (kind == "GLOB") {
        VRK3Global global;
        global.SetID(Id("large_global", n).c_str());
        global.SetType('f');
        global.SetValue(static_cast<float>(n));
        global.Save(&file);
    } else if (kind == "SOUN") {
        VRK3Sound sound;
        sound.SetSoundID(Id("large_sound", n).c_str());
        std::snprintf(text, sizeof text, "Fx\\large\\sound_%04u.wav", n % 500);
        sound.SetFileName(text);
        sound.Save(&file);
    } else if (kind == "SNDG") {
        VRK3SoundGen generator;
        generator.SetSoundGenID(Id("large_soundgen", n).c_str());
        generator.SetType(n % 8);
        generator.SetSoundID(Id("large_sound", n % (sounds ? sounds : 1)).c_str());
        generator.Save(&file);
    } else if (kind == "BSGN") {
        VRK3Birthsign sign;
        sign.SetID(Id("large_birthsign", n).c_str());
        sign.SetName(text);
        sign.SetTexture("large_sign.dds");
        sign.SetDescription("A sign of the large synthetic master.");
        sign.Save(&file);
    } else if (kind == "SPEL") {
        VRK3ObjectSPEL spell;
        spell.SetID(Id("large_spell", n).c_str());
        spell.SetName(text);
        spell.Save(&file);
    } else if (kind == "ENCH") {
        VRK3ObjectENCH enchantment;
        enchantment.SetID(Id("large_enchantment", n).c_str());
        enchantment.Save(&file);
    } else if (kind == "ALCH") {
        VRK3ObjectALCH potion;
        potion.SetID(Id("large_potion", n).c_str());
        potion.SetName(text);
        potion.SetModel(Model("m", n).c_str());
        potion.SetIcon(Model("m", n).c_str());
        potion.Save(&file);
    } else {
        return false;
    }
    return file.GetStatus() == VRK3File::StatusOk;
}

// The definitions that shape actors and the lights and body parts, made by
// their classes; `counts` gives how many races, factions and spells there are
// for the races' specials, the factions' reactions and the body parts' races.
struct DefinitionCounts {
    std::uint32_t races = 0, factions = 0, spells = 0;
};

bool WriteActorDefinition(VRK3File& file, const char* tag, std::uint32_t n, const DefinitionCounts& counts) {
    char text[64];
    std::snprintf(text, sizeof text, "Large %s %u", tag, n);
    const std::string kind = tag;
    const std::string id = Id("large_def", n);
    if (kind == "CLAS") {
        VRK3Class record;
        record.SetID(id.c_str());
        record.SetName(text);
        record.GetData().attribute2 = static_cast<std::int32_t>(1 + n % 7);
        record.GetData().specialization = static_cast<std::int32_t>(n % 3);
        record.GetData().services = LargeClassServices(n);
        record.SetDescription("A class of the large synthetic master, long enough to look like a real one.");
        record.Save(&file);
    } else if (kind == "FACT") {
        VRK3Faction record;
        record.SetID(id.c_str());
        record.SetName(text);
        for (std::uint32_t rank = 0; rank <= n % 10; ++rank)
            record.SetRankName(static_cast<int>(rank), Id("Rank", rank).c_str());
        record.GetData().skills[0] = static_cast<std::int32_t>(n % 27);
        if (counts.factions)
            record.GetReactions().push_back({Id("large_def", (n + 1) % counts.factions), nullptr, -3});
        record.Save(&file);
    } else if (kind == "RACE") {
        // Its special is written as a resolved race writes it: the spell's ID.
        VRK3ObjectSPEL special;
        special.SetID(Id("large_spell", counts.spells ? n % counts.spells : 0).c_str());
        VRK3Race record;
        record.SetID(id.c_str());
        record.SetName(text);
        record.GetData().bonuses[0] = {static_cast<std::int32_t>(n % 27), 10};
        record.SetDescription("A race of the large synthetic master, long enough to look like a real one.");
        if (counts.spells) record.AddSpell(&special);
        record.Save(&file);
    } else if (kind == "LIGH") {
        VRK3ObjectLIGH record;
        record.SetID(Id("large_light", n).c_str());
        record.SetModel(Model("l", n).c_str());
        LightData data;
        data.radius = 64 + n % 1000;
        data.red = static_cast<std::uint8_t>(n);
        data.green = static_cast<std::uint8_t>(n * 7);
        data.blue = static_cast<std::uint8_t>(n * 13);
        data.time = -1;
        data.flags = n % 2 ? LightFlag::Carried | LightFlag::Fire : LightFlag::Dynamic;
        if (n % 2) {
            record.SetName(text);
            record.SetIcon(Model("m", n).c_str());
            data.weight = 1.5f;
            data.value = static_cast<std::int32_t>(n % 50);
            data.time = static_cast<std::int32_t>(300 + n % 300);
        }
        record.SetLightData(data);
        record.Save(&file);
    } else if (kind == "BODY") {
        VRK3ObjectBODY record;
        record.SetID(Id("large_bodypart", n).c_str());
        record.SetModel(Model("b", n).c_str());
        // As in a real master: each race has one skin part of a slot per sex
        // (normal and vampire), and many heads and hairs; the other parts are
        // clothing and armour, which belong to no race.
        const std::uint32_t slot = n % 15, k = n / 15;
        const std::uint32_t races = counts.races;
        const bool skin = races && (slot <= BodyPart::Hair || k < races * 4);
        if (skin) record.SetRaceID(Id("large_def", k % races).c_str());
        record.SetPartData({static_cast<std::int8_t>(slot),
                            static_cast<std::uint8_t>(races && (k / races) % 4 >= 2),
                            static_cast<std::uint8_t>(races && (k / races) % 2 ? BodyPart::FlagFemale : 0),
                            static_cast<std::uint8_t>(skin ? BodyPart::TypeSkin : 1 + k % 2)});
        record.Save(&file);
    } else {
        return false;
    }
    return file.GetStatus() == VRK3File::StatusOk;
}

bool IsActorDefinitionKind(const std::string& tag) {
    return tag == "CLAS" || tag == "FACT" || tag == "RACE" || tag == "LIGH" || tag == "BODY";
}

bool IsGameDataKind(const std::string& tag) {
    return tag == "GLOB" || tag == "SOUN" || tag == "SNDG" || tag == "BSGN" || tag == "SPEL" ||
           tag == "ENCH" || tag == "ALCH";
}

// The 1,521 game settings every master carries, at their defaults.
bool WriteGameSettings(VRK3File& file) {
    GameSettingTable settings;
    for (std::uint32_t row = 0; row < GameSettingCount; ++row) {
        VRK3GameSetting* setting = settings.Get(row);
        if (!setting) continue;
        setting->Save(&file);
        if (file.GetStatus() != VRK3File::StatusOk) return false;
    }
    return true;
}

// The 27 skills and 143 magic effects as a master defines them, made by
// their classes with a few fields from their index.
bool WriteBuiltInRecords(VRK3File& file, const std::string& tag) {
    const BuiltInTablesFactory factory = GetBuiltInTablesFactory();
    const std::unique_ptr<BuiltInTables> tables = factory ? factory() : nullptr;
    if (!tables) return false;
    if (tag == "SKIL") {
        for (std::int32_t index = 0; index < BuiltInTables::SkillCount; ++index) {
            VRK3Skill* skill = tables->GetSkill(index);
            skill->SetAttribute(index % 8);
            skill->SetSpecialization(index % 3);
            skill->SetUseValue(0, 1.0f + static_cast<float>(index % 4));
            skill->SetDescription(
                "A skill of the large synthetic master, long enough to look like a real one.");
            skill->SetDeleted(false);
            skill->Save(&file);
            if (file.GetStatus() != VRK3File::StatusOk) return false;
        }
        return true;
    }
    for (std::int32_t index = 0; index < BuiltInTables::MagicEffectCount; ++index) {
        VRK3MagicEffect* effect = tables->GetMagicEffect(index);
        VRK3MagicEffect::EffectData& data = effect->GetData();
        data.school = index % 6;
        data.baseCost = 1.0f + static_cast<float>(index % 10) * 0.5f;
        data.red = (index * 37) % 256;
        data.green = (index * 73) % 256;
        data.blue = (index * 11) % 256;
        effect->SetDescription("An effect of the large synthetic master.");
        effect->SetDeleted(false);
        effect->Save(&file);
        if (file.GetStatus() != VRK3File::StatusOk) return false;
    }
    return true;
}

// The script a start script names, as the store resolves it: only its ID is written.
class NamedScript : public VRK3Form {
public:
    explicit NamedScript(std::string id) : id_(std::move(id)) {}
    const char* GetID() override { return id_.c_str(); }

private:
    std::string id_;
};

bool WriteStartScript(VRK3File& file, std::uint32_t n, std::uint32_t scripts) {
    NamedScript script(Id("large_script", scripts ? n % scripts : 0));
    VRK3StartScript start;
    start.SetID(Id("large_start", n).c_str());
    start.SetScript(&script);
    start.Save(&file);
    return file.GetStatus() == VRK3File::StatusOk;
}

// A definition record kept as read: ID, a display name and a data block.
bool WriteDefinition(RecordWriter& out, const char* tag, std::uint32_t n) {
    char text[64];
    out.Begin(tag);
    if (std::strcmp(tag, "SCPT") == 0) {
        // A script: its header, compiled data and source text.
        std::array<char, 52> header{};
        std::snprintf(header.data(), 32, "%s", Id("large_script", n).c_str());
        // The header gives the size of the compiled data that follows.
        const std::uint32_t dataSize = 180;
        std::memcpy(header.data() + 44, &dataSize, sizeof dataSize);
        out.Bytes("SCHD", header.data(), header.size());
        out.Filler("SCDT", dataSize, n);
        std::string source = "Begin " + Id("large_script", n) + "\r\n";
        for (int line = 0; line < 8; ++line)
            source += "\tif ( GetDistance Player < 512 )\r\n\t\tset state to 1\r\n\tendif\r\n";
        source += "End\r\n";
        out.Bytes("SCTX", source.data(), source.size());
        return out.End();
    }
    out.Text("NAME", Id("large_def", n).c_str());
    std::snprintf(text, sizeof text, "Large %s %u", tag, n);
    if (std::strcmp(tag, "LTEX") == 0) {
        out.Value("INTV", static_cast<std::int32_t>(n));
        std::snprintf(text, sizeof text, "large_ground_%04u.dds", n);
        out.Text("DATA", text);
    } else if (std::strcmp(tag, "REGN") == 0) {
        // A region as the editor writes one: chances that total 100 and a map colour.
        out.Text("FNAM", text);
        const std::uint8_t weather[10] = {10, 20, 30, 20, 10, 5, 5, 0, 0, 0};
        out.Bytes("WEAT", weather, sizeof weather);
        const std::uint8_t color[4] = {static_cast<std::uint8_t>(n * 40), 128,
                                       static_cast<std::uint8_t>(n * 17), 0};
        out.Bytes("CNAM", color, sizeof color);
        return out.End();
    } else {
        out.Text("FNAM", text);
        out.Filler(std::strcmp(tag, "RACE") == 0 ? "RADT" : "DATA", 60, n);
        out.Text("DESC", "A definition of the large synthetic master, long enough to look like a real one.");
    }
    return out.End();
}

// A cell with its references, then its landscape and path grid when it has them.
bool WriteCell(RecordWriter& out, std::uint32_t n, bool land, bool pathGrid, std::uint32_t statics) {
    const bool exterior = n % 3 != 0;
    const std::int32_t x = static_cast<std::int32_t>(n % 200) - 100;
    const std::int32_t y = static_cast<std::int32_t>(n / 200) - 100;
    const std::string name = exterior ? std::string() : Id("Large Interior", n);
    out.Begin("CELL");
    out.Text("NAME", name.c_str());
    const std::int32_t data[3] = {exterior ? 0x2 : 0x1, exterior ? x : 0, exterior ? y : 0};
    out.Bytes("DATA", data, sizeof data);
    // As the editor writes a cell: an interior's water and light, the
    // references of persistent statics (every tenth), then the number of the
    // others and those.
    if (!exterior) {
        const float water = 0.0f;
        const std::uint32_t light[4] = {0, 0, 0, 0};
        out.Bytes("WHGT", &water, sizeof water);
        out.Bytes("AMBI", light, sizeof light);
    }
    constexpr std::uint32_t References = 6;
    const auto staticOf = [&](std::uint32_t r) { return (n * 7 + r * 13) % (statics ? statics : 1); };
    std::uint32_t number = n * References;
    const auto writeReference = [&](std::uint32_t r) {
        out.Value("FRMR", ++number);
        out.Text("NAME", Id("large_static", staticOf(r)).c_str());
        // In signed arithmetic: the cells west and south of the origin have
        // negative grid numbers.
        const std::int32_t step = static_cast<std::int32_t>(r);
        float placement[6] = {
            float(x * 8192 + step * 100), float(y * 8192 + step * 50), 12.0f, 0.0f, 0.0f, 1.5f};
        out.Bytes("DATA", placement, sizeof placement);
    };
    std::uint32_t temporary = 0;
    for (std::uint32_t r = 0; r < References; ++r) {
        if (staticOf(r) % 10 == 0)
            writeReference(r);
        else
            ++temporary;
    }
    if (temporary) out.Value("NAM0", temporary);
    for (std::uint32_t r = 0; r < References; ++r)
        if (staticOf(r) % 10 != 0) writeReference(r);
    if (!out.End()) return false;
    if (land && exterior) {
        const std::int32_t grid[2] = {x, y};
        out.Begin("LAND");
        out.Bytes("INTV", grid, sizeof grid);
        WriteFlatLand(out, n);
        if (!out.End()) return false;
    }
    if (pathGrid) {
        // A ring of twelve points, each linked to its two neighbours, listed
        // as the editor writes them (lower index first).
        constexpr std::uint16_t Points = 12;
        std::array<char, 12> header{};
        const std::uint16_t granularity = 1024;
        std::memcpy(header.data() + 8, &granularity, 2);
        std::memcpy(header.data() + 10, &Points, 2);
        out.Begin("PGRD");
        out.Bytes("DATA", header.data(), header.size());
        out.Text("NAME", name.c_str());
        std::array<char, 16 * Points> points{};
        std::array<std::int32_t, 2 * Points> links{};
        for (std::uint16_t i = 0; i < Points; ++i) {
            const std::int32_t at[3] = {static_cast<std::int32_t>(i * 128),
                                        static_cast<std::int32_t>(n % 512),
                                        static_cast<std::int32_t>(i % 3) * 16};
            std::memcpy(points.data() + 16 * i, at, sizeof at);
            points[16 * i + 12] = static_cast<char>(i % 5 == 0 ? 1 : 0);
            points[16 * i + 13] = 2;
            const std::int32_t previous = (i + Points - 1) % Points, next = (i + 1) % Points;
            links[2 * i] = std::min(previous, next);
            links[2 * i + 1] = std::max(previous, next);
        }
        out.Bytes("PGRP", points.data(), points.size());
        out.Bytes("PGRC", links.data(), links.size() * sizeof(std::int32_t));
        if (!out.End()) return false;
    }
    return true;
}

// A topic and its responses, linked in order.
bool WriteTopic(RecordWriter& out, std::uint32_t n, std::uint32_t responses, std::uint32_t& info) {
    out.Begin("DIAL");
    out.Text("NAME", Id("large topic", n).c_str());
    out.Value("DATA", static_cast<std::uint8_t>(0));
    if (!out.End()) return false;
    std::string previous;
    for (std::uint32_t r = 0; r < responses; ++r, ++info) {
        const std::string id = std::to_string(1000000000ull + info * 7919ull);
        const std::string next =
            r + 1 < responses ? std::to_string(1000000000ull + (info + 1) * 7919ull) : "";
        out.Begin(ResponseTag);
        out.Text("INAM", id.c_str());
        out.Text("PNAM", previous.c_str());
        out.Text("NNAM", next.c_str());
        // Type, disposition, no rank, gender or player rank.
        const std::uint8_t disposition = static_cast<std::uint8_t>(info % 100);
        const std::uint8_t data[12] = {0, 0, 0, 0, disposition, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
        out.Bytes("DATA", data, sizeof data);
        char text[160];
        std::snprintf(
            text, sizeof text,
            "Response %u of the large topic %u: words enough for a line of dialogue as the game shows it.", r,
            n);
        out.Bytes("NAME", text, std::strlen(text)); // a response's text has no zero byte
        if (info % 4 == 0) {
            const std::int32_t value = static_cast<std::int32_t>(info % 50);
            out.Bytes("SCVR", "01053", 5); // Reaction Low <= value
            out.Bytes("INTV", &value, 4);
        }
        if (!out.End()) return false;
        previous = id;
    }
    return true;
}

std::uint32_t CountOf(const char* tag, std::uint32_t total) {
    for (const KindShare& share : Shares)
        if (std::strcmp(share.tag, tag) == 0) {
            const auto count =
                static_cast<std::uint32_t>(std::uint64_t(total) * share.perTenThousand / 10000);
            return share.most ? std::min(count, share.most) : count;
        }
    return 0;
}

bool WriteRecords(VRK3File& file, std::uint32_t total, bool master) {
    RecordWriter out(file);
    std::uint32_t written = 0;
    const std::uint32_t statics = CountOf("STAT", total);
    for (const KindShare& share : Shares) {
        const std::uint32_t count = CountOf(share.tag, total);
        const std::string tag = share.tag;
        if (tag == "SKIL" || tag == "MGEF") {
            if (master && !WriteBuiltInRecords(file, tag)) return false;
        } else if (tag == "SSCR") {
            for (std::uint32_t n = 0; n < count; ++n)
                if (!WriteStartScript(file, n, CountOf("SCPT", total))) return false;
            written += count;
        } else if (tag == "STAT" || tag == "ACTI") {
            // The classes' own records; a static and an activator take turns
            // where both have records left.
            if (tag == "ACTI") continue;
            const std::uint32_t activators = CountOf("ACTI", total);
            for (std::uint32_t s = 0, a = 0; s < statics || a < activators;) {
                if (s < statics &&
                    (a >= activators || std::uint64_t(s) * activators <= std::uint64_t(a) * statics)) {
                    if (!WriteStatic(file, s++)) return false;
                } else if (!WriteActivator(file, a++)) {
                    return false;
                }
            }
            written += statics + activators;
        } else if (IsActorDefinitionKind(tag)) {
            const DefinitionCounts counts{CountOf("RACE", total), CountOf("FACT", total),
                                          CountOf("SPEL", total)};
            for (std::uint32_t n = 0; n < count; ++n)
                if (!WriteActorDefinition(file, share.tag, n, counts)) return false;
            written += count;
        } else if (IsGameDataKind(tag)) {
            for (std::uint32_t n = 0; n < count; ++n)
                if (!WriteGameData(file, share.tag, n, CountOf("SOUN", total))) return false;
            written += count;
        } else if (IsLargeItemKind(share.tag)) {
            LargeItemCounts counts;
            counts.misc = CountOf("MISC", total);
            counts.leveledCreatures = CountOf("LEVC", total);
            counts.sounds = CountOf("SOUN", total);
            counts.enchantments = CountOf("ENCH", total);
            for (std::uint32_t n = 0; n < count; ++n)
                if (!WriteLargeItem(file, share.tag, n, counts)) return false;
            written += count;
        } else if (IsLargeActorKind(share.tag)) {
            LargeActorCounts counts;
            counts.creatures = CountOf("CREA", total);
            counts.misc = CountOf("MISC", total);
            counts.spells = CountOf("SPEL", total);
            counts.scripts = CountOf("SCPT", total);
            counts.statics = statics;
            counts.races = CountOf("RACE", total);
            counts.classes = CountOf("CLAS", total);
            counts.factions = CountOf("FACT", total);
            counts.inventoryLines = tag == "NPC_" ? 6 : 3;
            for (std::uint32_t n = 0; n < count; ++n)
                if (!WriteLargeActor(file, share.tag, n, counts)) return false;
            written += count;
        } else if (tag == "CELL") {
            const std::uint32_t lands = CountOf("LAND", total);
            const std::uint32_t grids = CountOf("PGRD", total);
            std::uint32_t landsWritten = 0, gridsWritten = 0;
            for (std::uint32_t n = 0; n < count; ++n) {
                // Land goes with one exterior cell in four or so (interiors,
                // every third cell, have none), path grids with interiors (an
                // exterior's grid names its cell by the name the cell shows).
                const bool land = n % 3 != 0 && n % 4 == 1 && landsWritten < lands;
                const bool grid = n % 3 == 0 && n % 10 < 3 && gridsWritten < grids;
                if (!WriteCell(out, n, land, grid, statics)) return false;
                landsWritten += land ? 1 : 0;
                gridsWritten += grid ? 1 : 0;
            }
            written += count + landsWritten + gridsWritten;
        } else if (tag == "LAND" || tag == "PGRD") {
            continue; // written with their cells
        } else if (tag == "DIAL") {
            // The responses fill the total up.
            const std::uint32_t responses = total > written + count ? total - written - count : 0;
            std::uint32_t info = 0;
            for (std::uint32_t n = 0; n < count; ++n) {
                const std::uint32_t mine = static_cast<std::uint32_t>(
                    std::uint64_t(responses) * (n + 1) / count - std::uint64_t(responses) * n / count);
                if (!WriteTopic(out, n, mine, info)) return false;
            }
            written += count + info;
        } else {
            for (std::uint32_t n = 0; n < count; ++n)
                if (!WriteDefinition(out, share.tag, n)) return false;
            written += count;
        }
    }
    // What a small total leaves over (below one topic) is made up with statics.
    for (std::uint32_t n = statics; written < total; ++n, ++written)
        if (!WriteStatic(file, n)) return false;
    return true;
}

bool WriteIniIfMissing() {
    if (fs::exists("Quenlith.ini")) return true;
    std::ofstream ini("Quenlith.ini", std::ios::binary | std::ios::trunc);
    ini << "[General]\r\n";
    return static_cast<bool>(ini);
}

} // namespace

bool WriteLargeRecords(const fs::path& dir, std::uint32_t count, bool asPlugin) {
    std::error_code error;
    fs::create_directories(dir / "Data Files", error);
    if (error) return false;
    if (asPlugin && !WriteSampleRecords(dir)) return false;
    InFolder folder(dir);
    RegisterObjectKinds();
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    const char* name = asPlugin ? LargePluginName : MasterName;
    fs::remove(fs::path("Data Files") / name, error);
    bool ok = WriteIniIfMissing();
    {
        VRK3File file(DataFolder, name, 1);
        ok = ok && file.Create(1);
        if (ok) {
            file.SetMaster(!asPlugin);
            file.SetAuthor("VRK Kostrel");
            file.SetSummary(asPlugin ? "A large synthetic plug-in." : "A large synthetic master.");
            file.ClearMasters();
            if (asPlugin) file.AddMaster(MasterName);
            file.WriteHeader();
            file.SetRecordCount(0);
            ok = (asPlugin || WriteGameSettings(file)) && WriteRecords(file, count, !asPlugin);
            file.WriteRecordCount();
            ok = file.Close() && ok;
        }
    }
    fs::remove(fs::path("Data Files") / "pukcab.bak", error);
    WarningsQuiet = quiet;
    return ok;
}
