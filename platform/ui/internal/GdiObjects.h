#pragma once
// Inside of the drawing functions: what HDC and the object handles stand for.
#include "platform/ui/Gdi.h"
#include "platform/ui/internal/WindowObject.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <memory>

namespace platform::ui::detail {

struct GdiObject {
    enum Kind { Brush, Pen, Font, Bitmap } kind = Brush;
    bool stock = false;
    bool nullStyle = false; // the hollow brush, the null pen
    QColor color;
    int penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QFont font;
    QImage image; // bitmaps
    int selectedIn = 0; // memory contexts that hold it
};

struct DeviceContext {
    win::HWND hwnd = nullptr; // null for a memory context
    QImage* target = nullptr;
    std::unique_ptr<QPainter> painter;
    GdiObject* brush = nullptr;
    GdiObject* pen = nullptr;
    GdiObject* font = nullptr;
    GdiObject* bitmap = nullptr;
    GdiObject* ownBitmap = nullptr; // the 1 x 1 bitmap a new memory context starts with
    QColor textColor = Qt::black;
    QColor backColor = Qt::white;
    int backMode = win::OPAQUE;
    QPoint position;
    bool paintContext = false;
};

GdiObject* ToObject(win::HGDIOBJ object);
DeviceContext* ToDc(win::HDC dc);
QColor ToColor(win::COLORREF c);
win::COLORREF FromColor(const QColor& c);
QImage* BitmapImage(win::HBITMAP bitmap);
win::HBITMAP NewBitmap(QImage image);

// A context that draws on a window's surface (WM_DRAWITEM, GetDC); close it with ReleaseDC.
win::HDC OpenWindowDc(Window& window);

} // namespace platform::ui::detail
