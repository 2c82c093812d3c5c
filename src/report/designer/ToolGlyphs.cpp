/*
 * Draws small toolbar icons in code, choosing the picture by button name. ToolGlyph looks the name
 * up in a table of drawing functions, gives the one it finds a painter on an empty 16 by 16 pixmap
 * and wraps the result in an icon. All drawings use the same pixel grid, and later shapes cover
 * earlier ones, so the order of calls within a drawing matters. The helpers leave their pen and
 * brush set, and a drawing that goes on after one must choose its own.
 */
#include "report/designer/ToolGlyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace report::designer {

namespace {

const QColor kInk(0x20, 0x20, 0x20), kPaper(Qt::white), kBlue(0x20, 0x50, 0xB0), kRed(0xC0, 0x20, 0x20),
    kGreen(0x20, 0x80, 0x30), kYellow(0xE8, 0xC0, 0x40);

// The one-pixel outline adds a column and a row to the given size: x 3, y 1, 10 by 14 covers
// columns 3 to 13 and rows 1 to 15, the last row of the pixmap.
void Sheet(QPainter& p, int x, int y, int w, int h) {
  p.setPen(kInk);
  p.setBrush(kPaper);
  p.drawRect(x, y, w, h);
}

// Centred on 12, 12 in the lower right corner, and drawn last so that it lies over the picture it
// marks.
void Plus(QPainter& p, QColor c) {
  p.setPen(QPen(c, 2));
  p.drawLine(12, 9, 12, 15);
  p.drawLine(9, 12, 15, 12);
}

void Arrow(QPainter& p, bool back) {
  QPainterPath path;
  p.setPen(QPen(kBlue, 2));
  // An open path is still filled when a brush is set, so the curve is drawn without one and only
  // the head gets the blue fill.
  p.setBrush(Qt::NoBrush);
  if (back) {
    path.moveTo(13, 13);
    path.cubicTo(14, 5, 6, 4, 4, 9);
    p.drawPath(path);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygon({QPoint(2, 5), QPoint(7, 9), QPoint(2, 11)}));
  } else {
    // The mirror image of the other branch, each x becoming 16 - x (13 to 3, 7 to 9). A change to
    // one arrow needs the same change to the other.
    path.moveTo(3, 13);
    path.cubicTo(2, 5, 10, 4, 12, 9);
    p.drawPath(path);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygon({QPoint(14, 5), QPoint(9, 9), QPoint(14, 11)}));
  }
}

using Drawing = std::function<void(QPainter&)>;

// Built on the first call and kept from then on. Names must match exactly, including case.
const QHash<QString, Drawing>& Drawings() {
  static const QHash<QString, Drawing> drawings{
      {"FileBtn1", [](QPainter& p) { Sheet(p, 3, 1, 10, 14); }},
      {"FileBtn2",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kYellow);
         p.drawRect(1, 4, 13, 10);
         p.drawRect(1, 2, 5, 2);
       }},
      {"FileBtn3",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kBlue);
         p.drawRect(1, 1, 14, 14);
         p.setBrush(kPaper);
         p.drawRect(4, 1, 8, 5);
         p.drawRect(3, 9, 10, 6);
       }},
      {"FileBtn4",
       [](QPainter& p) {
         Sheet(p, 1, 1, 10, 13);
         p.setPen(QPen(kInk, 2));
         // Sheet left its paper brush set; without this the ring would be filled and hide the page
         // behind it.
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(7, 7, 5, 5);
         p.drawLine(12, 12, 15, 15);
       }},
      {"CutB",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.drawLine(5, 1, 10, 10);
         p.drawLine(10, 1, 5, 10);
         p.setPen(QPen(kRed, 2));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(1, 10, 4, 4);
         p.drawEllipse(10, 10, 4, 4);
       }},
      {"CopyB",
       [](QPainter& p) {
         Sheet(p, 1, 1, 8, 10);
         Sheet(p, 6, 5, 8, 10);
       }},
      {"PstB",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kYellow);
         p.drawRect(1, 2, 10, 13);
         p.setBrush(kInk);
         p.drawRect(4, 1, 4, 2);
         Sheet(p, 7, 7, 7, 8);
       }},
      {"UndoB", [](QPainter& p) { Arrow(p, true); }},
      {"RedoB", [](QPainter& p) { Arrow(p, false); }},
      {"ZB1",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kPaper);
         p.drawRect(1, 1, 9, 9);
         p.setBrush(kBlue);
         p.drawRect(5, 5, 9, 9);
       }},
      {"ZB2",
       [](QPainter& p) {
         p.setPen(kInk);
         // The same two squares in the same order as in ZB1 with the colours swapped, so here the
         // blue one lies behind.
         p.setBrush(kBlue);
         p.drawRect(1, 1, 9, 9);
         p.setBrush(kPaper);
         p.drawRect(5, 5, 9, 9);
       }},
      {"SelAllB",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(1, 1, 13, 13);
         p.setBrush(kBlue);
         // Without an outline each square is exactly 3 by 3 pixels.
         p.setPen(Qt::NoPen);
         p.drawRect(4, 4, 3, 3);
         p.drawRect(9, 8, 3, 3);
       }},
      {"PgB1",
       [](QPainter& p) {
         Sheet(p, 1, 1, 9, 12);
         Plus(p, kGreen);
       }},
      {"PgB4",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kPaper);
         p.drawRect(1, 1, 11, 10);
         p.setBrush(kBlue);
         p.drawRect(1, 1, 11, 2);
         Plus(p, kGreen);
       }},
      {"PgB2",
       [](QPainter& p) {
         Sheet(p, 1, 1, 9, 12);
         p.setPen(QPen(kRed, 2));
         p.drawLine(9, 9, 15, 15);
         p.drawLine(15, 9, 9, 15);
       }},
      {"PgB3",
       [](QPainter& p) {
         Sheet(p, 3, 1, 10, 14);
         p.setPen(kBlue);
         // Gives three lines, at 4, 7 and 10; the next step, 13, is past the limit.
         for (int y = 4; y <= 12; y += 3) p.drawLine(5, y, 11, y);
       }},
      {"GB1",
       [](QPainter& p) {
         p.setPen(kInk);
         // Points at 2, 6, 10 and 14 both ways, 16 in all; GB2 and GB3 repeat this grid.
         for (int y = 2; y < 16; y += 4)
           for (int x = 2; x < 16; x += 4) p.drawPoint(x, y);
       }},
      {"GB2",
       [](QPainter& p) {
         p.setPen(kInk);
         for (int y = 2; y < 16; y += 4)
           for (int x = 2; x < 16; x += 4) p.drawPoint(x, y);
         p.setBrush(kRed);
         p.setPen(Qt::NoPen);
         // Covers pixels 6 to 10 both ways, and with them the four middle points.
         p.drawRect(6, 6, 5, 5);
       }},
      {"GB3",
       [](QPainter& p) {
         p.setPen(kInk);
         for (int y = 2; y < 16; y += 4)
           for (int x = 2; x < 16; x += 4) p.drawPoint(x, y);
         p.setPen(kBlue);
         p.setBrush(Qt::NoBrush);
         // The outline runs from 2 to 10, so its sides pass through the grid points.
         p.drawRect(2, 2, 8, 8);
       }},
      {"HelpBtn",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kYellow);
         p.drawEllipse(1, 1, 13, 13);
         QFont f = p.font();
         // Sized in pixels, so the sign fits the circle whatever the screen's resolution.
         f.setPixelSize(11);
         f.setBold(true);
         p.setFont(f);
         p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
       }},
      {"InsertFieldsBtn",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kYellow);
         p.drawEllipse(1, 1, 10, 4);
         p.drawRect(1, 3, 10, 9);
         p.drawEllipse(1, 10, 10, 4);
         Plus(p, kGreen);
       }},
  };
  return drawings;
}

}  // namespace

QIcon ToolGlyph(const QString& buttonName) {
  const auto it = Drawings().find(buttonName);
  if (it == Drawings().end()) return {};
  QPixmap glyph(16, 16);
  // A new pixmap has undefined contents, and the drawings do not cover all of it.
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  (*it)(p);
  // Painting has to end before the pixmap is copied into the icon.
  p.end();
  return QIcon(glyph);
}

}  // namespace report::designer
