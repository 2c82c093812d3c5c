/*
 * Paints a combo box by hand while it is flat: background, button, current item, then borders,
 * whose look follows focus, mouse and the dropped list. TPSGCustomCombo holds the state and the
 * painting, the classes derived from it add change and key events and a wider frame, and a
 * delegate lets the program's handlers draw and measure the list rows. TComboBoxStrings keeps a
 * string list and the combo's items equal in both directions. Sorting and copying change the very
 * model that sets them off, so the flags sorting_ and syncing_ keep each from running inside
 * itself.
 */
#include "stringgrid/controls/PsgCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QInputMethodEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "stringgrid/controls/PsgUniEdit.h"

namespace stringgrid {

namespace {

const QColor kLight(255, 255, 255), kShadow(128, 128, 128), kDark(64, 64, 64);

// A 3-D edge: raised (light top-left) or sunken (dark top-left); etched is a sunken line
// inside a raised one.
void Edge(QPainter& p, const QRect& r, bool raised) {
  // The second pair of lines is drawn over the first, so the bottom-left and top-right corner
  // pixels take the second colour.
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
  explicit TOwnerDrawDelegate(TPSGCustomCombo* combo) : QStyledItemDelegate(combo), combo_(combo) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!Owned() || !combo_->OnDrawItem) {
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    p->save();
    combo_->OnDrawItem(combo_, index.row(), option.rect, *p, option.state & QStyle::State_Selected);
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (!Owned()) return s;
    int h = combo_->ItemHeight();
    // ItemHeight is the height for csOwnerDrawFixed and the starting value offered to the handler
    // for csOwnerDrawVariable. The result is at least 1, so a row cannot vanish from the list.
    if (combo_->Style() == csOwnerDrawVariable && combo_->OnMeasureItem) combo_->OnMeasureItem(combo_, index.row(), h);
    s.setHeight(std::max(1, h));
    return s;
  }

 private:
  bool Owned() const { return combo_->Style() == csOwnerDrawFixed || combo_->Style() == csOwnerDrawVariable; }
  TPSGCustomCombo* combo_;
};

}  // namespace

TPSGCustomCombo::TPSGCustomCombo(QWidget* parent) : QComboBox(parent), TPublishedControl(this) {
  setFrame(Ctl3D());
  // A scroll bar 17 pixels wide gives a button of 21; the limits are the ones SetButtonWidth
  // accepts.
  buttonWidth_ = std::clamp(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4, 14, 32);
  setAttribute(Qt::WA_Hover);
  setItemDelegate(new TOwnerDrawDelegate(this));
  setEditable(true);
  color_ = savedColor_ = palette().color(QPalette::Base);
  connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
    if (sorted_) SortItems();
  });
}

void TPSGCustomCombo::Ctl3DChanged() {
  setFrame(Ctl3D());
  update();
}

void TPSGCustomCombo::SetColor(const QColor& c) {
  color_ = c;
  ApplyColor();
}

void TPSGCustomCombo::SetParentColor(bool on) {
  parentColor_ = on;
  ApplyColor();
}

void TPSGCustomCombo::ApplyColor() {
  const QColor fill = parentColor_ && parentWidget()
                          ? parentWidget()->palette().color(parentWidget()->backgroundRole())
                          : color_;
  QPalette pal = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) pal.setColor(group, QPalette::Base, fill);
  setPalette(pal);
  update();
}

void TPSGCustomCombo::BiDiModeChanged() {
  FitEditField();
  update();
}

void TPSGCustomCombo::resizeEvent(QResizeEvent* e) {
  QComboBox::resizeEvent(e);
  FitEditField();
}

void TPSGCustomCombo::showEvent(QShowEvent* e) {
  QComboBox::showEvent(e);
  FitEditField();
}

void TPSGCustomCombo::FitEditField() {
  QLineEdit* edit = lineEdit();
  if (!edit || !wideStyle_ || !flat_ || layoutDirection() != Qt::RightToLeft) return;
  // Needed because DrawButton keeps the button on the right in both directions. In a control 100
  // wide, a field over columns 24 to 97 has 24 free on the left and 2 on the right, so it is
  // mirrored to columns 2 to 75. The wider gap is then on the right, so a second call leaves it
  // there.
  const QRect r = edit->geometry();
  // The toolkit mirrored it to the right, over the button.
  if (r.left() > width() - 1 - r.right()) edit->setGeometry(QStyle::visualRect(Qt::RightToLeft, rect(), r));
}

bool TPSGCustomCombo::ButtonShown() const { return style_ != csSimple && (wideStyle_ || BiDiMode() == bdLeftToRight); }

void TPSGCustomCombo::SetSorted(bool on) {
  sorted_ = on;
  if (on) SortItems();
}

// Takes all rows out of the model, sorts them and appends them again, so each item keeps its data.
// It works only on a QStandardItemModel. The combo's signals are blocked but the model's are not:
// its listeners still follow the moves, and each appended row calls back into this method, where
// sorting_ ends the call at once.
void TPSGCustomCombo::SortItems() {
  auto* m = qobject_cast<QStandardItemModel*>(model());
  if (!m || sorting_) return;
  sorting_ = true;
  const QString text = currentText();
  std::vector<QList<QStandardItem*>> rows;
  {
    const QSignalBlocker quiet(this);
    while (m->rowCount() > 0) rows.push_back(m->takeRow(0));
    const LCID locale = UserDefaultLocale();
    std::stable_sort(rows.begin(), rows.end(), [locale](const auto& a, const auto& b) {
      return CompareWideText(a.first()->text(), b.first()->text(), locale) < 0;
    });
    for (auto& row : rows) m->appendRow(row);
    // Taking the rows out lost the selection, so it is found again by text; among duplicates the
    // first one is chosen. Typed text that matches no item survives through setEditText.
    const int i = findText(text);
    if (i >= 0) setCurrentIndex(i);
    if (isEditable()) setEditText(text);
  }
  sorting_ = false;
}

void TPSGCustomCombo::SetStyle(TComboBoxStyle style) {
  style_ = style;
  // Turning editing on gives the combo a new line edit without the length limit, so the limit is
  // set again. 32767 is Qt's default length and stands here for a maxLength_ of 0.
  setEditable(style == csDropDown || style == csSimple);
  if (lineEdit()) lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  update();
}

int TPSGCustomCombo::MaxLength() const { return maxLength_; }

void TPSGCustomCombo::SetMaxLength(int n) {
  maxLength_ = std::max(0, n);
  if (lineEdit()) lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TPSGCustomCombo::SetItemHeight(int h) {
  if (h <= 0) return;
  itemHeight_ = h;
  // The list lays its rows out again.
  view()->reset();
  update();
}

void TPSGCustomCombo::SetFlat(bool on) {
  if (flat_ == on) return;
  flat_ = on;
  SetCtl3D(!on);
  update();
}

void TPSGCustomCombo::SetEtched(bool on) {
  if (etched_ == on) return;
  etched_ = on;
  update();
}

void TPSGCustomCombo::SetButtonWidth(int w) {
  // A width outside the range is ignored and the old one kept, not moved to the nearest limit.
  if (w < 14 || w > 32) return;
  buttonWidth_ = w;
  update();
}

int TPSGCustomCombo::VersionNumber() const { return (1 << 24) | (2 << 16) | (0 << 8) | 1; }

QString TPSGCustomCombo::Version() const {
  const int v = VersionNumber();
  return QStringLiteral("%1.%2.%3.%4").arg((v >> 24) & 0xFF).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

bool TPSGCustomCombo::Active() const {
  // The dropped list keeps the control active although its window has the focus.
  return mouseInside_ || hasFocus() || isAncestorOf(QApplication::focusWidget()) || view()->isVisible();
}

bool TPSGCustomCombo::NeedDraw3DBorder() const { return focusBorder_ && Active(); }

void TPSGCustomCombo::showPopup() {
  // The list is at least DropWidth wide; 0 gives it back the control's width.
  view()->setMinimumWidth(dropWidth_ > 0 ? dropWidth_ : 0);
  QComboBox::showPopup();
  update();
}

void TPSGCustomCombo::DrawButton(QPainter& p) {
  // For a control of 120 by 22 with buttonWidth_ 20 this is x 100, y 0, 20 by 22. The even shrink
  // makes it x 101, y 1, 18 by 20; the classic one ends at x 98, y 2, 20 by 20.
  QRect r(width() - buttonWidth_, 0, buttonWidth_, height());
  // The wide combo shrinks the button evenly in both looks; the classic 8-bit one sits a little
  // left and down, inside its edge.
  if (IsWinXP || wideStyle_) r.adjust(1, 1, -1, -1);
  else r = r.adjusted(0, 1, 0, -1).translated(-2, 1);
  QStyleOption arrow;
  arrow.initFrom(this);
  if (IsWinXP) {
    // The theme's button shows pressed while any mouse button is held, wherever it is.
    const bool pressed = QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton);
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.state = (isEnabled() ? QStyle::State_Enabled : QStyle::State_None) |
                (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
    arrow.rect = r.adjusted(3, 3, -3, -3).translated(pressed ? QPoint(1, 1) : QPoint());
  } else {
    // The classic flat scroll button: face and arrow, no pressed state.
    p.fillRect(r, palette().color(QPalette::Button));
    arrow.rect = r.adjusted(3, 3, -3, -3);
  }
  arrow.state &= ~QStyle::State_MouseOver;
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}

void TPSGCustomCombo::DrawControlBorder(QPainter& p) {
  const QColor outer = NeedDraw3DBorder() ? palette().color(QPalette::Button)
                                          : (parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                            : palette().color(QPalette::Window));
  const QColor inner = palette().color(QPalette::Base);
  // Each ring lies on the outline of r, its last row and column included.
  QRect r = rect();
  auto ring = [&](const QColor& c) {
    p.setPen(c);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
  };
  // Active, the frame is three pixels deep: a sunken edge, a ring in the button colour and one in
  // the field's colour. Idle, the wide combo keeps that depth with two rings in the parent's
  // colour and one in the field's, so the frame does not shift when focus comes or goes.
  if (NeedDraw3DBorder()) {
    Edge(p, r, false);
    r.adjust(1, 1, -1, -1);
    ring(outer);
    r.adjust(1, 1, -1, -1);
    ring(inner);
    return;
  }
  ring(outer);
  // The theme look of current platforms keeps to one ring.
  if (IsWinXP && !wideStyle_) return;
  r.adjust(1, 1, -1, -1);
  ring(outer);
  if (!wideStyle_) return;
  r.adjust(1, 1, -1, -1);
  ring(inner);
}

QRect TPSGCustomCombo::ArrowArea() const {
  // Both corners are included: at 120 by 22 with a button of 20 the area is columns 104 to 115 and
  // rows 4 to 17, four pixels in from each side.
  return QRect(QPoint(width() - buttonWidth_ + 4, 4), QPoint(width() - 5, height() - 5));
}

void TPSGCustomCombo::DrawButtonBorder(QPainter& p) {
  if (IsWinXP) return;
  // At 120 by 22 with buttonWidth_ 20 this starts as columns 96 to 119, shrinks to columns 98 to
  // 117 and rows 2 to 19, and after the correction below covers columns 98 to 118 and rows 2 to
  // 21. The clip then keeps the edge off the arrow.
  QRect r(width() - buttonWidth_ - 4, 0, buttonWidth_ + 4, height());
  r.adjust(2, 2, -2, -2);
  // One wider to the right and two taller at the bottom: the edge ends on the control's last row.
  r = r.adjusted(0, 0, 1, 2).intersected(rect());
  p.save();
  p.setClipRegion(QRegion(rect()) - QRegion(ArrowArea()));
  if (etched_) {
    Edge(p, r, false);
    Edge(p, r.adjusted(1, 1, -1, -1), true);
  } else {
    Edge(p, r, true);
  }
  p.restore();
}

void TPSGCustomCombo::DrawBorders(QPainter& p) {
  if (!flat_) return;
  DrawControlBorder(p);
  if (ButtonShown()) DrawButtonBorder(p);
}

// With flat_ off the toolkit paints everything. Otherwise the order matters: the fill covers the
// whole control, so button and item come after it, and the borders go last, over whatever reached
// the rim.
void TPSGCustomCombo::paintEvent(QPaintEvent* e) {
  if (!flat_) {
    QComboBox::paintEvent(e);
    return;
  }
  QPainter p(this);
  if (style_ != csSimple) {
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (ButtonShown()) DrawButton(p);
  }
  if ((style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) && OnDrawItem) {
    // The closed control shows its current item as the program draws it.
    const QRect item = rect().adjusted(2, 2, -buttonWidth_ - 2, -2);
    p.save();
    // currentIndex() is -1 when nothing is chosen, so a handler has to cope with an index that has
    // no item.
    OnDrawItem(this, currentIndex(), item, p, hasFocus());
    p.restore();
  } else if (!isEditable()) {
    // A pick-only list shows its current item's text itself; an editable one has its line edit.
    const QRect text = rect().adjusted(4, 0, -buttonWidth_ - 4, 0);
    p.setPen(palette().color(isEnabled() ? QPalette::Text : QPalette::Mid));
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, currentText());
  }
  DrawBorders(p);
}

void TPSGCustomCombo::enterEvent(QEnterEvent* e) {
  QComboBox::enterEvent(e);
  if (!mouseInside_ && isEnabled()) {
    mouseInside_ = true;
    update();
  }
  if (AutoFocus && focusPolicy() != Qt::NoFocus && isEnabled()) setFocus(Qt::MouseFocusReason);
}

void TPSGCustomCombo::leaveEvent(QEvent* e) {
  QComboBox::leaveEvent(e);
  if (mouseInside_ && isEnabled()) {
    mouseInside_ = false;
    update();
  }
}

void TPSGCustomCombo::focusInEvent(QFocusEvent* e) {
  QComboBox::focusInEvent(e);
  update();
}

void TPSGCustomCombo::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  update();
}

void TPSGCustomCombo::changeEvent(QEvent* e) {
  // A disabled flat combo takes its parent's colour; enabled again, its own comes back.
  if (e->type() == QEvent::EnabledChange && flat_) {
    // The colour and the flag are saved before SetParentColor overwrites the flag. That call
    // changes the palette, which brings another change event, but not an EnabledChange, so this
    // branch is not entered again.
    if (!isEnabled()) {
      savedColor_ = color_;
      savedParentColor_ = parentColor_;
      SetParentColor(true);
    } else {
      // A colour set while disabled is not kept.
      color_ = savedColor_;
      SetParentColor(savedParentColor_);
    }
  }
  QComboBox::changeEvent(e);
}

// Follows the model the combo has at this moment; a model set later is not watched. The links
// capture this list but use the combo as their context, so they would outlast the list if the
// destructor did not cut them.
TComboBoxStrings::TComboBoxStrings(QComboBox* combo) : combo_(combo) {
  auto pull = [this] { Pull(); };
  QAbstractItemModel* m = combo->model();
  links_ = {QObject::connect(m, &QAbstractItemModel::rowsInserted, combo, pull),
            QObject::connect(m, &QAbstractItemModel::rowsRemoved, combo, pull),
            QObject::connect(m, &QAbstractItemModel::rowsMoved, combo, pull),
            QObject::connect(m, &QAbstractItemModel::dataChanged, combo, pull),
            QObject::connect(m, &QAbstractItemModel::modelReset, combo, pull)};
}

// The combo outlives its list by a little: its model must not reach a list that is gone.
TComboBoxStrings::~TComboBoxStrings() {
  for (const auto& link : links_) QObject::disconnect(link);
}

// Copies the combo's items and their objects into the list. Filling the list must not write back
// to the combo, so syncing_ is set before the first change and cleared only after EndUpdate, and
// Changed() returns at once in between.
void TComboBoxStrings::Pull() {
  if (syncing_) return;
  syncing_ = true;
  BeginUpdate();
  Clear();
  for (int i = 0; i < combo_->count(); ++i) AddObject(combo_->itemText(i), combo_->itemData(i).value<QObject*>());
  EndUpdate();
  syncing_ = false;
}

void TComboBoxStrings::Changed() {
  if (syncing_) return;
  syncing_ = true;
  const QString text = GetWideText(combo_);
  {
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    // Each item carries its object along.
    for (int i = 0; i < Count(); ++i) combo_->addItem(Get(i), QVariant::fromValue(GetObject(i)));
    // A pick-only combo selects the item with the former text again, or nothing when it is gone.
    // An editable one gets no current item, just its text back.
    const int i = combo_->findText(text);
    if (!combo_->isEditable() && i >= 0) combo_->setCurrentIndex(i);
    else combo_->setCurrentIndex(-1);
    if (combo_->isEditable()) combo_->setEditText(text);
  }
  // Has to be cleared before the Pull() below, which would otherwise return without reading
  // anything.
  syncing_ = false;
  combo_->update();
  // A sorted combo has put the items in its own order.
  Pull();
}

TCustomUNIComboBox::TCustomUNIComboBox(QWidget* parent) : TPSGCustomCombo(parent) {
  // OnChange has two sources: a new current index, whoever set it, and edited text, which counts
  // only while the combo has the focus. OnClick follows the user's choice of an item, even the
  // same one again.
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
  connect(this, &QComboBox::activated, this, [this] {
    if (OnClick) OnClick(this);
  });
  connect(this, &QComboBox::editTextChanged, this, [this] {
    if (OnChange && hasFocus()) OnChange(this);
  });
}

void TCustomUNIComboBox::inputMethodEvent(QInputMethodEvent* e) {
  if (!HandleImeResult(this, e)) {
    TPSGCustomCombo::inputMethodEvent(e);
    return;
  }
  // The committed text has been dealt with, so the base class gets an event with just the preedit
  // text and attributes; passing e on would hand it the committed text as well.
  QInputMethodEvent rest(e->preeditString(), e->attributes());
  TPSGCustomCombo::inputMethodEvent(&rest);
}

void TCustomUNIComboBox::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  const bool backspace = e->key() == Qt::Key_Backspace;
  if (!backspace && (t.isEmpty() || !t[0].isPrint())) {
    TPSGCustomCombo::keyPressEvent(e);
    return;
  }
  // Backspace goes to OnKeyPress as '\b' but skips EditCharHook. The handler can stop any offered
  // key by making it null.
  QChar key = backspace ? QChar('\b') : t[0];
  if (!backspace) EditCharHook(key);
  if (OnKeyPress) OnKeyPress(this, key);
  if (key.isNull()) return;
  // backspace is tested first because its text may be empty, and then t[0] must not be read.
  if (backspace || key == t[0]) {
    TPSGCustomCombo::keyPressEvent(e);
    return;
  }
  // A replaced character travels in a new event with Key_unknown, so the code of the key really
  // pressed does not come along with the new text.
  QKeyEvent changed(e->type(), Qt::Key_unknown, e->modifiers(), QString(key));
  TPSGCustomCombo::keyPressEvent(&changed);
}

void TCustomUNIComboBox::SetWideText(const QString& text) {
  // Text that is not in the list leaves a pick-only combo as it was; an editable one shows it
  // anyway. The index goes first, since selecting an item writes that item's text into the field.
  const int i = findText(text);
  if (i >= 0) setCurrentIndex(i);
  if (isEditable()) setEditText(text);
}

TPSGUniCustomCombo::TPSGUniCustomCombo(QWidget* parent) : TCustomUNIComboBox(parent) { wideStyle_ = true; }

// Draws the wide combo's button edge; at 120 by 22 with a button of 20 it spans columns 100 to 117
// and rows 2 to 19. While idle, the button colour is filled in around the arrow instead of an
// edge. The open list is tested before Etched(), so the edge is flat then, whichever style is set.
void TPSGUniCustomCombo::DrawButtonBorder(QPainter& p) {
  QRect r(width() - ButtonWidth() - 2, 0, ButtonWidth() + 2, height());
  r.adjust(2, 2, -2, -2);
  const QRect edge = r;
  p.save();
  // The arrow stays.
  p.setClipRegion(QRegion(rect()) - QRegion(ArrowArea()));
  if (!Active()) {
    p.fillRect(r.adjusted(0, 1, -1, -1), palette().color(QPalette::Button));
  } else if (view()->isVisible()) {
    // Flat while the list is down.
    p.setPen(kShadow);
    p.drawRect(edge);
  } else if (Etched()) {
    Edge(p, edge, false);
    Edge(p, edge.adjusted(1, 1, -1, -1), true);
  } else {
    Edge(p, edge, true);
  }
  p.restore();
}

bool TPSGCustomCombo::FocusBorder() const { return focusBorder_; }
int TPSGCustomCombo::DropWidth() const { return dropWidth_; }
int TCustomUNIComboBox::GetCount() const { return count(); }

}  // namespace stringgrid
