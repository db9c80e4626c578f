/*
 * Rewrites an infix text into postfix words inside fixed buffers. InfixToPostfix clears the error,
 * then Prepare wraps the text in parentheses and marks negating minuses with "#" in prepared_, and
 * Convert splits that text with NextToken and reorders it into postfix_ through a stack of open
 * operators. Convert relies on both the wrapping and the marks, so Prepare has to succeed first. A
 * failure leaves its code in error_ and the caller gets null.
 */
#include "scripting/PostfixExpression.h"

#include "scripting/ScriptVocabulary.h"

#include <cstring>

namespace {

bool IsOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

// A bounded text being built in a fixed buffer.
class TextOut {
public:
    TextOut(char* buffer, std::size_t size) : buffer_(buffer), size_(size) { buffer_[0] = 0; }
    // A text that does not fit is left out whole. A 512-byte buffer takes 511 characters, as the
    // ending zero needs the last byte.
    bool Put(const char* text) {
        const std::size_t n = std::strlen(text);
        if (length_ + n >= size_) return overflow_ = false;
        std::memcpy(buffer_ + length_, text, n + 1);
        length_ += n;
        return true;
    }
    bool Put(char c) {
        const char text[2] = {c, 0};
        return Put(text);
    }
    bool Failed() const { return !overflow_; }
    std::size_t Length() const { return length_; }

private:
    char* buffer_;
    std::size_t size_;
    std::size_t length_ = 0;
    // True while every Put has fitted. One failure makes it false for good, so a caller can put
    // many pieces and ask Failed() once.
    bool overflow_ = true;
};

} // namespace

int OperatorPrecedence(char c) {
    if (c == '+' || c == '-') return 1;
    if (c == '*' || c == '/') return 2;
    return 0;
}

const char* PostfixExpression::SetError(std::uint32_t code) {
    error_ = code;
    // The seven codes of ExpressionError have their own names; a higher code is stored as given
    // but named as a syntax error.
    return code < 7 ? ExpressionErrorNames[code] : ExpressionErrorNames[ExpressionSyntax];
}

const char* PostfixExpression::NextToken(const char* cursor, char* word) {
    std::size_t n = 0;
    // Characters past the 511th are dropped while the cursor still moves on, so an overlong word
    // is cut rather than split.
    const auto put = [&](char c) {
        if (n + 1 < TextSize) word[n++] = c;
    };
    while (*cursor && static_cast<unsigned char>(*cursor) < 33)
        ++cursor;
    const char first = *cursor;
    // The quotes stay in the word, and blanks or operators between them do not end it. Without a
    // closing quote the word runs to the end of the text.
    if (first == '"') {
        put(*cursor++);
        while (*cursor && *cursor != '"')
            put(*cursor++);
        if (*cursor == '"') put(*cursor++);
    } else if (first == '(' || first == ')' || first == '*' || first == '+' || first == '/') {
        put(*cursor++);
    } else if (first == '-' && (static_cast<unsigned char>(cursor[1]) < 33 || IsOperator(cursor[1]))) {
        // A minus followed by a blank or an operator stands alone; otherwise
        // it begins a word ("-b").
        put(*cursor++);
    } else if (first) {
        put(*cursor++);
        while (*cursor && static_cast<unsigned char>(*cursor) >= 33 && !std::strchr("()*+/-", *cursor))
            put(*cursor++);
    }
    // An empty word means that nothing but blanks was left; Convert ends its loop on it.
    word[n] = 0;
    return cursor;
}

bool PostfixExpression::Prepare(const char* text) {
    // First pass: the text inside parentheses, a minus that negates written
    // "#" (a leading one as "# *", multiplying what follows by minus one).
    char first[TextSize];
    TextOut out(first, sizeof first);
    out.Put('(');
    // The last character that is not blank. It starts as "(" so that a minus at the very start
    // counts as negating: "-b" becomes "( # * b )".
    char lastSign = '(';
    for (const char* c = text; *c; ++c) {
        if (*c == '-' && lastSign == '(') {
            out.Put(" # * ");
            lastSign = '*';
        } else if (*c == '-' && OperatorPrecedence(lastSign) > 0) {
            // After an operator the mark joins what follows: "a * -b" becomes "(a * #b )", and
            // Convert writes "#b" as "-b". In "a - b" lastSign is "a", so the minus stays an
            // operator.
            out.Put('#');
            lastSign = '#';
        } else {
            out.Put(*c);
            if (static_cast<unsigned char>(*c) > ' ') lastSign = *c;
        }
    }
    out.Put(" )");
    if (out.Failed()) {
        SetError(ExpressionOutOfMemory);
        return false;
    }

    // Second pass: a negated group "#(...)" becomes "( # * (...))", so the
    // group is multiplied by minus one. The inserted "#" is followed by "*"
    // and is not rewritten again; groups inside the group are reached later.
    std::size_t length = std::strlen(first);
    for (std::size_t i = 0; i < length; ++i) {
        if (first[i] != '#') continue;
        std::size_t open = i + 1;
        while (open < length && first[open] == ' ')
            ++open;
        if (open >= length || first[open] != '(') continue;
        std::size_t close = open;
        for (int depth = 0; close < length; ++close) {
            if (first[close] == '(')
                ++depth;
            else if (first[close] == ')' && --depth == 0)
                break;
        }
        if (close >= length) continue; // unclosed: the conversion reports it
        static constexpr char kHead[] = "( # * ";
        const std::size_t head = sizeof kHead - 1;
        // For "#(b)" of length 4, one character goes and the six of the head and a ")" come,
        // giving "( # * (b))" of length 10.
        const std::size_t newLength = length - (open - i) + head + 1;
        if (newLength >= TextSize) {
            SetError(ExpressionOutOfMemory);
            return false;
        }
        // [i, open) gives way to the head; a ")" follows the group's own.
        char group[TextSize];
        const std::size_t groupLength = close + 1 - open;
        // The group is set aside first, because the moved tail and the head can overwrite it where
        // it stands.
        std::memcpy(group, first + open, groupLength);
        // The count of length - close bytes takes the ending zero along.
        std::memmove(first + i + head + groupLength + 1, first + close + 1, length - close);
        std::memcpy(first + i, kHead, head);
        std::memcpy(first + i + head, group, groupLength);
        first[i + head + groupLength] = ')';
        length = newLength;
        first[length] = 0;
        i += 2; // past the inserted "#"
    }
    std::memcpy(prepared_, first, length + 1);
    return true;
}

bool PostfixExpression::Convert() {
    TextOut out(postfix_, sizeof postfix_);
    operatorTop_ = -1;
    char word[TextSize];
    const char* cursor = prepared_;
    for (;;) {
        cursor = NextToken(cursor, word);
        if (!word[0]) break;
        const bool single = word[1] == 0;
        if (single && word[0] == '#') {
            // A lone "#" is the number minus one, so "( # * b )" comes out as " -1 b *".
            out.Put(" -1");
        } else if (single && word[0] == '(') {
            if (operatorTop_ + 1 >= OperatorStackSize) {
                SetError(ExpressionStackOverflow);
                return false;
            }
            operators_[++operatorTop_] = '(';
        } else if (single && word[0] == ')') {
            // Operators come off down to the matching "(". The ")" that Prepare adds at the end
            // empties the stack this way, so nothing is flushed after the loop. For "a)" the
            // text's own ")" takes the added "(", and the last ")" finds an empty stack.
            for (;;) {
                if (operatorTop_ < 0) {
                    SetError(ExpressionSyntax);
                    return false;
                }
                const char top = operators_[operatorTop_--];
                if (top == '(') break;
                out.Put(' ');
                out.Put(top);
            }
        } else if (single && IsOperator(word[0])) {
            // An equal precedence also comes off, which keeps the order left to right: "a - b - c"
            // gives " a b - c -". A higher one waits: "a + b * c" gives " a b c * +". An open "("
            // has precedence 0 and stops the loop.
            while (operatorTop_ >= 0) {
                const char top = operators_[operatorTop_];
                if (OperatorPrecedence(top) < OperatorPrecedence(word[0])) break;
                --operatorTop_;
                out.Put(' ');
                out.Put(top);
            }
            if (operatorTop_ + 1 >= OperatorStackSize) {
                SetError(ExpressionStackOverflow);
                return false;
            }
            operators_[++operatorTop_] = word[0];
        } else {
            // A word that begins with "." continues the one before it (a
            // quoted ID and its variable).
            if (word[0] != '.') out.Put(' ');
            if (word[0] == '#') {
                word[0] = '-';
            }
            out.Put(word);
        }
        if (out.Failed()) {
            SetError(ExpressionOutOfMemory);
            return false;
        }
    }
    // What remains here is an unclosed "(": in "(a" the added ")" closes the inner one and leaves
    // the added one open.
    if (operatorTop_ >= 0) {
        SetError(ExpressionSyntax);
        return false;
    }
    return true;
}

const char* InfixToPostfix(PostfixExpression* expression, const char* text) {
    if (!expression) return nullptr;
    expression->error_ = ExpressionNoError;
    if (!text || !*text) {
        expression->SetError(ExpressionSyntax);
        return nullptr;
    }
    if (!expression->Prepare(text) || !expression->Convert()) return nullptr;
    // Nothing but blanks and parentheses is no expression either.
    if (!expression->postfix_[0]) {
        expression->SetError(ExpressionSyntax);
        return nullptr;
    }
    // The result points into the expression, so it lasts until the next conversion with it or the
    // end of its life.
    return expression->postfix_;
}
