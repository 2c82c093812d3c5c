// Program-supplied cell editors: the link protocol the grid drives (build, place, colour, fill,
// focus, read back, hide), its popup form and its key routing.
#include <QApplication>
#include <QKeyEvent>

#include "stringgrid/ProGrid.h"

namespace stringgrid {

// popup_ is created in ShowLinkEditor without a Qt parent, so the link has to delete it itself. It
// stays null for a link never opened in popup style, and deleting null does nothing.
TEditLink::~TEditLink() { delete popup_; }

// KeptByEditLink, EditorLinkWindowHook and KeyFromEditor share this test, so they agree on which
// keys leave the editor. A WantKey flag hands its keys to the editor: with WantKeyUpDown set, Down
// gives false and stays inside. Tab has no such flag.
bool TEditLink::EndsEdit(int key) const {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: return !WantKeyReturn;
    case Qt::Key_Escape: return !WantKeyEscape;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return !WantKeyPriorNext;
    case Qt::Key_End: return !WantKeyHomeEnd;
    case Qt::Key_Left:
    case Qt::Key_Right: return !WantKeyLeftRight;
    case Qt::Key_Up:
    case Qt::Key_Down: return !WantKeyUpDown;
    default: return false;
  }
}

void TEditLink::FocusEditor(bool value) {
  QWidget* control = EditorControl();
  if (!control) return;
  if (value) {
    if (!control->isVisible()) control->show();
    // A disabled widget cannot take the focus, and KeyFromEditor disables the control when a key
    // such as Tab ends the edit, so the next opening has to enable it again.
    if (!control->isEnabled()) control->setEnabled(true);
  }
  // The grid watches the control's keys in either style.
  if (grid_ && hooked_ != control) {
    if (hooked_) hooked_->removeEventFilter(grid_);
    control->installEventFilter(grid_);
    // In an editor built of several widgets the key events arrive at the focused child, so the
    // children need the filter too. They must exist by the time the control is first focused.
    for (QWidget* child : control->findChildren<QWidget*>()) child->installEventFilter(grid_);
    hooked_ = control;
  }
  if (value) {
    // The popup is a window of its own and has to be active before a widget in it can receive the
    // keyboard.
    if (popup_ && EditStyle == esPopup) popup_->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
  } else if (grid_) {
    grid_->setFocus(Qt::OtherFocusReason);
  }
}

void TEditLink::PlaceEditor(const QRect& r) {
  QWidget* control = EditorControl();
  if (!control) return;
  const int line = grid_ ? grid_->GridLineWidth() : 0;
  // The right and bottom edges are left to the grid line: a 100 by 20 cell with a line width of 1
  // gives a 99 by 19 editor.
  control->setGeometry(r.left(), r.top(), r.width() - line, r.height() - line);
}

void TEditLink::ShowEditorControl(bool value) {
  if (QWidget* control = EditorControl()) control->setVisible(value);
}

// Writes to the grid's current cell, not to EditCell, so it has to run before the selection moves.
void TEditLink::StoreValue(const QString& value) {
  if (!grid_) return;
  grid_->StoreEditorValue(grid_->Col(), grid_->Row(), value);
}

void TEditLink::CommitAndHide() {
  if (!grid_) return;
  // The grid's commit reads the value and stores it through its validation.
  grid_->HideEditorAndCommit();
  HideEditorControl();
}

void TEditLink::HideEditorControl() {
  QWidget* control = EditorControl();
  if (!control) return;
  const TEditStyle style = EditStyle;
  if (style == esInplace) {
    if (hooked_ && grid_) {
      hooked_->removeEventFilter(grid_);
      for (QWidget* child : hooked_->findChildren<QWidget*>()) child->removeEventFilter(grid_);
    }
    // Forgetting the control makes the next FocusEditor install the filters again, even when the
    // link hands out the same widget.
    hooked_ = nullptr;
    control->hide();
  }
}

void TEditLink::PopupDeactivate() {
  if (!grid_) return;
  if (ForcedExit) {
    // The link moved the focus itself: the value is kept, the edit goes on being ended there.
    StoreValue(ReadEditorValue());
    return;
  }
  PopupClosed();
}

// The commit comes first because it reads the value from the editor, which ReleaseEditor then
// gives up. The form is only hidden, and ShowLinkEditor uses it again.
void TEditLink::PopupClosed() {
  CommitAndHide();
  if (EditStyle == esPopup) {
    ReleaseEditor();
    if (popup_) popup_->hide();
  }
}

// `key` is also the answer: 0 means used up, and EditorLinkWindowHook then stops the event. A key
// that does not end the edit, or one whose commit was refused, comes back unchanged.
void TEditLink::KeyFromEditor(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
  Q_UNUSED(sender);
  if (!grid_ || !EndsEdit(key)) return;
  // Escape goes through the same commit as Enter, so the saved text is put back first and that is
  // what gets committed.
  if (key == Qt::Key_Escape) WriteEditorValue(grid_->SavedCellText());
  // Moving the focus may close the popup. ForcedExit tells EditorLinkWindowHook that the link
  // caused this, so it does not queue PopupDeactivate on top of the commit below.
  ForcedExit = true;
  grid_->setFocus(Qt::OtherFocusReason);
  ForcedExit = false;
  const bool stored = grid_->HideEditorAndCommit();
  if (!stored) {
    // Refused: the editor opens again on the same cell.
    grid_->ValidationPassed = true;
    if (QWidget* control = EditorControl(); control && grid_->EditMode()) {
      ShowEditorControl(true);
      FocusEditor(true);
    }
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    grid_->AdvanceToNextCell(!(shift & Qt::ShiftModifier));
    grid_->ShowEditor();
    key = 0;
    return;
  }
  if (key == Qt::Key_Escape) {
    key = 0;
    return;
  }
  // The keys left here, such as Tab and the arrows, are replayed on the grid as a new key press so
  // that it handles them itself. sendEvent returns only after delivery, so the event can live on
  // the stack.
  if (QWidget* control = EditorControl()) control->setEnabled(false);
  ForcedExit = true;
  QKeyEvent pass(QEvent::KeyPress, key, shift);
  QApplication::sendEvent(grid_, &pass);
  grid_->setFocus(Qt::OtherFocusReason);
  ForcedExit = false;
  key = 0;
}

bool TProStringGrid::KeptByEditLink(QKeyEvent* e) {
  // A key the link's editor keeps but does not use goes nowhere else.
  if (!CellEditLink || !editingActive_ || !activeControl_ || activeControl_ != CellEditLink->EditorControl()) return false;
  if (CellEditLink->EndsEdit(e->key())) return false;
  e->accept();
  return true;
}

bool TProStringGrid::ShowLinkEditor(int col, int row) {
  TEditLink* link = CellEditLink;
  if (!link) return false;
  link->grid_ = this;
  link->EditCell = QPoint(col, row);
  const QRect cell = MergedCellRect(col, row);
  CellFormat look;
  GetCellFormat(col, row, look);
  grid::TGridDrawState lookState = 0;
  GetCellAppearance(col, row, lookState, false, false, look);
  if (link->EditStyle == TEditLink::esPopup) {
    if (link->AutoPopupWidth) link->PopupWidth = cell.width();
    if (!link->popup_) {
      // One form per link, named as the grid's forms are; a stray one of that name goes first.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("gridform") && w->property("gridLinkForm").isNull()) delete w;
      }
      link->popup_ = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
      link->popup_->setObjectName(QStringLiteral("gridform"));
      // The mark protects this form from the sweep above when another link builds its own.
      link->popup_->setProperty("gridLinkForm", true);
      // Closing the popup (a click elsewhere) is its deactivation.
      link->popup_->installEventFilter(this);
    }
    // A -1 in either coordinate counts as not placed: PopupLeft 200 with PopupTop -1 still opens
    // at the cell's top left corner.
    const bool placed = link->PopupLeft != -1 && link->PopupTop != -1;
    link->popup_->move(placed ? QPoint(link->PopupLeft, link->PopupTop) : viewport()->mapToGlobal(cell.topLeft()));
    link->popup_->resize(std::max(1, link->PopupWidth), std::max(1, link->PopupHeight));
    link->popup_->show();
    link->BuildEditor(link->popup_);
    link->PlaceEditor(QRect(0, 0, link->PopupWidth, link->PopupHeight));
  } else {
    link->BuildEditor(viewport());
    link->PlaceEditor(cell);
  }
  QWidget* control = link->EditorControl();
  if (control && link->EditStyle == TEditLink::esPopup && control->parentWidget() != link->popup_) {
    // setParent hides a widget, so this has to come before ShowEditorControl.
    control->setParent(link->popup_);
  }
  link->ShowEditorControl(true);
  link->ApplyCellLook(look.brush, look.font);
  link->ApplyProperties();
  if (OnGetEditorProp) OnGetEditorProp(this, col, row, link);
  link->WriteEditorValue(CellEditText(col, row));
  // Read back from the editor, not taken from the cell, because the editor may return the same
  // value written differently.
  controlOpenText_ = link->ReadEditorValue();
  link->FocusEditor(true);
  // Runs after FocusEditor so that PostPendingKey can find the child that took the focus.
  if (control) PostPendingKey(control);
  activeControl_ = control;
  return control != nullptr;
}

void TProStringGrid::PostPendingKey(QWidget* control) {
  if (PendingKey.isNull() || !control) return;
  QWidget* target = control->focusProxy() ? control->focusProxy() : control;
  if (QWidget* f = QApplication::focusWidget(); f && (f == control || control->isAncestorOf(f))) target = f;
  // Posted, not sent, so the character is typed once the opening has finished and control is back
  // in the event loop. The queue owns both events. The key code is unknown because only the text
  // is kept.
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, PendingKey));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, PendingKey));
  PendingKey.clear();
}

bool TProStringGrid::EditorLinkWindowHook(QObject* watched, QEvent* event) {
  TEditLink* link = CellEditLink;
  if (!link) return false;
  if (event->type() == QEvent::Hide && watched == link->PopupForm()) {
    if (editingActive_ && activeControl_ && activeControl_ == link->EditorControl() && !link->ForcedExit) {
      // Queued so that the editor is not released in the middle of its form's Hide event. The edit
      // may have ended by then, so the conditions are tested again, and `link` is compared before
      // it is used.
      QMetaObject::invokeMethod(this, [this, link] {
        if (editingActive_ && CellEditLink == link && activeControl_ == link->EditorControl()) link->PopupDeactivate();
      }, Qt::QueuedConnection);
    }
    return false;
  }
  QWidget* control = link->EditorControl();
  QWidget* w = qobject_cast<QWidget*>(watched);
  if (!control || !w || !(w == control || control->isAncestorOf(w))) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Tab belongs to the link's control while goTabs lets the grid walk with it.
    auto* k = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt deliver Tab as an ordinary key press, which comes through
    // this hook again and reaches KeyFromEditor below.
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (GridOptions() & grid::goTabs)) k->accept();
    return false;
  }
  if (event->type() != QEvent::KeyPress || !editingActive_ || activeControl_ != control) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  int key = k->key();
  if (!link->EndsEdit(key)) return false;
  link->KeyFromEditor(watched, key, k->modifiers());
  return key == 0;
}

}  // namespace stringgrid
