/*
 * Draws and runs a speed button with glyph and caption, and a combo box that carries such a button
 * beside its edit. Mouse handlers change the button's state_, down_ and hover flag; paintEvent
 * derives the state to show, and PaintOn draws the face before TButtonGlyph places and draws glyph
 * and caption. Glyph images are made per state on first use and kept in a shared cache, one list
 * per glyph size. Plain counters decide when the shared cache and pixmaps are freed, so this code
 * belongs on the GUI thread.
 */
#include "report/controls/RpCtrls.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QToolTip>

#include "report/controls/ControlHelpers.h"

namespace report {
namespace {


// Made on demand by Instance and freed by Release once no TButtonGlyph is left.
TGlyphCache* cache = nullptr;
// Counts the living TButtonGlyph objects, whose destructors still need the cache.
int glyphObjects = 0;
// Counts the living buttons; the last one frees both pixmaps below.
int liveButtons = 0;
// Made at the first paint, freed with the last button.
QPixmap* pattern = nullptr;
// The shared paint buffer. Its 100 by 100 pixels must match the size limit tested in paintEvent,
// or larger buttons would be cut off.
QPixmap* offscreen = nullptr;

QPixmap& Pattern() {
  // An 8 by 8 checkerboard of white and the face colour. The face colour is read once, so a later
  // palette change shows only after the pixmap has been freed and made again.
  if (!pattern) {
    QImage img(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) img.setPixel(x, y, (x % 2) == (y % 2) ? qRgb(255, 255, 255) : Face().rgb());
    pattern = new QPixmap(QPixmap::fromImage(img));
  }
  return *pattern;
}

QPixmap& Offscreen() {
  if (!offscreen) offscreen = new QPixmap(100, 100);
  return *offscreen;
}

void Bevel(QPainter& p, const QRect& r, bool sunken) {
  const QColor tl = sunken ? Shadow() : Highlight(), br = sunken ? Highlight() : Shadow();
  p.setPen(tl);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(br);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

// ---- TGlyphList / TGlyphCache ----

int TGlyphList::Add(const QPixmap& image) {
  // The first freed slot is used again before the list grows.
  for (size_t i = 0; i < used_.size(); ++i)
    if (!used_[i]) {
      used_[i] = true;
      images_[i] = image;
      ++count_;
      return static_cast<int>(i);
    }
  used_.push_back(true);
  images_.push_back(image);
  ++count_;
  return static_cast<int>(images_.size()) - 1;
}

void TGlyphList::Delete(int index) {
  if (index < 0 || index >= static_cast<int>(used_.size()) || !used_[static_cast<size_t>(index)]) return;
  // The slot is only marked free, never removed: other glyphs keep indexes into this list, and
  // shifting the images would make them point at the wrong ones.
  used_[static_cast<size_t>(index)] = false;
  images_[static_cast<size_t>(index)] = QPixmap();
  --count_;
}

// Glyphs of equal size share one list. The cache owns it; callers keep a plain pointer and hand it
// back through ReturnList.
TGlyphList* TGlyphCache::GetList(QSize size) {
  auto& slot = lists_[{size.width(), size.height()}];
  if (!slot) slot = std::make_unique<TGlyphList>(size);
  return slot.get();
}

void TGlyphCache::ReturnList(TGlyphList* list) {
  // A list that still holds images is in use by another glyph and stays. An empty one is
  // destroyed, so the caller must drop its pointer afterwards.
  if (!list || list->Count() > 0) return;
  lists_.erase({list->Size().width(), list->Size().height()});
}

TGlyphCache* TGlyphCache::Instance() {
  if (!cache) cache = new TGlyphCache;
  return cache;
}

void TGlyphCache::Release() {
  // Does nothing while a glyph object lives, because that object may still point into one of the
  // lists.
  if (glyphObjects == 0 && cache) {
    delete cache;
    cache = nullptr;
  }
}

// ---- TButtonGlyph ----

TButtonGlyph::TButtonGlyph() { ++glyphObjects; }

TButtonGlyph::~TButtonGlyph() {
  // The images go back first, while this object still counts and the cache is sure to exist; only
  // then may the count fall and the cache be freed.
  Invalidate();
  --glyphObjects;
  TGlyphCache::Release();
}

// Must run before the glyph or the number of sub-images changes, since the cached images and the
// list's size come from the old ones. Without a list no image has been made, so there is nothing
// to give back.
void TButtonGlyph::Invalidate() {
  if (list_) {
    for (int& index : indexes_) {
      if (index >= 0) list_->Delete(index);
      index = -1;
    }
    TGlyphCache::Instance()->ReturnList(list_);
    list_ = nullptr;
  }
}

void TButtonGlyph::SetGlyph(const QImage& bitmap) {
  Invalidate();
  glyph_ = bitmap.convertToFormat(QImage::Format_ARGB32);
  // A null image leaves the glyph empty: GlyphSize gives 0 by 0 and nothing is drawn.
  if (glyph_.isNull()) return;
  // The bitmap's own transparent colour: its bottom-left pixel. A glyph drawn on a see-through
  // ground keeps its alpha instead, whatever that pixel holds (an arrow's base may fill it).
  transparent_ = glyph_.pixel(0, glyph_.height() - 1) | 0xFF000000u;
  alphaKeyed_ = false;
  // An alpha channel alone is not enough: at least one fully transparent pixel must be found, else
  // the bottom-left colour stays the key. The search stops at the first hit.
  if (bitmap.hasAlphaChannel())
    for (int y = 0; y < glyph_.height() && !alphaKeyed_; ++y)
      for (int x = 0; x < glyph_.width() && !alphaKeyed_; ++x) alphaKeyed_ = qAlpha(glyph_.pixel(x, y)) == 0;
  // A width that is a multiple of the height is read as a strip of square sub-images: 64 by 16
  // gives 4, while 80 by 16 would give 5, more than allowed, and counts as 1. For other
  // proportions the number set before stays.
  if (glyph_.height() > 0 && glyph_.width() % glyph_.height() == 0) {
    const int n = glyph_.width() / glyph_.height();
    if (n > 0) numGlyphs_ = n < 5 ? n : 1;
  }
}

void TButtonGlyph::SetNumGlyphs(int n) {
  n = std::clamp(n, 1, 4);
  if (n == numGlyphs_) return;
  // Another number means another sub-image width, so the images made so far no longer fit.
  Invalidate();
  numGlyphs_ = n;
}

QSize TButtonGlyph::GlyphSize() const {
  if (glyph_.isNull()) return QSize(0, 0);
  return QSize(glyph_.width() / numGlyphs_, glyph_.height());
}

QRgb TButtonGlyph::GrayColor(QRgb c) {
  // The weights add up to 256, so the shift by 8 divides them out again: white stays 255 and pure
  // red becomes 19635 / 256 = 76.
  const int g = (77 * qRed(c) + 150 * qGreen(c) + 29 * qBlue(c)) >> 8;
  return qRgba(g, g, g, qAlpha(c));
}

// Makes the image for a state once and afterwards returns the cached one. A null pixmap comes back
// for an empty glyph or a state outside 0 to 4.
QPixmap TButtonGlyph::CreateStateImage(int state) {
  if (glyph_.isNull() || state < 0 || state > 4) return QPixmap();
  // Changed before the cache lookup, so a pressed button without its own third image shares the
  // cached one of the raised state.
  if (state == bsDown && numGlyphs_ < 3) state = bsUp;
  const QSize size = GlyphSize();
  // An image is added right below whenever a list is fetched here, so a list that a glyph holds is
  // never empty and ReturnList cannot destroy it for another glyph.
  if (!list_) list_ = TGlyphCache::Instance()->GetList(size);
  if (indexes_[state] >= 0) return list_->Image(indexes_[state]);
  // A state without its own sub-image uses the first. With two sub-images of 16 pixels, state 1
  // copies the columns 16 to 31 and state 4 the columns 0 to 15.
  const int sub = state < numGlyphs_ ? state : 0;
  const QImage source = glyph_.copy(sub * size.width(), 0, size.width(), size.height());
  auto transparent = [&](QRgb c) { return alphaKeyed_ ? qAlpha(c) == 0 : (c | 0xFF000000u) == transparent_; };
  QImage out(size, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  if (state == bsUp || state == bsDown || state == bsExclusive) {
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        if (!transparent(source.pixel(x, y))) out.setPixel(x, y, source.pixel(x, y));
  } else if (state == bsDisabled && numGlyphs_ == 1) {
    // Embossed: the shape in the highlight colour one pixel right and down, then in shadow.
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        if (!transparent(source.pixel(x, y)) && x + 1 < size.width() && y + 1 < size.height())
          out.setPixel(x + 1, y + 1, Highlight().rgb());
    // The shadow pass has to come second: it covers the highlight except along the lower right
    // edges, which makes the shape look engraved.
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        if (!transparent(source.pixel(x, y))) out.setPixel(x, y, Shadow().rgb());
  } else if (state == bsDisabled) {
    // A drawn disabled sub-image: white and gray become highlight and shadow.
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        // Colours other than white and middle gray are copied as they are.
        if (transparent(source.pixel(x, y))) continue;
        const QRgb c = source.pixel(x, y) | 0xFF000000u;
        if (c == qRgb(255, 255, 255)) out.setPixel(x, y, Highlight().rgb());
        else if (c == qRgb(0x80, 0x80, 0x80)) out.setPixel(x, y, Shadow().rgb());
        else out.setPixel(x, y, c);
      }
  } else {
    // Inactive: every coloured pixel in its gray; the face colour stays see-through.
    const QRgb face = Face().rgb() | 0xFF000000u;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        const QRgb raw = source.pixel(x, y);
        const QRgb c = raw | 0xFF000000u;
        // Both sides are made opaque before comparing, so alpha does not hide a match with the
        // face colour.
        if (transparent(raw) || c == face) continue;
        out.setPixel(x, y, GrayColor(raw));
      }
  }
  indexes_[state] = list_->Add(QPixmap::fromImage(out));
  return list_->Image(indexes_[state]);
}

// Places glyph and caption along one axis and centres them on the other. A margin or spacing of -1
// means automatic; the results are moved by the client rectangle's corner.
void TButtonGlyph::CalcLayout(const QRect& client, const QSize& textSize, TButtonLayout layout, int margin,
                              int spacing, QPoint* glyphPos, QRect* textRect) const {
  const QSize g = GlyphSize();
  const bool across = layout == blGlyphLeft || layout == blGlyphRight;
  QPoint gp, tp;
  if (across) {
    gp.setY((client.height() - g.height() + 1) / 2);
    tp.setY((client.height() - textSize.height() + 1) / 2);
  } else {
    gp.setX((client.width() - g.width() + 1) / 2);
    tp.setX((client.width() - textSize.width() + 1) / 2);
  }
  // With only one of the two parts there is no gap to keep. This also turns an automatic spacing
  // into 0, so the single part is centred below instead of being placed by thirds.
  if (textSize.isEmpty() || g.isEmpty()) spacing = 0;
  const int S = across ? client.width() : client.height();
  const int G = across ? g.width() : g.height();
  const int T = across ? textSize.width() : textSize.height();
  if (margin == -1 && spacing == -1) {
    // The free space is split in three. For a width of 100, a glyph of 16 and a text of 40 this is
    // 44 / 3 = 14: the glyph starts at 14 and the text at 44.
    margin = spacing = (S - G - T) / 3;
  } else if (margin == -1) {
    // Centres glyph, gap and text as one block. With the same sizes and a spacing of 4 the margin
    // is 41 / 2 = 20, so the text starts at 40.
    margin = (S - G - spacing - T + 1) / 2;
  } else if (spacing == -1) {
    // Centres the text in what the glyph leaves. With a margin of 6 the gap is 38 / 2 = 19, and
    // the text runs from 41 to 81.
    spacing = (S - margin - G - T) / 2;
  }
  int gAt, tAt;
  if (layout == blGlyphLeft || layout == blGlyphTop) {
    gAt = margin;
    tAt = margin + G + spacing;
  } else {
    // Mirrored: the margin counts from the far edge. With a margin of 6 and a spacing of 4 the
    // glyph is at 78 and the text at 34.
    gAt = S - margin - G;
    tAt = gAt - spacing - T;
  }
  if (across) {
    gp.setX(gAt);
    tp.setX(tAt);
  } else {
    gp.setY(gAt);
    tp.setY(tAt);
  }
  *glyphPos = gp + client.topLeft();
  *textRect = QRect(tp + client.topLeft(), textSize);
}

void TButtonGlyph::DrawGlyph(QPainter& p, QPoint at, int state) {
  const QPixmap image = CreateStateImage(state);
  if (!image.isNull()) p.drawPixmap(at, image);
}

void TButtonGlyph::DrawCaption(QPainter& p, const QRect& r, const QString& caption, int state) const {
  if (caption.isEmpty()) return;
  const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
  if (state == bsDisabled) {
    // White one pixel right and down, then gray on top, gives the caption the same engraved look
    // as a disabled glyph.
    p.setPen(Qt::white);
    p.drawText(r.translated(1, 1), flags, caption);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawText(r, flags, caption);
  } else {
    p.setPen(p.font().resolveMask() ? p.pen().color() : QColor(Qt::black));
    p.drawText(r, flags, caption);
  }
}

// ---- TrpSpeedButton ----

TrpSpeedButton::TrpSpeedButton(QWidget* parent) : TCustomControl(parent) {
  ++liveButtons;
  resize(22, 22);
  // Promises Qt that painting covers the whole widget, which holds because PaintOn first fills the
  // client rectangle. Without that fill old pixels would show through.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  SetParentFont(true);
}

TrpSpeedButton::~TrpSpeedButton() {
  if (--liveButtons == 0) {
    // Setting the pointers to null lets the next button make both pixmaps again.
    delete pattern;
    pattern = nullptr;
    delete offscreen;
    offscreen = nullptr;
  }
}

int TrpSpeedButton::LiveButtons() { return liveButtons; }

void TrpSpeedButton::SetGlyph(const QImage& bitmap) {
  glyph_.SetGlyph(bitmap);
  update();
}

void TrpSpeedButton::SetNumGlyphs(TNumGlyphs n) {
  // Clamped before the comparison, so an out-of-range number that ends at the current one causes
  // no repaint.
  n = std::clamp(n, 1, 4);
  if (n == glyph_.NumGlyphs()) return;
  glyph_.SetNumGlyphs(n);
  update();
}

void TrpSpeedButton::SetMargin(int margin) {
  // -1 asks for an automatic margin; anything lower is ignored.
  if (margin < -1 || margin == margin_) return;
  margin_ = margin;
  update();
}

void TrpSpeedButton::SetSpacing(int spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  update();
}

void TrpSpeedButton::SetLayout(TButtonLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  update();
}

void TrpSpeedButton::SetFlat(bool on) {
  if (on == flat_) return;
  flat_ = on;
  update();
}

void TrpSpeedButton::SetGrayedInactive(bool on) {
  if (on == grayedInactive_) return;
  grayedInactive_ = on;
  update();
}

void TrpSpeedButton::SetCaption(const QString& caption) {
  caption_ = caption;
  // The old accelerator must be released, or it would stay grabbed beside the new one.
  if (shortcut_) releaseShortcut(shortcut_);
  shortcut_ = 0;
  // A caption such as "&Open" yields Alt+O; one without a mnemonic yields an empty key and grabs
  // nothing.
  const QKeySequence key = QKeySequence::mnemonic(caption);
  if (!key.isEmpty()) shortcut_ = grabShortcut(key);
  update();
}

void TrpSpeedButton::SetDown(bool on) {
  // A button outside any group cannot stay down.
  if (groupIndex_ == 0) on = false;
  if (on == down_) return;
  if (down_ && !allowAllUp_) return;  // a grouped down button goes up only for another one
  down_ = on;
  state_ = on ? bsExclusive : bsUp;
  update();
  // Sent after down_ is set, because the siblings read it from the sender in ButtonPressed. Going
  // up concerns no other button.
  if (on) Broadcast();
}

void TrpSpeedButton::SetGroupIndex(int index) {
  if (index == groupIndex_) return;
  groupIndex_ = index;
  // Joining a group while down raises the button that was down there, and the group takes over
  // this button's allowAllUp_.
  Broadcast();
}

void TrpSpeedButton::SetAllowAllUp(bool on) {
  if (on == allowAllUp_) return;
  allowAllUp_ = on;
  // Spreads the setting, so the buttons of one group agree on it.
  Broadcast();
}

// Reaches direct children of the same parent only; buttons with the same group index on another
// parent form a separate group.
void TrpSpeedButton::Broadcast() {
  if (!parentWidget()) return;
  for (QObject* child : parentWidget()->children())
    if (auto* other = qobject_cast<TrpSpeedButton*>(child); other && other != this) other->ButtonPressed(groupIndex_, this);
}

void TrpSpeedButton::ButtonPressed(int group, TrpSpeedButton* sender) {
  if (group != groupIndex_ || group == 0) return;
  // The fields are changed directly because SetDown would refuse to raise a down button when
  // allowAllUp_ is off.
  if (sender->down_ && down_) {
    down_ = false;
    state_ = bsUp;
    update();
  }
  allowAllUp_ = sender->allowAllUp_;
}

void TrpSpeedButton::UpdateMouseOver() {
  // Hover matters to flat buttons only, and a disabled one never counts as hovered.
  const bool over = flat_ && isEnabled() && underMouse();
  mouseInControl_ = over;
}

void TrpSpeedButton::PaintGlyph(QPainter& canvas, int x, bool enabled, int y) {
  const QSize g = glyph_.GlyphSize();
  // The glyph's see-through pixels leave the canvas untouched, so the ground is cleared first.
  canvas.fillRect(QRect(QPoint(x, y), g), Face());
  glyph_.DrawGlyph(canvas, QPoint(x, y), enabled ? bsUp : bsDisabled);
}

void TrpSpeedButton::paintEvent(QPaintEvent*) {
  const int kept = state_;
  int painted = state_;
  // Changes only what is painted; state_ keeps the real state, which PaintOn still needs for the
  // pattern and the bevel.
  if (flat_ && isEnabled() && grayedInactive_ && !mouseInControl_ && state_ != bsDown) painted = bsInactive;
  if (!isEnabled()) {
    painted = bsDisabled;
    // Disabling during a press cancels it, so the later release does not click.
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = painted = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  }
  // PaintOn reads the state from this member, so it must be set before either call below.
  paintedState_ = painted;
  const QRect client = rect();
  if (width() <= 100 && height() <= 100) {
    // Small buttons paint into one shared bitmap first, so a tool bar does not flicker.
    QPixmap& buffer = Offscreen();
    {
      // A painter on a pixmap does not take the widget's font, so it is passed on. The inner block
      // ends this painter before the buffer is drawn to the screen.
      QPainter bp(&buffer);
      bp.setFont(font());
      PaintOn(bp, client);
    }
    QPainter p(this);
    p.drawPixmap(client, buffer, client);
  } else {
    QPainter p(this);
    PaintOn(p, client);
  }
  (void)kept;
}

void TrpSpeedButton::PaintOn(QPainter& p, const QRect& client) {
  const int painted = paintedState_;
  const int kept = state_;
  QRect content = client;
  p.fillRect(client, Face());
  if (flat_) {
    // A pressed flat button moves its content by one pixel; one that stays down does not.
    if (painted == bsDown) content.translate(1, 1);
  } else {
    // The button face, sunken when pressed or down.
    const bool sunken = painted == bsDown || painted == bsExclusive;
    // Sunken swaps the light and dark edges. The raised face gets a second, inner shadow line.
    p.setPen(sunken ? Shadow() : QColor(Qt::white));
    p.drawLine(client.topLeft(), client.topRight());
    p.drawLine(client.topLeft(), client.bottomLeft());
    p.setPen(sunken ? QColor(Qt::white) : QColor(Qt::black));
    p.drawLine(client.bottomLeft(), client.bottomRight());
    p.drawLine(client.topRight(), client.bottomRight());
    if (!sunken) {
      p.setPen(Shadow());
      p.drawLine(client.left() + 1, client.bottom() - 1, client.right() - 1, client.bottom() - 1);
      p.drawLine(client.right() - 1, client.top() + 1, client.right() - 1, client.bottom() - 1);
    }
    content = client.adjusted(2, 2, -2, -2);
    if (sunken) content.translate(1, 1);
  }
  // A flat button that is down loses its checkerboard while the mouse is over it, and keeps it
  // when painted as inactive.
  const bool patterned = flat_ ? (isEnabled() && !mouseInControl_ &&
                                  (painted == bsExclusive || (kept == bsExclusive && painted == bsInactive)))
                               : painted == bsExclusive;
  if (patterned) p.fillRect(content, QBrush(Pattern()));
  // Glyph and caption.
  QSize textSize(0, 0);
  if (!caption_.isEmpty()) {
    const QRect measured = p.fontMetrics().boundingRect(QRect(0, 0, content.width(), 0),
                                                         Qt::TextShowMnemonic | Qt::TextSingleLine, caption_);
    textSize = measured.size();
  }
  QPoint glyphAt;
  QRect textRect;
  glyph_.CalcLayout(content, textSize, layout_, Margin(), spacing_, &glyphAt, &textRect);
  glyph_.DrawGlyph(p, glyphAt, painted);
  glyph_.DrawCaption(p, textRect, caption_, painted);
  // A flat button has no edge unless hovered or down. It is drawn last so that the pattern cannot
  // cover it.
  if (flat_ && isEnabled() && (mouseInControl_ || kept == bsExclusive))
    Bevel(p, client, kept == bsDown || kept == bsExclusive);
}

void TrpSpeedButton::mousePressEvent(QMouseEvent* event) {
  TCustomControl::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  // A button that is already down keeps its look; only the release decides whether it goes up.
  if (!down_) {
    state_ = bsDown;
    repaint();
  }
  // Moves and releases are acted on only after this, so a release whose press began elsewhere does
  // not click.
  dragging_ = true;
}

void TrpSpeedButton::mouseMoveEvent(QMouseEvent* event) {
  TCustomControl::mouseMoveEvent(event);
  if (!dragging_) return;
  const QPoint at = event->position().toPoint();
  const bool inside = at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() <= height();
  // Dragging off the button raises it again and dragging back presses it, so the user can still
  // back out of the click.
  const int next = down_ ? bsExclusive : inside ? bsDown : bsUp;
  if (next != state_) {
    state_ = next;
    update();
  }
}

void TrpSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  TCustomControl::mouseReleaseEvent(event);
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  const QPoint at = event->position().toPoint();
  const bool inside = at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() <= height();
  if (groupIndex_ == 0) {
    state_ = bsUp;
    // Drops the hover for one immediate repaint, so the button is seen raised; UpdateMouseOver
    // below restores the hover if the mouse is still there.
    mouseInControl_ = false;
    repaint();
  } else if (inside) {
    SetDown(!down_);
    // Taken from down_ rather than assumed, since SetDown may refuse to raise the only down button
    // of a group.
    state_ = down_ ? bsExclusive : bsUp;
  } else if (down_) {
    state_ = bsExclusive;
    repaint();
  }
  UpdateMouseOver();
  update();
  // The click comes last, so its handler finds the new down state.
  if (inside) Click();
}

void TrpSpeedButton::mouseDoubleClickEvent(QMouseEvent* event) {
  TCustomControl::mouseDoubleClickEvent(event);
  // Qt sends a double-click event in place of the second press. Treating it as a press makes quick
  // repeated clicks count one by one, unless the button is down and has a double-click handler.
  if (down_ && OnDblClick) OnDblClick(this);
  else if (event->button() == Qt::LeftButton) mousePressEvent(event);
}

void TrpSpeedButton::enterEvent(QEnterEvent* event) {
  TCustomControl::enterEvent(event);
  // The hover flag also keeps OnMouseEnter from firing twice without a leave in between.
  if (!flat_ || !isEnabled() || mouseInControl_) return;
  mouseInControl_ = true;
  if (OnMouseEnter) OnMouseEnter(this);
  update();
}

void TrpSpeedButton::leaveEvent(QEvent* event) {
  TCustomControl::leaveEvent(event);
  if (!flat_ || !isEnabled() || !mouseInControl_) return;
  mouseInControl_ = false;
  if (OnMouseLeave) OnMouseLeave(this);
  update();
}

void TrpSpeedButton::changeEvent(QEvent* event) {
  TCustomControl::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // Makes the image for the new state ahead of the repaint; later calls find it cached.
    glyph_.CreateStateImage(isEnabled() ? bsUp : bsDisabled);
    UpdateMouseOver();
    update();
  } else if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
    update();
  }
}

// The button's own setting counts only when it does not follow its parent. Otherwise the nearest
// ancestor that is a TControl decides, and without one hints are shown.
bool TrpSpeedButton::HintShown() const {
  if (!ParentShowHint()) return ShowHint();
  // The hint shows as the control holding the button says.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (platform::ui::TControl* c = platform::ui::AsControl(w)) return c->ShowHint();
  return true;
}

bool TrpSpeedButton::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    if (HintShown() && !Hint().isEmpty()) QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Hint(), this);
    else QToolTip::hideText();
    // Reported as handled even without a hint, so Qt does not pass the request on to the parent
    // widget.
    return true;
  }
  if (event->type() == QEvent::Shortcut) {
    // The caption's accelerator clicks an enabled button.
    if (static_cast<QShortcutEvent*>(event)->shortcutId() == shortcut_ && isEnabled() && isVisible()) Click();
    return true;
  }
  return TCustomControl::event(event);
}

// ---- TrpComboEdit ----

bool TrpComboEdit::ButtonEnabled() const { return button_->Enabled(); }

void TrpComboEdit::SetButtonEnabled(bool on) { button_->SetEnabled(on); }

QString TrpComboEdit::ButtonHint() const { return button_->Hint(); }

void TrpComboEdit::SetButtonHint(const QString& hint) { button_->SetHint(hint); }

TrpComboEdit::TrpComboEdit(QWidget* parent) : TComboBox(parent) {
  SetStyle(platform::ui::csSimple);
  resize(width(), 21);
  panel_ = new platform::ui::TPanel(this);
  panel_->SetBevelOuter(platform::ui::bvNone);
  button_ = new TrpSpeedButton(panel_);
  // The lambda uses this control, which lives at least as long as the button because the button is
  // its grandchild through the panel.
  button_->OnClick = [this](QObject*) { ButtonClick(); };
  PlaceButton();
  SizeEdit();
}

// The button is a square inside the frame at the right end. At 145 by 21 the panel starts at 126
// and is 17 wide, leaving 2 pixels on the right.
void TrpComboEdit::PlaceButton() {
  const int h = height();
  panel_->setGeometry(width() - h + 2, 2, h - 4, h - 4);
  button_->setGeometry(0, 0, h - 4, h - 4);
}

void TrpComboEdit::SizeEdit() {
  // At 145 by 21 the edit is 120 wide and ends at 122, four pixels before the button. The lower
  // limit of 0 covers a control narrower than its button.
  if (QLineEdit* edit = lineEdit()) edit->setGeometry(2, 2, std::max(0, width() - height() - 4), height() - 4);
}

void TrpComboEdit::resizeEvent(QResizeEvent* event) {
  TComboBox::resizeEvent(event);
  // Both run after the inherited handling, so their positions are the ones that stand.
  PlaceButton();
  SizeEdit();
}

void TrpComboEdit::paintEvent(QPaintEvent*) {
  // A one-line edit: a sunken frame round the edit and the button, no drop-down arrow.
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Base));
  Bevel(p, rect(), true);
}

void TrpComboEdit::changeEvent(QEvent* event) {
  TComboBox::changeEvent(event);
  // Sets the button's own state too, replacing whatever SetButtonEnabled had chosen before.
  if (event->type() == QEvent::EnabledChange) button_->SetEnabled(isEnabled());
}

void TrpComboEdit::ButtonClick() {
  // The focus moves here before the handler runs, so the handler already finds this control
  // focused.
  SetFocus();
  if (OnButtonClick) OnButtonClick(this);
}

}  // namespace report
