// The footer panel, the search bar and the grid button, driven by mouse and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include "stringgrid/ProGrid.h"
#include "stringgrid/paint/ProGridButton.h"
#include "stringgrid/arrange/ProGridFooter.h"

using namespace stringgrid;

namespace {

// Holds a fresh grid for one test, already on screen. The wait for exposure matters: Qt reports a
// child widget as visible only once its window is shown, and the panel and bar geometry checked
// below needs a window that has been laid out.
struct Shown {
  Shown() {
    grid.resize(520, 300);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  // Grabbing renders the widget on the spot, so paint handlers such as OnFooterPaint run inside
  // this call and no paint event has to be waited for. The point is in the panel's own
  // coordinates.
  QColor PanelPixel(QWidget* panel, const QPoint& at) { return panel->grab().toImage().pixelColor(at); }
  TProStringGrid grid;
};

}  // namespace

// Rows 1 to 38 hold the data and row 39, the last of the 40, is the footer. Thirty-eight cells of
// "1" with CalcKind 1, the sum, give "38.00". The later steps reuse this grid, so their order
// matters.
TEST(FooterPanel, TotalsStayInViewAndFollowTheCells) {
  Shown s;
  s.grid.SetRowCount(40);
  for (int r = 1; r < 39; ++r) s.grid.WriteCellText(1, r, "1");
  s.grid.GetCellProperties(1, 39)->CalcKind = 1;
  s.grid.FloatingFooter.SetVisible(true);
  EXPECT_EQ(s.grid.FixedFooters(), 1);
  s.grid.RecalcFooter();
  EXPECT_EQ(s.grid.ReadCellText(1, 39), "38.00");
  TFooterPanel* panel = s.grid.FooterPanel();
  ASSERT_TRUE(panel->isVisible());
  // The panel is one pixel shorter than the Height setting and sits flush with the bottom edge of
  // the viewport.
  EXPECT_EQ(panel->height(), s.grid.FloatingFooter.Height - 1);
  EXPECT_EQ(panel->geometry().bottom(), s.grid.viewport()->geometry().bottom());
  // A footer cell's own colour paints in the panel, wherever the rows are scrolled.
  s.grid.SetCellColor(1, 39, 0x00FF00);
  s.grid.SetTopRow(5);
  QApplication::processEvents();
  // Five pixels inside the right edge of column 1. SetTopRow moved only the rows, so column 1
  // still starts right after the fixed column.
  const int x = s.grid.ColWidths(0) + s.grid.ColWidths(1) - 5;
  EXPECT_EQ(s.PanelPixel(panel, QPoint(x, panel->height() / 2)), QColor(0, 255, 0));
  // The footer paint event takes over the data cells.
  std::vector<int> painted;
  s.grid.OnFooterPaint = [&](TProStringGrid*, int col, QPainter* p, const QRect& r) {
    painted.push_back(col);
    p->fillRect(r, Qt::blue);
  };
  EXPECT_EQ(s.PanelPixel(panel, QPoint(x, panel->height() / 2)), QColor(0, 0, 255));
  // The first column reported is 1, not 0: the event is for data cells and leaves the fixed column
  // out.
  EXPECT_EQ(painted.front(), 1);
  // Sorting leaves the footer row last.
  s.grid.WriteCellText(1, 3, "9");
  // False sorts downwards, so the 9 rises to row 1. The data now adds up to 37 + 9 = 46, yet the
  // footer still reads 38.00, because neither the write nor the sort recalculates it; RecalcFooter
  // does that.
  s.grid.SortByColumn(1, false);
  EXPECT_EQ(s.grid.ReadCellText(1, 1), "9");
  EXPECT_EQ(s.grid.ReadCellText(1, 39), "38.00");

  // A click on the panel reports the column under the pointer, scrolled columns included.
  s.grid.SetColCount(12);
  s.grid.SetLeftCol(3);
  int clicked = -1, clickedRow = -1;
  s.grid.OnClickCell = [&](TProStringGrid*, int col, int row) {
    clicked = col;
    clickedRow = row;
  };
  // With column 3 scrolled to the front, this x is the fixed column plus column 3 plus 5 pixels,
  // so it falls in column 4. Columns of equal width counted without the scroll would give 2. The
  // row reported is the footer's grid row, 39.
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(s.grid.ColWidths(0) + s.grid.ColWidths(3) + 5, 5));
  EXPECT_EQ(clicked, 4);
  EXPECT_EQ(clickedRow, 39);

  s.grid.FloatingFooter.SetVisible(false);
  EXPECT_EQ(s.grid.FixedFooters(), 0);
  EXPECT_FALSE(panel->isVisible());
  // A preview style describes the current row and takes no row of the grid for itself, so
  // FixedFooters stays 0 even while the footer is visible. Only the fixed last row style counts
  // one.
  s.grid.FloatingFooter.SetFooterStyle(fsColumnPreview);
  s.grid.FloatingFooter.SetVisible(true);
  EXPECT_EQ(s.grid.FixedFooters(), 0);
}

TEST(FooterPanel, PreviewStylesShowTheCurrentRow) {
  Shown s;
  s.grid.WriteCellText(2, 3, "17");
  s.grid.FocusCell(1, 3);
  s.grid.FloatingFooter.SetFooterStyle(fsCustomPreview);
  // In the template, <#2> stands for the text of column 2 in the row passed in. Row 3 has the
  // focus and holds "17" there, which gives "Total: 17".
  s.grid.FloatingFooter.SetCustomTemplate("Total: <#2>");
  s.grid.FloatingFooter.SetVisible(true);
  EXPECT_EQ(s.grid.ExpandFooterTemplate(s.grid.FloatingFooter.CustomTemplate, s.grid.Row()), "Total: 17");
  // Colours here keep red in the low byte and blue in the high one, so 0x0000FF is red, as the
  // QColor(255, 0, 0) below shows. The border is read at y = 0, the panel's top line.
  s.grid.FloatingFooter.SetBorderColor(0x0000FF);
  QApplication::processEvents();
  TFooterPanel* panel = s.grid.FooterPanel();
  EXPECT_EQ(s.PanelPixel(panel, QPoint(10, 0)), QColor(255, 0, 0));
  // Some text is drawn in the template's area.
  const QImage img = panel->grab().toImage();
  // Counts dark pixels as a sign of text without depending on the font. The loops keep clear of
  // the border, and its pure red has a lightness of 127 in Qt, so it would not pass the limit of
  // 100 anyway.
  int dark = 0;
  for (int x = 2; x < 80; ++x) {
    for (int y = 2; y < img.height() - 1; ++y) dark += img.pixelColor(x, y).lightness() < 100;
  }
  EXPECT_GT(dark, 10);
}

// The two matches are "apple pie" at column 1, row 5 and "pineapple" at column 2, row 20. The
// steps build on each other: each search goes on from the cell the one before it reached.
TEST(SearchBar, TypingFindsHighlightsAndCloses) {
  Shown s;
  s.grid.SetRowCount(30);
  s.grid.WriteCellText(1, 5, "apple pie");
  s.grid.WriteCellText(2, 20, "pineapple");
  s.grid.SearchFooter.SetVisible(true);
  TSearchPanel* bar = s.grid.SearchPanel();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->height(), 32);
  EXPECT_FALSE(bar->FindNextButton()->isEnabled());
  std::vector<TSearchAction> actions;
  s.grid.OnSearchFooterAction = [&](TProStringGrid*, const QString&, int, int, TSearchAction a) { actions.push_back(a); };
  // Each key is an edit of its own, so the search runs five times, from "a" to "apple". Only the
  // final position is checked. The first letter also enables the find buttons, which are off while
  // the box is empty.
  QTest::keyClicks(bar->Edit(), "apple");
  EXPECT_TRUE(bar->FindNextButton()->isEnabled());
  EXPECT_EQ(s.grid.Row(), 5);
  EXPECT_EQ(s.grid.Col(), 1);
  QTest::mouseClick(bar->FindNextButton(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(s.grid.Row(), 20);
  EXPECT_EQ(actions.back(), saFindNext);
  QTest::mouseClick(bar->FindPrevButton(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(s.grid.Row(), 5);
  EXPECT_EQ(actions.back(), saFindPrevious);
  // Highlight marks every match; finding then ignores the marks.
  QTest::mouseClick(bar->HighlightButton(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(bar->HighlightButton()->Down());
  // The marks exist only in the text prepared for drawing. The stored text stays plain, so saving,
  // sorting or searching by the raw text never meets the <HI> tags.
  EXPECT_EQ(s.grid.DrawnCellText(2, 20), "pine<HI>apple</HI>");
  EXPECT_EQ(s.grid.ReadRawCellText(2, 20), "pineapple");
  QTest::keyClick(bar->Edit(), Qt::Key_Return);
  EXPECT_EQ(s.grid.Row(), 20);
  // A text with no match turns the box red.
  QTest::keyClicks(bar->Edit(), "zz");
  EXPECT_TRUE(bar->Edit()->styleSheet().contains("red"));
  EXPECT_EQ(s.grid.DrawnCellText(2, 20), "pineapple");
  bool closed = false;
  s.grid.OnSearchFooterClose = [&](TProStringGrid*) { closed = true; };
  // Closing must do three things together: raise the event, hide the bar and clear the Visible
  // setting. If the setting stayed on, it would no longer agree with the screen.
  QTest::mouseClick(bar->CloseButton(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(s.grid.SearchFooter.Visible());
}

// The bar is shown once and then changed through its settings, with no separate apply call. Each
// setter has to reach the live bar by itself.
TEST(SearchBar, SettingsShapeTheBar) {
  Shown s;
  s.grid.SearchFooter.SetVisible(true);
  TSearchPanel* bar = s.grid.SearchPanel();
  EXPECT_EQ(bar->MatchCaseBox()->x(), 425);
  s.grid.SearchFooter.SetShowHighLight(false);
  // Hiding the highlight button closes the gap it left: the match case box moves 95 pixels left,
  // from 425 to 330.
  EXPECT_EQ(bar->MatchCaseBox()->x(), 330);
  EXPECT_FALSE(bar->HighlightButton()->isVisible());
  s.grid.SearchFooter.SetFindNextCaption("下一个");
  EXPECT_EQ(bar->FindNextButton()->Caption(), "下一个");
  s.grid.SearchFooter.SetColor(0x0000FF);
  // With no second colour the fill is plain, so a pixel near the bottom right corner has exactly
  // the colour set above.
  s.grid.SearchFooter.SetColorTo(clNone);
  QApplication::processEvents();
  EXPECT_EQ(bar->grab().toImage().pixelColor(bar->width() - 3, 30), QColor(255, 0, 0));
  // Without AutoSearch typing does not move; a changed text restarts from the top.
  s.grid.SearchFooter.AutoSearch = false;
  s.grid.WriteCellText(1, 2, "ab");
  s.grid.WriteCellText(1, 4, "ab");
  s.grid.FocusCell(2, 1);
  QTest::keyClicks(bar->Edit(), "ab");
  EXPECT_EQ(s.grid.Row(), 1);
  // With AutoSearch off only Return searches. "a" is found in row 2, then in row 4. After the
  // change to "ab" the next Return goes back to row 2; going on from row 4 would find nothing
  // below it.
  bar->Edit()->setText("a");
  QTest::keyClick(bar->Edit(), Qt::Key_Return);
  EXPECT_EQ(s.grid.Row(), 2);
  QTest::keyClick(bar->Edit(), Qt::Key_Return);
  EXPECT_EQ(s.grid.Row(), 4);
  bar->Edit()->setText("ab");
  QTest::keyClick(bar->Edit(), Qt::Key_Return);
  EXPECT_EQ(s.grid.Row(), 2);
  // Case and match start come from the bar and the settings.
  bar->MatchCaseBox()->setChecked(true);
  bar->Edit()->setText("AB");
  QTest::keyClick(bar->Edit(), Qt::Key_Return);
  // FoundCell is (-1, -1) after a search without a match. The cells hold "ab" in small letters, so
  // "AB" fails once case counts.
  EXPECT_EQ(s.grid.FoundCell(), QPoint(-1, -1));
}

// Covers the button's states in order: ungrouped, grouped, check and drop-down. The grouped part
// carries the down state of a and b from one step to the next, so its lines can't be reordered
// freely.
TEST(GridButton, GroupsChecksAndDropDown) {
  QWidget parent;
  parent.resize(300, 100);
  TProGridButton a(&parent), b(&parent), plain(&parent);
  a.setGeometry(0, 0, 60, 23);
  b.setGeometry(70, 0, 60, 23);
  plain.setGeometry(140, 0, 60, 23);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  // Ungrouped, only a check button can be down.
  for (TProGridButtonStyle style : {tasButton, tasCheck}) {
    plain.Style = style;
    plain.SetDown(true);
    EXPECT_EQ(plain.Down(), style == tasCheck) << style;
    plain.SetDown(false);
  }
  plain.Style = tasButton;
  // Buttons under one parent with the same non-zero GroupIndex act like radio buttons: clicking b
  // lifts a.
  a.SetGroupIndex(1);
  b.SetGroupIndex(1);
  QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(a.Down());
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(b.Down());
  EXPECT_FALSE(a.Down());
  b.SetDown(false);  // AllowAllUp off: stays down
  EXPECT_TRUE(b.Down());
  // AllowAllUp lets the group's last down button come up again, so the group may have none down.
  b.SetAllowAllUp(true);
  b.SetDown(false);
  EXPECT_FALSE(b.Down());
  // Moved to a group of its own, a button no longer lifts the first group's down button.
  b.SetDown(true);
  a.SetGroupIndex(2);
  QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(a.Down());
  EXPECT_TRUE(b.Down());

  TProGridButton check(&parent);
  check.Style = tasCheck;
  check.setGeometry(0, 40, 60, 23);
  check.show();
  int clicks = 0;
  check.OnClick = [&](TProGridButton*) { ++clicks; };
  QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(check.Down());
  QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(check.Down());
  EXPECT_EQ(clicks, 2);

  TProGridButton drop(&parent);
  // The button is 60 pixels wide. A click at x = 55 falls in the drop-down part at the right and
  // raises only OnDropDown; one at x = 10 falls on the face and raises only OnClick.
  drop.DropDownButton = true;
  drop.setGeometry(80, 40, 60, 23);
  drop.show();
  int dropped = 0, dropClicks = 0;
  drop.OnDropDown = [&](TProGridButton*) { ++dropped; };
  drop.OnClick = [&](TProGridButton*) { ++dropClicks; };
  QTest::mouseClick(&drop, Qt::LeftButton, {}, QPoint(55, 10));
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(dropClicks, 0);
  QTest::mouseClick(&drop, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(dropClicks, 1);
  // The drop-down part pops the menu up under the button; a menu that goes is forgotten.
  auto* menu = new QMenu;
  menu->addAction(QStringLiteral("一"));
  drop.SetDropDownMenu(menu);
  // The click returns while the menu is still open, so the button must show it without blocking; a
  // menu run with exec would hold the test here. OnDropDown fires with a menu as well as without
  // one, hence the counts of 2 and 3.
  QTest::mouseClick(&drop, Qt::LeftButton, {}, QPoint(55, 10));
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(dropped, 2);
  // The caller keeps ownership of the menu and may delete it even while it is open. The button's
  // pointer must then read null, or the next click would use a menu that is gone.
  delete menu;
  EXPECT_EQ(drop.DropDownMenu(), nullptr);
  QTest::mouseClick(&drop, Qt::LeftButton, {}, QPoint(55, 10));
  EXPECT_EQ(dropped, 3);
}

// A right-to-left parent puts the glyph after the caption, unless the button keeps its own way.
TEST(GridButton, ParentBiDiModeFollowsOrKeepsTheDirection) {
  QWidget parent;
  parent.resize(200, 60);
  QImage glyph(8, 8, QImage::Format_ARGB32);
  glyph.fill(Qt::red);
  TProGridButton follows(&parent), keeps(&parent);
  for (TProGridButton* b : {&follows, &keeps}) {
    b->SetCaption(QStringLiteral("Go"));
    b->SetGlyph(glyph);
  }
  follows.setGeometry(0, 0, 90, 23);
  keeps.setGeometry(100, 0, 90, 23);
  keeps.SetParentBiDiMode(false);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  // Returns the x of the first pure red pixel on the button's middle line, or -1 if there is none.
  // That is the glyph's left edge; 45 is half the button's width and tells the two sides apart.
  auto glyphX = [](TProGridButton& b) {
    const QImage img = b.grab().toImage();
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, img.height() / 2) == QColor(Qt::red)) return x;
    return -1;
  };
  const int before = glyphX(follows);
  ASSERT_GE(before, 0);
  EXPECT_LT(before, 45);
  parent.setLayoutDirection(Qt::RightToLeft);
  EXPECT_TRUE(follows.ParentBiDiMode());
  EXPECT_GT(glyphX(follows), 45);
  EXPECT_LT(glyphX(keeps), 45);
  // Following the parent again takes up its present direction at once. The parent's direction does
  // not change here, so no change event can be relied on to bring the update.
  keeps.SetParentBiDiMode(true);
  EXPECT_GT(glyphX(keeps), 45);
}

// The tool tip shows as the parent says unless the button has its own say; a right click
// pops up the button's menu.
TEST(GridButton, HintsFollowTheParentAndTheMenuPopsUp) {
  QWidget parent;
  parent.resize(200, 60);
  TProGridButton b(&parent);
  b.setGeometry(10, 10, 60, 23);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  struct Case {
    // With ParentShowHint on, the parent's "ShowHint" property decides and a missing one counts as
    // yes; the button's own ShowHint is ignored. With it off, only the button's own value counts,
    // as in the last two cases.
    QVariant parentShowHint;  // invalid: the parent says nothing
    bool parentShow, showHint, shown;
  };
  const std::vector<Case> cases = {
      {QVariant(), true, false, true},  {QVariant(false), true, true, false}, {QVariant(true), true, false, true},
      {QVariant(true), false, false, false}, {QVariant(false), false, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Setting an invalid QVariant removes a dynamic property in Qt, which is how the first case
    // gets a parent that says nothing.
    parent.setProperty("ShowHint", c.parentShowHint);
    b.ParentShowHint = c.parentShow;
    b.ShowHint = c.showHint;
    // A new text for each case, because a tip from the case before may still be on screen.
    // Comparing the text keeps that old tip from passing for the new one.
    const QString tip = QStringLiteral("tip %1").arg(++n);
    b.setToolTip(tip);
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), b.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&b, &help);
    EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == tip, c.shown) << n;
  }
  QToolTip::hideText();

  auto menu = std::make_unique<QMenu>();
  menu->addAction(QStringLiteral("复制"));
  b.SetPopupMenu(menu.get());
  // The click goes to the window, at the button's place in it, so Qt finds the button and also
  // raises the context menu event. A click sent straight to the widget brings only the mouse
  // events.
  QTest::mouseClick(parent.windowHandle(), Qt::RightButton, {}, b.geometry().center());
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
  menu.reset();
  EXPECT_EQ(b.PopupMenu(), nullptr);
  QTest::mouseClick(parent.windowHandle(), Qt::RightButton, {}, b.geometry().center());  // nothing to pop up
}

TEST(GridButton, GlyphsPresetsAndPaint) {
  TProGridButton b;
  QImage preset(4, 4, QImage::Format_ARGB32);
  preset.fill(Qt::black);
  // The disabled picture is set first on purpose: SetGlyph afterwards must not replace it with a
  // derived one. Button c has none of its own and so gets the grey version.
  b.SetGlyphDisabled(preset);
  QImage glyph(4, 4, QImage::Format_ARGB32);
  glyph.fill(QColor(200, 100, 0));
  b.SetGlyph(glyph);
  EXPECT_EQ(b.GlyphDisabled().pixelColor(1, 1), QColor(Qt::black));  // kept as set
  TProGridButton c;
  c.SetGlyph(glyph);
  EXPECT_EQ(c.GlyphDisabled().pixelColor(1, 1), QColor(146, 146, 146));  // (300 / 3) / 2 + 96
  c.SetAutoThemeAdapt(true);  // no colour scheme here: preset 1
  EXPECT_EQ(c.ColorHot, 0xEED2C1u);
  EXPECT_EQ(c.BorderHotColor, 0xC56A31u);
  c.ApplyColorPreset(6);
  EXPECT_EQ(c.Color, 0xCAFFFFu);
  // The face paints in its colour; a gradient goes from Color to ColorTo.
  c.ApplyColorPreset(5);
  // The colour has to come after the preset, since a preset writes Color itself. The pixels read
  // lie near the right edge, away from the small glyph; the gradient runs downwards, so there is
  // more blue at y = 20 than at y = 2.
  c.Color = 0x0000FF;
  c.resize(40, 23);
  const QImage face = c.grab().toImage();
  EXPECT_EQ(face.pixelColor(35, 20), QColor(255, 0, 0));
  c.ColorTo = 0xFF0000;
  const QImage grad = c.grab().toImage();
  EXPECT_GT(grad.pixelColor(35, 20).blue(), grad.pixelColor(35, 2).blue());
}

// The bar's own settings and the grid's search commands, each driven from the bar.
TEST(SearchBar, ColumnStartVetoAndCommands) {
  Shown s;
  s.grid.SetColCount(3);
  s.grid.SetRowCount(8);
  s.grid.WriteCellText(1, 2, "a red car");
  s.grid.WriteCellText(2, 3, "red");
  s.grid.WriteCellText(1, 5, "redo");
  s.grid.SearchFooter.SetVisible(true);
  TSearchPanel* bar = s.grid.SearchPanel();
  std::vector<std::pair<TSearchAction, QPoint>> actions;
  s.grid.OnSearchFooterAction = [&](TProStringGrid*, const QString&, int col, int row, TSearchAction a) {
    actions.emplace_back(a, QPoint(col, row));
  };
  QTest::keyClicks(bar->Edit(), "red");
  ASSERT_FALSE(actions.empty());
  EXPECT_EQ(actions.back(), std::make_pair(saFindFirst, QPoint(1, 2)));
  // Only matches that start the cell.
  s.grid.SearchFooter.SearchMatchStart = true;
  s.grid.SearchFindNext();
  EXPECT_EQ(s.grid.FoundCell(), QPoint(1, 5));
  s.grid.SearchFooter.SearchMatchStart = false;
  // Only the current column.
  s.grid.SearchFooter.SearchActiveColumnOnly = true;
  // The focused cell picks the column to search. Column 2 has one match, so the next search ends
  // with (-1, -1) and neither moves to another column nor comes round to the same cell.
  s.grid.FocusCell(2, 1);
  bar->Edit()->clear();
  QTest::keyClicks(bar->Edit(), "red");
  EXPECT_EQ(s.grid.FoundCell(), QPoint(2, 3));
  s.grid.SearchFindNext();
  EXPECT_EQ(s.grid.FoundCell(), QPoint(-1, -1));
  s.grid.SearchFooter.SearchActiveColumnOnly = false;
  s.grid.SearchFindPrevious();
  EXPECT_EQ(s.grid.FoundCell(), QPoint(2, 3));
  // The edit event may take the search over.
  QString seen;
  // Setting dflt to false stops the bar's own search. The box holds "redo", which would match (1,
  // 5), yet the focus stays at (1, 1).
  s.grid.OnSearchEditChange = [&](TProStringGrid*, const QString& v, bool& dflt) {
    seen = v;
    dflt = false;
  };
  s.grid.FocusCell(1, 1);
  QTest::keyClick(bar->Edit(), Qt::Key_O);
  EXPECT_EQ(seen, "redo");
  EXPECT_EQ(QPoint(s.grid.Col(), s.grid.Row()), QPoint(1, 1));
  // The handler has to go before the direct call below, so that the default search runs again.
  s.grid.OnSearchEditChange = nullptr;
  s.grid.SearchEditChanged("redo");
  EXPECT_EQ(QPoint(s.grid.Col(), s.grid.Row()), QPoint(1, 5));
  // Highlight and close from code.
  bar->HighlightButton()->SetDown(true);
  s.grid.SearchHighlightClick();
  EXPECT_EQ(s.grid.DrawnCellText(1, 5), "<HI>redo</HI>");
  bar->HighlightButton()->SetDown(false);
  s.grid.SearchHighlightClick();
  EXPECT_EQ(s.grid.DrawnCellText(1, 5), "redo");
  s.grid.SearchFooterClose();
  EXPECT_FALSE(bar->isVisible());
}

// The panel's own events fire from its buttons and the Enter key.
TEST(SearchBar, PanelEventsFromButtonsAndEnter) {
  TSearchPanel panel;
  panel.resize(520, 32);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QStringList fired;
  panel.OnForwardClick = [&] { fired << "forward"; };
  panel.OnBackwardClick = [&] { fired << "backward"; };
  panel.OnExitClick = [&] { fired << "exit"; };
  panel.OnHighlightClick = [&] { fired << "highlight"; };
  panel.OnEditChange = [&] { fired << "edit"; };
  QTest::keyClick(panel.Edit(), Qt::Key_Return);  // nothing typed: the find buttons are off
  EXPECT_TRUE(fired.isEmpty());
  QTest::keyClick(panel.Edit(), Qt::Key_A);
  QTest::keyClick(panel.Edit(), Qt::Key_Return);
  for (TProGridButton* b : {panel.FindNextButton(), panel.FindPrevButton(), panel.HighlightButton(), panel.CloseButton()})
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(fired, QStringList({"edit", "forward", "forward", "backward", "highlight", "exit"}));
  bool returned = false;
  panel.Edit()->OnReturn = [&] { returned = true; };
  // Qt has separate keys for Return and for Enter on the keypad; the box must answer to both.
  QTest::keyClick(panel.Edit(), Qt::Key_Enter);
  EXPECT_TRUE(returned);
}

// The footer row's column lines follow the grid's look and options; the colour hook, the
// border band and the hint setting act on the panel.
TEST(FooterPanel, LinesColourHookBorderAndHints) {
  Shown s;
  s.grid.SetRowCount(10);
  s.grid.SetColor(0xFF0000);  // blue around the footer
  s.grid.FloatingFooter.SetColor(0x00FFFF);
  s.grid.FloatingFooter.SetVisible(true);
  TFooterPanel* panel = s.grid.FooterPanel();
  // The first and last pixel of column 2 in the panel, which is where its start and end lines are
  // drawn. The columns aren't scrolled, so their widths add up directly.
  const int start2 = s.grid.ColWidths(0) + s.grid.ColWidths(1), end2 = start2 + s.grid.ColWidths(2) - 1;
  const int mid = panel->height() / 2;
  auto pixel = [&](int x, int y) {
    QApplication::processEvents();
    return s.PanelPixel(panel, QPoint(x, y));
  };
  struct LineCase {
    const char* name;
    TGridLook look;
    bool flat;
    grid::TGridOptions options;
    int x;
    QColor colour;
  };
  s.grid.SetGridLineColor(0x0000FF);
  const std::vector<LineCase> lines = {
      {"soft look: white start", glZarn, false, grid::goFixedVertLine, start2, Qt::white},
      {"flat: no white start", glZarn, true, grid::goFixedVertLine, start2, QColor(255, 255, 0)},
      {"grey end", glStandard, false, grid::goFixedVertLine, end2, QColor(0x80, 0x80, 0x80)},
      {"grid line colour end", glStandard, false, grid::goFixedHorzLine, end2, Qt::red},
      {"vista end in grid line colour", glVista, false, grid::goFixedVertLine, end2, Qt::red},
  };
  for (const LineCase& c : lines) {
    s.grid.SetLook(c.look);
    s.grid.Flat = c.flat;
    // The line and footer colours are set again after SetLook, so each case starts from the same
    // values whatever the look brings with it. Yellow, 0x00FFFF, is thus what shows where no line
    // is drawn.
    s.grid.SetGridLineColor(0x0000FF);
    s.grid.SetGridOptions(c.options);
    s.grid.FloatingFooter.SetColor(0x00FFFF);
    s.grid.InvalidateFooter();
    EXPECT_EQ(pixel(c.x, mid), c.colour) << c.name;
  }
  s.grid.Flat = false;
  // The colour hook is asked for each data cell of the footer row.
  s.grid.OnGetCellColor = [](TProStringGrid* g, int row, int col, grid::TGridDrawState, TColor& brush, QFont&) {
    if (row == g->RowCount() - 1 && col == 2) brush = 0x00FF00;
  };
  s.grid.InvalidateFooter();
  EXPECT_EQ(pixel(start2 + 10, mid), QColor(0, 255, 0));
  EXPECT_NE(pixel(s.grid.ColWidths(0) + 10, mid), QColor(0, 255, 0));
  // A border band in the grid's colour.
  panel->BorderWidth = 4;
  panel->update();
  EXPECT_EQ(pixel(start2 + 10, 1), QColor(0, 0, 255));
  EXPECT_EQ(pixel(start2 + 10, mid), QColor(0, 255, 0));
  panel->BorderWidth = 0;
  // Hints for a footer cell only with ShowHint.
  s.grid.OnGridHint = [](TProStringGrid*, int col, int row, QString& hint) { hint = QString("%1/%2").arg(col).arg(row); };
  for (bool show : {false, true}) {
    s.grid.FloatingFooter.SetShowHint(show);
    QHelpEvent help(QEvent::ToolTip, QPoint(start2 + 10, mid), panel->mapToGlobal(QPoint(start2 + 10, mid)));
    QApplication::sendEvent(panel, &help);
    // HintColumn is -1 when no hint was given. Otherwise it names the column under the pointer,
    // here 2, since the point is 10 pixels into it.
    EXPECT_EQ(panel->HintColumn(), show ? 2 : -1) << show;
  }
}

// Totals: the calculation switch, the footer's own event, the average.
TEST(FooterPanel, CalculationSwitchEventAndAverage) {
  Shown s;
  s.grid.SetRowCount(6);
  for (int r = 1; r <= 4; ++r) s.grid.WriteCellText(1, r, QStringList({"2", "4", "abc", "6"})[r - 1]);
  s.grid.FloatingFooter.SetVisible(true);
  EXPECT_EQ(s.grid.FloatingFooter.FooterStyle, fsFixedLastRow);
  // The average is (2 + 4 + 6) / 4 = 3: "abc" adds nothing to the sum but still counts as a row.
  // The minimum leaves it out, or it would be 0 and not 2.
  EXPECT_DOUBLE_EQ(s.grid.ColumnAvg(1, 1, 4), 3.0);
  EXPECT_DOUBLE_EQ(s.grid.ColumnMin(1, 1, 4), 2.0);
  s.grid.GetCellProperties(1, 5)->CalcKind = 2;
  // Kind 2 is the built-in average, kind 7 hands the cell to OnCalcFooter. While EnableCalculation
  // is off, RecalcFooter leaves the cells empty.
  s.grid.GetCellProperties(2, 5)->CalcKind = 7;
  s.grid.FloatingFooter.OnCalcFooter = [](TProStringGrid*, int col, int row, QString& v) { v = QString("c%1r%2").arg(col).arg(row); };
  s.grid.FloatingFooter.EnableCalculation = false;
  s.grid.RecalcFooter();
  EXPECT_EQ(s.grid.ReadCellText(1, 5), "");
  s.grid.FloatingFooter.EnableCalculation = true;
  s.grid.RecalcFooter();
  EXPECT_EQ(s.grid.ReadCellText(1, 5), "3.00");
  EXPECT_EQ(s.grid.ReadCellText(2, 5), "c2r5");
}

// The bar's Show settings, captions, hints and button looks, applied on every change.
TEST(SearchBar, ShowCaptionsHintsAndLooks) {
  Shown s;
  s.grid.SearchFooter.SetVisible(true);
  TSearchPanel* bar = s.grid.SearchPanel();
  TSearchFooter& f = s.grid.SearchFooter;
  // Ties one setting's setter and getter to the control it governs, so a single loop can check
  // that all three agree. The name only labels failures.
  struct Toggle {
    const char* name;
    std::function<void(bool)> set;
    std::function<bool()> get;
    QWidget* control;
  };
  const std::vector<Toggle> toggles = {
      {"close", [&](bool on) { f.SetShowClose(on); }, [&] { return f.ShowClose(); }, bar->CloseButton()},
      {"next", [&](bool on) { f.SetShowFindNext(on); }, [&] { return f.ShowFindNext(); }, bar->FindNextButton()},
      {"previous", [&](bool on) { f.SetShowFindPrev(on); }, [&] { return f.ShowFindPrev(); }, bar->FindPrevButton()},
      {"match case", [&](bool on) { f.SetShowMatchCase(on); }, [&] { return f.ShowMatchCase(); }, bar->MatchCaseBox()},
      {"highlight", [&](bool on) { f.SetShowHighLight(on); }, [&] { return f.ShowHighLight(); }, bar->HighlightButton()},
  };
  for (const Toggle& t : toggles) {
    t.set(false);
    EXPECT_FALSE(t.control->isVisible()) << t.name;
    EXPECT_EQ(t.control->isVisible(), t.get()) << t.name;
    // Switched back on before the next round, so each control is tested with all the others
    // showing.
    t.set(true);
    EXPECT_TRUE(t.control->isVisible()) << t.name;
  }
  f.SetFindPrevCaption("上一个");
  f.SetMatchCaseCaption("区分大小写");
  f.SetHighLightCaption("标记");
  f.SetHintClose("关闭");
  f.SetHintFindNext("找下一个");
  f.SetHintFindPrev("找上一个");
  f.SetHintHighlight("标记全部");
  EXPECT_EQ(bar->FindPrevButton()->Caption(), "上一个");
  EXPECT_EQ(bar->MatchCaseBox()->text(), "区分大小写");
  EXPECT_EQ(bar->HighlightButton()->Caption(), "标记");
  EXPECT_EQ(bar->CloseButton()->toolTip(), "关闭");
  EXPECT_EQ(bar->FindNextButton()->toolTip(), "找下一个");
  EXPECT_EQ(bar->FindPrevButton()->toolTip(), "找上一个");
  EXPECT_EQ(bar->HighlightButton()->toolTip(), "标记全部");
  EXPECT_EQ(bar->HintHighlight, "标记全部");
  // The panel keeps a copy of what it was last given.
  EXPECT_EQ(bar->FindPrevCaption, f.FindPrevCaption());
  EXPECT_EQ(bar->MatchCaseCaption, f.MatchCaseCaption());
  EXPECT_EQ(bar->HighLightCaption, f.HighLightCaption());
  EXPECT_EQ(bar->FindNextCaption, f.FindNextCaption());
  EXPECT_EQ(bar->HintClose, f.HintClose());
  EXPECT_EQ(bar->HintFindNext, f.HintFindNext());
  EXPECT_EQ(bar->HintFindPrev, f.HintFindPrev());
  // Button looks from the grid's control style and theme adaptation.
  s.grid.ControlLook.ControlStyle = csFlat;
  // ControlStyle is assigned directly, so the bar learns of it only through this call. The setters
  // on f and the grid's SetAutoThemeAdapt apply themselves.
  s.grid.ApplySearchFooterSettings();
  EXPECT_TRUE(bar->FindNextButton()->Flat);
  s.grid.ControlLook.ControlStyle = csWinXP;
  s.grid.ApplySearchFooterSettings();
  EXPECT_FALSE(bar->FindNextButton()->Flat);
  EXPECT_TRUE(bar->FindNextButton()->AutoXPStyle);
  f.SetAutoThemeAdapt(true);
  // Theme adaptation overrides the control style: the buttons turn flat although csWinXP had just
  // made them not flat.
  EXPECT_TRUE(bar->FindNextButton()->Flat);
  EXPECT_TRUE(bar->FindNextButton()->AutoThemeAdapt());
  f.SetAutoThemeAdapt(false);
  // Either switch is enough: with the bar's own adaptation off, the grid's still makes the buttons
  // adapt.
  s.grid.SetAutoThemeAdapt(true);
  EXPECT_TRUE(bar->HighlightButton()->AutoThemeAdapt());
}
