#include "platform/ui/Bitmap.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/Resources.h"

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
    BITMAP info;
    if (!bitmap || GetObjectA(bitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
        return {};
    QImage image(info.bmWidth, info.bmHeight, QImage::Format_ARGB32);
    if (info.bmBits && info.bmBitsPixel == 32) {
        const auto* bits = static_cast<const std::uint8_t*>(info.bmBits);
        int stride = info.bmWidthBytes > 0 ? info.bmWidthBytes : info.bmWidth * 4;
        for (int y = 0; y < info.bmHeight; ++y)
            std::memcpy(image.scanLine(y), bits + static_cast<size_t>(y) * static_cast<size_t>(stride),
                        static_cast<size_t>(info.bmWidth) * 4);
        return image;
    }
    // Without direct access to the pixels, read them through a memory context.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    return image;
}

HBITMAP MakeBitmap(const QImage& source) {
    if (source.isNull())
        return nullptr;
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width()), image.constScanLine(y),
                    static_cast<size_t>(image.width()) * 4);
    return CreateBitmapFromPixels(image.width(), image.height(), pixels.data());
}

} // namespace platform::ui

namespace win {

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name) { return platform::ui::MakeBitmap(platform::ui::DrawBitmapResource(name)); }

} // namespace win
