// The search bar's highlight is drawn over the cells, never written into them: whatever a cell
// holds ("<", "&", an entity's letters, a word that looks like a tag, markup of its own), it is
// drawn marked where it shows the text and keeps its value; a find meanwhile finds the text the
// cell shows, every editor opens on the text the cell shows, what is typed there is stored as
// typed, and an undo gives back the value. Rows out of sight, grouping, merging and retyping meet
// values only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <vector>

#include "stringgrid/ProColors.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/ProGridFooter.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

std::string S(const QString& t) { return t.toStdString(); }

// The search bar's highlight button, pressed with `mark` in its box, or let up.
void HighlightButton(TProStringGrid& g, const QString& mark) {
  g.SearchFooter.SetVisible(true);
  TSearchPanel* bar = g.SearchPanel();
  if (bar->Edit()->text() != mark) {
    bar->Edit()->clear();
    // Characters beyond ASCII arrive as key events that carry only their text.
    for (QChar c : mark) {
      if (c.unicode() < 128) {
        QTest::keyClicks(bar->Edit(), QString(c));
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(bar->Edit(), &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(bar->Edit(), &release);
    }
  }
  QTest::mouseClick(bar->HighlightButton(), Qt::LeftButton, {}, QPoint(10, 10));
}

// The pixels of a cell painted in the highlight's colour.
int HighlightPixels(TProStringGrid& g, int col, int row) {
  QApplication::processEvents();
  const QImage shot = g.viewport()->grab().toImage();
  const QRect r = g.CellRect(col, row) & shot.rect();
  const QColor hi = ToQColor(clHighlight);
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += shot.pixelColor(x, y) == hi;
  return n;
}

// A shelf of books under 书号, 价格 and 备注, in a grid tall enough to show them all.
void Books(TProStringGrid& g, const std::vector<std::pair<int, QString>>& books) {
  g.resize(520, 420);
  g.SetColCount(4);
  g.SetRowCount(static_cast<int>(books.size()) + 1);
  const char* headings[] = {"书号", "价格", "备注"};
  for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, 0, headings[c]);
  for (size_t i = 0; i < books.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    g.WriteCellText(1, r, QStringLiteral("#%1").arg(i + 1));
    g.WriteCellText(2, r, QString::number(books[i].first));
    g.WriteCellText(3, r, books[i].second);
  }
}

int ColOf(const TProStringGrid& g, const QString& heading) {
  for (int c = 0; c < g.ColCount(); ++c)
    if (g.ReadCellText(c, 0) == heading) return c;
  return -1;
}

// The rows shown, top down: a group's header as its title in brackets, a book as its number.
std::string Layout(const TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    if (!g.IsNodeRow(r)) {
      out << g.ReadCellText(ColOf(g, "书号"), r);
      continue;
    }
    QString title;
    for (int c = 1; c < g.ColCount() && title.isEmpty(); ++c) title = g.ReadCellText(c, r);
    out << "[" + title + "]";
  }
  return S(out.join(' '));
}

// Every cell's text as stored, with the span of a merged one, row by row.
std::string Cells(const TProStringGrid& g) {
  QStringList out;
  for (int r = 0; r < g.RowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < g.ColCount(); ++c) {
      const QPoint span = g.CellSpan(c, r);
      row << g.ReadRawCellText(c, r) + (span != QPoint(0, 0) ? QString("[%1x%2]").arg(span.x()).arg(span.y()) : QString());
    }
    out << row.join('|');
  }
  return S(out.join('\n'));
}

// The texts a highlight of "1" marks, and what the cell shows of each.
const struct Text {
  const char* cell;
  const char* shown;
} kTexts[] = {
    {"价<50 & 1", "价<50 & 1"},   {"a<b>1", "a<b>1"},       {"1 &lt;x&gt;", "1 &lt;x&gt;"}, {"x&amp;1", "x&amp;1"},
    {"1 > 0 & 2 < 3", "1 > 0 & 2 < 3"}, {"<B>粗</B> 1&amp;2", "粗 1&2"}, {"a<HI 1", "a<HI 1"},
};

}  // namespace

TEST(FindMarks, TheHighlightIsDrawnOverTheTextsAndComesOffWhole) {
  EditingGrid e(4, 10);
  TProStringGrid& g = e.grid;
  g.resize(520, 420);
  g.SetColWidths(1, 200);
  for (size_t i = 0; i < std::size(kTexts); ++i) g.WriteCellText(1, static_cast<int>(i) + 1, kTexts[i].cell);
  HighlightButton(g, "1");
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    SCOPED_TRACE(kTexts[i].cell);
    const int r = static_cast<int>(i) + 1;
    EXPECT_EQ(S(g.ReadRawCellText(1, r)), kTexts[i].cell);
    EXPECT_TRUE(g.DrawnCellText(1, r).contains("<HI>1</HI>")) << S(g.DrawnCellText(1, r));
    EXPECT_GT(HighlightPixels(g, 1, r), 0);
  }
  // Sought while highlighted, a text is found where its cell shows it.
  EXPECT_EQ(g.FindFirst("<50 &", FindIgnoreTags), QPoint(1, 1));
  EXPECT_EQ(g.FindFirst("0 & 2", 0), QPoint(1, 5));
  HighlightButton(g, "1");
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    const int r = static_cast<int>(i) + 1;
    EXPECT_EQ(S(g.DrawnCellText(1, r)), kTexts[i].cell);
    EXPECT_EQ(HighlightPixels(g, 1, r), 0) << kTexts[i].cell;
  }
  // The program's calls: a second text is highlighted beside the first, and a range taken out of
  // them is drawn as it stands while the rest stays marked.
  g.MarkTextInGrid(false, false, "1");
  g.MarkTextInGrid(false, false, "&");
  EXPECT_TRUE(g.DrawnCellText(1, 6).contains("<HI>1</HI>")) << S(g.DrawnCellText(1, 6));
  EXPECT_TRUE(g.DrawnCellText(1, 6).contains("<HI>&amp;</HI>")) << S(g.DrawnCellText(1, 6));
  g.UnmarkTextInRange("HI", 3, 1, 1, 1);
  EXPECT_EQ(S(g.DrawnCellText(1, 1)), kTexts[0].cell);
  EXPECT_TRUE(g.DrawnCellText(1, 5).contains("<HI>&amp;</HI>")) << S(g.DrawnCellText(1, 5));
  g.UnmarkTextInGrid(false);
  for (size_t i = 0; i < std::size(kTexts); ++i) EXPECT_EQ(S(g.DrawnCellText(1, static_cast<int>(i) + 1)), kTexts[i].cell);
}

// A range highlighted by the program goes with its cell wherever a sort puts it, and covers what
// is typed there later.
TEST(FindMarks, ARangesHighlightFollowsItsCells) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  Books(g, {{30, "甲一"}, {10, "甲二"}, {20, "甲三"}});
  const int col = ColOf(g, "备注");
  g.MarkTextInRange("甲", "HI", 1, col, 1, col, false);
  g.SortByColumn(ColOf(g, "价格"), true);
  ASSERT_EQ(S(g.ReadCellText(col, 3)), "甲一");
  EXPECT_EQ(S(g.DrawnCellText(col, 3)), "<HI>甲</HI>一");
  EXPECT_EQ(S(g.DrawnCellText(col, 1)), "甲二");
  EXPECT_GT(HighlightPixels(g, col, 3), 0);
  EXPECT_EQ(HighlightPixels(g, col, 1), 0);
  g.WriteCellText(col, 3, "乙甲");
  EXPECT_EQ(S(g.DrawnCellText(col, 3)), "乙<HI>甲</HI>");
}

// F2 on a highlighted cell shows what the cell shows; Enter untouched keeps it; End, 9, Enter
// stores what was typed, also once the highlight is off.
TEST(FindMarks, EveryEditorOpensOnTheShownTextAndStoresWhatIsTyped) {
  for (const Text& t : kTexts) {
    SCOPED_TRACE(t.cell);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    g.WriteCellText(1, 1, t.cell);
    HighlightButton(g, "1");
    e.Open(1, 1, edNormal);
    ASSERT_TRUE(g.EditMode());
    EXPECT_EQ(S(g.InplaceEditor()->text()), t.shown);
    e.Key(Qt::Key_Return);
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), t.cell);
    e.Open(1, 1, edNormal);
    e.Key(Qt::Key_End);
    e.Type("9");
    e.Key(Qt::Key_Return);
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), std::string(t.shown) + "9");
    HighlightButton(g, "1");
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), std::string(t.shown) + "9");
    // A spin with the cell's markup shown (EditWithTags) still opens without the highlight.
    g.WriteCellText(1, 2, "11");
    HighlightButton(g, "1");
    g.EditWithTags = true;
    e.Open(1, 2, edSpinEdit);
    e.Key(Qt::Key_Up);
    e.Key(Qt::Key_Return);
    EXPECT_EQ(S(g.ReadRawCellText(1, 2)), "12");
    g.EditWithTags = false;
  }
}

// 11 highlighted for 1, typed over with 5; the highlight off, or still on: Undo gives 11 back, with
// no mark, and the log holds no mark either.
TEST(FindMarks, AnUndoGivesBackTheValueNeverTheMarks) {
  for (const bool off : {true, false}) {
    SCOPED_TRACE(off ? "highlight off before the undo" : "highlight on");
    EditingGrid e;
    TProStringGrid& g = e.grid;
    TProGridUndoRedo log;
    g.SetUndoRedo(&log);
    g.WriteCellText(1, 1, "11");
    g.WriteCellText(1, 2, "a<1>");
    HighlightButton(g, "1");
    for (const int row : {1, 2}) {
      e.Open(1, row, edNormal);
      e.Key(Qt::Key_A, Qt::ControlModifier);
      e.Type("5");
      e.Key(Qt::Key_Return);
    }
    if (off) HighlightButton(g, "1");
    log.Undo();
    log.Undo();
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "11");
    EXPECT_EQ(S(g.ReadRawCellText(1, 2)), "a<1>");
    for (const TUndoRedoItem& item : log.Items()) {
      EXPECT_FALSE(item.OrigValue.contains("HI>")) << S(item.OrigValue);
      EXPECT_FALSE(item.Value.contains("HI>")) << S(item.Value);
    }
    log.Redo();
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "5");
    g.SetUndoRedo(nullptr);
  }
}

// A plain text holding the tag's letters, typed so: a highlight (matching it or not) leaves them,
// the editor opens on them, and an undo and a redo write them back.
TEST(FindMarks, ATypedTagOfTheHighlightsNameIsTheUsersText) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  TProGridUndoRedo log;
  g.SetUndoRedo(&log);
  g.WriteCellText(1, 1, "x<HI>y");
  g.WriteCellText(1, 2, "a<HI>1");
  g.WriteCellText(1, 3, "21");
  HighlightButton(g, "1");
  EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "x<HI>y");
  EXPECT_EQ(g.FindFirst("<HI>1", 0), QPoint(1, 2));
  e.Open(1, 2, edNormal);
  EXPECT_EQ(S(g.InplaceEditor()->text()), "a<HI>1");
  e.Key(Qt::Key_Escape);
  HighlightButton(g, "1");
  EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "x<HI>y");
  EXPECT_EQ(S(g.ReadRawCellText(1, 2)), "a<HI>1");
  e.Open(1, 3, edNormal);
  e.Key(Qt::Key_A, Qt::ControlModifier);
  e.Type("p<HI>q");
  e.Key(Qt::Key_Return);
  log.Undo();
  EXPECT_EQ(S(g.ReadRawCellText(1, 3)), "21");
  log.Redo();
  EXPECT_EQ(S(g.ReadRawCellText(1, 3)), "p<HI>q");
  g.SetUndoRedo(nullptr);
}

// While highlighted, a column's numbers still add up, and a file or the clipboard gets the values.
TEST(FindMarks, TheValuesGoOutWithoutTheMarks) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  g.WriteCellText(1, 1, "12");
  g.WriteCellText(1, 2, "21");
  g.WriteCellText(1, 3, "价<50 & 1");
  HighlightButton(g, "1");
  ASSERT_TRUE(g.DrawnCellText(1, 1).contains("<HI>"));
  EXPECT_EQ(g.ColumnSum(1, 1, 2), 33);
  EXPECT_EQ(g.ReadCellInteger(1, 2), 21);
  EXPECT_EQ(S(g.CellTextForSaving(1, 3)), "价<50 & 1");
  const QString file = QDir::temp().filePath("find-marks-values.csv");
  g.SaveToCSV(file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString csv = QString::fromUtf8(f.readAll());
  f.close();
  QFile::remove(file);
  EXPECT_TRUE(csv.contains(",12,") && csv.contains(",21,") && csv.contains(",价<50 & 1,")) << S(csv);
  EXPECT_FALSE(csv.contains("HI>")) << S(csv);
}

// While highlighted, a sort orders the numbers as numbers, and a filter is put to the values.
TEST(FindMarks, ASortAndAFilterReadTheValuesUnderTheMarks) {
  EditingGrid e(4, 6);
  TProStringGrid& g = e.grid;
  const char* values[] = {"12", "3", "21", "100", "5"};
  for (int i = 0; i < 5; ++i) g.WriteCellText(1, i + 1, values[i]);
  HighlightButton(g, "1");
  g.SortByColumn(1, true);
  HighlightButton(g, "1");
  QStringList order;
  for (int r = 1; r <= 5; ++r) order << g.ReadRawCellText(1, r);
  EXPECT_EQ(S(order.join(' ')), "3 5 12 21 100");
  HighlightButton(g, "1");
  TFilterData f;
  f.Column = 1;
  f.Condition = "12";
  f.Data = fcNormal;
  g.Filter = {f};
  g.ApplyFilter();
  ASSERT_EQ(g.RowCount(), 2);
  HighlightButton(g, "1");
  EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "12");
}

// A cell's hint shows what the cell shows, highlighted or not.
TEST(FindMarks, AHintShowsTheShownText) {
  for (const Text& t : kTexts) {
    SCOPED_TRACE(t.cell);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    g.HintShowCells = true;
    g.WriteCellText(1, 1, t.cell);
    for (const bool on : {false, true}) {
      if (on) HighlightButton(g, "1");
      ASSERT_EQ(g.DrawnCellText(1, 1).contains("<HI>"), on);
      QString hint;
      QPoint at;
      EXPECT_TRUE(g.GetCellHintInfo(QPoint(1, 1), hint, at));
      EXPECT_EQ(S(hint), t.shown);
    }
  }
}

// 甲 highlighted from the search bar, then the rows the filter leaves out, or a closed group's,
// come back once the highlight is off: no cell is painted highlighted, and grouping by 备注 files
// the books under one 甲.
TEST(FindMarks, TheHighlightOffLeavesNoMarkOnRowsOutOfSight) {
  for (const bool contracted : {false, true}) {
    SCOPED_TRACE(contracted ? "a closed group" : "the filter");
    EditingGrid e;
    TProStringGrid& g = e.grid;
    Books(g, {{10, "甲"}, {20, "乙"}, {30, "甲"}, {20, "乙"}, {10, "甲"}});
    if (contracted) g.Group(ColOf(g, "价格"));
    HighlightButton(g, "甲");
    ASSERT_GT(HighlightPixels(g, ColOf(g, "备注"), contracted ? 2 : 1), 0);
    TFilterData f;
    f.Column = ColOf(g, "价格");
    f.Condition = ">=20";
    if (contracted) {
      g.ContractAll();
    } else {
      g.Filter = {f};
      g.SetFilterActive(true);
    }
    HighlightButton(g, "甲");
    if (contracted) {
      g.ExpandAll();
      g.UnGroup();
    } else {
      g.SetFilterActive(false);
    }
    ASSERT_EQ(g.RowCount(), 6);
    for (int r = 1; r <= 5; ++r) {
      SCOPED_TRACE(S(g.ReadCellText(1, r)));
      EXPECT_EQ(HighlightPixels(g, ColOf(g, "备注"), r), 0);
    }
    // Ungrouped from 价格, the books stand in its order.
    g.Group(ColOf(g, "备注"));
    EXPECT_EQ(Layout(g), contracted ? "[甲] #1 #5 #3 [乙] #2 #4" : "[甲] #1 #3 #5 [乙] #2 #4");
  }
}

// #2's 乙 covered by #1's 甲, grouped by 备注 and ungrouped with the highlight switched on or off
// in between: every book keeps the note it has without the highlight.
TEST(FindMarks, TheHighlightWhileGroupedLeavesACoveredBookItsOwnNote) {
  // When the highlight goes on and off: 0 never, 1 before Group, 2 after it, 3 after UnGroup.
  const auto run = [](int on, int off) {
    EditingGrid e;
    TProStringGrid& g = e.grid;
    Books(g, {{10, "甲"}, {20, "乙"}, {30, "乙"}});
    const int col = ColOf(g, "备注");
    g.MergeCells(col, 1, 1, 2);
    const auto at = [&](int when) {
      if (when == on || when == off) HighlightButton(g, "甲");
    };
    at(1);
    g.Group(col);
    at(2);
    g.UnGroup();
    at(3);
    return Cells(g);
  };
  const std::string plain = run(0, 0);
  EXPECT_NE(plain.find("#2|20|乙"), std::string::npos) << plain;
  for (const auto& [on, off] : {std::pair{2, 3}, std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 2}}) {
    SCOPED_TRACE(testing::Message() << "on at " << on << ", off at " << off);
    EXPECT_EQ(run(on, off), plain);
  }
}

// While 甲 is highlighted, a 甲 typed over 乙 merges with the 甲s above it, and grouping by 备注
// files the three under one 甲, painted highlighted as its books are.
TEST(FindMarks, TheHighlightChangesNoComparison) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  Books(g, {{10, "甲"}, {20, "甲"}, {30, "乙"}});
  const int col = ColOf(g, "备注");
  HighlightButton(g, "甲");
  g.setFocus();
  g.FocusCell(col, 3);
  e.Type("甲");
  e.Key(Qt::Key_Return);
  ASSERT_EQ(S(g.ReadRawCellText(col, 3)), "甲");
  g.MergeEqualCells(col, 1);
  EXPECT_EQ(g.CellSpan(col, 1), QPoint(0, 2));
  g.SplitCells(col, 1);
  g.Group(col);
  EXPECT_EQ(Layout(g), "[甲] #1 #2 #3");
  EXPECT_GT(HighlightPixels(g, 1, 1), 0);
}

// A cell of markup highlighted and typed over with its own markup: nothing changes, nothing is
// logged, and it is still drawn highlighted.
TEST(FindMarks, RetypingAHighlightedCellsOwnTextChangesNothing) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  TProGridUndoRedo log;
  g.SetUndoRedo(&log);
  g.WriteCellText(1, 1, "<b>11</b>");
  HighlightButton(g, "1");
  e.Open(1, 1, edNormal);
  ASSERT_TRUE(g.EditMode());
  e.Key(Qt::Key_A, Qt::ControlModifier);
  e.Type("<b>11</b>");
  e.Key(Qt::Key_Return);
  EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "<b>11</b>");
  EXPECT_TRUE(log.Items().empty()) << S(log.Items().front().OrigValue) << " > " << S(log.Items().front().Value);
  EXPECT_GT(HighlightPixels(g, 1, 1), 0);
  g.SetUndoRedo(nullptr);
}
