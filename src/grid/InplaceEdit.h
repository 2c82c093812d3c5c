#pragma once
// The editor that lies over the current cell of a grid while the user edits it. The grid
// answers what it shows and accepts; the editor hands navigation keys back to the grid.
#include <QLineEdit>

#include "platform/ui/Keys.h"

namespace grid {

class TCustomGrid;

class TInplaceEdit : public QLineEdit, public platform::ui::TRefusesCharacters {
  Q_OBJECT
 public:
  explicit TInplaceEdit(TCustomGrid* grid);
  // What the grid takes as a typed key.
  bool AcceptsCharacter(QChar c) const override;

  TCustomGrid* Grid() const { return grid_; }
  // Re-reads text, mask and limit of the grid's current cell.
  virtual void UpdateContents();
  // Places the editor over a rectangle of the grid's viewport.
  virtual void Move(const QRect& rect);
  // The text without the mask's blanks.
  QString Text() const { return text(); }
  void SetText(const QString& text);
  // A mask in the grid's own notation ("!999;1;_"): 0 required digit, 9 optional digit.
  void SetEditMask(const QString& mask);
  // The grid's limit of the cell's text (its GetEditLimit, or no limit).
  int MaxLength() const;
  // Opened by a composition on a closed cell: the composed text, once committed, replaces the
  // cell's text; a cancelled composition leaves it.
  void ComposeOver();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  // Keys the grid handles while the editor shows.
  virtual bool ForGrid(const QKeyEvent* event) const;
  // Hands a key to the grid.
  void PassToGrid(QKeyEvent* event);
  // Any change of the text by the user (a key, an input method's commit, a paste, a drop) starts
  // the cell's edit, so the text is written when the row is left; a refused edit puts the cell's
  // text back.
  void TextEdited(const QString& text);

 private:
  TCustomGrid* grid_;
};

// The grid's mask notation in Qt's input-mask notation.
QString QtInputMask(const QString& mask);

}  // namespace grid
