// The grid object's overridable operations and its lesser members driven on a shown grid: the
// version, the may-select test, the flat scroll bars' colour and width, the cell properties in
// use, the picker's change notice, the format new cell properties start from, the print colour
// and border hooks, the footer update, wide-text validation, the HTML settings and the office hint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "platform/print/RecordingSink.h"
#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/hints/HTMLHintWindow.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/ProGridFooter.h"
#include "stringgrid/support/ShownGrid.h"

#include "stringgrid/support/PrintedPages.h"

using namespace stringgrid;
using platform::print::RecordingSink;
using stringgrid_test::ShownGrid;

namespace grid_object_hooks {

// Renders the widget off screen, so the pixels keep the widget's own coordinates; a cell rectangle
// of the viewport fits only a shot of the viewport.
QImage HooksShot(QWidget* w) { return w->grab().toImage(); }

// Clipping to the image keeps every pixel read in bounds, and an area wholly outside it gives 0.
// Only exact matches count, so blended edge pixels are left out. QRect's bottom and right are
// inclusive, hence the <=.
int HooksCount(const QImage& img, const QRect& area, QColor want) {
  const QRect r = area & img.rect();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += QColor(img.pixel(x, y)) == want;
  return n;
}

// Ink is any pixel with a grey value below 100. Dark text passes, and so does pure red: 255 * 11 /
// 32 is 87.
int HooksInk(const QImage& img, const QRect& area) {
  const QRect r = area & img.rect();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 100;
  return n;
}

// A descendant that takes over the overridable operations.
class HookedGrid : public TProStringGrid {
 public:
  // Four different bytes, so a swapped or dropped one would show in the version text.
  quint32 VersionNumber() const override { return 0x01020304; }
  void GetCellPrintColor(int col, int row, grid::TGridDrawState state, TColor& brush, QFont& font) const override {
    // The base fills in its answer first; called after the override's own line, it could overwrite
    // the colour just set.
    TProStringGrid::GetCellPrintColor(col, row, state, brush, font);
    if (col == 2 && row == 1) brush = 0x0000FF;  // red
  }
  void GetCellPrintBorder(int col, int row, QPen& pen, TCellBorders& borders) const override {
    TProStringGrid::GetCellPrintBorder(col, row, pen, borders);
    // Replaces the whole set of edges for this one cell; every other cell keeps what the base
    // gave.
    if (col == 1 && row == 2) borders = cbLeft;
  }
  void UpdateFooter() override {
    // Counted before forwarding, so the number is how often the operation was called, whatever the
    // base does with the call.
    ++footerUpdates;
    TProStringGrid::UpdateFooter();
  }
  bool ValidateWideCell(const QString& text) override {
    // Noted before the decision, so refused texts are recorded too. A refused text never reaches
    // the base, and so never the grid's validation handler.
    wideSeen << text;
    if (text.contains(QStringLiteral("坏"))) return false;
    return TProStringGrid::ValidateWideCell(text);
  }
  int footerUpdates = 0;
  QStringList wideSeen;
};

}  // namespace grid_object_hooks

using namespace grid_object_hooks;

TEST(GridObjectHooks, VersionTextFollowsTheVersionNumber) {
  ShownGrid s;
  QString plain;
  s.grid.VersionString(plain);
  EXPECT_EQ(plain, "4.0.9.0 Oct, 2008");
  // Each byte is one part of the text, from the highest down: 04, 00, 09, 00 reads 4.0.9.0.
  EXPECT_EQ(s.grid.VersionNumber(), 0x04000900u);
  HookedGrid hooked;
  // The text is built from the overridden number, while the date part stays the base's.
  EXPECT_EQ(hooked.Version(), "1.2.3.4 Oct, 2008");
}

TEST(GridObjectHooks, MaySelectTestDecidesWhereAClickLands) {
  ShownGrid s;
  // Refuses column 3 alone. It would accept column -1, so the refusal of (-1, 2) below has to come
  // from the grid itself.
  s.grid.OnSelectCell = [](TProStringGrid*, int col, int, bool& can) { can = col != 3; };
  s.grid.FocusCell(1, 1);
  EXPECT_FALSE(s.grid.AllowCellSelect(3, 2));
  EXPECT_TRUE(s.grid.AllowCellSelect(2, 2));
  EXPECT_FALSE(s.grid.AllowCellSelect(-1, 2));
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.At(3, 2));
  EXPECT_EQ(s.Cell(), QPoint(1, 1));
  // The same kind of click on an allowed cell does move, which shows that the click before it was
  // refused and did not simply miss.
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.At(2, 2));
  EXPECT_EQ(s.Cell(), QPoint(2, 2));
  // The floating footer's last row never becomes current.
  s.grid.OnSelectCell = nullptr;
  s.grid.FloatingFooter.SetVisible(true);
  // With the handler gone, only the footer can refuse this row. Column 2 was accepted on an
  // ordinary row above.
  const int last = s.grid.RowCount() - 1;
  EXPECT_FALSE(s.grid.AllowCellSelect(2, last));
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.At(2, last));
  EXPECT_EQ(s.Cell(), QPoint(2, 2));
}

TEST(GridObjectHooks, FlatScrollBarsTakeTheirColourAndWidth) {
  ShownGrid s;
  // Enough rows to overflow the view, so that the vertical bar is shown and can be measured.
  s.grid.SetRowCount(60);
  s.grid.SetScrollType(ssFlat);
  s.grid.SetScrollWidth(30);
  s.grid.SetScrollColor(0x0000FF);  // red
  QApplication::processEvents();
  QScrollBar* bar = s.grid.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->sizeHint().width(), 30);
  EXPECT_EQ(bar->width(), 30);  // laid out at that width, not only asking for it
  // A lower bound, because the colour need not fill the whole bar.
  EXPECT_GT(HooksCount(HooksShot(bar), bar->rect(), Qt::red), 50);

  // A restyled bar gets both back from the grid's own values.
  bar->setStyleSheet(QString());
  s.grid.horizontalScrollBar()->setStyleSheet(QString());
  QApplication::processEvents();
  // No red is left once the style sheet is emptied, so the red found further down can only come
  // from the two Apply calls.
  EXPECT_EQ(HooksCount(HooksShot(bar), bar->rect(), Qt::red), 0);
  // Neither call takes a value: both work from the colour and width stored by the setters earlier.
  s.grid.ApplyScrollColor();
  s.grid.ApplyScrollWidth();
  QApplication::processEvents();
  EXPECT_EQ(bar->sizeHint().width(), 30);
  EXPECT_GT(HooksCount(HooksShot(bar), bar->rect(), Qt::red), 50);

  // Without a colour the bar keeps its own.
  bar->setStyleSheet(QString());
  s.grid.SetScrollColor(clNone);
  s.grid.ApplyScrollColor();
  QApplication::processEvents();
  EXPECT_EQ(HooksCount(HooksShot(bar), bar->rect(), Qt::red), 0);
}

TEST(GridObjectHooks, CellPropertiesInUseGateTheirClearing) {
  ShownGrid s;
  EXPECT_FALSE(s.grid.CellPropsInUse());
  // Clearing a range without properties must not create them, so the flag stays false.
  s.grid.ClearRect(0, 0, 4, 4);  // nothing to free yet
  EXPECT_FALSE(s.grid.CellPropsInUse());
  s.grid.SetCellColor(2, 2, 0x0000FF);
  EXPECT_TRUE(s.grid.CellPropsInUse());
  const QRect cell = s.grid.UnclippedCellRect(2, 2);
  EXPECT_GT(HooksCount(HooksShot(s.grid.viewport()), cell, Qt::red), 100);
  s.grid.ClearRect(0, 0, 4, 4);
  QApplication::processEvents();
  EXPECT_EQ(HooksCount(HooksShot(s.grid.viewport()), cell, Qt::red), 0);
  // The cell's record itself is gone, not just its colour reset.
  EXPECT_FALSE(s.grid.HasCellProperties(2, 2));
}

TEST(GridObjectHooks, PickerChangeNoticeReportsOnlyForTheOpenPicker) {
  platform::ui::ScriptedResponder responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  ShownGrid s;
  // F2 opens an editor only while editing is switched on.
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
  std::vector<std::pair<QPoint, QDate>> seen;
  s.grid.OnDateTimeChange = [&](TProStringGrid*, int col, int row, const QDateTime& v) {
    seen.emplace_back(QPoint(col, row), v.date());
  };
  s.grid.DateTimePickerChanged();  // no picker open
  EXPECT_TRUE(seen.empty());
  s.grid.WriteCellText(2, 3, "2024-03-10");
  s.grid.FocusCell(2, 3);
  s.grid.DefaultEditor = edDateEditUpDown;
  QTest::keyClick(&s.grid, Qt::Key_F2);
  ASSERT_TRUE(s.grid.DatePicker()->isVisible());
  // Drops whatever opening the picker reported, so that the next check sees the date change alone.
  seen.clear();
  s.grid.DatePicker()->setDate(QDate(2024, 5, 1));
  // Only asks for at least one report, since setting the date may notify more than once; the
  // direct call further down must give exactly one.
  ASSERT_FALSE(seen.empty());
  seen.clear();
  s.grid.DateTimePickerChanged();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, QPoint(2, 3));
  EXPECT_EQ(seen[0].second, QDate(2024, 5, 1));
}

TEST(GridObjectHooks, NewCellPropertiesKeepBandsAndSelectionOutOfTheirColour) {
  struct Case {
    const char* name;
    bool bands, selected;
  };
  for (const Case& c : {Case{"bands", true, false}, Case{"selected", false, true}, Case{"plain", false, false}}) {
    SCOPED_TRACE(c.name);
    ShownGrid s;
    s.grid.Bands.SetActive(c.bands);
    // Both bands get the same green, so the result doesn't depend on which band row 2 falls in.
    s.grid.Bands.SetPrimaryColor(0x00FF00);  // green
    s.grid.Bands.SetSecondaryColor(0x00FF00);
    if (c.selected) s.grid.FocusCell(3, 2);
    else s.grid.FocusCell(1, 1);
    TBaseGrid::CellFormat f;
    s.grid.GetCellFormat(3, 2, f);
    // A brush of clNone means that the cell has no colour of its own to start from. That holds
    // when a band or the selection would colour it; a plain cell starts from a real colour.
    EXPECT_EQ(f.brush == clNone, c.bands || c.selected);
    // Giving the cell a font colour creates its properties; it then paints in the bands'
    // colour, and back in the window colour once it leaves the selection.
    s.grid.SetCellFontColor(3, 2, 0x0000FF);
    s.grid.Bands.SetActive(c.bands);
    // Moves the selection off (3, 2), so that the shot shows the cell's resting colour.
    s.grid.FocusCell(1, 1);
    QApplication::processEvents();
    const QImage img = HooksShot(s.grid.viewport());
    // Three pixels are cut from each side to keep grid lines out of the count.
    const QRect cell = s.grid.UnclippedCellRect(3, 2).adjusted(3, 3, -3, -3);
    const QColor want = c.bands ? QColor(Qt::green) : QColor(Qt::white);
    // More than half is enough, as any text in the cell takes some of the pixels.
    EXPECT_GT(HooksCount(img, cell, want), cell.width() * cell.height() / 2);
  }
}

TEST(GridObjectHooks, PrintColourAndBorderOverridesReachThePage) {
  HookedGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(5);
  grid.resize(400, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  TPrintSettings& ps = grid.PrintSettings;
  // Uncentred, with columns of 50 and rows of 20, a cell's place on the page is plain arithmetic:
  // cell (2, 1) covers x 100 to 150 and y 20 to 40, so (125, 30) is its middle.
  ps.Centered = false;
  ps.UseFixedWidth = ps.UseFixedHeight = true;
  ps.FixedWidth = 50;
  ps.FixedHeight = 20;
  ps.Borders = pbCustom;
  const QImage img = stringgrid_test::PrintedPages(grid).at(0);
  EXPECT_EQ(QColor(img.pixel(125, 30)), QColor(Qt::red));
  // The middle of cell (1, 2), which spans x 50 to 100 and y 40 to 60: the red stays in its own
  // cell.
  EXPECT_EQ(QColor(img.pixel(75, 50)), QColor(Qt::white));
  EXPECT_LT(qGray(img.pixel(50, 50)), 100);  // the one edge the override gave
  // x 100 is the right edge of cell (1, 2) and the left edge of (2, 2), so neither of them may
  // draw a line there.
  EXPECT_GE(qGray(img.pixel(100, 50)), 100);
  // The screen is not the paper.
  EXPECT_EQ(HooksCount(HooksShot(grid.viewport()), grid.UnclippedCellRect(2, 1), Qt::red), 0);
}

TEST(GridObjectHooks, WritingTheFooterRowUpdatesTheFooter) {
  HookedGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(5);
  grid.resize(400, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.WriteCellText(1, 4, "x");
  EXPECT_EQ(grid.footerUpdates, 0);  // no footer covers the last row yet
  grid.FloatingFooter.SetVisible(true);
  grid.WriteCellText(1, 3, "y");
  // Still 0 after SetVisible and a write to row 3: neither showing the footer nor writing above it
  // goes through UpdateFooter.
  EXPECT_EQ(grid.footerUpdates, 0);
  grid.WriteCellText(1, 4, QStringLiteral("合计 99"));
  EXPECT_EQ(grid.footerUpdates, 1);
}

TEST(GridObjectHooks, WideEditorsValidateThroughTheWideOperation) {
  platform::ui::ScriptedResponder responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  HookedGrid grid;
  grid.SetColCount(4);
  grid.SetRowCount(6);
  grid.resize(520, 300);
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  grid.show();
  grid.activateWindow();
  // Without an active window QApplication::focusWidget() is null, and the helper below could not
  // find the editor.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  grid.setFocus();
  QStringList handlerSaw;
  grid.OnCellValidateWide = [&](TProStringGrid*, int, int, QString& value, bool&) {
    handlerSaw << value;
    // Changes the text under validation, so the stored cell shows whether the handler's version or
    // the typed one was kept.
    value += QStringLiteral("！");
  };
  grid.WriteCellText(1, 2, QStringLiteral("旧"));
  auto edit = [&](const QString& text) {
    grid.FocusCell(1, 2);
    grid.DefaultEditor = edUniEdit;
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget* ed = QApplication::focusWidget();
    // An ASSERT inside a lambda leaves only the lambda; the test itself goes on after it.
    ASSERT_NE(ed, &grid);
    // Selects the old text so that typing replaces it.
    QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
    for (QChar ch : text) {
      // The characters lie beyond ASCII, so each is sent as a key event that carries only its
      // text.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(ed, &press);
    }
    QTest::keyClick(ed, Qt::Key_Return);
  };
  edit(QStringLiteral("坏值"));
  EXPECT_EQ(grid.wideSeen, QStringList{QStringLiteral("坏值")});
  EXPECT_TRUE(handlerSaw.isEmpty());
  QWidget* still = QApplication::focusWidget();  // refused: the editor stays open
  ASSERT_NE(still, nullptr);
  EXPECT_NE(still, &grid);
  EXPECT_TRUE(still->isVisible());
  EXPECT_EQ(grid.ReadCellText(1, 2), QStringLiteral("旧"));
  // Gives up the refused edit, so that the next one starts from the grid and not inside the open
  // editor.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

  edit(QStringLiteral("好"));
  EXPECT_EQ(grid.wideSeen.last(), QStringLiteral("好"));
  EXPECT_EQ(handlerSaw, QStringList{QStringLiteral("好")});
  // The override saw the bare text, the handler then added its mark, and the cell holds the
  // handler's result.
  EXPECT_EQ(grid.ReadCellText(1, 2), QStringLiteral("好！"));
}

TEST(GridObjectHooks, HtmlSettingsTravelWithAssign) {
  ShownGrid s;
  s.grid.HTMLSettings.BorderSize = 3;
  s.grid.HTMLSettings.TableStyle = QStringLiteral("width:80%");
  s.grid.HTMLSettings.XHTML = true;
  s.grid.HTMLSettings.ColWidths = {40, 60};
  TProStringGrid copy;
  copy.Assign(s.grid);
  EXPECT_EQ(copy.HTMLSettings.BorderSize, 3);
  EXPECT_EQ(copy.HTMLSettings.TableStyle, QStringLiteral("width:80%"));
  EXPECT_TRUE(copy.HTMLSettings.XHTML);
  EXPECT_EQ(copy.HTMLSettings.ColWidths, (std::vector<int>{40, 60}));
  // Assign brings the cell texts along with the settings.
  EXPECT_EQ(copy.ReadCellText(1, 2), "r2");
}

TEST(GridObjectHooks, OfficeHintTitleShowsInTheHintWindow) {
  ShownGrid s;
  s.grid.OnGridHint = [](TProStringGrid*, int, int, QString& hint) { hint = QStringLiteral("馆藏"); };
  s.grid.OnOfficeHint = [](TProStringGrid*, int, int row, TProHintInfo* info) {
    info->Title = QStringLiteral("第%1行").arg(row);
  };
  const QPoint at = s.At(1, 3);
  // Sent directly, so the test needn't wait for the hover delay. The event carries the same point
  // twice, in viewport and in screen coordinates.
  QHelpEvent e(QEvent::ToolTip, at, s.grid.viewport()->mapToGlobal(at));
  QApplication::sendEvent(s.grid.viewport(), &e);
  THTMLHintWindow* w = s.grid.HintWindow();
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(s.grid.OfficeHint.Title, QStringLiteral("第3行"));
  // The ordinary hint text ends up as the notes under the title.
  EXPECT_EQ(s.grid.OfficeHint.Notes, QStringList{QStringLiteral("馆藏")});
  // A visible window could still be blank; the dark pixels show that something was drawn.
  EXPECT_GT(HooksInk(HooksShot(w), w->rect()), 20);
}
