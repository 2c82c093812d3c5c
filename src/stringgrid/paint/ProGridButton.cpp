/*
 * Runs and paints a push button that can be momentary, a check button or a member of a group.
 * Mouse handlers set state_, hover_ and dragging_, SetDown settles the lasting down_ flag, and
 * paintEvent derives the look from all of these on each repaint without changing them. A press
 * arms dragging_, and the matching release changes down_ first and calls Click afterwards.
 * ButtonPressed keeps sibling buttons of a group in step, while the colour presets just overwrite
 * the public colour members that paintEvent reads.
 */
#include "stringgrid/paint/ProGridButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <cmath>

namespace stringgrid {

bool IsThemedWindows() {
  // The platform's native look is a themed one; the plain "windows" style is the classic one.
  return QApplication::style() && QApplication::style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0;
}

// Style names are compared exactly, case included. A classic style and an unknown themed one both
// give 0, which AdaptToTheme turns into its default preset.
int XPColorScheme() {
  if (!IsThemedWindows()) return 0;
  const QString name = QApplication::style()->name();
  if (name == QLatin1String("NormalColor")) return 1;
  if (name == QLatin1String("HomeStead")) return 2;
  if (name == QLatin1String("Metallic")) return 3;
  return 0;
}

namespace {

// 16 bands from top to bottom, each a step from `from` to `to`.
void FillBands(QPainter& p, const QRect& r, TColor from, TColor to) {
  const QColor a = ToQColor(from), b = ToQColor(to);
  // The extra row makes neighbouring bands overlap, so integer rounding leaves no gaps. With a
  // height of 23 a band is 1 + 1 = 2 rows high and the starts run 0, 1, 2, 4, up to 21.
  const int bandHeight = static_cast<int>(std::lround(r.height() / 16.0)) + 1;
  for (int i = 0; i < 16; ++i) {
    const QColor c(static_cast<int>(std::lround(a.red() + i * (b.red() - a.red()) / 16.0)),
                   static_cast<int>(std::lround(a.green() + i * (b.green() - a.green()) / 16.0)),
                   static_cast<int>(std::lround(a.blue() + i * (b.blue() - a.blue()) / 16.0)));
    // Clipping to r stops the overlap of the last bands from painting below the rectangle.
    p.fillRect(QRect(r.left(), r.top() + i * r.height() / 16, r.width(), bandHeight).intersected(r), c);
  }
}

// clNone works as a switch here: as `to` it gives a solid fill of `from`, as `border` it leaves
// the outline out.
void FillState(QPainter& p, const QRect& r, TColor from, TColor to, TColor border, bool rounded) {
  if (to != clNone) FillBands(p, r, from, to);
  else p.fillRect(r, ToQColor(from));
  if (border == clNone) return;
  p.setPen(ToQColor(border));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset puts the one-pixel pen on pixel centres. The square outline below is
  // shrunk by one instead, because drawRect paints its right and bottom edges one pixel beyond the
  // given size.
  if (rounded) p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  else p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

TProGridButton::TProGridButton(QWidget* parent) : QWidget(parent) {
  resize(22, 23);
  // Without tracking, move events, and so OnMouseMove, would arrive just while a mouse button is
  // held.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
}

void TProGridButton::SetCaption(const QString& c) {
  caption_ = c;
  update();
}

// Qt's own attribute is the storage for this mode, so there is no separate member to keep in step.
bool TProGridButton::ParentBiDiMode() const { return !testAttribute(Qt::WA_SetLayoutDirection); }

void TProGridButton::SetParentBiDiMode(bool on) {
  setAttribute(Qt::WA_SetLayoutDirection, !on);
  if (on && parentWidget()) setLayoutDirection(parentWidget()->layoutDirection());
  // Taking the parent's direction marked it as set: following it again needs the mark cleared.
  if (on) setAttribute(Qt::WA_SetLayoutDirection, false);
  update();
}

bool TProGridButton::Shaded() const { return shaded_; }

// While a disabled glyph is held, SetGlyph leaves it alone. Passing a null image lets the next
// SetGlyph derive a grey one.
void TProGridButton::SetGlyphDisabled(const QImage& g) {
  glyphDisabled_ = g;
  update();
}

QMenu* TProGridButton::DropDownMenu() const { return dropDownMenu_; }

void TProGridButton::SetDropDownMenu(QMenu* m) { dropDownMenu_ = m; }

// shade_ depends on both shaded_ and glyph_, so it is rebuilt whenever either is set.
void TProGridButton::SetShaded(bool on) {
  shaded_ = on;
  BuildShade();
  update();
}

// Switching on overwrites the current colours at once and again at each style change. Switching
// off keeps the colours last applied.
void TProGridButton::SetAutoThemeAdapt(bool on) {
  autoThemeAdapt_ = on;
  if (on) AdaptToTheme();
  update();
}

void TProGridButton::SetMargin(int m) {
  // -1 is the lowest accepted value and asks paintEvent to work the margin out; anything lower is
  // ignored.
  if (m < -1) return;
  margin_ = m;
  update();
}

void TProGridButton::SetGlyph(const QImage& g) {
  glyph_ = g;
  if (glyphDisabled_.isNull() && !g.isNull()) {
    QImage grey = g.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
      for (int x = 0; x < grey.width(); ++x) {
        const QColor c = grey.pixelColor(x, y);
        // Halving the average and adding 96 squeezes the range to soft greys: black (0) becomes 96
        // and white (255) becomes 127 + 96 = 223. Alpha is kept, so see-through pixels stay so.
        const int level = ((c.red() + c.green() + c.blue()) / 3) / 2 + 96;
        grey.setPixelColor(x, y, QColor(level, level, level, c.alpha()));
      }
    }
    glyphDisabled_ = grey;
  }
  BuildShade();
  update();
}

void TProGridButton::BuildShade() {
  shade_ = QImage();
  if (!shaded_ || glyph_.isNull()) return;
  const QImage src = glyph_.convertToFormat(QImage::Format_ARGB32);
  // The bottom-left pixel names the transparent colour, and pixels of that colour cast no shade.
  // The null check above ensures that this pixel exists.
  const QColor transparent = src.pixelColor(0, src.height() - 1);
  shade_ = QImage(src.size(), QImage::Format_ARGB32);
  shade_.fill(Qt::transparent);
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) {
      const QColor c = src.pixelColor(x, y);
      if (c != transparent && c.alpha() > 0) shade_.setPixelColor(x, y, QColor(0x80, 0x80, 0x80));
    }
  }
}

void TProGridButton::SetGroupIndex(int g) {
  groupIndex_ = g;
  // A button that is already down releases the down buttons of the group it joins, and its
  // AllowAllUp setting is passed on to them.
  ButtonPressed();
  update();
}

void TProGridButton::SetAllowAllUp(bool on) {
  allowAllUp_ = on;
  ButtonPressed();
  update();
}

void TProGridButton::SetDown(bool on) {
  const TProGridButtonStyle style = Style;
  // A plain button outside a group cannot stay down, so a request to do so becomes a release.
  if (groupIndex_ == 0 && style == tasButton) on = false;
  // A check button skips the group rules below: it can always be cleared, and setting it here
  // releases no sibling.
  if (Style == tasCheck) {
    down_ = on;
    state_ = on ? bsDown : bsUp;
    update();
    return;
  }
  if (on == down_) return;
  // A down button in a group that may not go all up refuses to be released. It comes up when a
  // sibling goes down, because ButtonPressed writes the sibling's fields directly and so bypasses
  // this test.
  if (down_ && !allowAllUp_) return;
  down_ = on;
  state_ = on ? bsExclusive : bsUp;
  update();
  if (on) ButtonPressed();
}

// Releases the other down buttons of the group.
void TProGridButton::ButtonPressed() {
  if (groupIndex_ == 0 || !parentWidget()) return;
  // A group is made of direct children of one parent, so equal indexes under different parents do
  // not affect each other.
  for (TProGridButton* other : parentWidget()->findChildren<TProGridButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (other == this || other->groupIndex_ != groupIndex_) continue;
    if (down_ && other->down_) {
      other->down_ = false;
      other->state_ = bsUp;
      // down_ is already false at this point, so the change signal raised by setChecked finds
      // button and action in agreement.
      if (other->action_) other->action_->setChecked(false);
      other->update();
    }
    // The setting belongs to the group as a whole, so the caller's value is copied to the members
    // whether or not one was released.
    other->allowAllUp_ = allowAllUp_;
  }
}

void TProGridButton::SetAction(QAction* a) {
  action_ = a;
  if (!a) return;
  if (caption_.isEmpty()) SetCaption(a->text());
  // The handler reads action_ and not the captured `a`, since action_ turns null when the action
  // is deleted or SetAction is given null. Using `this` as context ends the connection with the
  // button.
  connect(a, &QAction::changed, this, [this] {
    if (!action_) return;
    TProGridButtonActionLink link(this, action_);
    if (action_->isChecked() != down_) link.SetChecked(action_->isChecked());
    setEnabled(action_->isEnabled());
  });
}

// The link holds while the two texts are equal, so a caption the program has changed is not
// overwritten through the link.
bool TProGridButtonActionLink::IsCaptionLinked() const { return action_ && button_->Caption() == action_->text(); }

bool TProGridButtonActionLink::IsCheckedLinked() const {
  return action_ && button_->GroupIndex() != 0 && button_->AllowAllUp() && button_->Down() == action_->isChecked();
}

void TProGridButton::ApplyColorPreset(int preset) {
  struct Preset {
    TColor c, cTo, hot, hotTo, down, downTo, checked, checkedTo, borderDown, borderHot;
  };
  // Presets 2 to 4 share these hot, down and checked colours and replace just the two resting
  // ones. The zero borders are a real colour, not clNone, so an outline is drawn.
  static const Preset kBlueHot = {0, 0, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0, 0};
  Preset p{};
  switch (preset) {
    case 0: p = {0xEDF1F1, 0xDFEBEB, 0xFAFCFC, 0xE5ECED, 0xE0E6E7, 0xD8E0E1, 0xFFFFFF, clNone, 0xAF987A, 0xC3CECE}; break;
    case 1: p = {clBtnFace, clNone, 0xEED2C1, clNone, 0xE2B598, clNone, 0xE8E6E1, clNone, 0xC56A31, 0xC56A31}; break;
    case 2: p = kBlueHot; p.c = 0xFDEADA; p.cTo = 0xE4AE88; break;
    case 3: p = kBlueHot; p.c = 0xCFF0EA; p.cTo = 0x8CC0B1; break;
    case 4: p = kBlueHot; p.c = 0xECE2E1; p.cTo = 0xB39698; break;
    case 5: p = {clBtnFace, clNone, clBtnFace, clNone, 0xD8D3D2, clNone, 0xCAC7C7, clNone, clNone, clNone}; break;
    case 6: p = {0xCAFFFF, 0xA6FFFF, 0xA8F0FD, 0x7CE9FC, 0x4DE0FB, 0x7AE9FC, 0xB5E6F2, 0x9CDDED, 0x808080, 0x808080}; break;
    // An unknown number leaves before any member is touched.
    default: return;
  }
  Color = p.c;
  ColorTo = p.cTo;
  ColorHot = p.hot;
  ColorHotTo = p.hotTo;
  ColorDown = p.down;
  ColorDownTo = p.downTo;
  ColorChecked = p.checked;
  ColorCheckedTo = p.checkedTo;
  BorderDownColor = p.borderDown;
  BorderHotColor = p.borderHot;
  BorderColor = clNone;
  // The resting, hot and down colours are painted only in the flat branch of paintEvent, so a
  // preset switches to it.
  Flat = true;
  Rounded = preset == 0;
  update();
}

void TProGridButton::AdaptToTheme() {
  switch (XPColorScheme()) {
    case 1: ApplyColorPreset(2); break;
    case 2: ApplyColorPreset(3); break;
    case 3: ApplyColorPreset(4); break;
    default: ApplyColorPreset(1); break;
  }
}

void TProGridButton::Click() {
  // The handler runs before the action is triggered. Release, accelerator and direct calls all
  // come through here.
  if (OnClick) OnClick(this);
  if (action_) action_->trigger();
}

void TProGridButton::mousePressEvent(QMouseEvent* e) {
  // Called ahead of the filters below, so the handler also sees the other mouse buttons and
  // presses on the drop-down part.
  if (OnMouseDown) OnMouseDown(this, e);
  if (e->button() != Qt::LeftButton || !isEnabled()) return;
  // The right 12 pixels are the drop-down part: at a width of 22 that is x from 10 on. Returning
  // without setting dragging_ means the release will not click.
  if (DropDownButton && e->position().x() >= width() - 12) {
    state_ = bsUp;
    // The handler runs first, so it can still set or fill the menu that is read on the next line.
    if (OnDropDown) OnDropDown(this);
    if (dropDownMenu_) dropDownMenu_->popup(mapToGlobal(QPoint(0, height())));
    update();
    return;
  }
  if (!down_) state_ = bsDown;
  if (Style == tasCheck) state_ = bsDown;
  dragging_ = true;
  update();
}

void TProGridButton::mouseMoveEvent(QMouseEvent* e) {
  if (OnMouseMove) OnMouseMove(this, e);
  if (!dragging_) return;
  const bool inside = rect().contains(e->position().toPoint());
  // Dragging off the button shows its resting look again, and dragging back shows it pressed;
  // down_ does not change until the release.
  State s = inside ? bsDown : (down_ ? bsExclusive : bsUp);
  if (Style == tasCheck && down_) s = bsDown;
  if (s != state_) {
    state_ = s;
    update();
  }
}

void TProGridButton::mouseReleaseEvent(QMouseEvent* e) {
  if (OnMouseUp) OnMouseUp(this, e);
  if (!dragging_) return;
  dragging_ = false;
  const bool inside = rect().contains(e->position().toPoint());
  if (Style == tasCheck) {
    if (inside) SetDown(!down_);
    else state_ = down_ ? bsDown : bsUp;
  } else if (groupIndex_ == 0) {
    state_ = bsUp;
  } else if (inside) {
    // SetDown may refuse to release the button, so down_ is read again afterwards instead of being
    // assumed to have flipped.
    SetDown(!down_);
    if (!down_) state_ = bsUp;
  } else {
    state_ = down_ ? bsExclusive : bsUp;
  }
  update();
  // The click comes after down_ has settled, so handlers read the new value. A release outside the
  // button does not click.
  if (inside) Click();
  // Enter and leave events do not change hover_ during a drag, so it is worked out again from the
  // real pointer position, which may also have moved while a click handler ran.
  const bool over = rect().contains(mapFromGlobal(QCursor::pos()));
  if (over != hover_) {
    hover_ = over && Flat && isEnabled();
    update();
  }
}

void TProGridButton::mouseDoubleClickEvent(QMouseEvent* e) {
  if (down_ && OnDblClick) OnDblClick(this);
  // Qt sends the second press of a fast pair as a double click, so it is passed on as a press to
  // keep quick clicking from losing every other click.
  mousePressEvent(e);
}

void TProGridButton::enterEvent(QEnterEvent*) {
  if (Flat && isEnabled() && !dragging_) {
    hover_ = true;
    update();
  }
  if (OnMouseEnter) OnMouseEnter(this);
}

void TProGridButton::leaveEvent(QEvent*) {
  if (!dragging_) {
    hover_ = false;
    update();
  }
  if (OnMouseLeave) OnMouseLeave(this);
}

void TProGridButton::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange) update();
  if (e->type() == QEvent::StyleChange && autoThemeAdapt_) AdaptToTheme();
  QWidget::changeEvent(e);
}

bool TProGridButton::ShowsHint() const {
  if (!ParentShowHint || !parentWidget()) return ShowHint;
  const QVariant parentSays = parentWidget()->property("ShowHint");
  return !parentSays.isValid() || parentSays.toBool();
}

void TProGridButton::contextMenuEvent(QContextMenuEvent* e) {
  if (!popupMenu_) {
    // The base class ignores the event, which lets the parent widget offer its own menu.
    QWidget::contextMenuEvent(e);
    return;
  }
  popupMenu_->popup(e->globalPos());
  e->accept();
}

bool TProGridButton::event(QEvent* e) {
  // The caption's accelerator clicks the button.
  if (e->type() == QEvent::Shortcut && isEnabled() && isVisible()) {
    Click();
    return true;
  }
  if (e->type() == QEvent::ToolTip && !ShowsHint()) {
    // Ignoring the event lets Qt offer it to the parent, while returning true keeps QWidget from
    // showing this button's own tip.
    e->ignore();
    return true;
  }
  return QWidget::event(e);
}

void TProGridButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  State s = state_;
  if (!isEnabled()) s = bsDisabled;
  else if (Style == tasCheck && down_) s = bsDown;
  else if (s == bsDisabled) s = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  // A checked check button also rests in bsDown, so dragging_ is needed to tell a held button from
  // a checked one.
  const bool pressed = dragging_ && s == bsDown;
  QRect r = rect();
  if (Flat) {
    if (BorderDownColor == clNone || Rounded) r.adjust(1, 1, -1, -1);
    const bool checkedDown = Style == tasCheck && down_;
    if (!hover_ || !isEnabled()) {
      if (checkedDown || s == bsExclusive) FillState(p, r, ColorChecked, ColorCheckedTo, BorderDownColor, Rounded);
      else FillState(p, r, Color, ColorTo, BorderColor, Rounded);
    } else if (pressed) {
      FillState(p, r, ColorDown, ColorDownTo, BorderDownColor, Rounded);
    } else if (checkedDown) {
      FillState(p, r, ColorChecked, ColorCheckedTo, BorderDownColor, Rounded);
    } else {
      FillState(p, r, ColorHot, ColorHotTo, BorderHotColor, Rounded);
    }
    if (hover_ && DropDownButton) {
      p.setPen(ToQColor(BorderHotColor != clNone ? BorderHotColor : 0x808080));
      p.drawLine(width() - 12, 2, width() - 12, height() - 3);
    }
  } else {
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = rect();
    if (s == bsDown || s == bsExclusive) opt.state |= QStyle::State_Sunken;
    else opt.state |= QStyle::State_Raised;
    if (hover_) opt.state |= QStyle::State_MouseOver;
    if (AutoXPStyle && IsThemedWindows()) style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    else style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
    // The fill is inset by two pixels so that the bevel drawn by the style stays visible around
    // it.
    if (s == bsExclusive && !hover_) FillState(p, r.adjusted(2, 2, -2, -2), ColorChecked, ColorCheckedTo, clNone, false);
  }
  QPoint offset;
  // A sunken button moves its content one pixel down and right; a hovered flat one lifts it up and
  // left, away from the shade.
  if (!Flat && (s == bsDown || s == bsExclusive)) offset = QPoint(1, 1);
  else if (Flat && hover_ && shaded_ && isEnabled() && !pressed) offset = QPoint(-1, -1);
  QRect content = rect();
  if (DropDownButton) {
    const int cy = height() / 2;
    QPainterPath tri;
    tri.moveTo(width() - 8, cy - 2);
    tri.lineTo(width() - 4, cy - 2);
    tri.lineTo(width() - 6, cy + 1);
    tri.closeSubpath();
    p.fillPath(tri, palette().color(QPalette::ButtonText));
    content.setRight(content.right() - 12);
  }
  // A state's glyph replaces the normal one only when it is set, with disabled ahead of down and
  // down ahead of hot.
  const QImage* glyph = &glyph_;
  if (!isEnabled() && !GlyphDisabled().isNull()) glyph = &GlyphDisabled();
  else if ((pressed || s == bsExclusive) && !GlyphDown.isNull()) glyph = &GlyphDown;
  else if (hover_ && !pressed && !GlyphHot.isNull()) glyph = &GlyphHot;
  const QString text = ShowCaption ? QString(caption_).remove('&') : QString();
  const QFontMetrics fm(font());
  const QSize g = glyph->isNull() ? QSize() : glyph->size();
  const QSize t = text.isEmpty() ? QSize() : QSize(fm.horizontalAdvance(text), fm.height());
  QPoint gp, tp;
  // The test is on the caption itself, not on the shown text: with no caption the glyph sits in
  // the corner, but a caption hidden by ShowCaption still gets the full layout.
  if (caption_.isEmpty()) {
    gp = QPoint(0, 0);
  } else {
    TButtonLayout layout = Layout;
    if (layoutDirection() == Qt::RightToLeft) layout = layout == blGlyphLeft ? blGlyphRight : layout == blGlyphRight ? blGlyphLeft : layout;
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const int c = horizontal ? content.width() : content.height();
    const int gl = horizontal ? g.width() : g.height(), tl = horizontal ? t.width() : t.height();
    int spacing = (text.isEmpty() || g.isEmpty()) ? 0 : Spacing, margin = margin_;
    // -1 means automatic. For a length of 80, glyph 16 and text 40, both automatic give (80 - 16 -
    // 40) / 3 = 8 each. With spacing 4 just the margin is computed: (80 - 16 - 4 - 40 + 1) / 2 =
    // 10, so the text starts at 10 + 16 + 4 = 30.
    if (margin == -1 && spacing == -1) margin = spacing = (c - gl - tl) / 3;
    else if (margin == -1) margin = (c - gl - spacing - tl + 1) / 2;
    else if (spacing == -1) spacing = ((c - margin - gl) - tl) / 2;
    const int gAcross = horizontal ? (content.height() - g.height() + 1) / 2 : (content.width() - g.width() + 1) / 2;
    const int tAcross = horizontal ? (content.height() - t.height() + 1) / 2 : (content.width() - t.width() + 1) / 2;
    int gAlong = margin, tAlong = margin + gl + spacing;
    if (layout == blGlyphRight || layout == blGlyphBottom) {
      // These layouts measure from the far end: in the same example with margin 10 the glyph
      // starts at 80 - 10 - 16 = 54 and the text at 54 - 4 - 40 = 10.
      gAlong = c - margin - gl;
      tAlong = gAlong - spacing - tl;
    }
    gp = horizontal ? QPoint(content.left() + gAlong, content.top() + gAcross) : QPoint(content.left() + gAcross, content.top() + gAlong);
    tp = horizontal ? QPoint(content.left() + tAlong, content.top() + tAcross) : QPoint(content.left() + tAcross, content.top() + tAlong);
  }
  if (!glyph->isNull()) {
    if (Flat && hover_ && shaded_ && isEnabled() && !pressed && !shade_.isNull() && !caption_.isEmpty())
      p.drawImage(gp + QPoint(2, 2), shade_);
    p.drawImage(gp + offset, *glyph);
  }
  if (!text.isEmpty()) {
    p.setFont(font());
    const QRect tr(tp + offset, t);
    if (!isEnabled()) {
      // The light copy, one pixel down and right, must be drawn first so that the dark text lies
      // over it and looks engraved.
      p.setPen(palette().color(QPalette::Light));
      p.drawText(tr.translated(1, 1), Qt::AlignCenter, text);
      p.setPen(palette().color(QPalette::Dark));
    } else {
      p.setPen(palette().color(QPalette::ButtonText));
    }
    p.drawText(tr, Qt::AlignCenter, text);
  }
}

}  // namespace stringgrid
