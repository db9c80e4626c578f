// The editor run of a linked script: assignments, If/ElseIf/Else/EndIf,
// While/EndWhile and Return with the values held in the editor. Functions
// are not carried out and count as 0. A problem is reported and stops the
// run (its bytecode size becomes 0).
#include "scripting/ScriptRun.h"

#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "scripting/PostfixExpression.h"
#include "scripting/RecordHandles.h"
#include "scripting/Script.h"
#include "scripting/ScriptBytecode.h"
#include "scripting/ScriptOperands.h"
#include "scripting/ScriptServices.h"
#include "scripting/ScriptVocabulary.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Each block stack holds levels 0 to 9, so ten Ifs and, counted apart from them, ten Whiles can be
// open at once.
constexpr int kLevels = 10;
// Set while a block occupies a level. Depth 0 stands both for no open block and for one, and only
// this flag on level 0 tells the two apart.
constexpr std::uint32_t LevelInUse = 0x1;
// On an If level: a branch was already chosen, so the ElseIf and Else that follow are passed over.
// On a While level: the last test held, so EndWhile jumps back.
constexpr std::uint32_t LevelTaken = 0x2;

// What a run carries from one statement to the next. Run sets the counters, flags and pointers
// afresh but not whileStart; an old entry there is never read, because the While of a level writes
// it before the matching EndWhile looks at it.
struct RunState {
    std::uint32_t opcode = 0;
    // Byte offset in the script's data of the next statement to decode.
    std::size_t position = 0;
    // Number of statements still to be passed over. A "->" is not counted.
    int skip = 0;
    std::uint32_t ifLevels[kLevels] = {};
    std::uint32_t whileLevels[kLevels] = {};
    // Offset of the While statement itself, not of its body, so that a jump back tests the
    // condition again.
    std::size_t whileStart[kLevels] = {};
    int ifDepth = 0;
    int whileDepth = 0;
    VRK3Object* reference = nullptr;
    VRK3Object* base = nullptr;
    // Where a Set on a plain variable name is stored: the set given to Run, or the script's own.
    // Not owned here.
    ScriptLocals* locals = nullptr;
    VRK3Form* info = nullptr;
    // EvaluateCondition answers false both for a condition that does not hold and for one that
    // failed; Run reads this code after its loop to tell them apart.
    std::uint32_t lastError = 0;
};

RunState& State() {
    static RunState state;
    return state;
}

// Truncation toward zero that never leaves the range of the type.
std::int32_t ToInt32(double value) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // The limits come before the cast because converting a double outside the target range is
    // undefined. So 2.9 gives 2, -2.9 gives -2 and 3000000000.0 gives 2147483647.
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The argument an expression function must be given, as its operand letter;
// 0 when it takes none. 'T' is optional; 'l' stands for a local whose value
// is not negative.
std::uint8_t ArgumentOf(std::uint32_t opcode) {
    // The opcodes are worked out at compile time, so a name that is not in the function table
    // stops the build here.
    static constexpr struct {
        std::uint16_t opcode;
        std::uint8_t argument;
    } kArguments[] = {
        {FunctionOpcode("GetDistance"), 'R'},     {FunctionOpcode("AIActivate"), 'R'},
        {FunctionOpcode("GetLineOfSight"), 'R'},  {FunctionOpcode("GetDetected"), 'R'},
        {FunctionOpcode("GetTarget"), 'R'},       {FunctionOpcode("RepairedOnMe"), 'O'},
        {FunctionOpcode("HitOnMe"), 'O'},         {FunctionOpcode("HitAttemptOnMe"), 'O'},
        {FunctionOpcode("AddSpell"), 'O'},        {FunctionOpcode("RemoveSpell"), 'O'},
        {FunctionOpcode("GetSpell"), 'O'},        {FunctionOpcode("RemoveSpellEffects"), 'O'},
        {FunctionOpcode("GetSpellEffects"), 'O'}, {FunctionOpcode("HasItemEquipped"), 'O'},
        {FunctionOpcode("HasSoulGem"), 'O'},      {FunctionOpcode("GetItemCount"), 'O'},
        {FunctionOpcode("GetDeadCount"), 'O'},    {FunctionOpcode("GetPCCell"), 'C'},
        {FunctionOpcode("GetRace"), 'A'},         {FunctionOpcode("GetSoundPlaying"), 'B'},
        {FunctionOpcode("ScriptRunning"), 'M'},   {FunctionOpcode("GetJournalIndex"), 'D'},
        {FunctionOpcode("GetPCRank"), 'T'},       {FunctionOpcode("PCExpelled"), 'T'},
        {FunctionOpcode("GetSquareRoot"), 'l'},
    };
    for (const auto& entry : kArguments)
        if (entry.opcode == opcode) return entry.argument;
    // No operand letter is 0, so the caller can test the answer as a flag.
    return 0;
}

// The four operators on whole numbers or doubles; false for a division by zero.
template <class T> bool Arithmetic(char op, T a, T b, T* result) {
    // Whole operands arrive as 64-bit copies of 32-bit values, so nothing overflows here: the
    // largest product is 2^31 * 2^31 = 2^62.
    switch (op) {
    case '+':
        *result = a + b;
        return true;
    case '-':
        *result = a - b;
        return true;
    case '*':
        *result = a * b;
        return true;
    // Division is the one operator that can fail. Whole numbers divide toward zero (7 / 2 is 3, -7
    // / 2 is -3), and a double divisor of zero is refused too instead of giving infinity.
    default:
        if (b == T(0)) return false;
        *result = a / b;
        return true;
    }
}

// Lower-case letters are locals and upper-case 'S', 'L' and 'F' are globals, so the case matters.
// Evaluate also uses this to tell a variable read through 'R' or 'M' from a bare function
// argument.
bool IsLocalKind(std::uint8_t kind) {
    return kind == 's' || kind == 'l' || kind == 'f';
}

} // namespace

// This also clears the locals pointer and the position, so it must not be called while Run is in
// its loop.
void ResetScriptRunState() {
    State() = RunState();
}

// The pointer is borrowed from the caller of Run or from the script. Run puts the earlier value
// back when it ends.
ScriptLocals* CurrentRunLocals() {
    return State().locals;
}

// ---------------------------------------------------------------------------
// Expressions

bool PostfixExpression::Push(const Value& value) {
    // valueTop_ is the index of the top value and -1 when the stack is empty, so the stack can be
    // filled to exactly ValueStackSize values.
    if (valueTop_ + 1 >= ValueStackSize) {
        SetError(ExpressionStackOverflow);
        return false;
    }
    values_[++valueTop_] = value;
    return true;
}

bool PostfixExpression::Pop(Value* value) {
    // On underflow the output is left as it was.
    if (valueTop_ < 0) {
        SetError(ExpressionStackUnderflow);
        return false;
    }
    *value = values_[valueTop_--];
    return true;
}

bool PostfixExpression::ApplyOperator(char op) {
    // A minus that finds a single value is a sign and not a subtraction: "5 -" leaves -5, while "8
    // 3 -" leaves 5. Without this case the second Pop would report an underflow.
    if (op == '-' && valueTop_ == 0) {
        Value& only = values_[0];
        // The smallest 32-bit value has no positive counterpart, so its negation goes on as the
        // double 2147483648.
        if (only.isInteger && only.integer != std::numeric_limits<std::int32_t>::min())
            only.integer = -only.integer;
        else
            only = {false, 0, -only.AsDouble()};
        return true;
    }
    // The right operand was pushed last and comes off first; swapping the two pops would turn "8 3
    // -" into 3 - 8.
    Value right, left;
    if (!Pop(&right) || !Pop(&left)) {
        SetError(ExpressionStackUnderflow);
        return false;
    }
    // The division stays whole only when both sides are whole: "7 2 /" gives 3, but "7 2.0 /"
    // gives 3.5.
    if (left.isInteger && right.isInteger) {
        std::int64_t result = 0;
        if (!Arithmetic<std::int64_t>(op, left.integer, right.integer, &result)) {
            SetError(ExpressionDivideByZero);
            return false;
        }
        // A result outside 32 bits (the smallest value divided by -1, too
        // large a product) goes on as a double.
        if (result >= std::numeric_limits<std::int32_t>::min() &&
            result <= std::numeric_limits<std::int32_t>::max())
            return Push({true, static_cast<std::int32_t>(result), 0.0});
        return Push({false, 0, static_cast<double>(result)});
    }
    double result = 0.0;
    if (!Arithmetic<double>(op, left.AsDouble(), right.AsDouble(), &result)) {
        SetError(ExpressionDivideByZero);
        return false;
    }
    return Push({false, 0, result});
}

// Walks the postfix words from left to right, pushing values and letting each operator replace its
// operands by the result: "4 2 3 * +" goes from 4 2 3 to 4 6 to 10. The error and the stack are
// reset first, so one object can be used again. After an error the answer is 0, so callers must
// ask GetError.
double PostfixExpression::Evaluate(const std::uint8_t* text, std::size_t length, Script* script) {
    error_ = ExpressionNoError;
    valueTop_ = -1;
    std::size_t pos = 0;
    EncodedWord word;
    while (error_ == ExpressionNoError && NextEncodedWord(text, length, &pos, &word)) {
        if (!word.isOperand) {
            // The word is a slice of the bytecode with no terminator, so its end has to be carried
            // along as begin + n.
            const char* begin = reinterpret_cast<const char*>(text + word.pos);
            const std::size_t n = word.end - word.pos;
            if (n == 1 && std::strchr("+-*/", *begin)) {
                ApplyOperator(*begin);
                continue;
            }
            // A whole number is tried first and must use up the entire word. "12" stays whole;
            // "12.5" stops at the point, and "3000000000" does not fit 32 bits, so both go on to
            // the decimal reading.
            std::int64_t integer = 0;
            const auto whole = std::from_chars(begin, begin + n, integer);
            if (whole.ec == std::errc() && whole.ptr == begin + n &&
                integer >= std::numeric_limits<std::int32_t>::min() &&
                integer <= std::numeric_limits<std::int32_t>::max()) {
                Push({true, static_cast<std::int32_t>(integer), 0.0});
                continue;
            }
            // The fixed format takes no exponent: "1e3" stops at the letter and ends as a syntax
            // error.
            double number = 0.0;
            const auto decimal = std::from_chars(begin, begin + n, number, std::chars_format::fixed);
            if (decimal.ec == std::errc() && decimal.ptr == begin + n) {
                Push({false, 0, number});
                continue;
            }
            SetError(ExpressionSyntax);
            break;
        }
        const EncodedOperand& operand = word.operand;
        Value value;
        bool pushes = true;
        const std::uint8_t variable = operand.variableKind;
        switch (operand.kind) {
        case 's':
            // Variable indices are stored counting from 1, hence the subtraction here and below.
            // Without a script a local reads as 0.
            value = {true, script ? script->GetShort(operand.index - 1, true) : 0, 0.0};
            break;
        case 'l':
            value = {true, script ? script->GetLong(operand.index - 1, true) : 0, 0.0};
            break;
        case 'f':
            value = {false, 0, script ? script->GetFloat(operand.index - 1, true) : 0.0f};
            break;
        case 'S':
        case 'L':
        case 'F': {
            // The stored float is cut to a whole number for the 'S' and 'L' kinds: a global
            // holding 2.9 reads as 2 through 'L' and as 2.9 through 'F'. A handle that leads to no
            // global reads as 0.
            const float stored = GlobalValueOf(RecordOfHandle(IDHandle(text, length, operand.idPos)));
            value = operand.kind == 'F' ? Value{false, 0, stored} : Value{true, ToInt32(stored), 0.0};
            break;
        }
        case 'V':
            value = {true, 0, 0.0};
            break;
        case 'R':
        case 'M': {
            if (!IsLocalKind(variable)) {
                pushes = false; // the argument of a function
                break;
            }
            VRK3Form* record = RecordOfHandle(IDHandle(text, length, operand.idPos));
            // A stored index of 0 wraps to the largest unsigned value, which the size tests for a
            // reference's variables turn into a reading of 0.
            const std::uint32_t index = operand.index - 1;
            if (operand.kind == 'M') {
                // The cast is not checked, so an 'M' operand has to name a Script record.
                auto* other = static_cast<Script*>(record);
                if (!other) {
                    SetError(ExpressionBadObjectPointer);
                    break;
                }
                if (variable == 's') value = {true, other->GetShort(index, false), 0.0};
                if (variable == 'l') value = {true, other->GetLong(index, false), 0.0};
                if (variable == 'f') value = {false, 0, other->GetFloat(index, false)};
            } else {
                // Null also when no referenceLocals service is installed; until then an expression
                // that reads a reference's variable fails.
                ScriptLocals* locals = ReferenceLocalsOf(dynamic_cast<VRK3Object*>(record));
                if (!locals) {
                    SetError(ExpressionBadObjectPointer);
                    break;
                }
                if (variable == 's')
                    value = {true, index < locals->Shorts().size() ? locals->Shorts()[index] : 0, 0.0};
                if (variable == 'l')
                    value = {true, index < locals->Longs().size() ? locals->Longs()[index] : 0, 0.0};
                if (variable == 'f')
                    value = {false, 0, index < locals->Floats().size() ? locals->Floats()[index] : 0.0f};
            }
            break;
        }
        case 'O':
        case 'C':
        case 'T':
        case 'A':
        case 'D':
        case 'B':
            // These operands only serve as function arguments. One that its function did not take
            // adds nothing to the stack.
            pushes = false;
            break;
        case 'X': {
            if (operand.opcode == FunctionOpcode("Journal")) {
                ReportWarning("Don't use Journal in an if statement.");
                SetError(ExpressionSyntax);
                break;
            }
            // The function's argument operand is the next word.
            const std::uint8_t wanted = ArgumentOf(operand.opcode);
            if (wanted) {
                // The look ahead works on a copy of the position. pos moves only once the argument
                // is accepted, so when an optional 'T' is absent the next word is still read in
                // its own right.
                std::size_t next = pos;
                EncodedWord argument;
                const bool present = NextEncodedWord(text, length, &next, &argument);
                const std::uint8_t kind = present && argument.isOperand ? argument.operand.kind : 0;
                if (wanted == 'l') {
                    if (!IsLocalKind(kind)) {
                        SetError(ExpressionBadObjectPointer);
                        break;
                    }
                    const std::uint32_t index = argument.operand.index - 1;
                    // The local is read only to refuse a negative value; the function counts as 0
                    // all the same.
                    const double root = kind == 's'   ? script->GetShort(index, true)
                                        : kind == 'l' ? script->GetLong(index, true)
                                                      : script->GetFloat(index, true);
                    if (root < 0) {
                        SetError(ExpressionSyntax);
                        break;
                    }
                    pos = next;
                } else if (kind == wanted) {
                    pos = next;
                } else if (wanted != 'T') {
                    SetError(ExpressionBadObjectPointer);
                    break;
                }
            }
            value = {true, 0, 0.0};
            break;
        }
        default:
            SetError(ExpressionSyntax);
            break; // an operand that was never linked
        }
        // A break inside the switch leaves only the switch, so errors are caught here before a
        // meaningless value is pushed.
        if (error_ != ExpressionNoError) break;
        if (!pushes) continue;
        // The sign belongs to the word as a whole, so it is applied once the value is known,
        // whatever kind of operand supplied it.
        if (word.negated) {
            if (value.isInteger && value.integer != std::numeric_limits<std::int32_t>::min())
                value.integer = -value.integer;
            else
                value = {false, 0, -value.AsDouble()};
        }
        Push(value);
    }
    if (error_ != ExpressionNoError) return 0.0;
    // Exactly one value must remain. An empty expression leaves none and "1 2" leaves two; both
    // are syntax errors.
    if (valueTop_ != 0) {
        SetError(ExpressionSyntax);
        return 0.0;
    }
    return values_[0].AsDouble();
}

// ---------------------------------------------------------------------------
// The run

namespace {

// A code beyond the name table is printed as entry 5, SYNTAX, while lastError keeps the code
// itself.
void ReportRunError(Script& script, std::uint32_t code) {
    State().lastError = code;
    ReportWarning("%s in %s", ScriptErrorNames[code < 21 ? code : 5], script.GetID());
}

// Stopping empties the bytecode, so data pointers and sizes taken before this call must not be
// used after it.
void Stop(Script& script) {
    script.StopRunning();
}

// Evaluates one side of a condition. A failure is reported as code 11, EXPRESSION, together with
// the side it came from, and stops the script; the caller then has to return without touching the
// text again.
bool EvaluateSide(Script& script, const std::uint8_t* text, std::size_t length, const char* side,
                  double* value) {
    PostfixExpression expression;
    *value = expression.Evaluate(text, length, &script);
    if (expression.GetError() == ExpressionNoError) return true;
    ReportRunError(script, 11);
    ReportWarning("%s", side);
    Stop(script);
    return false;
}

// Without a comparison the whole text is one expression, and any value other than 0 counts as
// true.
bool EvaluateCondition(Script& script, const DecodedStatement& statement) {
    const std::uint8_t* text = script.GetData() + statement.expressionPos;
    const std::size_t length = statement.expressionLength;
    std::size_t at = 0;
    std::size_t comparisonLength = 0;
    if (!FindComparison(text, length, &at, &comparisonLength)) {
        double value = 0.0;
        return EvaluateSide(script, text, length, "Left eval", &value) && value != 0.0;
    }
    double left = 0.0, right = 0.0;
    if (!EvaluateSide(script, text, at, "Left eval", &left)) return false;
    // The right side starts behind the comparison: with 8 bytes of text and a "==" at offset 3,
    // the left side is bytes 0 to 2 and the right side the 3 bytes from offset 5.
    if (!EvaluateSide(script, text + at + comparisonLength, length - at - comparisonLength, "Right eval",
                      &right))
        return false;
    const std::string comparison(reinterpret_cast<const char*>(text + at), comparisonLength);
    // The doubles are compared exactly. A float variable set to 0.1 is not equal to the number 0.1
    // in the text, because the float was rounded to fewer bits.
    if (comparison == "==" || comparison == "=") return left == right;
    if (comparison == "!=") return left != right;
    if (comparison == "<") return left < right;
    if (comparison == "<=") return left <= right;
    if (comparison == ">") return left > right;
    if (comparison == ">=") return left >= right;
    ReportRunError(script, 5);
    return false;
}

// Stores the value of a "Set" into its target.
void Store(Script& script, const DecodedStatement& statement, double value, VRK3Object* current,
           bool givenLocals) {
    const std::uint8_t* data = script.GetData();
    const std::size_t size = script.GetDataSize();
    DecodedVariable target;
    // A target that is absent or cannot be decoded drops the value without a report, and the run
    // goes on.
    if (statement.variables.empty() || !DecodeVariableAt(data, size, statement.variables[0], &target)) return;
    const std::uint32_t index = target.index - 1;
    const auto asFloat = static_cast<float>(value);
    const std::int32_t whole = ToInt32(value);
    // The value is not cut for a whole type: 2.7 set into an 'L' global is held as 2.7, and
    // Evaluate makes it 2 when it is read.
    if (target.kind == 'S' || target.kind == 'L' || target.kind == 'F') {
        // A global holds a float whatever its type.
        SetGlobalValueOf(RecordOfHandle(IDHandle(data, size, target.globalID)), asFloat);
        return;
    }
    if (!IsLocalKind(target.kind)) return;
    // The variable belongs to another script, so it is written there and no reference is marked.
    if (target.objectKind == 'M') {
        auto* other = static_cast<Script*>(RecordOfHandle(IDHandle(data, size, target.objectID)));
        if (!other) return;
        if (target.kind == 's') other->SetShort(index, static_cast<std::int16_t>(whole));
        if (target.kind == 'l') other->SetLong(index, whole);
        if (target.kind == 'f') other->SetFloat(index, asFloat);
        return;
    }
    ScriptLocals* locals = State().locals;
    // When Run fell back on the script's own variables, no placed reference has changed and none
    // is marked.
    VRK3Object* marked = givenLocals ? current : nullptr;
    // A target with a named reference replaces both the set written to and the reference marked. A
    // failed cast gives null, which ends in the return below.
    if (target.objectKind == 'R') {
        auto* reference = dynamic_cast<VRK3Object*>(RecordOfHandle(IDHandle(data, size, target.objectID)));
        locals = ReferenceLocalsOf(reference);
        marked = reference;
    }
    if (!locals) return;
    // A short keeps the low 16 bits: 40000 is stored as -25536. An index past the end stores
    // nothing.
    if (target.kind == 's' && index < locals->Shorts().size())
        locals->Shorts()[index] = static_cast<std::int16_t>(whole);
    if (target.kind == 'l' && index < locals->Longs().size()) locals->Longs()[index] = whole;
    if (target.kind == 'f' && index < locals->Floats().size()) locals->Floats()[index] = asFloat;
    if (marked) MarkReferenceModified(marked);
}

// Opens a block level on a stack when the current one is in use; false when
// the stack is full.
bool OpenLevel(std::uint32_t* levels, int* depth) {
    // The first block takes level 0 and leaves the depth at 0; a block nested in it finds level 0
    // in use and moves to 1. With level 9 in use an eleventh block is refused and nothing is
    // changed.
    if (levels[*depth] & LevelInUse) {
        if (*depth + 1 >= kLevels) return false;
        ++*depth;
    }
    levels[*depth] = LevelInUse;
    return true;
}

// Undoes OpenLevel: from level 1 the depth returns to 0, whose block is still in use; closing
// level 0 clears its flag and leaves the depth there.
void CloseLevel(std::uint32_t* levels, int* depth) {
    levels[*depth] = 0;
    if (*depth > 0) --*depth;
}

} // namespace

// Decodes and carries out one statement at a time until the position passes the end of the
// bytecode. True means the run reached its end or the script was not linked, in which case nothing
// happens; false means a reported problem stopped it. The state is shared, so a second run must
// not start before this one ends.
bool Script::Run(VRK3Object* reference, ScriptLocals* locals, VRK3Form* info) {
    if (!IsLinked()) return true;
    RunState& state = State();
    // Kept to be put back at the end, so that CurrentRunLocals answers as it did before this run.
    ScriptLocals* previousLocals = state.locals;
    const RunState fresh;
    state.position = 0;
    state.skip = 0;
    std::memcpy(state.ifLevels, fresh.ifLevels, sizeof state.ifLevels);
    std::memcpy(state.whileLevels, fresh.whileLevels, sizeof state.whileLevels);
    state.ifDepth = state.whileDepth = 0;
    state.reference = reference;
    state.base = reference ? reference->GetBaseObject() : nullptr;
    state.locals = locals ? locals : &locals_;
    state.info = info;
    state.lastError = 0;

    bool ok = true;
    int passes = 0;
    VRK3Object* current = reference;
    while (state.position < GetDataSize()) {
        DecodedStatement statement;
        // Bytes that do not decode leave no known start for the next statement, so the run cannot
        // go on; this is code 20, FILE_CORRUPT.
        if (!DecodeStatementAt(GetData(), GetDataSize(), state.position, &statement)) {
            ReportRunError(*this, 20);
            Stop(*this);
            ok = false;
            break;
        }
        const std::size_t at = state.position;
        // Moved on before the statement is carried out, so that EndWhile and Return can overwrite
        // it.
        state.position = statement.end;
        state.opcode = statement.opcode;
        // Handled ahead of the skip count, so a "->" and the statement behind it count as one when
        // a block is passed over.
        if (statement.opcode == ScriptOp::Reference) {
            // The next statement runs on the reference it names.
            const std::uint32_t handle = IDHandle(GetData(), GetDataSize(), statement.ids[0].pos);
            current = dynamic_cast<VRK3Object*>(RecordOfHandle(handle));
            continue;
        }
        // A level is opened only when the If is really carried out. In a skipped block the nested
        // If and EndIf are both passed over, which keeps the stack balanced.
        if (state.skip == 0 && statement.opcode == ScriptOp::If &&
            !OpenLevel(state.ifLevels, &state.ifDepth)) {
            ReportRunError(*this, 15);
            Stop(*this);
            ok = false;
            break;
        }
        if (state.skip == 0 && statement.opcode == ScriptOp::While) {
            if (!OpenLevel(state.whileLevels, &state.whileDepth)) {
                ReportRunError(*this, 13);
                Stop(*this);
                ok = false;
                break;
            }
            state.whileStart[state.whileDepth] = at;
        }
        // With a count of 2 the next two statements only bring it to 1 and 0, and the third is
        // carried out. The skip of a block must stop short of its EndIf or EndWhile, since these
        // close the level.
        if (state.skip != 0) {
            --state.skip;
            current = reference;
            continue;
        }
        // Bound after the levels were opened, so an If or While works on its own fresh level and
        // not on the one around it.
        std::uint32_t& ifLevel = state.ifLevels[state.ifDepth];
        std::uint32_t& whileLevel = state.whileLevels[state.whileDepth];
        switch (statement.opcode) {
        case ScriptOp::Set: {
            PostfixExpression expression;
            const double value =
                expression.Evaluate(GetData() + statement.expressionPos, statement.expressionLength, this);
            if (expression.GetError() != ExpressionNoError) {
                ReportWarning("%s in %s.\r\nSet expression returned an error.\r\n",
                              ExpressionErrorNames[expression.GetError()], GetID());
                Stop(*this);
                ok = false;
                break;
            }
            Store(*this, statement, value, current, locals != nullptr);
            break;
        }
        case ScriptOp::If:
        case ScriptOp::ElseIf:
            // Once a branch was taken, the condition of a later ElseIf is not even evaluated, so
            // an error in it goes unnoticed. If a condition fails to evaluate, the emptied
            // bytecode ends the loop at its next check.
            if (!(ifLevel & LevelTaken) && EvaluateCondition(*this, statement))
                ifLevel |= LevelTaken;
            else
                state.skip += statement.skip;
            break;
        // Runs its body only if no branch before it was taken; otherwise it skips on toward EndIf.
        case ScriptOp::Else:
            if (!(ifLevel & LevelTaken))
                ifLevel |= LevelTaken;
            else
                state.skip = statement.skip;
            break;
        case ScriptOp::EndIf:
            CloseLevel(state.ifLevels, &state.ifDepth);
            break;
        case ScriptOp::While:
            if (EvaluateCondition(*this, statement)) {
                whileLevel |= LevelTaken;
            } else {
                // With the flag cleared, the EndWhile reached after the skip closes the level and
                // does not jump back.
                whileLevel &= ~LevelTaken;
                state.skip += statement.skip;
            }
            break;
        case ScriptOp::EndWhile:
            if (whileLevel & LevelTaken) {
                // The count covers all loops of the run together: an outer loop of 100 passes
                // around an inner one of 100 reaches the limit before it ends.
                if (++passes >= MaxScriptLoopPasses) {
                    ReportWarning(
                        "Script Error: a While loop in %s ran %d times in the editor and was stopped.\r\n",
                        GetID(), MaxScriptLoopPasses);
                    Stop(*this);
                    ok = false;
                    break;
                }
                state.position = state.whileStart[state.whileDepth];
            }
            // The level is closed even when the loop goes on, because the While at the jump target
            // opens it again; otherwise each pass would use up one more level.
            CloseLevel(state.whileLevels, &state.whileDepth);
            break;
        case ScriptOp::Return:
            state.position = GetDataSize();
            break;
        default:
            break; // functions and console statements do nothing here
        }
        if (!ok) break;
        // A reference named by "->" holds for one statement only.
        current = reference;
    }
    // A condition that failed stopped the script by emptying its bytecode.
    if (GetDataSize() == 0 && ok && state.lastError) ok = false;
    state.locals = previousLocals;
    return ok;
}
