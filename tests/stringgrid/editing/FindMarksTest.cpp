// The search bar's highlight is never part of a value: whatever a cell holds ("<", "&", an entity's
// letters, a word that looks like a tag, markup of its own), the highlight comes off exactly as it
// went on, a find meanwhile finds the text the cell shows, every editor opens on the text the cell shows, what is typed there is stored as typed,
// and an undo gives back the value, never the marks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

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
    QTest::keyClicks(bar->Edit(), mark);
  }
  QTest::mouseClick(bar->HighlightButton(), Qt::LeftButton, {}, QPoint(10, 10));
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

TEST(FindMarks, TheHighlightComesOffExactlyAsItWentOn) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  g.SetRowCount(static_cast<int>(std::size(kTexts)) + 1);
  for (size_t i = 0; i < std::size(kTexts); ++i) g.WriteCellText(1, static_cast<int>(i) + 1, kTexts[i].cell);
  HighlightButton(g, "1");
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    SCOPED_TRACE(kTexts[i].cell);
    EXPECT_TRUE(g.ReadRawCellText(1, static_cast<int>(i) + 1).contains("<HI>1</HI>"));
  }
  // Sought while highlighted, a text is found where its cell shows it.
  EXPECT_EQ(g.FindFirst("<50 &", FindIgnoreTags), QPoint(1, 1));
  EXPECT_EQ(g.FindFirst("0 & 2", 0), QPoint(1, 5));
  HighlightButton(g, "1");
  for (size_t i = 0; i < std::size(kTexts); ++i) EXPECT_EQ(S(g.ReadRawCellText(1, static_cast<int>(i) + 1)), kTexts[i].cell);
  // Marked again over marks, by the program's calls: still the texts themselves once off.
  g.MarkTextInGrid(false, false, "1");
  g.MarkTextInGrid(false, false, "&");
  g.UnmarkTextInRange("HI", g.RowCount() - 1, 1, 1, 1);
  for (size_t i = 0; i < std::size(kTexts); ++i) EXPECT_EQ(S(g.ReadRawCellText(1, static_cast<int>(i) + 1)), kTexts[i].cell);
}

// F2 on a highlighted cell shows what the cell shows; Enter untouched keeps it (marks and all);
// End, 9, Enter stores what was typed, marks-free, also once the highlight is off.
TEST(FindMarks, EveryEditorOpensOnTheShownTextAndStoresWhatIsTyped) {
  for (const Text& t : kTexts) {
    SCOPED_TRACE(t.cell);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    g.WriteCellText(1, 1, t.cell);
    HighlightButton(g, "1");
    const QString marked = g.ReadRawCellText(1, 1);
    e.Open(1, 1, edNormal);
    ASSERT_TRUE(g.EditMode());
    EXPECT_EQ(S(g.InplaceEditor()->text()), t.shown);
    e.Key(Qt::Key_Return);
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), S(marked));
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
  ASSERT_TRUE(g.ReadRawCellText(1, 1).contains("<HI>"));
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
      ASSERT_EQ(g.ReadRawCellText(1, 1).contains("<HI>"), on);
      QString hint;
      QPoint at;
      EXPECT_TRUE(g.GetCellHintInfo(QPoint(1, 1), hint, at));
      EXPECT_EQ(S(hint), t.shown);
    }
  }
}
