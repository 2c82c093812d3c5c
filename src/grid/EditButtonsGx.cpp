/*
 * Turns mouse input on an edit button into press, repeat and click callbacks, and paints the
 * button from a cache of ready-made faces. Button settings report a change through their own
 * OnChanged, which the collection that made them forwards to its own, so a host can listen in one
 * place. While painting, a button whose style has a standard face goes through DrawEditButtonFace
 * to the shared cache, which paints a face on its first use; other styles draw a glyph. Event
 * handlers may destroy the control that calls them, so the mouse code checks that it still exists
 * before touching it again. Free helpers measure and place check boxes and draw centred images,
 * dotted lines and tree elements.
 */
#include "grid/EditButtonsGx.h"

#include <QApplication>
#include <qdrawutil.h>
#include <QFontMetrics>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>


namespace grid {

// An empty result means that the style has no standard face; paintEvent then takes the glyph path.
std::optional<TButtonFaceKindGx> FaceKindOfStyle(TEditButtonStyleGx style) {
  switch (style) {
    case ebsDropDownGx: return bfkDropDown;
    case ebsEllipsisGx: return bfkEllipsis;
    case ebsUpDownGx: return bfkUpDown;
    case ebsPlusGx: return bfkPlus;
    case ebsMinusGx: return bfkMinus;
    default: return std::nullopt;
  }
}

// The modifiers are or-ed onto the key code, so the key must leave those bits free. Without a key
// the result is 0 whatever the modifiers, so Shift alone never makes a shortcut.
int ShortCutOf(int key, platform::ui::TShiftState shift) {
  if (!key) return 0;
  int sc = key;
  if (shift & platform::ui::ssShift) sc |= scShift;
  if (shift & platform::ui::ssCtrl) sc |= scCtrl;
  if (shift & platform::ui::ssAlt) sc |= scAlt;
  return sc;
}

// ---- settings ----

void TEditButtonGx::SetGlyph(const QPixmap& glyph) {
  // Pixmaps have no equality operator, so unlike the other setters this one notifies even when the
  // same glyph is set again.
  glyph_ = glyph;
  Changed();
}
void TEditButtonGx::SetHint(const QString& hint) {
  if (hint_ == hint) return;
  hint_ = hint;
  Changed();
}
void TEditButtonGx::SetNumGlyphs(int n) {
  // Clamped before the comparison, so 9 on a button that already has 4 glyphs counts as no change.
  n = std::clamp(n, 1, 4);
  if (numGlyphs_ == n) return;
  numGlyphs_ = n;
  Changed();
}
void TEditButtonGx::SetStyle(TEditButtonStyleGx style) {
  if (style_ == style) return;
  style_ = style;
  Changed();
}
void TEditButtonGx::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  Changed();
}
void TEditButtonGx::SetWidth(int width) {
  if (width_ == width) return;
  width_ = width;
  Changed();
}

// Writes the fields directly instead of calling the setters, so the whole copy raises one
// notification. OnChanged is left out on purpose of ownership: the target goes on reporting to its
// own collection.
void TEditButtonGx::Assign(const TEditButtonGx& o) {
  DropdownMenu = o.DropdownMenu;
  glyph_ = o.glyph_;
  hint_ = o.hint_;
  numGlyphs_ = o.numGlyphs_;
  ShortCut = o.ShortCut;
  style_ = o.style_;
  visible_ = o.visible_;
  width_ = o.width_;
  OnClick = o.OnClick;
  OnDown = o.OnDown;
  Changed();
}

void TEditButtonGx::Changed() {
  if (OnChanged) OnChanged(this);
}

// The collection owns the item. The returned pointer survives later additions, because the vector
// holds pointers and not the items, but it dies with Clear, Delete or Assign. The hook captures
// this collection and looks up its OnChanged at each call, so a handler assigned later is still
// reached, and the collection must stay at its address while it has items.
TVisibleEditButtonGx* TEditButtonsGx::Add() {
  items_.push_back(std::make_unique<TVisibleEditButtonGx>());
  TVisibleEditButtonGx* b = items_.back().get();
  b->OnChanged = [this](TEditButtonGx* item) {
    if (OnChanged) OnChanged(item);
  };
  if (OnChanged) OnChanged(b);
  return b;
}

// A null item tells the handler that the set of buttons changed rather than one button's settings.
void TEditButtonsGx::Clear() {
  items_.clear();
  if (OnChanged) OnChanged(nullptr);
}

// The index must lie between 0 and the item count less one.
void TEditButtonsGx::Delete(int index) {
  items_.erase(items_.begin() + index);
  if (OnChanged) OnChanged(nullptr);
}

// Self-assignment has to leave early, since clearing would destroy the source. The handler already
// runs while the items are being added, when the list is only partly filled; the closing call with
// null comes once it is complete.
void TEditButtonsGx::Assign(const TEditButtonsGx& other) {
  if (&other == this) return;
  items_.clear();
  for (const auto& o : other.items_) Add()->Assign(*o);
  if (OnChanged) OnChanged(nullptr);
}

// ---- the button control ----

TEditButtonControlGx::TEditButtonControlGx(QWidget* parent) : TCustomControl(parent) {
  // A click on the button must not take the focus from the editor it belongs to.
  setFocusPolicy(Qt::NoFocus);
  resize(10, 17);
}

void TEditButtonControlGx::SetActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  update();
}
void TEditButtonControlGx::SetStyle(TEditButtonStyleGx style) {
  if (style_ == style) return;
  style_ = style;
  update();
}
void TEditButtonControlGx::SetFlat(bool on) {
  flat_ = on;
  update();
}
void TEditButtonControlGx::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  update();
}

// Holds the button down independently of the mouse: while kept, neither a release nor sliding
// between the halves lets it up. Switching it off also clears a press that the mouse is still
// holding.
void TEditButtonControlGx::KeepPressed(bool on) {
  if (kept_ == on) return;
  kept_ = on;
  down_ = on;
  pressedPart_ = on ? 1 : 0;
  update();
}

// autoRepeat goes in holding the caller's default and comes back holding the handler's choice;
// without a handler the default stands.
void TEditButtonControlGx::RaiseOnDown(bool topButton, bool& autoRepeat) {
  bool handled = false;
  // A copy runs: the handler may reassign the host's handler while it runs.
  if (const TButtonDownEventGx onDown = OnDown) onDown(this, topButton, autoRepeat, handled);
}

// Part 0 is none, 1 the upper half or the whole of an ordinary button, 2 the lower half. With a
// height of 17, rows 0 to 7 give 1, rows 10 to 16 give 2, and rows 8 and 9 between them give 0, so
// a press there raises no OnDown.
void TEditButtonControlGx::UpdatePressedPart(int y) {
  int part = 0;
  if (down_) {
    const int h = height();
    if (style_ != ebsUpDownGx) part = 1;
    else if (y < h / 2) part = 1;
    else if (y > h - h / 2) part = 2;
  }
  if (part != pressedPart_) {
    pressedPart_ = part;
    update();
  }
}

void TEditButtonControlGx::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !isEnabled()) return;
  // Must be set before UpdatePressedPart, which reports part 0 for a button that is not down.
  down_ = true;
  UpdatePressedPart(e->position().toPoint().y());
  if (pressedPart_ == 1 || pressedPart_ == 2) {
    bool autoRepeat = style_ == ebsUpDownGx;
    // The handler may delete this control, for instance by rebuilding the editor's buttons; after
    // that no member may be touched.
    QPointer<TEditButtonControlGx> self(this);
    RaiseOnDown(pressedPart_ == 1, autoRepeat);
    if (!self) return;
    if (autoRepeat) {
      if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &TEditButtonControlGx::TimerTick);
      }
      // Starting with 400 again restores the long first delay, as an earlier repeat leaves the
      // interval at 100.
      timer_->start(400);
    }
  }
}

// With the button held, the first repeat comes after 400 ms and the next ones every 100 ms.
// autoRepeat is reset to the style's default on each tick, so a button other than an up-down one
// repeats only as long as its handler asks for it every time. After a slide has cancelled the
// press the timer may still run, and the check of down_ keeps those ticks silent until the release
// stops it.
void TEditButtonControlGx::TimerTick() {
  if (!down_) return;
  if (timer_->interval() == 400) timer_->setInterval(100);
  bool autoRepeat = style_ == ebsUpDownGx;
  QPointer<TEditButtonControlGx> self(this);
  RaiseOnDown(pressedPart_ == 1, autoRepeat);
  if (self && !autoRepeat) timer_->stop();
}

void TEditButtonControlGx::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (down_ && style_ == ebsUpDownGx && !kept_) {
    const int h = height();
    // Sliding onto the other half cancels the press instead of moving it there. At a height of 17
    // a press on the upper half ends once y passes 9; moving back does not revive it, because
    // down_ is now false.
    if ((pressedPart_ == 2 && p.y() < h / 2) || (pressedPart_ == 1 && p.y() > h - h / 2)) {
      down_ = false;
      pressedPart_ = 0;
      update();
    }
  }
  if (OnButtonMouseMove) OnButtonMouseMove(this, p.x(), p.y());
}

void TEditButtonControlGx::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint p = e->position().toPoint();
  // Remembered before down_ is cleared, because the click test below needs the state from before
  // the release.
  const bool wasDown = down_;
  if (!kept_) down_ = false;
  if (timer_) timer_->stop();
  UpdatePressedPart(p.y());
  // The callbacks run in a fixed order: mouse up, then OnButtonClick, then Click. Each of the
  // first two may delete the control, hence a check after both.
  QPointer<TEditButtonControlGx> self(this);
  if (OnButtonMouseUp) OnButtonMouseUp(this, p.x(), p.y());
  if (!self) return;
  // An up-down button released after sliding off its half does not click.
  if (!wasDown || !rect().contains(p)) return;
  if (OnButtonClick) OnButtonClick(this);
  if (self) Click();
}

void TEditButtonControlGx::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (const std::optional<TButtonFaceKindGx> kind = FaceKindOfStyle(style_)) {
    const QColor parent = parentWidget() ? parentWidget()->palette().color(QPalette::Base)
                                         : palette().color(QPalette::Button);
    DrawEditButtonFace(p, rect(), parent, 0, isEnabled(), active_, flat_, down_ ? pressedPart_ : 0, *kind);
    return;
  }
  // A glyph button: a flat one shows its edge only while active (raised, sunken when down),
  // else it melts into its parent.
  QRect inner = rect();
  if (flat_) {
    const QColor parent = parentWidget() ? parentWidget()->palette().color(parentWidget()->backgroundRole())
                                         : palette().color(QPalette::Window);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (active_) {
      qDrawShadePanel(&p, rect(), palette(), down_, 1);
    } else {
      p.setPen(parent);
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    inner = rect().adjusted(1, 1, -1, -1);
  } else {
    QStyleOptionButton o;
    o.initFrom(this);
    o.state |= down_ ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &p, this);
    inner = rect().adjusted(2, 2, -2, -2);
  }
  if (down_) inner.translate(1, 1);
  // The pressed content has moved by one pixel, and a glyph may be larger than the button; the
  // clip keeps both off the outer edge.
  p.setClipRect(rect().adjusted(1, 1, -1, -1));
  PaintGlyphContent(p, inner);
}

void TEditButtonControlGx::PaintGlyphContent(QPainter& p, const QRect& inner) {
  if (glyph_.isNull()) return;
  p.drawPixmap(inner.center() - QPoint(glyph_.width() / 2, glyph_.height() / 2), glyph_);
}

void TSpeedButtonGx::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void TSpeedButtonGx::PaintGlyphContent(QPainter& p, const QRect& inner) {
  // Glyph and caption side by side, centred together.
  const QPixmap glyph = Glyph();
  // The gap counts only when both parts exist. In an inner width of 60, a 16 pixel glyph and a 20
  // pixel caption take 40 with the gap, so the glyph starts 10 from the left and the caption 30. A
  // null glyph has width 0, so the same sum centres a caption alone.
  const int gap = glyph.isNull() || caption_.isEmpty() ? 0 : 4;
  const int textWidth = caption_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(caption_);
  int x = inner.left() + (inner.width() - glyph.width() - gap - textWidth) / 2;
  if (!glyph.isNull()) {
    p.drawPixmap(x, inner.top() + (inner.height() - glyph.height()) / 2, glyph);
    x += glyph.width() + gap;
  }
  if (caption_.isEmpty()) return;
  p.setFont(font());
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.drawText(QRect(x, inner.top(), textWidth, inner.height()), Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

// ---- faces ----

namespace {

using FaceKey = TButtonsBitmapCache::TButtonBitmapInfoBitmapGx;

void DrawMarks(QPainter& p, const QRect& inner, TButtonFaceKindGx kind, bool pressed, bool enabled, bool flat,
               const QPalette& pal) {
  const QPoint shift = pressed ? QPoint(1, 1) : QPoint();
  auto fill = [&](const QRect& r) {
    // A disabled mark gets a light copy one pixel to the lower right, drawn first so that the dark
    // mark lies on top and looks engraved.
    if (!enabled) p.fillRect(r.translated(1, 1), pal.color(QPalette::Light));
    p.fillRect(r, enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Dark));
  };
  if (kind == bfkEllipsis) {
    // At an inner width of 12 both dot and gap are 2, so the three dots sit at offsets -4, 0 and 4
    // from the centre; narrower buttons shrink the gap first and then the dots.
    const int dot = inner.width() > 7 ? 2 : 1;
    const int gap = inner.width() > 11 ? 2 : 1;
    const QPoint c = inner.center() + shift;
    for (int i = -1; i <= 1; ++i)
      fill(QRect(c.x() - dot / 2 + i * (dot + gap), c.y() - dot / 2, dot, dot));
    return;
  }
  // The bar gets the parity of the inner size so that it can sit in the middle. For a plus, length
  // and thickness must also agree in parity, or the arms would not cross at their centres, and
  // this rule wins. With m = 13, len is 7 and thick is 2: a minus stays at 7, while a plus drops
  // to 6.
  const int m = std::min(inner.width(), inner.height());
  int len = std::max(1, m * 4 / 7);
  const int thick = std::max(1, len / 3);
  if (flat) len = std::max(1, len - 1);
  if ((len % 2) != (m % 2)) ++len;
  if (kind == bfkPlus && (len % 2) != (thick % 2)) len += m < 12 ? 1 : -1;
  const QPoint c = inner.center() + shift;
  fill(QRect(c.x() - len / 2, c.y() - thick / 2, len, thick));
  if (kind == bfkPlus) fill(QRect(c.x() - thick / 2, c.y() - len / 2, thick, len));
}

QPixmap PaintFace(const FaceKey& k) {
  // A painter cannot work on an empty pixmap, so even a face of zero size gets one pixel.
  QPixmap pm(std::max(1, k.width), std::max(1, k.height));
  const QPalette pal = QApplication::palette();
  pm.fill(pal.color(QPalette::Button));
  QPainter p(&pm);
  QStyle* style = QApplication::style();
  const QRect r(0, 0, k.width, k.height);
  QStyleOption o;
  o.rect = r;
  o.palette = pal;
  o.state = k.enabled ? QStyle::State_Enabled : QStyle::State_None;
  if (k.active) o.state |= QStyle::State_MouseOver;
  if (k.kind == bfkCheckBox) {
    pm.fill(pal.color(QPalette::Base));
    // Styles draw the box and its tick only for a button's option, never for a bare one.
    QStyleOptionButton b;
    b.rect = r;
    b.palette = pal;
    b.state = o.state;
    // check is 1 for ticked and 2 for undetermined; other values draw an empty box.
    b.state |= k.check == 1 ? QStyle::State_On : k.check == 2 ? QStyle::State_NoChange : QStyle::State_Off;
    if (k.pressed) b.state |= QStyle::State_Sunken;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &b, &p);
    return pm;
  }
  QRect inner = r;
  // A flat face that is not active has no raised edge, and its mark is laid out in the full
  // rectangle.
  if (!k.flat || k.active) {
    qDrawWinButton(&p, r, pal, k.pressed, nullptr);
    inner = r.adjusted(2, 2, -2, -2);
  }
  if (k.kind == bfkDropDown || k.kind == bfkUpDown) {
    QStyleOption a;
    a.rect = inner.translated(k.pressed ? QPoint(1, 1) : QPoint());
    a.palette = pal;
    a.state = o.state;
    const bool up = k.kind == bfkUpDown && !k.lower;
    style->drawPrimitive(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &a, &p);
  } else {
    DrawMarks(p, inner, k.kind, k.pressed, k.enabled, k.flat, pal);
  }
  return pm;
}

QPixmap Face(const FaceKey& k) { return TButtonsBitmapCache::Instance().Face(k); }

}  // namespace

// Has to stay in the key's own namespace, where QHash finds it by argument-dependent lookup. It
// covers all the fields PaintFace reads; a new field that alters the picture must enter the key's
// equality as well, or different faces would share one pixmap.
size_t qHash(const TButtonsBitmapCache::TButtonBitmapInfoBitmapGx& k, size_t seed = 0) {
  return qHashMulti(seed, k.width, k.height, k.kind, k.flat, k.pressed, k.active, k.enabled, k.lower,
                    k.check);
}

// Complete before the constructor and destructor below, because the unique_ptr needs the full type
// to delete it.
struct TButtonsBitmapCache::Entries {
  QHash<TButtonBitmapInfoBitmapGx, QPixmap> faces;
};

TButtonsBitmapCache::TButtonsBitmapCache() : entries_(std::make_unique<Entries>()) {}
TButtonsBitmapCache::~TButtonsBitmapCache() = default;

TButtonsBitmapCache& TButtonsBitmapCache::Instance() {
  // Kept to the end of the process: pixmaps must not outlive the application object's teardown.
  static TButtonsBitmapCache* cache = new TButtonsBitmapCache;
  return *cache;
}

QPixmap TButtonsBitmapCache::Face(const TButtonBitmapInfoBitmapGx& key) {
  TButtonBitmapInfoBitmapGx k = key;
  // Negative sizes become 0 before the lookup, so they share one entry. The pixmap returned shares
  // its pixels with the cached one, which makes the copy cheap.
  k.width = std::max(0, k.width);
  k.height = std::max(0, k.height);
  auto it = entries_->faces.find(k);
  if (it == entries_->faces.end()) it = entries_->faces.insert(k, PaintFace(k));
  return *it;
}

void TButtonsBitmapCache::Clear() { entries_->faces.clear(); }
int TButtonsBitmapCache::Count() const { return static_cast<int>(entries_->faces.size()); }

void DrawEditButtonFace(QPainter& p, const QRect& rect, const QColor& parentColor, int checkState,
                        bool enabled, bool active, bool flat, int pressedPart, TButtonFaceKindGx faceKind) {
  FaceKey k{std::max(0, rect.width()), std::max(0, rect.height()), faceKind, flat,
            pressedPart != 0, active, enabled, false, checkState};
  if (faceKind == bfkCheckBox) {
    const int side = std::min(rect.width(), rect.height());
    // The box is centred as a square: in a rectangle 20 wide and 13 high the side is 13 and the
    // box starts 4 from the left.
    const QRect sq(rect.left() + (rect.width() - side + 1) / 2, rect.top() + (rect.height() - side + 1) / 2,
                   side, side);
    k.width = k.height = side;
    p.drawPixmap(sq, Face(k));
    // A flat box shows its border only while active, as the flat buttons do.
    if (flat && !active) {
      p.setPen(parentColor);
      p.drawRect(sq.adjusted(0, 0, -1, -1));
    }
    return;
  }
  if (faceKind == bfkUpDown) {
    // The halves are cached as separate faces, so each can be pressed by itself. At a height of 17
    // each is 8 high: the upper covers rows 0 to 7, the lower starts at row 9, and row 8 is filled
    // with the parent's colour.
    const int half = rect.height() / 2;
    FaceKey upper = k, lower = k;
    upper.height = lower.height = half;
    upper.pressed = pressedPart == 1;
    lower.pressed = pressedPart == 2;
    lower.lower = true;
    p.drawPixmap(QRect(rect.left(), rect.top(), rect.width(), half), Face(upper));
    p.drawPixmap(QRect(rect.left(), rect.bottom() + 1 - half, rect.width(), half), Face(lower));
    if (rect.height() % 2) p.fillRect(QRect(rect.left(), rect.top() + half, rect.width(), 1), parentColor);
    return;
  }
  p.drawPixmap(rect, Face(k));
  // The parent's colour is not part of the cache key, so the edge that blends into the parent is
  // drawn over the cached face instead of being stored in it.
  if (flat && !active) {
    p.setPen(parentColor);
    p.drawRect(rect.adjusted(0, 0, -1, -1));
  }
}

// Palette and style are read when a face is painted and are not in its key, so after either
// changes the old faces keep showing until this is called.
void FlushButtonFaceCache() { TButtonsBitmapCache::Instance().Clear(); }
int ButtonFaceCacheSize() { return TButtonsBitmapCache::Instance().Count(); }

// Two thirds of the font height, made odd and then capped by the scroll bar's width. A font height
// of 15 gives 10 and so 11; if the scroll bar is only 10 wide, the result is 10.
int DefaultFlatButtonWidth() {
  const int scroll = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const double h = QFontMetrics(QApplication::font()).height() * 2.0 / 3.0;
  int w = int(std::nearbyint(h));  // halves to even
  if (w % 2 == 0) ++w;
  return std::min(w, scroll);
}

int EditButtonHeightForWidth(int width, bool flat) {
  // Halves round to the even number here too: a flat width of 11 gives 16.5 and so 16, a width of
  // 13 gives 19.5 and so 20.
  return flat ? int(std::nearbyint(width * 3.0 / 2.0)) : width;
}

int FlatButtonWidth() {
  // Computed at the first call, which needs the application object, and kept from then on; later
  // font or style changes do not alter it.
  static const int width = DefaultFlatButtonWidth();
  return width;
}

QSize MeasureCheckBox() {
  const QStyle* style = QApplication::style();
  return QSize(style->pixelMetric(QStyle::PM_IndicatorWidth), style->pixelMetric(QStyle::PM_IndicatorHeight));
}

int CheckBoxWidth() { return MeasureCheckBox().width(); }
int CheckBoxHeight() { return MeasureCheckBox().height(); }

// alignment is 0 left, 1 right, 2 centred, but layout is 0 top, 1 centred, 2 bottom. A box 13 wide
// centred in a width of 20 starts at 10 - 6 = 4. In a direction where the box does not fit, it is
// cut to the rectangle and stays at its left or top edge.
QRect PlaceCheckBoxInRect(const QRect& r, int alignment, int layout) {
  const int w = std::min(CheckBoxWidth(), r.width()), h = std::min(CheckBoxHeight(), r.height());
  int x = r.left(), y = r.top();
  if (CheckBoxWidth() <= r.width()) {
    if (alignment == 1) x = r.left() + r.width() - w;
    else if (alignment == 2) x = r.left() + r.width() / 2 - w / 2;
  }
  if (CheckBoxHeight() <= r.height()) {
    if (layout == 1) y = r.top() + r.height() / 2 - h / 2;
    else if (layout == 2) y = r.top() + r.height() - h;
  }
  return QRect(x, y, w, h);
}

}  // namespace grid

namespace grid {

TEditButtonControlGx* TEditButtonGx::CreateButtonControl(QWidget* host) {
  auto* control = new TEditButtonControlGx(host);
  control->setGeometry(0, 0, 10, 17);
  // Qt no longer erases the background before painting, so paintEvent is responsible for every
  // pixel of the control.
  control->setAttribute(Qt::WA_OpaquePaintEvent);
  // A child added to a parent that is already visible stays hidden until it is shown explicitly.
  control->show();
  return control;
}

void DrawImageCentered(QPainter& p, const QRect& rect, const std::vector<QPixmap>& images, int index, bool selected) {
  // An index outside the list, such as -1, draws nothing.
  if (index < 0 || index >= static_cast<int>(images.size())) return;
  const QPixmap& image = images[static_cast<std::size_t>(index)];
  p.save();
  // Intersecting keeps the caller's own clip in force while cropping an image larger than the
  // rectangle.
  p.setClipRect(rect, Qt::IntersectClip);
  const QPoint at(rect.left() + (rect.width() - image.width()) / 2, rect.top() + (rect.height() - image.height()) / 2);
  p.drawPixmap(at, image);
  if (selected) {
    // Blended with the highlight colour, as a chosen image shows.
    QPixmap tint(image.size());
    tint.fill(Qt::transparent);
    QPainter tp(&tint);
    tp.drawPixmap(0, 0, image);
    // SourceIn weights the highlight by the alpha already in the tint, so transparent parts of the
    // image stay untouched; alpha 128 lets about half of the image show through.
    tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QColor h = QColor::fromRgba(ColorToRGBOrSpecial(QApplication::palette().color(QPalette::Highlight)));
    h.setAlpha(128);
    tp.fillRect(tint.rect(), h);
    tp.end();
    p.drawPixmap(at, tint);
  }
  p.restore();
}

// Dots fall where x + y is even when phase is false, and where it is odd when phase is true. From
// (1,0) with length 5 and phase false, the start moves to x = 2 and the dots land on 2 and 4. A
// length of zero or less draws nothing, which DrawTreeElement relies on when a cell is too small
// for its lines.
void DrawDottedLine(QPainter& p, const QPoint& start, int length, bool phase, bool vertical) {
  if (length <= 0) return;
  // Taken from the caller's pen before it is narrowed to 1 below, so a wider pen spaces the dots
  // further apart.
  const int step = 2 * std::max(1, p.pen().width());
  QPoint at = start;
  // Dots of neighbouring cells keep one pattern across the whole grid.
  if (phase != (((start.x() + start.y()) & 1) != 0)) {
    at += vertical ? QPoint(0, 1) : QPoint(1, 0);
    --length;
  }
  p.save();
  QPen pen = p.pen();
  pen.setWidth(1);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  for (int i = 0; i < length; i += step) {
    const QPoint dot = vertical ? at + QPoint(0, i) : at + QPoint(i, 0);
    p.drawPoint(dot);
  }
  p.restore();
}

// Kinds 0 to 5 draw a box with a line to the right: 0 to 2 hold a minus, 3 to 5 a plus. In each
// group the first has lines above and below, the second only above, the third only below. Kinds 6
// to 8 are branches without a box, running through, ending at the centre or starting there; 9 is a
// plain vertical line.
void DrawTreeElement(QPainter& p, const QRect& rect, int kind, double scaleX, double scaleY, bool phase) {
  const QPalette& pal = QApplication::palette();
  const int cx = rect.left() + rect.width() / 2, cy = rect.top() + rect.height() / 2;
  const int right = rect.left() + rect.width() - 1, bottom = rect.top() + rect.height() - 1;
  auto sx = [&](double v) { return static_cast<int>(std::lround(v * scaleX)); };
  auto sy = [&](double v) { return static_cast<int>(std::lround(v * scaleY)); };
  p.save();
  p.setPen(pal.color(QPalette::Dark));
  if (kind >= 0 && kind <= 5) {
    const QRect box(QPoint(cx - sx(4), cy - sy(4)), QPoint(cx + sx(4), cy + sy(4)));
    p.fillRect(box, pal.color(QPalette::Base));
    p.drawRect(box);
    p.setPen(pal.color(QPalette::Text));
    p.drawLine(box.left() + sx(2), cy, box.right() - sx(2), cy);
    if (kind >= 3) p.drawLine(cx, box.top() + sy(2), cx, box.bottom() - sy(2));
    p.setPen(pal.color(QPalette::Dark));
    // Runs up to and including the last column. At scale 1 in a width of 19 from column 0, the box
    // reaches column 13, so the line starts at 14 and has length 18 - 13 - 1 + 1 = 5.
    DrawDottedLine(p, QPoint(box.right() + sx(1), cy), right - box.right() - sx(1) + 1, phase, false);
    if (kind == 0 || kind == 1 || kind == 3 || kind == 4)
      DrawDottedLine(p, QPoint(cx, rect.top()), box.top() - rect.top(), phase, true);
    if (kind == 0 || kind == 2 || kind == 3 || kind == 5)
      DrawDottedLine(p, QPoint(cx, box.bottom() + 1), bottom - box.bottom(), phase, true);
  } else {
    if (kind == 6 || kind == 9) DrawDottedLine(p, QPoint(cx, rect.top()), rect.height(), phase, true);
    if (kind == 7) DrawDottedLine(p, QPoint(cx, rect.top()), cy - rect.top() + 1, phase, true);
    if (kind == 8) DrawDottedLine(p, QPoint(cx, cy), bottom - cy + 1, phase, true);
    if (kind >= 6 && kind <= 8) DrawDottedLine(p, QPoint(cx, cy), right - cx + 1, phase, false);
  }
  p.restore();
}

// Both limits are inclusive and each axis is tested by itself, so with a drag distance of 10 a
// second click 10 away in both x and y still counts.
bool CountsAsDoubleClick(const QPoint& first, const QPoint& second, qint64 elapsedMs) {
  if (elapsedMs > QApplication::doubleClickInterval()) return false;
  const int slack = QApplication::startDragDistance();
  return std::abs(first.x() - second.x()) <= slack && std::abs(first.y() - second.y()) <= slack;
}

// isDefault wins even over an invalid colour. For a valid colour rgb() returns full opacity, so
// any transparency is dropped; DrawImageCentered therefore sets its alpha after this call.
QRgb ColorToRGBOrSpecial(const QColor& colour, bool isDefault) {
  if (isDefault) return kDefaultColour;
  if (!colour.isValid()) return kNoColour;
  return colour.rgb();
}

}  // namespace grid
