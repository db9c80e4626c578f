/*
 * Drives a compile from source text to bytecode: a loop reads one line into a buffer, takes its
 * first word as the statement, and hands the opcode on to be compiled while further words are
 * pulled from the same buffer. Two positions carry the state, one in the source text and one in
 * the current line. Words with a dot leave the object or script named before it in shared fields,
 * which the variable lookup then consults. Failure is tracked by an error count that callers
 * compare before and after a step, because an empty result alone can also mean the text has ended.
 */
#include "scripting/ScriptCompiler.h"

#include "platform/AsciiCase.h"
#include "platform/MessageBox.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/VRK3Object.h"
#include "scripting/Script.h"
#include "scripting/ScriptLookups.h"
#include "scripting/ScriptServices.h"
#include "scripting/ScriptVocabulary.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::uint32_t compileContext = DefaultCompilerContext;
bool errorFlag = false;
Script* scriptBeingRun = nullptr;

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAlnum(char c) {
    return IsAlpha(c) || (c >= '0' && c <= '9');
}
// The characters of a variable name.
bool IsNameChar(char c) {
    return IsAlnum(c) || c == '-' || c == '_';
}
// The characters of a word: a name, an ID with its dot, a number.
bool IsWordChar(char c) {
    return IsNameChar(c) || c == '.';
}

// A declared or existing name matches over the looked-up name's full length,
// followed by a character that cannot continue a name.
bool MatchesName(const char* name, const char* text) {
    if (!name || !text) return false;
    const std::size_t n = std::strlen(name);
    // The text may run on after the name, as a declaration keeps the rest of its line. "count"
    // matches "Count" but not "count2" or "count_b", because the character after the match must
    // not continue the name. With equal lengths that character is the terminating zero.
    if (n == 0 || std::strlen(text) < n) return false;
    return platform::EqualsNoCase(std::string_view(name, n), std::string_view(text, n)) &&
           !IsNameChar(text[n]);
}

// The flag is set before anything is shown, so it records the error whichever way the text is
// presented.
void ShowScriptError(const char* text) {
    errorFlag = true;
    const win::HWND owner = MainWindow;
    if (compileContext == DialogueContext) {
        // The finished text goes through "%s" because it can quote script source, where a percent
        // sign would otherwise be read as a format.
        ReportWarning("%s", text);
        if (!WarningsYesToAll) return;
    }
    win::MessageBoxA(owner, text, "Script Error", win::MB_OK);
}

} // namespace

std::uint32_t GetScriptCompileContext() {
    return compileContext;
}
void SetScriptCompileContext(std::uint32_t context) {
    compileContext = context;
}
bool GetScriptErrorFlag() {
    return errorFlag;
}
void SetScriptErrorFlag(bool on) {
    errorFlag = on;
}
Script* GetScriptBeingRun() {
    return scriptBeingRun;
}
void SetScriptBeingRun(Script* script) {
    scriptBeingRun = script;
}

void ReportScriptError(const char* format, ...) {
    char text[ScriptCompiler::MessageSize];
    va_list args;
    va_start(args, format);
    // A message over 1023 characters is cut to fit the buffer with its zero.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ShowScriptError(text);
}

// ---------------------------------------------------------------------------
// The compiler object

ScriptCompiler::ScriptCompiler() : varNames_(MaxVarNamesSize + 1, 0), code_(MaxScriptSize, 0) {
    // Neither buffer grows later. The name block has one byte beyond MaxVarNamesSize that
    // AddVariableName never writes, so a zero follows even a full block.
    if (!IsFunctionTableComplete(ScriptFunctionList, ScriptFunctionCount + 1))
        FatalError("The script function list doesn't have all the names filled in.\r\n");
}

ScriptCompiler::~ScriptCompiler() = default;

// The counts are taken from the header at this moment, so the header must hold the existing
// script's counts before the call. Only the pointers are kept: the arrays must outlive the
// compile. Compile drops them again, while CompileLines uses them.
void ScriptCompiler::SetExistingNames(const char* const* shorts, const char* const* longs,
                                      const char* const* floats) {
    existing_[0] = shorts;
    existing_[1] = longs;
    existing_[2] = floats;
    existingCounts_ = {shorts ? header_.shortCount : 0, longs ? header_.longCount : 0,
                       floats ? header_.floatCount : 0};
}

DataHandler* ScriptCompiler::Handler() const {
    return handler_ ? handler_ : DataHandler::Current();
}

void ScriptCompiler::Error(const char* format, ...) {
    char text[MessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Callers detect failure through this count, so it must rise even for errors whose function
    // still returns a value.
    ++errorCount_;
    ShowScriptError(text);
}

// The source is not copied: the cursor points into the caller's text, which must stay alive until
// the compile returns. Null is read as empty text. The header and the existing names are left to
// the two callers, which treat them differently.
void ScriptCompiler::ResetForCompile(const char* text) {
    lineNumber_ = 0;
    codeOffset_ = 0;
    codeOverflow_ = false;
    errorCount_ = 0;
    std::memset(varNames_.data(), 0, varNames_.size());
    lineStart_ = cursor_ = text ? text : "";
    parsePos_ = lineLength_ = 0;
    line_[0] = token_[0] = 0;
    explicitReference_ = nullptr;
    explicitPlayer_ = false;
    ClearStatementParts();
    for (auto& names : declared_)
        names.clear();
}

bool ScriptCompiler::CompileStatementChecked(std::uint32_t opcode) {
    const std::uint32_t before = errorCount_;
    const bool compiled = CompileStatement(opcode);
    // Reaching the limit counts as overflow too, so the largest code that passes is 16383 bytes.
    // The size message is held back when the statement has already reported an error of its own.
    if (codeOverflow_ || codeOffset_ >= MaxScriptSize) {
        if (!HasFailed(before))
            Error("Script %s\nMAX_SCRIPT_SIZE breached at line %d.\r\nMemory may be bashed.\r\nCompiled "
                  "script not "
                  "saved!",
                  ScriptName(), lineNumber_);
        return false;
    }
    // A statement can report an error and still return true, so both signs are checked.
    return compiled && !HasFailed(before);
}

bool ScriptCompiler::Compile(const char* text) {
    header_.Clear();
    ResetForCompile(text);
    // A whole script has no locals but its own.
    existing_[0] = existing_[1] = existing_[2] = nullptr;
    existingCounts_ = {0, 0, 0};
    declaring_ = true;

    std::uint32_t opcode = ReadStatement();
    if (opcode != StatementOpcode("Begin")) {
        // ReadStatement has already reported a line it could not read. Only an empty text or a
        // different first statement still needs this message.
        if (errorCount_ == 0) Error("You need to start scripts with \"begin ScriptName\"");
        return false;
    }
    for (;;) {
        // "End" is compiled like the other statements before the loop stops, and text after it is
        // not read.
        if (!CompileStatementChecked(opcode)) return false;
        if (opcode == StatementOpcode("End")) break;
        opcode = ReadStatement();
        if (opcode == NoStatement) {
            if (errorCount_ == 0)
                Error("Script %s\nYou need to end a script with \"end scriptname\".\r\nCompiled script not "
                      "saved!",
                      ScriptName());
            return false;
        }
    }
    // Names are written by type, shorts, then longs, then floats, and in declaration order within
    // each. "short a", "float b", "short c" gives a, c, b, which keeps each name's place in its
    // group equal to the index FindVariable returns.
    for (const auto& names : declared_)
        for (const Declaration& declaration : names)
            AddVariableName(declaration.text.c_str());
    declaring_ = false;
    return errorCount_ == 0;
}

// Only the two sizes in the header are reset; its local counts stay, since they belong to the
// script whose names the fragment may use.
bool ScriptCompiler::CompileLines(const char* text) {
    header_.dataSize = 0;
    header_.varNamesSize = 0;
    ResetForCompile(text);
    declaring_ = false;

    std::uint32_t opcode = ReadStatement();
    // A fragment with nothing but blank or comment lines succeeds with a bytecode size of 0.
    if (opcode == NoStatement) return errorCount_ == 0;
    for (;;) {
        if (!CompileStatementChecked(opcode)) return false;
        if (!*cursor_) break;
        opcode = ReadStatement();
        // Only blank lines left is the end; a line that could not be read
        // fails the fragment, so nothing of it is run.
        if (opcode == NoStatement) {
            if (errorCount_ != 0) return false;
            break;
        }
    }
    // The size is set only here, so a fragment that fails leaves it at 0.
    header_.dataSize = codeOffset_;
    return true;
}

// ---------------------------------------------------------------------------
// Lines and words

bool ScriptCompiler::ReadLine() {
    // The inner loop copies one source line and the outer loop repeats it until a line has
    // content. False means the end of the text, not an error.
    if (!cursor_) return false;
    lineStart_ = cursor_;
    parsePos_ = 0;
    ++lineNumber_;
    for (;;) {
        lineLength_ = 0;
        line_[0] = 0;
        bool atStart = true;
        bool tooLong = false;
        bool ended = false;
        for (;;) {
            const char c = *cursor_;
            if (c == 0) {
                ended = true;
                break;
            }
            ++cursor_;
            if (c == '\r') {
                if (*cursor_ == '\n') ++cursor_;
                break;
            }
            if (c == ';') {
                // A comment runs to the end of the line: its LF (and an LF
                // right after it), or a CR (with its LF) in a text whose
                // lines end in CR alone.
                while (*cursor_ && *cursor_ != '\n' && *cursor_ != '\r')
                    ++cursor_;
                if (*cursor_ == '\n') {
                    ++cursor_;
                    if (*cursor_ == '\n') ++cursor_;
                } else if (*cursor_ == '\r') {
                    ++cursor_;
                    if (*cursor_ == '\n') ++cursor_;
                }
                break;
            }
            if (atStart) {
                // Indentation and leading punctuation are dropped.
                if (!IsAlnum(c) && c != '"') continue;
                atStart = false;
            }
            // A line holds at most 511 characters plus its zero. The excess is still consumed, so
            // the next read starts on the next line and the line numbers stay right, and the error
            // is reported once.
            if (lineLength_ + 1 >= LineSize) {
                if (!tooLong) Error("Script %s\nLine %d too long in script", ScriptName(), lineNumber_);
                tooLong = true;
                continue;
            }
            line_[lineLength_++] = c;
        }
        while (lineLength_ > 0 && (line_[lineLength_ - 1] == ' ' || line_[lineLength_ - 1] == '\t'))
            --lineLength_;
        line_[lineLength_] = 0;
        if (lineLength_ > 0) return true;
        // The length is tested before this, so a last line without a line end is still returned;
        // the following call then finds the end.
        if (ended) return false;
        // An empty or comment line counts in the line numbers only.
        ++lineNumber_;
        lineStart_ = cursor_;
    }
}

void ScriptCompiler::ReadExplicitReference(bool lookUp) {
    explicitReference_ = nullptr;
    explicitPlayer_ = false;
    // In "player->AddItem gold 5" the arrow is at 6 and the ID runs from 0 to 6. Removing 8
    // characters leaves "AddItem gold 5", 14 of the 22. For a quoted ID the walk back goes to the
    // opening quote, so spaces may be part of it. With lookUp false the text is still removed but
    // nothing is resolved.
    char* arrow = std::strstr(line_.data(), "->");
    if (!arrow) return;
    const std::size_t at = static_cast<std::size_t>(arrow - line_.data());
    std::size_t idStart = at;
    std::size_t idEnd = at;
    std::size_t removeFrom = at;
    if (at > 0 && line_[at - 1] == '"') {
        idEnd = at - 1;
        idStart = idEnd;
        while (idStart > 0 && line_[idStart - 1] != '"')
            --idStart;
        removeFrom = idStart > 0 ? idStart - 1 : 0;
    } else {
        while (idStart > 0 && IsWordChar(line_[idStart - 1]))
            --idStart;
        removeFrom = idStart;
    }
    const std::string id(line_.data() + idStart, idEnd - idStart);
    if (lookUp) {
        DataHandler* handler = Handler();
        if (IsPlayerID(id.c_str())) {
            explicitReference_ = handler ? handler->FindObject(id.c_str()) : nullptr;
            explicitPlayer_ = true;
        } else {
            explicitReference_ = handler ? handler->FindPersistentReference(id.c_str()) : nullptr;
        }
        if (!explicitReference_)
            Error("Script %s\nLine %d function reference object \"%s\" not found.", ScriptName(), lineNumber_,
                  id.c_str());
    }
    // The line reads on as if it began with the function name.
    std::memmove(line_.data() + removeFrom, line_.data() + at + 2, lineLength_ - (at + 2) + 1);
    lineLength_ -= static_cast<std::uint32_t>(at + 2 - removeFrom);
}

void ScriptCompiler::SkipSeparators() {
    while (parsePos_ < lineLength_ &&
           (line_[parsePos_] == ' ' || line_[parsePos_] == '\t' || line_[parsePos_] == ','))
        ++parsePos_;
}

// The count runs to the end of the line and must be even and not zero. ReadToken calls this at
// each opening quote, where the quotes of earlier words are already behind, so with two quoted
// words it sees 4 and then 2.
bool ScriptCompiler::CheckQuotes(std::uint32_t from) {
    std::uint32_t quotes = 0;
    for (std::uint32_t i = from; i < lineLength_; ++i)
        if (line_[i] == '"') ++quotes;
    if (quotes >= 2 && quotes % 2 == 0) return true;
    Error("Script %s\nSyntax Error Line %d.\r\nMiss mached quotes.", ScriptName(), lineNumber_);
    return false;
}

bool ScriptCompiler::CheckParentheses(std::uint32_t from) {
    int depth = 0;
    bool quoted = false;
    // The loop stops as soon as the depth goes below zero, so ")(" fails although its numbers
    // balance. Parentheses inside quotes are not counted.
    for (std::uint32_t i = from; i < lineLength_ && depth >= 0; ++i) {
        if (line_[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (line_[i] == '(') ++depth;
        if (line_[i] == ')') --depth;
    }
    if (depth == 0) return true;
    Error("Script %s\nSyntax Error Line %d.\r\nMiss mached parenthesis.", ScriptName(), lineNumber_);
    return false;
}

// The fields set here decide where FindVariable searches, and they stay set until the next prefix
// or ClearStatementParts. A persistent reference is tried before a script, so it wins when both
// have the same ID.
bool ScriptCompiler::LookUpPrefixID(const char* id) {
    variablePrefix_ = id;
    variableObject_ = nullptr;
    variableScript_ = nullptr;
    variablePlayer_ = false;
    if (IsPlayerID(id)) {
        variablePlayer_ = true;
        return true;
    }
    // Reading ahead only counts statements: the line is looked up when it
    // is compiled.
    if (lookAhead_) return true;
    DataHandler* handler = Handler();
    if (handler) {
        variableObject_ = handler->FindPersistentReference(id);
        if (variableObject_) return true;
        variableScript_ = FindScriptByID(handler, id);
        if (variableScript_) return true;
    }
    Error("Script %s\nObject/Script ID \"%s\" not found on line %d.", ScriptName(), id, lineNumber_);
    return false;
}

// Returns the word's length and leaves the word in token_. Zero can mean the end of the line, a
// character that starts no word, empty quotes or a reported error, so callers check the error
// count as well. The token buffer is as large as the line buffer, so a word always fits.
std::uint32_t ScriptCompiler::ReadToken() {
    std::uint32_t length = 0;
    token_[0] = 0;
    SkipSeparators();
    tokenStart_ = parsePos_;
    if (parsePos_ < lineLength_ && line_[parsePos_] == '"') {
        if (!CheckQuotes(parsePos_)) return 0;
        ++parsePos_;
        tokenStart_ = parsePos_;
        while (parsePos_ < lineLength_ && line_[parsePos_] != '"')
            token_[length++] = line_[parsePos_++];
        token_[length] = 0;
        if (parsePos_ < lineLength_) ++parsePos_; // the closing quote
        // At the end of the line this reads the terminating zero, which is not a dot.
        if (line_[parsePos_] != '.') return length;
        // A quoted ID with its variable after the dot.
        ++parsePos_;
        if (!LookUpPrefixID(token_.data())) return 0;
        length = 0;
        tokenStart_ = parsePos_;
    }
    while (parsePos_ < lineLength_ && IsWordChar(line_[parsePos_])) {
        const char c = line_[parsePos_++];
        token_[length++] = c;
        token_[length] = 0;
        // The first character tells an ID from a number: "rat.health" looks up "rat" and leaves
        // "health" as the word, while "1.5" and "-1.5" keep their dot.
        if (c == '.' && IsAlpha(token_[0])) {
            // The text before the dot is an ID; the variable name follows.
            token_[length - 1] = 0;
            if (!LookUpPrefixID(token_.data())) return 0;
            length = 0;
            token_[0] = 0;
            tokenStart_ = parsePos_;
        }
    }
    token_[length] = 0;
    return length;
}

// NoStatement is returned both at the end of the text and for a line that failed; only the latter
// raises the error count. An explicit reference from the line before is dropped first, so it
// cannot carry over.
std::uint32_t ScriptCompiler::ReadStatement() {
    const std::uint32_t before = errorCount_;
    explicitReference_ = nullptr;
    explicitPlayer_ = false;
    if (!ReadLine()) return NoStatement;
    // The reference has to be cut out before the first word is read. Otherwise "player->AddItem"
    // would give the word "player-", as a hyphen is a word character and ">" is not.
    ReadExplicitReference(!lookAhead_);
    const std::uint32_t length = ReadToken();
    if (HasFailed(before)) return NoStatement;
    if (length == 0) {
        Error("Script %s\nSyntax Error Line %d.\r\n%s\r\nCould not parse this line.", ScriptName(),
              lineNumber_, line_.data() + parsePos_);
        return NoStatement;
    }
    const ScriptCommand* row = FindScriptWord(token_.data());
    if (!row) {
        Error("Script %s\nScript command \"%s\" not found on line %d.\r\n%s", ScriptName(), token_.data(),
              lineNumber_, line_.data() + tokenStart_);
        return NoStatement;
    }
    return row->opcode;
}

// Looks up the word last read by ReadToken. With report false a caller can probe without failing
// the compile, and on failure the opcode is left as it was.
bool ScriptCompiler::FindFunction(std::uint32_t* opcode, bool report) {
    const ScriptCommand* row = FindScriptFunction(token_.data());
    if (row) {
        if (opcode) *opcode = row->opcode;
        return true;
    }
    if (report)
        Error("Script %s\nSyntax Error Line %d.\r\nCould not find function \"%s.\"", ScriptName(),
              lineNumber_, token_.data());
    return false;
}

// ---------------------------------------------------------------------------
// Local variables

void ScriptCompiler::AddVariableName(const char* name) {
    std::uint32_t& size = header_.varNamesSize;
    const auto full = [&] {
        Error("Script %s\nMAX_VAR_NAMES_SIZE too small.\nNot enough room to store the local variable names.",
              ScriptName());
    };
    if (size >= MaxVarNamesSize) {
        // Every name must reach the block, or the locals would be misnamed.
        full();
        return;
    }
    // Copying stops at the first character that is not part of a name, because the caller passes
    // the rest of the declaration line. "count" takes 6 bytes with its zero. If space runs out
    // midway the partial name stays in the block, but the reported error fails the compile.
    for (const char* c = name; c && IsNameChar(*c); ++c) {
        if (size >= MaxVarNamesSize) {
            full();
            return;
        }
        varNames_[size++] = *c;
    }
    if (size >= MaxVarNamesSize) {
        full();
        return;
    }
    varNames_[size++] = 0;
}

// A name with a prefix is searched only in the script that the prefix leads to. A plain name is
// tried among this compile's declarations, then the existing locals, the globals and finally the
// locals of other scripts; the first match wins, so a local hides a global of the same name.
char ScriptCompiler::FindVariable(const char* name, Variable* out, bool report) {
    Variable found;
    found.object = variableObject_;
    found.script = variableScript_;
    found.player = variablePlayer_;
    if (out) *out = found;
    const char* prefix = variablePrefix_.c_str();

    if (variablePlayer_ || variableObject_ || variableScript_) {
        Script* script = variableScript_;
        // A named script is searched directly. For a reference the script comes from its base
        // object, or from the reference itself when it has no base.
        if (!variableScript_) {
            VRK3Object* base = variableObject_ ? variableObject_->GetBaseObject() : nullptr;
            if (!base) base = variableObject_;
            script = base ? base->GetScript() : nullptr;
            if (!script) {
                if (report)
                    Error("Script %s\nCould not find a script on object \"%s\" on line %d.", ScriptName(),
                          prefix, lineNumber_);
                return 0;
            }
        }
        std::uint32_t index = 0;
        const char kind = script->FindLocal(name, &index);
        if (!kind) {
            if (report)
                Error("Script %s\nCould not find variable \"%s.%s\" on line %d.", ScriptName(), prefix, name,
                      lineNumber_);
            return 0;
        }
        found.kind = kind;
        found.index = index;
        if (out) *out = found;
        return kind;
    }

    // The order of these letters must match declared_ and existing_. The index counts from 0
    // within one type: after "short a", "float b", "short c", the name c gives 's' with index 1.
    static constexpr char kKinds[3] = {'s', 'l', 'f'};
    for (int type = 0; type < 3; ++type)
        for (std::size_t i = 0; i < declared_[type].size(); ++i)
            if (MatchesName(name, declared_[type][i].text.c_str())) {
                found.kind = kKinds[type];
                found.index = static_cast<std::uint32_t>(i);
                if (out) *out = found;
                return found.kind;
            }
    for (int type = 0; type < 3; ++type)
        for (std::uint32_t i = 0; existing_[type] && i < existingCounts_[type]; ++i)
            if (MatchesName(name, existing_[type][i])) {
                found.kind = kKinds[type];
                found.index = i;
                if (out) *out = found;
                return found.kind;
            }
    DataHandler* handler = Handler();
    if (handler && name && *name) {
        if (VRK3Form* global = handler->FindGlobal(name)) {
            found.kind = 'G';
            found.global = global;
            if (out) *out = found;
            return 'G';
        }
        // This says only that the name is known as a script local. The result carries no index or
        // owning script, so callers must not use the index for kind 'V'.
        if (IsScriptLocalName(handler, name)) {
            found.kind = 'V';
            if (out) *out = found;
            return 'V';
        }
    }
    if (report)
        Error("Script %s\nSyntax Error Line %d.\r\nCould not find variable \"%s\".", ScriptName(),
              lineNumber_, name ? name : "");
    return 0;
}

// A prefix left over from an earlier word would send the next plain name to that object's script
// instead of the local declarations, since FindVariable checks the prefix fields first.
void ScriptCompiler::ClearStatementParts() {
    variableObject_ = nullptr;
    variableScript_ = nullptr;
    variablePlayer_ = false;
    variablePrefix_.clear();
    lastFunction_ = 0;
}
