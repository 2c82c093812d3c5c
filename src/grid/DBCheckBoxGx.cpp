/*
 * Keeps a three-state check box in step with a data field, or with the link's own value when
 * unbound. Data comes in through LoadState, which turns the value into a state by way of
 * FieldState. Mouse, space and accelerator go through Toggle, which puts the link into edit and
 * marks it modified; PostValueToField writes the state later, when the link calls its update hook.
 * SetState, for use from code, writes at once. Both directions change state_ through
 * SetStateInternal, so OnClick also runs when loaded data changes the state.
 */
#include "grid/DBCheckBoxGx.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "platform/db/DataSet.h"
#include "platform/ui/Guard.h"

namespace grid {

using platform::db::DataSetState;
using platform::db::FieldType;

TCustomDBCheckBoxGx::TCustomDBCheckBoxGx(QWidget* parent, const QString& caption)
    : TCustomControl(parent) {
  SetCaption(caption);
  // FieldState shows an unbound value that is not a bool as grayed, so a real false is needed for
  // the box to start unchecked.
  link_.UnboundValue = false;
  link_.DataChangeHook = [this] { LoadState(); };
  link_.UpdateDataHook = [this] { PostValueToField(); };
  setFocusPolicy(Qt::StrongFocus);
  resize(97, 17);
}

TCustomDBCheckBoxGx::~TCustomDBCheckBoxGx() {
  // link_ is the first member and so the last one destroyed. A hook run at that point would use
  // strings such as valueChecked_ that are already gone.
  link_.DataChangeHook = nullptr;
  link_.UpdateDataHook = nullptr;
}

void TCustomDBCheckBoxGx::SetDataSource(platform::db::DataSource* source) {
  link_.SetSource(source);
  LoadState();
}

void TCustomDBCheckBoxGx::SetDataField(const QString& name) {
  link_.SetFieldName(name);
  LoadState();
}

void TCustomDBCheckBoxGx::SetCaption(const QString& caption) {
  caption_ = caption;
  // The caption's accelerator (the letter after '&') focuses the check box and toggles it.
  delete accelerator_;
  // Reset at once, since a caption without a mnemonic creates no new shortcut and the pointer
  // would otherwise dangle. "&Active" gives Alt+A.
  accelerator_ = nullptr;
  const QKeySequence key = QKeySequence::mnemonic(caption);
  if (!key.isEmpty()) {
    accelerator_ = new QShortcut(key, this);
    QObject::connect(accelerator_, &QShortcut::activated, this, [this] {
      if (!isVisible() || !isEnabled()) return;
      setFocus(Qt::ShortcutFocusReason);
      if (!ReadOnly()) Toggle();
    });
  }
  update();
}
void TCustomDBCheckBoxGx::SetFlat(bool on) {
  flat_ = on;
  update();
}
void TCustomDBCheckBoxGx::SetAlignment(TLeftRight a) {
  alignment_ = a == platform::ui::taLeftJustify ? a : platform::ui::taRightJustify;
  update();
}
bool TCustomDBCheckBoxGx::AlwaysShowBorder() const { return alwaysShowBorder_; }
void TCustomDBCheckBoxGx::SetAlwaysShowBorder(bool on) {
  if (alwaysShowBorder_ == on) return;
  alwaysShowBorder_ = on;
  update();
}

bool TCustomDBCheckBoxGx::IsUnbound() const { return link_.Unbound(); }
void TCustomDBCheckBoxGx::SetValueChecked(const QString& v) {
  valueChecked_ = v;
  // The same field text may stand for another state under the new list, so the state is read
  // again.
  LoadState();
}
void TCustomDBCheckBoxGx::SetValueUnchecked(const QString& v) {
  valueUnchecked_ = v;
  LoadState();
}

// The entries are trimmed but value is not: "Yes; Y ;1" matches "y". Blank entries are skipped, so
// an empty field text matches nothing, even with a list such as "Yes;".
bool TCustomDBCheckBoxGx::ValueMatch(const QString& list, const QString& value) {
  for (const QString& entry : list.split(';'))
    if (!entry.trimmed().isEmpty() && QString::compare(entry.trimmed(), value, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

TCheckBoxState TCustomDBCheckBoxGx::FieldState() const {
  if (IsUnbound()) {
    const QVariant& v = link_.UnboundValue;
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? cbChecked : cbUnchecked;
    return cbGrayed;
  }
  platform::db::Field* f = Field();
  if (!f) return cbUnchecked;
  if (f->IsNull()) return cbGrayed;
  if (f->DataType() == FieldType::Boolean) return f->AsBoolean() ? cbChecked : cbUnchecked;
  const QString text = f->Text();
  // The checked list is tried first, so a text found in both lists counts as checked. A text in
  // neither shows as grayed, just like null.
  if (ValueMatch(ValueChecked(), text)) return cbChecked;
  if (ValueMatch(ValueUnchecked(), text)) return cbUnchecked;
  return cbGrayed;
}

void TCustomDBCheckBoxGx::LoadState() {
  SetStateInternal(FieldState());
  // Has to come after SetStateInternal, which raises the flag on a change; a loaded state is not
  // an edit by the user.
  modified_ = false;
}

void TCustomDBCheckBoxGx::SetStateInternal(TCheckBoxState state) {
  if (state_ == state) return;
  // Set before OnClick runs, so the handler already reads the new state.
  state_ = state;
  if (OnClick) platform::ui::Guard([&] { OnClick(this); });
  update();
  modified_ = true;
}

void TCustomDBCheckBoxGx::SetState(TCheckBoxState state) {
  if (!IsUnbound()) {
    platform::db::DataSet* ds = link_.GetDataSet();
    if (!ds || !Field()) return;  // nothing to write to
    if (ds->State() == DataSetState::Browse) ds->Edit();
  }
  SetStateInternal(state);
  // True when a write in PostValueToField has led back here. The state is then taken over without
  // starting a second write inside the first.
  if (dataPosting_) return;
  try {
    PostValueToField();
  } catch (...) {
    // After a refused write the link is told to reload, so that the box does not go on showing a
    // state the field did not take; the caller still gets the exception.
    link_.Reload();
    throw;
  }
}

void TCustomDBCheckBoxGx::PostValueToField() {
  dataPosting_ = true;
  const TCheckBoxState s = state_;
  try {
    if (IsUnbound()) {
      // Grayed is stored as an invalid QVariant, which FieldState reads back as grayed because it
      // is not a bool.
      link_.WriteValue(s == cbGrayed ? QVariant() : QVariant(s == cbChecked));
    } else if (platform::db::Field* f = Field()) {
      if (s == cbGrayed) f->Clear();
      else if (f->DataType() == FieldType::Boolean) f->SetValue(s == cbChecked);
      else f->SetText((s == cbChecked ? ValueChecked() : ValueUnchecked()).split(';').value(0).trimmed());
    }
  } catch (...) {
    // The flag must fall on this path too, or later SetState calls would stop writing. modified_
    // stays as it was, since nothing was posted.
    dataPosting_ = false;
    throw;
  }
  dataPosting_ = false;
  modified_ = false;
}

// With grayed allowed the cycle is unchecked, grayed, checked, unchecked; without it a grayed box
// goes to checked and from there alternates. If the link refuses to edit, the state stays.
void TCustomDBCheckBoxGx::Toggle() {
  if (!link_.StartEdit()) return;
  TCheckBoxState next = cbChecked;
  if (state_ == cbUnchecked) next = allowGrayed_ ? cbGrayed : cbChecked;
  else if (state_ == cbChecked) next = cbUnchecked;
  SetStateInternal(next);
  link_.MarkModified();
  update();
}

// Asks for Escape while there is a change to undo; otherwise the key is left to the dialog.
int TCustomDBCheckBoxGx::DialogCodes() const { return modified_ ? platform::ui::dlgWantEscape : 0; }

void TCustomDBCheckBoxGx::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    mousePressed_ = true;
    update();
  }
}

void TCustomDBCheckBoxGx::mouseReleaseEvent(QMouseEvent* e) {
  // The toggle waits for the release, so dragging off the box before letting go cancels the click.
  if (e->button() != Qt::LeftButton || !mousePressed_) return;
  mousePressed_ = false;
  if (rect().contains(e->position().toPoint()) && !ReadOnly()) Toggle();
  update();
}

void TCustomDBCheckBoxGx::keyPressEvent(QKeyEvent* e) {
  // Auto-repeat is ignored here and on release, so holding the space bar down toggles once.
  if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
    spacePressed_ = true;
    update();
    return;
  }
  if (e->key() == Qt::Key_Escape && modified_) {
    link_.Reload();
    return;
  }
  TCustomControl::keyPressEvent(e);
}

void TCustomDBCheckBoxGx::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space && spacePressed_ && !e->isAutoRepeat()) {
    spacePressed_ = false;
    if (!ReadOnly()) Toggle();
    update();
    return;
  }
  TCustomControl::keyReleaseEvent(e);
}

void TCustomDBCheckBoxGx::focusOutEvent(QFocusEvent* e) {
  TCustomControl::focusOutEvent(e);
  // Switching windows or opening a popup does not count as leaving the box, so nothing is written
  // yet.
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  try {
    link_.UpdateRecord();
  } catch (...) {
    platform::ui::ShowCurrentException();
    // A failed write is shown and the focus comes back, which keeps the user at the value that was
    // not accepted.
    setFocus(Qt::OtherFocusReason);
  }
  update();
}

void TCustomDBCheckBoxGx::enterEvent(QEnterEvent* e) {
  hot_ = true;
  update();
  TCustomControl::enterEvent(e);
}

void TCustomDBCheckBoxGx::leaveEvent(QEvent* e) {
  hot_ = false;
  update();
  TCustomControl::leaveEvent(e);
}

void TCustomDBCheckBoxGx::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Paint(p);
}

void TCustomDBCheckBoxGx::Paint(QPainter& p) {
  DrawCheckBox(p, state_, hasFocus(), (mousePressed_ && hot_) || spacePressed_, hot_);
}

void TCustomDBCheckBoxGx::DrawCheckBox(QPainter& p, TCheckBoxState state, bool focused, bool pressed, bool hot) {
  p.fillRect(rect(), palette().color(QPalette::Window));
  const bool boxRight = alignment_ == platform::ui::taLeftJustify;
  const QRect box = PlaceCheckBoxInRect(rect(), boxRight ? 1 : 0, 1);
  // QRect::right() is the last pixel inside. A box over x 0 to 12 in a width of 97 puts the
  // caption at 18, after a gap of 5 pixels, with a width of 79.
  const QRect captionRect = boxRight ? QRect(0, 0, std::max(0, box.left() - 5), height())
                                     : QRect(box.right() + 6, 0, std::max(0, width() - box.right() - 6), height());
  DrawCaption(p, captionRect, focused);
  DrawBox(p, box, state, pressed, hot, focused);
}

void TCustomDBCheckBoxGx::DrawCaption(QPainter& p, const QRect& rect, bool focused) {
  p.setFont(font());
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  QRect textRect;
  // textRect receives the area the text really takes, so the focus frame hugs the caption instead
  // of filling the whole rect.
  p.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, caption_, &textRect);
  if (focused && !caption_.isEmpty()) {
    QStyleOptionFocusRect o;
    o.initFrom(this);
    o.rect = textRect.adjusted(-1, -1, 1, 2).intersected(this->rect());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
  }
}

void TCustomDBCheckBoxGx::DrawBox(QPainter& p, const QRect& rect, TCheckBoxState state, bool pressed, bool hot,
                                  bool focused) {
  // The state is passed as a number, so the order of the TCheckBoxState enumerators matters here.
  DrawEditButtonFace(p, rect, palette().color(QPalette::Window), int(state), isEnabled(),
                     hot || focused || AlwaysShowBorder(), flat_, pressed ? 1 : 0, bfkCheckBox);
}

}  // namespace grid
