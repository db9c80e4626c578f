// The statements of the script language and their bytecode: declarations,
// assignments, blocks with their skip counts, "Show" and "MessageBox", and the
// operand forms every statement writes.
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "scripting/PostfixExpression.h"
#include "scripting/RecordHandles.h"
#include "scripting/Script.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptServices.h"
#include "scripting/ScriptVocabulary.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t TagREFR = MakeTag("REFR");

// Statements that leave no bytes in the bytecode, so the run never sees them
// and block counts pass them by.
bool EmitsNothing(std::uint32_t opcode) {
    // This list has to agree with the cases of CompileStatement that return without emitting. If a
    // statement were here yet wrote bytes, or the reverse, CountBlockLines would give a skip count
    // that no longer matches the bytecode.
    return opcode == ScriptOp::Begin || opcode == ScriptOp::Short || opcode == ScriptOp::Long ||
           opcode == ScriptOp::Float || opcode == ScriptOp::BetaComment || opcode == ScriptOp::CreateMaps;
}

char UpperAscii(char c) {
    return platform::ToUpperAscii(c);
}

} // namespace

// ---------------------------------------------------------------------------
// Emission

void ScriptCompiler::EmitBytes(const void* bytes, std::size_t count) {
    // Compares with the room that is left instead of adding first, so a huge count cannot wrap
    // around. This holds because codeOffset_ grows only after the test has passed. The flag also
    // refuses every later write, even a short one that would fit, so the code has no gap in the
    // middle.
    if (codeOverflow_ || count > MaxScriptSize - codeOffset_) {
        codeOverflow_ = true;
        return;
    }
    // EmitID and EmitText8 pass a null pointer with a count of zero for missing text, and memcpy
    // must not be given null even then.
    if (count) std::memcpy(code_.data() + codeOffset_, bytes, count);
    codeOffset_ += static_cast<std::uint32_t>(count);
}

void ScriptCompiler::EmitU8(std::uint32_t value) {
    // Keeps the low eight bits only, so 300 would be stored as 44; callers check lengths and
    // counts before they get here.
    const auto byte = static_cast<std::uint8_t>(value);
    EmitBytes(&byte, 1);
}

void ScriptCompiler::EmitU16(std::uint32_t value) {
    // Low byte first whatever the machine's own order: 0x1234 is written as 34 12.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    EmitBytes(bytes, 2);
}

void ScriptCompiler::EmitU32(std::uint32_t value) {
    // The low half goes first, which keeps all four bytes in little-endian order: 0x12345678
    // becomes 78 56 34 12.
    EmitU16(value & 0xFFFF);
    EmitU16(value >> 16);
}

void ScriptCompiler::EmitF32(float value) {
    std::uint32_t bits = 0;
    // Copies the bit pattern, not the numeric value, so 1.0 becomes 0x3F800000 and is written as
    // 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    EmitU32(bits);
}

bool ScriptCompiler::EmitID(const char* id) {
    const std::size_t length = id ? std::strlen(id) : 0;
    // The length has to fit the single byte written in front of the characters. The test comes
    // before any output, so a refused ID leaves nothing of itself behind.
    if (length > 255) {
        Error("Script %s\nThe ID \"%s\" on line %d is too long.\r\nCompiled script not saved!", ScriptName(),
              id, lineNumber_);
        return false;
    }
    // At least four bytes, so that linking can put a record handle there; a
    // shorter ID is followed by its zero and zero filler.
    const std::size_t stored = length < 4 ? 4 : length;
    // The stored length includes the filler: "ab" is written as 4, 'a', 'b', 0, 0, while a
    // five-letter ID is written as 5 and its letters with no zero after them. A reader can
    // therefore always step on by the length byte alone.
    EmitU8(static_cast<std::uint32_t>(stored));
    EmitBytes(id, length);
    for (std::size_t i = length; i < stored; ++i)
        EmitU8(0);
    return true;
}

// Unlike EmitID this adds no filler, so null or empty text is a single zero byte.
bool ScriptCompiler::EmitText8(const char* text) {
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length > 255) {
        Error("Script %s\nThe text on line %d is too long.\r\nCompiled script not saved!", ScriptName(),
              lineNumber_);
        return false;
    }
    EmitU8(static_cast<std::uint32_t>(length));
    EmitBytes(text, length);
    return true;
}

void ScriptCompiler::EmitText16(const char* text) {
    const std::size_t length = text ? std::strlen(text) : 0; // a line holds at most 511 characters
    EmitU16(static_cast<std::uint32_t>(length));
    EmitBytes(text, length);
}

// Writes an optional owner, then the kind letter, then the variable itself. A local has no owner,
// so one of kind 's' with index 0 becomes 's', 1, 0. An owning object takes precedence over a
// script, and a false return can leave the letters before the failed ID in the code.
bool ScriptCompiler::EmitVarRef(const Variable& variable) {
    if (variable.object) {
        // A placed reference is written under its base object's ID, as in EmitExplicitReference;
        // an object without a base uses its own.
        VRK3Object* base = variable.object->GetBaseObject();
        EmitU8('r');
        if (!EmitID((base ? base : variable.object)->GetID())) return false;
    } else if (variable.script) {
        EmitU8('m');
        if (!EmitID(variable.script->GetID())) return false;
    }
    EmitU8(static_cast<std::uint8_t>(variable.kind));
    if (variable.kind == 'G') return EmitID(variable.global->GetID());
    // Numbers in the bytecode start at 1, so index 0 is stored as 1. CompileShow writes the same
    // form.
    EmitU16(variable.index + 1);
    return true;
}

bool ScriptCompiler::EmitExpression(const char* postfix) {
    std::uint8_t encoded[EncodedSize];
    const std::uint32_t length = EncodePostfix(postfix, encoded);
    // Zero is the encoder's failure result; nothing has been emitted for the expression at this
    // point, and no message is added here.
    if (length == 0) return false;
    if (length > 255) {
        Error("Script %s\nThe expression on line %d is too long.\r\nCompiled script not saved!", ScriptName(),
              lineNumber_);
        return false;
    }
    EmitU8(length);
    EmitBytes(encoded, length);
    return true;
}

bool ScriptCompiler::EmitValue(const char* word) {
    // A literal when its first character sorts at or below "9" (digits,
    // signs, the point); otherwise a local variable and a zero.
    if (static_cast<unsigned char>(word[0]) <= '9') {
        // TokenFloat is not given the word, which serves here only to choose the branch. Signs and
        // the point sort below the digits in ASCII, so "-5" and ".5" both arrive here.
        EmitF32(TokenFloat());
        return true;
    }
    std::uint8_t encoded[EncodedSize];
    const std::uint32_t length = EncodePostfix(word, encoded);
    if (length == 0) return false;
    // A value operand is four bytes wide in either form, so a reader can step over it without
    // knowing which it is. The test therefore accepts just one local, its type letter first and a
    // zero last, and turns down longer expressions and variables of other kinds.
    if (length != 4 || (encoded[0] != 's' && encoded[0] != 'l' && encoded[0] != 'f') || encoded[3] != 0) {
        Error("Script %s\nOnly local variables allowed on line %d?\r\nCompiled script not saved!",
              ScriptName(), lineNumber_);
        return false;
    }
    EmitBytes(encoded, 4);
    return true;
}

void ScriptCompiler::EmitExplicitReference() {
    EmitU16(ScriptOp::Reference);
    // A placed reference is named by its base object's ID.
    VRK3Form* record = explicitReference_;
    auto* object = dynamic_cast<VRK3Object*>(record);
    // Only a placed reference that has a base is swapped for it; other records are written under
    // their own ID.
    if (object && object->GetTag() == TagREFR && object->GetBaseObject()) record = object->GetBaseObject();
    EmitID(record->GetID());
}

// ---------------------------------------------------------------------------
// Statements

bool ScriptCompiler::CompileStatement(std::uint32_t opcode) {
    // explicitReference_ is tested straight after this, so whoever reads the statement has to set
    // it before the call.
    ClearStatementParts();
    // The prefix must come before the statement's own opcode. Written for a statement without
    // bytes, it would end up in front of whichever statement comes next.
    if (explicitReference_ && !EmitsNothing(opcode)) EmitExplicitReference();
    if (IsFunctionOpcode(opcode)) return CompileFunction(opcode);

    switch (opcode) {
    case ScriptOp::Begin:
        if (!ReadToken()) {
            Error("You need to start scripts with \"begin ScriptName\"");
            return false;
        }
        header_.SetName(token_.data());
        return true;
    case ScriptOp::End:
        EmitU16(opcode);
        // Taken after the opcode is written, so the size includes the two bytes of End itself.
        header_.dataSize = codeOffset_;
        return true;
    case ScriptOp::Short:
    case ScriptOp::Long:
    case ScriptOp::Float:
        return Declare(opcode);
    case ScriptOp::Set:
        return CompileSet();
    case ScriptOp::If:
    case ScriptOp::ElseIf:
    case ScriptOp::While:
        return CompileBlock(opcode);
    case ScriptOp::Else: {
        // Counting reads ahead to the matching EndIf and then puts the position back, so it has to
        // succeed before the opcode is written. An "Else" has no expression: its bytes are the
        // opcode and the count.
        const int count = CountIfLines();
        if (count < 0) return false;
        EmitU16(opcode);
        EmitU8(static_cast<std::uint32_t>(count));
        return true;
    }
    case ScriptOp::Show:
        return CompileShow();
    case ScriptOp::MenuTest: {
        if (!ReadWord("You need to enter a value")) return false;
        const std::size_t length = std::strlen(token_.data());
        EmitU16(opcode);
        // The length covers the characters alone; no closing zero is written.
        EmitU16(static_cast<std::uint32_t>(length));
        EmitBytes(token_.data(), length);
        return true;
    }
    case ScriptOp::BetaComment:
    case ScriptOp::CreateMaps:
        return true;
    default:
        // Statements without operands, "EndIf" and "EndWhile" among them, are just their opcode.
        EmitU16(opcode);
        return true;
    }
}

bool ScriptCompiler::Declare(std::uint32_t opcode) {
    // A declaration writes no bytecode; its whole effect is on declared_ and the header counts.
    if (!declaring_) {
        Error("Script %s\nLocal variables can only be declared in a script, not on line %d.\r\nCompiled "
              "script not "
              "saved!",
              ScriptName(), lineNumber_);
        return false;
    }
    if (!ReadToken()) {
        Error("Script %s\nYou need to enter a variable name on line %d?\r\nCompiled script not saved!",
              ScriptName(), lineNumber_);
        return false;
    }
    // The name is the word as it stands in the line (not the same letters
    // found elsewhere in it), with what follows it for the comparison.
    const int type = opcode == ScriptOp::Short ? 0 : opcode == ScriptOp::Long ? 1 : 2;
    declared_[type].push_back({std::string(line_.data() + tokenStart_)});
    // Each header count grows with its list, so the two have to be changed together.
    if (type == 0) ++header_.shortCount;
    if (type == 1) ++header_.longCount;
    if (type == 2) ++header_.floatCount;
    return true;
}

bool ScriptCompiler::CompileSet() {
    // The results of ReadToken are not looked at in this method; errors raised while reading are
    // noticed by handing this earlier count to HasFailed.
    const std::uint32_t before = errorCount_;
    ReadToken();
    if (HasFailed(before)) return false;
    Variable variable;
    if (!FindVariable(token_.data(), &variable, true)) return false;
    ReadToken();
    if (HasFailed(before)) return false;
    // Only the first two characters are compared, without regard to case, so "TO" passes. A
    // one-letter word gives a one-letter view and fails without reading past its end.
    if (!platform::EqualsNoCase(
            std::string_view(token_.data(), std::min<std::size_t>(2, std::strlen(token_.data()))), "to")) {
        Error("Script %s\nSyntax Error in line %d missing \"to\"", ScriptName(), lineNumber_);
        return false;
    }
    // Declared here so that it is still alive while the pointer from ConvertRestOfLine is in use.
    PostfixExpression expression;
    const char* postfix = ConvertRestOfLine(&expression);
    if (!postfix) return false;
    // Output starts once both the target and the expression have been parsed. The bytes are the
    // opcode, the variable reference, a length byte and the encoded expression; if the reference
    // fails, the expression is not tried.
    EmitU16(ScriptOp::Set);
    return EmitVarRef(variable) && EmitExpression(postfix);
}

const char* ScriptCompiler::ConvertRestOfLine(PostfixExpression* expression) {
    // The parentheses are checked first, from the current position to be converted. Null means
    // failure to every caller, and the message below is for the conversion alone.
    if (!CheckParentheses(parsePos_)) return nullptr;
    SkipSeparators();
    const char* postfix = InfixToPostfix(expression, line_.data() + parsePos_);
    if (!postfix) Error("Script %s\nInfixToPostfix Error in line %d", ScriptName(), lineNumber_);
    return postfix;
}

bool ScriptCompiler::CompileBlock(std::uint32_t opcode) {
    PostfixExpression expression;
    // The condition is converted before counting, since the look-ahead reads other statements
    // through the same line buffer.
    const char* postfix = ConvertRestOfLine(&expression);
    if (!postfix) return false;
    // "If" and "ElseIf" share one rule, as both branches end at the next "Else", "ElseIf" or
    // "EndIf" of their own level. An empty block gives 0, which is valid; only a negative count is
    // a failure.
    const int count = opcode == ScriptOp::While ? CountWhileLines() : CountIfLines();
    if (count < 0) return false;
    EmitU16(opcode);
    // The count stands between opcode and expression, and CountBlockLines has already refused
    // anything above MaxSkipCount.
    EmitU8(static_cast<std::uint32_t>(count));
    return EmitExpression(postfix);
}

bool ScriptCompiler::CompileShow() {
    const std::uint32_t before = errorCount_;
    if (!ReadToken()) {
        // A failed read has reported its own error, so the message below is kept for a line that
        // simply has no variable.
        if (HasFailed(before)) return false;
        Error("Script %s\nYou need to enter a variable on line %d?\r\nCompiled script not saved!",
              ScriptName(), lineNumber_);
        return false;
    }
    Variable variable;
    if (!FindVariable(token_.data(), &variable, true)) return false;
    // The console form: records by their handles in memory, for text that is
    // compiled and run at once.
    EmitU16(ScriptOp::Show);
    // The capitals 'R' and 'M' announce a four-byte handle, where EmitVarRef writes 'r' and 'm'
    // followed by an ID.
    if (variable.object) {
        EmitU8('R');
        EmitU32(HandleOfRecord(variable.object));
    } else if (variable.script) {
        EmitU8('M');
        EmitU32(HandleOfRecord(variable.script));
    }
    if (variable.kind == 'G') {
        // A global is marked by its own type letter in upper case instead of 'G', and its handle
        // follows.
        EmitU8(static_cast<std::uint8_t>(UpperAscii(GlobalTypeOf(variable.global))));
        EmitU32(HandleOfRecord(variable.global));
    } else {
        EmitU8(static_cast<std::uint8_t>(variable.kind));
        EmitU16(variable.index + 1);
    }
    return true;
}

// Writes the message with a 16-bit length, a count byte and the variable references, then another
// count byte and the buttons. The order of reading matters: the message is taken out of the line
// first, then the variables, and what is left is the buttons.
bool ScriptCompiler::CompileMessageBox() {
    if (!CheckQuotes(parsePos_)) return false;
    int variables = 0;
    // Each percent sign on the line calls for one variable named after the message.
    for (std::uint32_t i = 0; i < lineLength_; ++i)
        if (line_[i] == '%') ++variables;
    if (variables >= MaxMessageItems) {
        Error("Script %s\nMax variables of %d exceded on line %d.", ScriptName(), MaxMessageItems,
              lineNumber_);
        return false;
    }
    char* open = std::strchr(line_.data(), '"');
    char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (!close) return false; // CheckQuotes found two
    // Leaves out both quotes. In MessageBox "Hello" the quotes stand at offsets 11 and 17, so the
    // length is 17 - 11 - 1 = 5, and the eighteen characters up to the closing quote are then
    // blanked.
    const std::size_t length = static_cast<std::size_t>(close - open - 1);
    EmitU16(FunctionOpcode("MessageBox"));
    EmitU16(static_cast<std::uint32_t>(length));
    EmitBytes(open + 1, length);
    // Reading goes on after the message.
    std::memset(line_.data(), ' ', static_cast<std::size_t>(close - line_.data()) + 1);

    EmitU8(static_cast<std::uint32_t>(variables));
    for (int i = 0; i < variables; ++i) {
        // Each variable is named on its own: no reference or script carries over.
        ClearStatementParts();
        const std::uint32_t before = errorCount_;
        ReadToken();
        if (HasFailed(before)) return false;
        Variable variable;
        if (!FindVariable(token_.data(), &variable, true) || !EmitVarRef(variable)) return false;
    }
    // The message's own quotes are blanked by now and parsePos_ is past the variables, so the
    // remaining quotes belong to buttons, two for each: four quotes make two buttons.
    int quotes = 0;
    for (std::uint32_t i = parsePos_; i < lineLength_; ++i)
        if (line_[i] == '"') ++quotes;
    const int buttons = quotes / 2;
    if (buttons >= MaxMessageItems) {
        Error("Script %s\nMax buttons of %d exceded on line %d.", ScriptName(), MaxMessageItems, lineNumber_);
        return false;
    }
    EmitU8(static_cast<std::uint32_t>(buttons));
    for (int i = 0; i < buttons; ++i) {
        const std::uint32_t buttonLength = ReadToken();
        // A button is stored with its closing zero, and the length byte counts it. The text may
        // thus have 254 characters at most, and a three-letter token is written as 4, the letters
        // and a zero.
        if (buttonLength + 1 > 255) {
            Error("Script %s\nThe text on line %d is too long.\r\nCompiled script not saved!", ScriptName(),
                  lineNumber_);
            return false;
        }
        EmitU8(buttonLength + 1);
        EmitBytes(token_.data(), buttonLength + 1);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Block counts

struct ScriptCompiler::SavedPosition {
    const char* lineStart;
    const char* cursor;
    std::uint32_t lineNumber;
    std::uint32_t parsePos;
    std::uint32_t lineLength;
    // Both buffers are copied by value, since reading ahead overwrites them in place.
    std::array<char, LineSize> line;
    std::array<char, LineSize> token;
    std::uint32_t tokenStart;
    VRK3Form* explicitReference;
    bool explicitPlayer;
};

ScriptCompiler::SavedPosition ScriptCompiler::SavePosition() const {
    // The values are matched to the fields by position. Several neighbours share a type, so a new
    // or moved field has to be changed in the struct and here alike, or values would land in the
    // wrong field unnoticed.
    return {lineStart_, cursor_, lineNumber_, parsePos_,          lineLength_,
            line_,      token_,  tokenStart_, explicitReference_, explicitPlayer_};
}

void ScriptCompiler::RestorePosition(const SavedPosition& saved) {
    // The error count is left out on purpose of this list's reach: errors met while reading ahead
    // still count after the position is put back.
    lineStart_ = saved.lineStart;
    cursor_ = saved.cursor;
    lineNumber_ = saved.lineNumber;
    parsePos_ = saved.parsePos;
    lineLength_ = saved.lineLength;
    line_ = saved.line;
    token_ = saved.token;
    tokenStart_ = saved.tokenStart;
    explicitReference_ = saved.explicitReference;
    explicitPlayer_ = saved.explicitPlayer;
}

int ScriptCompiler::CountIfLines() {
    return CountBlockLines(false);
}

int ScriptCompiler::CountWhileLines() {
    return CountBlockLines(true);
}

// The number of statements the run passes over when the branch is not taken:
// for an "If" up to its "Else", "ElseIf" or "EndIf" (nested blocks counted
// whole), for a "While" up to its "EndWhile" (a nested "EndWhile" is not
// counted, as the game's run expects). Statements without bytes do not count.
int ScriptCompiler::CountBlockLines(bool whileBlock) {
    const SavedPosition saved = SavePosition();
    // Reading ahead moves lineNumber_, so the block's own line is kept for the messages.
    const std::uint32_t opening = lineNumber_;
    const std::uint32_t before = errorCount_;
    lookAhead_ = true;
    int count = 0;
    int depth = 0;
    // Stays -1 unless the block's end is found, and callers take a negative count as failure. With
    // Set, If, Set, EndIf, Show, EndIf after an "If", the count is 5: the nested "EndIf" counts
    // and the last one does not. The same shape built from "While" gives 4, because the nested
    // "EndWhile" is left out.
    int result = -1;
    const std::uint32_t open = whileBlock ? ScriptOp::While : ScriptOp::If;
    const std::uint32_t close = whileBlock ? ScriptOp::EndWhile : ScriptOp::EndIf;
    for (;;) {
        const std::uint32_t opcode = ReadStatement();
        if (opcode == NoStatement) {
            // When reading itself has failed, its error is already reported and a second one about
            // the missing end would mislead.
            if (!HasFailed(before))
                Error(whileBlock ? "Script %s\nMiss matched while/endwhile starting on line %d."
                                 : "Script %s\nMiss matched if/else/endif starting on line %d.",
                      ScriptName(), opening);
            break;
        }
        if (EmitsNothing(opcode)) continue;
        // Only blocks of the same kind change the depth. An "If" inside a "While" being counted,
        // with its "Else" and "EndIf", falls through to the last branch as ordinary statements.
        if (opcode == open) {
            if (++depth >= MaxNesting) {
                Error("Script %s\nMax nesting of %d exceded on line %d.", ScriptName(), MaxNesting,
                      lineNumber_);
                break;
            }
            ++count;
        } else if (opcode == close) {
            // At depth 0 the closing word belongs to the block being counted, and it is not part
            // of the count.
            if (depth == 0) {
                result = count;
                break;
            }
            --depth;
            if (!whileBlock) ++count;
        } else if (!whileBlock && (opcode == ScriptOp::Else || opcode == ScriptOp::ElseIf)) {
            // An "Else" at depth 0 ends this branch; one inside a nested block is just another
            // statement to pass over.
            if (depth == 0) {
                result = count;
                break;
            }
            ++count;
        } else {
            ++count;
        }
    }
    // Each way out of the loop is a break, so the look-ahead mode is ended and the position
    // restored after failures too. An early return inside the loop would leave the compiler
    // further down the script.
    lookAhead_ = false;
    RestorePosition(saved);
    if (result > MaxSkipCount) {
        Error("Script %s\nThe block starting on line %d holds more than %d statements.\r\nCompiled script "
              "not saved!",
              ScriptName(), opening, MaxSkipCount);
        return -1;
    }
    return result;
}
