#pragma once
// The grid's own editor controls beside the default text editor: the spin that reports its
// steps, the wide-text memo and the rich-text editor.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <functional>

#include "platform/ui/Keys.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/controls/PsgCombo.h"
#include "stringgrid/controls/PsgSpin.h"
#include "stringgrid/controls/PsgUniEdit.h"

namespace stringgrid {

class TProStringGrid;

class TGridSpin : public TPsgSpinEdit {
  Q_OBJECT
 public:
  explicit TGridSpin(TProStringGrid* grid);
  void StepUp(bool large) override;
  void StepDown(bool large) override;
  // Fires the spin event of the spin type with the value after the step.
  void FireSpinClick(bool up);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TProStringGrid* grid_;
};

// Multi-line wide text: Enter and the arrows stay inside; Tab and Escape end the edit.
class TGridUniMemo : public TPsgUniMemo {
  Q_OBJECT
 public:
  explicit TGridUniMemo(TProStringGrid* grid);
  // The text with CR LF line ends, as cells keep it.
  QString CellText() const;
  void SetCellText(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* e) override;

 private:
  TProStringGrid* grid_;
};

// The combo of the combo editor kinds.
class TGridCombo : public TPSGComboBox {
  Q_OBJECT
 public:
  explicit TGridCombo(TProStringGrid* grid);
  TProStringGrid* Grid() const { return grid_; }
  // Enter pressed in the open combo, before the edit ends.
  std::function<void(TGridCombo*)> OnReturnKey;
  void hidePopup() override;
  // Completes the typed prefix from the items, then from the grid's LookupItems.
  void AutoCompleteLookup();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  TProStringGrid* grid_;
  bool autoComplete_ = true;
};
// The combo of the wide kinds (edUniComboEdit, edUniComboList).
class TGridUniCombo : public TPSGUniComboBox {
  Q_OBJECT
 public:
  explicit TGridUniCombo(TProStringGrid* grid);
  TProStringGrid* Grid() const { return grid_; }
  std::function<void(TGridUniCombo*)> OnReturnKey;
  void hidePopup() override;
  // Completes the typed prefix from the items.
  void AutoCompleteLookup();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  TProStringGrid* grid_;
  bool autoComplete_ = true;
};
// The wide-text editor of edUniEdit, inside the cell's text inset: Tab, Enter, Up and Down end
// the edit (Left and Right stay in the text), Escape gives the cell's text back.
class TGridUniEdit : public TPsgUniEdit {
  Q_OBJECT
 public:
  explicit TGridUniEdit(TProStringGrid* grid);

 protected:
  void focusInEvent(QFocusEvent* e) override;

 private:
  TProStringGrid* grid_;
};

// The edit with a button of edEditBtn and the number kinds: the button asks OnEllipsClick.
class TGridEditBtn : public TPsgEditBtn, public platform::ui::TRefusesCharacters {
  Q_OBJECT
 public:
  explicit TGridEditBtn(TProStringGrid* grid);
  void ButtonClicked();
  // A number kind refuses what a number cannot hold, typed or committed.
  bool AcceptsCharacter(QChar c) const override;

 protected:
  // The number kinds take only what a number may hold.
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  void TypeKey(QKeyEvent* e);
  TProStringGrid* grid_;
};
// The wide-text edit with a button of edUniEditBtn: the button asks OnWideEllipsClick.
class TGridUniEditBtn : public TPsgUniEditBtn {
  Q_OBJECT
 public:
  explicit TGridUniEditBtn(TProStringGrid* grid);

 protected:
  void focusInEvent(QFocusEvent* e) override;

 private:
  TProStringGrid* grid_;
};

class TGridUnitEditBtn : public TPsgUnitEditBtn {
  Q_OBJECT
 public:
  explicit TGridUnitEditBtn(TProStringGrid* grid);

 private:
  TProStringGrid* grid_;
};

// The date and time kinds' picker; DroppedDown while its calendar is open.
class TGridDatePicker : public TProDateTimePicker {
  Q_OBJECT
 public:
  explicit TGridDatePicker(TProStringGrid* grid);
  bool DroppedDown() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TProStringGrid* grid_;
  QWidget* calendar_ = nullptr;
};

class TGridCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TGridCheckBox(TProStringGrid* grid);

 private:
  TProStringGrid* grid_;
};

// A click or Space asks OnEllipsClick; the answer becomes the caption and the cell's text.
class TGridButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TGridButton(TProStringGrid* grid);

 private:
  TProStringGrid* grid_;
};

// The editor of fixed cells, one pixel inside the cell: leaving it or Enter commits, Escape drops.
class TGridTransEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TGridTransEdit(TProStringGrid* grid);
  int Col = -1, Row = -1;
  // The cell's lasting name: columns and rows moved, inserted or removed while it is open, the
  // text goes to the heading it was typed into, wherever that stands (nowhere when it went).
  quint64 CellId = 0;
  // OnCellValidate decides: accepted, OnEditingDone fires and the cell takes the text; refused,
  // the editor stays with the focus. True when stored (or hidden already).
  bool CommitValue();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  TProStringGrid* grid_;
  bool committing_ = false;
};

// Rich text of a cell; ReqWidth and ReqHeight are the size its content last asked for.
class TProRichEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit TProRichEdit(TProStringGrid* grid);
  int ReqWidth() const;
  int ReqHeight() const;
  bool Locked = false;  // no size reports while the grid loads the text
  void SetRtf(const QString& rtf);
  QString Rtf() const;
  // The measuring instance: lays `rtf` out `width` wide (or unwrapped) and keeps its size.
  QSize Measure(const QString& rtf, int width, bool wrap);

 private:
  // While editing with SizeWhileTyping.Height, text that asks for more room grows the row.
  void GrowRow();
  TProStringGrid* grid_;
  int reqWidth_ = 0, reqHeight_ = 0;
};

}  // namespace stringgrid
