#pragma once
// Expressions of the script language (the conditions of "If", "ElseIf" and
// "While", the right side of "Set") in postfix form. InfixToPostfix reorders
// source text into blank-separated postfix words; the compiler then encodes
// the names in it (ScriptCompiler::EncodePostfix), and the editor run
// evaluates the encoded form (Evaluate). Every buffer has a fixed size and
// an expression lives on its caller's stack.
#include <cstddef>
#include <cstdint>

class Script;

enum ExpressionError : std::uint32_t {
    ExpressionNoError = 0,
    ExpressionOutOfMemory = 1, // a text longer than its buffer
    ExpressionStackOverflow = 2,
    ExpressionStackUnderflow = 3,
    ExpressionDivideByZero = 4,
    ExpressionSyntax = 5,
    ExpressionBadObjectPointer = 6,
};

class PostfixExpression {
public:
    static constexpr std::size_t TextSize = 512;
    static constexpr int OperatorStackSize = 64;
    static constexpr int ValueStackSize = 32;

    struct Value {
        bool isInteger = true;
        std::int32_t integer = 0;
        double number = 0.0;
        double AsDouble() const { return isInteger ? double(integer) : number; }
    };

    PostfixExpression() = default;

    // Stores the code and gives its name.
    const char* SetError(std::uint32_t code);
    std::uint32_t GetError() const { return error_; }

    // Reads the next word of infix text into word (TextSize bytes) and gives
    // the position after it.
    static const char* NextToken(const char* cursor, char* word);

    // Evaluates encoded postfix words (the bytecode of an expression side)
    // for the editor run of the script; sets the error code on failure.
    double Evaluate(const std::uint8_t* text, std::size_t length, Script* script);

private:
    friend const char* InfixToPostfix(PostfixExpression* expression, const char* text);

    bool Prepare(const char* text);
    bool Convert();
    bool Push(const Value& value);
    bool Pop(Value* value);
    bool ApplyOperator(char op);

    std::uint32_t error_ = ExpressionNoError;
    char prepared_[TextSize] = {};
    char postfix_[TextSize] = {};
    char operators_[OperatorStackSize] = {};
    int operatorTop_ = -1;
    Value values_[ValueStackSize];
    int valueTop_ = -1;
};

// The postfix text of an infix expression (each word after one blank), or
// null with the expression's error set: an empty expression, an unmatched ")"
// or an unclosed "(" (syntax), more than 64 open operators (stack overflow),
// or a result longer than 511 characters (out of memory).
const char* InfixToPostfix(PostfixExpression* expression, const char* text);

// The precedence of an operator character: 1 for + and -, 2 for * and /, 0 otherwise.
int OperatorPrecedence(char c);
