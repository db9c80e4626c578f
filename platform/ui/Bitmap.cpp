#include "platform/ui/Bitmap.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/Resources.h"
#include "platform/ui/internal/GdiObjects.h"
#include "platform/ui/internal/Picture.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform::ui {

using namespace win;

namespace {
struct Cell {
    QString glyph;
    QColor color;
    Picture picture; // a theme icon or a drawing instead of the glyph
};

// The lines from a BEGIN to its END (nested blocks included), from index `at`
// (which must hold BEGIN); `at` ends on the END.
std::vector<std::string> Nested(const std::vector<std::string>& lines, size_t& at) {
    std::vector<std::string> inner;
    int depth = 0;
    for (; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (line == "BEGIN" || line == "{") {
            if (depth++ > 0) inner.push_back(line);
        } else if (line == "END" || line == "}") {
            if (--depth == 0) return inner;
            inner.push_back(line);
        } else {
            inner.push_back(line);
        }
    }
    return inner;
}

// Reads "SIZE w, h", "MASK r, g, b" and the IMAGE lines of a BITMAP block: a
// glyph on a colour ("IMAGE "glyph", 0xRRGGBB"), a theme icon ("IMAGE THEME
// "name", ...", optionally followed by a drawing block that stands in for it)
// or a drawing ("IMAGE DRAW" and a BEGIN ... END block, see internal/Picture.h).
QImage drawBlock(const std::string& text) {
    int width = 16, height = 16;
    QColor mask(192, 192, 192);
    std::vector<Cell> cells;
    static const QRegularExpression sizeRe(QStringLiteral("^SIZE\\s+(\\d+)\\s*,\\s*(\\d+)"));
    static const QRegularExpression maskRe(QStringLiteral("^MASK\\s+(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)"));
    static const QRegularExpression imageRe(QStringLiteral("^IMAGE\\s+\"([^\"]*)\"\\s*,\\s*0x([0-9A-Fa-f]{6})"));
    static const QRegularExpression pictureRe(QStringLiteral("^IMAGE\\s+(THEME|DRAW)\\b(.*)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const std::vector<std::string> lines = BlockLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        QString line = QString::fromStdString(lines[i]);
        if (auto m = sizeRe.match(line); m.hasMatch()) {
            width = m.captured(1).toInt();
            height = m.captured(2).toInt();
        } else if (auto m2 = maskRe.match(line); m2.hasMatch()) {
            mask = QColor(m2.captured(1).toInt() & 255, m2.captured(2).toInt() & 255, m2.captured(3).toInt() & 255);
        } else if (auto m3 = imageRe.match(line); m3.hasMatch()) {
            cells.push_back({m3.captured(1), QColor(QStringLiteral("#") + m3.captured(2)), {}});
        } else if (auto m4 = pictureRe.match(line); m4.hasMatch()) {
            std::vector<std::string> pictureLines;
            if (m4.captured(1).compare(QStringLiteral("THEME"), Qt::CaseInsensitive) == 0)
                pictureLines.push_back("THEME " + m4.captured(2).toStdString());
            if (i + 1 < lines.size() && (lines[i + 1] == "BEGIN" || lines[i + 1] == "{")) {
                ++i;
                std::vector<std::string> drawing = Nested(lines, i);
                pictureLines.insert(pictureLines.end(), drawing.begin(), drawing.end());
            }
            Cell cell;
            cell.color = mask;
            cell.picture = ParsePicture(pictureLines);
            cells.push_back(std::move(cell));
        }
    }
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || cells.empty() || cells.size() > 256)
        return {};
    QImage image(width * static_cast<int>(cells.size()), height, QImage::Format_ARGB32);
    image.fill(mask);
    QPainter p(&image);
    QFont font;
    font.setPixelSize(std::max(6, height / 2));
    font.setBold(true);
    p.setFont(font);
    for (size_t i = 0; i < cells.size(); ++i) {
        int left = static_cast<int>(i) * width;
        if (!cells[i].picture.empty()) {
            // A picture keeps its own transparency, so its soft edges blend with
            // whatever it is shown on instead of with the mask colour.
            Picture picture = cells[i].picture;
            if (!picture.hasSize) picture.designSize = QSizeF(width, height);
            QImage drawn = RenderPicture(picture, QSize(width, height));
            if (!drawn.isNull()) {
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.fillRect(left, 0, width, height, Qt::transparent);
                p.drawImage(left, 0, drawn);
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                continue;
            }
            // Neither the theme nor a drawing: a plain button face.
        }
        QRect box(left + 1, 1, width - 2, height - 2);
        // A cell of the mask colour itself would vanish; keep it one step off.
        QColor fill = cells[i].color.rgb() == mask.rgb() ? cells[i].color.darker(105) : cells[i].color;
        p.setPen(fill.darker(160));
        p.setBrush(fill);
        p.drawRoundedRect(box, 2, 2);
        p.setPen(fill.lightness() > 150 ? Qt::black : Qt::white);
        p.drawText(box, Qt::AlignCenter, cells[i].glyph == QLatin1String("-") ? QString() : cells[i].glyph);
    }
    return image;
}
} // namespace

QImage DrawBitmapResource(const char* name) {
    if (!name) return {};
    const ResourceBlock* block = FindResourceBlock("BITMAP", name);
    return block ? drawBlock(block->text) : QImage();
}

QImage ReadBitmap(HBITMAP bitmap) {
    const QImage* image = detail::BitmapImage(bitmap);
    return image ? image->convertToFormat(QImage::Format_ARGB32) : QImage();
}

HBITMAP MakeBitmap(const QImage& image) {
    return image.isNull() ? nullptr : detail::NewBitmap(image);
}

} // namespace platform::ui

namespace win {

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name) {
    return platform::ui::MakeBitmap(platform::ui::DrawBitmapResource(name));
}

} // namespace win
