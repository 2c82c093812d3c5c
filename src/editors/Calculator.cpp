/*
 * Draws the calculator's buttons and turns mouse and keyboard input into button indexes for
 * ExecuteButton. The base class gives the control its window form: as a popup it has a frame, a
 * shadow mask and a close that hands the focus back to the owning editor. Button rectangles are
 * kept in client coordinates, which start inside the frame, so painting and hit tests shift by
 * ClientRect().topLeft(). A resize picks new cell sizes, snaps the window to them and lays the
 * buttons out again. The result text is not painted here; the engine reaches it through two hooks.
 */
#include "editors/Calculator.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include "editors/EditorBase.h"

namespace editors {

// ---- TxeInplacePopupControl

TxeInplacePopupControl::TxeInplacePopupControl(QWidget* parent) : TCustomControl(parent) {}

void TxeInplacePopupControl::SetPopup(bool on) {
  if (on == popup_) return;
  popup_ = on;
  if (on) {
    setParent(nullptr);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  }
}

void TxeInplacePopupControl::SetPopupBorder(TxePopupBorder b) {
  if (b == popupBorder_) return;
  popupBorder_ = b;
  UpdateRegion();
  update();
}

void TxeInplacePopupControl::SetShadow(bool on) {
  if (on == shadow_) return;
  shadow_ = on;
  UpdateRegion();
  update();
}

// The border takes room on all four sides, the shadow only on the right and below. With a border
// of 2 and a shadow of 4, an outer 100 by 80 leaves 92 by 72, starting at 2,2. OuterSize is the
// inverse and must change together with this.
QRect TxeInplacePopupControl::ClientRect() const {
  if (!popup_) return rect();
  const int b = PopupBorderWidth(popupBorder_);
  const int s = shadow_ ? shadowWidth_ : 0;
  return rect().adjusted(b, b, -b - s, -b - s);
}

QSize TxeInplacePopupControl::OuterSize(int clientWidth, int clientHeight) const {
  if (!popup_) return {clientWidth, clientHeight};
  const int b = PopupBorderWidth(popupBorder_);
  const int s = shadow_ ? shadowWidth_ : 0;
  return {clientWidth + 2 * b + s, clientHeight + 2 * b + s};
}

void TxeInplacePopupControl::ShowPopup() {
  show();
  raise();
  activateWindow();
  setFocus(Qt::PopupFocusReason);
}

// closing_ keeps hideEvent from starting a second close during hide(). When the window was hidden
// some other way, hideEvent calls this method, and only the focus and the callback are left to do.
void TxeInplacePopupControl::ClosePopup() {
  if (isVisible()) {
    closing_ = true;
    hide();
    closing_ = false;
  }
  if (ownerEditor_) {
    if (QApplication::activeWindow() || ownerEditor_->isVisible()) ownerEditor_->setFocus(Qt::PopupFocusReason);
    // The editor hears of the close after the current handler, as a posted message.
    if (OnPopupClosed) {
      // The copy keeps the callback usable if this popup is gone or its handler changed by then;
      // with ownerEditor_ as context, Qt drops the call if the editor is destroyed first.
      auto closed = OnPopupClosed;
      QTimer::singleShot(0, ownerEditor_, [closed] { closed(); });
    }
  }
}

void TxeInplacePopupControl::hideEvent(QHideEvent* e) {
  TCustomControl::hideEvent(e);
  // A click outside closes a popup without ClosePopup: finish the close here.
  if (popup_ && !closing_) ClosePopup();
}

// The mask joins two equal rectangles, one shifted right and down by the shadow width, which
// leaves out the top right and bottom left corners. It depends on the window size, so resizeEvent
// has to rebuild it.
void TxeInplacePopupControl::UpdateRegion() {
  if (popup_ && shadow_) {
    const QRect r = rect().adjusted(0, 0, -shadowWidth_, -shadowWidth_);
    setMask(QRegion(r) + QRegion(r.translated(shadowWidth_, shadowWidth_)));
  } else {
    clearMask();
  }
}

void TxeInplacePopupControl::resizeEvent(QResizeEvent* e) {
  TCustomControl::resizeEvent(e);
  UpdateRegion();
}

void TxeInplacePopupControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (popup_) {
    XRect r = XRect::from(rect());
    PaintPopupFrame(p, r, popupBorder_, shadowWidth_, shadow_, false, palette());
  }
  p.save();
  const QRect client = ClientRect();
  p.setClipRect(client);
  p.translate(client.topLeft());
  PaintClient(p);
  p.restore();
}

// ---- TCustomxeCalculator

TCustomxeCalculator::TCustomxeCalculator(QWidget* parent) : TxeInplacePopupControl(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  engine_.getDisplayText = [this] { return GetDisplayText(); };
  engine_.setDisplayText = [this](const QString& s) { SetDisplayText(s); };
  engine_.beep = [] { EditorBeep(); };
  engine_.OnMemoryChanged = [this] {
    UpdateMemoryButtons();
    update();
  };
  LayoutButtons();
  // Fitted when the window first shows, with the frame it has then.
  fitting_ = true;
  // Qt holds back the resize event of a hidden widget until it is shown, and by then fitting_ is
  // false again, so that event runs FitToWindow.
  resize(calcWidth_, calcHeight_);
  fitting_ = false;
}

// Chooses the button size from the present client area, then resizes the window to just hold the
// result. fitting_ stops the resize event caused by that from fitting again.
void TCustomxeCalculator::FitToWindow() {
  fitting_ = true;
  const QRect client = ClientRect();
  ResizeToFit(client.width(), client.height());
  resize(OuterSize(calcWidth_, calcHeight_));
  fitting_ = false;
  update();
}

void TCustomxeCalculator::SetButtonStyle(TxeButtonStyle s) {
  if (s == buttonStyle_) return;
  buttonStyle_ = s;
  update();
}

void TCustomxeCalculator::SetShowButtonFrame(bool on) {
  if (on == showButtonFrame_) return;
  showButtonFrame_ = on;
  update();
}

void TCustomxeCalculator::SetShowFocusRect(bool on) {
  if (on == showFocusRect_) return;
  showFocusRect_ = on;
  update();
}

// Computes the rectangles from the cell sizes and gaps. With h_ 22, w_ 28 and gaps of 4, g is 40:
// the memory column spans 4 to 32, the next one 44 to 72 and the last 172 to 200. Row 0 spans 4 to
// 26 and row 1 spans 30 to 52.
void TCustomxeCalculator::LayoutButtons() {
  for (Button& b : buttons_) b = Button{};
  const int g = 2 * x_ + w_ + 4;
  auto rowTop = [&](int r) { return r == 0 ? y_ : r * (h_ + y_) + y_; };
  auto rowBottom = [&](int r) { return r == 0 ? y_ + h_ : (r + 1) * (h_ + y_); };
  auto place = [&](int button, int col, int row) {
    XRect& rect = buttons_[button].rect;
    rect.top = rowTop(row);
    rect.bottom = rowBottom(row);
    if (col == 0) {
      rect.left = x_;
      rect.right = x_ + w_;
    } else {
      rect.left = g + (col - 1) * (x_ + w_) + x_;
      rect.right = g + col * (x_ + w_);
    }
  };
  const int grid[4][6] = {
      {cbMC, cbDigit0 + 7, cbDigit0 + 8, cbDigit0 + 9, cbDiv, cbSqrt},
      {cbMR, cbDigit0 + 4, cbDigit0 + 5, cbDigit0 + 6, cbMul, cbPercent},
      {cbMS, cbDigit0 + 1, cbDigit0 + 2, cbDigit0 + 3, cbSub, cbRecip},
      {cbMPlus, cbDigit0, cbSign, cbDecimal, cbAdd, cbEquals},
  };
  for (int row = 1; row <= 4; ++row)
    for (int col = 0; col < 6; ++col) place(grid[row - 1][col], col, row);
  // Row 0: Back, CE and C, right-aligned to the last column.
  int right = g + 5 * (x_ + w_);
  for (int b : {cbC, cbCE, cbBack}) {
    buttons_[b].rect = {right - lw_, rowTop(0), right, rowBottom(0)};
    right -= lw_ + y_;
  }
  // Laying out also resets the engine: the pending operator and the memory go, the display text
  // stays. The greyed flags were cleared above, so they are set again from the memory.
  engine_.Reset();
  UpdateMemoryButtons();
}

void TCustomxeCalculator::UpdateMemoryButtons() {
  buttons_[cbMC].greyed = buttons_[cbMR].greyed = engine_.MemoryButtonsGreyed();
}

// Finds the button height whose total comes closest to the room, limited by the width if that is
// tighter. The total grows with h, so the search stops at the first step without a gain. A client
// of 414 by 201 gives a = 201 and h_ = 33, hence w_ 42, gaps of 6 and a size of 304 by 201.
// Heights below 22 are not tried, so a tiny window grows to 204 by 134.
void TCustomxeCalculator::ResizeToFit(int width, int height) {
  const int a = qMin(height, MulDiv(width, 137, 207));
  int h = 22;
  auto miss = [a](int hh) { return std::abs(5 * hh + 6 * MulDiv(hh, 4, 22) - a); };
  while (miss(h + 1) < miss(h)) ++h;
  h_ = h;
  w_ = MulDiv(h_, 28, 22);
  x_ = y_ = MulDiv(h_, 4, 22);
  lw_ = MulDiv(w_, 17, 10);
  fontSize_ = MulDiv(h_, 8, 22);
  calcHeight_ = 5 * h_ + 6 * y_;
  calcWidth_ = 6 * w_ + 8 * x_ + 4;
  LayoutButtons();
}

void TCustomxeCalculator::resizeEvent(QResizeEvent* e) {
  TxeInplacePopupControl::resizeEvent(e);
  if (!fitting_) FitToWindow();
}

int TCustomxeCalculator::ButtonAt(QPoint clientPos) const {
  for (int b = 0; b < kCalcButtonCount; ++b)
    if (buttons_[b].rect.contains(clientPos)) return b;
  return cbNone;
}

void TCustomxeCalculator::PaintClient(QPainter& p) {
  QRegion rest(QRect(QPoint(0, 0), ClientRect().size()));
  for (int b = 0; b < kCalcButtonCount; ++b) {
    DrawCalcButton(p, b);
    // Each button fills its own background, so only the gaps remain to be filled, without painting
    // over the buttons.
    rest -= buttons_[b].rect.toQRect();
  }
  for (const QRect& r : rest) p.fillRect(r, Color());
}

void TCustomxeCalculator::DrawCalcButton(QPainter& p, int b) {
  static const QRgb kColours[kCalcButtonCount] = {
      0x800000, 0x800000, 0x800000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000,  // maroon, red
      0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF,
      0x0000FF, 0x0000FF, 0x0000FF,                                          // blue
      0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000,                                // red operators
      0x000080, 0x000080, 0x000080,                                          // navy
      0xFF0000};
  const Button& button = buttons_[b];
  const QRect r = button.rect.toQRect();
  const QPalette& pal = palette();
  // Greyed is a look only: such a button is not drawn sunken but still runs when pressed.
  const bool pressed = button.pressed && !button.greyed;
  p.fillRect(r, Color());
  XRect face = button.rect;
  if (buttonStyle_ == bsStandard) {
    DrawEdge(p, face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST | (pressed ? 0 : BF_SOFT), pal);
  } else if (buttonStyle_ == bsFlat || pressed || b == hotButton_) {
    DrawEdge(p, face, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST, pal);
  }
  QFont f = font();
  if (autoFontSize_) {
    f.setPointSize(qMax(1, fontSize_));
    f.setBold(fontSize_ >= 10);
  }
  p.setFont(f);
  QRect text = button.rect.adjusted(2, 2, -2, -2).toQRect();
  if (pressed) text.translate(2, 2);
  const QColor caption = button.greyed ? pal.color(QPalette::Dark) : QColor::fromRgb(kColours[b]);
  if (!isEnabled()) {
    p.setPen(pal.color(QPalette::Light));
    p.drawText(text.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, CalcButtonCaption(b));
    p.setPen(pal.color(QPalette::Dark));
  } else {
    p.setPen(caption);
  }
  p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, CalcButtonCaption(b));
  if (showButtonFrame_) {
    const QRect inner = button.rect.adjusted(3, 3, -3, -3).toQRect();
    const int corner = qMax(0, inner.height() - 4);
    p.setPen(pal.color(QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inner.adjusted(0, 0, -1, -1), corner / 2.0, corner / 2.0);
  }
  if (b == cbEquals && hasFocus() && showFocusRect_) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(button.rect.adjusted(3, 3, -4, -4).toQRect());
  }
}

// Keyboard presses run at once, with repaint() showing the pressed button before the work starts.
// Backspace is left out because CalcKeyPress runs it itself on each repeat.
void TCustomxeCalculator::PressButton(int b) {
  if (b < 0 || b >= kCalcButtonCount) return;
  buttons_[b].pressed = true;
  repaint();
  if (b != cbBack) ExecuteButton(b);
}

void TCustomxeCalculator::ReleaseButton(int b) {
  if (b >= 0 && b < kCalcButtonCount) buttons_[b].pressed = false;
  keyButton_ = cbNone;
  update();
}

void TCustomxeCalculator::CopyToClipboard() { QApplication::clipboard()->setText(GetDisplayText()); }

void TCustomxeCalculator::PasteFromClipboard() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data && data->hasText()) engine_.PasteText(data->text());
}

// A press only marks the button; mouseReleaseEvent runs it. Moving off it in between clears the
// mark, so releasing elsewhere cancels the press.
void TCustomxeCalculator::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (!IsPopup() && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
  const int b = ButtonAt(e->position().toPoint() - ClientRect().topLeft());
  mouseButton_ = b;
  if (b != cbNone) {
    buttons_[b].pressed = true;
    update();
  }
}

void TCustomxeCalculator::mouseMoveEvent(QMouseEvent* e) {
  const int under = ButtonAt(e->position().toPoint() - ClientRect().topLeft());
  if (mouseButton_ != cbNone) {
    const bool over = under == mouseButton_;
    if (buttons_[mouseButton_].pressed != over) {
      buttons_[mouseButton_].pressed = over;
      update();
    }
  }
  if (buttonStyle_ == bsExtraFlat && under != hotButton_) {
    hotButton_ = under;
    update();
  }
}

void TCustomxeCalculator::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int b = mouseButton_;
  mouseButton_ = cbNone;
  if (b == cbNone) return;
  const bool execute = buttons_[b].pressed;
  buttons_[b].pressed = false;
  update();
  if (execute) platform::ui::Guard([&] { ExecuteButton(b); });
}

void TCustomxeCalculator::leaveEvent(QEvent* e) {
  TxeInplacePopupControl::leaveEvent(e);
  // No move event follows once the pointer has left, so the hot look has to end here.
  if (hotButton_ != cbNone) {
    hotButton_ = cbNone;
    update();
  }
}

bool TCustomxeCalculator::CalcKeyDown(int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier;
  const bool shift = mods & Qt::ShiftModifier;
  if (key == Qt::Key_Insert && shift) {
    PasteFromClipboard();
    return true;
  }
  if (key == Qt::Key_Insert && ctrl) {
    CopyToClipboard();
    return true;
  }
  const int b = CalcEngine::ButtonForKey(key, ctrl);
  if (b == cbNone) return false;
  // A held key repeats, but its button runs once until the key is released; the repeats still
  // count as handled. A second key pressed meanwhile first releases the button of the earlier one.
  if (b != keyButton_) {
    ReleaseButton(keyButton_);
    keyButton_ = b;
    PressButton(b);
  }
  return true;
}

bool TCustomxeCalculator::CalcKeyPress(QChar ch, Qt::KeyboardModifiers mods) {
  if (ch.unicode() == 22) {
    PasteFromClipboard();
    return true;
  }
  if (ch.unicode() == 3) {
    CopyToClipboard();
    return true;
  }
  const int b = CalcEngine::ButtonForChar(ch);
  if (b == cbNone) return false;
  if (b != keyButton_) {
    ReleaseButton(keyButton_);
    keyButton_ = b;
    PressButton(b);
  }
  // Backspace runs here, outside the test, so that holding the key keeps deleting.
  if (b == cbBack) ExecuteButton(b);
  return true;
}

void TCustomxeCalculator::keyPressEvent(QKeyEvent* e) {
  bool handled = false;
  platform::ui::Guard([&] {
    // Named keys are tried first, and what is left becomes a character. Ctrl+V and Ctrl+C get
    // their control codes 22 and 3, which CalcKeyPress takes as paste and copy; a plain C was
    // already used up as the clear button.
    handled = CalcKeyDown(e->key(), e->modifiers());
    if (!handled) {
      QChar ch;
      if ((e->modifiers() & Qt::ControlModifier) && e->key() == Qt::Key_V) ch = QChar(22);
      else if ((e->modifiers() & Qt::ControlModifier) && e->key() == Qt::Key_C) ch = QChar(3);
      else if (e->key() == Qt::Key_Backspace) ch = QChar(8);
      else if (e->text().size() == 1) ch = e->text()[0];
      if (!ch.isNull()) handled = CalcKeyPress(ch, e->modifiers());
    }
  });
  if (handled) {
    e->accept();
  } else {
    TxeInplacePopupControl::keyPressEvent(e);
  }
}

void TCustomxeCalculator::keyReleaseEvent(QKeyEvent* e) {
  // A repeating key can send release events too, which must not end the press, or a held digit
  // would be entered again and again.
  if (keyButton_ != cbNone && !e->isAutoRepeat()) ReleaseButton(keyButton_);
  TxeInplacePopupControl::keyReleaseEvent(e);
}

void TCustomxeCalculator::focusInEvent(QFocusEvent* e) {
  TxeInplacePopupControl::focusInEvent(e);
  // Only the equals button draws the focus mark, so just its rectangle is repainted, shifted from
  // client to widget coordinates.
  update(buttons_[cbEquals].rect.toQRect().translated(ClientRect().topLeft()));
}

void TCustomxeCalculator::focusOutEvent(QFocusEvent* e) {
  TxeInplacePopupControl::focusOutEvent(e);
  update(buttons_[cbEquals].rect.toQRect().translated(ClientRect().topLeft()));
}

}  // namespace editors
