/*
 * Translates between words and opcodes at run time and holds the texts for error codes and compile
 * contexts. Words go through hash indexes that are built on first use and only read afterwards,
 * while opcodes are turned into table positions by subtraction. Both ways return pointers into the
 * constant tables, so callers never free a row.
 */
#include "scripting/ScriptVocabulary.h"

#include "platform/AsciiCase.h"

#include <string>
#include <unordered_map>

namespace {

// The words by their lower-case spelling, each mapped to the first row (in
// table order, name before short name) that spells it: the same answer as a
// search row by row, at the cost of one lookup per word.
class WordIndex {
public:
    // emplace keeps an entry that is already there, so copying the words of first before adding
    // rows gives those words priority. Only the row pointers are stored: first may be destroyed
    // afterwards, but the rows must outlive the index.
    WordIndex(const ScriptCommand* rows, std::uint32_t count, const WordIndex* first = nullptr) {
        if (first) words_ = first->words_;
        for (std::uint32_t i = 0; i < count; ++i) {
            Add(rows[i].name, &rows[i]);
            Add(rows[i].shortName, &rows[i]);
        }
    }
    const ScriptCommand* Find(std::string_view word) const {
        if (word.empty()) return nullptr;
        // Keys were lowered the same way in Add, which is what makes the search ignore case.
        const auto found = words_.find(platform::ToLowerAscii(word));
        return found == words_.end() ? nullptr : found->second;
    }

private:
    void Add(const char* word, const ScriptCommand* row) {
        if (word && *word) words_.emplace(platform::ToLowerAscii(word), row);
    }
    std::unordered_map<std::string, const ScriptCommand*> words_;
};

const WordIndex& Functions() {
    static const WordIndex index(ScriptFunctionList, ScriptFunctionCount);
    return index;
}

const WordIndex& AllWords() {
    // Statements are searched first, so they keep a word a function also spells.
    static const WordIndex index = [] {
        const WordIndex statements(ScriptStatementList, ScriptStatementCount);
        return WordIndex(ScriptFunctionList, ScriptFunctionCount, &statements);
    }();
    return index;
}

} // namespace

const ScriptCommand* FindScriptCommand(std::uint32_t opcode) {
    // For example 0x109 - 0x100 = 9 is the row of EndIf. Opcodes from 0x142 to 0xFFF lie between
    // the two ranges and give null.
    if (opcode >= FirstStatementOpcode && opcode < FirstStatementOpcode + ScriptStatementCount)
        return &ScriptStatementList[opcode - FirstStatementOpcode];
    if (IsFunctionOpcode(opcode)) return &ScriptFunctionList[opcode - FirstFunctionOpcode];
    return nullptr;
}

const ScriptCommand* FindScriptWord(std::string_view word) {
    return AllWords().Find(word);
}

const ScriptCommand* FindScriptFunction(std::string_view word) {
    return Functions().Find(word);
}

// If one row were lost, the marker would sit at index 444, where 0x11BC is expected, and the check
// would fail.
bool IsFunctionTableComplete(const ScriptCommand* rows, std::uint32_t rowCount) {
    if (!rows || rowCount != ScriptFunctionCount + 1) return false;
    for (std::uint32_t i = 0; i < ScriptFunctionCount; ++i)
        if (rows[i].opcode != FirstFunctionOpcode + i) return false;
    return rows[ScriptFunctionCount].opcode == EndFunctionOpcode;
}

// Indexed by the code itself, so the order is fixed: the editor run reports 5, 11, 13, 15 and 20
// by number.
const char* const ScriptErrorNames[21] = {
    "Script Error: NOERROR",
    "Script Error: FILE_OPEN",
    "Script Error: FILE_OUTOFMEMORY",
    "Script Error: FILE_EMPTY",
    "Script Error: BEGIN_END",
    "Script Error: SYNTAX",
    "Script Error: BADVARIABLENAME",
    "Script Error: SET_UNKNOWNVARIABLE",
    "Script Error: GOTO_UNKNOWNLABEL",
    "Script Error: BADLABEL",
    "Script Error: NOCOMMANDS",
    "Script Error: EXPRESSION",
    "Script Error: MISSING_SETVARALIAS",
    "Script Error: WSTACKOVERFLOW",
    "Script Error: WSTACKUNDERFLOW",
    "Script Error: IFSTACKOVERFLOW",
    "Script Error: IFSTACKUNDERFLOW",
    "Script Error: OUTOFMEMORY",
    "Script Error: UNHANDLEDCOMMAND",
    "Script Error: FILE_TYPE",
    "Script Error: FILE_CORRUPT",
};

// Indexed by what PostfixExpression::GetError returns, so the order must follow its error values.
const char* const ExpressionErrorNames[7] = {
    "Expression Error: NOERROR",          "Expression Error: OUTOFMEMORY",  "Expression Error: STACKOVERFLOW",
    "Expression Error: STACKUNDERFLOW",   "Expression Error: DIVIDEBYZERO", "Expression Error: SYNTAX",
    "Expression Error: BADOBJECTPOINTER",
};

const char* const CompileContextNames[3] = {"Default Compiler", "SysWindow CompileAndRun",
                                            "Dialogue CompileAndRun"};
