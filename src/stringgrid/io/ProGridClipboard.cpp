// Cut, copy and paste: the text, rich-text and cell-stream clipboard forms, the keys that run
// them, pasting of tab-delimited text and the smart fill of a selection with a value or series.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include "platform/ui/Dialogs.h"
#include "stringgrid/CellStream.h"
#include "stringgrid/GridUnit.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"
#include "stringgrid/io/RichText.h"

namespace stringgrid {

namespace {

// A copy of what the clipboard holds now, so one more format can be added beside it.
QMimeData* CopyOfClipboard() {
  // The new object belongs to the caller until it is passed to setMimeData, where the clipboard
  // takes ownership. With nothing on the clipboard it comes back empty, and the one extra format
  // can still be added to it.
  auto* copy = new QMimeData;
  if (const QMimeData* now = QApplication::clipboard()->mimeData()) {
    for (const QString& f : now->formats()) copy->setData(f, now->data(f));
  }
  return copy;
}

}  // namespace

// Starts from the display text or the raw text, then strips markup that the settings don't want
// saved, and gives OnSaveCell the last word on the result. HTML is tested first, and the rich-text
// step runs just when the HTML step did not. CopyCellText passes a real column index here, not a
// displayed one.
QString TProStringGrid::CellTextForSaving(int col, int row) const {
  QString t;
  if (IoSavesDisplayText) GetDisplayText(col, row, t);
  else t = ReadRawCellText(col, row);
  bool state = false;
  // A check box whose cell holds no text would otherwise be saved as an empty string, so its state
  // is spelled out with the cell's own true or false text.
  if (t.isEmpty() && GetCellType(col, row) == ctCheckBox && GetCheckBoxState(col, row, state)) {
    t = state ? GetCheckTrue(col, row) : GetCheckFalse(col, row);
  }
  if (!IoKeepsHtmlTags && DetectCellTextKind(t, true) == ctkHtml) t = HtmlToPlainText(t);
  else if (!IoKeepsRtf && IsRichText(t)) t = RichTextToPlain(t);
  if (OnSaveCell) OnSaveCell(const_cast<TProStringGrid*>(this), col, row, t);
  return t;
}

// Grows the selection so that a merged cell at its top-left or bottom-right corner is taken whole.
// The first corner can move just up and left, the second just down and right. A selection with a
// negative left or top is left alone.
void TProStringGrid::ExpandSelectionToMergedCells() {
  QRect s = SelectedCells();
  if (s.left() < 0 || s.top() < 0) return;
  bool changed = false;
  const QPoint tl = BaseCell(s.left(), s.top());
  if (IsMergedCell(s.left(), s.top())) {
    if (tl.x() < s.left()) s.setLeft(tl.x());
    if (tl.y() < s.top()) s.setTop(tl.y());
    changed = true;
  }
  if (IsMergedCell(s.right(), s.bottom())) {
    // CellSpan counts the cells beyond the base cell, so a base at column 2, row 3 with span (1,
    // 2) reaches column 3, row 5. A negative span counts as 0, and max keeps a selection that
    // already reaches further.
    const QPoint br = BaseCell(s.right(), s.bottom());
    const QPoint span = CellSpan(br.x(), br.y());
    s.setRight(std::max(s.right(), br.x() + std::max(0, span.x())));
    s.setBottom(std::max(s.bottom(), br.y() + std::max(0, span.y())));
    changed = true;
  }
  if (changed) SetSelectedCells(s);
}

// Takes displayed coordinates. Fixed cells are never part of the selection; after that, row marks
// take precedence over column marks, and the plain rectangle counts when neither mode is on.
bool TProStringGrid::CellInSelection(int col, int row) const {
  if (col < FixedCols() || row < FixedRows()) return false;
  if (MouseActions.DisjunctRowSelect) return RowDisjunctSelected(MarkedRowIndex(row));
  if (MouseActions.DisjunctColSelect) return ColDisjunctSelected(col);
  return SelectedCells().contains(col, row);
}

// The row whose disjunct-selection flag stands for a displayed row.
int TProStringGrid::MarkedRowIndex(int row) const {
  // With RowSelectPersistent the marks are looked up by real row, otherwise by displayed row. Code
  // that reads or sets a row mark has to go through this index, or it would reach the flag of
  // another row.
  return MouseActions.RowSelectPersistent ? RealRowIndex(row) : row;
}

// A multi-line text travels quoted: with vertical tabs for its line ends when asked, else
// with its CRs dropped.
QString TProStringGrid::QuoteForClipboard(QString t) const {
  if (QuoteMultilineClipboardCells && CountTextLines(t, Multilinecells) > 1) {
    t.replace(QLatin1String("\r\n"), QString(QChar(11)));
    return '"' + t + '"';
  }
  // PasteTextAt ends a line at CR, so a CR left in the text would split the cell in two when
  // pasted. Dropping it turns "a", CR, LF, "b" into a quoted text with a lone LF, which stays in
  // one cell.
  if (t.contains('\r')) {
    t.remove('\r');
    return '"' + t + '"';
  }
  return t;
}

QString TProStringGrid::CopyCellText(int col, int row) const {
  QString t = CellTextForSaving(RealColIndex(col), row);
  // A closing tag is what marks the text as HTML here, so a plain "a<b" passes through unchanged.
  // Rich text is looked for just when this test fails.
  if (!Navigation.CopyHTMLTagsToClipboard && t.contains(QLatin1String("</"))) {
    t = HtmlToPlainText(ReadCellText(col, row));
  } else if (IsRichText(t)) {
    t = RichTextToPlain(ReadCellText(col, row));
  }
  return QuoteForClipboard(t);
}

// Builds tab-separated text from the range, with the unmarked rows or columns left out when
// disjunct is set. If both mark modes are on, the column marks decide. CopyOrigin is remembered
// because a later paste reports it to PastedHook as the place the cells came from.
void TProStringGrid::CopyRectToClipboard(const QRect& cells, bool disjunct) {
  const QRect r = cells.normalized();
  EditStoredFirst stored(*this, r);
  CopyOrigin = r.topLeft();
  SaveProgressHook(0, -1);
  const bool byRow = disjunct && MouseActions.DisjunctRowSelect && !MouseActions.DisjunctColSelect;
  const bool byCol = disjunct && MouseActions.DisjunctColSelect;
  QString out;
  for (int row = r.top(); row <= r.bottom(); ++row) {
    SaveProgressHook(1, row);
    if (byRow && !RowDisjunctSelected(MarkedRowIndex(row))) continue;
    QStringList line;
    for (int c = r.left(); c <= r.right(); ++c) {
      if (!byCol || ColDisjunctSelected(c)) line << CopyCellText(c, row);
    }
    out += line.join('\t');
    // With several rows in the range each copied line ends in CR LF, the last one included; a
    // single row gets no line end. PasteTextAt counts the empty piece after a final line end, and
    // SmartFill's arithmetic relies on that.
    if (r.height() > 1) out += QLatin1String("\r\n");
  }
  SaveProgressHook(2, -1);
  auto* mime = new QMimeData;
  mime->setText(out);
  // The text has to go first, since setMimeData replaces the whole clipboard. The two calls below
  // copy what is there and add their format to it, so putting the text later would wipe them out.
  QApplication::clipboard()->setMimeData(mime);
  if (Navigation.AllowRTFClipboard) PutCellRtfOnClipboard(r.left(), r.top());
  if (Navigation.AllowFmtClipboard) PutCellFormatOnClipboard(r);
}

void TProStringGrid::PutCellRtfOnClipboard(int col, int row) {
  EditStoredFirst stored(*this, QRect(col, row, 1, 1));
  const QString t = ReadCellText(col, row);
  // Returning before the copy is made leaves the clipboard as it was when the cell holds no rich
  // text.
  if (!IsRichText(t)) return;
  QMimeData* mime = CopyOfClipboard();
  mime->setData(RichTextFormat(), t.toUtf8());
  QApplication::clipboard()->setMimeData(mime);
}

void TProStringGrid::PutCellFormatOnClipboard(const QRect& cells) {
  EditStoredFirst stored(*this, cells.normalized());
  QMimeData* mime = CopyOfClipboard();
  mime->setData(CellsClipboardFormat(), WriteCellStream(cells));
  QApplication::clipboard()->setMimeData(mime);
}

// Widens the selection over merged cells before the edit is stored and the range is read, so the
// copy covers whole merged cells. When AllowFmtClipboard is on, the selection rectangle is copied
// even if rows or columns are marked.
void TProStringGrid::CopySelectionToClipboard() {
  ExpandSelectionToMergedCells();
  EditStoredFirst stored(*this, SelectedCells());
  if (!(MouseActions.DisjunctRowSelect || MouseActions.DisjunctColSelect) || Navigation.AllowFmtClipboard) {
    CopyRectToClipboard(SelectedCells(), false);
  } else {
    // Scattered rows or columns: the flags pick them out of the whole saved range.
    CopyRectToClipboard(QRect(QPoint(FirstSavedCol(), FirstSavedRow()), QPoint(LastSavedCol(), LastSavedRow())), true);
  }
  // PastedHook receives this flag with each paste. CutSelectionToClipboard calls this method and
  // therefore has to reset the flag after it, not before.
  LastClipboardWasCopy = true;
}

void TProStringGrid::CutSelectionToClipboard() {
  // Stored before the copy is taken: the clipboard and the cleared cell's undo step both hold
  // what was typed.
  EditStoredFirst stored(*this);
  CopySelectionToClipboard();
  if (MouseActions.DisjunctRowSelect || MouseActions.DisjunctColSelect) {
    // The marked rows (columns) are emptied as ClearSelection empties them: they stay in the
    // grid, and a group's header keeps the title its books take back when ungrouped.
    ClearSelection();
    LastClipboardWasCopy = false;
    viewport()->update();
    return;
  }
  const QRect sel = SelectedCells();
  // Groups the clearing of all the cells into one undo sequence. UndoRedo() can be null, so both
  // the start and the end are guarded.
  if (UndoRedo()) UndoRedo()->StartSequence();
  // The group rows in the range keep their titles (and their nodes), as ClearSelection leaves them.
  for (int c = sel.left(); c <= sel.right(); ++c) {
    const int rc = RealColIndex(c);
    for (int r = sel.top(); r <= sel.bottom(); ++r) {
      if (IsGroupRow(r) || (!IsCellEditable(rc, r) && !Navigation.AllowClipboardAlways)) continue;
      // Logged before the write, because the old text is read from the cell itself and would
      // already be gone afterwards.
      LogCellChange(rc, r, ReadCellText(rc, r), QString());
      WriteCellText(rc, r, QString());
    }
  }
  if (UndoRedo()) UndoRedo()->EndSequence();
  // The copy carried the cells' properties as well, so the cut frees them at the source. It goes
  // row by row so that group rows can be left out.
  if (Navigation.AllowFmtClipboard) {
    for (int r = sel.top(); r <= sel.bottom(); ++r)
      if (!IsGroupRow(r)) FreeCellPropertiesRange(sel.left(), r, sel.right(), r);
  }
  UpdateFooterCalc(-1);
  LastClipboardWasCopy = false;
  viewport()->update();
}

// Tries the richest form first: the cell stream, then rich text, then plain text. The result is
// the count SmartFill works from: columns times rows for a stream, the pieces for text, and 0 for
// rich text or an empty clipboard, which makes SmartFill fill nothing.
int TProStringGrid::PasteFromClipboardAt(int col, int row) {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime) return 0;
  if (UsesCellClipboardFormat() && mime->hasFormat(CellsClipboardFormat())) {
    const QByteArray bytes = mime->data(CellsClipboardFormat());
    BeforePasteHook();
    int cols = 0, rows = 0;
    qint32 id = 0;
    try {
      // The stream is parsed here for its size and ID before the grid is touched, so damaged data
      // that fails at this point changes no cell and adds no row.
      const std::vector<cellstream::Object> objects = cellstream::ReadAll(bytes);
      if (!objects.empty()) {
        cols = static_cast<int>(objects[0].props.value("ColCount").toLongLong());
        rows = static_cast<int>(objects[0].props.value("RowCount").toLongLong());
        id = static_cast<qint32>(objects[0].props.value("ID").toLongLong());
      }
    } catch (const std::exception&) {
      // BeforePasteHook has already run, so its counterpart is called before the error leaves.
      // PasteSelectionFromClipboard turns the exception into a warning.
      AfterPasteHook();
      throw EProGridReadError("Damaged cell stream on the clipboard");
    }
    // Makes room before the cells are read in. Three columns pasted at column 4 of a six-column
    // grid need 7, so the grid grows to 7 columns.
    if (cols + col >= ColCount() && Navigation.AllowClipboardColGrow) SetColCount(cols + col);
    if (rows + row >= RowCount() && Navigation.AllowClipboardRowGrow) SetRowCount(rows + row);
    ReadCellStream(QPoint(col, row), bytes);
    // The stream's ID is compared with the low 31 bits of this grid's address. On a match
    // PastedHook gets CopyOrigin as the source, otherwise (-1, -1), since an origin in another
    // grid means nothing here.
    const bool same = id == static_cast<qint32>(reinterpret_cast<quintptr>(this) & 0x7FFFFFFF);
    PastedHook(same ? CopyOrigin : QPoint(-1, -1), QRect(QPoint(col, row), QPoint(col + cols - 1, row + rows - 1)),
               LastClipboardWasCopy);
    AfterPasteHook();
    return cols * rows;
  }
  if (Navigation.AllowRTFClipboard && mime->hasFormat(RichTextFormat())) {
    const QString rtf = QString::fromUtf8(mime->data(RichTextFormat()));
    if (IsCellEditable(RealColIndex(col), row)) PasteCellText(col, row, rtf);
    return 0;
  }
  if (mime->hasText()) return PasteTextAt(col, row, mime->text());
  return 0;
}

// Returns the widest line's cell count in x and the number of non-empty lines less one in y. "a",
// tab, "b", CR LF, "c", CR LF gives (2, 1). OleTextDropped adds the one back to get its line
// count.
QPoint TProStringGrid::TextBlockSize(const QString& text) const {
  int cols = 0, rows = 0;
  const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QStringLiteral("\r")).split('\r');
  for (const QString& line : lines) {
    if (line.isEmpty()) continue;
    cols = std::max(cols, static_cast<int>(line.count('\t')) + 1);
    ++rows;
  }
  return QPoint(cols, std::max(0, rows - 1));
}

// Takes a displayed column and works on the real one. The change is logged while the old text can
// still be read. A check box is set by comparing the text with CheckTrueText, so any other text
// unchecks it. When the two indexes differ, the displayed cell is repainted explicitly.
void TProStringGrid::PasteCellText(int col, int row, const QString& text) {
  const int rc = RealColIndex(col);
  LogCellChange(rc, row, ReadCellText(rc, row), text);
  if (IsCheckBoxCell(rc, row)) SetCheckBoxState(rc, row, text == CheckTrueText);
  else WriteCellText(rc, row, text);
  if (rc != col) RepaintCell(col, row);
}

// Asks the paste event whether the cell may be written; the handler may also replace the value.
// Text that starts with a bar and a backslash is decoded for the wide event and encoded again
// afterwards, and the ordinary event is then not raised. With no handler the cell is allowed.
bool TProStringGrid::AllowPastedCell(int col, int row, QString& value) {
  bool allow = true;
  if (value.startsWith(QLatin1String("|\\"))) {
    QString wide = CellTextToWide(value);
    if (const TBeforeCellPasteWideEvent& ask = OnClipboardBeforePasteWideCell) ask(this, col, row, wide, allow);
    value = WideToCellText(wide);
  } else if (const TBeforeCellPasteEvent& ask = OnClipboardBeforePasteCell) {
    ask(this, col, row, value, allow);
  }
  return allow;
}

// Returns the number of pieces in the text, whether or not they were written, plus one for a final
// line end: two lines of two cells, each closed by CR LF, give 5. The cells really written are
// counted in pasteWritten_, which OleTextDropped reads. That counter is reset before the early
// returns, so a refused paste leaves it at 0.
int TProStringGrid::PasteTextAt(int col, int row, const QString& text) {
  pasteWritten_ = 0;
  if (col < 0 || row < 0) return 0;
  if (!(GridOptions() & grid::goEditing) && !Navigation.AllowClipboardAlways && !MouseActions.RangeSelectAndEdit) return 0;
  // A group's header and summary rows hold the titles its books take back when ungrouped: the
  // lines go to the books' rows and pass over them.
  row = BookRowFrom(row);
  if (UndoRedo()) UndoRedo()->StartSequence();
  int count = 0, r = row, lastCol = col, lastRow = row;
  qsizetype pos = 0;
  const qsizetype n = text.size();
  while (pos <= n) {
    // A line ends at CR (with the LF after it); a lone LF stays inside its cell.
    qsizetype end = text.indexOf('\r', pos);
    const bool hasEnd = end >= 0;
    if (!hasEnd) end = n;
    const QString line = text.mid(pos, end - pos);
    pos = end + 1;
    if (hasEnd && pos < n && text[pos] == '\n') ++pos;
    LoadProgressHook(3, r);
    const QStringList cells = line.split('\t');
    int c = col;
    for (int i = 0; i < cells.size(); ++i, ++c) {
      QString v = cells[i];
      // A line feed inside a piece marks a multi-line cell, so its enclosing quotes are taken off.
      // The closing quote goes just when no other quote comes before it, which leaves text with
      // quotes in the middle untouched at its end.
      if (v.contains('\n')) {
        if (v.startsWith('"')) v.remove(0, 1);
        const qsizetype q = v.indexOf('"');
        if (q >= 0 && q == v.size() - 1) v.chop(1);
        VerticalTabsToLineBreaks(v);
      }
      // An empty last piece is written just when a line end follows it. "a" and a tab leaves the
      // next cell as it is, while "a", a tab and CR LF empties that cell.
      const bool last = i == cells.size() - 1;
      if (InGrid(c, r) && (IsCellEditable(RealColIndex(c), r) || Navigation.AllowClipboardAlways) &&
          (!last || hasEnd || !v.isEmpty())) {
        if (AllowPastedCell(c, r, v)) {
          PasteCellText(c, r, v);
          ++pasteWritten_;
        }
        lastCol = std::max(lastCol, c);
        lastRow = std::max(lastRow, r);
      }
      ++count;
      // Adds one column when another piece is waiting and this one sits in the last column: at
      // column 4 of 5 the count becomes 6. Growing here puts the next piece inside the grid when
      // InGrid tests it.
      if (c + 1 >= ColCount() && i + 1 < cells.size() && Navigation.AllowClipboardColGrow) SetColCount(c + 2);
    }
    if (pos >= n) {
      if (hasEnd) ++count;  // the empty piece after a final line end
      break;
    }
    r = BookRowFrom(r + 1);
    // A visible footer in the fsFixedLastRow style occupies the last row, so growth starts one row
    // earlier. With 10 rows the limit is 9, and reaching row 9 already adds a row.
    const int limit = RowCount() - (FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow ? 1 : 0);
    if (r >= limit && Navigation.AllowClipboardRowGrow) SetRowCount(RowCount() + 1);
  }
  if (UndoRedo()) UndoRedo()->EndSequence();
  PastedHook(CopyOrigin, QRect(QPoint(col, row), QPoint(lastCol, lastRow)), LastClipboardWasCopy);
  CellsChanged(QRect(QPoint(RealColIndex(col), row), QPoint(RealColIndex(lastCol), lastRow)));
  return count;
}

// Spreads what was just pasted over the rest of the selection. One piece is repeated in each cell;
// two or more in a single row or column are continued as a series of dates, times or numbers, or
// repeated as a block. It reads the first values back from the grid, so it has to run after the
// paste.
void TProStringGrid::SmartFill(int count) {
  const QRect sel = SelectedCells();
  const int n = sel.width() * sel.height();
  // A text with a final line end counts one piece too many, so count - 1 equal to the number of
  // cells means that the selection is already full. Three copied rows pasted on three cells give 4
  // and end here.
  if (!Navigation.AllowSmartClipboard || count - 1 == n) return;
  // A grouped grid's header and summary rows keep their titles: the fill passes over them.
  auto mayWrite = [&](int c, int r) {
    return !IsGroupRow(r) && (IsCellEditable(RealColIndex(c), r) || Navigation.AllowClipboardAlways);
  };
  // The value is taken by copy, so a handler that changes it affects that cell alone. The top-left
  // cell is written without asking the event.
  auto put = [&](int c, int r, QString v) {
    if (!mayWrite(c, r)) return;
    if ((c != sel.left() || r != sel.top()) && !AllowPastedCell(c, r, v)) return;
    PasteCellText(c, r, v);
  };
  BeforePasteHook();
  if (count == 1 && n > 1) {
    QString v = ReadCellText(RealColIndex(sel.left()), sel.top());
    bool state = false;
    // PasteCellText sets a check box by its text, so the source's state is turned into
    // CheckTrueText or CheckFalseText before it is spread.
    if (IsCheckBoxCell(RealColIndex(sel.left()), sel.top()) && GetCheckBoxState(RealColIndex(sel.left()), sel.top(), state)) {
      v = state ? CheckTrueText : CheckFalseText;
    }
    for (int c = sel.left(); c <= sel.right(); ++c) {
      for (int r = sel.top(); r <= sel.bottom(); ++r) put(c, r, v);
    }
    PastedHook(CopyOrigin, QRect(sel.topLeft(), QSize(1, 1)), true);
  }
  AfterPasteHook();
  // A series needs at least two pieces and a selection one cell wide or one cell high. Other cases
  // finish here, after the hooks and the footer.
  if (count < 2 || (sel.width() != 1 && sel.height() != 1)) {
    LoadProgressHook(2, -1);
    RecalcFooter();
    return;
  }
  const bool column = sel.width() == 1;
  const QString first = ReadCellText(RealColIndex(sel.left()), sel.top());
  const QString second = column ? ReadCellText(RealColIndex(sel.left()), sel.top() + 1)
                                : ReadCellText(RealColIndex(sel.left() + 1), sel.top());
  const TextLocale loc = TextLocale::Current();
  auto isTime = [](const QString& t) { return t.contains(':'); };
  auto isDateTime = [&](const QString& t) { return LooksLikeDate(t, loc) || isTime(t); };
  // Accepts just the forms listed. Values without a date are pinned to one common day, so the
  // difference between two times lies in the clock alone. Anything else throws before the series
  // has written a cell, and the catch below ends the fill.
  auto toDateTime = [](const QString& t) {
    const QString s = t.trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "HH:mm:ss", "HH:mm"}) {
      QDateTime d = QDateTime::fromString(s, QLatin1String(f));
      if (d.isValid()) {
        if (!s.contains('-')) d.setDate(QDate(1899, 12, 30));
        return d;
      }
    }
    throw std::invalid_argument("not a date");
  };
  try {
    if (isDateTime(first) && isDateTime(second)) {
      QDateTime d = toDateTime(first);
      const QDateTime d2 = toDateTime(second);
      const qint64 stepSecs = d.secsTo(d2);
      const int dy = d2.date().year() - d.date().year(), dm = d2.date().month() - d.date().month(),
                dd = d2.date().day() - d.date().day();
      const bool hasDate = LooksLikeDate(first, loc);
      // When both values share the same day the step is counted in seconds: 08:00 and 08:30
      // continue with 09:00:00, and 22:00 and 23:00 continue with 00:00:00. Otherwise
      // NextSeriesDate works from the year, month and day differences, and the time of day stays
      // that of the first value.
      const bool onlyTimeStep = dy == 0 && dm == 0 && dd == 0;
      for (int c = sel.left(); c <= sel.right(); ++c) {
        for (int r = sel.top(); r <= sel.bottom(); ++r) {
          QString v = hasDate ? d.date().toString(QStringLiteral("yyyy-MM-dd")) : d.time().toString(QStringLiteral("HH:mm:ss"));
          if (hasDate && isTime(first)) v += ' ' + d.time().toString(QStringLiteral("HH:mm:ss"));
          put(c, r, v);
          if (onlyTimeStep) d = d.addSecs(stepSecs);
          else d = QDateTime(NextSeriesDate(dy, dm, dd, static_cast<int>(d.date().daysTo(d2.date())), d.date()), d.time());
        }
      }
    } else if (!first.contains(loc.decimal) && !second.contains(loc.decimal)) {
      bool ok1 = false, ok2 = false;
      const long long a = first.toLongLong(&ok1), b = second.toLongLong(&ok2);
      if (!ok1 || !ok2) {
        // Not a series: the pasted block repeats down the column or along the row.
        if (column) {
          // The text of a copied column ends in a line end, so count is one more than the block's
          // length. For "a" and "b" it is 3, and the third cell reads the first. Later cells read
          // ones already filled, which carries the pattern on to the end.
          for (int r = sel.top() + count - 1; r <= sel.bottom(); ++r) {
            put(sel.left(), r, ReadCellText(RealColIndex(sel.left()), r - (count - 1)));
          }
        } else {
          for (int c = sel.left() + count; c <= sel.right(); ++c) put(c, sel.top(), ReadCellText(RealColIndex(c - count), sel.top()));
        }
      } else {
        // The step is the second value less the first, so 2 and 4 continue with 6 and 8. It is
        // added in the loop header, so a cell that put skips still uses up its number.
        long long v = a;
        for (int c = sel.left(); c <= sel.right(); ++c) {
          for (int r = sel.top(); r <= sel.bottom(); ++r, v += b - a) put(c, r, QString::number(v));
        }
      }
    } else {
      // Reached when either value contains the locale's decimal sign. The text is normalised
      // before conversion, and the series steps by the difference: 1 and 1.5 continue with 2 and
      // 2.5.
      bool f1 = false, f2 = false;
      const double x = NormalizeNumberText(first).toDouble(&f1), y = NormalizeNumberText(second).toDouble(&f2);
      if (!f1 || !f2) throw std::invalid_argument("not a number");
      double v = x;
      for (int c = sel.left(); c <= sel.right(); ++c) {
        for (int r = sel.top(); r <= sel.bottom(); ++r, v += y - x) put(c, r, FormatFloat(v));
      }
    }
  } catch (const std::exception&) {
    // A series that stops converting ends the fill quietly.
  }
  LoadProgressHook(2, -1);
  RecalcFooter();
}

// Pastes at the selection's top-left cell, or from the first non-fixed column when whole rows are
// selected, and passes the piece count to SmartFill. The selection is widened first, so that paste
// and fill work on the same range.
int TProStringGrid::PasteText(const QString& text) {
  LoadProgressHook(0, -1);
  ExpandSelectionToMergedCells();
  const QRect sel = SelectedCells();
  EditStoredFirst stored(*this, sel);  // the fill reads the cells of the selection
  const int col = (GridOptions() & grid::goRowSelect) ? FixedCols() : sel.left();
  const int count = PasteTextAt(col, sel.top(), text);
  SmartFill(count);
  return count;
}

void TProStringGrid::PasteSelectionFromClipboard() {
  LoadProgressHook(0, -1);
  ExpandSelectionToMergedCells();
  const QRect sel = SelectedCells();
  EditStoredFirst stored(*this, sel);  // the fill reads the cells of the selection
  const int col = (GridOptions() & grid::goRowSelect) ? FixedCols() : sel.left();
  // A damaged stream throws before SmartFill is entered, so after the warning nothing is filled.
  try {
    SmartFill(PasteFromClipboardAt(col, sel.top()));
  } catch (const EProGridReadError&) {
    platform::ui::Warn(QStringLiteral("剪贴板上的单元格数据已损坏，未粘贴。"), this);
  }
}

// Produces the text that a drag carries. With marked rows it scans all the non-fixed rows and
// keeps the marked ones, whatever the selection rectangle covers. Multi-line cells are quoted as
// they are for the clipboard.
QString TProStringGrid::SelectionAsText() const {
  QRect r = SelectedCells();
  if ((GridOptions() & grid::goRowSelect) && DragDropSettings.OleEntireRows) {
    r.setLeft(0);
    r.setRight(ColCount() - 1);
  }
  if (MouseActions.DisjunctRowSelect) {
    r.setTop(FixedRows());
    r.setBottom(RowCount() - 1);
  }
  EditStoredFirst stored(*this, r);
  QString out;
  bool first = true;
  for (int row = r.top(); row <= r.bottom(); ++row) {
    if (MouseActions.DisjunctRowSelect && !RowDisjunctSelected(MarkedRowIndex(row))) continue;
    // The line end goes between rows, not after the last one, unlike in CopyRectToClipboard. The
    // flag is needed because the first row written need not be the first row scanned.
    if (!first) out += QLatin1String("\r\n");
    first = false;
    QStringList cells;
    for (int c = r.left(); c <= r.right(); ++c) {
      QString t = ReadCellText(c, row);
      if (IsRichText(t)) t = RichTextToPlain(t);
      cells << QuoteForClipboard(t);
    }
    out += cells.join('\t');
  }
  return out;
}

}  // namespace stringgrid
