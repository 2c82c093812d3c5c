// The control editors of the cells (spin, combo, edit with button, unit, date pickers,
// program-supplied editor links) and the form controls written in cell markup.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "stringgrid/ASGEdit.h"
#include "stringgrid/ControlEdit.h"
#include "stringgrid/ProDateTimePicker.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/PsgHTMLE.h"
#include "stringgrid/PsgSpin.h"

namespace stringgrid {

// The popup is made without a parent widget, so no Qt parent frees it and the link has to. An
// editor placed in its layout is the popup's child and is deleted with it.
TEditLink::~TEditLink() { delete popup_; }

// The child widgets are watched as well, because a compound control can have an inner widget that
// receives the keys and focus changes. Only children that exist at the call are reached, so call
// it on a control that is already built.
void TProStringGrid::WatchControl(QWidget* w) {
  w->installEventFilter(this);
  for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
  w->hide();
}

// Like the other editor getters, this makes its control on first use and keeps it for later cells.
// CommitControlEditor tells the controls apart by comparing these pointers.
TPsgSpinEdit* TProStringGrid::SpinEditor() {
  if (!spin_) {
    spin_ = new TPsgSpinEdit(viewport());
    WatchControl(spin_);
  }
  return spin_;
}

TEditBtn* TProStringGrid::EditBtnEditor() {
  if (!editBtn_) {
    editBtn_ = new TEditBtn(viewport());
    // The cell is looked up when the button is clicked, since one edit serves many cells. Whatever
    // text the handler leaves goes back into the edit only; it reaches the cell when the edit is
    // committed.
    editBtn_->OnClickBtn = [this](TEditBtn* e) {
      QString s = e->text();
      if (OnEllipsClick) OnEllipsClick(this, notedCol_, notedRow_, s);
      e->setText(s);
      e->selectAll();
    };
    WatchControl(editBtn_);
  }
  return editBtn_;
}

TUnitEditBtn* TProStringGrid::UnitEditor() {
  if (!unitEdit_) {
    unitEdit_ = new TUnitEditBtn(viewport());
    WatchControl(unitEdit_);
  }
  return unitEdit_;
}

TProDateTimePicker* TProStringGrid::DatePicker() {
  if (!picker_) {
    picker_ = new TProDateTimePicker(viewport());
    WatchControl(picker_);
  }
  return picker_;
}

QComboBox* TProStringGrid::ComboEditor() {
  if (!combo_) {
    combo_ = new QComboBox(viewport());
    WatchControl(combo_);
  }
  return combo_;
}

// Loads the control for editorType_ with the cell's text, lays it over the cell and makes it
// activeControl_. Each case reads controlOpenText_ back from the control after loading, because
// the control may show the text differently from the cell; CommitControlEditor compares against
// it, so opening and leaving a cell counts as no change. Returns false when the type has no
// control here.
bool TProStringGrid::ShowControlEditor(int col, int row) {
  // One pixel less at the right and bottom, so a cell of 80 by 20 gets a control of 79 by 19 and
  // its last pixel lines stay uncovered.
  const QRect r = MergedCellRect(col, row).adjusted(0, 0, -1, -1);
  const QString text = ReadCellText(col, row);
  QWidget* control = nullptr;
  switch (editorType_) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: {
      TPsgSpinEdit* s = SpinEditor();
      const TPsgSpinType type = editorType_ == edSpinEdit ? sptNormal
                                : editorType_ == edFloatSpinEdit ? sptFloat
                                : editorType_ == edTimeSpinEdit ? sptTime
                                                                 : sptDate;
      // The cell's text is shown as it stands; only a change is written back.
      s->setText(text);
      s->SetSpinType(type);
      // An empty date cell opens on today's date. As controlOpenText_ is read afterwards, leaving
      // that date untouched still counts as no change.
      if (type == sptNormal || type == sptDate) s->setText(text.isEmpty() && type == sptDate ? QDate::currentDate().toString(s->DateFormat) : text);
      // Runs before controlOpenText_ is read, so a text set by the handler is part of the opening
      // state and not an edit.
      if (OnGetSpinProp) OnGetSpinProp(this, col, row, s);
      controlOpenText_ = s->text();
      control = s;
      break;
    }
    case edComboEdit:
    case edComboList:
    case edUniComboEdit:
    case edUniComboList: {
      QComboBox* c = ComboEditor();
      // Asked before the list is filled, so the handler can set ComboItems and DropDownCount for
      // this cell.
      if (OnGetEditorProp) OnGetEditorProp(this, col, row, EditLink);
      c->clear();
      const bool pickOnly = editorType_ == edComboList || editorType_ == edUniComboList;
      c->setEditable(!pickOnly);
      c->addItems(ComboItems);
      c->setMaxVisibleItems(DropDownCount);
      const int index = static_cast<int>(ComboItems.indexOf(text));
      // A pick-only list can't show a text it lacks, so it falls back to its first item. With
      // items A and B and a cell holding X, it opens on A, controlOpenText_ becomes A, and leaving
      // it there reports no change.
      if (pickOnly) c->setCurrentIndex(index >= 0 ? index : (ComboItems.isEmpty() ? -1 : 0));
      else c->setEditText(text);
      controlOpenText_ = c->currentText();
      control = c;
      break;
    }
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edUniEditBtn: {
      TEditBtn* e = EditBtnEditor();
      e->setText(text);
      // QLineEdit cuts a text longer than its maximum, so the opening text is read after this. A
      // limit of 0 or less means 32767, the default of QLineEdit.
      e->setMaxLength(MaxEditLength > 0 ? MaxEditLength : 32767);
      controlOpenText_ = e->text();
      control = e;
      break;
    }
    case edUnitEditBtn: {
      TUnitEditBtn* u = UnitEditor();
      u->SplitText(text);
      controlOpenText_ = u->JoinedText();
      control = u;
      break;
    }
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
    case edDateTimeEdit: {
      TProDateTimePicker* p = DatePicker();
      const bool time = editorType_ == edTimeEdit;
      p->SetKind(time ? platform::ui::dtkTime : platform::ui::dtkDate);
      if (editorType_ == edDateTimeEdit) p->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
      p->setCalendarPopup(editorType_ == edDateEdit || editorType_ == edDateTimeEdit);
      p->SetShowCheckbox(true);
      // Date with time is tried first, then the date alone at midnight: "2024-03-05" fails the
      // first format and becomes 2024-03-05 00:00:00. A time editor replaces the result with its
      // own reading on today's date. A text that fits no format opens on the current moment.
      QDateTime value = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
      if (!value.isValid()) value = QDateTime(QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
      if (time) {
        const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm:ss"));
        value = QDateTime(QDate::currentDate(), t.isValid() ? t : QTime::currentTime());
      }
      if (!value.isValid()) value = QDateTime::currentDateTime();
      // Whole seconds: a cell never stores milliseconds.
      value.setTime(QTime(value.time().hour(), value.time().minute(), value.time().second()));
      p->setDateTime(value);
      // An empty cell opens unchecked, although the picker then holds the current date or time.
      p->SetChecked(!text.trimmed().isEmpty());
      controlOpenText_ = p->CellText();
      control = p;
      break;
    }
    case edCheckBox:
    case edButton: {
      // Shown over the cell with its text as caption; they write nothing back.
      QAbstractButton*& b = editorType_ == edCheckBox ? checkControl_ : buttonControl_;
      // b refers to the member itself, so the widget made here is kept for the next cell of the
      // same type.
      if (!b) {
        b = editorType_ == edCheckBox ? static_cast<QAbstractButton*>(new QCheckBox(viewport()))
                                      : static_cast<QAbstractButton*>(new QPushButton(viewport()));
        WatchControl(b);
      }
      b->setText(text);
      if (editorType_ == edCheckBox) b->setChecked(false);
      controlOpenText_ = QString();
      control = b;
      // A button gets its own geometry and returns early: r grown by one pixel on each side, which
      // is 81 by 21 over a cell of 80 by 20.
      if (editorType_ == edButton) {
        control->setGeometry(r.adjusted(-1, -1, 1, 1));
        control->show();
        control->setFocus(Qt::OtherFocusReason);
        activeControl_ = control;
        return true;
      }
      break;
    }
    case edCustom: {
      if (!EditLink) return false;
      if (OnGetEditorProp) OnGetEditorProp(this, col, row, EditLink);
      // Read after the handler has run, so a link the handler assigned to EditLink is the one
      // used.
      TEditLink* link = EditLink;
      if (link->EditStyle == TEditLink::esPopup) {
        // The popup is a top-level window, built once per link and reused. Having no parent
        // widget, it is positioned in global coordinates below.
        if (!link->popup_) {
          link->popup_ = new QWidget(nullptr, Qt::Popup);
          link->popup_->setLayout(new QVBoxLayout);
          link->popup_->layout()->setContentsMargins(1, 1, 1, 1);
        }
        if (!link->editor_) {
          link->editor_ = link->CreateEditor(link->popup_);
          link->popup_->layout()->addWidget(link->editor_);
          WatchControl(link->editor_);
        }
        link->popup_->resize(link->PopupWidth, link->PopupHeight);
        link->popup_->move(viewport()->mapToGlobal(QPoint(r.left(), r.bottom() + 1)));
        link->SetEditorValue(text);
        controlOpenText_ = link->GetEditorValue();
        link->popup_->show();
        link->editor_->show();
        link->editor_->setFocus();
        // The editor is the active control, not the popup around it, because CommitControlEditor
        // and HideControl compare against EditLink->Editor().
        activeControl_ = link->editor_;
        return true;
      }
      if (!link->editor_) {
        link->editor_ = link->CreateEditor(viewport());
        WatchControl(link->editor_);
      }
      link->SetEditorValue(text);
      controlOpenText_ = link->GetEditorValue();
      control = link->editor_;
      break;
    }
    default: return false;
  }
  // Common end for the controls that lie in the viewport. Once activeControl_ is set, eventFilter
  // treats their keys and focus changes as those of the running edit.
  control->setGeometry(r);
  control->show();
  control->setFocus(Qt::OtherFocusReason);
  activeControl_ = control;
  return true;
}

// Reports the control's text and whether it differs from the opening text; storing it and hiding
// the control are left to the caller. Returns false only when no control is active.
bool TProStringGrid::CommitControlEditor(bool& changed, QString& newText) {
  QWidget* c = activeControl_;
  if (!c) return false;
  QString now;
  if (c == spin_) {
    // Leaving the spin edit brings a typed value into its limits first.
    if (spin_->text() != controlOpenText_) {
      // Only a changed text is brought into the limits. With limits 0 to 100, a cell holding 150
      // that is left alone stays 150, while typing 170 gives 100. A date is returned as yyyy-MM-dd
      // whatever DateFormat the spin shows.
      switch (spin_->SpinType()) {
        case sptNormal: now = QString::number(spin_->ClampValue(spin_->Value())); break;
        case sptFloat: now = FormatFloat(spin_->ClampFloat(spin_->FloatValue())); break;
        case sptTime: now = spin_->text(); break;
        case sptDate: now = spin_->DateValue().toString(QStringLiteral("yyyy-MM-dd")); break;
      }
    } else {
      now = controlOpenText_;
    }
  } else if (c == combo_) {
    now = combo_->currentText();
  } else if (c == editBtn_) {
    now = editBtn_->text();
  } else if (c == unitEdit_) {
    now = unitEdit_->JoinedText();
  } else if (c == picker_) {
    now = picker_->CellText();
  } else if (EditLink && c == EditLink->Editor()) {
    now = EditLink->GetEditorValue();
  } else {
    now = controlOpenText_;  // check box and button controls store nothing
  }
  changed = now != controlOpenText_;
  newText = now;
  return true;
}

void TProStringGrid::HideControl() {
  // Cleared before the control is hidden, because hiding a focused widget moves the focus. The
  // filter then no longer takes the resulting focus-out for the user leaving an edit.
  QWidget* c = std::exchange(activeControl_, nullptr);
  if (!c) return;
  // Has to be read before hiding. The grid takes the focus back only if the control had it, so a
  // widget the user has just clicked elsewhere keeps it.
  const bool hadFocus = c->hasFocus() || c->isAncestorOf(QApplication::focusWidget());
  c->hide();
  if (EditLink && c == EditLink->Editor() && EditLink->PopupForm()) EditLink->PopupForm()->hide();
  if (hadFocus) setFocus(Qt::OtherFocusReason);
}

// Handles events of three kinds of watched object: the window when the grid sizes with it, the
// active cell control with its children, and the edit of a form control in markup. Returning true
// keeps a key from the control; returning false lets the control have it.
bool TProStringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (sizeWithForm_ && watched == window() && event->type() == QEvent::Resize) FormResized(window()->size());
  QWidget* w = qobject_cast<QWidget*>(watched);
  const bool inControl = w && activeControl_ && (w == activeControl_ || activeControl_->isAncestorOf(w));
  const bool inFormEdit = controlEdit_ && watched == controlEdit_ && controlEdit_->isVisible();
  if (event->type() == QEvent::KeyPress && (inControl || inFormEdit)) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (inFormEdit) {
      switch (k->key()) {
        case Qt::Key_Escape:
          controlEdit_->hide();
          setFocus();
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab: {
          // The markup is read again and only this control's value is replaced in it, so the rest
          // of the cell's text is kept as it now stands.
          QString cell = ReadRawCellText(formControlCell_.x(), formControlCell_.y());
          SetControlValue(cell, formControlId_, controlEdit_->Value());
          WriteCellText(formControlCell_.x(), formControlCell_.y(), cell);
          controlEdit_->hide();
          EditNextControl(formControlCell_.x(), formControlCell_.y(), formControlId_);
          return true;
        }
        default: return false;
      }
    }
    switch (k->key()) {
      case Qt::Key_Escape: CancelEdit(); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // While the list is open, Enter is left to the combo and doesn't end the edit.
        if (combo_ && activeControl_ == combo_ && combo_->view()->isVisible()) return false;
        // When EndEdit returns false, the current cell doesn't move and no new editor is opened.
        if (EndEdit() && Navigation.AdvanceOnEnter) {
          AdvanceToNextCell();
          ShowEditor();
        }
        return true;
      case Qt::Key_Tab:
        // After the edit has ended, the grid handles Tab as if it had been pressed on the grid
        // itself.
        if (EndEdit()) keyPressEvent(k);
        return true;
      case Qt::Key_Left:
      case Qt::Key_Right:
        // A pick-only list ends the edit and moves on with the arrows.
        if (activeControl_ == combo_ && !combo_->isEditable()) {
          // The target is taken before EndEdit runs and kept within the scrolling columns. With
          // one fixed column and five in all, Left from column 1 stays on 1 and Right from column
          // 4 stays on 4.
          const int col = Col() + (k->key() == Qt::Key_Left ? -1 : 1);
          if (EndEdit()) SelectCell(std::clamp(col, FixedCols(), ColCount() - 1), Row());
          return true;
        }
        return false;
      default: return false;
    }
  }
  if (event->type() == QEvent::FocusOut) {
    auto* f = static_cast<QFocusEvent*>(event);
    // Focus that goes to a popup, such as a drop-down list or context menu, doesn't end the edit.
    if (f->reason() == Qt::PopupFocusReason) return false;
    if (inFormEdit) {
      QMetaObject::invokeMethod(this, [this] {
        // By the time this queued call runs, Enter or Escape may have hidden the edit, or it may
        // be open with focus on the next control. Neither must store the value again.
        if (!controlEdit_->isVisible() || controlEdit_->hasFocus()) return;
        QString cell = ReadRawCellText(formControlCell_.x(), formControlCell_.y());
        SetControlValue(cell, formControlId_, controlEdit_->Value());
        WriteCellText(formControlCell_.x(), formControlCell_.y(), cell);
        controlEdit_->hide();
      }, Qt::QueuedConnection);
      return false;
    }
    if (inControl) {
      // The focus may only move inside the control (its own line edit): look once it settles.
      QMetaObject::invokeMethod(this, [this] {
        QWidget* f = QApplication::focusWidget();
        // HideControl may have ended the edit in the meantime. A null focus widget, as when
        // another program takes the focus, does count as leaving the control.
        if (!activeControl_ || (f && (f == activeControl_ || activeControl_->isAncestorOf(f)))) return;
        if (QApplication::activePopupWidget()) return;
        EditorFocusLost();
      }, Qt::QueuedConnection);
    }
  }
  return TBaseGrid::eventFilter(watched, event);
}

// Opens the shared form edit on the first editable control after afterId in the cell's markup; an
// empty afterId starts from the beginning. The control's place comes from laying out the markup
// without painting it.
void TProStringGrid::EditNextControl(int col, int row, const QString& afterId) {
  const QString text = ReadRawCellText(col, row);
  const QString id = NextEditableControlId(text, afterId);
  // Past the last control the chain ends and the grid gets the keyboard back.
  if (id.isEmpty()) {
    if (controlEdit_) controlEdit_->hide();
    setFocus(Qt::OtherFocusReason);
    return;
  }
  CellFormat f;
  GetCellFormat(col, row, f);
  grid::TGridDrawState state = 0;
  GetCellAppearance(col, row, state, false, false, f);
  const QRect r = MergedCellRect(col, row);
  HtmlRenderParams params;
  params.noPaint = true;
  params.controlId = id;
  params.wordWrap = f.wordWrap;
  // ToggleCellControl lays the text out with the same rectangle, font and wrapping. Change both
  // together, or the edit opens away from where the press found the control.
  const auto hit = RenderHtmlText(nullptr, text, r.adjusted(CellPaddingX, CellPaddingY / 2, -CellPaddingX / 2, 0), f.font,
                                  Qt::black, params);
  if (!controlEdit_) {
    controlEdit_ = new TControlEdit(viewport());
    controlEdit_->installEventFilter(this);
  }
  // One edit serves all form controls, so echo mode, length and mask are set each time; otherwise
  // a password's hidden echo would carry over to the next control.
  controlEdit_->setEchoMode(hit.controlType == QLatin1String("PASSWORD") ? QLineEdit::Password : QLineEdit::Normal);
  const int maxLen = GetControlMaxLen(text, id);
  controlEdit_->setMaxLength(maxLen > 0 ? maxLen : 32767);
  controlEdit_->SetEditMask(hit.controlType == QLatin1String("MASK") ? GetControlProp(text, id) : QString(),
                            hit.controlValue);
  controlEdit_->setGeometry(hit.controlRect.adjusted(1, 4, -1, -1));
  // Set only now because afterId can be a reference to formControlId_ itself, as when eventFilter
  // moves on to the next control.
  formControlId_ = id;
  formControlCell_ = QPoint(col, row);
  controlEdit_->show();
  controlEdit_->setFocus(Qt::OtherFocusReason);
}

// Finds the form control under pos and acts by its type: a check box is toggled in the markup,
// buttons and radios are only reported, and others open for editing. Returns false when no control
// was hit.
bool TProStringGrid::ToggleCellControl(int col, int row, const QPoint& pos) {
  QString text = ReadRawCellText(col, row);
  if (!ContainsControlTag(text)) return false;
  CellFormat f;
  GetCellFormat(col, row, f);
  grid::TGridDrawState state = 0;
  GetCellAppearance(col, row, state, false, false, f);
  const QRect r = MergedCellRect(col, row);
  HtmlRenderParams params;
  params.noPaint = true;
  params.hit = pos;
  params.wordWrap = f.wordWrap;
  const auto hit = RenderHtmlText(nullptr, text, r.adjusted(CellPaddingX, CellPaddingY / 2, -CellPaddingX / 2, 0), f.font,
                                  Qt::black, params);
  if (hit.controlId.isEmpty()) return false;
  if (hit.controlType == QLatin1String("CHECK")) {
    SetControlValue(text, hit.controlId, hit.controlValue == QLatin1String("TRUE") ? "FALSE" : "TRUE");
    WriteCellText(col, row, text);
    // The hit was taken before the toggle, so the event carries the earlier value: for a checked
    // box, TRUE, while the cell already holds FALSE.
    if (OnControlClick) OnControlClick(this, col, row, hit.controlId, hit.controlType, hit.controlValue);
    return true;
  }
  if (hit.controlType == QLatin1String("BUTTON") || hit.controlType == QLatin1String("RADIO")) {
    if (OnControlClick) OnControlClick(this, col, row, hit.controlId, hit.controlType, hit.controlValue);
    return true;
  }
  if (OnControlClick) OnControlClick(this, col, row, hit.controlId, hit.controlType, hit.controlValue);
  // An edit, password, mask or combo control opens where it was pressed.
  const QString before = NextEditableControlId(text, QString());
  QString prev;
  // EditNextControl looks after a given id, so the id of the tag just before the pressed one is
  // needed. With an edit A, a check box B and an edit C, pressing C gives B, and the next editable
  // control after B is C. For the first tag prev stays empty.
  for (const ControlAttributes& a : ControlTags(text)) {
    if (a.id == hit.controlId) break;
    prev = a.id;
  }
  Q_UNUSED(before);
  EditNextControl(col, row, prev);
  return true;
}

}  // namespace stringgrid
