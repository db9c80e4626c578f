// The resource script reader (see Resources.h for the syntax).
#include "platform/ui/Resources.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DialogIds.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/Windows.h"
#include "resources/EmbeddedScripts.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <strings.h>
#include <unordered_map>

using namespace win;

namespace platform::ui {

namespace {

// Names, kinds and symbols all pass through here before they are stored or compared, which makes
// the script language case-insensitive.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The names a script may use in place of numbers, built on the first call. LookUpResourceSymbol
// searches with an upper-case name, so an entry spelled with lower-case letters would never be
// found.
const std::unordered_map<std::string, long long>& Symbols() {
// The # operator takes the name as written, so the key is right even where the constant is itself
// a macro.
#define S(n) {#n, static_cast<long long>(n)}
    static const std::unordered_map<std::string, long long> table = {
        S(WS_OVERLAPPED), S(WS_POPUP), S(WS_CHILD), S(WS_MINIMIZE), S(WS_VISIBLE), S(WS_DISABLED),
        S(WS_CLIPSIBLINGS), S(WS_CLIPCHILDREN), S(WS_MAXIMIZE), S(WS_CAPTION), S(WS_BORDER), S(WS_DLGFRAME),
        S(WS_VSCROLL), S(WS_HSCROLL), S(WS_SYSMENU), S(WS_THICKFRAME), S(WS_GROUP), S(WS_TABSTOP),
        S(WS_MINIMIZEBOX), S(WS_MAXIMIZEBOX), S(WS_SIZEBOX), S(WS_OVERLAPPEDWINDOW), S(WS_POPUPWINDOW),
        S(WS_EX_DLGMODALFRAME), S(WS_EX_NOPARENTNOTIFY), S(WS_EX_TOPMOST), S(WS_EX_ACCEPTFILES),
        S(WS_EX_TRANSPARENT), S(WS_EX_MDICHILD), S(WS_EX_TOOLWINDOW), S(WS_EX_WINDOWEDGE), S(WS_EX_CLIENTEDGE),
        S(WS_EX_CONTROLPARENT), S(WS_EX_STATICEDGE), S(WS_EX_APPWINDOW),
        S(DS_ABSALIGN), S(DS_SYSMODAL), S(DS_3DLOOK), S(DS_FIXEDSYS), S(DS_NOFAILCREATE), S(DS_LOCALEDIT),
        S(DS_SETFONT), S(DS_MODALFRAME), S(DS_NOIDLEMSG), S(DS_SETFOREGROUND), S(DS_CONTROL), S(DS_CENTER),
        S(DS_CENTERMOUSE), S(DS_CONTEXTHELP),
        S(BS_PUSHBUTTON), S(BS_DEFPUSHBUTTON), S(BS_CHECKBOX), S(BS_AUTOCHECKBOX), S(BS_RADIOBUTTON),
        S(BS_3STATE), S(BS_AUTO3STATE), S(BS_GROUPBOX), S(BS_USERBUTTON), S(BS_AUTORADIOBUTTON), S(BS_OWNERDRAW),
        S(BS_LEFTTEXT), S(BS_ICON), S(BS_BITMAP), S(BS_LEFT), S(BS_RIGHT), S(BS_CENTER), S(BS_PUSHLIKE),
        S(BS_MULTILINE), S(BS_NOTIFY), S(BS_FLAT),
        S(SS_LEFT), S(SS_CENTER), S(SS_RIGHT), S(SS_ICON), S(SS_BLACKRECT), S(SS_GRAYRECT), S(SS_WHITERECT),
        S(SS_BLACKFRAME), S(SS_GRAYFRAME), S(SS_WHITEFRAME), S(SS_SIMPLE), S(SS_LEFTNOWORDWRAP), S(SS_OWNERDRAW),
        S(SS_BITMAP), S(SS_ETCHEDHORZ), S(SS_ETCHEDVERT), S(SS_ETCHEDFRAME), S(SS_NOPREFIX), S(SS_NOTIFY),
        S(SS_CENTERIMAGE), S(SS_SUNKEN), S(SS_REALSIZECONTROL), S(SS_REALSIZEIMAGE),
        S(ES_LEFT), S(ES_CENTER), S(ES_RIGHT), S(ES_MULTILINE), S(ES_UPPERCASE), S(ES_LOWERCASE), S(ES_PASSWORD),
        S(ES_AUTOVSCROLL), S(ES_AUTOHSCROLL), S(ES_NOHIDESEL), S(ES_READONLY), S(ES_WANTRETURN), S(ES_NUMBER),
        S(CBS_SIMPLE), S(CBS_DROPDOWN), S(CBS_DROPDOWNLIST), S(CBS_OWNERDRAWFIXED), S(CBS_OWNERDRAWVARIABLE),
        S(CBS_AUTOHSCROLL), S(CBS_OEMCONVERT), S(CBS_SORT), S(CBS_HASSTRINGS), S(CBS_NOINTEGRALHEIGHT),
        S(CBS_DISABLENOSCROLL), S(CBS_UPPERCASE), S(CBS_LOWERCASE),
        S(LBS_NOTIFY), S(LBS_SORT), S(LBS_NOREDRAW), S(LBS_MULTIPLESEL), S(LBS_OWNERDRAWFIXED),
        S(LBS_OWNERDRAWVARIABLE), S(LBS_HASSTRINGS), S(LBS_USETABSTOPS), S(LBS_NOINTEGRALHEIGHT),
        S(LBS_MULTICOLUMN), S(LBS_WANTKEYBOARDINPUT), S(LBS_EXTENDEDSEL), S(LBS_DISABLENOSCROLL), S(LBS_NODATA),
        S(LBS_NOSEL), S(LBS_STANDARD),
        S(LVS_ICON), S(LVS_REPORT), S(LVS_SMALLICON), S(LVS_LIST), S(LVS_SINGLESEL), S(LVS_SHOWSELALWAYS),
        S(LVS_SORTASCENDING), S(LVS_SORTDESCENDING), S(LVS_SHAREIMAGELISTS), S(LVS_NOLABELWRAP), S(LVS_AUTOARRANGE),
        S(LVS_EDITLABELS), S(LVS_OWNERDATA), S(LVS_NOSCROLL), S(LVS_NOCOLUMNHEADER), S(LVS_NOSORTHEADER),
        S(UDS_WRAP), S(UDS_SETBUDDYINT), S(UDS_ALIGNRIGHT), S(UDS_ALIGNLEFT), S(UDS_AUTOBUDDY), S(UDS_ARROWKEYS),
        S(UDS_HORZ), S(UDS_NOTHOUSANDS),
        S(TBS_AUTOTICKS), S(TBS_VERT), S(TBS_HORZ), S(TBS_NOTICKS), S(TBS_BOTH),
        S(TCS_BOTTOM), S(TCS_MULTILINE), S(TCS_HOTTRACK), S(TCS_BUTTONS), S(TCS_FIXEDWIDTH), S(TCS_FOCUSNEVER),
        S(IDOK), S(IDCANCEL), S(IDABORT), S(IDRETRY), S(IDIGNORE), S(IDYES), S(IDNO), S(IDC_STATIC),
    };
#undef S
    return table;
}

// A default token is End, which the lexer returns both at the end of the text and after an error.
// A String holds its text with quotes and escapes already resolved; a Number keeps its spelling in
// text and its result in value.
struct Token {
    enum Kind { End, Word, Number, String, Punct } kind = End;
    std::string text;
    long long value = 0;
    int line = 0;
    size_t start = 0; // offset in the script
};

// Cuts the script into tokens on demand. It keeps only a view, so the text must outlive it. After
// an End token, error() tells a real end from a broken text.
class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s) {}

    Token Next() {
        SkipSpace();
        Token t;
        t.line = line_;
        // Taken after spaces and comments are skipped, so a kept block starts exactly at its name.
        t.start = pos_;
        if (pos_ >= s_.size())
            return t;
        char c = s_[pos_];
        if (c == '"') {
            t.kind = Token::String;
            ++pos_;
            while (pos_ < s_.size()) {
                char d = s_[pos_++];
                if (d == '"') {
                    // A doubled quote stands for one quote: "a""b" reads as a"b.
                    if (pos_ < s_.size() && s_[pos_] == '"') {
                        t.text += '"';
                        ++pos_;
                        continue;
                    }
                    return t;
                }
                if (d == '\\' && pos_ < s_.size()) {
                    char e = s_[pos_++];
                    t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                    continue;
                }
                if (d == '\n')
                    ++line_;
                t.text += d;
            }
            // Reached only when the text ends inside a string. The End token stops the parser, and
            // Fail or Parse picks up the message.
            error_ = "unterminated string";
            t.kind = Token::End;
            return t;
        }
        // A minus belongs to the number only when a digit follows; otherwise it comes out as
        // punctuation.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '-' && pos_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])))) {
            size_t begin = pos_;
            bool negative = c == '-';
            if (negative)
                ++pos_;
            int base = 10;
            if (s_[pos_] == '0' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X')) {
                base = 16;
                pos_ += 2;
            }
            unsigned long long v = 0;
            // Hex digits are let in for both bases, and the check against base ends a decimal
            // number early: "12ab" gives the number 12 and then the word "ab".
            while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
                char d = s_[pos_];
                int digit = std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (std::tolower(d) - 'a' + 10);
                if (digit >= base)
                    break;
                v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
                // Checked after each digit, so v is at most 32 bits wide before the next
                // multiplication and cannot overflow its 64 bits.
                if (v > 0xFFFFFFFFull) {
                    error_ = "number too large";
                    return Token{};
                }
                ++pos_;
            }
            // C suffixes such as in 0x10L are passed over without changing the value.
            while (pos_ < s_.size() && (s_[pos_] == 'L' || s_[pos_] == 'l' || s_[pos_] == 'U' || s_[pos_] == 'u'))
                ++pos_;
            t.kind = Token::Number;
            t.value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
            t.text = std::string(s_.substr(begin, pos_ - begin));
            return t;
        }
        // Dots and # are part of a word, so an unquoted file name like icon.bmp stays one token.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#') {
            size_t begin = pos_;
            while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' ||
                                        s_[pos_] == '#' || s_[pos_] == '.'))
                ++pos_;
            t.kind = Token::Word;
            t.text = std::string(s_.substr(begin, pos_ - begin));
            return t;
        }
        // Any other character becomes a one-character token; whether it is allowed is left to the
        // parser.
        t.kind = Token::Punct;
        t.text = std::string(1, c);
        ++pos_;
        return t;
    }

    const std::string& error() const { return error_; }
    int line() const { return line_; }
    // Offset just past the last token returned; Block uses it to find where a kept block ends.
    size_t pos() const { return pos_; }
    std::string_view source() const { return s_; }

private:
    // Passes over white space and both kinds of C comment. It must count every newline it crosses,
    // since error messages take their line from here.
    void SkipSpace() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    ++pos_;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
                pos_ += 2;
                while (pos_ + 1 < s_.size() && !(s_[pos_] == '*' && s_[pos_ + 1] == '/')) {
                    if (s_[pos_] == '\n')
                        ++line_;
                    ++pos_;
                }
                // An unclosed comment leaves pos_ near the end, and the min keeps it from going
                // past the size.
                pos_ = std::min(pos_ + 2, s_.size());
            } else {
                break;
            }
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string error_;
};

// Recursive descent with one token of lookahead. Each rule expects tok_ to be the first token of
// its construct and leaves it on the first token after it. A rule that returns false has already
// set error, so callers just pass the false on.
class Parser {
public:
    // Reads the first token, since each rule looks at tok_ before it advances.
    explicit Parser(std::string_view s) : lex_(s) { Advance(); }

    // Reads blocks until the text ends. On false the vectors may already hold the blocks before
    // the fault, so the caller has to discard them.
    bool Parse(std::vector<DialogTemplate>& dialogs, std::vector<ResourceBlock>& blocks) {
        while (tok_.kind != Token::End) {
            if (!Block(dialogs, blocks))
                return false;
        }
        // A lexer error also yields End, so when it falls between two blocks the loop ends
        // normally and only this test notices it.
        if (!lex_.error().empty())
            return Fail(lex_.error());
        return true;
    }

    std::string error;

private:
    void Advance() { tok_ = lex_.Next(); }

    bool Fail(const std::string& what) {
        // A fault of the text itself (an open string, a huge number) explains more.
        if (error.empty())
            error = lex_.error().empty() ? "line " + std::to_string(tok_.line) + ": " + what
                                         : "line " + std::to_string(lex_.line()) + ": " + lex_.error();
        return false;
    }

    // Quoted strings never match, so a caption "END" does not close a block.
    bool IsWord(const char* w) const { return tok_.kind == Token::Word && strcasecmp(tok_.text.c_str(), w) == 0; }
    bool IsPunct(char c) const { return tok_.kind == Token::Punct && tok_.text[0] == c; }

    bool Comma() {
        if (!IsPunct(','))
            return Fail("expected ','");
        Advance();
        return true;
    }
    // The result tells whether a comma was consumed, that is, whether another optional field has
    // to follow.
    bool OptionalComma() {
        if (IsPunct(',')) {
            Advance();
            return true;
        }
        return false;
    }

    // Coordinates and ids are full expressions, so names and brackets work there too. The result
    // is cut to int: 0xFFFFFFFF becomes -1.
    bool Number(int* out) {
        long long v = 0;
        if (!Expression(0, &v))
            return false;
        *out = static_cast<int>(v);
        return true;
    }

    // A value: numbers and names joined by '|' (or '+'), "NOT x" clears bits from `initial`.
    bool Expression(long long initial, long long* out, long long* cleared = nullptr) {
        // Terms are applied from left to right and without precedence; '+' merges bits just as '|'
        // does. `cleared` collects the bits named after NOT, for a caller that adds its defaults
        // afterwards.
        long long v = initial;
        bool any = false;
        for (;;) {
            bool negate = false;
            if (IsWord("NOT")) {
                negate = true;
                Advance();
            }
            long long term = 0;
            // A bracket is worked out on its own from 0, so a NOT inside it clears bits of the
            // inner value only and is not reported in `cleared`.
            if (IsPunct('(')) {
                Advance();
                if (!Expression(0, &term))
                    return false;
                if (!IsPunct(')'))
                    return Fail("expected ')'");
                Advance();
            } else if (tok_.kind == Token::Number) {
                term = tok_.value;
                Advance();
            } else if (tok_.kind == Token::Word) {
                // An unknown name fails the parse, and AddTo then refuses the whole script.
                if (!LookUpResourceSymbol(tok_.text, &term))
                    return Fail("unknown name " + tok_.text);
                Advance();
            } else {
                return Fail("expected a number or a name");
            }
            if (negate) {
                // With WS_CHILD | WS_VISIBLE as initial value, "NOT WS_VISIBLE" leaves WS_CHILD.
                v &= ~term;
                if (cleared)
                    *cleared |= term;
            }
            else if (!any && initial == 0)
                v = term;
            else
                v |= term;
            any = true;
            if (IsPunct('|') || IsPunct('+')) {
                Advance();
                continue;
            }
            break;
        }
        *out = v;
        return true;
    }

    bool Text(std::string* out) {
        // Unquoted words are taken as they stand, without a symbol lookup, so a class or resource
        // can be named without quotes.
        if (tok_.kind == Token::String || tok_.kind == Token::Word) {
            *out = tok_.text;
            Advance();
            return true;
        }
        // Numbers turn into decimal text, so 0x10 gives "16".
        if (tok_.kind == Token::Number) {
            *out = std::to_string(tok_.value);
            Advance();
            return true;
        }
        return Fail("expected a text");
    }

    // Reads one resource: name, kind and body. Dialogs are parsed into a template; other kinds are
    // kept as source text for their own readers, as IconResource does with ICON blocks.
    bool Block(std::vector<DialogTemplate>& dialogs, std::vector<ResourceBlock>& blocks) {
        size_t blockStart = tok_.start;
        std::string name;
        // Numeric names are stored in decimal, so 0x65 and 101 name the same resource and match
        // what ResourceNameText makes of an integer id.
        if (tok_.kind == Token::Number)
            name = std::to_string(tok_.value);
        else if (tok_.kind == Token::Word || tok_.kind == Token::String)
            name = tok_.text;
        else
            return Fail("expected a resource name");
        Advance();
        if (tok_.kind != Token::Word)
            return Fail("expected a resource kind after " + name);
        std::string kind = Upper(tok_.text);
        Advance();
        if (kind == "DIALOG" || kind == "DIALOGEX")
            return Dialog(name, kind == "DIALOGEX", dialogs);
        // Another kind: keep its text up to the matching END.
        int depth = 0;
        // Words and braces count alike and may nest. Tokens before the first BEGIN are skipped
        // here but remain in the kept text.
        while (tok_.kind != Token::End) {
            if (IsWord("BEGIN") || IsPunct('{')) {
                ++depth;
            } else if (IsWord("END") || IsPunct('}')) {
                if (--depth == 0) {
                    // Must be read before Advance: tok_ is the closing END, so pos() is just
                    // behind it, while one token later it would reach into the next block.
                    size_t end = lex_.pos();
                    Advance();
                    // The text runs from the name through the END, comments included, so a reader
                    // of the block has to cope with the header line as well.
                    blocks.push_back(ResourceBlock{name, kind, std::string(lex_.source().substr(blockStart, end - blockStart))});
                    return true;
                }
                // An END before any BEGIN brings depth to -1, which the test for 0 above does not
                // catch.
                if (depth < 0)
                    return Fail("END without BEGIN");
            }
            Advance();
        }
        return Fail("block " + name + " has no END");
    }

    // Reads a dialog from behind its kind: load flags, position and size, options, then the
    // controls between BEGIN and END. The template is stored only once the END has been read.
    bool Dialog(const std::string& name, bool ex, std::vector<DialogTemplate>& dialogs) {
        DialogTemplate t;
        t.name = name;
        // Old memory flags are accepted and have no effect.
        while (IsWord("DISCARDABLE") || IsWord("MOVEABLE") || IsWord("PURE") || IsWord("PRELOAD") ||
               IsWord("LOADONCALL") || IsWord("FIXED") || IsWord("IMPURE"))
            Advance();
        // The chain stops at the first part that fails, and that part has already set the message.
        if (!Number(&t.x) || !Comma() || !Number(&t.y) || !Comma() || !Number(&t.cx) || !Comma() || !Number(&t.cy))
            return false;
        // Only DIALOGEX allows a help id after the size; it is read to get past it and then
        // dropped.
        if (ex && OptionalComma()) {
            int help = 0;
            if (!Number(&help))
                return false;
        }
        bool styled = false;
        // Options may come in any order, and a repeated one overwrites the earlier value. An
        // unknown option is an error, because the parser could not tell where its values end.
        while (!IsWord("BEGIN") && !IsPunct('{')) {
            if (tok_.kind == Token::End)
                return Fail("dialog " + name + " has no BEGIN");
            std::string option = Upper(tok_.text);
            Advance();
            long long v = 0;
            if (option == "STYLE") {
                if (!Expression(0, &v))
                    return false;
                t.style = static_cast<DWORD>(v);
                // Remembers that a style was written, even if its value is 0, so that the default
                // below does not replace it.
                styled = true;
            } else if (option == "EXSTYLE") {
                if (!Expression(0, &v))
                    return false;
                t.exStyle = static_cast<DWORD>(v);
            } else if (option == "CAPTION") {
                if (!Text(&t.caption))
                    return false;
            } else if (option == "CLASS") {
                if (!Text(&t.className))
                    return false;
            } else if (option == "MENU") {
                if (!Text(&t.menu))
                    return false;
            } else if (option == "FONT") {
                if (!Number(&t.fontSize) || !Comma() || !Text(&t.fontName))
                    return false;
                while (OptionalComma()) { // weight, italic, charset of extended dialogs
                    int ignored = 0;
                    if (!Number(&ignored))
                        return false;
                }
            } else if (option == "LANGUAGE") {
                // Read only to reach the next option; the values are not kept.
                int a = 0, b = 0;
                if (!Number(&a) || !Comma() || !Number(&b))
                    return false;
            } else if (option == "CHARACTERISTICS" || option == "VERSION") {
                int ignored = 0;
                if (!Number(&ignored))
                    return false;
            } else {
                return Fail("unknown dialog option " + option);
            }
        }
        // Waits until all options are read because the default depends on whether there is a
        // caption, and CAPTION may come last.
        if (!styled)
            t.style = WS_POPUP | WS_BORDER | WS_SYSMENU | (t.caption.empty() ? 0 : WS_CAPTION);
        Advance(); // BEGIN
        while (!IsWord("END") && !IsPunct('}')) {
            if (tok_.kind == Token::End)
                return Fail("dialog " + name + " has no END");
            DialogControl c;
            if (!Control(&c))
                return false;
            t.controls.push_back(std::move(c));
        }
        Advance(); // END
        dialogs.push_back(std::move(t));
        return true;
    }

    // Reads four numbers and the commas between them but not one behind them, so the caller can
    // test for an optional field next.
    bool Rect(DialogControl* c) {
        return Number(&c->x) && Comma() && Number(&c->y) && Comma() && Number(&c->cx) && Comma() && Number(&c->cy);
    }

    // The optional style and extended style of a short form. A control kind
    // named in the style replaces the form's default kind (`typeMask` bits).
    bool Tail(DialogControl* c, DWORD defaults, DWORD typeMask) {
        // This value stands when the statement ends without a style.
        long long v = defaults | WS_CHILD | WS_VISIBLE;
        if (OptionalComma()) {
            long long given = 0, cleared = 0;
            if (!Expression(0, &given, &cleared))
                return false;
            long long base = defaults | WS_CHILD | WS_VISIBLE;
            // The default kind has to go first, as kinds are numbers and not single bits. With the
            // usual Win32 values, a COMBOBOX defaults to CBS_SIMPLE (1); given CBS_DROPDOWN (2), a
            // plain OR would make 3, which is CBS_DROPDOWNLIST.
            if (given & typeMask)
                base &= ~static_cast<long long>(typeMask);
            // The cleared bits go last so that NOT also reaches the defaults: "NOT WS_TABSTOP"
            // takes the tab stop from a PUSHBUTTON.
            v = (base | given) & ~cleared;
            if (!OptionalExStyle(c))
                return false;
        }
        c->style = static_cast<DWORD>(v);
        return true;
    }

    // The extended style that may follow a control's style after a comma.
    bool OptionalExStyle(DialogControl* c) {
        // Without a comma the control keeps the extended style it had.
        if (!OptionalComma())
            return true;
        long long ex = 0;
        if (!Expression(0, &ex))
            return false;
        c->exStyle = static_cast<DWORD>(ex);
        return true;
    }

    // Reads one control statement. The kind decides the order of fields: text, id and rectangle;
    // id and rectangle; ICON with an optional size; or the general CONTROL, which names its class
    // and style itself.
    bool Control(DialogControl* c) {
        if (tok_.kind != Token::Word)
            return Fail("expected a control");
        std::string kind = Upper(tok_.text);
        Advance();
        // A statement kind with the class and default style it creates.
        struct Form {
            const char* kind;
            const char* cls;
            DWORD style;
            DWORD typeMask;
        };
        // Statements that start with a text. The style is the default that Tail merges with the
        // written one, and typeMask covers the bits that hold the control's kind. A new short form
        // of this shape needs only a row here.
        static const Form textForms[] = {
            {"LTEXT", WC_STATIC, SS_LEFT | WS_GROUP, SS_TYPEMASK},
            {"RTEXT", WC_STATIC, SS_RIGHT | WS_GROUP, SS_TYPEMASK},
            {"CTEXT", WC_STATIC, SS_CENTER | WS_GROUP, SS_TYPEMASK},
            {"PUSHBUTTON", WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, BS_TYPEMASK},
            {"DEFPUSHBUTTON", WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, BS_TYPEMASK},
            {"CHECKBOX", WC_BUTTON, BS_CHECKBOX | WS_TABSTOP, BS_TYPEMASK},
            {"AUTOCHECKBOX", WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, BS_TYPEMASK},
            {"RADIOBUTTON", WC_BUTTON, BS_RADIOBUTTON, BS_TYPEMASK},
            {"AUTORADIOBUTTON", WC_BUTTON, BS_AUTORADIOBUTTON, BS_TYPEMASK},
            {"STATE3", WC_BUTTON, BS_3STATE | WS_TABSTOP, BS_TYPEMASK},
            {"AUTO3STATE", WC_BUTTON, BS_AUTO3STATE | WS_TABSTOP, BS_TYPEMASK},
            {"GROUPBOX", WC_BUTTON, BS_GROUPBOX, BS_TYPEMASK},
        };
        for (const Form& f : textForms)
            if (kind == f.kind) {
                c->className = f.cls;
                return Text(&c->text) && Comma() && Number(&c->id) && Comma() && Rect(c) && Tail(c, f.style, f.typeMask);
            }
        // Statements without a text. A typeMask of 0 means that a written style is only added to
        // the default and never replaces part of it; COMBOBOX masks the two bits that hold its
        // kind.
        static const Form idForms[] = {
            {"EDITTEXT", WC_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP, 0},
            {"COMBOBOX", WC_COMBOBOX, CBS_SIMPLE | WS_TABSTOP, 0x3},
            {"LISTBOX", WC_LISTBOX, LBS_NOTIFY | WS_BORDER, 0},
            {"SCROLLBAR", "ScrollBar", 0, 0},
        };
        for (const Form& f : idForms)
            if (kind == f.kind) {
                c->className = f.cls;
                return Number(&c->id) && Comma() && Rect(c) && Tail(c, f.style, f.typeMask);
            }
        if (kind == "ICON") {
            c->className = WC_STATIC;
            if (!Text(&c->text) || !Comma() || !Number(&c->id) || !Comma() || !Number(&c->x) || !Comma() ||
                !Number(&c->y))
                return false;
            // A comma after the position must bring a size, so a style can only follow once width
            // and height are given. Without a size, cx and cy keep their initial values.
            if (OptionalComma()) {
                if (!Number(&c->cx) || !Comma() || !Number(&c->cy))
                    return false;
            }
            return Tail(c, SS_ICON, SS_TYPEMASK);
        }
        if (kind == "CONTROL") {
            // Starting from child and visible lets the written style take visibility away with
            // "NOT WS_VISIBLE".
            long long style = 0;
            if (!Text(&c->text) || !Comma() || !Number(&c->id) || !Comma() || !Text(&c->className) || !Comma() ||
                !Expression(static_cast<long long>(WS_CHILD | WS_VISIBLE), &style) || !Comma() || !Rect(c))
                return false;
            // WS_CHILD is put back in case the expression cleared it, so a CONTROL always ends up
            // a child.
            c->style = static_cast<DWORD>(style) | WS_CHILD;
            // The style stood before the rectangle here, so only the extended style can be left.
            return OptionalExStyle(c);
        }
        return Fail("unknown control " + kind);
    }

    Lexer lex_;
    Token tok_;
};

// The parsed resources for the whole process. A std::map keeps its elements in place, so the
// pointers handed out by the Find functions stay valid while scripts are added; a script that
// defines the same name again changes the content behind them.
struct Store {
    std::map<std::string, DialogTemplate> dialogs; // by upper-case name
    std::map<std::string, ResourceBlock> blocks;   // by kind + " " + upper-case name
    // One message for each embedded script that was refused, starting with the script's name.
    std::vector<std::string> embeddedErrors;
    bool embeddedLoaded = false;
};

Store& store() {
    static Store s;
    return s;
}

// Parses into local vectors first, so a script with a fault anywhere adds nothing. An entry whose
// key exists already is replaced, which means the later script wins.
bool AddTo(Store& s, std::string_view text, std::string* error) {
    Parser p(text);
    std::vector<DialogTemplate> dialogs;
    std::vector<ResourceBlock> blocks;
    if (!p.Parse(dialogs, blocks)) {
        if (error)
            *error = p.error;
        return false;
    }
    // The key is built before the assignment moves the dialog, so d.name is still intact when it
    // is read.
    for (auto& d : dialogs)
        s.dialogs[Upper(d.name)] = std::move(d);
    // Block has already put the kind in upper case; only the name needs converting.
    for (auto& b : blocks)
        s.blocks[b.kind + " " + Upper(b.name)] = std::move(b);
    return true;
}

// Gives the store with the embedded scripts read in, loading them on the first call. Lookups go
// through here so that they never see it empty just because nobody has loaded it.
Store& Loaded() {
    Store& s = store();
    if (!s.embeddedLoaded) {
        // Set before the loop, so a script that fails is reported once and not tried again on each
        // lookup.
        s.embeddedLoaded = true;
        for (const auto& script : kostrel::resources::EmbeddedScripts()) {
            std::string error;
            if (!AddTo(s, script.text, &error)) {
                // A faulty script is noted and the rest still load.
                s.embeddedErrors.push_back(std::string(script.name) + ": " + error);
                std::fprintf(stderr, "resources: %s: %s\n", script.name, error.c_str());
            }
        }
    }
    return s;
}

} // namespace

// Used by the parser for each name in an expression. On false, *value is left untouched.
bool LookUpResourceSymbol(std::string_view name, long long* value) {
    auto& t = Symbols();
    auto it = t.find(Upper(name));
    if (it == t.end())
        return false;
    *value = it->second;
    return true;
}

// Going through Loaded() puts the embedded scripts in first, so the added script replaces embedded
// entries of the same name and not the other way round.
bool AddResourceScript(std::string_view text, std::string* error) { return AddTo(Loaded(), text, error); }

// Brings the ways of naming a resource to one text: the integer id 101 and the string "#101" both
// give "101", the form in which Block stores a numeric name. Other names pass unchanged.
std::string ResourceNameText(const char* name) {
    if (!name)
        return {};
    if (IS_INTRESOURCE(name))
        return std::to_string(reinterpret_cast<std::uintptr_t>(name));
    if (name[0] == '#')
        return name + 1;
    return name;
}

// The pointer refers to the store's own element and is not the caller's to delete; null means that
// the name is null or unknown.
const DialogTemplate* FindDialogTemplate(const char* name) {
    if (!name)
        return nullptr;
    Store& s = Loaded();
    auto it = s.dialogs.find(Upper(ResourceNameText(name)));
    return it == s.dialogs.end() ? nullptr : &it->second;
}

const ResourceBlock* FindResourceBlock(std::string_view kind, const char* name) {
    if (!name)
        return nullptr;
    Store& s = Loaded();
    // Built like the key in AddTo: kind "icon" with id 101 looks for "ICON 101".
    auto it = s.blocks.find(Upper(kind) + " " + Upper(ResourceNameText(name)));
    return it == s.blocks.end() ? nullptr : &it->second;
}

// The order is that of the upper-case keys, so "101" comes before "ABOUT"; the names themselves
// keep the script's spelling.
std::vector<std::string> DialogTemplateNames() {
    std::vector<std::string> names;
    for (const auto& [key, dialog] : Loaded().dialogs)
        names.push_back(dialog.name);
    return names;
}

// Loads the embedded scripts if that has not happened yet, so the list is complete even when this
// is the first call.
const std::vector<std::string>& EmbeddedScriptErrors() { return Loaded().embeddedErrors; }

} // namespace platform::ui
