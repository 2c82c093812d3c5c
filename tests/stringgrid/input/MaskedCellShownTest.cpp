// A masked cell reaches the screen only as mask characters, on each road the pointer opens onto
// a cell's text: the balloon, the cell and link hints, links, the footer preview, the row being
// dragged and the heading editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/ProObj.h"
#include "stringgrid/arrange/ProGridFooter.h"
#include "stringgrid/arrange/ProGridGroupSort.h"
#include "stringgrid/hints/HTMLHintWindow.h"
#include "stringgrid/support/ShownGrid.h"

using namespace stringgrid;

namespace {

struct Masked : stringgrid_test::ShownGrid {
  Masked() {
    grid.OnIsPasswordCell = [this](TProStringGrid*, int c, int r, bool& pw) { pw = masked.contains(QPoint(c, r)); };
  }
  QWidget* vp() { return grid.viewport(); }
  // A pointer move with no button held.
  void Hover(const QPoint& p) {
    QMouseEvent e(QEvent::MouseMove, p, vp()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp(), &e);
  }
  void Help(const QPoint& p) {
    QHelpEvent e(QEvent::ToolTip, p, vp()->mapToGlobal(p));
    QApplication::sendEvent(vp(), &e);
  }
  QList<QPoint> masked;
};

QString Stars(qsizetype n) { return QString(n, QLatin1Char('*')); }

}  // namespace

TEST(MaskedCellShown, BalloonShowsTheMask) {
  Masked m;
  m.masked = {{1, 1}, {2, 1}};
  m.grid.WriteCellText(1, 1, "secret");
  m.grid.WriteCellText(2, 1, "<b>secret</b>");
  m.grid.WriteCellText(3, 1, "open");
  m.grid.Balloon.InitialDelay = 10;
  m.grid.Balloon.ReshowDelay = 10;
  m.grid.Balloon.SetEnable(true);
  QWidget* balloon = m.grid.BalloonWindow();
  ASSERT_NE(balloon, nullptr);
  const struct {
    QPoint cell;
    QString shown;
  } cases[] = {{{1, 1}, Stars(6)}, {{2, 1}, Stars(13)}, {{3, 1}, "open"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    m.Hover(m.At(c.cell.x(), c.cell.y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return balloon->isVisible() && m.grid.BalloonCell() == c.cell; }));
    QStringList texts;
    for (QLabel* l : balloon->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(c.shown)) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.join('|').contains("secret"));
  }
}

TEST(MaskedCellShown, CellHintsShowTheMask) {
  const QString wide = "a text much wider than its narrow cell";
  const struct {
    bool cells, largeText, html;
    QString text, shown;
  } cases[] = {
      {true, false, false, "secret", Stars(6)},
      {true, false, true, "<b>secret</b>", Stars(13)},
      {false, true, false, wide, Stars(wide.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    Masked m;
    m.masked = {{1, 2}};
    m.grid.HintShowCells = c.cells;
    m.grid.HintShowLargeText = c.largeText;
    m.grid.HTMLHint = c.html;
    m.grid.WriteCellText(1, 2, c.text);
    m.Help(m.At(1, 2));
    EXPECT_TRUE(m.grid.HintWindow()->isVisible());
    EXPECT_EQ(m.grid.HintWindow()->Caption(), c.shown);
  }
}

// An area whose base cell alone the program masks: the hint over its covered part, which shows the
// base's text, masks it too.
TEST(MaskedCellShown, TheHintOverACoveredCellMasksAsItsBase) {
  Masked m;
  m.masked = {{1, 1}};
  m.grid.HintShowCells = true;
  m.grid.WriteCellText(1, 1, "secret77");
  m.grid.WriteCellText(1, 2, "own");
  m.grid.MergeCells(1, 1, 1, 2);
  for (const int row : {1, 2}) {
    SCOPED_TRACE(row);
    m.Help(m.At(1, row));
    ASSERT_TRUE(m.grid.HintWindow()->isVisible());
    EXPECT_EQ(m.grid.HintWindow()->Caption(), Stars(8));
    EXPECT_EQ(m.grid.CellHint(1, row), Stars(8));
  }
}

// A masked cell draws no link, so none is pointed at, hinted or followed there.
TEST(MaskedCellShown, LinksOfAMaskedCellAreNotThere) {
  Masked m;
  m.masked = {{1, 2}};
  m.grid.AnchorHint = true;
  const QString link = "<a href=\"http://x.org\">secret</a>";
  m.grid.WriteCellText(1, 2, link);
  m.grid.WriteCellText(2, 2, link);
  QStringList followed;
  m.grid.OnAnchorClick = [&](TProStringGrid*, int, int, const QString& anchor, bool& autoHandle) {
    followed << anchor;
    autoHandle = false;
  };
  for (const int col : {2, 1}) {
    SCOPED_TRACE(col);
    const bool shows = col == 2;
    const QRect r = m.grid.UnclippedCellRect(col, 2);
    const QPoint onText(r.left() + 8, r.center().y());
    m.Hover(onText);
    EXPECT_EQ(m.vp()->cursor().shape() == Qt::PointingHandCursor, shows);
    m.Help(onText);
    EXPECT_EQ(m.grid.HintWindow()->isVisible(), shows);
    if (shows) EXPECT_EQ(m.grid.HintWindow()->Caption(), "http://x.org");
    m.grid.HintWindow()->hide();
    followed.clear();
    QTest::mouseClick(m.vp(), Qt::LeftButton, {}, onText);
    EXPECT_EQ(followed, shows ? QStringList{"http://x.org"} : QStringList{});
  }
}

TEST(MaskedCellShown, FooterPreviewShowsTheMask) {
  Masked m;
  m.masked = {{2, 3}};
  m.grid.WriteCellText(2, 3, "secret");
  m.grid.FocusCell(1, 3);
  m.grid.FloatingFooter.SetFooterStyle(fsCustomPreview);
  m.grid.FloatingFooter.SetCustomTemplate("Key: <#2>");
  m.grid.FloatingFooter.SetVisible(true);
  QApplication::processEvents();  // the panel takes its place
  TFooterPanel* panel = m.grid.FooterPanel();
  ASSERT_NE(panel, nullptr);
  const QImage masked = panel->grab().toImage();
  // The same footer with the mask characters written in the clear.
  m.masked.clear();
  m.grid.WriteCellText(2, 3, Stars(6));
  EXPECT_EQ(panel->grab().toImage(), masked);
  m.grid.WriteCellText(2, 3, "secret");
  EXPECT_NE(panel->grab().toImage(), masked);
}

TEST(MaskedCellShown, DraggedRowShowsTheMask) {
  Masked m;
  m.masked = {{0, 2}};
  m.grid.WriteCellText(0, 2, "secret");
  m.grid.SetGridOptions(m.grid.GridOptions() | goRowMoving);
  const QPoint from = m.At(0, 2);
  QTest::mousePress(m.vp(), Qt::LeftButton, {}, from);
  QTest::mouseMove(m.vp(), from + QPoint(0, 30));
  QStringList captions;
  for (QWidget* w : m.grid.findChildren<QWidget*>()) {
    if (auto* b = dynamic_cast<TPopupButton*>(w); b && b->isVisible()) captions << b->Caption;
  }
  EXPECT_EQ(captions, QStringList{Stars(6)});
  QTest::mouseRelease(m.vp(), Qt::LeftButton, {}, from + QPoint(0, 30));
}

TEST(MaskedCellShown, HeadingEditorOfAMaskedHeadingMasks) {
  Masked m;
  m.masked = {{2, 0}};
  m.grid.MouseActions.FixedRowsEdit = fceDblClick;
  m.grid.WriteCellText(2, 0, "secret");
  m.grid.WriteCellText(3, 0, "open");
  // One editor serves every heading: each opens as its own cell shows.
  for (const auto& [col, shown] : {std::pair{2, Stars(6)}, std::pair{3, QString("open")}}) {
    QTest::mouseDClick(m.vp(), Qt::LeftButton, {}, m.At(col, 0));
    QLineEdit* edit = m.grid.FixedCellEditor();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), col == 2 ? "secret" : "open");
    EXPECT_EQ(edit->displayText(), shown);
    QTest::keyClick(edit, Qt::Key_Escape);
  }
}

// The search bar finds what the screen shows: typing a masked cell's text there neither moves
// the cursor onto it nor marks it (the marks would lengthen its row of mask characters).
TEST(MaskedCellShown, TheSearchBarFindsNoMaskedText) {
  Masked m;
  m.masked = {{1, 3}};
  m.grid.WriteCellText(1, 3, "secret");
  m.grid.WriteCellText(2, 5, "a second one");
  m.grid.FocusCell(1, 1);
  m.grid.SearchFooter.SetVisible(true);
  TSearchPanel* bar = m.grid.SearchPanel();
  QTest::keyClicks(bar->Edit(), "sec");
  EXPECT_EQ(m.grid.Row(), 5);
  QTest::mouseClick(bar->HighlightButton(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(bar->HighlightButton()->Down());
  EXPECT_EQ(m.grid.DrawnCellText(2, 5), "a <HI>sec</HI>ond one");
  EXPECT_FALSE(m.grid.DrawnCellText(1, 3).contains("HI")) << m.grid.DrawnCellText(1, 3).toStdString();
  QTest::keyClick(bar->Edit(), Qt::Key_Return);
  EXPECT_EQ(m.grid.Row(), 5);
  QTest::mouseClick(bar->FindPrevButton(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(m.grid.Row(), 5);
  // Alone, the masked text is not found at all.
  m.grid.WriteCellText(2, 5, "");
  QTest::keyClicks(bar->Edit(), "r");
  EXPECT_TRUE(bar->Edit()->styleSheet().contains("red"));
  EXPECT_EQ(m.grid.ReadRawCellText(1, 3), "secret");
}
