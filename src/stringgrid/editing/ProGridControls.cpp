// The control editors of the cells (spin, combo, edit with button, unit, date pickers,
// program-supplied editor links) and the form controls written in cell markup.
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include "platform/text/DateFormat.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/editing/ControlEdit.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/controls/PsgCombo.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"
#include "stringgrid/controls/PsgSpin.h"

namespace stringgrid {

void TProStringGrid::WatchControl(QWidget* w) {
  w->installEventFilter(this);
  for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
  w->hide();
}

TPsgSpinEdit* TProStringGrid::SpinEditor() { return MadeOnce<TGridSpin>(spin_); }

TGridUniMemo* TProStringGrid::UniMemoEditor() { return MadeOnce<TGridUniMemo>(memo_); }

TGridUniEdit* TProStringGrid::UniEditor() { return MadeOnce<TGridUniEdit>(uniEdit_); }

TProRichEdit* TProStringGrid::RichMeasurer() {
  if (!richMeasurer_) {
    richMeasurer_ = new TProRichEdit(this);
    richMeasurer_->hide();
    // Never shown, and never in the pointer's way should it be.
    SetWindowTransparent(richMeasurer_);
  }
  return richMeasurer_;
}

TProRichEdit* TProStringGrid::RichEditor() {
  if (!rich_) {
    rich_ = new TProRichEdit(this);
    WatchControl(rich_);
    connect(rich_, &QTextEdit::selectionChanged, this, [this] { RichEditSelectionChanged(); });
  }
  return rich_;
}

void TProStringGrid::FitDropWidth(QComboBox* c) {
  const QFontMetrics fm(c->font());
  int width = c->width();
  const bool scrolls = c->count() > DropDownCount;
  for (int i = 0; i < c->count(); ++i) {
    const int w = fm.horizontalAdvance(c->itemText(i));
    if (scrolls && w > width - 25) width = w + 25;
    else if (!scrolls && w > width - 5) width = w + 8;
  }
  c->view()->setMinimumWidth(width);
}

TPsgEditBtn* TProStringGrid::EditBtnEditor() { return MadeOnce<TGridEditBtn>(editBtn_); }

TPsgEditBtn* TProStringGrid::UniEditBtnEditor() { return MadeOnce<TGridUniEditBtn>(uniEditBtn_); }

TPsgUnitEditBtn* TProStringGrid::UnitEditor() { return MadeOnce<TGridUnitEditBtn>(unitEdit_); }

TProDateTimePicker* TProStringGrid::DatePicker() {
  if (!picker_) {
    picker_ = new TGridDatePicker(this);
    WatchControl(picker_);
    // Made here, so a picker asked for before its first edit reports changes too.
    connect(picker_, &QDateTimeEdit::dateTimeChanged, this, [this] { DateTimePickerChanged(); });
  }
  return picker_;
}

QComboBox* TProStringGrid::ComboEditor() {
  // The wide kinds have a combo of their own class; the other one goes when not in use.
  const bool wide = editorType_ == edUniComboEdit || editorType_ == edUniComboList;
  if (combo_ && activeControl_ != combo_ && wide != (qobject_cast<TGridUniCombo*>(combo_) != nullptr)) {
    combo_->hide();
    combo_->deleteLater();
    combo_ = nullptr;
  }
  if (!combo_) {
    combo_ = wide ? static_cast<QComboBox*>(new TGridUniCombo(this)) : new TGridCombo(this);
    connect(combo_, &QComboBox::activated, this, [this](int index) {
      if (activeControl_ != combo_) return;
      if (OnComboChange) OnComboChange(this, notedCol_, notedRow_, index, combo_->itemText(index));
      if (OnComboObjectChange) OnComboObjectChange(this, notedCol_, notedRow_, index, combo_->itemText(index), nullptr);
    });
    connect(combo_, &QComboBox::editTextChanged, this, [this](const QString& t) {
      if (activeControl_ == combo_ && OnEditChange) OnEditChange(this, notedCol_, notedRow_, t);
    });
    WatchControl(combo_);
  }
  return combo_;
}

bool TProStringGrid::ShowControlEditor(int col, int row) {
  const QRect r = MergedCellRect(col, row).adjusted(0, 0, -1, -1);
  const QString text = CellEditText(col, row);
  // The wide kinds show the cell's text as wide text, which the program may still change.
  const auto wideText = [&] {
    QString shown = CellTextToWide(text);
    if (OnGetEditWideText) OnGetEditWideText(this, col, row, shown);
    return shown;
  };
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
      s->ExcelStyleDecimalSeparator = ExcelStyleDecimalSeparator;
      s->ApplyXPLook(Look() == glXP || Look() == glVista);
      // The kind first: its setter writes the text over as a value of the kind, which the cell's
      // own text then replaces (a time without seconds, a date of single digits shown as typed).
      s->SetSpinType(type);
      s->setText(text.isEmpty() && type == sptDate ? QDate::currentDate().toString(s->DateFormat) : text);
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
      // Flat and etched drawing with the modern looks.
      if (auto* flat = qobject_cast<TPSGComboBox*>(c)) {
        const bool modern = Look() == glSoft || Look() == glZarn || Look() == glXP || Look() == glListView || Look() == glVista;
        flat->SetFlat(modern);
        flat->SetEtched(modern);
        flat->IsWinXP = Look() == glXP || Look() == glVista;
      }
      if (OnGetEditorProp) OnGetEditorProp(this, col, row, CellEditLink);
      c->clear();
      const bool pickOnly = editorType_ == edComboList || editorType_ == edUniComboList;
      if (auto* own = qobject_cast<TPSGCustomCombo*>(c)) own->SetStyle(pickOnly ? csDropDownList : csDropDown);
      else c->setEditable(!pickOnly);
      if (c->lineEdit()) {
        c->lineEdit()->setMaxLength(MaxComboLength > 0 ? MaxComboLength : 32767);
        // Completion is the grid's own, and only with Lookup.
        c->lineEdit()->setCompleter(nullptr);
      }
      c->addItems(ComboItems);
      c->setMaxVisibleItems(DropDownCount);
      QString shown = text;
      if (editorType_ == edUniComboEdit || editorType_ == edUniComboList) {
        shown = wideText();
      }
      const int index = static_cast<int>(ComboItems.indexOf(shown));
      comboForced_ = pickOnly && index < 0 && !ComboItems.isEmpty();
      if (pickOnly) c->setCurrentIndex(index >= 0 ? index : (ComboItems.isEmpty() ? -1 : 0));
      else c->setEditText(shown);
      if (Navigation.AutoComboDropSize) FitDropWidth(c);
      else c->view()->setMinimumWidth(0);
      // A choice forced onto the first item is a change the commit stores.
      controlOpenText_ = comboForced_ ? shown : c->currentText();
      control = c;
      break;
    }
    case edUniEdit: {
      TGridUniEdit* e = UniEditor();
      const QString shown = wideText();
      e->setFont(font());
      e->setMaxLength(MaxEditLength > 0 ? MaxEditLength : 32767);
      e->setText(shown);
      controlOpenText_ = e->text();
      control = e;
      break;
    }
    case edUniMemo: {
      TGridUniMemo* m = UniMemoEditor();
      const QString shown = wideText();
      m->SetCellText(shown);
      m->setFont(font());
      if (!shown.isEmpty()) m->selectAll();
      controlOpenText_ = m->CellText();
      control = m;
      break;
    }
    case edRichEdit: {
      TProRichEdit* e = RichEditor();
      e->SetRtf(text);
      if (Navigation.EditSelectAll) e->selectAll();
      controlOpenText_ = text;
      control = e;
      break;
    }
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: {
      TPsgEditBtn* e = EditBtnEditor();
      e->setText(text);
      e->setMaxLength(MaxEditLength > 0 ? MaxEditLength : 32767);
      controlOpenText_ = e->text();
      control = e;
      break;
    }
    case edUniEditBtn: {
      TPsgEditBtn* e = UniEditBtnEditor();
      const QString shown = wideText();
      e->setFont(font());
      e->setText(shown);
      e->setMaxLength(MaxEditLength > 0 ? MaxEditLength : 32767);
      controlOpenText_ = e->text();
      control = e;
      break;
    }
    case edUnitEditBtn: {
      TPsgUnitEditBtn* u = UnitEditor();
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
      p->SetProKind(editorType_ == edDateTimeEdit ? dkDateTime : time ? dkTime : dkDate);
      p->SetDateMode(editorType_ == edDateEditUpDown ? dmUpDown : dmComboBox);
      p->SetShowCheckbox(true);
      // The cell's date and time as the readers of dates and times take them.
      QDateTime value = platform::text::StrToDateTime(text);
      if (time) {
        const QTime t = platform::text::StrToTime(text);
        value = QDateTime(QDate::currentDate(), t.isValid() ? t : QTime::currentTime());
      }
      if (OnCustomStrToDate && !text.trimmed().isEmpty()) {
        value = QDateTime::currentDateTime();
        OnCustomStrToDate(this, text, value);
      }
      if (!value.isValid()) value = QDateTime::currentDateTime();
      // Whole seconds: a cell never stores milliseconds.
      value.setTime(QTime(value.time().hour(), value.time().minute(), value.time().second()));
      p->SetProDateTime(value);
      p->SetChecked(!text.trimmed().isEmpty());
      controlOpenText_ = p->CellText();
      control = p;
      break;
    }
    case edCheckBox:
    case edButton: {
      // Shown over the cell with its text as caption; they write nothing back.
      QAbstractButton*& b = editorType_ == edCheckBox ? checkControl_ : buttonControl_;
      if (!b) {
        b = editorType_ == edCheckBox ? static_cast<QAbstractButton*>(new TGridCheckBox(this))
                                      : static_cast<QAbstractButton*>(new TGridButton(this));
        WatchControl(b);
      }
      b->setText(text);
      if (editorType_ == edCheckBox) b->setChecked(false);
      controlOpenText_ = QString();
      control = b;
      if (editorType_ == edButton) {
        control->setGeometry(r.adjusted(-1, -1, 1, 1));
        control->show();
        control->setFocus(editorFocusReason_);
        activeControl_ = control;
        return true;
      }
      break;
    }
    case edCustom: return ShowLinkEditor(col, row);
    default: return false;
  }
  if (editorType_ == edUniMemo || editorType_ == edUniEdit) {
    // Inside the cell's text inset.
    control->setGeometry(r.adjusted(TextInset.x() + 1, TextInset.y() + 1, -TextInset.x() - 1, -TextInset.y() - 1));
  } else {
    control->setGeometry(r);
  }
  control->show();
  control->setFocus(editorFocusReason_);
  activeControl_ = control;
  if (control == combo_) {
    if (MouseActions.DirectComboDrop || ControlLook.DropDownAlwaysVisible) combo_->showPopup();
    if (comboForced_) {
      if (OnComboChange) OnComboChange(this, col, row, 0, combo_->itemText(0));
      if (OnComboObjectChange) OnComboObjectChange(this, col, row, 0, combo_->itemText(0), nullptr);
    }
    comboForced_ = false;
  }
  if (control == picker_ && MouseActions.DirectDateDrop && picker_->calendarPopup()) {
    // The calendar opens as a press on the picker's drop-down arrow opens it.
    QStyleOptionComboBox opt;
    opt.initFrom(picker_);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    QRect arrow = picker_->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, picker_);
    if (!arrow.isValid() || !picker_->rect().contains(arrow.center())) arrow = QRect(picker_->width() - 12, 0, 12, picker_->height());
    const QPoint at = arrow.center();
    // The picker finds the part under the pointer as the pointer moves there.
    QMouseEvent move(QEvent::MouseMove, at, picker_->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picker_, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, picker_->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picker_, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, picker_->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picker_, &release);
  }
  if (control == spin_) {
    // The edit began with a click on the cell's spin buttons: that click steps once.
    if (SpinStepUp) spin_->StepUp(false);
    else if (SpinStepDown) spin_->StepDown(false);
  }
  // The typed character that started the edit goes on to the control; the pickers, the wide
  // lists and the check box take none.
  const bool takesKey = control != picker_ && control != checkControl_ &&
                        !(control == combo_ && (editorType_ == edUniComboEdit || editorType_ == edUniComboList));
  if (takesKey) PostPendingKey(control);
  PendingKey.clear();
  return true;
}

bool TProStringGrid::CommitControlEditor(bool& changed, QString& newText) {
  QWidget* c = activeControl_;
  if (!c) return true;
  QString now;
  if (c == spin_) {
    // Leaving the spin edit brings a typed value into its limits first; a text that is no
    // value of its kind is refused, never taken as another value.
    if (spin_->text() != controlOpenText_) {
      if (!spin_->ReadsAsValue()) return false;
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
    if (editorType_ == edUniComboEdit || editorType_ == edUniComboList) {
      if (OnSetEditWideText) OnSetEditWideText(this, notedCol_, notedRow_, now);
    }
  } else if (c == uniEdit_) {
    now = uniEdit_->text();
    if (OnSetEditWideText) OnSetEditWideText(this, notedCol_, notedRow_, now);
  } else if (c == memo_) {
    now = memo_->CellText();
    if (OnSetEditWideText) OnSetEditWideText(this, notedCol_, notedRow_, now);
  } else if (c == rich_) {
    // An untouched editor gives the cell's own text back, byte for byte.
    now = rich_->document()->isModified() ? rich_->Rtf() : controlOpenText_;
  } else if (c == editBtn_) {
    now = editBtn_->text();
  } else if (c == uniEditBtn_) {
    now = uniEditBtn_->text();
    if (OnSetEditWideText) OnSetEditWideText(this, notedCol_, notedRow_, now);
  } else if (c == unitEdit_) {
    now = unitEdit_->JoinedText();
  } else if (c == picker_) {
    now = picker_->CellText();
  } else if (CellEditLink && c == CellEditLink->EditorControl()) {
    now = CellEditLink->ReadEditorValue();
  } else {
    now = controlOpenText_;  // check box and button controls store nothing
  }
  changed = now != controlOpenText_;
  newText = now;
  return true;
}

void TProStringGrid::HideControl() {
  QWidget* c = std::exchange(activeControl_, nullptr);
  if (!c) return;
  const bool hadFocus = c->hasFocus() || c->isAncestorOf(QApplication::focusWidget());
  if (CellEditLink && c == CellEditLink->EditorControl()) {
    if (CellEditLink->EditStyle == TEditLink::esInplace) CellEditLink->ShowEditorControl(false);
    CellEditLink->HideEditorControl();
    if (QWidget* form = CellEditLink->PopupForm(); form && form->isVisible()) {
      CellEditLink->ForcedExit = true;
      form->hide();
      CellEditLink->ForcedExit = false;
    }
  } else {
    c->hide();
  }
  // The wide controls leave a single space behind once their edit is over (the wide combo only
  // while it is editable), so the next edit always sets a new text.
  if (c == uniEdit_ || c == memo_ || c == uniEditBtn_) {
    SetWideText(c, QStringLiteral(" "));
  } else if (c == combo_ && combo_->isEditable() && qobject_cast<TGridUniCombo*>(combo_)) {
    combo_->setEditText(QStringLiteral(" "));
  }
  if (hadFocus) setFocus(Qt::OtherFocusReason);
}

bool TProStringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (SizeWithForm() && watched == window() && event->type() == QEvent::Resize) FormResized(window()->size());
  QWidget* w = qobject_cast<QWidget*>(watched);
  const bool inControl = w && activeControl_ && (w == activeControl_ || activeControl_->isAncestorOf(w));
  QWidget* formEditor = FormControlEditor();
  const bool inFormEdit = formEditor && (watched == formEditor || formEditor->isAncestorOf(w)) && formEditor->isVisible();
  if (EditorLinkWindowHook(watched, event)) return true;
  // Keys the link's control keeps are its own: the grid's editor keys do not apply to them.
  if (event->type() == QEvent::KeyPress && inControl && CellEditLink && activeControl_ == CellEditLink->EditorControl())
    return false;
  if (event->type() == QEvent::KeyPress && (inControl || inFormEdit)) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (inControl && activeControl_ == combo_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      if (auto* gc = qobject_cast<TGridCombo*>(combo_); gc && gc->OnReturnKey) gc->OnReturnKey(gc);
      if (auto* uc = qobject_cast<TGridUniCombo*>(combo_); uc && uc->OnReturnKey) uc->OnReturnKey(uc);
    }
    if (inFormEdit) {
      switch (k->key()) {
        case Qt::Key_Escape:
          formEditor->hide();
          formControlType_.clear();
          setFocus();
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          if (formEditor == controlCombo_ && controlCombo_->view()->isVisible()) return false;
          EndControlEdit();
          setFocus(Qt::OtherFocusReason);
          return true;
        case Qt::Key_Tab: {
          const QString id = formControlId_;
          EndControlEdit();  // which finds the control's cell where it stands now
          if (Navigation.AdvanceAuto) {
            setFocus(Qt::OtherFocusReason);
            AdvanceToNextCell();
          } else {
            EditNextControl(formControlCell_.x(), formControlCell_.y(), id);
          }
          return true;
        }
        default: return false;
      }
    }
    if (inControl && activeControl_ == checkControl_ && CheckBoxEditorKey(k)) return true;
    if (inControl && activeControl_ == buttonControl_ && ButtonEditorKey(k)) return true;
    switch (k->key()) {
      case Qt::Key_Escape: CancelEdit(); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Multi-line editors take Enter as a line break.
        if (activeControl_ == memo_ || activeControl_ == rich_) return false;
        if (combo_ && activeControl_ == combo_ && combo_->view()->isVisible()) return false;
        // The wide edit has no walk of its own: Enter moves on without opening the next editor.
        if (!Navigation.AdvanceOnEnter || activeControl_ == uniEdit_) {
          PassKeyFromEditor(k->key(), k->modifiers());
        } else if (EndEdit()) {
          AdvanceToNextCell();
          ShowEditor();
        }
        return true;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        PassKeyFromEditor(k->key(), k->modifiers());
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
        if (activeControl_ != uniEdit_) return false;
        PassKeyFromEditor(k->key(), k->modifiers());
        return true;
      case Qt::Key_Left:
      case Qt::Key_Right:
        // A pick-only list ends the edit and moves on with the arrows.
        if (activeControl_ == combo_ && !combo_->isEditable()) {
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
    if (f->reason() == Qt::PopupFocusReason) return false;
    if (inFormEdit) {
      QMetaObject::invokeMethod(this, [this] {
        QWidget* e = FormControlEditor();
        if (!e || !e->isVisible()) return;
        QWidget* f = QApplication::focusWidget();
        if (f && (f == e || e->isAncestorOf(f))) return;
        if (QApplication::activePopupWidget()) return;
        EndControlEdit();
      }, Qt::QueuedConnection);
      return false;
    }
    if (inControl) {
      // The focus may only move inside the control (its own line edit): look once it settles.
      QMetaObject::invokeMethod(this, [this] {
        QWidget* f = QApplication::focusWidget();
        if (!activeControl_ || (f && (f == activeControl_ || activeControl_->isAncestorOf(f)))) return;
        if (QApplication::activePopupWidget()) return;
        EditorFocusLost();
      }, Qt::QueuedConnection);
    }
  }
  return TBaseGrid::eventFilter(watched, event);
}

bool TProStringGrid::CheckBoxEditorKey(QKeyEvent* k) {
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // On to the next cell with its editor open, whether or not Enter advances elsewhere.
      if (EndEdit()) {
        setFocus(Qt::OtherFocusReason);
        AdvanceToNextCell();
        ShowEditor();
      }
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (!EndEdit()) return true;
      setFocus(Qt::OtherFocusReason);
      QKeyEvent pass(QEvent::KeyPress, k->key(), k->modifiers());
      keyPressEvent(&pass);
      return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
      // These only end the edit: the current cell stays.
      if (EndEdit()) setFocus(Qt::OtherFocusReason);
      return true;
    default: return false;
  }
}

bool TProStringGrid::ButtonEditorKey(QKeyEvent* k) {
  const int key = k->key();
  if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
    // The arrow is the grid's: the button goes and the current cell moves.
    if (!EndEdit()) return true;
    setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, key, k->modifiers());
    keyPressEvent(&press);
    QKeyEvent release(QEvent::KeyRelease, key, k->modifiers());
    keyReleaseEvent(&release);
    return true;
  }
  if (key == Qt::Key_Escape) {
    // The cell gets back the text it had when the edit began, then the grid has the Escape.
    CancelEdit();
    setFocus(Qt::OtherFocusReason);
    QKeyEvent escape(QEvent::KeyPress, key, k->modifiers());
    keyPressEvent(&escape);
    return true;
  }
  return false;
}

QWidget* TProStringGrid::FormControlEditor() const {
  if (formControlType_ == QLatin1String("COMBO")) return controlCombo_;
  if (!formControlType_.isEmpty()) return controlEdit_;
  return nullptr;
}

void TProStringGrid::EditNextControl(int col, int row, const QString& afterId) {
  const QString text = ReadRawCellText(col, row);
  const QString id = NextEditableControlId(text, afterId);
  if (id.isEmpty()) {
    if (controlEdit_) controlEdit_->hide();
    if (controlCombo_) controlCombo_->hide();
    formControlType_.clear();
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
  const auto hit = RenderHtmlText(nullptr, text, r.adjusted(CellPaddingX, CellPaddingY / 2, -CellPaddingX / 2, 0), f.font,
                                  Qt::black, params);
  StartControlEdit(text, hit.controlType, row, col, hit.controlRect, hit.controlValue, id);
}

void TProStringGrid::StartControlEdit(const QString& cellText, const QString& type, int row, int col,
                                      const QRect& controlRect, const QString& value, const QString& id) {
  formControlId_ = id;
  formControlCell_ = QPoint(col, row);
  formControlCellId_ = CellIdentity(col, row);
  const int maxLen = GetControlMaxLen(cellText, id);
  if (type == QLatin1String("COMBO")) {
    if (!controlCombo_) {
      controlCombo_ = new TControlCombo(viewport());
      controlCombo_->installEventFilter(this);
    }
    if (controlEdit_) controlEdit_->hide();
    formControlType_ = type;
    QStringList values;
    bool editable = true;
    int dropCount = 8;
    if (OnControlComboList) OnControlComboList(this, col, row, id, type, value, values, editable, dropCount);
    controlCombo_->clear();
    controlCombo_->setEditable(editable);
    controlCombo_->addItems(values);
    const int index = static_cast<int>(values.indexOf(value));
    if (index >= 0) controlCombo_->setCurrentIndex(index);
    if (editable) {
      controlCombo_->setEditText(value);
      if (controlCombo_->lineEdit()) {
        controlCombo_->lineEdit()->setMaxLength(maxLen > 0 ? maxLen : 32767);
        controlCombo_->lineEdit()->installEventFilter(this);
      }
    }
    controlCombo_->setMaxVisibleItems(std::max(1, dropCount));
    controlCombo_->setGeometry(controlRect.left() + 1, controlRect.top() + 4, std::max(20, controlRect.width() - 4),
                               std::max(controlRect.height() - 4, fontMetrics().height() + 6));
    controlCombo_->show();
    controlCombo_->raise();
    controlCombo_->setFocus(Qt::OtherFocusReason);
    controlCombo_->showPopup();
    // Dropped, field and list together are DropCount + 2 items tall, not the list's own height.
    QWidget* list = controlCombo_->view()->window();
    if (list && list != window() && list->isVisible()) {
      const int item = std::max(1, controlCombo_->count() > 0 ? controlCombo_->view()->sizeHintForRow(0)
                                                             : controlCombo_->fontMetrics().height());
      list->resize(list->width(), std::max(item, item * (std::max(1, dropCount) + 2) - controlCombo_->height()));
    }
    return;
  }
  if (type != QLatin1String("EDIT") && type != QLatin1String("PASSWORD") && type != QLatin1String("MASK")) return;
  if (!controlEdit_) {
    controlEdit_ = new TControlEdit(viewport());
    controlEdit_->installEventFilter(this);
  }
  if (controlCombo_) controlCombo_->hide();
  formControlType_ = type;
  controlEdit_->setEchoMode(type == QLatin1String("PASSWORD") ? QLineEdit::Password : QLineEdit::Normal);
  controlEdit_->setMaxLength(maxLen > 0 ? maxLen : 32767);
  controlEdit_->SetEditMask(type == QLatin1String("MASK") ? GetControlProp(cellText, id) : QString(), value);
  controlEdit_->setGeometry(controlRect.adjusted(1, 4, -1, -1));
  controlEdit_->show();
  controlEdit_->raise();
  controlEdit_->setFocus(Qt::OtherFocusReason);
}

void TProStringGrid::EndControlEdit() {
  QWidget* e = FormControlEditor();
  if (!e) return;
  const QString type = formControlType_;
  formControlType_.clear();
  const QString value = e == controlCombo_ ? controlCombo_->currentText() : controlEdit_->Value();
  // The value goes into the control's own cell wherever rows moved it meanwhile; a cell no longer
  // shown takes nothing, nor does the one now at its place.
  int col = formControlCell_.x(), row = formControlCell_.y();
  if (!FindCellIdentity(formControlCellId_, col, row)) {
    e->hide();
    return;
  }
  formControlCell_ = QPoint(col, row);
  QString cell = ReadRawCellText(col, row);
  SetControlValue(cell, formControlId_, value);
  WriteCellText(col, row, cell);
  e->hide();
  if (OnControlEditDone) OnControlEditDone(this, formControlCell_.x(), formControlCell_.y(), formControlId_, type, value);
}

bool TProStringGrid::ToggleCellControl(int col, int row, const QPoint& pos) {
  // An editor still open on another control writes its value first.
  if (FormControlEditor() && FormControlEditor()->isVisible()) EndControlEdit();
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
  for (const ControlAttributes& a : ControlTags(text)) {
    if (a.id == hit.controlId) break;
    prev = a.id;
  }
  Q_UNUSED(before);
  EditNextControl(col, row, prev);
  return true;
}

}  // namespace stringgrid
