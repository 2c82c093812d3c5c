/*
 * Adapts a spin, a plain-text memo and a rich-text editor to work inside the grid. Each is a child
 * of the grid's viewport and keeps a pointer to the grid for its events and settings. The spin
 * lets its base class make a step before it reports the new value to the grid. The two text
 * editors convert between a cell's string and their document, both on loading and on reading back.
 */
#include "stringgrid/ProGridEditors.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>

#include "stringgrid/ProGrid.h"
#include "stringgrid/RichText.h"

namespace stringgrid {

TGridSpin::TGridSpin(TProStringGrid* grid) : TPsgSpinEdit(grid->viewport()), grid_(grid) {
  MaxValue = 100;
  MinValue = 0;
  Increment = 1;
  // QLineEdit emits textEdited for the user's typing but not for setText, so loading a cell's text
  // raises no change event.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (grid_->OnEditChange) grid_->OnEditChange(grid_, grid_->Col(), grid_->Row(), t);
  });
}

void TGridSpin::StepUp(bool large) {
  TPsgSpinEdit::StepUp(large);
  FireSpinClick(true);
}

void TGridSpin::StepDown(bool large) {
  TPsgSpinEdit::StepDown(large);
  FireSpinClick(false);
}

void TGridSpin::FireSpinClick(bool up) {
  const int col = grid_->Col(), row = grid_->Row();
  switch (SpinType()) {
    case sptNormal:
      if (grid_->OnSpinClick) grid_->OnSpinClick(grid_, col, row, Value(), up);
      break;
    case sptFloat:
      if (grid_->OnFloatSpinClick) grid_->OnFloatSpinClick(grid_, col, row, FloatValue(), up);
      break;
    case sptDate:
      if (grid_->OnDateSpinClick) grid_->OnDateSpinClick(grid_, col, row, QDateTime(DateValue(), QTime(0, 0)), up);
      break;
    case sptTime:
      // The event takes a date and time, so a time is passed on one fixed day and only its time
      // part matters.
      if (grid_->OnTimeSpinClick) grid_->OnTimeSpinClick(grid_, col, row, QDateTime(QDate(1899, 12, 30), TimeValue()), up);
      break;
  }
}

void TGridSpin::keyPressEvent(QKeyEvent* e) {
  // Home and End jump to the limits of a number spin.
  if ((e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && e->modifiers() == Qt::NoModifier &&
      (SpinType() == sptNormal || SpinType() == sptFloat)) {
    // Home goes to the upper limit and End to the lower: 100 and 0 with the constructor's limits.
    const bool top = e->key() == Qt::Key_Home;
    if (SpinType() == sptNormal) SetValue(top ? MaxValue : MinValue);
    else SetFloatValue(top ? MaxFloatValue : MinFloatValue);
    if (grid_->OnSpinClick) grid_->OnSpinClick(grid_, grid_->Col(), grid_->Row(), Value(), top);
    return;
  }
  TPsgSpinEdit::keyPressEvent(e);
}

TGridUniMemo::TGridUniMemo(TProStringGrid* grid) : QPlainTextEdit(grid->viewport()), grid_(grid) {
  setFrameStyle(QFrame::NoFrame);
  setTabChangesFocus(false);
  hide();
}

QString TGridUniMemo::CellText() const { return toPlainText().replace('\n', QLatin1String("\r\n")); }

// The document uses plain line feeds: "a\r\nb" is loaded as "a\nb", and CellText turns it back
// into "a\r\nb".
void TGridUniMemo::SetCellText(const QString& text) { setPlainText(QString(text).remove('\r')); }

void TGridUniMemo::focusInEvent(QFocusEvent* e) {
  QPlainTextEdit::focusInEvent(e);
  if (!grid_->Navigation.EditSelectAll) moveCursor(QTextCursor::End);
}

TProRichEdit::TProRichEdit(TProStringGrid* grid) : QTextEdit(grid->viewport()), grid_(grid) {
  setFrameStyle(QFrame::NoFrame);
  setAcceptRichText(true);
  setTabChangesFocus(false);
  document()->setDocumentMargin(2);
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this](const QSizeF& s) {
    if (Locked) return;
    reqWidth_ = static_cast<int>(s.width());
    reqHeight_ = static_cast<int>(s.height());
  });
  hide();
}

void TProRichEdit::SetRtf(const QString& rtf) {
  // Loading resizes the document, and the lock keeps those sizes out of reqWidth_ and reqHeight_.
  // Clearing the modified flag afterwards leaves it to mark later edits only.
  Locked = true;
  LoadRichText(document(), rtf);
  document()->setModified(false);
  Locked = false;
}

QString TProRichEdit::Rtf() const { return SaveRichText(document()); }

}  // namespace stringgrid
