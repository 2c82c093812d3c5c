/*
 * Draws a combo box with an optional flat look, where borders react to hover and focus, and lets
 * the program draw and measure list items itself. When the flat flag is off, painting goes
 * straight to Qt. When it is on, paintEvent lays down background, button, current item and borders
 * in that order. Hover and focus events only store state and ask for a repaint, and the border
 * code reads that state through Active(). The derived class adds change and key callbacks around
 * Qt's own handling, and its own button border.
 */
#include "stringgrid/PsgCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

namespace stringgrid {

namespace {

const QColor kLight(255, 255, 255), kShadow(128, 128, 128), kDark(64, 64, 64);

// A 3-D edge: raised (light top-left) or sunken (dark top-left); etched is a sunken line
// inside a raised one.
void Edge(QPainter& p, const QRect& r, bool raised) {
  p.setPen(raised ? kLight : kShadow);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(raised ? kDark : kLight);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// The list's items as the owner-draw styles ask: drawn and measured by the combo's events.
class TOwnerDrawDelegate : public QStyledItemDelegate {
 public:
  // The combo is also the delegate's QObject parent and deletes it, so combo_ needs no ownership
  // here.
  explicit TOwnerDrawDelegate(TASGCustomCombo* combo) : QStyledItemDelegate(combo), combo_(combo) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!Owned() || !combo_->OnDrawItem) {
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    // Save and restore keep a handler's pen, brush or font changes from leaking into the rows
    // painted after it.
    p->save();
    combo_->OnDrawItem(combo_, index.row(), option.rect, *p, option.state & QStyle::State_Selected);
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (!Owned()) return s;
    // ItemHeight() is the starting value, and only the variable style lets OnMeasureItem replace
    // it. The width stays Qt's own. A handler that leaves 0 or less still gets a row one pixel
    // high.
    int h = combo_->ItemHeight();
    if (combo_->Style() == csOwnerDrawVariable && combo_->OnMeasureItem) combo_->OnMeasureItem(combo_, index.row(), h);
    s.setHeight(std::max(1, h));
    return s;
  }

 private:
  bool Owned() const { return combo_->Style() == csOwnerDrawFixed || combo_->Style() == csOwnerDrawVariable; }
  TASGCustomCombo* combo_;
};

}  // namespace

TASGCustomCombo::TASGCustomCombo(QWidget* parent) : QComboBox(parent) {
  // Kept to the same 14 to 32 range that SetButtonWidth accepts: a scroll bar extent of 16 gives
  // 20, and one of 30 gives 34, cut to 32.
  buttonWidth_ = std::clamp(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4, 14, 32);
  setAttribute(Qt::WA_Hover);
  setItemDelegate(new TOwnerDrawDelegate(this));
  setEditable(true);
}

void TASGCustomCombo::SetStyle(TComboBoxStyle style) {
  style_ = style;
  setEditable(style == csDropDown || style == csSimple);
  // Turning editing back on creates a new line edit with Qt's default limit, so the stored limit
  // has to be applied again. A maxLength_ of 0 means no limit of its own and maps to 32767, the
  // QLineEdit default. The owner-draw and pick-only styles have no line edit.
  if (lineEdit()) lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  update();
}

int TASGCustomCombo::MaxLength() const { return maxLength_; }

void TASGCustomCombo::SetMaxLength(int n) {
  maxLength_ = std::max(0, n);
  if (lineEdit()) lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TASGCustomCombo::SetItemHeight(int h) {
  if (h <= 0) return;
  itemHeight_ = h;
  // The list lays its rows out again.
  view()->reset();
  update();
}

void TASGCustomCombo::SetFlat(bool on) {
  if (flat_ == on) return;
  flat_ = on;
  update();
}

void TASGCustomCombo::SetEtched(bool on) {
  if (etched_ == on) return;
  etched_ = on;
  update();
}

void TASGCustomCombo::SetButtonWidth(int w) {
  // A width out of range is ignored, not clamped: asking for 40 keeps the previous width.
  if (w < 14 || w > 32) return;
  buttonWidth_ = w;
  update();
}

int TASGCustomCombo::VersionNumber() const { return (1 << 24) | (2 << 16) | (0 << 8) | 1; }

QString TASGCustomCombo::Version() const {
  const int v = VersionNumber();
  return QStringLiteral("%1.%2.%3.%4").arg((v >> 24) & 0xFF).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

bool TASGCustomCombo::Active() const {
  // The last test covers focus held by a child widget, such as one inside the edit area.
  return mouseInside_ || hasFocus() || isAncestorOf(QApplication::focusWidget());
}

bool TASGCustomCombo::NeedDraw3DBorder() const { return focusBorder_ && Active(); }

void TASGCustomCombo::showPopup() {
  // Set before the base call so that the list opens with it. It is a minimum, so the list may
  // still come out wider.
  if (dropWidth_ > 0) view()->setMinimumWidth(dropWidth_);
  QComboBox::showPopup();
  update();
}

void TASGCustomCombo::DrawButton(QPainter& p) {
  QRect r(width() - buttonWidth_, 0, buttonWidth_, height());
  r.adjust(1, 1, -1, -1);
  const bool pressed = QApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton);
  p.fillRect(r, palette().color(QPalette::Button));
  // The arrow.
  const QPoint c = r.center() + (pressed ? QPoint(1, 1) : QPoint(0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? Qt::black : kShadow);
  const QPoint tri[3] = {c + QPoint(-4, -2), c + QPoint(4, -2), c + QPoint(0, 2)};
  p.drawPolygon(tri, 3);
  // The brush must be cleared here, because DrawControlBorder later calls drawRect with the same
  // painter and would otherwise fill the whole control with the arrow's colour.
  p.setBrush(Qt::NoBrush);
}

void TASGCustomCombo::DrawControlBorder(QPainter& p) {
  const QColor outer = NeedDraw3DBorder() ? palette().color(QPalette::Button)
                                          : (parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                            : palette().color(QPalette::Window));
  QRect r = rect().adjusted(0, 0, -1, -1);
  if (NeedDraw3DBorder()) {
    Edge(p, r, false);
    r.adjust(1, 1, -1, -1);
    p.setPen(outer);
    p.drawRect(r);
    r.adjust(1, 1, -1, -1);
    p.setPen(palette().color(QPalette::Base));
    p.drawRect(r);
    return;
  }
  // Without the 3-D border, two one-pixel frames in the parent's window colour make the edge blend
  // into the surroundings.
  p.setPen(outer);
  p.drawRect(r);
  r.adjust(1, 1, -1, -1);
  p.drawRect(r);
}

void TASGCustomCombo::DrawButtonBorder(QPainter& p) {
  if (IsWinXP) return;
  // With a width of 100, a height of 24 and a button width of 20, the rectangle starts at x 76 and
  // ends up spanning x 78 to 97 and y 2 to 22. The intersection keeps it inside the control.
  QRect r(width() - buttonWidth_ - 4, 0, buttonWidth_ + 4, height());
  r.adjust(2, 2, -2, -2);
  r.adjust(0, 0, 1, 2);
  r = r.adjusted(0, 0, -1, -1).intersected(rect().adjusted(0, 0, -1, -1));
  if (etched_) {
    Edge(p, r, false);
    Edge(p, r.adjusted(1, 1, -1, -1), true);
  } else {
    Edge(p, r, true);
  }
}

void TASGCustomCombo::DrawBorders(QPainter& p) {
  if (!flat_) return;
  DrawControlBorder(p);
  if (style_ != csSimple) DrawButtonBorder(p);
}

void TASGCustomCombo::paintEvent(QPaintEvent* e) {
  if (!flat_) {
    QComboBox::paintEvent(e);
    return;
  }
  QPainter p(this);
  p.fillRect(rect(), palette().color(isEnabled() ? QPalette::Base : QPalette::Window));
  if (style_ != csSimple) DrawButton(p);
  // These styles are never editable, so no line edit covers the drawing. Without a handler they
  // fall through to the plain text branch. The index is -1 when nothing is selected, so a handler
  // must accept that; its last argument means focus here, but selection in the list.
  if ((style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) && OnDrawItem) {
    // The closed control shows its current item as the program draws it.
    const QRect item = rect().adjusted(2, 2, -buttonWidth_ - 2, -2);
    p.save();
    OnDrawItem(this, currentIndex(), item, p, hasFocus());
    p.restore();
  } else if (!isEditable()) {
    // A pick-only list shows its current item's text itself; an editable one has its line edit.
    const QRect text = rect().adjusted(4, 0, -buttonWidth_ - 4, 0);
    p.setPen(palette().color(isEnabled() ? QPalette::Text : QPalette::Mid));
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, currentText());
  }
  // Borders come last so that neither the button nor a handler's drawing can cover them.
  DrawBorders(p);
}

void TASGCustomCombo::enterEvent(QEnterEvent* e) {
  QComboBox::enterEvent(e);
  if (!mouseInside_ && isEnabled()) {
    mouseInside_ = true;
    update();
  }
  // With AutoFocus set, hovering alone takes the keyboard focus, unless the focus policy forbids
  // focus altogether.
  if (AutoFocus && focusPolicy() != Qt::NoFocus && isEnabled()) setFocus(Qt::MouseFocusReason);
}

void TASGCustomCombo::leaveEvent(QEvent* e) {
  QComboBox::leaveEvent(e);
  if (mouseInside_ && isEnabled()) {
    mouseInside_ = false;
    update();
  }
}

void TASGCustomCombo::focusInEvent(QFocusEvent* e) {
  // Focus feeds Active(), so gaining or losing it can change the borders and needs a repaint.
  QComboBox::focusInEvent(e);
  update();
}

void TASGCustomCombo::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  update();
}

void TASGCustomCombo::changeEvent(QEvent* e) {
  // A disabled flat combo takes its parent's colour; enabled again, its own comes back.
  if (e->type() == QEvent::EnabledChange && flat_) {
    if (!isEnabled()) {
      setBackgroundRole(QPalette::Window);
    } else {
      setBackgroundRole(QPalette::Base);
    }
  }
  QComboBox::changeEvent(e);
}

TASGUniCustomCombo::TASGUniCustomCombo(QWidget* parent) : TASGCustomCombo(parent) {
  wideStyle_ = true;
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
  connect(this, &QComboBox::editTextChanged, this, [this] {
    // An index change is reported whatever caused it, but a text change only while the combo has
    // focus, so text set by the program elsewhere stays silent.
    if (OnChange && hasFocus()) OnChange(this);
  });
}

// Offers a typed character to EditCharHook and then to OnKeyPress before Qt sees it. Arrows, Ctrl
// combinations and other keys without printable text skip both.
void TASGUniCustomCombo::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  const bool backspace = e->key() == Qt::Key_Backspace;
  if (!backspace && (t.isEmpty() || !t[0].isPrint())) {
    TASGCustomCombo::keyPressEvent(e);
    return;
  }
  // Backspace is passed to OnKeyPress as '\b' whatever text the event carries, and does not go
  // through EditCharHook.
  QChar key = backspace ? QChar('\b') : t[0];
  if (!backspace) EditCharHook(key);
  if (OnKeyPress) OnKeyPress(this, key);
  // A null character swallows the key: the base class never receives it.
  if (key.isNull()) return;
  // An unchanged key forwards the original event with its real key code. For backspace, any
  // non-null result does the same, so a handler can block it but not turn it into another
  // character.
  if (backspace || key == t[0]) {
    TASGCustomCombo::keyPressEvent(e);
    return;
  }
  // A replaced character travels in a new event: if 'a' became 'A', the text is "A" and the key
  // code is unknown, so it acts as text and not as a shortcut.
  QKeyEvent changed(e->type(), Qt::Key_unknown, e->modifiers(), QString(key));
  TASGCustomCombo::keyPressEvent(&changed);
}

void TASGUniCustomCombo::SetWideText(const QString& text) {
  // The index is set first because selecting an item overwrites the edit text. When no item
  // matches, an editable combo still shows the text and keeps its old index, while a pick-only one
  // does not change.
  const int i = findText(text);
  if (i >= 0) setCurrentIndex(i);
  if (isEditable()) setEditText(text);
}

void TASGUniCustomCombo::DrawButtonBorder(QPainter& p) {
  QRect r(width() - ButtonWidth() - 2, 0, ButtonWidth() + 2, height());
  r.adjust(2, 2, -2, -2);
  // The raised or etched edge appears only while the combo is active. Otherwise a fill in the
  // button colour takes its place, and since it is painted after DrawButton it also covers the
  // part of the arrow area it overlaps.
  if (Active()) {
    if (Etched()) {
      Edge(p, r, false);
      Edge(p, r.adjusted(1, 1, -1, -1), true);
    } else {
      Edge(p, r, true);
    }
  } else {
    p.fillRect(r.adjusted(0, 1, -1, -1), palette().color(QPalette::Button));
  }
}

bool TASGCustomCombo::FocusBorder() const { return focusBorder_; }
int TASGCustomCombo::DropWidth() const { return dropWidth_; }
int TASGUniCustomCombo::GetCount() const { return count(); }

}  // namespace stringgrid
