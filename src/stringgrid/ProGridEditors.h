#pragma once
// The grid's own editor controls beside the default text editor: the spin that reports its
// steps, the wide-text memo and the rich-text editor.
#include <QPlainTextEdit>
#include <QTextEdit>

#include "stringgrid/PsgSpin.h"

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
class TGridUniMemo : public QPlainTextEdit {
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

// Rich text of a cell; ReqWidth and ReqHeight are the size its content last asked for.
class TProRichEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit TProRichEdit(TProStringGrid* grid);
  int ReqWidth() const { return reqWidth_; }
  int ReqHeight() const { return reqHeight_; }
  bool Locked = false;  // no size reports while the grid loads the text
  void SetRtf(const QString& rtf);
  QString Rtf() const;

 private:
  TProStringGrid* grid_;
  int reqWidth_ = 0, reqHeight_ = 0;
};

}  // namespace stringgrid
