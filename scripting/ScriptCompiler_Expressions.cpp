// Encoding postfix text: every name becomes an encoded operand (a variable,
// a function with its inline argument, or a record's ID); everything else is
// copied as it stands.
#include "objects/MagicEffectTables.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/VRK3Object.h"
#include "scripting/Script.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptLookups.h"
#include "scripting/ScriptOperands.h"
#include "scripting/ScriptServices.h"
#include "scripting/ScriptVocabulary.h"

#include <charconv>
#include <cstring>
#include <string>

namespace {

// Walks a postfix expression from left to right and writes its encoded form into the caller's
// buffer. EncodePostfix copies characters until a letter or a quote starts a name, then tries that
// name as a variable, as a function and last as a record. A function's argument goes through
// EncodeFunctionArgument, which moves the shared text position on. The bytes pass through Encoded,
// which stops writing at the buffer's limit and remembers that it did. The compiler's variable
// fields carry the part before a dot to FindVariable and are put back on every way out.
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWordChar(char c) {
    // The dot has to count as a word character, or the name loop would stop before its own dot
    // branch. The hyphen counts too, so "a-b" is one name and a subtraction needs a space before
    // the minus.
    return IsAlpha(c) || IsDigit(c) || c == '.' || c == '-' || c == '_';
}

// Functions whose object argument is a placed reference.
bool TakesReference(std::uint32_t opcode) {
    return opcode == FunctionOpcode("GetDistance") || opcode == FunctionOpcode("AIActivate") ||
           opcode == FunctionOpcode("GetLineOfSight") || opcode == FunctionOpcode("GetDetected") ||
           opcode == FunctionOpcode("GetTarget");
}

// The encoded text being written, bounded by its buffer.
class Encoded {
public:
    // The buffer stays the caller's and must hold at least ScriptCompiler::EncodedSize bytes,
    // since that is the only bound Put checks.
    explicit Encoded(std::uint8_t* out) : out_(out) {}
    void Put(std::uint8_t byte) {
        if (length_ < ScriptCompiler::EncodedSize)
            out_[length_++] = byte;
        else
            overflow_ = true;
    }
    // Low byte first: 0x0102 is written as 02 01.
    void PutU16(std::uint32_t value) {
        Put(static_cast<std::uint8_t>(value));
        Put(static_cast<std::uint8_t>(value >> 8));
    }
    // Writes a length byte and then the characters, padded with zeros to at least four. "ab"
    // becomes 4, 'a', 'b', 0, 0. The length has to fit one byte, so a longer ID is cut at 255 and
    // marked as overflow, which makes the whole encoding fail.
    void PutID(const char* id) {
        const std::size_t length = std::strlen(id);
        const std::size_t stored = length < 4 ? 4 : length;
        Put(static_cast<std::uint8_t>(stored > 255 ? 255 : stored));
        for (std::size_t i = 0; i < stored && i < 255; ++i)
            Put(i < length ? static_cast<std::uint8_t>(id[i]) : 0);
        if (length > 255) overflow_ = true;
    }
    std::size_t Length() const { return length_; }
    bool Overflow() const { return overflow_; }

private:
    std::uint8_t* out_;
    std::size_t length_ = 0;
    bool overflow_ = false;
};

} // namespace

// Returns the number of bytes written, or 0 after a failure. An empty text also gives 0, without
// an error.
std::uint32_t ScriptCompiler::EncodePostfix(const char* postfix, std::uint8_t* out) {
    // The statement's own reference or script part survives the encoding.
    VRK3Object* savedObject = variableObject_;
    Script* savedScript = variableScript_;
    const bool savedPlayer = variablePlayer_;
    const std::string savedPrefix = variablePrefix_;
    // Each name in the loop below clears these four fields, so every return after that point has
    // to go through restore.
    const auto restore = [&] {
        variableObject_ = savedObject;
        variableScript_ = savedScript;
        variablePlayer_ = savedPlayer;
        variablePrefix_ = savedPrefix;
    };
    const auto fail = [&] {
        restore();
        return 0u;
    };

    Encoded encoded(out);
    DataHandler* handler = Handler();
    const std::size_t length = std::strlen(postfix);
    std::size_t pos = 0;
    while (pos < length) {
        const char c = postfix[pos];
        // Digits, operators and blanks take this path. A name has to begin with a letter or a
        // quote; the other word characters count only once it has begun.
        if (!IsAlpha(c) && c != '"') {
            encoded.Put(static_cast<std::uint8_t>(c));
            ++pos;
            continue;
        }
        // A name, perhaps behind an ID and a dot.
        variableObject_ = nullptr;
        variableScript_ = nullptr;
        variablePlayer_ = false;
        variablePrefix_.clear();
        std::string name;
        // For chest.gold the loop gathers "chest", resolves it at the dot, keeps it as the prefix
        // and starts again with "gold". A quoted part may hold blanks and may also be followed by
        // a dot; without a closing quote it runs to the end of the text.
        while (pos < length) {
            if (postfix[pos] == '"') {
                const char* close = std::strchr(postfix + pos + 1, '"');
                const std::size_t end = close ? static_cast<std::size_t>(close - postfix) : length;
                name.assign(postfix + pos + 1, end - pos - 1);
                pos = close ? end + 1 : length;
                continue;
            }
            if (!IsWordChar(postfix[pos])) break;
            if (postfix[pos] == '.') {
                ++pos;
                if (IsPlayerID(name.c_str())) {
                    variablePlayer_ = true;
                } else {
                    // A persistent reference is tried first, so it wins over a script with the
                    // same ID.
                    variableObject_ = handler ? handler->FindPersistentReference(name.c_str()) : nullptr;
                    if (!variableObject_) variableScript_ = FindScriptByID(handler, name.c_str());
                    if (!variableObject_ && !variableScript_) {
                        Error("Script %s\nObject/Script ID (%s) not found in postfix on line %d.",
                              ScriptName(), name.c_str(), lineNumber_);
                        return fail();
                    }
                }
                variablePrefix_ = name;
                name.clear();
                continue;
            }
            name += postfix[pos++];
        }

        Variable variable;
        // With a part before the dot the name can only be a variable; functions and records are
        // not tried for it.
        const bool named = variableObject_ || variableScript_ || variablePlayer_;
        if (FindVariable(name.c_str(), &variable, named)) {
            // A variable of another object or script is preceded by its owner: 'r' or 'm' and the
            // owner's ID. For a placed reference the ID is that of its base object when it has
            // one.
            if (variable.object) {
                VRK3Object* base = variable.object->GetBaseObject();
                encoded.Put('r');
                encoded.PutID((base ? base : variable.object)->GetID());
            } else if (variable.script) {
                encoded.Put('m');
                encoded.PutID(variable.script->GetID());
            }
            encoded.Put(static_cast<std::uint8_t>(variable.kind));
            // A 'G' variable is written by ID, the other kinds by position counted from one, so
            // index 2 goes out as 03 00.
            if (variable.kind == 'G')
                encoded.PutID(variable.global->GetID());
            else
                encoded.PutU16(variable.index + 1);
        } else if (named) {
            return fail(); // reported by FindVariable
        } else if (const ScriptCommand* function = FindScriptFunction(name)) {
            encoded.Put('X');
            encoded.PutU16(function->opcode);
            // Remembered for a later name: an object ID that follows GetDistance is then marked
            // 'r' instead of 'o'.
            lastFunction_ = function->opcode;
            std::uint8_t argument[2];
            std::size_t argumentLength = 0;
            // Takes pos by address, because the argument is consumed here and must not be encoded
            // a second time as a name.
            if (!EncodeFunctionArgument(function->opcode, postfix, &pos, argument, &argumentLength))
                return fail();
            for (std::size_t i = 0; i < argumentLength; ++i)
                encoded.Put(argument[i]);
        } else {
            // A record: global script, cell, object, faction, race, topic, sound.
            char letter = 0;
            // The first store that knows the ID decides the letter, so this order matters when two
            // kinds of record share an ID. Without a handler no letter is found and the name is
            // reported.
            if (handler) {
                if (FindScriptByID(handler, name.c_str()))
                    letter = 'm';
                else if (handler->FindCell(name.c_str()))
                    letter = 'c';
                else if (handler->FindObject(name.c_str()))
                    letter = TakesReference(lastFunction_) ? 'r' : 'o';
                else if (handler->FindFaction(name.c_str()))
                    letter = 't';
                else if (handler->FindRace(name.c_str()))
                    letter = 'a';
                else if (handler->FindDialogue(name.c_str()))
                    letter = 'd';
                else if (handler->GetSound(name.c_str()))
                    letter = 'b';
            }
            if (!letter) {
                Error("Script %s\nSyntax Error Line %d.\r\nCould not find variable or function \"%s.\"",
                      ScriptName(), lineNumber_, name.c_str());
                return fail();
            }
            encoded.Put(static_cast<std::uint8_t>(letter));
            encoded.PutID(name.c_str());
        }
        // The character after the operand is copied as it stands (the zero
        // too, when the text ends right after the operand).
        encoded.Put(static_cast<std::uint8_t>(postfix[pos]));
        // When the text ends on an operand, the zero just written is counted in the returned
        // length.
        if (pos >= length) break;
        ++pos;
    }
    restore();
    // Checked once at the end, since Put drops what does not fit and the loop can run on without
    // harm to the buffer.
    if (encoded.Overflow()) {
        Error("Script %s\nThe expression on line %d is too long.\r\nCompiled script not saved!", ScriptName(),
              lineNumber_);
        return 0;
    }
    return static_cast<std::uint32_t>(encoded.Length());
}

// Needs room for two bytes in argument. For a function without an inline argument it returns true
// with length 0 and leaves pos alone; a false return has already reported its error.
bool ScriptCompiler::EncodeFunctionArgument(std::uint32_t opcode, const char* postfix, std::size_t* pos,
                                            std::uint8_t* argument, std::size_t* length) {
    *length = 0;
    // The argument is the next character, or the one after it when the next
    // is not of the kind wanted.
    const auto choose = [&](bool (*wanted)(char)) -> const char* {
        const char* next = postfix + *pos;
        if (wanted(*next)) return next;
        // Looks one character ahead at most: " X" yields the X, two blanks before it yield null.
        // The test of *next keeps the look-ahead from passing the terminating zero.
        if (*next && wanted(next[1])) return next + 1;
        return nullptr;
    };
    if (TakesInlineAxis(opcode)) {
        const char* at = choose(&IsAlpha);
        const char axis = at ? platform::ToUpperAscii(*at) : 0;
        // A missing letter gives axis 0 and fails here too, so at is not null below.
        if (axis != 'X' && axis != 'Y' && axis != 'Z') {
            Error("Script %s\nYou need to enter an axis (X,Y,Z) on line %d?\r\nCompiled script not saved!",
                  ScriptName(), lineNumber_);
            return false;
        }
        argument[0] = static_cast<std::uint8_t>(axis);
        *length = 1;
        *pos = static_cast<std::size_t>(at - postfix) + 1;
        return true;
    }
    if (TakesInlineNumber(opcode)) {
        const bool random = opcode == FunctionOpcode("Random");
        const char* at = choose(&IsDigit);
        std::uint32_t value = 0;
        if (at) {
            const char* end = at;
            while (IsDigit(*end))
                ++end;
            // A number too large for 32 bits leaves value at 0, which Random then rejects.
            std::from_chars(at, end, value);
        }
        if (!at || (random && value == 0)) {
            Error(
                random
                    ? "Script %s\nYou need to enter the max integer on line %d?\r\nCompiled script not saved!"
                    : "Script %s\nYou need to enter the armor part on line %d?\r\nCompiled script not saved!",
                ScriptName(), lineNumber_);
            return false;
        }
        // Two bytes, low one first: 300 is written as 2C 01, and bits above the sixteenth are
        // dropped.
        argument[0] = static_cast<std::uint8_t>(value);
        argument[1] = static_cast<std::uint8_t>(value >> 8);
        *length = 2;
        // Only the first digit is passed over; the rest stays in the word.
        *pos = static_cast<std::size_t>(at - postfix) + 1;
        return true;
    }
    if (TakesInlineEffect(opcode)) {
        const char* at = choose(&IsAlpha);
        // Takes the first effect whose name begins the remaining text, ignoring case, so where one
        // name begins another the lower index wins. Empty names are skipped because they would
        // match anything. The index is stored in one byte and must stay below 256.
        for (int index = 0; at && index < MagicEffectCount; ++index) {
            const std::string_view name = MagicEffectNameOf(index);
            const std::size_t n = name.size();
            if (n && std::strlen(at) >= n && platform::EqualsNoCase(std::string_view(at, n), name)) {
                argument[0] = static_cast<std::uint8_t>(index);
                *length = 1;
                *pos = static_cast<std::size_t>(at - postfix) + n;
                return true;
            }
        }
        // Gathered only for the message, from the place where the effect name was looked for.
        std::string word;
        for (const char* c = at ? at : postfix + *pos; IsWordChar(*c); ++c)
            word += *c;
        Error("Script %s\nMagic effect %s was not found on line %d.\r\nCompiled script not saved!",
              ScriptName(), word.c_str(), lineNumber_);
        return false;
    }
    return true;
}
