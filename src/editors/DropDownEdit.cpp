/*
 * Adds a button to the right end of the editor's frame and opens a panel from it, with a
 * calculator as the concrete panel. CreateViewData decides whether the button exists and how wide
 * it is; Geometry, ButtonRect and DrawBorder all start from it, so text area, hit testing and
 * painting agree. Mouse handlers change the hot and pressed indexes and request a repaint, while
 * opening goes through the virtual DropDown. The calculator popup reads and writes the editor's
 * text directly, so there is no value to copy back on closing.
 */
#include "editors/DropDownEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>

namespace editors {

// ---- TxeInplaceDropDownEdit

TxeInplaceDropDownEdit::TxeInplaceDropDownEdit(QWidget* parent) : TxeInplaceMaskEdit(parent) {
  // Without tracking, moves with no button held would not arrive and the frame button could not
  // light up under the pointer.
  setMouseTracking(true);
  RecalcFrame();
}

void TxeInplaceDropDownEdit::SetButtonGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  // The glyph affects the button's width, so it is stored before the style change is announced.
  StyleChanged();
}

// An explicit border wins; pbDefault is resolved from the editor's own border style at the time of
// the call.
TxePopupBorder TxeInplaceDropDownEdit::EffectivePopupBorder() const {
  if (popupBorder_ != pbDefault) return popupBorder_;
  switch (Style()->BorderStyle()) {
    case xbsSingle:
    case xbs3D:
      return pbSingle;
    case xbsFlat:
      return pbFlat;
    default:
      return pbFrame3D;
  }
}

// Needs the popup itself to hold the focus; being visible is not enough.
bool TxeInplaceDropDownEdit::IsPopupActive() const {
  return activePopup_ && activePopup_->isVisible() && activePopup_->hasFocus();
}

// Leaves room for what DrawBorder paints around the glyph. A 16 pixel glyph gives 20 for bts3D,
// two pixels of edge per side, and 19 for btsFlat, one edge pixel per side plus the separating
// column at the left.
int TxeInplaceDropDownEdit::ButtonWidthFor(const TxeEditViewData& vd) const {
  if (!glyph_.isNull()) {
    int w = glyph_.width() + 2;
    if (vd.ButtonStyle == bts3D) w += 2;
    if (vd.ButtonStyle == btsFlat || vd.ButtonStyle == btsSimple) w += 1;
    return w;
  }
  int w = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (vd.ButtonStyle == btsFlat || vd.ButtonStyle == btsSimple) w -= 1;
  return w;
}

TxeEditViewData TxeInplaceDropDownEdit::CreateViewData() const {
  TxeEditViewData vd = TxeInplaceMaskEdit::CreateViewData();
  vd.Glyph = glyph_;
  // Highlighted comes from the base call, so that call has to run first. A hidden button is left
  // out of Buttons, which also empties ButtonRect and so turns off clicks on it.
  vd.ButtonsHidden = Style()->ButtonTransparence() == ebtHideInactive && !vd.Highlighted;
  vd.HotButton = hotButton_;
  vd.PressedButton = pressedButton_;
  if (!vd.ButtonsHidden) {
    TxeEditViewData::Button b;
    // Kind 1 is painted as a triangle, kind 2 as the glyph.
    b.kind = glyph_.isNull() ? 1 : 2;
    b.width = ButtonWidthFor(vd);
    vd.Buttons.append(b);
  }
  return vd;
}

TxeFrameGeometry TxeInplaceDropDownEdit::Geometry(bool autoSize) const {
  const TxeEditViewData vd = CreateViewData();
  TxeFrameGeometry g = CalcBorderGeometry(vd, autoSize, CalcAutoHeight());
  for (const auto& b : vd.Buttons) {
    if (b.leftSide) {
      g.Inner.left += b.width;
    } else {
      g.Inner.right -= b.width;
    }
  }
  return g;
}

// Insets the frame just on the sides that have a border. A frame of 0,0,100,20 with borders of 2
// all round and a button 17 wide gives 81,2,98,18.
QRect TxeInplaceDropDownEdit::ButtonRect() const {
  const TxeEditViewData vd = CreateViewData();
  if (vd.Buttons.isEmpty()) return {};
  const TxeFrameGeometry g = CalcBorderGeometry(vd, false, CalcAutoHeight());
  const int bw = g.BorderWidth;
  const XRect inside = g.Frame.adjusted(g.Left ? bw : 0, g.Top ? bw : 0, g.Right ? -bw : 0,
                                        g.Bottom ? -bw : 0);
  const int w = vd.Buttons.first().width;
  return XRect{inside.right - w, inside.top, inside.right, inside.bottom}.toQRect();
}

void TxeInplaceDropDownEdit::DrawBorder(QPainter& p, const TxeFrameGeometry& g,
                                        const TxeEditViewData& vd) {
  TxeInplaceMaskEdit::DrawBorder(p, g, vd);
  if (vd.Buttons.isEmpty()) return;
  const QPalette& pal = palette();
  XRect r = XRect::from(ButtonRect());
  // Pressed needs the pointer over the button too, so dragging off it while holding shows it
  // raised and returning shows it sunken again.
  const bool pressed = vd.PressedButton == 0 && vd.HotButton == 0;
  const bool hot = vd.HotButton == 0;
  TxeEditViewData::Button button = vd.Buttons.first();
  auto style = vd.ButtonStyle;
  // A simple button takes the flat look under the pointer; the local copy leaves the view data
  // unchanged.
  if (style == btsSimple && (hot || pressed)) style = btsFlat;
  const QBrush background = vd.ButtonTransparent ? QBrush(vd.BkColor) : pal.brush(QPalette::Button);
  const int soft = (vd.ButtonTransparent || button.kind == 2) ? 0 : BF_SOFT;
  QColor symbol = pal.color(QPalette::ButtonText);
  p.fillRect(r.toQRect(), background);
  switch (style) {
    case bts3D:
      if (!pressed) {
        DrawEdge(p, r, EDGE_RAISED, BF_RECT | BF_ADJUST | soft, pal);
      } else {
        // The two calls paint different sides, so the pressed look takes one pixel per side where
        // the raised look takes two.
        DrawEdge(p, r, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST | soft, pal);
        DrawEdge(p, r, BDR_SUNKENOUTER, BF_LEFT | BF_TOP | BF_ADJUST | soft, pal);
      }
      break;
    case btsFlat:
      if (!vd.ButtonTransparent) {
        p.fillRect(QRect(r.left, r.top, 1, r.height()), pal.color(QPalette::Button));
        r.left += 1;
      }
      DrawEdge(p, r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST | soft, pal);
      break;
    case btsSimple:
      if (vd.ButtonTransparent) {
        r = r.adjusted(1, 1, -1, -1);
      } else {
        p.fillRect(QRect(r.left, r.top, 1, r.height()), vd.BkColor);
        r.left += 1;
      }
      break;
    case btsHotFlat: {
      p.setPen(pal.color(QPalette::Dark));
      p.setBrush(Qt::NoBrush);
      // A one pixel pen outlines a QRect one pixel beyond its width and height, hence the - 1.
      p.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
      r = r.adjusted(1, 1, -1, -1);
      if (!vd.ButtonTransparent) {
        p.fillRect(r.toQRect(), pressed ? pal.color(QPalette::ButtonText)
                                        : hot ? pal.color(QPalette::Dark) : pal.color(QPalette::Button));
      }
      // The symbol switches to a light-on-dark pairing with the fill above; a transparent button
      // that is hot but not pressed has no fill and uses the Dark colour.
      if (hot || pressed) symbol = vd.ButtonTransparent && !pressed ? pal.color(QPalette::Dark) : pal.color(QPalette::Base);
      break;
    }
    default:
      break;
  }
  int dx = 0;
  // btsHotFlat shows a press by colour alone, so its content does not shift.
  if (pressed && style != btsHotFlat) dx = (button.kind == 2 && style == bts3D) ? 2 : 1;
  const XRect content = r.translated(dx, dx);
  if (button.kind == 2 && !vd.Glyph.isNull()) {
    const int gx = content.left + (content.width() - vd.Glyph.width()) / 2;
    const int gy = content.top + (content.height() - vd.Glyph.height()) / 2;
    DrawBitmapTransparent(p, background, content,
                          vd.Glyph, {gx, gy, gx + vd.Glyph.width(), gy + vd.Glyph.height()});
    return;
  }
  // A downward triangle: top row w wide (odd), apex w / 2 lower.
  int w = content.width() / 2;
  // An odd width lets the rows shrink by two down to a single pixel: content 13 wide gives 6, then
  // 5, and rows of 5, 3 and 1.
  if (w % 2 == 0) --w;
  const int x0 = content.left + (content.width() - w) / 2;
  const int y0 = content.top + (content.height() - (w / 2 + 1)) / 2;
  auto triangle = [&](int ox, int oy, const QColor& c) {
    for (int row = 0; row <= w / 2; ++row)
      p.fillRect(QRect(x0 + ox + row, y0 + oy + row, w - 2 * row, 1), c);
  };
  if (vd.Enabled) {
    triangle(0, 0, symbol);
  } else {
    // The light copy goes first, one pixel down and right, so the dark one covers it and leaves an
    // engraved rim.
    triangle(1, 1, pal.color(QPalette::Light));
    triangle(0, 0, pal.color(QPalette::Dark));
  }
}

void TxeInplaceDropDownEdit::SetActiveButton(int b) {
  // Mouse moves arrive constantly, so an unchanged index must not cause a repaint.
  if (b == hotButton_) return;
  hotButton_ = b;
  update();
}

void TxeInplaceDropDownEdit::ReleaseMouseButton() {
  if (pressedButton_ < 0) return;
  pressedButton_ = -1;
  update();
}

// Clears the highlight when the editor stops being hot, a case mouseMoveEvent may not see.
void TxeInplaceDropDownEdit::HotChanged() {
  if (!IsHot()) SetActiveButton(-1);
}

void TxeInplaceDropDownEdit::mouseMoveEvent(QMouseEvent* e) {
  const QRect button = ButtonRect();
  const bool over = button.contains(e->position().toPoint());
  SetActiveButton(over && (pressedButton_ < 0 || pressedButton_ == 0) ? 0 : -1);
  TxeInplaceMaskEdit::mouseMoveEvent(e);
}

// A press on the button is consumed here and does not reach the text editing code. With the popup
// already shown, it just moves the focus.
void TxeInplaceDropDownEdit::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && ButtonRect().contains(e->position().toPoint())) {
    hotButton_ = 0;
    Window()->setFocus(Qt::MouseFocusReason);
    if (!popupShown_) {
      pressedButton_ = hotButton_;
      update();
      // Opens after the press is handled, as a posted request.
      QTimer::singleShot(0, this, [this] {
        // Checked again because the popup may have opened, by key for example, between the posting
        // and this call. Passing this as the timer's context drops the call if the editor is
        // destroyed first.
        if (!popupShown_) platform::ui::Guard([this] { DropDown(); });
      });
    }
    return;
  }
  TxeInplaceMaskEdit::mousePressEvent(e);
}

void TxeInplaceDropDownEdit::mouseReleaseEvent(QMouseEvent* e) {
  if (pressedButton_ >= 0) {
    // The index is saved because ReleaseMouseButton resets it. A release outside the button
    // cancels the click.
    const int b = pressedButton_;
    const bool counts = ButtonRect().contains(e->position().toPoint());
    ReleaseMouseButton();
    if (counts) ButtonClick(b);
    return;
  }
  TxeInplaceMaskEdit::mouseReleaseEvent(e);
}

// Accepting the event without using it keeps the wheel from scrolling a parent widget.
void TxeInplaceDropDownEdit::wheelEvent(QWheelEvent* e) { e->accept(); }

bool TxeInplaceDropDownEdit::KeyDown(int key, Qt::KeyboardModifiers mods) {
  const bool alt = mods & Qt::AltModifier;
  // F4 counts without Alt only, so Alt+F4 passes on to the base class.
  if (((key == Qt::Key_Up || key == Qt::Key_Down) && alt) || (key == Qt::Key_F4 && !alt)) {
    DropDown();
    return true;
  }
  return TxeInplaceMaskEdit::KeyDown(key, mods);
}

void TxeInplaceDropDownEdit::DoDropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TxeInplaceDropDownEdit::PositionPopup(QWidget* popup, bool adjustWidth) {
  const TxeEditViewData vd = CreateViewData();
  const TxeFrameGeometry g = CalcBorderGeometry(vd, false, CalcAutoHeight());
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  int width = g.Frame.width() + (vd.Shadow ? 2 : 0);
  // The popup is widened to the editor's width but not narrowed to it.
  if (adjustWidth && popup->width() < width) popup->resize(width, popup->height());
  XRect r{origin.x() + g.Frame.left, origin.y(), 0, origin.y() + height()};
  r.right = r.left + width;
  // Pulls top and bottom in by one pixel for xbsSingle and by two in total for xbsNone. An xbsNone
  // editor from 100 to 120 becomes 102 to 118, so the popup opens at 118, or ends at 102 when
  // placed above.
  if (vd.BorderStyle == xbsNone || vd.BorderStyle == xbsSingle) r = r.adjusted(0, 1, 0, -1);
  if (vd.BorderStyle == xbsNone) r = r.adjusted(0, 1, 0, -1);
  int x = r.left;
  if (popupAlignment_ == platform::ui::taCenter) x = (r.left + r.right) / 2 - popup->width() / 2;
  if (popupAlignment_ == platform::ui::taRightJustify) x = r.right - popup->width();
  QPoint p(x, r.bottom);
  // Receives the reduced height, so a flipped popup meets r.top and not the widget's top.
  KeepPopupOnScreen(p, popup->width(), popup->height(), r.height());
  popup->move(p);
}

// ---- TxePopupCalculator

TxePopupCalculator::TxePopupCalculator(TxeInplaceCalcEdit* editor) : editor_(editor) {
  SetPopup(true);
  SetOwnerEditor(editor);
}

QString TxePopupCalculator::GetDisplayText() const {
  return editor_ ? editor_->Text() : QStringLiteral("0");
}

// Input is dropped while the editor can't be modified. If storing the text throws, the popup
// closes before the exception goes on to the caller.
void TxePopupCalculator::SetDisplayText(const QString& s) {
  if (!editor_ || !editor_->CanModify()) return;
  try {
    editor_->SetText(s);
    editor_->SetModified(true);
  } catch (...) {
    ClosePopup();
    throw;
  }
}

void TxePopupCalculator::ClosePopup() {
  TCustomxeCalculator::ClosePopup();
  // Keeps the calculator's error text from staying behind as the editor's value.
  if (editor_ && editor_->Text() == QLatin1String(kCalcErrorText)) {
    editor_->SetText(QStringLiteral("0"));
    editor_->SetModified(true);
  }
}

void TxePopupCalculator::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  const bool alt = e->modifiers() & Qt::AltModifier;
  // Accepted up front, so keys typed here do not travel on to the parent widget.
  e->accept();
  if (((key == Qt::Key_Up || key == Qt::Key_Down) && alt) || key == Qt::Key_F4) {
    ClosePopup();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // The key is processed and the equals button released while the popup is still open; closing
    // comes last.
    platform::ui::Guard([&] { CalcKeyDown(key, e->modifiers()); });
    ReleaseButton(cbEquals);
    ClosePopup();
    return;
  }
  if (key == Qt::Key_Escape) {
    ClosePopup();
    return;
  }
  TCustomxeCalculator::keyPressEvent(e);
  // Runs after the base class has handled the "=" key.
  if (quickClose_ && e->text() == QLatin1String("=")) ClosePopup();
}

// ---- TxeInplaceCalcEdit

TxeInplaceCalcEdit::TxeInplaceCalcEdit(QWidget* parent) : TxeInplaceDropDownEdit(parent) {}

TxeInplaceCalcEdit::~TxeInplaceCalcEdit() = default;

// The popup is created on first use and kept, so the settings are copied into it again on each
// opening. The flag alone does not block opening: if the popup is no longer visible, it is shown
// again.
void TxeInplaceCalcEdit::DropDown() {
  if ((PopupShown() && popup_ && popup_->isVisible()) || !CanEdit()) return;
  if (!popup_) {
    popup_ = std::make_unique<TxePopupCalculator>(this);
    popup_->OnPopupClosed = [this] { SetPopupShown(false); };
  }
  SetActivePopup(popup_.get());
  // The handler runs before the settings are copied, so changes it makes to the editor's precision
  // or button style apply to this opening.
  DoDropDown();
  popup_->SetPopupBorder(EffectivePopupBorder());
  popup_->SetShadow(Style()->Shadow());
  popup_->SetQuickClose(quickClose_);
  popup_->setFont(font());
  popup_->SetShowFocusRect(false);
  popup_->SetBeepOnError(beepOnError_);
  popup_->SetButtonStyle(buttonStyle_);
  popup_->SetShowButtonFrame(showButtonFrame_);
  popup_->SetPrecision(precision_);
  // Must precede PositionPopup, which places the popup by its current size.
  popup_->FitToWindow();  // also clears the memory and any pending operator
  PositionPopup(popup_.get(), false);
  SetPopupShown(true);
  popup_->ShowPopup();
}

}  // namespace editors
