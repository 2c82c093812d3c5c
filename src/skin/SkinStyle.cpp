/*
 * A Qt proxy style over Fusion that paints widgets with the engine's skin bitmaps and colours.
 * Each drawing override first asks whether skinning is on; a case that returns has painted the
 * element, while a case that breaks hands it to Fusion, usually because a bitmap is absent or the
 * option has another type. Menu items, scroll bars and sliders have helpers of their own, and
 * pixelMetric and sizeFromContents report sizes that match what is painted. The style itself holds
 * no skin data, so a change in the engine shows at the next paint.
 */
#include "skin/SkinStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>

#include "skin/SkinBars.h"
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinPainters.h"

namespace skin {

// Paints the tab upright into an image of its own and turns the result to the side of the tab bar.
// Without a tab bitmap nothing is drawn.
void DrawTab(QPainter& p, const TskSkinEngine& e, const QRect& r, bool active, int shape) {
  const QImage strip = e.GetSkinBitmap(SKIN2_TABCONTROL, 2, active ? 1 : 2);
  if (strip.isNull()) return;
  const bool bottom = shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
  const bool west = shape == QTabBar::RoundedWest || shape == QTabBar::TriangularWest;
  const bool east = shape == QTabBar::RoundedEast || shape == QTabBar::TriangularEast;
  // A tab on the left or right is first painted lying down: one 24 wide and 80 high is made as 80
  // by 24, and the quarter turn restores 24 by 80.
  const QSize size = west || east ? QSize(r.height(), r.width()) : r.size();
  QImage face(size, QImage::Format_ARGB32);
  // Starts fully transparent, so pixels the strip does not cover leave the widget's background
  // visible.
  face.fill(Qt::transparent);
  {
    QPainter fp(&face);
    DrawThreeFrameBitmap(fp, strip, {0, 0, size.width(), size.height()}, false, -1);
    // A tab clearly higher than the strip gets its first strip.height() rows copied and redrawn
    // over the full height. The copy is needed because source and target are the same image.
    if (size.height() > strip.height() + 1) {
      const QImage top = face.copy(0, 0, size.width(), strip.height());
      DrawVertStretchedBitmap(fp, top, {0, 0, size.width(), size.height()}, 0);
    }
  }
  // The block above ends the painter first; the image must not be replaced or turned while a
  // painter is still active on it.
  if (e.GetSkinBoolean(SKIN2_TABCONTROLTRANS)) face = Masked(face, e.TransparentColor());
  // The upright face has its outer edge on top: the half turn points it down, the
  // counter-clockwise turn left and the clockwise turn right.
  if (bottom) face = RotateBitmap180(face);
  if (west) face = RotateBitmapCounterClockwise(face);
  if (east) face = RotateBitmapClockwise(face);
  p.drawImage(r.topLeft(), face);
}

namespace {
// QRect's right() and bottom() name the last pixel inside, while the box ends one past it: left 10
// and width 20 give right() 29 and a box edge of 30.
Box BoxOf(const QRect& r) { return Box{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

// The proxy takes ownership of the Fusion style. The engine is only borrowed and must outlive this
// style, because every On() call goes through it.
SkinStyle::SkinStyle(const TskSkinEngine* engine)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), e_(engine) {}

bool SkinStyle::On() const { return e_->IsSkinning(); }

void SkinStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                              const QWidget* w) const {
  // With skinning off the widget looks as it would under plain Fusion.
  if (!On()) return QProxyStyle::drawPrimitive(pe, opt, p, w);
  const QRect r = opt->rect;
  const bool enabled = opt->state & State_Enabled;
  const int key = e_->TransparentColor();
  switch (pe) {
    case PE_PanelButtonCommand: {
      // A checked button looks like a pressed one. Pressed wins over hot, and a disabled button
      // cannot be hot, so it shows frame 1 unless it is checked.
      const bool pressed = opt->state & (State_Sunken | State_On);
      const bool hot = enabled && (opt->state & State_MouseOver);
      const QImage face = e_->GetSkinBitmap(SKIN2_BUTTON, 3, pressed ? 3 : hot ? 2 : 1);
      if (face.isNull()) break;
      // The form colour goes down first as the background of a face that may have transparent
      // pixels.
      p->fillRect(r, e_->GetFormColor());
      p->save();
      // The face is drawn from (0, 0), so the origin moves to the button; save and restore keep
      // that shift from reaching later drawing.
      p->translate(r.topLeft());
      DrawNineGridBitmap(*p, face, {0, 0, r.width(), r.height()},
                         e_->GetSkinBoolean(SKIN2_BUTTONTRANS), key);
      p->restore();
      return;
    }
    case PE_PanelButtonTool: {
      const bool down = opt->state & (State_Sunken | State_On);
      const bool hot = enabled && (opt->state & State_MouseOver);
      // A speed button that is not flat keeps a button's frame: the skin's push-button face.
      if (!(opt->state & State_AutoRaise)) {
        const QImage face = e_->GetSkinBitmap(SKIN2_BUTTON, 3, down ? 3 : hot ? 2 : 1);
        // Without a button face the code goes on to the flat looks below instead of leaving the
        // button unpainted.
        if (!face.isNull()) {
          p->fillRect(r, e_->GetFormColor());
          p->save();
          p->translate(r.topLeft());
          DrawNineGridBitmap(*p, face, {0, 0, r.width(), r.height()},
                             e_->GetSkinBoolean(SKIN2_BUTTONTRANS), key);
          p->restore();
          return;
        }
      }
      // A tool bar's button: the bar's looks, else the bar's background shows through.
      if (w && qobject_cast<const QToolBar*>(w->parentWidget())) {
        TskSkinToolBar::CustomDrawButton(*p, *e_, *opt);
        return;
      }
      const QColor border = e_->GetSkinColor(SKIN2_TOOLBARBORDERCOLOR);
      // Down is tested before hot for the fill, so a pressed button under the mouse gets the down
      // colour; both get the border.
      if (down || hot) {
        p->fillRect(r, e_->GetSkinColor(down ? SKIN2_TOOLBARDOWNCOLOR : SKIN2_TOOLBARONCOLOR));
        DrawFrameRect(*p, r, border);
      } else {
        p->fillRect(r, e_->GetFormColor());
      }
      return;
    }
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck: {
      // Frames run checked, partly checked, unchecked, then the same three disabled: a disabled
      // unchecked box is 3 + 3 = frame 6.
      const int state = (opt->state & State_On) ? 1 : (opt->state & State_NoChange) ? 2 : 3;
      QImage frame = e_->GetSkinBitmap(SKIN2_CHECKBOX, 6, state + (enabled ? 0 : 3));
      if (frame.isNull()) break;
      if (e_->GetSkinBoolean(SKIN2_CHECKBOXTRANS)) frame = Masked(frame, key);
      // Centred in the given rectangle at its own size, never stretched: 13 pixels in 20 start at
      // offset 3.
      p->drawImage(r.x() + (r.width() - frame.width()) / 2, r.y() + (r.height() - frame.height()) / 2,
                   frame);
      return;
    }
    case PE_IndicatorRadioButton: {
      const bool checked = opt->state & State_On;
      // Unlike the check box, the order is on, off, disabled on, disabled off, so a disabled
      // unchecked button is frame 4.
      const int n = enabled ? (checked ? 1 : 2) : (checked ? 3 : 4);
      const QImage frame = Masked(e_->GetSkinBitmap(SKIN2_RADIOBUTTON, 4, n), key);
      if (frame.isNull()) break;
      p->drawImage(r.x() + (r.width() - frame.width()) / 2, r.y() + (r.height() - frame.height()) / 2,
                   frame);
      return;
    }
    case PE_PanelLineEdit:
      // An edit with line width 0 is one without a frame, such as a field embedded in another
      // control; it goes to Fusion so that no second border appears.
      if (const auto* f = qstyleoption_cast<const QStyleOptionFrame*>(opt); f && f->lineWidth > 0) {
        // The fill stays one pixel inside because the outermost ring belongs to the border drawn
        // next.
        p->fillRect(r.adjusted(1, 1, -1, -1), opt->palette.brush(QPalette::Base));
        DrawFrameRect(*p, r, e_->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
        return;
      }
      break;
    case PE_FrameLineEdit:
    case PE_Frame:
    case PE_FrameGroupBox:
      if (ClassListed(BorderExcludedClasses(), w)) break;  // keeps its own edges
      DrawFrameRect(*p, r, e_->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
      return;
    case PE_FrameTabWidget: {
      p->fillRect(r, e_->GetFormColor());
      DrawFrameRect(*p, r, e_->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
      return;
    }
    // Nothing is drawn for these two; the menu's border already comes with its background in
    // PE_PanelMenu.
    case PE_PanelMenuBar:
    case PE_FrameMenu:
      return;
    case PE_IndicatorArrowUp:
    case PE_IndicatorSpinUp:
      DrawUpArrow(*p, r.center().x(), r.center().y() - 1, opt->state & State_Enabled);
      return;
    case PE_IndicatorArrowDown:
    case PE_IndicatorSpinDown:
      DrawDownArrow(*p, r.center().x() - 3, r.center().y() - 1, opt->state & State_Enabled);
      return;
    case PE_IndicatorArrowLeft:
      DrawLeftArrow(*p, r.center().x() - 1, r.center().y(), opt->state & State_Enabled);
      return;
    case PE_IndicatorArrowRight:
      DrawRightArrow(*p, r.center().x() - 1, r.center().y() - 3, opt->state & State_Enabled);
      return;
    case PE_PanelMenu:
      p->fillRect(r, e_->GetSkinColor(SKIN2_MENUITEMCOLOR));
      // A factor of 120 divides the brightness by 1.2, so a value of 240 becomes 200.
      DrawFrameRect(*p, r, e_->GetSkinColor(SKIN2_SELECTEDMENUBORDERCOLOR).darker(120));
      return;
    default:
      break;
  }
  QProxyStyle::drawPrimitive(pe, opt, p, w);
}

// Paints from back to front: background, caption and shortcut, check mark, icon, then the sub-menu
// arrow. Its offsets are tied to the width computed in MeasureMenuItem.
void SkinStyle::DrawMenuItem(const QStyleOption* opt, QPainter* p) const {
  const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
  if (!mi) return;
  const QRect r = mi->rect;
  const bool enabled = mi->state & State_Enabled;
  // A disabled item is never highlighted, even with the cursor on it; it keeps the side bar and
  // gets grey text.
  const bool selected = (mi->state & State_Selected) && enabled;
  // The side bar is 26 pixels wide and the caption starts at 30, which leaves a gap of 4.
  const Box side{r.left(), r.top(), r.left() + 26, r.bottom() + 1};
  auto sideBar = [&] {
    const QColor a = e_->GetSkinColor(SKIN2_LEFTBARSTARTCOLOR), b = e_->GetSkinColor(SKIN2_LEFTBARENDCOLOR);
    // Equal end colours need no gradient, so a plain fill is enough.
    if (a == b)
      p->fillRect(side.Rect(), a);
    else
      GradientFillHorizontal(*p, side, a, b);
    p->fillRect(QRect(side.right, r.top(), r.right() + 1 - side.right, r.height()),
                e_->GetSkinColor(SKIN2_MENUITEMCOLOR));
  };
  // Handled before the selection test and before the painter state is saved, so it can return at
  // once.
  if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
    sideBar();
    DrawMenuSeparator(*p, r, QColor(132, 130, 132), opt->direction != Qt::RightToLeft, 26);
    return;
  }
  if (selected) {
    p->fillRect(r, e_->GetSkinColor(SKIN2_SELECTEDMENUCOLOR));
    DrawFrameRect(*p, r, e_->GetSkinColor(SKIN2_SELECTEDMENUBORDERCOLOR));
  } else {
    sideBar();
  }
  QColor text = !enabled ? QColor(0x80, 0x80, 0x80)
                         : e_->GetSkinColor(selected ? SKIN2_SELECTEDMENUFONTCOLOR
                                                     : SKIN2_MENUITEMFONTCOLOR);
  // Pen, brush and font all change below; the restore at the end keeps them from leaking into the
  // next item.
  p->save();
  p->setPen(text);
  QFont font = mi->font;
  if (mi->menuItemType == QStyleOptionMenuItem::DefaultItem) font.setBold(true);
  p->setFont(font);
  QString caption = mi->text;
  QString shortcut;
  // Qt delivers caption and shortcut in one string parted by a tab: "Open\tCtrl+O" becomes "Open"
  // and "Ctrl+O". Without a tab the shortcut stays empty.
  if (const int tab = caption.indexOf(QLatin1Char('\t')); tab >= 0) {
    shortcut = caption.mid(tab + 1);
    caption = caption.left(tab);
  }
  const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
  p->drawText(QRect(r.left() + 30, r.top(), r.width() - 30, r.height()), flags | Qt::AlignLeft, caption);
  if (!shortcut.isEmpty()) {
    // The shortcut ends 16 pixels before the right edge, which leaves room for the arrow: in an
    // item 200 wide, a shortcut of 40 starts at 200 - 40 - 16 = 144.
    const int sw = p->fontMetrics().horizontalAdvance(shortcut);
    p->drawText(QRect(r.right() + 1 - sw - 16, r.top(), sw + 16, r.height()), flags | Qt::AlignLeft,
                shortcut);
  }
  if (mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked) {
    // With an icon there is no room for the mark, so a checked item gets a box behind the icon
    // instead; this must come before the icon is drawn.
    if (mi->icon.isNull()) {
      const QImage& mark = e_->CheckMarkImages();
      if (!mark.isNull()) p->drawImage(r.left() + 4, r.top() + 3, mark);
    } else {
      p->setPen(Qt::black);
      p->setBrush(e_->GetSkinColor(SKIN2_MENUITEMCOLOR));
      p->drawRect(r.left() + 2, r.top() + 1, 18, 18);
    }
  }
  if (!mi->icon.isNull())
    p->drawPixmap(r.left() + 4, r.top() + 3, mi->icon.pixmap(16, 16, enabled ? QIcon::Normal : QIcon::Disabled));
  if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
    const int y = r.center().y();
    p->setPen(Qt::NoPen);
    // Filled with the text colour, so the arrow follows the disabled and selected states.
    p->setBrush(text);
    p->drawPolygon(QPolygon({{r.right() - 9, y - 3}, {r.right() - 9, y + 3}, {r.right() - 6, y}}));
  }
  p->restore();
}

void SkinStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                            const QWidget* w) const {
  if (!On()) return QProxyStyle::drawControl(ce, opt, p, w);
  const QRect r = opt->rect;
  switch (ce) {
    case CE_MenuItem:
      DrawMenuItem(opt, p);
      return;
    case CE_MenuEmptyArea:
      p->fillRect(r, e_->GetSkinColor(SKIN2_MENUITEMCOLOR));
      return;
    case CE_ProgressBarGroove: {
      const TskSkinProgressBarRes& res = e_->ProgressBarRes();
      const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(opt);
      // If the option is not a progress bar option, the bar is treated as horizontal.
      const bool vertical = bar && !(bar->state & State_Horizontal);
      const int first = res.FirstCapWidth(), last = res.LastCapWidth();
      p->fillRect(r, e_->GetFormColor());
      if (!vertical) {
        // Piece 3 is the empty trough between the caps, piece 1 the first cap and piece 4 the
        // last. With caps of 4 in a bar 200 wide at 0, the trough runs from 4 to 196.
        StretchDrawBitmap(*p, res.HorzBitmap(3), {r.left() + first, r.top(), r.right() + 1 - last, r.bottom() + 1});
        StretchDrawBitmap(*p, res.HorzBitmap(1), {r.left(), r.top(), r.left() + first, r.bottom() + 1});
        StretchDrawBitmap(*p, res.HorzBitmap(4), {r.right() + 1 - last, r.top(), r.right() + 1, r.bottom() + 1});
      } else {
        // The turned pieces have the first cap at the bottom and the last at the top, so the bar
        // fills upwards.
        StretchDrawBitmap(*p, res.VertBitmap(3), {r.left(), r.top() + last, r.right() + 1, r.bottom() + 1 - first});
        StretchDrawBitmap(*p, res.VertBitmap(4), {r.left(), r.top(), r.right() + 1, r.top() + last});
        StretchDrawBitmap(*p, res.VertBitmap(1), {r.left(), r.bottom() + 1 - first, r.right() + 1, r.bottom() + 1});
      }
      return;
    }
    case CE_ProgressBarContents: {
      const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(opt);
      // Also keeps the division below from having a zero range.
      if (!bar || bar->maximum <= bar->minimum) return;  // the caps only
      const TskSkinProgressBarRes& res = e_->ProgressBarRes();
      const int first = res.FirstCapWidth(), last = res.LastCapWidth();
      const double f = double(bar->progress - bar->minimum) / (bar->maximum - bar->minimum);
      if (bar->state & State_Horizontal) {
        const int span = r.width() - first - last;
        // The clamp matters because QProgressBar reports minimum - 1 after a reset, which would
        // give a negative length. For 0 to 100 at 25, a width of 208 and caps of 4, the span is
        // 200 and 50 pixels are filled.
        const int filled = int(span * std::clamp(f, 0.0, 1.0));
        StretchDrawBitmap(*p, res.HorzBitmap(2), {r.left() + first, r.top(), r.left() + first + filled, r.bottom() + 1});
      } else {
        const int span = r.height() - first - last;
        const int filled = int(span * std::clamp(f, 0.0, 1.0));
        // Measured up from the bottom cap, to match the groove.
        StretchDrawBitmap(*p, res.VertBitmap(2), {r.left(), r.bottom() + 1 - first - filled, r.right() + 1, r.bottom() + 1 - first});
      }
      return;
    }
    case CE_TabBarTabShape: {
      const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt);
      // Without the skin's tab bitmap DrawTab would paint nothing, so Fusion draws the shape.
      if (!tab || e_->GetSkinBitmap(SKIN2_TABCONTROL).isNull()) break;
      DrawTab(*p, *e_, r, tab->state & State_Selected, tab->shape);
      return;
    }
    case CE_TabBarTabLabel: {
      const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt);
      if (!tab) break;
      // The option is const, so the text colour is changed in a copy; Fusion then lays out the
      // text and icon as usual.
      QStyleOptionTab copy(*tab);
      copy.palette.setColor(QPalette::WindowText,
                            e_->GetSkinColor((tab->state & State_Selected)
                                                 ? SKIN2_TABCONTROLACTIVEFONTCOLOR
                                                 : SKIN2_TABCONTROLINACTIVEFONTCOLOR));
      QProxyStyle::drawControl(ce, &copy, p, w);
      return;
    }
    case CE_HeaderSection: {
      p->fillRect(r, e_->GetFormColor());
      p->save();
      p->setPen(e_->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
      // Only the right and bottom edges are drawn, so neighbouring sections share one line instead
      // of showing two side by side.
      p->drawLine(r.right(), r.top(), r.right(), r.bottom());
      p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
      p->restore();
      return;
    }
    case CE_HeaderEmptyArea:
      p->fillRect(r, e_->GetFormColor());
      return;
    default:
      break;
  }
  QProxyStyle::drawControl(ce, opt, p, w);
}

// Draws the background, the two arrows and then the thumb. Positions come from subControlRect, so
// the painted parts agree with where the style says they are.
void SkinStyle::PaintSkinScrollBar(const QStyleOptionComplex* opt, QPainter* p, const QWidget* w) const {
  const auto* sb = qstyleoption_cast<const QStyleOptionSlider*>(opt);
  const TskSkinScrollBtnRes& res = e_->ScrollButtonRes();
  const QRect B = opt->rect;
  const bool vertical = sb->orientation == Qt::Vertical;
  p->fillRect(B, e_->GetSkinColor(SKIN2_SCROLLBARCOLOR));
  const QRect sub = subControlRect(CC_ScrollBar, opt, SC_ScrollBarSubLine, w);
  const QRect add = subControlRect(CC_ScrollBar, opt, SC_ScrollBarAddLine, w);
  // From the given first frame, +1 is hot and +2 is pressed: a pressed down arrow is 4 + 2 = frame
  // 6. A disabled arrow keeps the normal frame.
  auto arrowFrame = [&](SubControl sc, int first) {
    if (!(opt->state & State_Enabled)) return first;
    if ((opt->activeSubControls & sc) && (opt->state & State_Sunken)) return first + 2;
    if ((opt->activeSubControls & sc) && (opt->state & State_MouseOver)) return first + 1;
    return first;
  };
  StretchDrawBitmap(*p, vertical ? res.VertArrowBitmap(arrowFrame(SC_ScrollBarSubLine, 1))
                           : res.HorzArrowBitmap(arrowFrame(SC_ScrollBarSubLine, 1)), BoxOf(sub));
  StretchDrawBitmap(*p, vertical ? res.VertArrowBitmap(arrowFrame(SC_ScrollBarAddLine, 4))
                           : res.HorzArrowBitmap(arrowFrame(SC_ScrollBarAddLine, 4)), BoxOf(add));
  // A disabled or full bar shows no thumb.
  if (!(opt->state & State_Enabled) || sb->maximum <= sb->minimum) return;
  const QRect T = subControlRect(CC_ScrollBar, opt, SC_ScrollBarSlider, w);
  const int t = vertical ? T.height() : T.width();
  if (t <= 0) return;
  auto piece = [&](int n) -> const QImage& {
    return vertical ? res.VertThumbBitmap(n) : res.HorzThumbBitmap(n);
  };
  // The whole bitmap is used only for a thumb of at least 16 pixels; a shorter one is put together
  // from the pieces.
  if (res.UsesWholeScrollBar() && t >= 16) {
    if (vertical)
      DrawVertStretchedBitmap(*p, res.WholeScrollBar(), BoxOf(T), 3);
    else
      DrawHorzStretchedBitmap(*p, res.WholeScrollBarTurned(), BoxOf(T), 3);
    return;
  }
  const QImage& cap1 = piece(1);
  const QImage& cap5 = piece(5);
  // The pieces are null when the skin has no scroll bar bitmap, and then no thumb is drawn.
  if (cap1.isNull()) return;
  // This helper and the next measure and place along the bar, so the assembly below serves both
  // directions.
  auto len = [&](const QImage& img) { return vertical ? img.height() : img.width(); };
  auto place = [&](int from, int to) {  // a span along the bar inside the thumb
    return vertical ? Box{T.left(), from, T.right() + 1, to} : Box{from, T.top(), to, T.bottom() + 1};
  };
  const int start = vertical ? T.top() : T.left();
  const int end = start + t;
  StretchDrawBitmap(*p, cap1, place(start, start + len(cap1)));
  // The end cap gives up its inner part so that it covers at most half of the thumb: with a cap of
  // 3 and a thumb of 4, skip is 1 and the 2 outer pixels remain.
  const int skip = std::max(0, len(cap5) - t / 2);
  const QImage endCap = vertical ? cap5.copy(0, skip, cap5.width(), cap5.height() - skip)
                                 : cap5.copy(skip, 0, cap5.width() - skip, cap5.height());
  StretchDrawBitmap(*p, endCap, place(end - len(endCap), end));
  const QImage& grip = piece(3);
  // When the grip is at least as long as the room between the caps, it alone is fitted there: a
  // grip of 9 does so up to a thumb of 15.
  if (len(grip) >= t - 6) {
    StretchDrawBitmap(*p, grip, place(start + 3, end - 3));
    return;
  }
  // The division rounds down and the lower stretch takes the odd pixel: for a thumb of 40 and a
  // grip of 9, a is 12, the grip runs from 15 to 24 and the last stretch from 24 to 37.
  const int a = (t - len(grip) - 6) / 2;
  StretchDrawBitmap(*p, piece(2), place(start + 3, start + 3 + a));
  StretchDrawBitmap(*p, grip, place(start + 3 + a, start + 3 + a + len(grip)));
  StretchDrawBitmap(*p, piece(4), place(start + 3 + a + len(grip), end - 3));
}

void SkinStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                   const QWidget* w) const {
  if (!On()) return QProxyStyle::drawComplexControl(cc, opt, p, w);
  switch (cc) {
    case CC_ScrollBar:
      // The engine can leave scroll bars to Fusion while everything else stays skinned.
      if (e_->DrawScrollBar) {
        PaintSkinScrollBar(opt, p, w);
        return;
      }
      break;
    // Paints the field, its border and the arrow button; QComboBox asks for the text separately as
    // a control element.
    case CC_ComboBox: {
      const auto* cb = qstyleoption_cast<const QStyleOptionComboBox*>(opt);
      if (!cb) break;
      const QRect r = opt->rect;
      const QColor border = e_->GetSkinColor(SKIN2_CONTROLBORDERCOLOR);
      p->fillRect(r, cb->editable ? opt->palette.brush(QPalette::Base) : opt->palette.brush(QPalette::Base));
      DrawFrameRect(*p, r, border);
      QRect button = subControlRect(CC_ComboBox, opt, SC_ComboBoxArrow, w);
      // The button is fitted inside the border: in a box of columns 0 to 99 with the arrow area
      // from 80, it covers 80 to 98 and leaves column 99 to the frame.
      button = QRect(button.left(), r.top() + 1, r.right() - button.left(), r.height() - 2);
      p->fillRect(button, e_->GetSkinColor(SKIN2_CONTROLCOLOR).darker(104));
      p->save();
      p->setPen(border);
      p->drawLine(button.left(), button.top(), button.left(), button.bottom());
      p->restore();
      DrawDownArrow(*p, button.left() + button.width() / 2 - 3, r.height() / 2 - 1,
                opt->state & State_Enabled);
      return;
    }
    case CC_Slider: {
      const auto* sl = qstyleoption_cast<const QStyleOptionSlider*>(opt);
      if (!sl) break;
      QImage track = e_->GetSkinBitmap(SKIN2_TRACKBAR);
      // One horizontal track bitmap serves both directions, so it is turned here and DrawTrackBar
      // expects it already turned.
      if (sl->orientation != Qt::Horizontal) track = RotateBitmapCounterClockwise(track);
      DrawTrackBar(*p, *sl, w, track);
      return;
    }
    default:
      break;
  }
  QProxyStyle::drawComplexControl(cc, opt, p, w);
}

// Works from back to front: background, track, tick marks, handle, focus frame. Changing the order
// would let the track or ticks cover the handle.
void SkinStyle::DrawTrackBar(QPainter& p, const QStyleOptionSlider& sl, const QWidget* w,
                             const QImage& track) const {
  const QRect groove = subControlRect(CC_Slider, &sl, SC_SliderGroove, w);
  const QRect handle = subControlRect(CC_Slider, &sl, SC_SliderHandle, w);
  p.fillRect(sl.rect, e_->GetFormColor());
  if (sl.orientation == Qt::Horizontal) {
    // The track keeps its own thickness and is centred across the groove: 4 pixels in a groove of
    // 20 start 8 below its top.
    const int top = groove.top() + (groove.height() - track.height()) / 2;
    DrawThreeFrameBitmap(p, track, {groove.left(), top, groove.right() + 1, top + track.height()}, true,
                         e_->TransparentColor());
  } else {
    const int left = groove.left() + (groove.width() - track.width()) / 2;
    // No transparent colour is passed here; LoadSkinFile has already repainted such pixels of the
    // track in the skin's form colour.
    DrawVertStretchedBitmap(p, track, {left, groove.top(), left + track.width(), groove.bottom() + 1}, 0);
  }
  if (sl.subControls & SC_SliderTickmarks) {
    QStyleOptionSlider ticks(sl);
    // Narrowing the copy to the tick marks makes the base style draw just those, without its own
    // groove and handle over the skin's.
    ticks.subControls = SC_SliderTickmarks;
    QProxyStyle::drawComplexControl(CC_Slider, &ticks, &p, w);
  }
  const QImage slider = e_->GetSkinBitmap(sl.orientation == Qt::Horizontal ? SKIN2_TRACKBARSLIDER
                                                                           : SKIN2_TRACKBARVSLIDER);
  if (!slider.isNull()) {
    // Stretched to the handle's exact size without keeping proportions. The default fast scaling
    // does not blend colours, so the background keeps one exact colour that can be masked.
    QImage scaled = slider.scaled(handle.size());
    // The bottom left pixel supplies the background colour to mask, so the handle does not depend
    // on the skin's general transparent colour.
    const QColor corner = scaled.pixelColor(0, scaled.height() - 1);
    p.drawImage(handle.topLeft(), Masked(scaled, MakeColor(corner.red(), corner.green(), corner.blue())));
  }
  if (sl.state & State_HasFocus) {
    p.save();
    p.setPen(QPen(e_->GetSkinColor(SKIN2_CONTROLFONTCOLOR), 1, Qt::DotLine));
    // An outline covers one pixel more than the given width and height, so + 7 and + 3 leave 4
    // pixels at each end of the groove and 2 on each side of the handle.
    p.drawRect(sl.orientation == Qt::Horizontal
                   ? QRect(groove.left() - 4, handle.top() - 2, groove.width() + 7, handle.height() + 3)
                   : QRect(handle.left() - 2, groove.top() - 4, handle.width() + 3, groove.height() + 7));
    p.restore();
  }
}

int SkinStyle::pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const {
  if (On()) {
    switch (m) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight: {
        const QImage f = e_->GetSkinBitmap(SKIN2_CHECKBOX, 6, 1);
        // The indicator is never smaller than 13 pixels: a frame of 11 reports 13, one of 16
        // reports 16. Without a bitmap Fusion's own size applies.
        if (!f.isNull()) return std::max(13, m == PM_IndicatorWidth ? f.width() : f.height());
        break;
      }
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight: {
        const QImage f = e_->GetSkinBitmap(SKIN2_RADIOBUTTON, 4, 1);
        if (!f.isNull()) return std::max(13, m == PM_ExclusiveIndicatorWidth ? f.width() : f.height());
        break;
      }
      case PM_ScrollBarExtent: {
        // The up arrow's width sets the thickness of horizontal bars too, because the turned arrow
        // is as high as the upright one is wide.
        const QImage& up = e_->ScrollButtonRes().VertArrowBitmap(1);
        if (!up.isNull()) return up.width();
        break;
      }
      // One pixel is exactly the border that PE_PanelMenu draws, so items do not cover it.
      case PM_MenuPanelWidth:
        return 1;
      case PM_MenuHMargin:
      case PM_MenuVMargin:
        return 1;
      default:
        break;
    }
  }
  return QProxyStyle::pixelMetric(m, opt, w);
}

// A separator is 5 pixels high; an item at least 21, as wide as its caption and shortcut
// with room for the side bar and the sub-menu arrow.
QSize SkinStyle::MeasureMenuItem(const QStyleOptionMenuItem& mi, const QSize& size) const {
  if (mi.menuItemType == QStyleOptionMenuItem::Separator) return QSize(size.width(), 5);
  QString caption = mi.text, shortcut;
  if (const int tab = caption.indexOf(QLatin1Char('\t')); tab >= 0) {
    shortcut = caption.mid(tab + 1);
    caption = caption.left(tab);
  }
  const QFontMetrics fm(mi.font);
  // Mnemonic marks are not painted as characters, so they must not count towards the width.
  caption = StripAmpersands(caption);
  // The 66 is made of 30 before the caption, 16 after the shortcut and 20 between them. A caption
  // of 80 and a shortcut of 40 give 186; the caption ends at 110 and the shortcut starts at 130.
  const int width = fm.horizontalAdvance(caption) + fm.horizontalAdvance(shortcut) + 66;
  return QSize(width, std::max(fm.height(), 21));
}

QSize SkinStyle::sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                                  const QWidget* w) const {
  // Only menu items are measured here; other contents, and menu items while skinning is off, keep
  // Fusion's size.
  if (On() && ct == CT_MenuItem)
    if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) return MeasureMenuItem(*mi, size);
  return QProxyStyle::sizeFromContents(ct, opt, size, w);
}

}  // namespace skin
