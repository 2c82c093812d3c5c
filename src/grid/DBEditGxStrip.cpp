// The data-aware edit's button strip, its MRU drop-down and its in-place hosting.
#include <QStyle>

#include "grid/DBEditGx.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Menus.h"

namespace grid {

using platform::ui::Guard;

// ---- buttons ----

void TCustomDBEditGx::EnsureButtons() {
  // Creates the built-in button once and returns at once on later calls, so showEvent and DropDown
  // may both call it. The button has to be stored before ButtonsChanged runs, because
  // UpdateButtonStrip does nothing while editButton_ is null.
  if (editButton_) return;
  editButton_ = MakeBuiltInButton();
  editButton_->OnChanged = [this](TEditButtonGx*) { ButtonsChanged(); };
  ButtonsChanged();
}

void TCustomDBEditGx::showEvent(QShowEvent* e) {
  EnsureButtons();
  QLineEdit::showEvent(e);
}

void TCustomDBEditGx::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  UpdateButtonStrip();
}

void TCustomDBEditGx::ButtonsChanged() {
  UpdateButtonStrip();
  UpdateButtonStates();
  update();
}

// Rebuilds the strip to match the button definitions: first the number of controls, then their
// look and place. buttons_ and separators_ grow and shrink together, so one index serves both.
// Slot 0 is the built-in button and slot i is editButtons_ entry i - 1.
void TCustomDBEditGx::UpdateButtonStrip() {
  if (!editButton_) return;
  const size_t n = size_t(editButtons_.Count()) + 1;
  while (buttons_.size() > n) {
    delete buttons_.back();
    buttons_.pop_back();
    delete separators_.back();
    separators_.pop_back();
  }
  while (buttons_.size() < n) {
    auto* c = new TEditButtonControlGx(this);
    c->OnDown = [this](TObject* s, bool top, bool& autoRepeat, bool& handled) {
      ButtonPressed(static_cast<TEditButtonControlGx*>(s), top, autoRepeat, handled);
    };
    c->OnButtonClick = [this](TEditButtonControlGx* b) { ButtonClicked(b); };
    // A release outside the button drops the flag that DropButtonDown set, so that a later click
    // can close the list again.
    c->OnButtonMouseUp = [this](TEditButtonControlGx* b, int x, int y) {
      if (!b->rect().contains(x, y)) noClickCloseUp_ = false;
    };
    c->setCursor(Qt::ArrowCursor);
    buttons_.push_back(c);
    auto* separator = new QWidget(this);
    separator->setAutoFillBackground(true);
    separators_.push_back(separator);
  }
  const int fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int clientH = std::max(0, height() - 2 * fw);
  const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  int x = width() - fw;
  // Places buttons from the right edge leftwards, which leaves slot 0 leftmost. For a flat edit
  // 200 wide with a frame of 2 and one button of 16, the button starts at 182, its separator at
  // 181, and stripWidth_ becomes 200 - 2 - 181 = 17.
  for (int i = int(n) - 1; i >= 0; --i) {
    const TEditButtonGx* s = i == 0 ? editButton_.get() : editButtons_.ButtonAt(i - 1);
    TEditButtonControlGx* c = buttons_[i];
    // ButtonPressed and ButtonClicked read this property back to find the definition behind a
    // control.
    c->setProperty("elementIndex", i);
    c->SetStyle(s->Style());
    c->SetGlyph(s->Glyph());
    c->SetFlat(flat_);
    c->setToolTip(s->Hint());
    const int w = s->Visible() ? (s->Width() > 0 ? s->Width() : flat_ ? DefaultFlatButtonWidth() : scroll) : 0;
    c->setGeometry(x - w, fw, w, clientH);
    c->setVisible(s->Visible());
    x -= w;
    // A flat edit separates each visible button from its left neighbour by one pixel.
    const int sep = s->Visible() && flat_ ? 1 : 0;
    separators_[i]->setGeometry(x - sep, fw, sep, clientH);
    separators_[i]->setVisible(sep > 0);
    x -= sep;
  }
  stripWidth_ = width() - fw - x;
  // Keeps the text from running under the buttons.
  setTextMargins(0, 0, stripWidth_, 0);
}

void TCustomDBEditGx::UpdateButtonStates() {
  const bool enabled = isEnabled() && link_.IsActive();
  for (QWidget* separator : separators_) {
    QPalette pal = separator->palette();
    // The separators fill themselves with the Window role, so that role is recoloured to follow
    // focus and hover.
    pal.setColor(QPalette::Window, palette().color(hasFocus() || underMouse() ? QPalette::Button : QPalette::Base));
    separator->setPalette(pal);
  }
  for (TEditButtonControlGx* c : buttons_) {
    c->setEnabled(enabled);
    c->SetActive(hasFocus() || underMouse());
  }
}

// Zero means no shortcut and matches nothing. The index uses the strip's numbering, 0 for the
// built-in button, and is written only when a button is found. The built-in button wins over a
// duplicate.
TEditButtonGx* TCustomDBEditGx::ButtonForShortCut(int shortcut, int* index) const {
  if (!shortcut || !editButton_) return nullptr;
  if (editButton_->ShortCut == shortcut) {
    *index = 0;
    return editButton_.get();
  }
  for (int i = 0; i < editButtons_.Count(); ++i) {
    if (editButtons_.ButtonAt(i)->ShortCut == shortcut) {
      *index = i + 1;
      return editButtons_.ButtonAt(i);
    }
  }
  return nullptr;
}

// Runs the press in order of priority: the handler, then a drop-down menu, then the built-in list.
// A handler that sets handled stops the rest, and a button with a menu never reaches
// DropButtonDown.
void TCustomDBEditGx::ButtonPressed(TEditButtonControlGx* c, bool top, bool& autoRepeat, bool& handled) {
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  handled = false;
  const int i = c->property("elementIndex").toInt();
  const TEditButtonGx* s = i == 0 ? editButton_.get() : editButtons_.ButtonAt(i - 1);
  if (i == 0 && OnButtonDown) Guard([&] { OnButtonDown(c, top, autoRepeat, handled); });
  if (i > 0 && s->OnDown) Guard([&] { s->OnDown(c, top, autoRepeat, handled); });
  if (handled) return;
  if (s->DropdownMenu) {
    const QPoint at = c->mapToGlobal(QPoint(0, c->height()));
    s->DropdownMenu->Popup(at.x(), at.y());
    return;
  }
  if (i == 0) DropButtonDown(top, autoRepeat);
}

void TCustomDBEditGx::DropButtonDown(bool, bool&) {
  if (editButton_->Style() == ebsUpDownGx || droppedDown_) return;
  DropDown();
  // The click that ends this same press would otherwise close the list just opened. On the next
  // press droppedDown_ is already true, the flag stays false, and that click closes the list.
  noClickCloseUp_ = true;
}

void TCustomDBEditGx::ButtonClicked(TEditButtonControlGx* c) {
  bool handled = false;
  const int i = c->property("elementIndex").toInt();
  if (i == 0 && OnButtonClick) Guard([&] { OnButtonClick(c, handled); });
  if (i > 0 && editButtons_.ButtonAt(i - 1)->OnClick)
    Guard([&] { editButtons_.ButtonAt(i - 1)->OnClick(c, handled); });
  if (!handled && droppedDown_ && !noClickCloseUp_ && i == 0) CloseUp(false);
  noClickCloseUp_ = false;
}

// Opens the main list after closing the MRU list, so the two don't stand open together. The state
// changes only if DoDropDown reports success.
void TCustomDBEditGx::DropDown() {
  EnsureButtons();
  if (droppedDown_) return;
  CloseMRUList(false);
  if (!DoDropDown()) return;
  droppedDown_ = true;
  if (!buttons_.empty()) buttons_[0]->KeepPressed(true);
}

void TCustomDBEditGx::CloseUp(bool accept) {
  if (!droppedDown_) return;
  // Cleared before DoCloseUp, so a nested CloseUp call returns at once.
  droppedDown_ = false;
  if (!buttons_.empty()) buttons_[0]->KeepPressed(false);
  DoCloseUp(accept);
}

// ---- MRU ----

bool TCustomDBEditGx::MRUOpen() const { return mruBox_ && mruBox_->isVisible(); }

// Opens or refreshes the MRU list as the text changes. For a masked edit, blank means the mask's
// own empty text, not an empty string.
void TCustomDBEditGx::UserTextChanged() {
  const QString blank = IsMasked() ? mask_.EmptyText() : QString();
  if (MRUOpen() && text() == blank) {
    CloseMRUList(false);
    return;
  }
  if (mru_.Active && isVisible() && !droppedDown_ && text() != blank) OpenMRUList();
}

void TCustomDBEditGx::OpenMRUList() {
  QStringList matches;
  mru_.CollectMatches(matches, text());
  matches.sort(Qt::CaseInsensitive);
  if (matches.isEmpty()) {
    CloseMRUList(false);
    return;
  }
  if (!mruBox_) {
    mruBox_ = new TPopupListboxGx(this);
    mruBox_->OnCloseUp = [this](QObject*, bool accept) { CloseMRUList(accept); };
  }
  mruBox_->clear();
  mruBox_->addItems(matches);
  // With no current row, accepting the list before a row is picked applies no text.
  mruBox_->setCurrentRow(-1);
  mruBox_->setFont(font());
  mruBox_->resize(std::max(20, width() - stripWidth_), mruBox_->height());
  mruBox_->SizeToRows(std::min<int>(int(matches.size()), mru_.Rows));
  PlaceDropDownAtControl(this, mruBox_, 0);
  mruBox_->show();
  mru_.DroppedDown = true;
}

void TCustomDBEditGx::CloseMRUList(bool accept) {
  if (!MRUOpen()) return;
  // Hiding first makes MRUOpen false, so a second call made from the list's close-up event ends at
  // the first check.
  mruBox_->hide();
  mru_.DroppedDown = false;
  if (accept && !readOnly_ && link_.StartEdit() && mruBox_->currentItem()) {
    ApplyText(mruBox_->currentItem()->text());
    if (hasFocus()) selectAll();
  }
}

// ---- in-place hosting ----

void TCustomDBEditGx::SetInplaceHolder(QWidget* holder) {
  if (holder == holder_) return;
  if (!holder) {
    holder_ = nullptr;
    holderIf_ = nullptr;
    return;
  }
  // The interface is checked before either field is set, so a refused holder leaves the previous
  // one in place.
  auto* iface = dynamic_cast<IInplaceEditHolderGx*>(holder);
  if (!iface)
    throw platform::ui::Exception(QStringLiteral("InplaceEditHolder have to support IInplaceEditHolderGx interface"));
  holder_ = holder;
  holderIf_ = iface;
  UpdateWindowReadOnly();
}

// An empty rectangle means there is no cell to show, so the editor hides. Otherwise open lists are
// closed before the move, since they were placed against the old position. Focus is taken only
// from the holder, not from an unrelated widget.
void TCustomDBEditGx::MoveInPlace(const QRect& rect) {
  if (rect.isEmpty()) {
    HideInPlace();
    return;
  }
  CloseUp(false);
  CloseMRUList(false);
  setGeometry(rect);
  show();
  if (holder_ && holder_->hasFocus()) setFocus(Qt::OtherFocusReason);
}

void TCustomDBEditGx::HideInPlace() {
  if (!isVisible()) return;
  // Read before hide(), because hiding a widget takes its focus away and the holder would then not
  // get it back.
  const bool had = hasFocus();
  CloseUp(false);
  hide();
  if (had && holder_) holder_->setFocus(Qt::OtherFocusReason);
}

}  // namespace grid
