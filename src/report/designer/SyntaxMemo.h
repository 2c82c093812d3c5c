#pragma once
// TSyntaxMemo: the script editor of the text editor. A self-drawn editor over a grid of fixed
// cells: keywords, comments and strings coloured (script or SQL), a caret that may stand beyond
// the end of its line, 32 whole-text undo snapshots, Enter that keeps the indentation, a tab that
// lines up with the words above, block indent and unindent, and a red bar for a script error.
#include <QColor>
#include <QPoint>
#include <QStringList>
#include <functional>

#include "platform/ui/Control.h"

class QScrollBar;

namespace report::designer {

class TSyntaxMemo : public platform::ui::TCustomControl {
  Q_OBJECT
 public:
  explicit TSyntaxMemo(QWidget* parent = nullptr);
  int DialogCodes() const override { return platform::ui::dlgWantArrows | platform::ui::dlgWantTab; }

  static constexpr int MaxLineLength = 1024;

  // The lines, trailing blanks removed; the next assignment by the owner starts afresh.
  const QStringList& GetLines();
  // The owner's assignment: the text replaced, undo emptied, caret at 1, 1.
  void SetLines(const QStringList& lines);
  void SetText(const QString& text);
  QString Text() const { return LineList.join(QStringLiteral("\r\n")); }

  int Syntax = 0;  // 0 script, 1 SQL, other: no keywords, no comments
  void SetSyntax(int syntax);
  QString KeywordList;
  QString ErrorText;
  void SetErrorText(const QString& text);
  bool ReadOnly = false;

  void MoveCaret(int col, int line);
  void InsertText(const QString& text);
  void CopySelection();
  void CutSelection();
  void PasteText();
  QString SelectedText() const;
  bool HasSelection() const { return SelAnchor.x() != 0; }
  void SelectRange(QPoint from, QPoint to);  // column, line; from the anchor to the caret

  // Editing commands of the keys.
  void NewLine();
  void NewLineIndent(int indent);
  void DeleteChar();
  void Backspace();
  void Unindent();
  void SmartTab();
  void IndentBlock(bool indent);
  void SaveUndo();
  void Undo();

  // Class of each character of the whole text (lines joined by CR LF): 0 plain, 2 comment,
  // 3 keyword, 4 string; line breaks keep their codes.
  QByteArray Attributes;
  void Highlight();
  int ClassAt(int col, int line) const;

  QStringList LineList;
  int CaretCol = 1, CaretLine = 1;
  int LeftCol = 0, TopLine = 0;
  QPoint SelAnchor, SelEnd;  // x column (0: no selection), y line
  QPoint PrevCaret;
  int CellWidth = 8, CellHeight = 16;
  bool MonoFont = true;
  int VisibleCols = 0, VisibleLines = 0;
  QScrollBar* VScrollBar;
  struct StyleFont {
    QColor color;
    bool bold = false, italic = false;
  };
  StyleFont CommentFont, KeywordFont, StringFont, TextFont;
  QColor SelColor, SelTextColor;
  QStringList UndoList;
  bool RecordUndo = true;
  bool LinesHandedOut = false, MouseSelecting = false, ScrollUpdating = false;
  void LinesChanged();
  void UpdateScrollBar();
  // Told after every change of the text by the editor's own commands.
  std::function<void()> OnChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void MeasureFont();
  void ApplyStyle(class QPainter& p, int style) const;
  void DrawRun(class QPainter& p, int& x, int y, const QString& run, int style) const;
  void StripTrailingBlanks();
  void SetWholeText(const QString& text, int caretOffset);
  int Offset(int col, int line) const;  // in the text joined by "\n"
  QPoint PositionOf(int offset) const;
  bool Selected(int col, int line) const;
  void OrderedSelection(QPoint& a, QPoint& b) const;
  void Changed();
  QPoint CellAt(QPoint pixel) const;
  QPoint pressCell_;
};

// The keyword lists of the two syntaxes.
QString ScriptKeywords();
QString SqlKeywords();

}  // namespace report::designer
