/*
 * Builds an edit with a button inside its right edge out of three nested widgets: a painted speed
 * button, a small control it fills, and the line edit that holds that control. A left release on
 * the speed button passes up through callbacks to the edit's virtual ClickButton, which F4 also
 * calls. The plain edit raises OnClickBtn there, while the unit edit opens its menu of units. Text
 * margins, set by FitEditRect from the button width and unitSpace_, keep the text clear of the
 * button and the painted unit.
 */
#include "stringgrid/controls/PSGEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>

#include "editors/Drawing.h"
#include "platform/text/FormatSettings.h"

namespace stringgrid {

TProSpeedButton::TProSpeedButton(QWidget* parent) : platform::ui::TSpeedButton(parent) {
  // Without a focus policy, pressing the button does not take the focus from the edit;
  // ButtonMouseUp decides where it goes.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
}

void TProSpeedButton::enterEvent(QEnterEvent* e) {
  mouseInside_ = true;
  update();
  platform::ui::TSpeedButton::enterEvent(e);
}

void TProSpeedButton::leaveEvent(QEvent* e) {
  mouseInside_ = false;
  update();
  platform::ui::TSpeedButton::leaveEvent(e);
}

void TProSpeedButton::mouseReleaseEvent(QMouseEvent* e) {
  platform::ui::TSpeedButton::mouseReleaseEvent(e);
  if (OnMouseUp) OnMouseUp(this, e);
}

void TProSpeedButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  QRect r = rect();
  const bool pressed = isDown() || isChecked();
  if (IsWinXP) {
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.state = QStyle::State_Enabled | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
    if (mouseInside_) opt.state |= QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
  } else {
    p.fillRect(r, palette().button());
    editors::XRect x = editors::XRect::from(r);
    if (Flat) {
      editors::DrawEdge(p, x, pressed ? editors::BDR_SUNKENOUTER : editors::BDR_RAISEDINNER, editors::BF_RECT, palette());
      r.adjust(1, 1, -1, -1);
    } else {
      editors::DrawEdge(p, x, pressed ? editors::EDGE_SUNKEN : editors::EDGE_RAISED,
                        editors::BF_RECT | editors::BF_ADJUST, palette());
      r = x.toQRect();
    }
  }
  // A button that is checked but not held down looks pressed, yet its glyph and caption stay
  // unshifted.
  const int shift = isDown() ? 1 : 0;
  if (!Glyph.isNull()) {
    // Glyph is a strip of NumGlyphs images side by side, of which the first is drawn: a strip 64
    // wide with 4 images gives gw 16, placed at x 2 in a button 20 wide. An image larger than the
    // button starts at 0.
    const int gw = Glyph.width() / std::max(1, NumGlyphs), gh = Glyph.height();
    const int gx = gw < width() ? (width() - gw) / 2 : 0, gy = gh < height() ? (height() - gh) / 2 : 0;
    p.drawPixmap(gx + shift, gy + shift, Glyph, 0, 0, gw, gh);
  }
  p.setPen(palette().buttonText().color());
  p.drawText(rect().translated(shift, shift), Qt::AlignCenter | Qt::TextSingleLine, text());
}

TPsgEditButton::TPsgEditButton(QWidget* parent) : QWidget(parent), TPublishedControl(this) {
  setFocusPolicy(Qt::NoFocus);
  resize(20, 25);
  CreateButton();
}

void TPsgEditButton::CreateButton() {
  button_ = new TProSpeedButton(this);
  button_->setText(QString());
  button_->OnMouseUp = [this](TProSpeedButton* b, QMouseEvent* e) { ButtonMouseUp(b, e); };
  button_->show();
  FitButton();
}

void TPsgEditButton::FitButton() {
  // button_ is null until CreateButton has made it, so an earlier call does nothing.
  if (button_) button_->setGeometry(0, 0, width(), height());
}

void TPsgEditButton::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FitButton();
}

void TPsgEditButton::SetGlyph(const QPixmap& glyph) {
  button_->Glyph = glyph;
  button_->update();
}

void TPsgEditButton::ButtonMouseUp(TProSpeedButton*, QMouseEvent* e) {
  // The position is in button_'s own coordinates, so dragging off the button before letting go
  // cancels the click.
  if (e->button() != Qt::LeftButton || !button_->rect().contains(e->position().toPoint())) return;
  if (OnClick) OnClick(this);
  // FocusControl is a QPointer read after OnClick, so a control the handler destroyed reads as
  // null here. The mouse reason matters too: TPsgEditBtn::focusInEvent does not select its text
  // for it.
  if (FocusControl && (FocusControl->focusPolicy() & Qt::TabFocus) && FocusControl->isEnabled() &&
      FocusControl->isVisible() && !FocusControl->hasFocus()) {
    FocusControl->setFocus(Qt::MouseFocusReason);
  } else if ((focusPolicy() & Qt::TabFocus) && !hasFocus() && isEnabled()) {
    setFocus(Qt::MouseFocusReason);
  }
}

TPsgEditBtn::TPsgEditBtn(QWidget* parent)
    : QLineEdit(parent), TPublishedControl(this), button_(new TPsgEditButton(this)) {
  button_->FocusControl = this;
  // The lambda calls the virtual ClickButton, so a derived edit changes what the button does by
  // overriding that method alone.
  button_->OnClick = [this](TPsgEditButton* b) { ClickButton(b); };
  button_->resize(18, 18);
  button_->setCursor(Qt::ArrowCursor);
  setText(QStringLiteral("0"));
}

TPsgEditBtn::~TPsgEditBtn() = default;

void TPsgEditBtn::SetButtonWidth(int w) {
  buttonWidth_ = w;
  button_->resize(w, button_->height());
}

void TPsgEditBtn::SetRightAlign(bool on) {
  rightAlign_ = on;
  setAlignment((on ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TPsgEditBtn::SetIsWinXP(bool on) {
  isWinXP_ = on;
  button_->Button()->IsWinXP = on;
  button_->update();
}

void TPsgEditBtn::ClickButton(QObject* sender) {
  if (OnClickBtn) OnClickBtn(sender);
}

int TPsgEditBtn::MinEditHeight() const {
  // The font's own height plus a quarter of the smaller of the two heights: own 16 and system 20
  // give 16 + 4 = 20, own 30 and system 16 give 30 + 4 = 34.
  const QFontMetrics own(font()), system(QApplication::font());
  return own.height() + std::min(system.height(), own.height()) / 4;
}

void TPsgEditBtn::FitEditRect() {
  const int k = hasFrame() ? 1 : 2;
  // With the button 18 wide and no unit area the right margin is 21; a unit area of 20 makes it 18
  // + 3 + 20 + 3 = 44, or 41 for the wide variant.
  int right = button_->width() + 3 + unitSpace_;
  if (unitSpace_ > 0 && !wideVariant_) right += 3;
  setTextMargins(k, 0, right, 0);
}

void TPsgEditBtn::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  if (hasFrame() && !Ctl3D()) PaintFlatFrame(this);
}

void TPsgEditBtn::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  if (height() < MinEditHeight()) {
    // This resize brings an event of its own with enough height, and that one places the button,
    // so the present pass stops here.
    resize(width(), MinEditHeight());
    return;
  }
  const int d = hasFrame() ? 1 : 0;
  const int bw = button_->width();
  // The button stays inside the frame: in a framed edit 100 wide, a button of 18 starts at x 81
  // and leaves one pixel free on the other sides.
  button_->setGeometry(width() - bw - d, d, bw, height() - 2 * d);
  FitEditRect();
}

void TPsgEditBtn::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // After a mouse click the caret stays where the user put it; focus gained by Tab or from code
  // selects the whole text.
  if (e->reason() != Qt::MouseFocusReason) selectAll();
}

void TPsgEditBtn::keyPressEvent(QKeyEvent* e) {
  // Shift is masked out, so Shift+F4 counts as plain F4, while Ctrl or Alt is refused unless
  // wideVariant_ is set. The test comes before the EditorEnabled one so that F4 works with typing
  // turned off.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (e->key() == Qt::Key_F4 && (mods == Qt::NoModifier || wideVariant_)) {
    ClickButton(this);
    return;
  }
  if (!EditorEnabled) {
    // Typing, Backspace, cut, paste and Delete change nothing; moving the caret still works.
    const QString t = e->text();
    // Backspace is named because its character is not printable. Ctrl+C yields a control character
    // too, so copying falls through to QLineEdit.
    const bool typing = !t.isEmpty() && (t[0].isPrint() || e->key() == Qt::Key_Backspace);
    if (typing || e->key() == Qt::Key_Delete || e == QKeySequence::Paste || e == QKeySequence::Cut) {
      e->accept();
      return;
    }
  }
  if (isReadOnly() && (e == QKeySequence::Paste || e == QKeySequence::Cut)) return;
  QLineEdit::keyPressEvent(e);
}

void TPsgEditBtn::contextMenuEvent(QContextMenuEvent* e) {
  if (EditorEnabled) {
    QLineEdit::contextMenuEvent(e);
    return;
  }
  QMenu* menu = createStandardContextMenu();
  // The caller owns a standard context menu, and popup returns while it is still open, so the menu
  // must delete itself on closing.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Copy and select-all stay; what would change the text goes.
  for (QAction* a : menu->actions()) {
    // Actions are told apart by object name, since their captions are translated.
    const QString name = a->objectName();
    if (name == QLatin1String("edit-cut") || name == QLatin1String("edit-paste") ||
        name == QLatin1String("edit-delete") || name == QLatin1String("edit-undo") ||
        name == QLatin1String("edit-redo"))
      a->setEnabled(false);
  }
  menu->popup(e->globalPos());
}

void TPsgEditBtn::mouseReleaseEvent(QMouseEvent* e) {
  // On platforms with a mouse selection, QLineEdit pastes it on the middle button's release, so
  // that release is kept from it.
  if (!EditorEnabled && e->button() == Qt::MiddleButton) return;
  QLineEdit::mouseReleaseEvent(e);
}

void TPsgEditBtn::dragEnterEvent(QDragEnterEvent* e) {
  if (!EditorEnabled) {
    e->ignore();
    return;
  }
  QLineEdit::dragEnterEvent(e);
}

void TPsgEditBtn::dropEvent(QDropEvent* e) {
  if (!EditorEnabled) {
    e->ignore();
    return;
  }
  QLineEdit::dropEvent(e);
}

void TPsgEditBtn::inputMethodEvent(QInputMethodEvent* e) {
  if (!EditorEnabled && !e->commitString().isEmpty()) {
    // The event is rebuilt without its commit string, but the preedit text still goes through so
    // that QLineEdit can update or end the composition on display.
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&rest);
    return;
  }
  QLineEdit::inputMethodEvent(e);
}

TPsgUnitEditBtn::TPsgUnitEditBtn(QWidget* parent) : TPsgEditBtn(parent) {
  // FitEditRect reads unitSpace_, so the space has to be set before the call below.
  unitSpace_ = 20;
  SetRightAlign(true);
  FitEditRect();
}

void TPsgUnitEditBtn::SetUnitID(const QString& unit) {
  unitId_ = unit;
  update();
}

void TPsgUnitEditBtn::SetUnitSpace(int space) {
  unitSpace_ = std::max(0, space);
  FitEditRect();
  update();
}

void TPsgUnitEditBtn::SplitText(const QString& cellText) {
  const auto& f = platform::text::Formats();
  QString value, unit;
  for (QChar c : cellText) {
    // Separators come from the current format settings. With a comma for thousands, "1,250 kg"
    // gives "1,250" and " kg"; the blank stays with the unit, so JoinedText puts the same text
    // together again.
    if (c.isDigit() || c == f.DecimalSeparator || c == f.ThousandSeparator) value += c;
    else unit += c;
  }
  setText(value);
  SetUnitID(unit);
}

void TPsgUnitEditBtn::ClickButton(QObject*) {
  QMenu menu(this);
  menu_ = &menu;
  for (int i = 0; i < Units.size(); ++i) {
    const QString u = Units.at(i);
    // The unit is captured by value because u ends with each turn of the loop. Closing the menu
    // without a choice leaves the unit as it was.
    menu.addAction(u, this, [this, u] { SetUnitID(u); });
  }
  // Under the bottom right of the edit.
  menu.exec(mapToGlobal(QPoint(width() - 15, height())));
  // The menu lives on the stack and exec blocks until it closes, so the pointer is cleared before
  // the object goes and UnitMenu returns null afterwards.
  menu_ = nullptr;
}

void TPsgUnitEditBtn::paintEvent(QPaintEvent* e) {
  TPsgEditBtn::paintEvent(e);
  const int bw = EditButton()->width();
  QPainter p(this);
  p.setFont(font());
  p.setPen(palette().text().color());
  // The unit is painted over the finished edit, in the strip the right text margin keeps free:
  // with width 120, a button of 18 and a space of 20 it runs from x 79 to 99. The offset of 3
  // matches the one in FitEditRect, so change both together.
  const QRect area(QPoint(width() - bw - 3 - unitSpace_, 2), QPoint(width() - bw - 3, height() - 1));
  p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, unitId_);
}

QString TPsgEditButton::ButtonCaption() const { return button_->text(); }
QString TPsgEditBtn::ButtonCaption() const { return button_->ButtonCaption(); }
bool TPsgEditBtn::RightAlign() const { return rightAlign_; }
QString TPsgUnitEditBtn::UnitID() const { return unitId_; }
int TPsgUnitEditBtn::UnitSpace() const { return unitSpace_; }

}  // namespace stringgrid
