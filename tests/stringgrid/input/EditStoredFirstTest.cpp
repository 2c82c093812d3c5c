// A cell being typed in while the program writes over it (a block of another grid's cells, a merge,
// a clear, a paste) or walks the undo log: what was typed is stored in its own cell first, as its
// own undo step, and the program's write then acts on cells that hold it; Enter or Escape after
// the call puts nothing anywhere. A member that works out what it writes or copies from the cells
// (equal cells merged, the clipboard) or writes them out (a file, a print) reads what was typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "platform/print/PdfSink.h"

#include "stringgrid/GridUnit.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/io/PsgDD.h"
#include "stringgrid/support/Shelf.h"
#include "support/PdfText.h"

using namespace stringgrid;
using namespace stringgrid_test;

namespace {

// A row's five cells, joined.
std::string RowText(const TProStringGrid& g, int row) {
  QStringList cells;
  for (int c = 1; c < g.ColCount(); ++c) cells << g.ReadCellText(c, row);
  return cells.join('|').toStdString();
}

// The log's steps as "before>after", a mark where the undone ones begin.
std::string Steps(const TProGridUndoRedo& log) {
  QStringList out;
  for (size_t i = 0; i < log.Items().size(); ++i) {
    if (static_cast<int>(i) == log.Level()) out << "^";
    const TUndoRedoItem& item = log.Items()[i];
    if (!item.SequenceStart && !item.SequenceStop) out << item.OrigValue + ">" + item.Value;
  }
  return out.join(' ').toStdString();
}

}  // namespace

// 聊斋's 备注 (己) being typed over with XYZ when the program writes over it; then Enter or Escape.
// 史记 stands right above 聊斋. Whatever key follows, XYZ was stored first as 己>XYZ, and the
// program's write stands: no other book's cell takes XYZ, no new cell takes 己 back.
TEST(EditStoredFirst, AProgramsWriteOverTheEditedCellFindsTheEditStored) {
  TProStringGrid other;
  other.SetColCount(6);
  other.SetRowCount(9);
  for (int r = 0; r < other.RowCount(); ++r)
    for (int c = 0; c < other.ColCount(); ++c) other.WriteCellText(c, r, QString("新%1").arg(r * 10 + c));
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&)> op;
    const char* shiji;  // 史记's row afterwards
    const char* liaozhai;  // 聊斋's row afterwards
    const char* steps;
  } cases[] = {
      {"ReadCellStream of a block at (1, 1)",
       [&](TProStringGrid& g) { g.ReadCellStream(QPoint(1, 1), other.WriteCellStream(QRect(1, 1, 5, 8))); },
       "新51|新52|新53|新54|新55", "新61|新62|新63|新64|新65", "己>XYZ"},
      // Split again, each cell shows what it holds.
      {"MergeCells of 史记's and 聊斋's 备注",
       [](TProStringGrid& g) {
         g.MergeCells(5, 5, 1, 2);
         EXPECT_EQ(g.ReadCellText(5, 6).toStdString(), "戊");
         g.SplitCells(5, 5);
       },
       "史记|19|史书|中华|戊", "聊斋|26|志怪|人民|XYZ", "己>XYZ"},
      {"ClearRows of 聊斋's row", [](TProStringGrid& g) { g.ClearRows(6, 1); }, "史记|19|史书|中华|戊", "||||", "己>XYZ"},
      {"ClearRect of both 备注", [](TProStringGrid& g) { g.ClearRect(5, 5, 5, 6); }, "史记|19|史书|中华|", "聊斋|26|志怪|人民|", "己>XYZ"},
      {"PasteTextAt 聊斋's 备注", [](TProStringGrid& g) { g.PasteTextAt(5, 6, "粘贴"); }, "史记|19|史书|中华|戊",
       "聊斋|26|志怪|人民|粘贴", "己>XYZ XYZ>粘贴"},
      // The program logs its own change, reading the cell before the log stores the edit.
      {"the program's own logged write",
       [](TProStringGrid& g) {
         g.UndoRedo()->AddChange(5, 6, g.ReadCellText(5, 6), "程序");
         g.WriteCellText(5, 6, "程序");
       },
       "史记|19|史书|中华|戊", "聊斋|26|志怪|人民|程序", "己>XYZ XYZ>程序"},
  };
  for (const Case& c : cases) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Return ? ", Enter" : ", Escape"));
      ShelfGrid s(true);
      auto& [e, g, log] = s;
      e.Open(ColOf(g, "备注"), RowOf(g, "聊斋"), edNormal);
      e.Type("XYZ");
      ASSERT_NE(e.Focus(), &g);  // the editor has the keys
      c.op(g);
      EXPECT_FALSE(g.EditMode());
      e.Key(key);
      if (g.EditMode()) e.Key(Qt::Key_Escape);  // an editor Enter opened on the grid takes nothing
      EXPECT_EQ(RowText(g, 5), c.shiji);
      EXPECT_EQ(RowText(g, 6), c.liaozhai);
      EXPECT_EQ(Steps(log), c.steps);
    }
  }
}

// 聊斋's 价格 typed 26 -> 99 and stored; typed over again and, the editor still open, the program
// calls Undo or Redo (a toolbar button takes no focus). The edit goes in first as a step of its
// own; Undo takes back that step, Redo finds a new change and nothing to redo. The cell and the
// log agree after every key, and every value before stays reachable.
TEST(EditStoredFirst, UndoAndRedoWithAnEditorOpenKeepTheLogAndTheCellsAlike) {
  ShelfGrid s(true);
  auto& [e, g, log] = s;
  const int col = ColOf(g, "价格"), row = RowOf(g, "聊斋");
  const auto price = [&] { return g.ReadCellText(col, row).toStdString(); };
  e.Open(col, row, edNormal);
  e.Type("99");
  e.Key(Qt::Key_Return);
  ASSERT_EQ(price(), "99");
  g.FocusCell(col, row);

  // Nothing typed: the undo takes back 26>99 and the editor closes on 26.
  e.Key(Qt::Key_F2);
  ASSERT_TRUE(g.EditMode());
  log.Undo();
  EXPECT_FALSE(g.EditMode());
  e.Key(Qt::Key_Escape);
  EXPECT_EQ(price(), "26");
  EXPECT_EQ(Steps(log), "^ 26>99");
  log.Redo();
  EXPECT_EQ(price(), "99");

  // 55 typed: stored as 99>55, then taken back; Redo gives it again.
  e.Key(Qt::Key_F2);
  e.Type("55");
  log.Undo();
  EXPECT_FALSE(g.EditMode());
  e.Key(Qt::Key_Return);
  if (g.EditMode()) e.Key(Qt::Key_Escape);
  EXPECT_EQ(price(), "99");
  EXPECT_EQ(Steps(log), "26>99 ^ 99>55");
  log.Redo();
  EXPECT_EQ(price(), "55");
  log.Undo();
  log.Undo();
  EXPECT_EQ(price(), "26");

  // 77 typed with 26>99 and 99>55 to redo: Redo stores 26>77, a new change that leaves nothing to redo.
  e.Key(Qt::Key_F2);
  e.Type("77");
  log.Redo();
  EXPECT_FALSE(g.EditMode());
  e.Key(Qt::Key_Escape);
  EXPECT_EQ(price(), "77");
  EXPECT_FALSE(log.CanRedo());
  EXPECT_EQ(Steps(log), "26>77");
  log.Undo();
  EXPECT_EQ(price(), "26");
}

namespace {

// Every cell's raw text, with the span of a merged cell, row by row.
std::string Cells(TProStringGrid& g) {
  QStringList out;
  for (int r = 0; r < g.RowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < g.ColCount(); ++c) {
      const QPoint span = g.CellSpan(c, r);
      row << g.ReadRawCellText(c, r) + (span != QPoint(0, 0) ? QString("[%1x%2]").arg(span.x()).arg(span.y()) : QString());
    }
    out << row.join('|');
  }
  return out.join('\n').toStdString();
}

std::string ClipboardText() { return QApplication::clipboard()->text().toStdString(); }

}  // namespace

// 聊斋's 备注 holds Q1 in markup, as does 史记's right above it; QXY is typed over it with one of the
// editors, and the program calls a member that works out what it writes (or copies) from the cells'
// texts. The grid ends as a grid where QXY was committed before the call: the same cells, merges,
// clipboard and undo steps, whatever key follows.
TEST(EditStoredFirst, AMemberThatReadsCellsToWriteThemReadsWhatWasTyped) {
  const struct Call {
    const char* name;
    std::function<void(TProStringGrid&)> op;
  } calls[] = {
      {"MergeEqualCells", [](TProStringGrid& g) { g.MergeEqualCells(5, 1); }},
      {"MergeListedColumns",
       [](TProStringGrid& g) {
         g.MergeColumns.SetValues({5});
         g.MergeListedColumns();
       }},
      {"RemergeColumns",
       [](TProStringGrid& g) {
         g.MergeColumns.SetValues({5});
         g.RemergeColumns();
       }},
      {"MergeColumns.Add", [](TProStringGrid& g) { g.MergeColumns.Add(5); }},
      {"CopySelectionToClipboard", [](TProStringGrid& g) { g.CopySelectionToClipboard(); }},
      {"CutSelectionToClipboard", [](TProStringGrid& g) { g.CutSelectionToClipboard(); }},
  };
  const struct Kind {
    const char* name;
    TEditorType kind;
  } kinds[] = {{"default editor", edNormal},
               {"combo", edComboEdit},
               {"edit with a button", edEditBtn},
               {"wide edit", edUniEdit},
               {"wide memo", edUniMemo}};
  for (const Call& call : calls) {
    for (const Kind& kind : kinds) {
      for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(std::string(call.name) + ", " + kind.name + (key == Qt::Key_Return ? ", Enter" : ", Escape"));
        std::string cells[2], steps[2], clipboard[2];
        for (const bool committedFirst : {true, false}) {
          ShelfGrid s(true);
          auto& [e, g, log] = s;
          const int col = ColOf(g, "备注");
          g.WriteCellText(col, RowOf(g, "史记"), "<HI>Q</HI>1");
          g.WriteCellText(col, RowOf(g, "聊斋"), "<HI>Q</HI>1");
          QApplication::clipboard()->setText("before");
          e.Open(col, RowOf(g, "聊斋"), kind.kind);
          ASSERT_TRUE(g.EditMode());
          e.Key(Qt::Key_A, Qt::ControlModifier);
          e.Type("QXY");
          if (committedFirst) ASSERT_TRUE(g.HideEditorAndCommit());
          call.op(g);
          EXPECT_FALSE(g.EditMode());
          e.Key(key);
          if (g.EditMode()) e.Key(Qt::Key_Escape);  // an editor Enter opened on the grid takes nothing
          const int i = committedFirst ? 0 : 1;
          cells[i] = Cells(g);
          steps[i] = Steps(log);
          clipboard[i] = ClipboardText();
        }
        // What was typed is in the grid or, cut, on the clipboard.
        EXPECT_TRUE(cells[0].find("XY") != std::string::npos || clipboard[0] == "QXY") << cells[0];
        EXPECT_EQ(cells[1], cells[0]) << "the grid:\n" << cells[1] << "\nthe grid committed first:\n" << cells[0];
        EXPECT_EQ(steps[1], steps[0]) << steps[1] << " / " << steps[0];
        EXPECT_EQ(clipboard[1], clipboard[0]) << clipboard[1] << " / " << clipboard[0];
      }
    }
  }
}

// A program's own call under an open edit that puts a cell on the clipboard as rich text or with
// its format, or fills the group summaries from the cells: it reads what is being typed. 聊斋's
// cell is typed over and the call made; the editor has closed, and what the call took is the
// typed text.
TEST(EditStoredFirst, AProgramsClipboardAndSummaryCallsReadWhatIsTyped) {
  const struct Call {
    const char* name;
    const char* heading;
    const char* typed;
    std::function<void(TProStringGrid&, int col, int row)> op;
    std::function<std::string(TProStringGrid&)> took;
    const char* expected;
  } calls[] = {
      {"PutCellRtfOnClipboard", "备注", "{\\rtf1 QXY}", [](TProStringGrid& g, int col, int row) { g.PutCellRtfOnClipboard(col, row); },
       [](TProStringGrid&) { return QApplication::clipboard()->mimeData()->data(RichTextFormat()).toStdString(); },
       "{\\rtf1 QXY}"},
      {"PutCellFormatOnClipboard", "备注", "QXY",
       [](TProStringGrid& g, int col, int row) { g.PutCellFormatOnClipboard(QRect(col, row, 1, 1)); },
       [](TProStringGrid&) {
         TProStringGrid pasted;
         pasted.ReadCellStream(QPoint(1, 1), QApplication::clipboard()->mimeData()->data(CellsClipboardFormat()));
         return pasted.ReadCellText(1, 1).toStdString();
       },
       "QXY"},
      // The summaries of 史书, 小说 and 志怪: 聊斋's 99 with 搜神记's 33 and 镜花缘's 71.
      {"GroupCustomCalc", "价格", "99",
       [](TProStringGrid& g, int col, int) { g.GroupCustomCalc(col); },
       [](TProStringGrid& g) {
         QStringList sums;
         for (int r = g.FixedRows(); r < g.RowCount(); ++r)
           if (g.IsSummaryRow(r)) sums << g.ReadCellText(ColOf(g, "价格"), r);
         return sums.join('|').toStdString();
       },
       "79.00|135.00|203.00"},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    QApplication::clipboard()->setText("before");
    g.Grouping.Summary = true;
    g.Group(ColOf(g, "类别"));
    g.OnGroupCalc = [](TProStringGrid* grid, int col, int from, int to, double& result) {
      result = grid->ColumnSum(col, from, to);
    };
    const int col = ColOf(g, call.heading), row = RowOf(g, "聊斋");
    e.Open(col, row, edNormal);
    e.Key(Qt::Key_A, Qt::ControlModifier);
    e.Type(call.typed);
    call.op(g, col, row);
    EXPECT_FALSE(g.EditMode());
    EXPECT_EQ(S(g.ReadCellText(col, row)), call.typed);
    EXPECT_EQ(call.took(g), call.expected);
  }
}

// 聊斋's 备注 typed over, the editor still open, when the program saves, copies, drags or prints
// the grid, or copies it into another grid: what goes out holds what was typed, and so does the
// cell, whatever key follows.
TEST(EditStoredFirst, AMemberThatWritesCellsOutWritesWhatIsTyped) {
  QTemporaryDir dir;
  const auto copied = [](const std::function<void(TProStringGrid&)>& fill) {
    TProStringGrid copy;
    fill(copy);
    return QString::fromStdString(Cells(copy));
  };
  const struct Call {
    const char* name;
    std::function<QString(TProStringGrid&)> out;
  } calls[] = {
      {"SaveToCSV",
       [&](TProStringGrid& g) {
         const QString file = dir.filePath("shelf.csv");
         g.SaveToCSV(file);
         QFile f(file);
         EXPECT_TRUE(f.open(QIODevice::ReadOnly));
         return QString::fromUtf8(f.readAll());
       }},
      {"WriteCellStream",
       [&](TProStringGrid& g) {
         const QByteArray stream = g.WriteCellStream(QRect(0, 0, g.ColCount(), g.RowCount()));
         return copied([&](TProStringGrid& c) { c.ReadCellStream(QPoint(0, 0), stream); });
       }},
      {"WriteCellCopyText", [](TProStringGrid& g) { return QString::fromUtf8(g.WriteCellCopyText()); }},
      {"SelectionAsText", [](TProStringGrid& g) { return g.SelectionAsText(); }},
      {"SelectionMimeData",
       [](TProStringGrid& g) {
         const std::unique_ptr<QMimeData> data(g.SelectionMimeData());
         return data->text();
       }},
      {"PrintTo a PDF file",
       [&](TProStringGrid& g) {
         const QString file = dir.filePath("shelf.pdf");
         platform::print::PdfSink sink(file, 300);
         EXPECT_TRUE(g.PrintTo(sink));
         return testing_support::PdfText(file);
       }},
      {"Assign", [&](TProStringGrid& g) { return copied([&](TProStringGrid& c) { c.Assign(g); }); }},
      {"AssignCells", [&](TProStringGrid& g) { return copied([&](TProStringGrid& c) { c.AssignCells(g); }); }},
  };
  for (const Call& call : calls) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      SCOPED_TRACE(std::string(call.name) + (key == Qt::Key_Return ? ", Enter" : ", Escape"));
      ShelfGrid s(true);
      auto& [e, g, log] = s;
      const int col = ColOf(g, "备注"), row = RowOf(g, "聊斋");
      e.Open(col, row, edNormal);
      e.Key(Qt::Key_A, Qt::ControlModifier);
      e.Type("批注QXY");
      ASSERT_NE(e.Focus(), &g);
      const QString out = call.out(g);
      EXPECT_TRUE(out.contains("批注QXY")) << S(out);
      EXPECT_FALSE(out.contains("己")) << S(out);
      EXPECT_FALSE(g.EditMode());
      e.Key(key);
      if (g.EditMode()) e.Key(Qt::Key_Escape);  // an editor Enter opened on the grid takes nothing
      EXPECT_EQ(S(g.ReadCellText(col, row)), "批注QXY");
      EXPECT_EQ(Steps(log), "己>批注QXY");
    }
  }
}
