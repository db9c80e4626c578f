// Drawing: contexts on window surfaces and memory bitmaps, objects, shapes and text.
#include "platform/ui/internal/GdiObjects.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <cstring>
#include <set>

using namespace win;
using namespace platform::ui::detail;

namespace platform::ui::detail {

namespace {
// Emulates device contexts and drawing objects on top of QPainter. A handle is the address of a
// heap object, and two registries, one for objects and one for contexts, decide whether a handle
// is still valid. Drawing calls look up the context, take its selected pen, brush or colours and
// paint into an image: a window's surface or a memory bitmap. Window drawing is shown when
// ReleaseDC or EndPaint ends the context. A bitmap must be deselected, or its context deleted,
// before DeleteObject accepts it.
std::set<GdiObject*>& objects() {
    static std::set<GdiObject*> o;
    return o;
}
std::set<DeviceContext*>& contexts() {
    static std::set<DeviceContext*> c;
    return c;
}

GdiObject* Add(std::unique_ptr<GdiObject> o) {
    GdiObject* raw = o.release();
    objects().insert(raw);
    return raw;
}

// Stock objects are made on first use and then kept, so repeated calls give the same handle. The
// stock flag makes DeleteObject refuse them. An index without an entry gives null and leaves the
// table unchanged.
GdiObject* Stock(int index) {
    static GdiObject* table[20] = {};
    if (index < 0 || index >= 20)
        return nullptr;
    if (!table[index]) {
        auto o = std::make_unique<GdiObject>();
        o->stock = true;
        switch (index) {
        case WHITE_BRUSH: o->color = Qt::white; break;
        case LTGRAY_BRUSH: o->color = QColor(192, 192, 192); break;
        case GRAY_BRUSH: o->color = QColor(128, 128, 128); break;
        case DKGRAY_BRUSH: o->color = QColor(64, 64, 64); break;
        case BLACK_BRUSH: o->color = Qt::black; break;
        case NULL_BRUSH: o->nullStyle = true; break;
        case WHITE_PEN: o->kind = GdiObject::Pen; o->color = Qt::white; break;
        case BLACK_PEN: o->kind = GdiObject::Pen; o->color = Qt::black; break;
        case NULL_PEN: o->kind = GdiObject::Pen; o->nullStyle = true; break;
        case DEFAULT_GUI_FONT: o->kind = GdiObject::Font; o->font = QApplication::font(); break;
        default: return nullptr;
        }
        table[index] = Add(std::move(o));
    }
    return table[index];
}

DeviceContext* NewDc() {
    auto* dc = new DeviceContext;
    dc->brush = Stock(WHITE_BRUSH);
    dc->pen = Stock(BLACK_PEN);
    dc->font = Stock(DEFAULT_GUI_FONT);
    contexts().insert(dc);
    return dc;
}

// QPainter allows one active painter per image, so the old one is ended before the new one is
// made. A new painter starts with default settings, so the font is set again; pen and brush need
// no such step, as the drawing calls set them when they draw.
void Begin(DeviceContext* dc, QImage* target) {
    if (dc->painter)
        dc->painter->end();
    dc->target = target;
    dc->painter = std::make_unique<QPainter>(target);
    if (dc->font)
        dc->painter->setFont(dc->font->font);
}

// The painter ends first, because it still points at an image that may be deleted below. Lowering
// selectedIn lets the caller delete a bitmap that was still selected. The context's own bitmap is
// flagged stock, which DeleteObject refuses, so it is removed by hand.
void FreeDc(DeviceContext* dc) {
    if (dc->painter)
        dc->painter->end();
    if (dc->bitmap && dc->bitmap != dc->ownBitmap)
        --dc->bitmap->selectedIn;
    if (dc->ownBitmap) {
        objects().erase(dc->ownBitmap);
        delete dc->ownBitmap;
    }
    contexts().erase(dc);
    delete dc;
}

QPen PenOf(DeviceContext* dc) {
    GdiObject* p = dc->pen;
    if (!p || p->nullStyle)
        return QPen(Qt::NoPen);
    QPen pen(p->color);
    pen.setWidth(std::max(p->penWidth, 1));
    pen.setStyle(p->penStyle);
    return pen;
}

QBrush BrushOf(GdiObject* b) {
    if (!b || b->nullStyle)
        return QBrush(Qt::NoBrush);
    return QBrush(b->color);
}

// RECT excludes its right and bottom edges, while a QRect built from two corners includes them.
// Left 10 and right 20 give corners 10 and 19, a width of 10.
QRect ToRect(const RECT* r) { return QRect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1)); }

} // namespace

// The pointer is compared with the registry and not read, so null, a deleted object or a small
// integer gives null instead of a crash. FillRect relies on this.
GdiObject* ToObject(HGDIOBJ object) {
    auto* o = reinterpret_cast<GdiObject*>(object);
    return objects().count(o) ? o : nullptr;
}

DeviceContext* ToDc(HDC dc) {
    auto* d = reinterpret_cast<DeviceContext*>(dc);
    return contexts().count(d) ? d : nullptr;
}

QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF FromColor(const QColor& c) {
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

QImage* BitmapImage(HBITMAP bitmap) {
    GdiObject* o = ToObject(reinterpret_cast<HGDIOBJ>(bitmap));
    return o && o->kind == GdiObject::Bitmap ? &o->image : nullptr;
}

HBITMAP NewBitmap(QImage image) {
    auto o = std::make_unique<GdiObject>();
    o->kind = GdiObject::Bitmap;
    o->image = std::move(image);
    return reinterpret_cast<HBITMAP>(Add(std::move(o)));
}

// The context draws into the window's surface image, not on the screen; ReleaseDC shows the
// result. A set hwnd also marks it as a window context, in which SelectObject refuses bitmaps.
HDC OpenWindowDc(Window& w) {
    DeviceContext* dc = NewDc();
    dc->hwnd = w.handle;
    Begin(dc, &Surface(w));
    if (w.widget) {
        dc->textColor = w.widget->palette().color(QPalette::WindowText);
        dc->backColor = w.widget->palette().color(QPalette::Window);
        dc->painter->setFont(w.widget->font());
    }
    return reinterpret_cast<HDC>(dc);
}

} // namespace platform::ui::detail

namespace win {

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = Find(hwnd);
    if (!w || !ps)
        return nullptr;
    HDC hdc = OpenWindowDc(*w);
    DeviceContext* dc = ToDc(hdc);
    dc->paintContext = true;
    QRect area = w->invalid.isValid() ? w->invalid : QRect(QPoint(0, 0), Surface(*w).size());
    *ps = PAINTSTRUCT{};
    ps->hdc = hdc;
    // QRect's right() is the last column inside: an area 100 wide from 0 has right() 99, and
    // rcPaint needs 100.
    ps->rcPaint = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    ps->fErase = w->eraseOnPaint ? TRUE : FALSE;
    // The background is erased before the caller paints. save and restore keep painter settings
    // changed by the erase handler from leaking into the caller's drawing.
    if (w->eraseOnPaint) {
        dc->painter->save();
        dc->painter->setClipRect(area);
        if (!Deliver(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) && w->cls->wc.hbrBackground == nullptr && !w->isDialog) {
            // Nothing erased: the procedure paints everything itself.
        }
        dc->painter->restore();
    }
    dc->painter->setClipRect(area);
    w->invalid = QRect();
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps)
        ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? OpenWindowDc(*w) : nullptr;
}

// The window comes from the context, not from the argument. Its handle is copied first because
// FreeDc deletes the context, and freeing ends the painter before the surface is shown.
int ReleaseDC(HWND, HDC hdc) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc)
        return 0;
    HWND h = dc->hwnd;
    FreeDc(dc);
    if (Window* w = Find(h))
        ShowSurface(*w);
    return 1;
}

// A null window means all of them. Qt's update schedules a repaint and returns, so nothing is
// drawn during the call. An erase request stays set when a later call asks for none.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        for (HWND h : AllWindows())
            InvalidateRect(h, nullptr, erase);
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return FALSE;
    w->eraseOnPaint = w->eraseOnPaint || erase;
    if (rect)
        w->widget->update(ToRect(rect));
    else
        w->widget->update();
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    w->invalid = QRect();
    return TRUE;
}

// Paints now instead of waiting for the event loop. repaint serves windows that are on screen and
// built-in controls; in the other case the painting flag stops a WM_PAINT handler that calls
// UpdateWindow from entering itself.
BOOL UpdateWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return FALSE;
    if (!w->widget->isVisible())
        return TRUE;
    if (w->widget->testAttribute(Qt::WA_Mapped) || !w->procWidget) {
        w->widget->repaint();
    } else if (!w->painting) {
        // Not on screen yet: the procedure still paints its surface now, as the caller expects.
        w->painting = true;
        Deliver(*w, WM_PAINT, 0, 0);
        w->painting = false;
        w->invalid = QRect();
        w->widget->update();
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags) {
    if (flags & RDW_INVALIDATE)
        InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_UPDATENOW)
        UpdateWindow(hwnd);
    return TRUE;
}

// A memory context needs something to paint on before a bitmap is selected, so it starts with a
// black 1 by 1 bitmap of its own. SelectObject hands that one back as the previous object, and
// selecting it again releases the caller's bitmap.
HDC CreateCompatibleDC(HDC) {
    DeviceContext* dc = NewDc();
    auto own = std::make_unique<GdiObject>();
    own->kind = GdiObject::Bitmap;
    own->stock = true;
    own->image = QImage(1, 1, QImage::Format_RGB32);
    own->image.fill(Qt::black);
    dc->ownBitmap = Add(std::move(own));
    dc->bitmap = dc->ownBitmap;
    Begin(dc, &dc->bitmap->image);
    return reinterpret_cast<HDC>(dc);
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc)
        return FALSE;
    FreeDc(dc);
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return NewBitmap(std::move(image));
}

// The pixels are read as rows of 32-bit values without padding: in a 3 by 2 bitmap the second row
// starts at bits + 3. The alpha byte is kept and takes part when StretchBlt draws the bitmap with
// SourceOver. Null bits give black.
HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* bits) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    QImage image(width, height, QImage::Format_ARGB32);
    if (bits) {
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), bits + static_cast<size_t>(y) * static_cast<size_t>(width),
                        static_cast<size_t>(width) * 4);
    } else {
        image.fill(Qt::black);
    }
    return NewBitmap(std::move(image));
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
    GdiObject* o = ToObject(object);
    if (!o || !out)
        return 0;
    if (o->kind == GdiObject::Bitmap && size >= static_cast<int>(sizeof(BITMAP))) {
        BITMAP b;
        b.bmWidth = o->image.width();
        b.bmHeight = o->image.height();
        b.bmWidthBytes = static_cast<LONG>(o->image.bytesPerLine());
        b.bmBits = nullptr;
        std::memcpy(out, &b, sizeof b);
        return static_cast<int>(sizeof b);
    }
    return 0;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    return StretchBlt(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

// BLACKNESS and WHITENESS are handled before the source is looked up, so src may be null for them.
// SRCCOPY and codes without a case draw with SourceOver.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    DeviceContext* d = ToDc(dst);
    if (!d || !d->painter)
        return FALSE;
    QRect target(x, y, width, height);
    if (rop == BLACKNESS || rop == WHITENESS) {
        d->painter->fillRect(target, rop == BLACKNESS ? Qt::black : Qt::white);
        return TRUE;
    }
    DeviceContext* s = ToDc(src);
    if (!s || !s->target)
        return FALSE;
    QImage copy = s->target->copy(srcX, srcY, srcWidth, srcHeight); // the source may be the target
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (rop) {
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; break;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    default: break;
    }
    QPainter::CompositionMode old = d->painter->compositionMode();
    d->painter->setCompositionMode(mode);
    d->painter->drawImage(target, copy);
    d->painter->setCompositionMode(old);
    return TRUE;
}

namespace {

// The DIB as an image (top-down, 32-bit), or a null image for a header that
// cannot be read. Sizes are checked before any pixel is touched.
QImage DibImage(const void* bits, const BITMAPINFO* info) {
    if (!bits || !info)
        return {};
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A negative height marks a top-down image. The lower bound is tested before the sign is
    // flipped below, so the resulting height is at most 16384.
    if (h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biWidth > 16384 || h.biHeight > 16384 || h.biHeight < -16384)
        return {};
    int width = h.biWidth;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool bottomUp = h.biHeight > 0;
    // DIB rows are padded to four bytes. Three pixels of 24 bits are 9 bytes: (72 + 31) / 32 is 3,
    // times 4 gives a stride of 12.
    size_t stride = ((static_cast<size_t>(width) * h.biBitCount + 31) / 32) * 4;
    QImage image(width, height, QImage::Format_RGB32);
    const auto* src = static_cast<const unsigned char*>(bits);
    for (int row = 0; row < height; ++row) {
        // For bottom-up data of height 4, row 0 reads stored row 3. Pixels are stored blue, green,
        // red; a fourth byte is ignored.
        const unsigned char* line = src + stride * static_cast<size_t>(bottomUp ? height - 1 - row : row);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = line + static_cast<size_t>(x) * (h.biBitCount / 8);
            out[x] = qRgb(p[2], p[1], p[0]);
        }
    }
    return image;
}

} // namespace

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT, DWORD) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc || !dc->painter)
        return 0;
    QImage image = DibImage(bits, info);
    if (image.isNull())
        return 0;
    // Source coordinates of a DIB count from its bottom row when it is stored bottom-up.
    int top = info->bmiHeader.biHeight > 0 ? image.height() - srcY - srcHeight : srcY;
    // In a bottom-up DIB 100 rows high, srcY 10 and srcHeight 20 give top 70.
    dc->painter->drawImage(QRect(x, y, width, height), image, QRect(srcX, top, srcWidth, srcHeight));
    return srcHeight;
}

// bits must hold the whole DIB, since the first-scan argument is not used and the scan count
// serves as the return value alone. A height of 0 counts as failure.
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT, UINT scanLines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
    if (!StretchDIBits(hdc, x, y, static_cast<int>(width), static_cast<int>(height), srcX, srcY,
                       static_cast<int>(width), static_cast<int>(height), bits, info, usage, SRCCOPY))
        return 0;
    return static_cast<int>(scanLines);
}

HGDIOBJ GetStockObject(int index) { return reinterpret_cast<HGDIOBJ>(Stock(index)); }

HBRUSH CreateSolidBrush(COLORREF color) {
    auto o = std::make_unique<GdiObject>();
    o->color = ToColor(color);
    return reinterpret_cast<HBRUSH>(Add(std::move(o)));
}

// Brushes are cached per index and flagged stock, so DeleteObject refuses them and the cached
// handles stay valid. The colour is the one in force at the first request.
HBRUSH GetSysColorBrush(int index) {
    static std::map<int, HBRUSH>* brushes = new std::map<int, HBRUSH>;
    HBRUSH& b = (*brushes)[index];
    if (!b) {
        b = CreateSolidBrush(GetSysColor(index));
        ToObject(reinterpret_cast<HGDIOBJ>(b))->stock = true;
    }
    return b;
}

// The width is stored as given; PenOf raises it to at least 1. Styles without a case here become
// solid lines.
HPEN CreatePen(int style, int width, COLORREF color) {
    auto o = std::make_unique<GdiObject>();
    o->kind = GdiObject::Pen;
    o->color = ToColor(color);
    o->penWidth = width;
    o->nullStyle = style == PS_NULL;
    o->penStyle = style == PS_DASH ? Qt::DashLine : style == PS_DOT ? Qt::DotLine : style == PS_DASHDOT ? Qt::DashDotLine : Qt::SolidLine;
    return reinterpret_cast<HPEN>(Add(std::move(o)));
}

// Starts from the application font, which fills in for a null or empty face and a height of 0. The
// sign of height is dropped, so -12 and 12 both give 12 pixels. Weight 700 and up is bold; 600 is
// not.
HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD underline, DWORD strikeOut, DWORD,
                  DWORD, DWORD, DWORD, DWORD, LPCSTR faceName) {
    auto o = std::make_unique<GdiObject>();
    o->kind = GdiObject::Font;
    QFont f = QApplication::font();
    if (faceName && *faceName)
        f.setFamily(QString::fromLatin1(faceName));
    if (height != 0)
        f.setPixelSize(std::abs(height));
    if (weight >= 700)
        f.setBold(true);
    f.setItalic(italic != 0);
    f.setUnderline(underline != 0);
    f.setStrikeOut(strikeOut != 0);
    o->font = f;
    return reinterpret_cast<HFONT>(Add(std::move(o)));
}

// Returns the object it replaces, so the caller can put it back. Brush and pen are read when a
// figure is drawn, while a font is handed to the painter at once. A bitmap redirects the context:
// Begin ends the painter on the old image and starts one on the new.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* dc = ToDc(hdc);
    GdiObject* o = ToObject(object);
    if (!dc || !o)
        return nullptr;
    GdiObject* old = nullptr;
    switch (o->kind) {
    case GdiObject::Brush:
        old = dc->brush;
        dc->brush = o;
        break;
    case GdiObject::Pen:
        old = dc->pen;
        dc->pen = o;
        break;
    case GdiObject::Font:
        old = dc->font;
        dc->font = o;
        if (dc->painter)
            dc->painter->setFont(o->font);
        break;
    case GdiObject::Bitmap:
        if (dc->hwnd)
            return nullptr; // only memory contexts hold bitmaps
        old = dc->bitmap;
        // selectedIn counts the contexts that hold a bitmap and blocks DeleteObject. The count
        // drops before it rises, so selecting the same bitmap again leaves it unchanged.
        if (old && old != dc->ownBitmap)
            --old->selectedIn;
        dc->bitmap = o;
        if (o != dc->ownBitmap)
            ++o->selectedIn;
        Begin(dc, &o->image);
        break;
    }
    return reinterpret_cast<HGDIOBJ>(old);
}

// Bitmaps still selected are refused, because a painter is open on their image; pens, brushes and
// fonts are swapped out instead. Stock may add to the object registry during the loop, but the
// loop walks the contexts, so its iterator stays valid.
BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* o = ToObject(object);
    if (!o || o->stock || o->selectedIn > 0)
        return FALSE;
    for (DeviceContext* dc : contexts()) {
        // A deleted brush, pen or font selected somewhere falls back to the stock one.
        if (dc->brush == o)
            dc->brush = Stock(WHITE_BRUSH);
        if (dc->pen == o)
            dc->pen = Stock(BLACK_PEN);
        if (dc->font == o)
            dc->font = Stock(DEFAULT_GUI_FONT);
    }
    objects().erase(o);
    delete o;
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = ToDc(hdc);
    GdiObject* b = ToObject(reinterpret_cast<HGDIOBJ>(brush));
    if (!dc || !rect || !dc->painter)
        return 0;
    if (!b) {
        // A system colour index plus one stands for that colour's brush.
        std::uintptr_t v = reinterpret_cast<std::uintptr_t>(brush);
        // Value 6 stands for index 5. Zero is left out, so a null brush paints nothing, and the
        // call still returns 1.
        if (v >= 1 && v <= 31)
            b = ToObject(reinterpret_cast<HGDIOBJ>(GetSysColorBrush(static_cast<int>(v - 1))));
    }
    if (!b || b->nullStyle)
        return 1;
    dc->painter->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top), b->color);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = ToDc(hdc);
    GdiObject* b = ToObject(reinterpret_cast<HGDIOBJ>(brush));
    if (!dc || !rect || !b || !dc->painter)
        return 0;
    dc->painter->save();
    dc->painter->setPen(QPen(b->color, 1));
    dc->painter->setBrush(Qt::NoBrush);
    dc->painter->drawRect(ToRect(rect));
    dc->painter->restore();
    return 1;
}

namespace {

// Draws a figure outlined with the context's pen and filled with its brush, in
// a box whose right and bottom edges lie just outside it.
template <class Draw>
BOOL DrawFigure(HDC hdc, int left, int top, int right, int bottom, Draw draw) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc || !dc->painter)
        return FALSE;
    dc->painter->save();
    dc->painter->setPen(PenOf(dc));
    dc->painter->setBrush(BrushOf(dc->brush));
    draw(*dc->painter, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    dc->painter->restore();
    return TRUE;
}

} // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return DrawFigure(hdc, left, top, right, bottom, [](QPainter& p, const QRect& box) { p.drawRect(box); });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return DrawFigure(hdc, left, top, right, bottom, [](QPainter& p, const QRect& box) { p.drawEllipse(box); });
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = POINT{dc->position.x(), dc->position.y()};
    dc->position = QPoint(x, y);
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc || !dc->painter)
        return FALSE;
    dc->painter->save();
    dc->painter->setPen(PenOf(dc));
    dc->painter->drawLine(dc->position, QPoint(x, y));
    dc->painter->restore();
    dc->position = QPoint(x, y);
    return TRUE;
}

// Leaves the current position at the last point. Fewer than two points draw nothing and give
// FALSE.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
    if (!points || count < 2)
        return FALSE;
    MoveToEx(hdc, points[0].x, points[0].y, nullptr);
    for (int i = 1; i < count; ++i)
        LineTo(hdc, points[i].x, points[i].y);
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc || !dc->target || !dc->target->rect().contains(x, y))
        return static_cast<COLORREF>(-1);
    dc->painter->fillRect(x, y, 1, 1, ToColor(color));
    return color;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc || !dc->target || !dc->target->rect().contains(x, y))
        return static_cast<COLORREF>(0xFFFFFFFF);
    // Finish pending drawing so the pixel read is current.
    dc->painter->end();
    COLORREF c = FromColor(QColor(dc->target->pixel(x, y)));
    // The painter was ended for the read; without a new one, later drawing on this context would
    // fail.
    Begin(dc, dc->target);
    return c;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc || !rect || !dc->painter)
        return FALSE;
    dc->painter->save();
    dc->painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    dc->painter->setBrush(Qt::NoBrush);
    dc->painter->drawRect(ToRect(rect));
    dc->painter->restore();
    return TRUE;
}

// y is the top of the text, but drawText wants the baseline: at y 10 with an ascent of 12 it draws
// at 22. In OPAQUE mode the text's box is filled first, so the background lies behind the letters.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc || !text || !dc->painter)
        return FALSE;
    QString s = ToQ(text, length);
    QFontMetrics fm(dc->painter->font());
    QRect box(x, y, fm.horizontalAdvance(s), fm.height());
    if (dc->backMode == OPAQUE)
        dc->painter->fillRect(box, dc->backColor);
    dc->painter->save();
    dc->painter->setPen(dc->textColor);
    dc->painter->drawText(QPoint(x, y + fm.ascent()), s);
    dc->painter->restore();
    return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR text, int length, RECT* rect, UINT format) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc || !text || !rect || !dc->painter)
        return 0;
    QString s = ToQ(text, length < 0 ? -1 : length);
    int flags = 0;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_SINGLELINE)
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    QFontMetrics fm(dc->painter->font());
    // Shortened before measuring, so the bounds and the returned height belong to the text with
    // its ellipsis.
    if (format & DT_END_ELLIPSIS)
        s = fm.elidedText(s, Qt::ElideRight, r.width());
    QRect bound = fm.boundingRect(r, flags, s);
    // Measures without drawing. Left and top stay: from (10, 20), text 80 by 16 sets right to 90
    // and bottom to 36.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + bound.width();
        rect->bottom = rect->top + bound.height();
        return bound.height();
    }
    if (dc->backMode == OPAQUE)
        dc->painter->fillRect(bound.intersected(r), dc->backColor);
    dc->painter->save();
    dc->painter->setPen(dc->textColor);
    // IntersectClip narrows the clip that is already set; replacing it would let text spill
    // outside the area given by BeginPaint.
    if (!(format & DT_NOCLIP))
        dc->painter->setClipRect(r, Qt::IntersectClip);
    dc->painter->drawText(r, flags, s);
    dc->painter->restore();
    return bound.height();
}

// Works without a valid context, using the application font. The height is the font's line height,
// whatever the text.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size) {
    DeviceContext* dc = ToDc(hdc);
    if (!size || !text)
        return FALSE;
    QFont f = dc && dc->painter ? dc->painter->font() : QApplication::font();
    QFontMetrics fm(f);
    QString s = ToQ(text, length);
    size->cx = fm.horizontalAdvance(s);
    size->cy = fm.height();
    return TRUE;
}

namespace {

// Sets one of a context's colours; returns the one it replaces (0 without a context).
COLORREF ReplaceColor(HDC hdc, QColor DeviceContext::*field, COLORREF color) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc)
        return 0;
    COLORREF old = FromColor(dc->*field);
    dc->*field = ToColor(color);
    return old;
}

} // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) { return ReplaceColor(hdc, &DeviceContext::textColor, color); }

COLORREF SetBkColor(HDC hdc, COLORREF color) { return ReplaceColor(hdc, &DeviceContext::backColor, color); }

// The mode is stored unchecked. The text calls fill the background for OPAQUE alone; other values
// behave as transparent.
int SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = ToDc(hdc);
    if (!dc)
        return 0;
    int old = dc->backMode;
    dc->backMode = mode;
    return old;
}

} // namespace win
