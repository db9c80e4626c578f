#pragma once
// The compiler of the script language: source text in, the compiled script
// out (its header, the block of local-variable names and the bytecode that
// the game runs). Compile takes a whole script from "Begin" to "End";
// CompileLines takes a fragment (a dialogue response's result) that may use
// the locals of an existing script. The text is read line by line into fixed
// buffers; every problem is reported once through Error and fails the
// compile, so a result is only ever handed on when every line compiled.
//
// Topic files: ScriptCompiler.cpp (lines, words, declarations, variables,
// errors), ScriptCompiler_Statements.cpp (the statements and block counts),
// ScriptCompiler_Functions.cpp (the function families),
// ScriptCompiler_Expressions.cpp (expression encoding).
#include "records/Warnings.h"
#include "scripting/ScriptFunctionFamilies.h"
#include "scripting/ScriptHeader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DataHandler;
class PostfixExpression;
class Script;
class VRK3Form;
class VRK3Object;

// The state every compiler shares (one user-interface thread): the current
// compile context (CompileContextNames), the error flag that every reported
// error sets, and the temporary script an editor run works on.
std::uint32_t GetScriptCompileContext();
void SetScriptCompileContext(std::uint32_t context);
bool GetScriptErrorFlag();
void SetScriptErrorFlag(bool on);
Script* GetScriptBeingRun();
void SetScriptBeingRun(Script* script);

// Reports a script problem found outside a compile (loading, linking): in the
// dialogue context to the warnings log, otherwise in a "Script Error" box.
// Sets the error flag.
void ReportScriptError(const char* format, ...) KOSTREL_PRINTF(1, 2);

class ScriptCompiler {
public:
    static constexpr std::uint32_t MaxScriptSize = 16384;  // bytecode bytes
    static constexpr std::uint32_t MaxVarNamesSize = 4096; // variable-name block bytes
    static constexpr std::uint32_t LineSize = 512;         // a line and its zero
    static constexpr int MaxNesting = 10;                  // nested If or While levels
    static constexpr int MaxMessageItems = 10;             // MessageBox variables or buttons
    static constexpr int MaxSkipCount = 127;               // the run reads skip counts as signed bytes
    static constexpr std::uint32_t MessageSize = 1024;

    // The result of a variable lookup.
    struct Variable {
        char kind = 0;                // 's', 'l', 'f', 'G' (global), 'V' (any script's local), 0
        std::uint32_t index = 0;      // within its type
        VRK3Form* global = nullptr;   // kind 'G'
        VRK3Object* object = nullptr; // the reference named in front of a dot
        bool player = false;          // the player named in front of a dot
        Script* script = nullptr;     // the global script named in front of a dot
    };

    // Checks the function table (the program ends when it is incomplete).
    ScriptCompiler();
    ~ScriptCompiler();
    ScriptCompiler(const ScriptCompiler&) = delete;
    ScriptCompiler& operator=(const ScriptCompiler&) = delete;

    bool Compile(const char* text);
    bool CompileLines(const char* text);

    // The result of the last compile: the header (its bytecode size is the
    // code's length), the bytecode and the variable-name block.
    ScriptHeader& GetHeader() { return header_; }
    const std::uint8_t* GetData() const { return code_.data(); }
    std::uint32_t GetDataSize() const { return codeOffset_; }
    const char* GetVarNames() const { return varNames_.data(); }
    std::uint32_t GetVarNamesSize() const { return header_.varNamesSize; }

    // The locals of an existing script that a fragment may name (their
    // numbers are the header's counts); nulls for none.
    void SetExistingNames(const char* const* shorts, const char* const* longs, const char* const* floats);
    void SetContext(std::uint32_t context) { context_ = context; }
    std::uint32_t GetContext() const { return context_; }
    // The store the lookups ask; null (the default) means the current one.
    void SetDataHandler(DataHandler* handler) { handler_ = handler; }

    // Formats and reports an error; every compile error goes through here.
    void Error(const char* format, ...) KOSTREL_PRINTF(2, 3);
    std::uint32_t GetErrorCount() const { return errorCount_; }
    std::uint32_t GetLineNumber() const { return lineNumber_; }

    // Readers (shared by the statement and expression compilers).
    std::uint32_t ReadStatement();
    bool FindFunction(std::uint32_t* opcode, bool report);
    bool ReadLine();
    void ReadExplicitReference(bool lookUp = true);
    void SkipSeparators();
    std::uint32_t ReadToken();
    const char* GetToken() const { return token_.data(); }
    void AddVariableName(const char* name);
    char FindVariable(const char* name, Variable* out, bool report);

    bool CompileStatement(std::uint32_t opcode);
    int CountIfLines();
    int CountWhileLines();
    // Encodes postfix text into out (a buffer of EncodedSize bytes); the
    // length, or 0 after a reported error.
    static constexpr std::size_t EncodedSize = 1024;
    std::uint32_t EncodePostfix(const char* postfix, std::uint8_t* out);

private:
    struct Declaration {
        std::string text; // the line from the declared name on
    };
    struct SavedPosition;

    DataHandler* Handler() const;
    const char* ScriptName() const { return header_.name; }
    bool HasFailed(std::uint32_t errorsBefore) const { return errorCount_ != errorsBefore; }
    void ResetForCompile(const char* text);
    // Compiles one statement; false after any error in it or when the
    // bytecode no longer fits.
    bool CompileStatementChecked(std::uint32_t opcode);
    void ClearStatementParts();
    bool CheckQuotes(std::uint32_t from);
    bool CheckParentheses(std::uint32_t from);
    bool LookUpPrefixID(const char* id);
    int CountBlockLines(bool whileBlock);
    SavedPosition SavePosition() const;
    void RestorePosition(const SavedPosition& saved);
    bool Declare(std::uint32_t opcode);

    // Emission into the code buffer; a write that would pass its end sets
    // the overflow flag instead.
    void EmitU8(std::uint32_t value);
    void EmitU16(std::uint32_t value);
    void EmitU32(std::uint32_t value);
    void EmitF32(float value);
    void EmitBytes(const void* bytes, std::size_t count);
    bool EmitID(const char* id);
    bool EmitText8(const char* text);
    void EmitText16(const char* text);
    bool EmitVarRef(const Variable& variable);
    bool EmitExpression(const char* text);
    bool EmitValue(const char* word);
    void EmitExplicitReference();

    // Statements and families.
    // The rest of the line as postfix text (parentheses checked), or null
    // after a reported error.
    const char* ConvertRestOfLine(PostfixExpression* expression);
    bool CompileSet();
    bool CompileBlock(std::uint32_t opcode);
    bool CompileShow();
    bool CompileMessageBox();
    bool CompileFunction(std::uint32_t opcode);
    bool ReadWord(const char* missing, bool fullStop = false);
    bool ReadNumberWord(const char* missing, bool fullStop, float* value);
    bool ReadValueWord(const char* missing, bool fullStop);
    VRK3Form* ReadRecordWord(IDLookup lookup, const char* missing, const char* kindName,
                             bool fullStop = false);
    bool ReadOptionalFaction();
    void ReadResetWord();
    std::int64_t TokenInteger() const;
    float TokenFloat() const;

    // Expression operands.
    bool EncodeFunctionArgument(std::uint32_t opcode, const char* postfix, std::size_t* pos,
                                std::uint8_t* out, std::size_t* length);

    // Existing locals (from an editor run's reference).
    const char* const* existing_[3] = {nullptr, nullptr, nullptr};
    std::array<std::uint32_t, 3> existingCounts_{};
    ScriptHeader header_;
    std::vector<Declaration> declared_[3]; // shorts, longs, floats of this compile
    bool declaring_ = false;               // a whole script: declarations allowed
    std::vector<char> varNames_;
    std::uint32_t lineNumber_ = 0;
    std::uint32_t codeOffset_ = 0;
    std::vector<std::uint8_t> code_;
    bool codeOverflow_ = false;
    const char* lineStart_ = nullptr;
    const char* cursor_ = nullptr;
    std::uint32_t parsePos_ = 0;
    std::uint32_t lineLength_ = 0;
    std::array<char, LineSize> line_{};
    std::array<char, LineSize> token_{};
    std::uint32_t tokenStart_ = 0;
    VRK3Form* explicitReference_ = nullptr;
    bool explicitPlayer_ = false;
    VRK3Object* variableObject_ = nullptr;
    bool variablePlayer_ = false;
    Script* variableScript_ = nullptr;
    std::string variablePrefix_; // the ID in front of the dot, for messages
    std::uint32_t context_ = 0;
    std::uint32_t errorCount_ = 0;
    bool lookAhead_ = false; // reading ahead for a block count
    std::uint32_t lastFunction_ = 0;
    DataHandler* handler_ = nullptr;
};
