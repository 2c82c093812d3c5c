#pragma once
// The panels along the grid's bottom edge: the footer panel that keeps the last row (the totals)
// or a preview of the current row in view, and the search bar with its edit box and buttons.
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "stringgrid/ProColors.h"
#include "stringgrid/paint/ProGridButton.h"

namespace stringgrid {

class TProStringGrid;

class TFooterPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TFooterPanel(TProStringGrid* grid);
  int BorderWidth = 0;
  // The column whose hint is showing; -1 when none.
  int HintColumn() const { return hintColumn_; }
  // The grid column under an x position of the panel; -1 beyond the last.
  int ColumnAt(int x) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;
  bool event(QEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TProStringGrid* grid_;
  int hintColumn_ = -1;
};

// The search bar's edit box: Enter reports OnReturn instead of its default handling.
class TRetEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> OnReturn;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

class TSearchPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TSearchPanel(QWidget* parent = nullptr);
  TRetEdit* Edit() const { return edit_; }
  TProGridButton* FindNextButton() const { return next_; }
  TProGridButton* FindPrevButton() const { return prev_; }
  TProGridButton* CloseButton() const { return close_; }
  TProGridButton* HighlightButton() const { return highlight_; }
  QCheckBox* MatchCaseBox() const { return matchCase_; }
  TColor Color = 16777215;
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor c);
  std::function<void()> OnForwardClick, OnBackwardClick, OnEditChange, OnExitClick, OnHighlightClick;
  // The captions and hints last applied.
  QString FindNextCaption, FindPrevCaption, MatchCaseCaption, HighLightCaption, HintClose,
      HintFindNext, HintFindPrev, HintHighlight;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void EditChanged();
  TColor colorTo_ = clNone;
  TRetEdit* edit_;
  TProGridButton *next_, *prev_, *close_, *highlight_;
  QCheckBox* matchCase_;
};

}  // namespace stringgrid
