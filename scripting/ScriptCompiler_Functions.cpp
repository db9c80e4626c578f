// The functions of the script language as statements: each argument family
// reads its words, checks them against the store and writes its operands.
#include "objects/MagicEffectTables.h"
#include "platform/AsciiCase.h"
#include "records/AnimGroupTables.h"
#include "records/DataHandler.h"
#include "records/VRK3Form.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptLookups.h"
#include "scripting/ScriptServices.h"
#include "scripting/ScriptVocabulary.h"

#include <charconv>
#include <cstring>

namespace {
// Compiles a function statement into its opcode followed by its operands. CompileFunction finds
// the argument family of the opcode and runs the matching case, which pulls words from the line
// one at a time, checks them and emits them. The word helpers all leave the current word in
// token_, where the next read replaces it, so a word has to be checked, written or copied before
// another is read. Operands go out as they are read, and a false return does not take back what
// was already emitted.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

// ---------------------------------------------------------------------------
// Words

bool ScriptCompiler::ReadWord(const char* missing, bool fullStop) {
    // ReadToken can fail with an error of its own. Comparing against the earlier count keeps the
    // "missing word" message from being added on top of it.
    const std::uint32_t before = errorCount_;
    if (ReadToken()) return true;
    if (!HasFailed(before))
        Error("Script %s\n%s on line %d%s\r\nCompiled script not saved!", ScriptName(), missing, lineNumber_,
              fullStop ? "." : "?");
    return false;
}

// Reads the number at the start of the word: "12abc" gives 12 and "3.7" gives 3. A word that is no
// number, or one out of range, gives 0, so a caller that must tell "0" from plain text has to look
// at token_ itself.
std::int64_t ScriptCompiler::TokenInteger() const {
    const char* text = token_.data();
    // std::from_chars accepts a minus sign but no plus, so the plus is stepped over first.
    if (*text == '+') ++text;
    std::int64_t value = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    return result.ec == std::errc() ? value : 0;
}

// Same rules as TokenInteger: a leading plus is skipped, trailing text is ignored and a failed
// conversion gives 0. Words such as "nan" do convert, which matters to the range checks of the
// callers.
float ScriptCompiler::TokenFloat() const {
    const char* text = token_.data();
    if (*text == '+') ++text;
    float value = 0.0f;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    return result.ec == std::errc() ? value : 0.0f;
}

// Leaves *value untouched when the word is missing.
bool ScriptCompiler::ReadNumberWord(const char* missing, bool fullStop, float* value) {
    if (!ReadWord(missing, fullStop)) return false;
    *value = TokenFloat();
    return true;
}

bool ScriptCompiler::ReadValueWord(const char* missing, bool fullStop) {
    if (!ReadWord(missing, fullStop)) return false;
    // Copied out of token_, so the text handed to EmitValue holds even if the token buffer is
    // filled again meanwhile.
    const std::string word(token_.data());
    return EmitValue(word.c_str());
}

// Only checks the record; nothing is emitted. On success token_ still holds the ID for the caller
// to write. Null means either no word or no such record, and the error is already reported in both
// cases.
VRK3Form* ScriptCompiler::ReadRecordWord(IDLookup lookup, const char* missing, const char* kindName,
                                         bool fullStop) {
    if (!ReadWord(missing, fullStop)) return nullptr;
    VRK3Form* record = LookUpScriptID(Handler(), lookup, token_.data());
    if (!record)
        Error("Script %s\n%s %s was not found on line %d.\r\nCompiled script not saved!", ScriptName(),
              kindName, token_.data(), lineNumber_);
    return record;
}

// Any last word sets the flag, whatever it says: "Reset" writes 5, and a line that ends here
// writes 0.
void ScriptCompiler::ReadResetWord() {
    // The reset flag is the length of the optional last word.
    EmitU8(ReadToken());
}

// The word is written as an ID without a lookup. When there is none, a single zero byte takes the
// ID's place, so the operand is present either way.
bool ScriptCompiler::ReadOptionalFaction() {
    if (ReadToken()) return EmitID(token_.data());
    EmitU8(0);
    return true;
}

// ---------------------------------------------------------------------------
// The families

bool ScriptCompiler::CompileFunction(std::uint32_t opcode) {
    const ArgFamily family = FamilyOfFunction(opcode);
    // Has to come before the opcode is emitted, since CompileMessageBox takes over the whole
    // statement.
    if (family == ArgFamily::MessageBox) return CompileMessageBox();
    EmitU16(opcode);

    // A record named by the next word, checked and written as an ID.
    const auto record = [&](IDLookup lookup, const char* missing, const char* kindName) -> VRK3Form* {
        // The ID is written as soon as the record is found, and the record is returned so that a
        // case can go on to check its tag.
        VRK3Form* found = ReadRecordWord(lookup, missing, kindName);
        return found && EmitID(token_.data()) ? found : nullptr;
    };
    // An actor: "Player" passes without a lookup.
    const auto actor = [&](const char* missing) {
        if (!ReadWord(missing)) return false;
        if (!IsPlayerID(token_.data()) && !LookUpScriptID(Handler(), IDLookup::Actor, token_.data())) {
            Error("Script %s\n%s %s was not found on line %d.\r\nCompiled script not saved!", ScriptName(),
                  "NPC/Creature", token_.data(), lineNumber_);
            return false;
        }
        return EmitID(token_.data());
    };
    const auto number = [&](const char* missing, bool fullStop = false) {
        float value = 0.0f;
        if (!ReadNumberWord(missing, fullStop, &value)) return false;
        EmitF32(value);
        return true;
    };
    // Emits the number in 1, 2 or 4 bytes; with another width it would succeed and write nothing.
    // A negative number passes through the unsigned cast, so -1 reaches the emitter as 0xFFFFFFFF.
    const auto integer = [&](const char* missing, int bytes, bool fullStop = false) {
        if (!ReadWord(missing, fullStop)) return false;
        const auto value = static_cast<std::uint32_t>(TokenInteger());
        if (bytes == 1) EmitU8(value);
        if (bytes == 2) EmitU16(value);
        if (bytes == 4) EmitU32(value);
        return true;
    };
    // Only the first character of the word is used, raised to upper case: "x" is written as 'X'.
    const auto axis = [&] {
        if (!ReadWord("You need to enter an axis (X,Y,Z)")) return false;
        EmitU8(static_cast<std::uint8_t>(platform::ToUpperAscii(token_[0])));
        return true;
    };
    const auto text8 = [&](const char* missing, bool fullStop = false) {
        return ReadWord(missing, fullStop) && EmitText8(token_.data());
    };
    // Stops at the first coordinate that is missing, so one short line gives one error and not
    // three.
    const auto position = [&](const char* x, const char* y, const char* z) {
        return number(x) && number(y) && number(z);
    };
    // Text must take the script name, the word and the line number in that order. It relies on
    // token_ still holding the offending ID, so call it before another word is read. Returns false
    // so that a case can return its result directly.
    const auto kindError = [&](const char* text) {
        Error(text, ScriptName(), token_.data(), lineNumber_);
        return false;
    };
    const auto fadeTime = [&] {
        float time = 0.0f;
        if (!ReadNumberWord("You need to enter the fade time float", false, &time)) return false;
        // Written as a negated range so that a NaN, which fails every comparison, is rejected too.
        // 0 is refused and 10 is accepted.
        if (!(time > 0.0f && time <= 10.0f)) {
            Error("Script %s\nYour value on line %d must be greater than 0 and less than or equal to 10",
                  ScriptName(), lineNumber_);
            return false;
        }
        EmitF32(time);
        return true;
    };

    switch (family) {
    // MessageBox has already returned above; the opcode alone is the whole statement for None.
    case ArgFamily::None:
    case ArgFamily::MessageBox:
        return true;
    case ArgFamily::OneValue:
    case ArgFamily::SquareRoot:
        return ReadValueWord("You need to enter a value", false);
    case ArgFamily::Music: {
        // The name is cut straight from the line between the next two quotes, without ReadToken,
        // so parsePos_ does not move. Both quotes are required.
        char* open = std::strchr(line_.data() + parsePos_, '"');
        char* close = open ? std::strchr(open + 1, '"') : nullptr;
        if (!close) {
            Error(
                "Script %s\nWell what sound do you want me to play on line %d?\r\nCompiled script not saved!",
                ScriptName(), lineNumber_);
            return false;
        }
        const std::string name(open + 1, close);
        return EmitText8(name.c_str());
    }
    case ArgFamily::Position:
        return position("You need to enter an x position", "You need to enter a y position",
                        "You need to enter a z position") &&
               number("You need to enter a z rotation");
    // Like Position, with the cell ID added as text after the four floats; the cell is not looked
    // up here.
    case ArgFamily::PositionCell:
        return position("You need to enter an x position", "You need to enter a y position",
                        "You need to enter a z position") &&
               number("You need to enter a z rotation") && text8("You need to enter a cell id");
    // Move writes its amount as a plain float, while AxisValue below sends the word through
    // EmitValue.
    case ArgFamily::Move:
        return axis() && number("You need to enter a value (float or int)");
    case ArgFamily::Axis:
        return axis();
    case ArgFamily::AxisValue:
        return axis() && ReadValueWord("You need to enter a value", false);
    case ArgFamily::Sound:
        return record(IDLookup::Sound, "Well what sound do you want me to play", "Sound");
    case ArgFamily::SoundVolume: {
        if (!record(IDLookup::Sound, "Well what sound do you want me to play", "Sound")) return false;
        float volume = 0.0f;
        if (!ReadNumberWord("You need to enter a volume", false, &volume)) return false;
        // Both ends are allowed. The negated form also turns away a NaN, as in fadeTime.
        if (!(volume >= 0.0f && volume <= 1.0f)) {
            Error("Script %s\nYour volume must be between 0.0 and 1.0 on line %d?\r\nCompiled script not "
                  "saved!",
                  ScriptName(), lineNumber_);
            return false;
        }
        EmitF32(volume);
        return number("You need to enter a pitch");
    }
    // PlayGroup writes the group in two bytes and the optional last number in one. LoopGroup puts
    // its one-byte loop count between them, and there the count is required.
    case ArgFamily::PlayGroup:
    case ArgFamily::LoopGroup: {
        if (!ReadWord("You need to enter an animation group")) return false;
        const std::uint8_t group = FindAnimGroupIndex(token_.data());
        if (group == NoAnimGroup) {
            Error("Script %s\nAnimation group \"%s\" not found on line %d?\r\nCompiled script not saved!",
                  ScriptName(), token_.data(), lineNumber_);
            return false;
        }
        EmitU16(group);
        if (family == ArgFamily::LoopGroup && !integer("Animation group loop count not found", 1))
            return false;
        // A missing last word writes 0, so the byte is present in either case.
        EmitU8(ReadToken() ? static_cast<std::uint32_t>(TokenInteger()) : 0);
        return true;
    }
    case ArgFamily::ScriptID:
        return record(IDLookup::Script, "Need a script id", "Script");
    case ArgFamily::Actor:
        return actor("Need an NPC/Creature id");
    case ArgFamily::Integer:
        return integer("You need to enter an integer", 2);
    case ArgFamily::Lock:
        return integer("You need to enter a lock level integer", 2);
    case ArgFamily::EffectNumber:
        return integer("You need to enter the effect integer", 2);
    case ArgFamily::DeleteFlag: {
        if (!ReadWord("You need to enter a 1 or 0", true)) return false;
        const std::int64_t value = TokenInteger();
        // TokenInteger gives 0 for a word that is no number, so without the digit test "abc" would
        // pass as 0. The test also turns away a sign, as in "+1".
        if (!IsDigit(token_[0]) || (value != 0 && value != 1)) {
            Error("Script %s\nYou need to enter a 1 or 0 on line %d.\r\nCompiled script not saved!",
                  ScriptName(), lineNumber_);
            return false;
        }
        EmitU16(static_cast<std::uint32_t>(value));
        return true;
    }
    case ArgFamily::Topic:
        return record(IDLookup::Topic, "Function needs to have a dialogue topic ID after it",
                      "Dialogue topic");
    case ArgFamily::Journal: {
        if (!record(IDLookup::Topic, "Journal needs to have a dialogue jounal ID after it", "Dialogue topic"))
            return false;
        if (!ReadWord("You need to enter a journal index")) return false;
        // Digits and both signs sort at or below '9' in ASCII, while letters sort above it, so
        // this tells a literal index from a name. The unsigned cast keeps bytes above 127 from
        // counting as negative and so as numbers. The literal 10 writes 10 and then 0xFFFF; a name
        // goes to EmitValue instead.
        if (static_cast<unsigned char>(token_[0]) <= '9') {
            EmitU16(static_cast<std::uint32_t>(TokenInteger()));
            EmitU16(0xFFFF);
            return true;
        }
        const std::string word(token_.data());
        return EmitValue(word.c_str());
    }
    case ArgFamily::ItemCount:
        return record(IDLookup::Object, "Item function needs to have an item ID after it", "Item") &&
               integer("You need to enter a count", 2);
    case ArgFamily::Item:
        return record(IDLookup::Object, "Item function needs to have an item ID after it", "Item") != nullptr;
    case ArgFamily::TwoItems:
        return record(IDLookup::Object, "Item function needs to have two item IDs after it", "Item") &&
               record(IDLookup::Object, "Item function needs to have two item IDs after it", "Item");
    // The operands follow the order of the words: item, then the cell for PlaceItemCell only, then
    // three coordinates and the rotation.
    case ArgFamily::PlaceItem:
    case ArgFamily::PlaceItemCell:
        if (!record(IDLookup::Object, "Function needs to have an item ID after it", "Item")) return false;
        if (family == ArgFamily::PlaceItemCell &&
            !record(IDLookup::Cell, "Function needs to have a Cell ID after it", "Cell"))
            return false;
        return ReadValueWord("You need to enter an X coordinate", false) &&
               ReadValueWord("You need to enter a Y coordinate", false) &&
               ReadValueWord("You need to enter a Z coordinate", false) &&
               ReadValueWord("You need to enter a Z rotation", false);
    case ArgFamily::PlaceNear: {
        if (!record(IDLookup::Object, "Function needs to have an object ID after it", "Object")) return false;
        // Count in two bytes, then the distance as a float; the direction follows in two bytes
        // once it is checked.
        if (!integer("You need to enter a count", 2) || !number("You need to enter a distance")) return false;
        if (!ReadWord("You need to enter a direction")) return false;
        const std::int64_t direction = TokenInteger();
        // Directions run from 0 to 3.
        if (direction < 0 || direction >= 4) {
            Error("Script %s\nThe direction entered is wrong on line %d?\r\nCompiled script not saved!",
                  ScriptName(), lineNumber_);
            return false;
        }
        EmitU16(static_cast<std::uint32_t>(direction));
        return true;
    }
    case ArgFamily::LeveledCreature: {
        VRK3Form* list = record(IDLookup::LeveledCreature,
                                "Function needs to have an LeveledCreature ID after it", "LeveledCreature");
        if (!list) return false;
        // The tag is checked as well as the lookup, and before the next record is read, because
        // the error message takes the ID from token_.
        if (!IsLeveledCreatureTag(list->GetTag()))
            return kindError(
                "Script %s\nObject %s on line %d must be a LeveledCreature.\r\nCompiled script not saved!");
        VRK3Form* creature = record(IDLookup::CreatureOrList,
                                    "Function needs to have a Creature, NPC, or LeveledCreature ID after it",
                                    "Creature, NPC, or LeveledCreature");
        if (!creature) return false;
        // The second ID is already emitted here; returning false is what marks the statement as
        // failed.
        if (!IsCreatureOrListTag(creature->GetTag()))
            return kindError(
                "Script %s\nObject %s on line %d must be an NPC, Creature, or LeveledCreature.\r\n"
                "Compiled script not saved!");
        return number("You need to enter a PC level", true);
    }
    case ArgFamily::LeveledItem: {
        VRK3Form* list =
            record(IDLookup::LeveledItem, "Function needs to have an LeveledItem ID after it", "LeveledItem");
        if (!list) return false;
        // Same two steps as for creatures: list first, then the entry, each with its tag checked
        // while token_ still holds its ID.
        if (!IsLeveledItemTag(list->GetTag()))
            return kindError(
                "Script %s\nObject %s on line %d must be a LeveledItem.\r\nCompiled script not saved!");
        VRK3Form* item =
            record(IDLookup::ListableItem, "Function needs to have an object ID after it", "Object");
        if (!item) return false;
        if (!IsListableItemTag(item->GetTag()))
            return kindError(
                "Script %s\nObject %s on line %d is invalid type.\r\nCompiled script not saved!");
        return number("You need to enter a PC level", true);
    }
    case ArgFamily::Choice:
        // The rest of the line is emitted as one text, quotes and commas included, without being
        // split into words.
        SkipSeparators();
        EmitText16(line_.data() + parsePos_);
        return true;
    case ArgFamily::FactionOptional:
        return ReadOptionalFaction();
    case ArgFamily::FactionReputation:
        // A required float, then the faction or its zero byte.
        return number("You need to enter a value") && ReadOptionalFaction();
    case ArgFamily::FactionReaction:
        return record(IDLookup::Faction, "Faction reaction needs to have a faction ID after it", "Faction") &&
               record(IDLookup::Faction, "Faction reaction needs to have two faction IDs after it",
                      "Faction") &&
               integer("You need to enter an amount", 2);
    case ArgFamily::Activate:
        if (!actor("Need an NPC/Creature id")) return false;
        ReadResetWord();
        return true;
    // Written as actor, cell for EscortCell only, duration in two bytes, three floats and the
    // reset flag. The reset word comes last on the line, so it can be read only after all the
    // others.
    case ArgFamily::Escort:
    case ArgFamily::EscortCell:
        if (!actor("Need an NPC/Creature id")) return false;
        if (family == ArgFamily::EscortCell && !record(IDLookup::Cell, "Need a Cell id", "Cell"))
            return false;
        if (!integer("You need to enter a duration", 2) ||
            !position("You need to enter an x position", "You need to enter a y position",
                      "You need to enter a z position"))
            return false;
        ReadResetWord();
        return true;
    case ArgFamily::Travel:
        if (!position("You need to enter an x position", "You need to enter a y position",
                      "You need to enter a z position"))
            return false;
        ReadResetWord();
        return true;
    case ArgFamily::Wander: {
        if (!number("You need to enter a range") || !number("You need to enter a duration") ||
            !number("You need to enter a time"))
            return false;
        // The word after the three numbers is the reset word and only its length is kept; the
        // idles start behind it. The output has another order: count, idles, reset. After the
        // three floats, the words "0 60 20" write 2, 60, 20 and then 1, the length of "0".
        const std::uint32_t reset = ReadToken();
        std::vector<std::uint16_t> idles;
        // Collected first because the count has to be emitted ahead of the values.
        while (ReadToken())
            idles.push_back(static_cast<std::uint16_t>(TokenInteger()));
        EmitU16(static_cast<std::uint32_t>(idles.size()));
        for (std::uint16_t idle : idles)
            EmitU16(idle);
        EmitU8(reset);
        return true;
    }
    case ArgFamily::Say: {
        // Runs before the first word is read, while parsePos_ still stands in front of both texts.
        if (!CheckQuotes(parsePos_)) return false;
        if (!text8("You need to enter a sound filename", true)) return false;
        if (!ReadWord("You need to enter a text message", true)) return false;
        // The longest message accepted is 511 characters.
        if (std::strlen(token_.data()) >= 512) {
            Error("Script %s\nYour text message on line %d is too big.\r\nCompiled script not saved!",
                  ScriptName(), lineNumber_);
            return false;
        }
        EmitText16(token_.data());
        return true;
    }
    case ArgFamily::Spell:
        return record(IDLookup::Spell, "Spell function needs to have a spell ID after it", "Spell") !=
               nullptr;
    case ArgFamily::Cast:
        // The target is looked up as an object and written as an ID after the spell.
        return record(IDLookup::Spell, "Spell function needs to have a spell ID after it", "Spell") &&
               record(IDLookup::Object, "Cast function needs to have a target ID after the spell ID",
                      "Target ID");
    case ArgFamily::Weather:
        return record(IDLookup::Region, "Weather function needs to have a region ID after it", "Region") &&
               integer("You need to enter the weather type", 2);
    case ArgFamily::RegionChances: {
        if (!record(IDLookup::Region, "Weather function needs to have a region ID after it", "Region"))
            return false;
        int total = 0;
        std::uint8_t chances[10] = {};
        for (std::uint8_t& chance : chances) {
            // A line may name fewer than ten chances; the rest stay 0. "60 40" is accepted and
            // writes 60, 40 and eight zeros.
            if (!ReadToken()) continue;
            const std::int64_t value = TokenInteger();
            // Values outside 0 to 100 are set to 100 on either side, so -5 counts as 100. The
            // total is taken after this step, and each value fits its byte.
            chance = static_cast<std::uint8_t>(value > 100 || value < 0 ? 100 : value);
            total += chance;
        }
        if (total != 100) {
            Error("Script %s\nThe weather chances must total 100 on line %d?\r\nCompiled script not saved!",
                  ScriptName(), lineNumber_);
            return false;
        }
        // Always ten bytes, however many words the line had.
        EmitBytes(chances, sizeof chances);
        return true;
    }
    case ArgFamily::Fade:
        return fadeTime();
    case ArgFamily::FadeTo: {
        if (!ReadWord("You need to enter the fade target integer alpha")) return false;
        const std::int64_t alpha = TokenInteger();
        // Both 0 and 100 are allowed. The alpha is written in four bytes, ahead of the fade time.
        if (alpha < 0 || alpha > 100) {
            Error("Script %s\nYour value on line %d must be greater than or equal to 0 and less than or "
                  "equal to 100",
                  ScriptName(), lineNumber_);
            return false;
        }
        EmitU32(static_cast<std::uint32_t>(alpha));
        return fadeTime();
    }
    case ArgFamily::MagicEffect: {
        if (!ReadWord("You need to enter a Magic Effect name")) return false;
        // Compares the whole word, ignoring case, whereas the inline form in
        // EncodeFunctionArgument accepts a name that begins the text. The index takes two bytes
        // here and one there.
        for (int index = 0; index < MagicEffectCount; ++index) {
            const std::string_view name = MagicEffectNameOf(index);
            if (!name.empty() && platform::EqualsNoCase(name, token_.data())) {
                EmitU16(static_cast<std::uint32_t>(index));
                return true;
            }
        }
        // Dropping the statement would change what the script does.
        Error("Script %s\nMagic effect %s was not found on line %d.\r\nCompiled script not saved!",
              ScriptName(), token_.data(), lineNumber_);
        return false;
    }
    case ArgFamily::Race:
        return record(IDLookup::Race, "Race function needs to have a race ID after it", "Race");
    // The file name as text, then a required number written in one byte.
    case ArgFamily::Video:
        return text8("Well what video do you want me to play") &&
               integer("You need to enter a flag for interupt", 1);
    case ArgFamily::Face:
        return number("You need to enter target x position") && number("You need to enter target y position");
    case ArgFamily::Cell:
        return text8("You need to enter a cell id");
    // Two bytes for each coordinate. Negative cells are accepted: -3 reaches the emitter as
    // 0xFFFFFFFD.
    case ArgFamily::Exterior:
        return integer("You need to enter a cell x", 2) && integer("You need to enter a cell y position", 2);
    }
    // Reached only by a family without a case above, which then compiles to its opcode alone.
    return true;
}
