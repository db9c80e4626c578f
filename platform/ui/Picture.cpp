// Pictures of the resource script: desktop-theme icons and small vector
// drawings (syntax in internal/Picture.h).
#include "platform/ui/internal/Picture.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/Resources.h"

#include <QDir>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cctype>
#include <cstdlib>
#include <optional>

namespace platform::ui {

namespace {

// The theme that stands in when the desktop's own theme lacks an icon: the one
// the editor's packages install (tools/install-deps.sh).
constexpr const char* kFallbackTheme = "Tango";

// The desktop's theme is used where there is one; without a desktop (Qt's
// offscreen platform, a bare X server) Qt knows neither a theme nor where
// themes live, so the freedesktop folders and the base theme are filled in.
void UseIconTheme() {
    // Runs in full on the first call and returns at once after that, so later changes to the
    // environment are not picked up. ThemeImage and ThemeHasPicture call it before they ask QIcon
    // for anything.
    static bool done = false;
    if (done) return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    QStringList wanted;
    QString home = QDir::homePath();
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // The user's own folders come first. XDG_DATA_HOME replaces ~/.local/share only when it is set
    // and not empty.
    wanted << (dataHome.isEmpty() ? home + QStringLiteral("/.local/share")
                                  : QString::fromLocal8Bit(dataHome)) +
                  QStringLiteral("/icons");
    wanted << home + QStringLiteral("/.icons");
    QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    // Empty parts are skipped: "/opt/share::/usr/share" gives /opt/share/icons and
    // /usr/share/icons, while an empty part would add a bare "/icons".
    for (const QString& dir : (dataDirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share")
                                                  : QString::fromLocal8Bit(dataDirs))
                                  .split(QLatin1Char(':'), Qt::SkipEmptyParts))
        wanted << dir + QStringLiteral("/icons");
    // Folders are only appended, and only when missing, so the paths Qt already knows keep their
    // precedence.
    for (const QString& dir : wanted)
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
    // "hicolor" counts as no fallback here: icon lookup ends in that base theme anyway, so naming
    // it adds no icons.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackTheme));
}

// Check kind before using number: a Word such as "12px" still carries the 12 that strtod read from
// its front.
struct Token {
    enum Kind { Number, Word, Text } kind = Number;
    double number = 0;
    std::string text;
};

// Splits "RECT 1, 2.5, 3 4" into its words, numbers and quoted texts.
std::vector<Token> Tokens(const std::string& line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // Commas and white space separate alike, and a run of them counts as one gap: "1,,2" gives
        // two numbers and no empty token.
        if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token t;
        if (c == '"') {
            // A text has no escapes, so it cannot hold a quote. Without a closing quote it runs to
            // the end of the line, and i then lands past the end and stops the loop.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) end = line.size();
            t.kind = Token::Text;
            t.text = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ',' &&
                   !std::isspace(static_cast<unsigned char>(line[end])))
                ++end;
            t.text = line.substr(i, end - i);
            i = end;
            const char* s = t.text.c_str();
            char* rest = nullptr;
            // Whole hex numbers are read by strtoul after the prefix: "0xFF8000" becomes 16744448,
            // which a double holds exactly. A bare "0x" has no digits and goes to strtod, which
            // stops at the x, so it ends up a Word.
            if (t.text.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
                t.number = static_cast<double>(std::strtoul(s + 2, &rest, 16));
            else
                t.number = std::strtod(s, &rest);
            // Only a token that was consumed to its last character is a Number.
            t.kind = rest && *rest == 0 && rest != s ? Token::Number : Token::Word;
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Lets the script's words match in any case. The cast to unsigned char is needed because toupper
// is undefined for negative char values.
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Unpacks 0xRRGGBB into an opaque colour: 0xFF8000 gives red 255, green 128, blue 0.
QColor Colour(double value) {
    auto v = static_cast<unsigned long>(value);
    return QColor(static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                  static_cast<int>(v & 255));
}

// Words and texts are left out, so the positions count numbers only: a BOLD or a quoted text
// between them does not shift the values a command reads by index.
std::vector<double> Numbers(const std::vector<Token>& tokens, size_t from) {
    std::vector<double> out;
    for (size_t i = from; i < tokens.size(); ++i)
        if (tokens[i].kind == Token::Number) out.push_back(tokens[i].number);
    return out;
}

// Runs drawing commands one line at a time on a painter that must outlive it. Pen, brush and
// gradient stay set from line to line, so a PEN or BRUSH line applies to the shapes after it and
// the order of lines matters. Until the first such line shapes get a black outline one unit wide
// and no fill.
class Drawing {
public:
    explicit Drawing(QPainter& p) : p_(p) {
        p_.setPen(QPen(Qt::black, 1.0));
        p_.setBrush(Qt::NoBrush);
    }

    void run(const std::string& line) {
        std::vector<Token> t = Tokens(line);
        // A line that does not start with a word is passed over, as is a shape with too few
        // numbers further down; neither reports anything.
        if (t.empty() || t[0].kind != Token::Word) return;
        std::string op = Upper(t[0].text);
        std::vector<double> n = Numbers(t, 1);
        // NONE counts only directly after the command word.
        bool none = t.size() > 1 && t[1].kind == Token::Word && Upper(t[1].text) == "NONE";
        if (op == "PEN") {
            if (none || n.empty())
                p_.setPen(Qt::NoPen);
            else
                p_.setPen(QPen(Colour(n[0]), n.size() > 1 ? n[1] : 1.0, Qt::SolidLine, Qt::RoundCap,
                               Qt::RoundJoin));
        } else if (op == "BRUSH") {
            // Dropped first, or the next shape's fill() would put the old gradient over a plain or
            // NONE brush. Two colours are only remembered here, since the gradient needs the
            // bounds of the shape it fills.
            gradient_.reset();
            if (none || n.empty())
                p_.setBrush(Qt::NoBrush);
            else if (n.size() == 1)
                p_.setBrush(Colour(n[0]));
            else
                gradient_ = std::make_pair(Colour(n[0]), Colour(n[1]));
        } else if (op == "RECT" && n.size() >= 4) {
            // Left, top, width and height, with an optional fifth number as the corner radius.
            QRectF r(n[0], n[1], n[2], n[3]);
            fill(r);
            if (n.size() > 4)
                p_.drawRoundedRect(r, n[4], n[4]);
            else
                p_.drawRect(r);
        } else if (op == "ELLIPSE" && n.size() >= 4) {
            // Given as centre and two radii: ELLIPSE 16, 16, 10, 5 covers a rectangle at 6, 11
            // that is 20 wide and 10 high.
            QRectF r(n[0] - n[2], n[1] - n[3], 2 * n[2], 2 * n[3]);
            fill(r);
            p_.drawEllipse(r);
        } else if ((op == "POLYGON" || op == "LINE") && n.size() >= 4) {
            QPolygonF poly;
            // Numbers are taken in pairs, and an odd one at the end is dropped.
            for (size_t i = 0; i + 1 < n.size(); i += 2)
                poly << QPointF(n[i], n[i + 1]);
            if (op == "LINE") {
                // The brush is put aside for the line only; restore brings it back for the shapes
                // that follow.
                p_.save();
                p_.setBrush(Qt::NoBrush);
                p_.drawPolyline(poly);
                p_.restore();
            } else {
                fill(poly.boundingRect());
                p_.drawPolygon(poly);
            }
        } else if ((op == "PIE" || op == "ARC") && n.size() >= 5) {
            QRectF r(n[0] - n[2], n[1] - n[2], 2 * n[2], 2 * n[2]);
            // Angles are written in degrees, but Qt counts sixteenths of a degree: 90 becomes
            // 1440. Zero is at three o'clock and positive values run counter-clockwise.
            int start = static_cast<int>(n[3] * 16), span = static_cast<int>(n[4] * 16);
            if (op == "PIE") {
                fill(r);
                p_.drawPie(r, start, span);
            } else {
                p_.drawArc(r, start, span);
            }
        } else if (op == "TEXT" && n.size() >= 5) {
            QString text;
            bool bold = false;
            // The text and BOLD may stand anywhere in the line; of several quoted texts the last
            // one is drawn.
            for (const Token& each : t) {
                if (each.kind == Token::Text)
                    text = QString::fromUtf8(each.text.c_str());
                else if (each.kind == Token::Word && Upper(each.text) == "BOLD")
                    bold = true;
            }
            QFont font = p_.font();
            // The fifth number is the letter height in design units, cut to a whole number and
            // kept at 1 or more because Qt refuses a pixel size of zero or less.
            font.setPixelSize(std::max(1, static_cast<int>(n[4])));
            font.setBold(bold);
            p_.save();
            p_.setFont(font);
            p_.drawText(QRectF(n[0], n[1], n[2], n[3]), Qt::AlignCenter | Qt::TextWordWrap, text);
            p_.restore();
        }
    }

private:
    // A gradient brush spans the shape being drawn, top to bottom.
    void fill(const QRectF& bounds) {
        // Each filled shape calls this before it draws. Without a gradient the brush set by the
        // last BRUSH line stays in force.
        if (!gradient_) return;
        QLinearGradient g(bounds.topLeft(), bounds.bottomLeft());
        g.setColorAt(0, gradient_->first);
        g.setColorAt(1, gradient_->second);
        p_.setBrush(g);
    }

    QPainter& p_;
    std::optional<std::pair<QColor, QColor>> gradient_;
};

// Tries the names in their order of preference and returns the first that yields a pixmap, on a
// transparent image of exactly the asked size. A null image means no name worked, and
// RenderPicture then draws the commands instead.
QImage ThemeImage(const Picture& picture, QSize size) {
    UseIconTheme();
    for (const QString& name : picture.themeNames) {
        QIcon icon = QIcon::fromTheme(name);
        if (icon.isNull()) continue;
        QPixmap pixmap = icon.pixmap(size);
        if (pixmap.isNull()) continue;
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // A theme with only smaller sizes gives a smaller pixmap: centre it.
        QImage shown = pixmap.toImage();
        // Only larger pixmaps are scaled: 64 by 32 asked for at 32 by 32 shrinks to 32 by 16 and
        // is drawn 8 pixels down.
        if (shown.width() > size.width() || shown.height() > size.height())
            shown = shown.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2, shown);
        return image;
    }
    return {};
}

} // namespace

std::vector<std::string> BlockLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets a start equal to the size through once, giving an empty last line that is
    // dropped below; start then passes the size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A comment ends the line, unless it sits inside a quoted text.
        bool quoted = false;
        // Stops one short of the end so that line[i + 1] exists. The quote state starts afresh on
        // each line.
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (!quoted && line[i] == '/' && line[i + 1] == '/') {
                line.resize(i);
                break;
            }
        }
        // Trimming \r as well makes scripts with CRLF line ends read the same. Blank lines are
        // dropped.
        size_t a = line.find_first_not_of(" \t\r");
        size_t b = line.find_last_not_of(" \t\r");
        if (a != std::string::npos) lines.push_back(line.substr(a, b - a + 1));
        start = end + 1;
    }
    return lines;
}

// Sorts a block's lines into theme names, design size and drawing commands. Lines that start with
// another word, such as BEGIN and END, or with a number are ignored. Commands are kept as text in
// script order and split again when Drawing runs them.
Picture ParsePicture(const std::vector<std::string>& lines) {
    Picture picture;
    for (const std::string& line : lines) {
        std::vector<Token> t = Tokens(line);
        if (t.empty() || t[0].kind != Token::Word) continue;
        std::string op = Upper(t[0].text);
        if (op == "THEME") {
            // Only quoted names count; several THEME lines add to one list.
            for (size_t i = 1; i < t.size(); ++i)
                if (t[i].kind == Token::Text) picture.themeNames << QString::fromLatin1(t[i].text.c_str());
        } else if (op == "SIZE") {
            std::vector<double> n = Numbers(t, 1);
            // Both sides must be above zero because RenderPicture divides by them. A size out of
            // range leaves the earlier one in place.
            if (n.size() >= 2 && n[0] > 0 && n[1] > 0 && n[0] <= 4096 && n[1] <= 4096) {
                picture.designSize = QSizeF(n[0], n[1]);
                picture.hasSize = true;
            }
        } else if (op == "PEN" || op == "BRUSH" || op == "RECT" || op == "ELLIPSE" || op == "POLYGON" ||
                   op == "LINE" || op == "PIE" || op == "ARC" || op == "TEXT") {
            picture.commands.push_back(line);
        }
    }
    return picture;
}

bool ThemeHasPicture(const Picture& picture) {
    UseIconTheme();
    for (const QString& name : picture.themeNames)
        if (QIcon::hasThemeIcon(name)) return true;
    return false;
}

QImage RenderPicture(const Picture& picture, QSize size) {
    // The limit caps one image at 4096 * 4096 * 4 bytes, which is 64 MiB.
    if (size.isEmpty() || size.width() > 4096 || size.height() > 4096) return {};
    QImage image = ThemeImage(picture, size);
    // A theme icon takes precedence over the drawing. With neither, the null image tells the
    // caller that there is nothing to show.
    if (!image.isNull() || picture.commands.empty()) return image;
    image = QImage(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Commands use design units: a 32 by 32 design shown at 64 by 48 is scaled by 2 across and 1.5
    // down, so the proportions follow the asked size.
    p.scale(size.width() / picture.designSize.width(), size.height() / picture.designSize.height());
    Drawing drawing(p);
    for (const std::string& command : picture.commands)
        drawing.run(command);
    return image;
}

QIcon IconResource(const char* name) {
    const ResourceBlock* block = FindResourceBlock("ICON", name);
    if (!block) return {};
    Picture picture = ParsePicture(BlockLines(block->text));
    // This call also sets up the theme search, which the lookups below rely on. The theme's own
    // QIcon is handed out rather than a rendered image, so the theme can serve each size itself.
    if (ThemeHasPicture(picture)) {
        for (const QString& each : picture.themeNames)
            if (QIcon::hasThemeIcon(each)) return QIcon::fromTheme(each);
    }
    QIcon icon;
    // Drawings are rendered once per common size, so small icons are not shrunk from a large one.
    // If nothing renders, the icon stays null.
    for (int size : {16, 24, 32, 48, 64}) {
        QImage image = RenderPicture(picture, QSize(size, size));
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon IconOf(win::HICON icon) {
    if (!icon) return {};
    auto name = reinterpret_cast<const char*>(icon);
    // The handle may really be a small resource number. It is looked up as an ICON block first and
    // then as a bitmap resource of the same number.
    if (win::IS_INTRESOURCE(name)) {
        QIcon fromIcon = IconResource(name);
        if (!fromIcon.isNull()) return fromIcon;
        QImage bitmap = DrawBitmapResource(name);
        return bitmap.isNull() ? QIcon() : QIcon(QPixmap::fromImage(bitmap));
    }
    // Otherwise it is tried as a bitmap handle, and if that gives no image it is read as a pointer
    // to a resource name.
    QImage bitmap = ReadBitmap(reinterpret_cast<win::HBITMAP>(icon));
    if (!bitmap.isNull()) return QIcon(QPixmap::fromImage(bitmap));
    return IconResource(name);
}

} // namespace platform::ui
