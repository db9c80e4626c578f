#include "platform/ui/Bitmap.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/Resources.h"
#include "platform/ui/internal/GdiObjects.h"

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
};

// Reads "SIZE w, h", "MASK r, g, b" and "IMAGE "glyph", 0xRRGGBB" lines of a BITMAP block.
QImage drawBlock(const std::string& text) {
    int width = 16, height = 16;
    QColor mask(192, 192, 192);
    std::vector<Cell> cells;
    static const QRegularExpression sizeRe(QStringLiteral("^SIZE\\s+(\\d+)\\s*,\\s*(\\d+)"));
    static const QRegularExpression maskRe(QStringLiteral("^MASK\\s+(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)"));
    static const QRegularExpression imageRe(QStringLiteral("^IMAGE\\s+\"([^\"]*)\"\\s*,\\s*0x([0-9A-Fa-f]{6})"));
    const QStringList lines = QString::fromStdString(text).split('\n');
    for (const QString& raw : lines) {
        QString line = raw.trimmed();
        if (auto m = sizeRe.match(line); m.hasMatch()) {
            width = m.captured(1).toInt();
            height = m.captured(2).toInt();
        } else if (auto m2 = maskRe.match(line); m2.hasMatch()) {
            mask = QColor(m2.captured(1).toInt() & 255, m2.captured(2).toInt() & 255, m2.captured(3).toInt() & 255);
        } else if (auto m3 = imageRe.match(line); m3.hasMatch()) {
            cells.push_back({m3.captured(1), QColor(QStringLiteral("#") + m3.captured(2))});
        }
    }
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || cells.empty() || cells.size() > 256)
        return {};
    QImage image(width * static_cast<int>(cells.size()), height, QImage::Format_ARGB32);
    image.fill(mask);
    QPainter p(&image);
    QFont font;
    font.setPixelSize(std::max(6, height / 2));
    font.setBold(true);
    p.setFont(font);
    for (size_t i = 0; i < cells.size(); ++i) {
        QRect box(static_cast<int>(i) * width + 1, 1, width - 2, height - 2);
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
    if (!name)
        return {};
    const ResourceBlock* block = FindResourceBlock("BITMAP", name);
    return block ? drawBlock(block->text) : QImage();
}

QImage ReadBitmap(HBITMAP bitmap) {
    const QImage* image = detail::BitmapImage(bitmap);
    return image ? image->convertToFormat(QImage::Format_ARGB32) : QImage();
}

HBITMAP MakeBitmap(const QImage& image) { return image.isNull() ? nullptr : detail::NewBitmap(image); }

} // namespace platform::ui

namespace win {

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name) { return platform::ui::MakeBitmap(platform::ui::DrawBitmapResource(name)); }

} // namespace win
