// Editing options around the cell text (tags kept, combo length, custom date text) and the
// looks of the current cell and of links, driven on a shown grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "support/Script.h"

using namespace stringgrid;

namespace {

// Drives a shown grid by simulated keys and checks what editors hold, what cells store and which
// colours get painted. LookGrid builds the grid with editing on and cell (1, 1) focused, so Open
// only has to set the default editor and press F2. The option tests then type into the editor and
// read the cell back. The look tests change an option, let pending events run, and have Count scan
// a grab of the viewport for one exact colour.
struct LookGrid {
  LookGrid() {
    responder.Allow(platform::ui::RequestKind::Beep);
    grid.resize(480, 300);
    grid.SetColCount(4);
    grid.SetColWidths(1, 160);
    grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
    grid.show();
    grid.activateWindow();
    // Simulated keys and focus depend on an active window, so the wait comes before setFocus.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.FocusCell(1, 1);
  }
  void Open(TEditorType kind) {
    grid.DefaultEditor = kind;
    QTest::keyClick(&grid, Qt::Key_F2);
  }
  // Pixels of one colour inside a cell.
  int Count(int col, int row, const QColor& colour) {
    const QImage img = grid.viewport()->grab().toImage();
    const QRect r = grid.UnclippedCellRect(col, row);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      // QRect's right and bottom are inclusive, hence <= in both loops. The match is exact, so
      // antialiased edge pixels of a blended shade are not counted.
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == colour;
    }
    return n;
  }
  // Declared before the grid, so it is constructed first and destroyed last.
  test_support::Script responder;
  TProStringGrid grid;
};

}  // namespace

TEST(EditOptions, TagsKeptOnlyWithEditWithTags) {
  for (const bool tags : {false, true}) {
    LookGrid g;
    g.grid.WriteCellText(1, 1, "<b>粗体</b>字");
    g.grid.EditWithTags = tags;
    g.Open(edNormal);
    ASSERT_TRUE(g.grid.EditMode());
    EXPECT_EQ(g.grid.InplaceEditor()->text(), tags ? "<b>粗体</b>字" : "粗体字");
    EXPECT_EQ(g.grid.SavedCellText(), "<b>粗体</b>字");
    // Untouched, the cell keeps its markup; what is typed is stored as the editor shows it.
    QTest::keyClick(g.grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(g.grid.ReadCellText(1, 1), "<b>粗体</b>字");
    g.Open(edNormal);
    QTest::keyClick(g.grid.InplaceEditor(), Qt::Key_End);
    QTest::keyClicks(g.grid.InplaceEditor(), "!");
    QTest::keyClick(g.grid.InplaceEditor(), Qt::Key_Return);
    // Without tags the editor holds only 粗体字, so adding "!" stores 粗体字! and the bold markup is
    // lost.
    EXPECT_EQ(g.grid.ReadCellText(1, 1), tags ? "<b>粗体</b>字!" : "粗体字!");
  }
}

TEST(EditOptions, ComboTextStopsAtMaxComboLength) {
  LookGrid g;
  g.grid.ComboItems = {"甲"};
  g.grid.MaxComboLength = 3;
  g.Open(edComboEdit);
  QComboBox* combo = g.grid.ComboEditor();
  // Emptied first so that the limit of 3 applies to the typed keys alone: six are sent, "abc"
  // remains.
  combo->lineEdit()->clear();
  QTest::keyClicks(combo->lineEdit(), "abcdef");
  EXPECT_EQ(combo->currentText(), "abc");
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "abc");
}

TEST(EditOptions, CustomDateTextFillsThePicker) {
  LookGrid g;
  g.grid.WriteCellText(1, 1, "丙午年五月六日");
  QStringList asked;
  g.grid.OnCustomStrToDate = [&](TProStringGrid*, const QString& v, QDateTime& d) {
    asked << v;
    EXPECT_TRUE(d.isValid());  // arrives holding now
    d = QDateTime(QDate(2026, 5, 6), QTime(0, 0));
  };
  g.Open(edDateEdit);
  ASSERT_TRUE(g.grid.EditMode());
  // A list of one entry also proves that the handler ran exactly once.
  EXPECT_EQ(asked, QStringList{"丙午年五月六日"});
  EXPECT_EQ(g.grid.DatePicker()->date(), QDate(2026, 5, 6));
}

TEST(CellLooks, FocusFrameUnlessHidden) {
  LookGrid g;
  // With no text in the cell, black pixels can come from the frame but not from glyphs.
  g.grid.WriteCellText(1, 1, "");
  QApplication::processEvents();
  const int framed = g.Count(1, 1, Qt::black);
  EXPECT_GT(framed, 20);
  g.grid.HideFocusRect = true;
  g.grid.viewport()->update();
  QApplication::processEvents();
  EXPECT_EQ(g.Count(1, 1, Qt::black), 0);
  g.grid.HideFocusRect = false;
  g.grid.SetGridOptions(g.grid.GridOptions() | grid::goRowSelect);  // whole rows: no frame
  QApplication::processEvents();
  EXPECT_EQ(g.Count(1, 1, Qt::black), 0);
}

TEST(CellLooks, LinksInTheirColourWithOrWithoutTheScheme) {
  LookGrid g;
  g.grid.WriteCellText(1, 2, "http://lib.example.org");
  const QColor green(0, 160, 0);
  // The middle byte A0 is 160, which matches the green of QColor(0, 160, 0).
  g.grid.URLColor = 0x00A000;  // stored as BGR: green
  QApplication::processEvents();
  EXPECT_EQ(g.Count(1, 2, green), 0);  // URLShow off: plain text
  g.grid.URLShow = true;
  g.grid.viewport()->update();
  QApplication::processEvents();
  // Kept as a baseline, since the exact pixel count depends on the font.
  const int cut = g.Count(1, 2, green);
  EXPECT_GT(cut, 0);
  g.grid.URLFull = true;
  g.grid.viewport()->update();
  QApplication::processEvents();
  EXPECT_GT(g.Count(1, 2, green), cut);  // "http://" drawn too
}
