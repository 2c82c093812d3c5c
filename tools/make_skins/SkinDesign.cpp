/*
 * Draws a complete skin from a small set of colours. ShippedSkins expands ten base colours per
 * skin into a SkinScheme, and DrawSkin turns a scheme into a list of named colours, bitmaps,
 * integers and flags. The drawing helpers share one convention: images have no alpha, and kKey
 * marks the pixels to be seen through, so shapes over it must have hard edges. Several bitmaps are
 * strips of equal frames side by side, whose order and size are fixed by the loops that draw them.
 */
#include "SkinDesign.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace skinmaker {

namespace {

const QColor kKey(255, 0, 255);  // the transparent colour of every skin bitmap

// RGB32 stores no alpha, so whatever a helper leaves unpainted stays in `fill`; with the default
// that means transparent.
QImage Blank(int w, int h, const QColor& fill = kKey) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

// A drawing made anti-aliased on a transparent canvas, put on the key colour: an edge pixel
// is either drawn in full or left transparent, never blended toward the key colour.
QImage OverKey(const QImage& argb) {
  QImage image = Blank(argb.width(), argb.height());
  const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      const QRgb c = src.pixel(x, y);
      // The cut is at half coverage: alpha 128 is written as a fully opaque pixel, 127 leaves the
      // key colour. pixel() returns the colour unpremultiplied, so a half-covered edge keeps its
      // full brightness.
      if (qAlpha(c) >= 128) image.setPixel(x, y, qRgb(qRed(c), qGreen(c), qBlue(c)));
    }
  return image;
}

void VGradient(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom) {
  // The axis runs straight down the left edge, so the colour depends on the row alone.
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(r, g);
}

// Title pieces: gradient body, a light line under the top edge, rounded outer corners.
QImage TitlePiece(const SkinScheme& s, int w, int h, bool roundLeft, bool roundRight) {
  QImage image = Blank(w, h);
  // Antialiasing stays off here: a pixel on the curve is either gradient or exactly kKey, whereas
  // a blended one would no longer match the key and would show as a pink fringe.
  QPainter p(&image);
  QPainterPath path;
  const qreal r = 6;
  path.moveTo(roundLeft ? r : 0, 0);
  path.lineTo(roundRight ? w - r : w, 0);
  if (roundRight) path.quadTo(w, 0, w, r);
  path.lineTo(w, h);
  path.lineTo(0, h);
  if (roundLeft) {
    path.lineTo(0, r);
    path.quadTo(0, 0, r, 0);
  }
  path.closeSubpath();
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, s.titleTop.lighter(125));
  g.setColorAt(0.45, s.titleTop);
  g.setColorAt(1, s.titleBottom);
  p.fillPath(path, g);
  p.setPen(s.frame);
  // The straight outlines stop where the curve begins. With a radius of 6, a left piece 30 wide
  // has its side line from row 6 down and its top line from x 6 to 29; a right piece 40 wide has
  // its top line from x 0 to 33.
  if (roundLeft) p.drawLine(0, int(r), 0, h - 1);
  if (roundRight) p.drawLine(w - 1, int(r), w - 1, h - 1);
  p.drawLine(roundLeft ? int(r) : 0, 0, roundRight ? w - int(r) - 1 : w - 1, 0);
  p.setPen(s.titleTop.lighter(150));
  p.drawLine(roundLeft ? int(r) : 0, 1, roundRight ? w - int(r) - 1 : w - 1, 1);
  return image;
}

// Caption buttons: 18 frames of 18 x 18 (1-3 plain, 4-6 help, 7-9 maximise, 10-12 restore,
// 13-15 minimise, 16-18 close), each as normal, hot and pressed.
QImage CaptionButtons(const SkinScheme& s) {
  const int n = 18, size = 18;
  // These shapes are drawn antialiased, which needs real alpha; OverKey then reduces the strip to
  // hard edges on the key colour.
  QImage canvas(n * size, size, QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  for (int frame = 1; frame <= n; ++frame) {
    // Frames count from 1 to match the list above. Frame 8 gives kind 2 and state 1, the hot
    // maximise button.
    const int kind = (frame - 1) / 3, state = (frame - 1) % 3;
    // The half pixel puts the one-pixel outline on pixel centres, so its straight sides stay
    // sharp. Frame 2 gets a box from x 19.5 to 34.5, inside its cell of 18 to 35.
    const QRectF box((frame - 1) * size + 1.5, 1.5, size - 3, size - 3);
    // The close button is the same red in every scheme; the other faces follow the title colour.
    QColor face = kind == 5 ? QColor(0xC8, 0x3C, 0x32) : s.titleBottom.lighter(115);
    if (state == 1) face = face.lighter(130);
    if (state == 2) face = face.darker(130);
    QPainterPath path;
    path.addRoundedRect(box, 3, 3);
    p.fillPath(path, face);
    p.setPen(QPen(s.frame, 1));
    p.drawPath(path);
    p.setPen(QPen(Qt::white, 2));
    const QPointF c = box.center();
    switch (kind) {
      case 1: p.drawText(box, Qt::AlignCenter, QStringLiteral("?")); break;
      case 2: p.drawRect(QRectF(c.x() - 4, c.y() - 4, 8, 7)); break;
      case 3:
        p.drawRect(QRectF(c.x() - 4, c.y() - 2, 6, 5));
        // The window behind is an open line along its top and right side only, thinner than the
        // front one, so the two stay distinct in so few pixels.
        p.setPen(QPen(Qt::white, 1.2));
        p.drawPolyline(QPolygonF({{c.x() - 2, c.y() - 4}, {c.x() + 4, c.y() - 4},
                                  {c.x() + 4, c.y() + 1}}));
        break;
      case 4: p.drawLine(QPointF(c.x() - 4, c.y() + 3), QPointF(c.x() + 4, c.y() + 3)); break;
      case 5:
        p.drawLine(QPointF(c.x() - 4, c.y() - 4), QPointF(c.x() + 4, c.y() + 4));
        p.drawLine(QPointF(c.x() + 4, c.y() - 4), QPointF(c.x() - 4, c.y() + 4));
        break;
      // Kind 0 lands here: the plain frames carry a face and no glyph.
      default: break;
    }
  }
  // Painting must be finished before OverKey reads the canvas.
  p.end();
  return OverKey(canvas);
}

QImage SideBorder(const SkinScheme& s, bool left) {
  QImage image = Blank(4, 12);
  QPainter p(&image);
  // Listed from the outer edge inward; the right border mirrors them through 3 - i, so the frame
  // colour is outermost on both sides.
  const QColor cols[4] = {s.frame, s.titleBottom, s.titleBottom.lighter(130), s.form.darker(110)};
  for (int i = 0; i < 4; ++i) p.fillRect(left ? i : 3 - i, 0, 1, 12, cols[i]);
  return image;
}

QImage BottomBorder(const SkinScheme& s) {
  QImage image = Blank(36, 4);
  QPainter p(&image);
  // Listed from the form downward, the reverse of the side borders, so the frame colour again ends
  // up outermost.
  const QColor rows[4] = {s.form.darker(110), s.titleBottom.lighter(130), s.titleBottom, s.frame};
  for (int i = 0; i < 4; ++i) p.fillRect(0, i, 36, 1, rows[i]);
  // The ends carry the side borders' columns down to the corner.
  for (int i = 0; i < 4; ++i) {
    const QColor side[4] = {s.frame, s.titleBottom, s.titleBottom.lighter(130), s.form.darker(110)};
    // Column i covers 4 - i rows: column 0 runs all four, column 3 only the first. That cuts the
    // corner on a diagonal where each side colour meets the bottom row of the same colour, so the
    // lines turn the corner unbroken. 35 - i mirrors it at the right end.
    p.fillRect(i, 0, 1, 4 - i, side[i]);
    p.fillRect(35 - i, 0, 1, 4 - i, side[i]);
  }
  return image;
}

QImage CheckMark(const QColor& colour, const QColor& background, int size = 16) {
  QImage image = Blank(size, size, background);
  QPainter p(&image);
  p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The points are laid out on a 16-pixel grid and scaled: at size 32, k is 2 and the stroke
  // starts at (7, 16). The pen width is not scaled.
  const qreal k = size / 16.0;
  p.drawPolyline(QPolygonF({{3.5 * k, 8 * k}, {6.5 * k, 11 * k}, {12.5 * k, 4.5 * k}}));
  return image;
}

// Push button: three frames (normal, hot, pressed) of 16 x 22, rounded, key-coloured corners.
QImage ButtonFrames(const SkinScheme& s) {
  const int w = 16, h = 22;
  QImage image = Blank(3 * w, h);
  QPainter p(&image);
  for (int state = 0; state < 3; ++state) {
    // The hot face is tinted with the accent at its lower end; the pressed one puts the darker
    // colour on top, so the light seems to come from below and the button looks pushed in.
    QColor top = s.buttonTop, bottom = s.buttonBottom;
    if (state == 1) { top = top.lighter(108); bottom = s.accent.lighter(160); }
    if (state == 2) { top = s.buttonBottom.darker(108); bottom = s.buttonTop; }
    const QRect r(state * w, 0, w, h);
    VGradient(p, r.adjusted(1, 1, -1, -1), top, bottom);
    p.setPen(state == 0 ? s.controlBorder : s.accent);
    // The outline stops two pixels short of each corner, and the single points drawn below close
    // the gap diagonally. In the top left corner (0,0), (1,0) and (0,1) therefore keep the key
    // colour, and the other corners match.
    p.drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
    p.drawLine(r.left() + 2, r.bottom(), r.right() - 2, r.bottom());
    p.drawLine(r.left(), r.top() + 2, r.left(), r.bottom() - 2);
    p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom() - 2);
    p.drawPoint(r.left() + 1, r.top() + 1);
    p.drawPoint(r.right() - 1, r.top() + 1);
    p.drawPoint(r.left() + 1, r.bottom() - 1);
    p.drawPoint(r.right() - 1, r.bottom() - 1);
  }
  return image;
}

// Check box: checked, grayed, unchecked enabled (1-3), then the same disabled (4-6).
QImage CheckBoxFrames(const SkinScheme& s) {
  const int n = 13;
  QImage image = Blank(6 * n, n);
  QPainter p(&image);
  for (int f = 0; f < 6; ++f) {
    const bool enabled = f < 3;
    // Frame 4 is disabled with state 1, the disabled grayed box.
    const int state = f % 3;
    const QRect r(f * n, 0, n, n);
    // The whole cell is filled with the border colour and the face is laid over it one pixel in,
    // which leaves the border. No pixel of this strip stays in the key colour.
    p.fillRect(r, s.controlBorder.darker(enabled ? 110 : 90));
    // A disabled box gets s.form at both ends of the gradient, so its face is flat.
    VGradient(p, r.adjusted(1, 1, -1, -1), enabled ? QColor(Qt::white) : s.form,
              enabled ? s.control : s.form);
    const QColor mark = enabled ? s.accent.darker(120) : QColor(0x9A, 0x9A, 0x9A);
    if (state == 0) {
      p.setPen(QPen(mark, 2));
      p.drawPolyline(QPolygon({{r.left() + 3, r.top() + 6}, {r.left() + 5, r.top() + 9},
                               {r.left() + 10, r.top() + 3}}));
    } else if (state == 1) {
      // The grayed state is a solid 7 x 7 block, the 13-pixel cell less 3 on each side.
      p.fillRect(r.adjusted(3, 3, -3, -3), mark);
    }
  }
  return image;
}

// Radio button: enabled checked, enabled unchecked, disabled checked, disabled unchecked.
QImage RadioFrames(const SkinScheme& s) {
  const int n = 13;
  QImage image = Blank(4 * n, n);
  QPainter p(&image);
  for (int f = 0; f < 4; ++f) {
    // Checked frames are the even ones, so frame 2 is disabled and checked.
    const bool enabled = f < 2, checked = f % 2 == 0;
    const QRect r(f * n, 0, n, n);
    p.setPen(s.controlBorder.darker(enabled ? 110 : 90));
    p.setBrush(enabled ? QColor(Qt::white) : s.form);
    // A one-pixel pen draws an outline one pixel larger than its rectangle, so a 12 x 12 rectangle
    // fills the 13-pixel cell. One pixel more would spill into the next frame.
    p.drawEllipse(r.adjusted(0, 0, -1, -1));
    if (checked) {
      p.setPen(Qt::NoPen);
      p.setBrush(enabled ? s.accent.darker(120) : QColor(0x9A, 0x9A, 0x9A));
      // With no pen nothing is added to the size, so this dot is 6 x 6.
      p.drawEllipse(r.adjusted(3, 3, -4, -4));
    }
  }
  return image;
}

// Three frames of 16 x 16 in the order normal, hot, pressed; `up` turns only the triangle.
QImage ArrowButtons(const SkinScheme& s, bool up) {
  const int n = 16;
  QImage image = Blank(3 * n, n);
  QPainter p(&image);
  for (int f = 0; f < 3; ++f) {
    const QRect r(f * n, 0, n, n);
    QColor top = s.buttonTop, bottom = s.buttonBottom;
    if (f == 1) bottom = s.accent.lighter(160);
    // Swapping the two ends of the gradient is what makes the arrow look pressed.
    if (f == 2) std::swap(top, bottom);
    VGradient(p, r, top, bottom);
    p.setPen(s.controlBorder);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(s.controlText);
    // In a 16-pixel cell the integer centre is 7, so the triangle's base runs from 3 to 11.
    const int cx = r.center().x(), cy = r.center().y();
    if (up)
      p.drawPolygon(QPolygon({{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}}));
    else
      p.drawPolygon(QPolygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}}));
  }
  return image;
}

// Scroll thumb, 16 x 30: rounded caps, grip lines in the middle.
QImage ScrollThumb(const SkinScheme& s) {
  // The background is the scroll bar's colour and not the key, which is why antialiasing can be
  // used directly: the rounded edge blends into the colour around it. A change to s.scroll must
  // reach both this bitmap and SKIN2_SCROLLBARCOLOR.
  QImage image = Blank(16, 30, s.scroll);
  QPainter p(&image);
  // The shading runs across the thumb, from left to right, unlike the vertical gradients
  // elsewhere.
  QLinearGradient g(0, 0, 16, 0);
  g.setColorAt(0, s.buttonTop);
  g.setColorAt(1, s.buttonBottom);
  QPainterPath path;
  path.addRoundedRect(QRectF(1.5, 0.5, 13, 29), 3, 3);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(path, g);
  p.setPen(s.controlBorder);
  p.drawPath(path);
  // Switched off again so that the grip lines stay one pixel sharp.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(s.controlBorder.darker(120));
  // Gives three lines, at rows 12, 14 and 16.
  for (int y = 12; y <= 17; y += 2) p.drawLine(5, y, 10, y);
  return image;
}

// Kinds 1 and 4 are the 3-pixel end caps, and only they get a side line; 2 and 3 are 8-pixel
// stretches without sides, so copies can be set next to each other with no seam. Kind 2 is the
// accent-coloured one; the rest share the empty look.
QImage ProgressPiece(const SkinScheme& s, int kind) {
  const int w = (kind == 1 || kind == 4) ? 3 : 8, h = 14;
  QImage image = Blank(w, h);
  QPainter p(&image);
  if (kind == 2)
    VGradient(p, QRectF(0, 0, w, h), s.accent.lighter(140), s.accent);
  else
    VGradient(p, QRectF(0, 0, w, h), s.control, s.form);
  p.setPen(s.controlBorder);
  p.drawLine(0, 0, w - 1, 0);
  p.drawLine(0, h - 1, w - 1, h - 1);
  if (kind == 1) p.drawLine(0, 0, 0, h - 1);
  if (kind == 4) p.drawLine(w - 1, 0, w - 1, h - 1);
  return image;
}

QImage TabFrames(const SkinScheme& s) {
  // Two faces (active, inactive), each three parts of 6 x 22 (left end, middle, right end).
  const int part = 6, h = 22;
  QImage image = Blank(6 * part, h);
  QPainter p(&image);
  for (int face = 0; face < 2; ++face) {
    // A face is drawn in one go, 18 pixels wide, so its three parts fit together when put back
    // side by side.
    const QRect r(face * 3 * part, 0, 3 * part, h);
    // The fill reaches the last row and no bottom line is drawn, leaving the tab open below. The
    // active face fades into s.form, the same colour DrawSkin gives SKIN2_TABCONTROLCOLOR, so it
    // runs into the page under it.
    VGradient(p, r.adjusted(1, 1, -1, 0), face == 0 ? QColor(Qt::white) : s.buttonTop,
              face == 0 ? s.form : s.buttonBottom);
    p.setPen(s.controlBorder);
    p.drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
    p.drawLine(r.left(), r.top() + 2, r.left(), r.bottom());
    p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom());
    p.drawPoint(r.left() + 1, r.top() + 1);
    p.drawPoint(r.right() - 1, r.top() + 1);
    if (face == 0) {
      p.setPen(s.accent);
      p.drawLine(r.left() + 2, r.top() + 1, r.right() - 2, r.top() + 1);
    }
  }
  return image;
}

QImage Stripe(const QColor& top, const QColor& bottom, int w, int h) {
  QImage image = Blank(w, h);
  QPainter p(&image);
  VGradient(p, QRectF(0, 0, w, h), top, bottom);
  return image;
}

}  // namespace

QList<SkinItem> DrawSkin(const SkinScheme& s) {
  QList<SkinItem> items;
  auto colour = [&](const char* name, const QColor& c) { items.append(ColorItem(name, c)); };
  // Has to be the very colour Blank fills with; both come from kKey, so a change there keeps them
  // together.
  colour("SKIN2_TRANSCOLOR", kKey);
  colour("SKIN2_TITLEFONTCOLOR", s.titleText);
  colour("SKIN2_FORMCOLOR", s.form);
  colour("SKIN2_MENUBARSTARTCOLOR", s.menuBarTop);
  colour("SKIN2_MENUBARENDCOLOR", s.menuBarBottom);
  // lighter() scales the HSV value and takes any excess off the saturation, which turns the accent
  // into a pale tint. For 0x3A78C8 the value 200 becomes 340, is capped at 255, and the 85 left
  // over lowers the saturation.
  colour("SKIN2_TOPSELECTEDMENUCOLOR", s.accent.lighter(170));
  colour("SKIN2_TOPSELECTEDMENUBORDERCOLOR", s.accent);
  colour("SKIN2_TOPSELECTEDMENUFONTCOLOR", s.menuText);
  colour("SKIN2_TOPMENUFONTCOLOR", s.menuText);
  colour("SKIN2_LEFTBARSTARTCOLOR", s.sideBarTop);
  colour("SKIN2_LEFTBARENDCOLOR", s.sideBarBottom);
  colour("SKIN2_MENUITEMCOLOR", s.menuItem);
  colour("SKIN2_MENUITEMFONTCOLOR", s.menuText);
  colour("SKIN2_SELECTEDMENUCOLOR", s.accent.lighter(170));
  colour("SKIN2_SELECTEDMENUBORDERCOLOR", s.accent);
  colour("SKIN2_SELECTEDMENUFONTCOLOR", s.menuText);
  colour("SKIN2_TOOLBARSTARTCOLOR", s.menuBarTop);
  colour("SKIN2_TOOLBARENDCOLOR", s.menuBarBottom);
  colour("SKIN2_TOOLBARONCOLOR", s.accent.lighter(170));
  colour("SKIN2_TOOLBARBORDERCOLOR", s.accent);
  colour("SKIN2_TOOLBARDOWNCOLOR", s.accent.lighter(140));
  colour("SKIN2_CONTROLCOLOR", s.control);
  colour("SKIN2_CONTROLBORDERCOLOR", s.controlBorder);
  colour("SKIN2_CONTROLFONTCOLOR", s.controlText);
  colour("SKIN2_BUTTONFONTCOLOR", s.buttonText);
  colour("SKIN2_SCROLLBARCOLOR", s.scroll);
  colour("SKIN2_TABCONTROLCOLOR", s.form);
  colour("SKIN2_TABCONTROLBORDERCOLOR", s.controlBorder);
  colour("SKIN2_TABCONTROLACTIVEFONTCOLOR", s.controlText);
  colour("SKIN2_TABCONTROLINACTIVEFONTCOLOR", s.controlText.lighter(160));

  auto bitmap = [&](const char* name, const QImage& image) {
    items.append(BitmapItem(name, image));
  };
  const int titleHeight = 26;
  // The three pieces share one height, so their gradients line up row by row, and only the outer
  // two have a rounded corner.
  bitmap("SKIN2_TITLEBAR1", TitlePiece(s, 30, titleHeight, true, false));
  bitmap("SKIN2_TITLEBAR2", TitlePiece(s, 10, titleHeight, false, false));
  bitmap("SKIN2_TITLEBAR3", TitlePiece(s, 40, titleHeight, false, true));
  bitmap("SKIN2_FORMLEFTBORDER", SideBorder(s, true));
  bitmap("SKIN2_FORMRIGHTBORDER", SideBorder(s, false));
  bitmap("SKIN2_FORMBOTTOMBORDER1", BottomBorder(s));
  bitmap("SKIN2_MINIMIZEDTITLE", TitlePiece(s, 160, titleHeight, true, true));
  bitmap("SKIN2_TITLEBUTTONS", CaptionButtons(s));
  bitmap("SKIN2_CHECKEDMENUICON", CheckMark(s.accent.darker(130), kKey));
  bitmap("SKIN2_MENUBAR", Stripe(s.menuBarTop, s.menuBarBottom, 8, 22));
  bitmap("SKIN2_TOOLBAR", Stripe(s.menuBarTop, s.menuBarBottom, 8, 26));
  bitmap("SKIN2_BUTTON", ButtonFrames(s));
  bitmap("SKIN2_CHECKBOX", CheckBoxFrames(s));
  bitmap("SKIN2_CHECKBOXLIST", CheckBoxFrames(s));
  bitmap("SKIN2_RADIOBUTTON", RadioFrames(s));
  for (int k = 1; k <= 4; ++k)
    items.append(BitmapItem(QByteArray("SKIN2_PROGRESSBAR" + QByteArray::number(k)).constData(),
                            ProgressPiece(s, k)));
  {
    QImage track = Blank(18, 5);
    QPainter p(&track);
    // Columns 0 and 17 stay in the key colour, and the border shows only as the rows above and
    // below the groove.
    p.fillRect(1, 0, 16, 5, s.controlBorder);
    p.fillRect(1, 1, 16, 3, s.control);
    bitmap("SKIN2_TRACKBAR", track);
    QImage slider = Stripe(s.buttonTop, s.buttonBottom, 11, 20);
    QPainter q(&slider);
    q.setPen(s.controlBorder);
    // The outline adds one pixel to each dimension, so 10 x 19 reaches the edges of the 11 x 20
    // image.
    q.drawRect(0, 0, 10, 19);
    bitmap("SKIN2_TRACKBARSLIDER", slider);
    // A quarter turn counterclockwise makes it 20 x 11, with the light top edge now on the left.
    bitmap("SKIN2_TRACKBARVSLIDER", slider.transformed(QTransform().rotate(-90)));
  }
  bitmap("SKIN2_SCROLLBARUPBUTTON", ArrowButtons(s, true));
  bitmap("SKIN2_SCROLLBAR", ScrollThumb(s));
  bitmap("SKIN2_SCROLLBARDOWNBUTTON", ArrowButtons(s, false));
  bitmap("SKIN2_TABCONTROL", TabFrames(s));
  {
    QImage line = Blank(8, 3);
    QPainter p(&line);
    p.fillRect(0, 0, 8, 1, s.controlBorder);
    p.fillRect(0, 1, 8, 1, s.accent);
    p.fillRect(0, 2, 8, 1, s.form);
    bitmap("SKIN2_TABCONTROLLINE", line);
  }
  // Takes just the normal frame out of the strip of three.
  bitmap("SKIN2_SCROLLBUTTON", ArrowButtons(s, true).copy(0, 0, 16, 16));

  items.append(IntegerItem("SKIN2_TITLEBARICONPOSX", 6));
  items.append(IntegerItem("SKIN2_TITLEBARICONPOSY", 5));
  items.append(IntegerItem("SKIN2_TITLEBARCAPTIONTOP", 6));
  items.append(IntegerItem("SKIN2_TITLEBARBUTTONPOSX", 6));
  items.append(IntegerItem("SKIN2_TITLEBARBUTTONPOSY", 4));
  items.append(IntegerItem("SKIN2_TITLEBARREGIONMINY", 0));
  // Rows 0 to 5 are the six that the corner radius of 6 in TitlePiece rounds off; a new radius
  // there needs a new range here.
  items.append(IntegerItem("SKIN2_TITLEBARREGIONMAXY", 5));
  items.append(IntegerItem("SKIN2_BOTTOMREGIONMINY", -1));
  items.append(IntegerItem("SKIN2_BOTTOMREGIONMAXY", -1));
  items.append(FlagItem("SKIN2_TITLEFIVESECT", false));
  items.append(FlagItem("SKIN2_BOTTOMBORDERTHREESECT", false));
  items.append(FlagItem("SKIN2_TITLEBARNEEDREGION", true));
  items.append(FlagItem("SKIN2_BOTTOMBORDERNEEDREGION", false));
  items.append(FlagItem("SKIN2_TITLEBTNTRANS", true));
  items.append(FlagItem("SKIN2_BUTTONTRANS", true));
  items.append(FlagItem("SKIN2_CHECKBOXTRANS", true));
  items.append(FlagItem("SKIN2_RADIOBUTTONTRANS", true));
  items.append(FlagItem("SKIN2_TABCONTROLTRANS", true));
  return items;
}

QList<SkinScheme> ShippedSkins() {
  // fromRgb ignores the top byte, so the six-digit values below give opaque colours although their
  // alpha byte is zero.
  auto c = [](unsigned rgb) { return QColor::fromRgb(rgb); };
  // The ten colours are positional and of one type, so the compiler will not notice two that are
  // swapped. Some serve several parts: `bar` ends both the menu bar and the button gradient, and
  // `text` colours menus, controls and buttons alike.
  auto scheme = [&](const char* file, unsigned titleTop, unsigned titleBottom, unsigned frame,
                    unsigned form, unsigned accent, unsigned bar, unsigned side,
                    unsigned control, unsigned border, unsigned text) {
    SkinScheme s;
    s.file = QString::fromLatin1(file);
    s.titleTop = c(titleTop);
    s.titleBottom = c(titleBottom);
    s.titleText = Qt::white;
    s.frame = c(frame);
    s.form = c(form);
    s.accent = c(accent);
    s.accentText = Qt::white;
    s.menuBarTop = c(bar).lighter(112);
    s.menuBarBottom = c(bar);
    s.menuItem = c(form).lighter(104);
    s.menuText = c(text);
    s.sideBarTop = c(side).lighter(115);
    s.sideBarBottom = c(side);
    s.control = c(control);
    s.controlBorder = c(border);
    s.controlText = c(text);
    s.buttonTop = c(control).lighter(106);
    s.buttonBottom = c(bar);
    s.buttonText = c(text);
    // darker(104) divides the HSV value by 1.04: a form of 0xE4ECF7, value 247, gives a scroll bar
    // of about 237, just dark enough to stand apart from the form.
    s.scroll = c(form).darker(104);
    return s;
  };
  return {
      // office blue
      scheme("DiamondBlue.skz", 0x4F7FC4, 0x23508F, 0x1A3A6A, 0xE4ECF7, 0x3A78C8, 0xC9DAF0,
             0xB4CBEA, 0xF5F8FD, 0x7F9DB9, 0x12243F),
      // spring: fresh green with blossom pink selections
      scheme("mdd_spring.skz", 0x7CBF5A, 0x4B8F31, 0x2F5E1E, 0xEFF7E8, 0xD96A97, 0xD6EBC6,
             0xC3E0AC, 0xFAFDF6, 0x8DB47A, 0x213A17),
      // summer: sea and sky
      scheme("mdd_summer.skz", 0x2DB4E0, 0x0B7FAE, 0x075A7C, 0xE6F6FB, 0xF2A33A, 0xC4E9F5,
             0xA9DDEF, 0xF7FCFE, 0x6FB2CC, 0x0E3442),
      // autumn: russet and amber
      scheme("mdd_autum.skz", 0xC8782F, 0x8E4318, 0x5E2A0E, 0xF8EEDF, 0xC85A1E, 0xEFD9B8,
             0xE6C89A, 0xFFFBF4, 0xB48B5E, 0x3D220F),
      // winter: slate and frost
      scheme("mdd_winter.skz", 0x7D97B2, 0x465F7A, 0x2C3D50, 0xEEF2F6, 0x5C86B0, 0xD9E2EB,
             0xC7D3E0, 0xFBFCFE, 0x8C9CAD, 0x1D2A38),
      // olive green
      scheme("SportsGreen.skz", 0x83944A, 0x55652A, 0x37421A, 0xEEF0E0, 0x6B7F2E, 0xD8DDBF,
             0xC6CDA3, 0xFAFBF3, 0x93996E, 0x262C12),
      // orange
      scheme("SportsOrange.skz", 0xF28A3C, 0xCC4E12, 0x8A330A, 0xFCEFE4, 0xE86A1C, 0xF6D7BD,
             0xF1C39E, 0xFFFAF5, 0xC99A78, 0x3F1D08),
  };
}

}  // namespace skinmaker
