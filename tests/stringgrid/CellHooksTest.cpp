// Cell questions the application answers (word wrap, spin buttons, number format, hints, link
// hints), the row indicator, fixed cells as buttons, the pan marker, zooming by the wheel and the
// header lists, on a shown grid driven by keys and the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QTest>

#include "stringgrid/hints/HTMLHintWindow.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/ProUtil.h"

using namespace stringgrid;

namespace {

// Drives a shown grid with real and synthetic input and judges it by pixels, by its state and by
// the answers its hooks give. Shown supplies an exposed, focused grid of fixed size, and the
// helpers below count pixels or send wheel, hover and tooltip events straight to the viewport.
// Tests that compare pictures move the focus to a distant cell first, so that focus painting stays
// out of the sample. After a change they repaint before taking the next shot.
struct Shown {
  explicit Shown(int cols = 5) {
    grid.SetColCount(cols);
    grid.SetDefaultColWidth(90);
    grid.resize(520, 320);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
  }
  QWidget* vp() { return grid.viewport(); }
  QImage Shot() { return vp()->grab().toImage(); }
  QImage CellShot(int col, int row) { return Shot().copy(grid.UnclippedCellRect(col, row)); }
  TProStringGrid grid;
};

// Lightness runs from 0 to 255, so text and lines count as dark while light backgrounds and pale
// fills do not.
bool Dark(const QColor& c) { return c.lightness() < 100; }

// The area is clipped to the image first, so a cell that is partly out of view counts by its
// visible part and one that is fully outside gives 0.
int CountDark(const QImage& img, const QRect& area) {
  const QRect a = area & img.rect();
  int n = 0;
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x) n += Dark(img.pixelColor(x, y));
  return n;
}

// Stricter than CountDark: a pixel that is even slightly off white counts, which suits pale button
// faces on an empty white cell.
int CountNonWhite(const QImage& img, const QRect& area) {
  const QRect a = area & img.rect();
  int n = 0;
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x) n += img.pixelColor(x, y) != QColor(Qt::white);
  return n;
}

// One notch is 120 units in Qt. A positive count turns the wheel away from the user and a negative
// one towards the user. The event is delivered before the call returns, so callers can check the
// grid at once.
void Wheel(QWidget* w, const QPoint& pos, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, notches * 120), Qt::NoButton, mods,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// A pointer move with no button held.
void Hover(QWidget* w, const QPoint& p) {
  QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Sends the tooltip request directly, so a hint test needs no mouse movement and no waiting for
// the hover delay.
void HelpAt(TProStringGrid& grid, const QPoint& pos) {
  QHelpEvent e(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(grid.viewport(), &e);
}

}  // namespace

TEST(CellHooks, AlwaysVisibleSpinAndComboButtonsPaintAtTheRightEdge) {
  // Each case combines the editor kind of column 2 with the two options and, if hooked, an event
  // that says yes for cell (2, 2). A button needs both its option and a yes from the kind or the
  // event.
  struct Case {
    const char* name;
    TEditorType kind;
    bool spinsOn, dropsOn, hooked, expectButton;
  } cases[] = {
      {"spin kind, spins always shown", edSpinEdit, true, false, false, true},
      {"date spin kind", edDateSpinEdit, true, false, false, true},
      {"spin kind, option off", edSpinEdit, false, false, false, false},
      {"plain kind, spins shown", edNormal, true, false, false, false},
      {"plain kind, the event says yes", edNormal, true, false, true, true},
      {"the event says yes, option off", edNormal, false, false, true, false},
      {"combo kind, drop-downs always shown", edComboList, false, true, false, true},
  };
  for (const Case& c : cases) {
    Shown s;
    s.grid.ControlLook.SpinButtonsAlwaysVisible = c.spinsOn;
    s.grid.ControlLook.DropDownAlwaysVisible = c.dropsOn;
    // Column 2 alone gets the kind under test. Column 3 stays plain and serves as the reference
    // for the header check below.
    s.grid.OnGetEditorType = [&](TProStringGrid*, int col, int, TEditorType& k) { k = col == 2 ? c.kind : edNormal; };
    if (c.hooked) s.grid.OnHasSpinEdit = [](TProStringGrid*, int col, int row, bool& has) { has = col == 2 && row == 2; };
    s.grid.FocusCell(4, 5);
    s.grid.viewport()->repaint();
    const QRect cell = s.grid.UnclippedCellRect(2, 2);
    const QImage img = s.Shot();
    // A strip 14 pixels wide that ends two pixels inside the right edge, which keeps the cell
    // border out of the count. The cell has no text, so more than 20 coloured pixels must come
    // from a button.
    const QRect buttons(cell.right() - 15, cell.top() + 2, 14, cell.height() - 4);
    EXPECT_EQ(CountNonWhite(img, buttons) > 20, c.expectButton) << c.name;
    // What the painter asks, asked directly: the buttons show where the option and the answer meet.
    EXPECT_EQ(s.grid.GetEditorType(2, 2), c.kind) << c.name;
    EXPECT_EQ((c.spinsOn && s.grid.HasSpinEdit(2, 2)) || (c.dropsOn && s.grid.HasComboBox(2, 2)), c.expectButton)
        << c.name;
    // A fixed cell of the same column never shows them.
    const QRect header = s.grid.UnclippedCellRect(2, 0);
    const QImage plainHeader = img.copy(QRect(header.right() - 15, header.top() + 4, 12, 8));
    const QRect other = s.grid.UnclippedCellRect(3, 0);
    EXPECT_EQ(plainHeader, img.copy(QRect(other.right() - 15, other.top() + 4, 12, 8))) << c.name;
  }
}

TEST(CellHooks, WordWrapAskedPerCell) {
  Shown s;
  // Wrapping is off for the grid as a whole, so the wrapped cell (1, 1) gets it from the event
  // alone.
  s.grid.SetWordWrap(false);
  s.grid.SetRowHeights(1, 60);
  const QString text = "one two three four five six seven eight";
  s.grid.WriteCellText(1, 1, text);
  s.grid.WriteCellText(2, 1, text);
  s.grid.FocusCell(4, 5);
  s.grid.OnGetWordWrap = [](TProStringGrid*, int col, int row, bool& wrap) { wrap = col == 1 && row == 1; };
  s.vp()->repaint();
  const QImage img = s.Shot();
  auto lowerHalf = [&](int col) {
    const QRect r = s.grid.UnclippedCellRect(col, 1);
    // The band starts 22 pixels down, below the first text line, and ends two pixels above the
    // cell's lower edge. In a row of 60 that is 36 pixels, where only wrapped lines can leave dark
    // pixels.
    return CountDark(img, QRect(r.left(), r.top() + 22, r.width(), r.height() - 24));
  };
  EXPECT_GT(lowerHalf(1), 20);  // wrapped onto more lines
  EXPECT_EQ(lowerHalf(2), 0);   // one line, cut at the edge
  // Starts as true so that the false below has to come from the call.
  bool wrap = true;
  s.grid.GetWordWrap(2, 1, wrap);
  EXPECT_FALSE(wrap);
}

TEST(CellHooks, EllipsisOnlyWithEnhancedTextSize) {
  const QString longText = "a single line far too long to fit in the narrow column";
  // Each call builds a new grid and returns the picture of one cell, so two calls differ only by
  // the arguments given.
  auto cell = [&](bool enh, const QString& text, bool wrap) {
    Shown s;
    s.grid.SetWordWrap(wrap);
    s.grid.EnhTextSize = enh;
    s.grid.WriteCellText(1, 1, text);
    s.grid.FocusCell(4, 5);
    s.vp()->repaint();
    return s.CellShot(1, 1);
  };
  Shown probe;
  const QRect r = probe.grid.UnclippedCellRect(1, 1);
  // The text width the painter is expected to use: the cell width less one padding on the left and
  // half a padding on the right. If the painting changes its margins, this sum has to follow.
  const int width = r.width() - probe.grid.CellPaddingX - probe.grid.CellPaddingX / 2;
  const QString elided = QFontMetrics(probe.grid.font()).elidedText(longText, Qt::ElideRight, width);
  // The text must really be too long for the column, or the comparisons below would prove nothing.
  ASSERT_NE(elided, longText);
  // The grid's own shortening has to match Qt's elided text, drawn as an ordinary string with the
  // option off.
  EXPECT_EQ(cell(true, longText, false), cell(false, elided, false));
  EXPECT_NE(cell(false, longText, false), cell(true, longText, false));
  // Wrapped text that does not fit the row height ends in the ellipsis too.
  EXPECT_NE(cell(false, longText, true), cell(true, longText, true));
}

TEST(CellHooks, FloatFormatOfShownNumbers) {
  // Returns the picture of a cell after the optional set-up. A formatted number is then compared
  // with a picture of the expected text written in plainly, which checks the display.
  auto shot = [](const QString& text, std::function<void(TProStringGrid&)> setUp) {
    Shown s;
    s.grid.WriteCellText(1, 1, text);
    if (setUp) setUp(s.grid);
    s.grid.FocusCell(4, 5);
    s.vp()->repaint();
    return s.CellShot(1, 1);
  };
  auto format = [](const QString& f, bool isFloat = true) {
    // Both lambdas capture by copy because the event fires long after format has returned and its
    // arguments are gone.
    return [=](TProStringGrid& g) {
      g.OnGetFloatFormat = [=](TProStringGrid*, int col, int, bool& fl, QString& fmt) {
        fl = col == 1 && isFloat;
        fmt = f;
      };
    };
  };
  EXPECT_EQ(shot("3.14159", format("%.1f")), shot("3.1", nullptr));
  EXPECT_EQ(shot("42", format("%05d")), shot("00042", nullptr));
  // A format is supplied here too, but the event says the cell is not a float, so the text stays
  // as written.
  EXPECT_EQ(shot("3.14159", format("%.1f", false)), shot("3.14159", nullptr));
  EXPECT_EQ(shot("abc", format("%.1f")), shot("abc", nullptr));
  // A format that does not take a number leaves the text as it is.
  EXPECT_EQ(shot("3.14159", format("%s")), shot("3.14159", nullptr));
  EXPECT_EQ(shot("3.14159", format("%f %f")), shot("3.14159", nullptr));

  TProStringGrid g;
  g.FloatFormat = "%s";  // never reaches a formatter as a string conversion
  g.WriteCellFloat(1, 1, 2.5);
  // The unusable format is passed over and the value comes out with two decimals.
  EXPECT_EQ(g.ReadCellText(1, 1), "2.50");
}

TEST(CellHooks, FormatNumberTextTakesOneNumericConversionOnly) {
  // The refused formats are a string or %n conversion, two conversions, none at all, and an
  // excessive width. A value that does not fit the conversion is refused as well, such as 1e30 for
  // %d or -1 for %u. With %5d, 42.9 loses its fraction and is padded to five characters.
  struct Case {
    const char* format;
    double value;
    const char* expected;
    bool ok;
  } cases[] = {
      {"%.2f", 3.14159, "3.14", true},
      {"%5d", 42.9, "   42", true},
      {"%x", 255, "ff", true},
      {"Total %g%%", 1.5, "Total 1.5%", true},
      {"%-8.3e|", 1234.6, "1.235e+03|", true},
      {"%s", 1, "", false},
      {"%n", 1, "", false},
      {"%d %d", 1, "", false},
      {"no conversion", 1, "", false},
      {"%99999d", 1, "", false},
      {"%d", 1e30, "", false},
      {"%u", -1, "", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected result, so the check fails if the function leaves the
    // flag untouched.
    bool ok = !c.ok;
    EXPECT_EQ(FormatNumberText(c.format, c.value, &ok), QString(c.expected)) << c.format;
    EXPECT_EQ(ok, c.ok) << c.format;
  }
}

TEST(CellHooks, RowIndicatorFollowsTheCurrentRow) {
  Shown s;
  QPixmap arrow(8, 8);
  arrow.fill(Qt::red);
  s.grid.SetRowIndicator(arrow);
  s.grid.FocusCell(1, 2);
  // Takes a new shot at each call and reads a point five pixels in and four down, which falls
  // inside the 8 by 8 picture drawn near the cell's top left corner.
  auto redAt = [&](int row) {
    const QRect r = s.grid.UnclippedCellRect(0, row);
    return s.Shot().pixelColor(r.left() + 5, r.top() + 4) == QColor(Qt::red);
  };
  s.vp()->repaint();
  EXPECT_TRUE(redAt(2));
  EXPECT_FALSE(redAt(3));
  // Moving by key from row 2 to row 3 has to clear the old place as well as paint the new one.
  QTest::keyClick(&s.grid, Qt::Key_Down);
  s.vp()->repaint();
  EXPECT_FALSE(redAt(2));
  EXPECT_TRUE(redAt(3));
  // An empty picture takes it away.
  s.grid.SetRowIndicator(QPixmap());
  EXPECT_TRUE(s.grid.RowIndicator().isNull());
  s.vp()->repaint();
  EXPECT_FALSE(redAt(3));
  s.grid.SetRowIndicator(arrow);
  // Without fixed columns there is no place for it.
  s.grid.SetFixedCols(0);
  s.vp()->repaint();
  EXPECT_FALSE(redAt(3));
}

TEST(CellHooks, FixedCellsPressLikeButtons) {
  for (bool on : {true, false}) {
    Shown s;
    s.grid.FixedAsButtons = on;
    const QRect r = s.grid.UnclippedCellRect(2, 0);
    const QPoint at = r.center();
    // The top edge carries the raised look: white while the button is up, and grey while it is
    // held down.
    auto topEdge = [&] { return s.Shot().pixelColor(r.center().x(), r.top()); };
    s.vp()->repaint();
    const QColor up = topEdge();
    QTest::mousePress(s.vp(), Qt::LeftButton, {}, at);
    s.vp()->repaint();
    const QColor down = topEdge();
    QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, at);
    s.vp()->repaint();
    if (on) {
      EXPECT_EQ(up, QColor(Qt::white));
      EXPECT_EQ(down, QColor(0x80, 0x80, 0x80));
      EXPECT_EQ(topEdge(), QColor(Qt::white));
    } else {
      // With the option off, a press must leave the edge as it was, whatever colour that is.
      EXPECT_EQ(up, down);
    }
  }
}

TEST(CellHooks, PanMarkerShowsWhilePanning) {
  Shown s;
  s.grid.SetRowCount(40);
  const QPoint origin = s.grid.UnclippedCellRect(2, 4).center();
  const QRect box(origin - QPoint(16, 16), QSize(32, 32));
  s.vp()->repaint();
  // Grid lines already put dark pixels in the box around the press point, so the marker is
  // measured against this count.
  const int before = CountDark(s.Shot(), box);
  QTest::mousePress(s.vp(), Qt::MiddleButton, {}, origin);
  ASSERT_TRUE(s.grid.Panning());
  s.vp()->repaint();
  EXPECT_GT(CountDark(s.Shot(), box), before + 30);
  QTest::mousePress(s.vp(), Qt::LeftButton, {}, origin);  // any press ends the panning
  EXPECT_FALSE(s.grid.Panning());
  s.vp()->repaint();
  // Exactly the old count again: the marker leaves nothing behind.
  EXPECT_EQ(CountDark(s.Shot(), box), before);
}

TEST(CellHooks, CtrlWheelZoomsOnlyWithIntelliZoomAndTheWheelMessage) {
  Shown s;
  s.grid.SetRowCount(40);
  s.grid.FocusCell(1, 2);
  const QPoint at = s.grid.UnclippedCellRect(1, 2).center();
  Wheel(s.vp(), at, 1, Qt::ControlModifier);
  const int zoomed = -s.grid.WheelScrollLines;  // away from the user: smaller by the wheel's lines
  EXPECT_EQ(s.grid.ZoomDelta(), zoomed);
  s.grid.IntelliZoom = false;
  Wheel(s.vp(), at, 1, Qt::ControlModifier);
  EXPECT_EQ(s.grid.ZoomDelta(), zoomed);  // the wheel scrolls instead
  // Without an increment of its own the wheel moves by the wheel lines.
  s.grid.MouseActions.WheelIncrement = 0;
  s.grid.WheelScrollLines = 4;
  s.grid.FocusCell(1, 2);
  Wheel(s.vp(), at, -1);
  EXPECT_EQ(s.grid.Row(), 6);
  // Without a wheel message the grid has no wheel: turns, Ctrl+turns and panning do nothing.
  EXPECT_EQ(s.grid.WheelMessage, int(QEvent::Wheel));
  // Zero stands for no wheel message. Zooming is switched back on next, so the unchanged zoom
  // below is due to the missing message and not to the option.
  s.grid.WheelMessage = 0;
  s.grid.IntelliZoom = true;
  Wheel(s.vp(), at, -1);
  Wheel(s.vp(), at, 1, Qt::ControlModifier);
  EXPECT_EQ(s.grid.Row(), 6);
  EXPECT_EQ(s.grid.ZoomDelta(), zoomed);
  QTest::mousePress(s.vp(), Qt::MiddleButton, {}, at);
  EXPECT_FALSE(s.grid.Panning());
  QTest::mouseRelease(s.vp(), Qt::MiddleButton, {}, at);
}

TEST(CellHooks, LinkHintShowsTheTitleOrTheLink) {
  Shown s;
  s.grid.SetDefaultColWidth(150);
  s.grid.WriteCellText(1, 1, R"(<a href="http://lib.example/1" title="目录">link</a>)");
  s.grid.WriteCellText(2, 1, R"(<a href="http://lib.example/2">link</a>)");
  s.grid.OnGridHint = [](TProStringGrid*, int, int, QString& h) { h = "cell"; };
  // A point just past the left padding and eight pixels down, which lies on the first letters of
  // the link.
  auto onLink = [&](int col) {
    const QRect r = s.grid.UnclippedCellRect(col, 1);
    return QPoint(r.left() + s.grid.CellPaddingX + 6, r.top() + 8);
  };
  HelpAt(s.grid, onLink(1));
  EXPECT_EQ(s.grid.HintWindow()->Caption(), "cell");  // AnchorHint off: the cell's own hint
  s.grid.AnchorHint = true;
  HelpAt(s.grid, onLink(1));
  EXPECT_EQ(s.grid.HintWindow()->Caption(), "目录");
  HelpAt(s.grid, onLink(2));
  EXPECT_EQ(s.grid.HintWindow()->Caption(), "http://lib.example/2");
  const QPoint global = s.vp()->mapToGlobal(onLink(2));
  // The hint window stands 8 pixels right of the pointer position and 16 above it.
  EXPECT_EQ(s.grid.HintWindow()->pos(), global + QPoint(8, -16));
  // This event passes the row before the column, unlike OnGetWordWrap and others here. The hint is
  // put together as column, row and link, so swapped arguments would show as 1,2 in place of 2,1.
  s.grid.OnAnchorHint = [](TProStringGrid*, int row, int col, QString& a) { a = QString("%1,%2 %3").arg(col).arg(row).arg(a); };
  HelpAt(s.grid, onLink(2));
  EXPECT_EQ(s.grid.HintWindow()->Caption(), "2,1 http://lib.example/2");
  // Away from the link the cell hint comes back.
  const QRect r = s.grid.UnclippedCellRect(2, 1);
  HelpAt(s.grid, QPoint(r.right() - 4, r.bottom() - 3));
  EXPECT_EQ(s.grid.HintWindow()->Caption(), "cell");
}

TEST(CellHooks, WideHintReplacesTheHint) {
  Shown s;
  s.grid.OnGridHint = [](TProStringGrid*, int, int, QString& h) { h = "narrow"; };
  // An empty wide hint counts as no answer, so row 3 keeps the ordinary hint while row 2 shows the
  // wide one.
  s.grid.OnGridWideHint = [](TProStringGrid*, int row, int, QString& w) { w = row == 2 ? "宽提示" : ""; };
  HelpAt(s.grid, s.grid.UnclippedCellRect(1, 2).center());
  EXPECT_EQ(s.grid.HintWindow()->Caption(), "宽提示");
  HelpAt(s.grid, s.grid.UnclippedCellRect(1, 3).center());
  EXPECT_EQ(s.grid.HintWindow()->Caption(), "narrow");
}

TEST(CellHooks, HeaderListsWriteTheirChangesIntoTheHeaderCells) {
  // Counts the notifications, so that the test can tell an edit through the list from a silent
  // write into the cells.
  struct CountingGrid : TProStringGrid {
    int changes = 0;
    void ColumnHeadersChanged() override { ++changes; }
  } grid;
  grid.SetColCount(4);
  // The header holds a backslash and the letter n as two characters. The grid turns them into the
  // carriage return that separates lines within a cell.
  grid.SetColumnHeaders({"编号", "题名\\n正题名"});
  EXPECT_EQ(grid.ReadCellText(1, 0), "题名\r正题名");
  const int after = grid.changes;
  grid.ColumnHeadersList().Put(0, "号");
  // The list held two entries, so the added one has index 2 and lands in column 2.
  grid.ColumnHeadersList().Add("作者");
  EXPECT_EQ(grid.ReadCellText(0, 0), "号");
  EXPECT_EQ(grid.ReadCellText(2, 0), "作者");
  EXPECT_GT(grid.changes, after);
  // Entry 0 of the row headers belongs to the header row itself. The empty entry fills that place,
  // so the next one goes to row 1.
  grid.RowHeadersList().Add("");
  grid.RowHeadersList().Add("第一行");
  EXPECT_EQ(grid.ReadCellText(0, 1), "第一行");
  // A batch of changes lands once, at its end.
  grid.ColumnHeadersList().BeginUpdate();
  grid.ColumnHeadersList().Put(1, "a");
  // Still the old text: the change sits in the list until EndUpdate.
  EXPECT_EQ(grid.ReadCellText(1, 0), "题名\r正题名");
  grid.ColumnHeadersList().EndUpdate();
  EXPECT_EQ(grid.ReadCellText(1, 0), "a");
  QString version;
  grid.VersionString(version);
  EXPECT_EQ(version, "4.0.9.0 Oct, 2008");
}

TEST(CellHooks, FixedCellDropDownButtonOpensTheMenu) {
  Shown s;
  s.grid.HoverFixedCells = hfAll;
  s.grid.ControlLook.FixedDropDownButton = true;
  int sorts = 0;
  s.grid.OnClickSort = [&](TProStringGrid*, int) { ++sorts; };
  const QRect r = s.grid.UnclippedCellRect(2, 0);
  // One point on the button at the right end of the header and one on its text. They tell a
  // drop-down press from a sort click.
  const QPoint onButton(r.right() - 6, r.center().y()), onText(r.left() + 10, r.center().y());
  const QRect arrow(r.right() - 12, r.top() + 5, 10, 6);
  s.vp()->repaint();
  // The arrow is drawn only while the mouse is over the header, so the same box is empty here and
  // dark after the hover.
  EXPECT_EQ(CountDark(s.Shot(), arrow), 0);
  Hover(s.vp(), onText);
  ASSERT_EQ(s.grid.HoverCell(), QPoint(2, 0));
  s.vp()->repaint();
  EXPECT_GT(CountDark(s.Shot(), arrow), 5);

  // Without a menu or event the press only shows the button down, in FixedGradientDownFrom.
  s.grid.ControlLook.FixedGradientDownFrom = 0x00FF00;
  QTest::mousePress(s.vp(), Qt::LeftButton, {}, onButton);
  EXPECT_TRUE(s.grid.FixedDropDownPressed());
  s.vp()->repaint();
  EXPECT_EQ(s.Shot().pixelColor(r.right() - 3, r.bottom() - 3), QColor(0, 255, 0));
  QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, onButton);
  EXPECT_FALSE(s.grid.FixedDropDownPressed());
  // A press and release on the button must not reach the sorting.
  EXPECT_EQ(sorts, 0);

  QMenu menu;
  menu.addAction("筛选");
  s.grid.FixedDropDownMenu = &menu;
  QPoint clicked(-1, -1);
  s.grid.OnFixedDropDownClick = [&](TProStringGrid*, int col, int row, QMenu* m, bool&) {
    clicked = QPoint(col, row);
    EXPECT_EQ(m, &menu);
  };
  // Only the press is sent, since the menu opens on that and does not wait for the release.
  QTest::mousePress(s.vp(), Qt::LeftButton, {}, onButton);
  EXPECT_EQ(clicked, QPoint(2, 0));
  EXPECT_TRUE(menu.isVisible());
  // The menu carries the column it was opened for in its Tag property, so one menu can serve
  // several columns.
  EXPECT_EQ(menu.property("Tag").toInt(), 2);
  // The menu hangs directly below the cell and starts 16 pixels before its right end: in a column
  // of 90, at left + 74.
  EXPECT_EQ(menu.pos(), s.vp()->mapToGlobal(QPoint(r.left() + r.width() - 16, r.top() + r.height())));
  menu.hide();
  // Opening the menu also ends the hover state, so the header is no longer shown as hot once the
  // menu is gone.
  EXPECT_EQ(s.grid.HoverCell(), QPoint(-1, -1));
  EXPECT_EQ(sorts, 0);
  // A click on the rest of the header is a sort click as before.
  QTest::mouseClick(s.vp(), Qt::LeftButton, {}, onText);
  EXPECT_EQ(sorts, 1);
  EXPECT_FALSE(menu.isVisible());
}

TEST(CellHooks, RightClickOnALinkEditsItWithUrlEdit) {
  for (bool urlEdit : {false, true}) {
    Shown s;
    // Editing must be allowed in the grid options, so that URLEdit alone decides the outcome.
    s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
    s.grid.URLShow = true;
    s.grid.URLEdit = urlEdit;
    s.grid.WriteCellText(2, 3, "http://lib.example/opac");
    s.grid.WriteCellText(3, 3, "plain");
    s.grid.FocusCell(1, 1);
    // A cell without a link is tried first: a right click there starts no editing with either
    // setting.
    QTest::mouseClick(s.vp(), Qt::RightButton, {}, s.grid.UnclippedCellRect(3, 3).center());
    EXPECT_FALSE(s.grid.EditMode());
    QTest::mouseClick(s.vp(), Qt::RightButton, {}, s.grid.UnclippedCellRect(2, 3).center());
    EXPECT_EQ(s.grid.EditMode(), urlEdit);
    if (urlEdit) {
      // The click also makes the link's cell current, as the focus was at (1, 1) before.
      EXPECT_EQ(QPoint(s.grid.Col(), s.grid.Row()), QPoint(2, 3));
      EXPECT_EQ(s.grid.InplaceEditor()->text(), "http://lib.example/opac");
    }
  }
}

TEST(CellHooks, ADerivedGridAnswersTheCellQuestions) {
  struct Grid : TProStringGrid {
    // Takes the grid's own answer first and only adds a cell, so the ordinary fixed rows and
    // columns stay fixed.
    void IsFixedCell(int col, int row, bool& fixed) const override {
      TProStringGrid::IsFixedCell(col, row, fixed);
      if (col == 3 && row == 2) fixed = true;
    }
    // Does not call the base method: for rows other than 3 the value handed in by the grid stands.
    void CanEditCell(int, int row, bool& canEdit) const override {
      if (row == 3) canEdit = false;
    }
  } grid;
  grid.SetColCount(5);
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  grid.resize(520, 320);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  grid.FocusCell(1, 4);
  grid.viewport()->repaint();
  const QImage img = grid.viewport()->grab().toImage();
  // Reads a point near the lower left corner of the cell, inside its border, where the background
  // fill shows.
  auto inside = [&](int col, int row) {
    const QRect r = grid.UnclippedCellRect(col, row);
    return img.pixelColor(r.left() + 4, r.bottom() - 3);
  };
  EXPECT_EQ(inside(3, 2), inside(0, 2));  // painted as a fixed cell
  EXPECT_NE(inside(3, 2), inside(3, 1));
  grid.FocusCell(1, 3);
  // Typing normally opens the editor. Row 3 refuses it, and the same attempt in row 2 below shows
  // that the refusal comes from the override.
  QTest::keyClicks(&grid, "x");
  EXPECT_FALSE(grid.EditMode());
  grid.FocusCell(1, 2);
  QTest::keyClicks(&grid, "y");
  EXPECT_TRUE(grid.EditMode());
}

namespace cell_hooks_test {

// A descendant that answers the grid's questions about hints, sort styles, fitted widths and
// fixed cells.
class AnsweringGrid : public TProStringGrid {
 public:
  // The base method runs first here and in the overrides that follow. Its results stay in force
  // for the columns that the class does not change.
  void GetCellHint(int col, int row, QString& hint, QString& wideHint) const override {
    TProStringGrid::GetCellHint(col, row, hint, wideHint);
    if (col == 2) hint = QStringLiteral("第%1行").arg(row);
  }
  void GetSortFormat(int col, TSortStyle& style, QString& prefix, QString& suffix) override {
    TProStringGrid::GetSortFormat(col, style, prefix, suffix);
    if (col == 1) style = ssNumeric;
  }
  // The width arrives already fitted, so the 30 pixels come on top of what the grid worked out.
  void UpdateAutoColumnSize(int col, int& width) override {
    TProStringGrid::UpdateAutoColumnSize(col, width);
    if (col == 3) width += 30;
  }
  bool IsFixed(int col, int row) const override { return TProStringGrid::IsFixed(col, row) || (col == 4 && row == 4); }
};

}  // namespace cell_hooks_test

TEST(CellHooks, DescendantAnswersHintsSortStylesFittedWidthsAndFixedCells) {
  cell_hooks_test::AnsweringGrid grid;
  grid.resize(520, 320);
  grid.SetColCount(5);
  grid.SetDefaultColWidth(90);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.setFocus();
  HelpAt(grid, grid.UnclippedCellRect(2, 3).center());
  EXPECT_EQ(grid.HintWindow()->Caption(), "第3行");
  // Column 1 sorts as numbers although the grid would take its texts alphabetically.
  grid.SortSettings.AutoFormat = false;
  grid.SortSettings.Show = true;
  grid.SetRowCount(4);
  // As texts these would sort as 10, 100, 9. The expected order 9, 10, 100 can only come from a
  // numeric comparison.
  const char* values[] = {"10", "9", "100"};
  for (int r = 1; r < 4; ++r) grid.WriteCellText(1, r, values[r - 1]);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.UnclippedCellRect(1, 0).center());
  EXPECT_EQ(QStringList({grid.ReadCellText(1, 1), grid.ReadCellText(1, 2), grid.ReadCellText(1, 3)}),
            QStringList({"9", "10", "100"}));
  // A fitted column gets what the descendant adds.
  grid.WriteCellText(2, 2, "same text");
  grid.WriteCellText(3, 2, "same text");
  grid.AutoSizeColumn(2);
  grid.AutoSizeColumn(3);
  EXPECT_EQ(grid.ColWidths(3), grid.ColWidths(2) + 30);
  // A cell the descendant makes fixed paints as one and takes no click.
  grid.SetRowCount(8);
  grid.FocusCell(1, 1);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.UnclippedCellRect(4, 4).center());
  EXPECT_NE(QPoint(grid.Col(), grid.Row()), QPoint(4, 4));
  const QImage img = grid.viewport()->grab().toImage();
  // Cell (0, 4) is in the ordinary fixed column of the same row and gives the colour that a fixed
  // cell should have.
  EXPECT_EQ(img.pixelColor(grid.UnclippedCellRect(4, 4).center()), img.pixelColor(grid.UnclippedCellRect(0, 4).center()));
}
