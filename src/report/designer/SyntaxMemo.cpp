/*
 * A text editor widget that keeps its text as a list of lines and paints them itself in a grid of
 * equal cells. Keys, mouse and input method reach a few editing methods, which save an undo step,
 * alter LineList and call Changed to recolour the text and tell the owner. Highlight stores one
 * class per character in Attributes, and paintEvent reads it back through ClassAt. Columns and
 * lines count from 1, while LeftCol and TopLine are the numbers of columns and lines scrolled out
 * of view. The caret may stand to the right of its line's last character.
 */
#include "report/designer/SyntaxMemo.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace report::designer {

// Highlight looks up a lower-case word between two commas, so entries here and in SqlKeywords must
// be lower case, with no blanks around the commas.
QString ScriptKeywords() {
  return QStringLiteral(
      "and,array,as,begin,case,class,const,constructor,destructor,div,do,downto,else,end,except,finally,for,"
      "forward,function,goto,if,is,in,inherited,label,mod,nil,not,object,of,on,or,override,private,procedure,"
      "program,property,protected,public,raise,record,repeat,set,shl,shr,string,then,to,try,type,until,uses,var,"
      "virtual,while,with,xor");
}

QString SqlKeywords() {
  return QStringLiteral(
      "active,after,all,alter,and,any,as,asc,ascending,at,auto,base_name,before,begin,between,by,cache,cast,"
      "check,column,commit,committed,computed,conditional,constraint,containing,count,create,current,cursor,"
      "database,debug,declare,default,delete,desc,descending,distinct,do,domain,drop,else,end,entry_point,"
      "escape,exception,execute,exists,exit,external,extract,filter,for,foreign,from,full,function,generator,"
      "grant,group,having,if,in,inactive,index,inner,insert,into,is,isolation,join,key,left,level,like,merge,"
      "names,no,not,null,of,on,only,or,order,outer,parameter,password,plan,position,primary,privileges,"
      "procedure,protected,read,retain,returns,revoke,right,rollback,schema,select,set,shadow,shared,snapshot,"
      "some,suspend,table,then,to,transaction,trigger,uncommitted,union,unique,update,user,using,view,wait,"
      "when,where,while,with,work");
}

namespace {
QString RStrip(const QString& s) {
  int n = s.size();
  while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
  return s.left(n);
}
// First non-blank column (1-based); 0 for a blank line.
int FirstNonBlank(const QString& s) {
  for (int i = 0; i < s.size(); ++i)
    if (s[i] != QLatin1Char(' ')) return i + 1;
  return 0;
}
bool IsWordChar(QChar c) {
  const ushort u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}
bool IsTokenStart(QChar c) {
  const ushort u = c.unicode();
  return u == '"' || u == '\'' || u == '(' || u == '-' || u == '/' || (u >= 'A' && u <= 'Z') ||
         (u >= 'a' && u <= 'z') || u == '_' || u == '{';
}
}  // namespace

TSyntaxMemo::TSyntaxMemo(QWidget* parent) : TCustomControl(parent) {
  setObjectName(QStringLiteral("TSyntaxMemo"));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
  setAttribute(Qt::WA_InputMethodEnabled);
  VScrollBar = new QScrollBar(Qt::Vertical, this);
  VScrollBar->setFocusPolicy(Qt::NoFocus);
  VScrollBar->hide();
  connect(VScrollBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (ScrollUpdating) return;
    TopLine = std::min<int>(v, LineList.size());
    update();
    setFocus();
  });
  // The list holds at least one line from here on: MoveCaret clamps to 1..size, which needs a size
  // of 1 or more, and the editing methods index the caret's line directly.
  LineList << QString();
  CommentFont = {QColor(0, 0, 0x80), false, true};
  KeywordFont = {QColor(Qt::black), true, false};
  StringFont = {QColor(Qt::black), false, false};
  TextFont = {QColor(Qt::black), false, false};
  SelColor = palette().color(QPalette::Highlight);
  SelTextColor = palette().color(QPalette::HighlightedText);
  QFont f(QStringLiteral("Courier New"));
  f.setPointSize(10);
  f.setStyleHint(QFont::Monospace);
  setFont(f);
  MeasureFont();
  SetSyntax(0);
}

// The cell is as wide as a bold W, so that bold keywords share the grid with plain text. Both cell
// sizes are kept at 1 or more because resizeEvent and CellAt divide by them.
void TSyntaxMemo::MeasureFont() {
  QFont bold = font();
  bold.setBold(true);
  QFontMetrics fm(bold);
  CellWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('W')));
  CellHeight = std::max(1, fm.height());
  // When this is true DrawRun can draw a run in one call; otherwise it places each character by
  // itself.
  MonoFont = font().family().toUpper().contains(QLatin1String("COURIER NEW")) && QFontInfo(font()).fixedPitch();
  VisibleCols = std::max(0, (width() - 2) / CellWidth);
  VisibleLines = std::max(0, (height() - 4) / CellHeight);
}

void TSyntaxMemo::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    MeasureFont();
    update();
  }
  TCustomControl::changeEvent(event);
}

void TSyntaxMemo::resizeEvent(QResizeEvent* event) {
  TCustomControl::resizeEvent(event);
  VisibleCols = std::max(0, (width() - 2) / CellWidth);
  VisibleLines = std::max(0, (height() - 4) / CellHeight);
  const int w = VScrollBar->sizeHint().width();
  VScrollBar->setGeometry(width() - w - 4, 0, w, std::max(0, height() - 4));
  UpdateScrollBar();
}

// ---- lines ----

const QStringList& TSyntaxMemo::GetLines() {
  StripTrailingBlanks();
  LinesHandedOut = true;
  return LineList;
}

// Changed gets here through Highlight, so a blank typed at the end of a line leaves LineList at
// once while the caret stays behind it. InsertText puts it back when needed: after "a" and a blank
// the line is "a" with the caret at column 3, and typing "b" pads the line to two characters and
// gives "a b".
void TSyntaxMemo::StripTrailingBlanks() {
  for (QString& l : LineList) l = RStrip(l);
  if (LineList.isEmpty()) LineList << QString();
}

void TSyntaxMemo::SetLines(const QStringList& lines) {
  LineList = lines;
  LinesChanged();
}

void TSyntaxMemo::SetText(const QString& text) {
  QString t = text;
  // The pairs go first; replacing single returns first would turn each pair into two line breaks.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  SetLines(t.split(QLatin1Char('\n')));
}

// An assignment from outside: the editor starts afresh on the new text.
void TSyntaxMemo::LinesChanged() {
  if (LineList.isEmpty()) LineList << QString();
  RecordUndo = true;
  // The saved steps belong to the replaced text, so Undo cannot go back past an assignment.
  UndoList.clear();
  CaretCol = CaretLine = 1;
  LeftCol = TopLine = 0;
  // Real positions start at 1, so an anchor of (0,0) stands for no selection.
  SelAnchor = QPoint();
  Highlight();
  UpdateScrollBar();
  update();
}

void TSyntaxMemo::SetSyntax(int syntax) {
  Syntax = syntax;
  // 0 is the script language and 1 is SQL; any other number has neither keywords nor comments.
  KeywordList = syntax == 0 ? ScriptKeywords() : syntax == 1 ? SqlKeywords() : QString();
  Highlight();
  update();
}

// MoveCaret clears this text, so set it after SelectRange or any other caret move. An empty text
// takes the bar away.
void TSyntaxMemo::SetErrorText(const QString& text) {
  ErrorText = text;
  update();
}

// ---- highlighting ----

void TSyntaxMemo::Highlight() {
  StripTrailingBlanks();
  LinesHandedOut = false;
  // A line break is two characters here, and ClassAt adds 2 for each line to match. Offset and
  // PositionOf work on a text joined with one character, so the two kinds of offset must not be
  // mixed.
  const QString t = LineList.join(QStringLiteral("\r\n"));
  const int n = t.size();
  Attributes = QByteArray(n + 11, 0);
  // Control characters keep their own code in Attributes, and mark passes over them. ClassAt turns
  // codes above 4, such as the 13 and 10 of a line break, into 0.
  for (int i = 0; i < n; ++i)
    if (t[i].unicode() <= 31) Attributes[i] = char(t[i].unicode());
  // Commas at both ends let the first and last keyword match too. The word "do" is looked for as
  // ",do," and so is not found inside "downto".
  QString keys = KeywordList.toLower();
  if (!keys.startsWith(QLatin1Char(','))) keys.prepend(QLatin1Char(','));
  if (!keys.endsWith(QLatin1Char(','))) keys.append(QLatin1Char(','));
  QChar lc, bo, ko, kc, q;
  if (Syntax == 0) {
    lc = QLatin1Char('/'), bo = QLatin1Char('{'), ko = QLatin1Char('('), kc = QLatin1Char(')'), q = QLatin1Char('\'');
  } else if (Syntax == 1) {
    lc = QLatin1Char('-'), ko = QLatin1Char('/'), kc = QLatin1Char('/'), q = QLatin1Char('"');
  } else {
    q = QLatin1Char(' ');
  }
  auto at = [&](int i) { return i < n ? t[i] : QChar(); };
  auto mark = [&](int from, int to, char cls) {
    for (int i = from; i < to && i < n; ++i)
      if (t[i].unicode() > 31) Attributes[i] = cls;
  };
  int p = 0;
  while (p < n) {
    while (p < n && !IsTokenStart(t[p])) ++p;
    if (p >= n) break;
    const QChar c = t[p];
    // A start character that opens nothing, such as a lone minus, is passed as one character of
    // class 0.
    int e = p + 1;
    char cls = 0;
    if (c.isLetter() || c == QLatin1Char('_')) {
      while (e < n && IsWordChar(t[e])) ++e;
      const QString word = t.mid(p, e - p).toLower();
      cls = keys.contains(QLatin1Char(',') + word + QLatin1Char(',')) ? 3 : 0;
    } else if (!lc.isNull() && c == lc && at(p + 1) == lc) {
      e = t.indexOf(QLatin1Char('\r'), p);
      if (e < 0) e = n;
      cls = 2;
    } else if (!bo.isNull() && c == bo) {
      e = t.indexOf(QLatin1Char('}'), p);
      e = e < 0 ? n : e + 1;
      cls = 2;
    } else if (!ko.isNull() && c == ko && at(p + 1) == QLatin1Char('*')) {
      // The closing pair is looked for from the opener itself: its star may close it.
      e = n;
      for (int i = p; i + 1 < n; ++i)
        if (t[i] == QLatin1Char('*') && t[i + 1] == kc) {
          e = i + 2;
          break;
        }
      cls = 2;
    } else if (c == QLatin1Char('\'') || (!q.isNull() && c == q)) {
      while (e < n && t[e] != QLatin1Char('\'') && t[e] != q && t[e] != QLatin1Char('\r')) ++e;
      // The closing quote is part of the string but a return is not, so an unclosed string stops
      // at the end of its line.
      if (e < n && t[e] != QLatin1Char('\r')) ++e;
      cls = 4;
    }
    mark(p, e, cls);
    p = e;
  }
}

int TSyntaxMemo::ClassAt(int col, int line) const {
  int offset = 0;
  for (int i = 0; i < line - 1 && i < LineList.size(); ++i) offset += LineList[i].size() + 2;
  offset += col - 1;
  if (offset < 0 || offset >= Attributes.size()) return 0;
  const int c = Attributes[offset];
  return c > 4 ? 0 : c;
}

// ---- positions and the selection ----

int TSyntaxMemo::Offset(int col, int line) const {
  int offset = 0;
  for (int i = 0; i < line - 1 && i < LineList.size(); ++i) offset += LineList[i].size() + 1;
  return offset + col - 1;
}

QPoint TSyntaxMemo::PositionOf(int offset) const {
  for (int i = 0; i < LineList.size(); ++i) {
    if (offset <= LineList[i].size()) return QPoint(offset + 1, i + 1);
    offset -= LineList[i].size() + 1;
  }
  return QPoint(LineList.last().size() + 1, LineList.size());
}

// SelAnchor is where the selection began and SelEnd where it was extended to, so an upward
// selection has them in reverse. Line times MaxLineLength plus column gives reading order as long
// as columns stay within 1 to MaxLineLength, where MoveCaret keeps the caret.
void TSyntaxMemo::OrderedSelection(QPoint& a, QPoint& b) const {
  a = SelAnchor;
  b = SelEnd;
  if (qint64(a.y()) * MaxLineLength + a.x() > qint64(b.y()) * MaxLineLength + b.x()) std::swap(a, b);
}

// The end is exclusive: the character at the later position is not selected.
bool TSyntaxMemo::Selected(int col, int line) const {
  if (!HasSelection()) return false;
  QPoint a, b;
  OrderedSelection(a, b);
  const qint64 v = qint64(line) * MaxLineLength + col;
  return v >= qint64(a.y()) * MaxLineLength + a.x() && v < qint64(b.y()) * MaxLineLength + b.x();
}

QString TSyntaxMemo::SelectedText() const {
  if (!HasSelection()) return QString();
  QPoint a, b;
  OrderedSelection(a, b);
  if (a.x() - 1 > LineList.value(a.y() - 1).size()) {
    if (a.y() >= LineList.size()) return QString();
    a = QPoint(1, a.y() + 1);
  }
  b.setX(std::min<int>(b.x(), LineList.value(b.y() - 1).size() + 1));
  const int oa = Offset(a.x(), a.y()), ob = Offset(b.x(), b.y());
  if (ob <= oa) return QString();
  return LineList.join(QLatin1Char('\n')).mid(oa, ob - oa).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// MoveCaret clamps the caret but not the two ends stored here. Both must name existing lines,
// since InsertText indexes LineList with them.
void TSyntaxMemo::SelectRange(QPoint from, QPoint to) {
  SelAnchor = from;
  SelEnd = to;
  MoveCaret(to.x(), to.y());
  update();
}

// ---- caret and scrolling ----

void TSyntaxMemo::MoveCaret(int col, int line) {
  if (!ErrorText.isEmpty()) {
    ErrorText.clear();
    update();
  }
  // The column is limited by MaxLineLength and not by the line's own length, which lets the caret
  // stand in empty space.
  CaretCol = std::clamp(col, 1, int(MaxLineLength));
  CaretLine = std::clamp(line, 1, int(LineList.size()));
  // LeftCol and TopLine change just enough to show the caret: with 80 visible columns and LeftCol
  // 0, column 81 makes LeftCol 1. A widget too small for one cell is not scrolled.
  if (VisibleCols > 0 && VisibleLines > 0) {
    if (TopLine >= LineList.size()) TopLine = LineList.size() - 1;
    // One direction per step: a move that scrolls sideways does not also scroll down.
    if (LeftCol + VisibleCols < CaretCol) LeftCol = CaretCol - VisibleCols;
    else if (CaretCol <= LeftCol) LeftCol = CaretCol - 1;
    else if (CaretLine > TopLine + VisibleLines) TopLine = CaretLine - VisibleLines;
    else if (CaretLine <= TopLine) TopLine = CaretLine - 1;
  }
  UpdateScrollBar();
  update();
}

void TSyntaxMemo::UpdateScrollBar() {
  // Setting a smaller range can change the bar's value and signal it before setValue runs. The
  // flag makes the handler ignore that; otherwise TopLine would be overwritten and the focus
  // taken.
  ScrollUpdating = true;
  VScrollBar->setRange(0, LineList.size());
  VScrollBar->setSingleStep(1);
  const bool needed = VisibleLines > 0 && VisibleLines < LineList.size();
  VScrollBar->setPageStep(std::max(1, VisibleLines));
  VScrollBar->setValue(TopLine);
  VScrollBar->setVisible(needed);
  ScrollUpdating = false;
}

// ---- editing ----

void TSyntaxMemo::Changed() {
  // Highlight goes first, so that OnChange finds stripped lines with matching Attributes. Callers
  // that move the caret do so afterwards, so a handler sees the new text with the old caret.
  Highlight();
  UpdateScrollBar();
  update();
  if (OnChange) OnChange();
}

void TSyntaxMemo::SaveUndo() {
  // RecordUndo is set again by a navigation key, a mouse press, Undo or a new text, so characters
  // typed in a row are taken back together.
  if (!RecordUndo || ReadOnly) return;
  UndoList << QString::asprintf("%5d%5d", CaretCol, CaretLine) + Text();
  while (UndoList.size() > 32) UndoList.removeFirst();
  RecordUndo = false;  // the rest of the command belongs to this step
}

void TSyntaxMemo::Undo() {
  // The next edit after an undo starts a step of its own.
  RecordUndo = true;
  if (UndoList.isEmpty()) return;
  const QString entry = UndoList.takeLast();
  const int col = entry.mid(0, 5).trimmed().toInt(), line = entry.mid(5, 5).trimmed().toInt();
  LineList = entry.mid(10).split(QStringLiteral("\r\n"));
  SelAnchor = QPoint();
  Changed();
  MoveCaret(col, line);
}

void TSyntaxMemo::SetWholeText(const QString& text, int caretOffset) {
  LineList = text.split(QLatin1Char('\n'));
  // The position is worked out before Changed strips trailing blanks; after that the offset could
  // point to another place.
  const QPoint caret = PositionOf(caretOffset);
  SelAnchor = QPoint();
  Changed();
  MoveCaret(caret.x(), caret.y());
}

// Replaces the selection, or inserts at the caret if there is none. An empty text deletes the
// selection, which is how DeleteChar, Backspace, Unindent and CutSelection use it.
void TSyntaxMemo::InsertText(const QString& text) {
  if (ReadOnly) return;
  SaveUndo();
  QPoint a(CaretCol, CaretLine), b = a;
  if (HasSelection()) OrderedSelection(a, b);
  QString& start = LineList[a.y() - 1];
  // With "ab" and the caret at column 5 the line grows to four characters, and "x" then gives "ab
  // x". The end b is limited after this, against the padded line, so that a bare caret keeps both
  // ends equal.
  if (start.size() < a.x() - 1) start += QString(a.x() - 1 - start.size(), QLatin1Char(' '));
  b.setX(std::min<int>(b.x(), LineList[b.y() - 1].size() + 1));
  const int oa = Offset(a.x(), a.y());
  const int ob = std::max(oa, Offset(b.x(), b.y()));
  QString inserted = text;
  inserted.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QString whole = LineList.join(QLatin1Char('\n'));
  SetWholeText(whole.left(oa) + inserted + whole.mid(ob), oa + inserted.size());
}

void TSyntaxMemo::NewLine() {
  if (ReadOnly) return;
  SaveUndo();
  const int l = CaretLine;
  const QString line = RStrip(LineList[l - 1]);
  const int first = FirstNonBlank(line);
  // The new line takes the indent of the current one, or the caret's column if that line is blank.
  // Splitting "  foobar" after foo leads to "  bar" with the caret at column 3.
  const int indent = first == 0 ? CaretCol - 1 : first - 1;
  LineList[l - 1] = line.left(CaretCol - 1);
  LineList.insert(l, line.mid(CaretCol - 1).left(MaxLineLength));
  SelAnchor = QPoint();
  Changed();
  NewLineIndent(indent);
}

void TSyntaxMemo::NewLineIndent(int indent) {
  // The line is already split, so the blanks go in front of the text carried down. NewLine's
  // SaveUndo has cleared RecordUndo, so the insert adds no second step. If the new line is blank,
  // the blanks are stripped but the caret keeps its indent.
  MoveCaret(1, CaretLine + 1);
  if (indent > 0) InsertText(QString(indent, QLatin1Char(' ')));
}

void TSyntaxMemo::DeleteChar() {
  if (ReadOnly) return;
  ErrorText.clear();
  if (HasSelection()) {
    InsertText(QString());
    return;
  }
  SaveUndo();
  const int l = CaretLine;
  QString line = RStrip(LineList[l - 1]);
  if (CaretCol > line.size()) {
    if (l >= LineList.size()) return;
    // The next line is joined at the caret and not at the last character: "ab" with the caret at
    // column 5 and "cd" below gives "ab  cd".
    if (line.size() < CaretCol - 1) line += QString(CaretCol - 1 - line.size(), QLatin1Char(' '));
    LineList[l - 1] = line + RStrip(LineList[l]);
    LineList.removeAt(l);
  } else {
    LineList[l - 1].remove(CaretCol - 1, 1);
  }
  Changed();
}

void TSyntaxMemo::Backspace() {
  if (ReadOnly) return;
  ErrorText.clear();
  if (HasSelection()) {
    InsertText(QString());
    return;
  }
  const int l = CaretLine;
  if (CaretCol == 1) {
    if (l == 1) return;
    SaveUndo();
    const QString previous = RStrip(LineList[l - 2]);
    LineList[l - 2] = previous + LineList[l - 1];
    LineList.removeAt(l - 1);
    Changed();
    // The caret goes to the joint, one past the stripped length of the line above.
    MoveCaret(previous.size() + 1, l - 1);
    return;
  }
  const QString& line = LineList[l - 1];
  const int first = FirstNonBlank(line);
  // On a blank line, or right before the first character of a line, one press goes back a whole
  // indent.
  if (first == 0 || CaretCol == first) {
    Unindent();
    return;
  }
  SaveUndo();
  // Further right than the line's end there is no character to remove, and just the caret moves.
  if (CaretCol - 2 < line.size()) LineList[l - 1].remove(CaretCol - 2, 1);
  Changed();
  MoveCaret(CaretCol - 1, l);
}

void TSyntaxMemo::Unindent() {
  if (ReadOnly) return;
  // The nearest line above indented less than the caret gives the column to go back to;
  // without one, the start of the line.
  int target = 1;
  for (int k = CaretLine - 1; k >= 1; --k) {
    const int first = FirstNonBlank(LineList[k - 1]);
    if (first != 0 && first < CaretCol) {
      target = first;
      break;
    }
  }
  if (target >= CaretCol) return;
  // The blanks are removed by selecting them and inserting nothing. If the lines above begin at
  // columns 1 and 3 and the caret is at 5, target is 3 and two blanks go. On a blank line
  // InsertText pads up to target, so the caret still lands there.
  SelAnchor = QPoint(target, CaretLine);
  SelEnd = QPoint(CaretCol, CaretLine);
  InsertText(QString());
}

// Lines the caret up with the next word of the nearest line above that reaches its column; without
// such a line nothing happens. Under "ab  cd" a caret at column 1 passes the word and the blanks
// to t = 4, so target is 5 and four blanks are inserted. From column 3, already in the gap, it
// takes two.
void TSyntaxMemo::SmartTab() {
  if (ReadOnly) return;
  for (int k = CaretLine - 1; k >= 1; --k) {
    const QString s = RStrip(LineList[k - 1]);
    if (s.size() < CaretCol) continue;
    int t = CaretCol - 1;
    if (s[t] == QLatin1Char(' ')) {
      while (t < s.size() && s[t] == QLatin1Char(' ')) ++t;
    } else {
      while (t < s.size() && s[t] != QLatin1Char(' ')) ++t;
      while (t < s.size() && s[t] == QLatin1Char(' ')) ++t;
    }
    const int target = t + 1;
    if (target > CaretCol) InsertText(QString(target - CaretCol, QLatin1Char(' ')));
    return;
  }
}

void TSyntaxMemo::IndentBlock(bool indent) {
  if (ReadOnly || !HasSelection()) return;
  QPoint a, b;
  OrderedSelection(a, b);
  int first = a.y(), last = b.y();
  // A downward selection that stops at column 1 of a line covers none of its characters, so that
  // line is left out.
  if (SelEnd.x() == 1 && SelEnd.y() == last && last > first) --last;
  SaveUndo();
  if (indent) {
    for (int i = first; i <= last; ++i) LineList[i - 1].prepend(QStringLiteral("  "));
  } else {
    // Every line loses the same number of blanks, so the block keeps its shape: with indents of 1
    // and 4, n is 1. Blank lines do not count.
    int n = 2;
    for (int i = first; i <= last; ++i)
      if (const int f = FirstNonBlank(LineList[i - 1]); f != 0) n = std::min(n, f - 1);
    for (int i = first; i <= last; ++i)
      if (FirstNonBlank(LineList[i - 1]) != 0) LineList[i - 1].remove(0, n);
  }
  Changed();
}

void TSyntaxMemo::CopySelection() {
  if (!HasSelection()) return;
  QGuiApplication::clipboard()->setText(SelectedText());
}

void TSyntaxMemo::CutSelection() {
  if (!HasSelection() || ReadOnly) return;
  // The copy must come first, because InsertText drops the selection it reads.
  CopySelection();
  InsertText(QString());
}

void TSyntaxMemo::PasteText() {
  // Nothing to paste leaves the selected text alone.
  const QString text = QGuiApplication::clipboard()->text();
  if (ReadOnly || text.isEmpty()) return;
  InsertText(text);
}

// Chinese typed with an input method arrives as its committed text, inserted as typed characters
// are; the composition itself is shown by the input method's own window at the caret.
void TSyntaxMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) {
    InsertText(event->commitString());
    RecordUndo = false;
  }
  event->accept();
}

QVariant TSyntaxMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  // This is where paintEvent draws the caret; the two formulas must change together.
  if (query == Qt::ImCursorRectangle)
    return QRect(2 + (CaretCol - 1 - LeftCol) * CellWidth, (CaretLine - 1 - TopLine) * CellHeight, 1, CellHeight);
  return TCustomControl::inputMethodQuery(query);
}

// ---- keys and mouse ----

void TSyntaxMemo::keyPressEvent(QKeyEvent* event) {
  // Taken before the move, so that a shifted key with no selection yet starts one where the caret
  // was.
  PrevCaret = QPoint(CaretCol, CaretLine);
  LinesHandedOut = false;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier, alt = mods & Qt::AltModifier;
  bool navigation = true;
  switch (event->key()) {
    case Qt::Key_Left: MoveCaret(CaretCol - 1, CaretLine); break;
    case Qt::Key_Right: MoveCaret(CaretCol + 1, CaretLine); break;
    case Qt::Key_Up: MoveCaret(CaretCol, CaretLine - 1); break;
    case Qt::Key_Down: MoveCaret(CaretCol, CaretLine + 1); break;
    case Qt::Key_Home: MoveCaret(1, ctrl ? 1 : CaretLine); break;
    case Qt::Key_End: {
      const int line = ctrl ? LineList.size() : CaretLine;
      MoveCaret(RStrip(LineList[line - 1]).size() + 1, line);
      break;
    }
    case Qt::Key_PageUp:
      if (TopLine > VisibleLines) {
        TopLine -= VisibleLines - 1;
        MoveCaret(CaretCol, CaretLine - (VisibleLines - 1));
      } else if (TopLine > 0) {
        const int up = TopLine;
        TopLine = 0;
        MoveCaret(CaretCol, CaretLine - up);
      } else {
        MoveCaret(CaretCol, 1);
      }
      break;
    case Qt::Key_PageDown:
      if (LineList.size() > TopLine + VisibleLines) {
        TopLine += VisibleLines - 1;
        MoveCaret(CaretCol, CaretLine + VisibleLines - 1);
      } else {
        // This is one past the last index; MoveCaret pulls it back, which puts the last line in
        // the top row.
        TopLine = LineList.size();
        MoveCaret(CaretCol, LineList.size());
      }
      break;
    default: navigation = false;
  }
  if (navigation) {
    RecordUndo = true;
    if (shift) {
      if (!HasSelection()) SelAnchor = PrevCaret;
      SelEnd = QPoint(CaretCol, CaretLine);
    } else {
      SelAnchor = QPoint();
    }
    update();
    event->accept();
    return;
  }
  bool edit = true;
  switch (event->key()) {
    case Qt::Key_Backspace: Backspace(); break;
    case Qt::Key_Tab:
      if (ctrl) IndentBlock(true);
      else SmartTab();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With a modifier the key is left to the base class.
      if (ctrl || shift || alt) edit = false;
      else NewLine();
      break;
    case Qt::Key_Insert:
      if (ctrl) CopySelection();
      else if (shift) PasteText();
      break;
    case Qt::Key_Delete:
      if (shift) CutSelection();
      else DeleteChar();
      break;
    default: edit = false;
  }
  if (edit) {
    RecordUndo = false;
    event->accept();
    return;
  }
  // AltGr can arrive as Ctrl with Alt, so that pair goes on to the text branch below and its
  // characters can be typed.
  if (ctrl && !alt) {
    switch (event->key()) {
      case Qt::Key_C: CopySelection(); break;
      case Qt::Key_I: IndentBlock(true); break;
      case Qt::Key_U: IndentBlock(false); break;
      case Qt::Key_V: PasteText(); break;
      case Qt::Key_X: CutSelection(); break;
      case Qt::Key_Z: Undo(); break;
      default: TCustomControl::keyPressEvent(event); return;
    }
    event->accept();
    return;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text[0].unicode() >= 32 && text[0].unicode() != 127) {
    InsertText(text);
    RecordUndo = false;
    event->accept();
    return;
  }
  TCustomControl::keyPressEvent(event);
}

// Pixels left of or above the widget count as 0. With cells 8 wide and LeftCol 10, x = 20 is
// column 2 + 10 + 1 = 13. The cell may lie below the last line; MoveCaret clamps it.
QPoint TSyntaxMemo::CellAt(QPoint pixel) const {
  return QPoint(std::max(0, pixel.x()) / CellWidth + LeftCol + 1, std::max(0, pixel.y()) / CellHeight + TopLine + 1);
}

void TSyntaxMemo::mousePressEvent(QMouseEvent* event) {
  RecordUndo = true;
  setFocus();
  MouseSelecting = true;
  const QPoint cell = CellAt(event->position().toPoint());
  MoveCaret(cell.x(), cell.y());
  SelAnchor = QPoint();
  // Read back after MoveCaret, so a later drag is anchored at a clamped position.
  pressCell_ = QPoint(CaretCol, CaretLine);
  update();
}

void TSyntaxMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!MouseSelecting || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint cell = CellAt(event->position().toPoint());
  MoveCaret(cell.x(), cell.y());
  SelAnchor = pressCell_;
  SelEnd = QPoint(CaretCol, CaretLine);
  update();
}

void TSyntaxMemo::mouseReleaseEvent(QMouseEvent*) { MouseSelecting = false; }

void TSyntaxMemo::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch is 120, which makes three lines. The caret stays where it is, perhaps out
  // of view, until the next MoveCaret scrolls to it.
  const int steps = event->angleDelta().y() / 40;
  TopLine = std::clamp(TopLine - steps, 0, std::max(0, int(LineList.size()) - 1));
  UpdateScrollBar();
  update();
  event->accept();
}

// The caret is painted just while the widget has the focus, so gaining and losing it both need a
// repaint.
void TSyntaxMemo::focusInEvent(QFocusEvent* event) {
  TCustomControl::focusInEvent(event);
  update();
}

void TSyntaxMemo::focusOutEvent(QFocusEvent* event) {
  TCustomControl::focusOutEvent(event);
  update();
}

// ---- painting ----

void TSyntaxMemo::ApplyStyle(QPainter& p, int style) const {
  // The low three bits are the class from ClassAt. The 8 means selected, which replaces the colour
  // but leaves bold and italic as they are.
  const int cls = style & 7;
  const StyleFont& f = cls == 2 ? CommentFont : cls == 3 ? KeywordFont : cls == 4 ? StringFont : TextFont;
  QFont font = this->font();
  font.setBold(f.bold);
  font.setItalic(f.italic);
  p.setFont(font);
  p.setPen(style & 8 ? SelTextColor : f.color);
}

// Moves x on by whole cells, whatever the width of the drawn text, so the next run starts exactly
// in its own cell.
void TSyntaxMemo::DrawRun(QPainter& p, int& x, int y, const QString& run, int style) const {
  ApplyStyle(p, style);
  const QColor back = style & 8 ? SelColor : palette().color(QPalette::Base);
  p.fillRect(QRect(x, y, run.size() * CellWidth, CellHeight), back);
  const int baseline = y + QFontMetrics(p.font()).ascent();
  if (MonoFont) {
    p.drawText(x, baseline, run);
  } else {
    // A proportional font still sits in the grid: each character at the left of its cell.
    for (int i = 0; i < run.size(); ++i) p.drawText(x + i * CellWidth, baseline, QString(run[i]));
  }
  x += run.size() * CellWidth;
}

void TSyntaxMemo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Base));
  // Goes one line further than fits whole, for the row cut off at the bottom.
  for (int i = TopLine; i <= TopLine + VisibleLines && i < LineList.size(); ++i) {
    int x = 2;
    const int y = (i - TopLine) * CellHeight;
    const QString& line = LineList[i];
    int style = 0;
    QString run;
    const int last = std::min<int>(line.size(), LeftCol + VisibleCols);
    for (int col = LeftCol + 1; col <= last; ++col) {
      // Characters of equal style are gathered and drawn when the style changes: "if a" in script
      // has the classes 3, 3, 0, 0 and makes two runs.
      const int s = ClassAt(col, i + 1) | (Selected(col, i + 1) ? 8 : 0);
      if (s != style && !run.isEmpty()) {
        DrawRun(p, x, y, run, style);
        run.clear();
      }
      style = s;
      run += line[col - 1];
    }
    // The rest of the line joins the last run in its style, so that a column cut by the right edge
    // is not left empty.
    if (line.size() > last && last >= LeftCol) run += line.mid(last, MaxLineLength);
    if (!run.isEmpty()) DrawRun(p, x, y, run, style);
    // A selected line break shows the selection to the right edge.
    if (i + 1 < LineList.size() && Selected(1, i + 2)) {
      const int blanks = VisibleCols - int(line.size()) - LeftCol + 3;
      if (blanks > 0) DrawRun(p, x, y, QString(blanks, QLatin1Char(' ')), (style & 7) | 8);
    }
  }
  // Drawn after the lines, whose backgrounds would otherwise cover it.
  if (hasFocus()) {
    const int cx = (CaretCol - LeftCol - 1) * CellWidth + 2, cy = (CaretLine - TopLine - 1) * CellHeight;
    p.fillRect(QRect(cx, cy, 2, CellHeight), palette().color(QPalette::Text));
  }
  // The bar comes last and lies over whatever the bottom rows show.
  if (!ErrorText.isEmpty()) {
    QFont f(QStringLiteral("Sans Serif"));
    const int h = QFontMetrics(f).height();
    const QRect bar(0, height() - h - 6, width(), h + 6);
    p.fillRect(bar, Qt::red);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(6, height() - 5 - h + QFontMetrics(f).ascent(), ErrorText);
  }
}

}  // namespace report::designer
