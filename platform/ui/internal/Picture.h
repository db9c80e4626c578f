#pragma once
// Inside of the windowing layer: the pictures of the resource script. A
// picture is an icon of the desktop's icon theme (the first of its names that
// the theme has), or a drawing of its own in a few vector commands, or both:
// the drawing then stands in where the theme has none of the names.
//
//   THEME "document-open", "folder-open"     theme icon names, tried in order
//   SIZE 16, 16                              the drawing's own coordinate space
//   PEN 0x404040, 1.5 | PEN NONE             outline colour and width
//   BRUSH 0x7FB04F | BRUSH 0xRRGGBB, 0xRRGGBB | BRUSH NONE
//                                            fill: one colour, or a top-to-bottom gradient
//   RECT x, y, w, h [, radius]
//   ELLIPSE cx, cy, rx, ry
//   POLYGON x, y, x, y, ...                  closed and filled
//   LINE x, y, x, y, ...                     open, outline only
//   PIE cx, cy, r, start, span               degrees, counter-clockwise from 3 o'clock
//   ARC cx, cy, r, start, span
//   TEXT x, y, w, h, size, "text" [, BOLD]   centred in the box
//
// Numbers are decimals in the drawing's coordinates; the picture is scaled to
// whatever size it is drawn at.
#include "platform/ui/Windows.h"

#include <QIcon>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace platform::ui {

struct Picture {
    QStringList themeNames;
    std::vector<std::string> commands;
    QSizeF designSize{16, 16};
    bool hasSize = false; // the picture gave its SIZE
    bool empty() const { return themeNames.isEmpty() && commands.empty(); }
};

// Reads a picture from lines of a resource block: THEME, SIZE and the drawing
// commands; other lines are ignored.
Picture ParsePicture(const std::vector<std::string>& lines);
// The lines of a block's text, trimmed, comments removed, blank lines dropped.
std::vector<std::string> BlockLines(const std::string& text);

// The picture at the size: the theme's icon when it has one of the names, else
// the drawing (transparent where nothing is drawn); null when neither exists.
QImage RenderPicture(const Picture& picture, QSize size);
// Whether the desktop theme has one of the picture's names.
bool ThemeHasPicture(const Picture& picture);

// An ICON block of the resource script as a Qt icon (null when there is none).
QIcon IconResource(const char* name);
// What an HICON stands for: an ICON resource (LoadIconA with a resource name),
// else a BITMAP resource of that number, else a bitmap handle.
QIcon IconOf(win::HICON icon);

} // namespace platform::ui
