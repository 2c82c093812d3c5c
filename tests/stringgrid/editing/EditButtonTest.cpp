/*
 * Drives the edit controls that carry a button with simulated keys and clicks, first alone on a
 * form and then as cell editors inside a grid. Results are read from the text, the focus, the
 * callbacks and the pixels of grabbed pictures. Where focus or a popup matters, the window is
 * shown, activated and waited for first, since a widget holds the focus only in an active window.
 * Menu steps run from a zero timer queued before the click or key that opens the menu.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "support/Script.h"

using namespace stringgrid;

namespace {

// Dark pixels (text) inside a rectangle of the widget's picture.
int InkIn(QWidget* w, const QRect& r) {
  // Both loops include the last row and column because QRect::bottom() and right() lie inside the
  // rectangle. The coordinates index the image directly, which matches widget coordinates at a
  // device pixel ratio of 1, and the rectangle has to lie within the widget.
  const QImage img = w->grab().toImage();
  int ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(img.pixel(x, y)) < 100) ++ink;
  return ink;
}

}  // namespace

TEST(EditWithButton, ButtonAndF4RaiseOnClickBtnButNotWithModifiersOrTheRightButton) {
  QWidget form;
  auto* edit = new TPsgEditBtn(&form);
  edit->setGeometry(5, 5, 150, 26);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  edit->setFocus();
  QList<QObject*> senders;
  edit->OnClickBtn = [&](QObject* sender) { senders << sender; };
  QTest::keyClick(edit, Qt::Key_F4);
  QTest::keyClick(edit, Qt::Key_F4, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_F4, Qt::AltModifier);
  TProSpeedButton* button = edit->EditButton()->Button();
  QTest::mouseClick(button, Qt::RightButton, {}, QPoint(4, 4));
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
  // Five inputs leave two entries, and the sender tells them apart: plain F4 reports the edit
  // itself, the left click reports the button control. Ctrl+F4, Alt+F4 and the right click add
  // nothing.
  EXPECT_EQ(senders, QList<QObject*>({edit, edit->EditButton()}));
  EXPECT_TRUE(edit->hasFocus());
  // The button fills its control inside the edit's right edge.
  EXPECT_EQ(button->geometry(), edit->EditButton()->rect());
  // The last column of a 150 wide edit is 149, so the button control ends at 148 and one column
  // stays free for the edit's border.
  EXPECT_EQ(edit->EditButton()->geometry().right(), edit->width() - 2);
}

TEST(EditWithButton, DisabledEditorKeepsItsText) {
  QWidget form;
  auto* edit = new TPsgEditBtn(&form);
  edit->setGeometry(5, 5, 150, 26);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  edit->setFocus();
  edit->setText("abc");
  edit->EditorEnabled = false;
  QApplication::clipboard()->setText("pasted");
  int clicks = 0;
  edit->OnClickBtn = [&](QObject*) { ++clicks; };
  // With everything selected, a single key that got through would show: a letter would replace
  // "abc", Backspace or Ctrl+X would empty it.
  edit->selectAll();
  QTest::keyClicks(edit, "xy");
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "abc");
  QTest::keyClick(edit, Qt::Key_F4);
  EXPECT_EQ(clicks, 1);
  // Nor do the context menu and an input method.
  QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(10, 10), edit->mapToGlobal(QPoint(10, 10)));
  // Delivery is synchronous and the menu has to open without blocking, because the next statement
  // looks for it as the active popup.
  QApplication::sendEvent(edit, &menuAsked);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  // Actions are matched by object name, not by caption, so a translated menu does not change the
  // outcome.
  QStringList enabled;
  for (QAction* a : menu->actions())
    if (a->isEnabled() && !a->objectName().isEmpty()) enabled << a->objectName();
  EXPECT_FALSE(enabled.contains("edit-paste"));
  EXPECT_FALSE(enabled.contains("edit-cut"));
  menu->close();
  QInputMethodEvent commit;
  // Composed text arrives as a commit string and not as key presses, so blocking keys alone would
  // let it in.
  commit.setCommitString(QString::fromUtf8("书"));
  QApplication::sendEvent(edit, &commit);
  EXPECT_EQ(edit->text(), "abc");
  edit->EditorEnabled = true;
  // Placing the caret also drops the earlier selection; otherwise "d" could replace "abc" instead
  // of being added to it.
  edit->setCursorPosition(3);
  QTest::keyClicks(edit, "d");
  EXPECT_EQ(edit->text(), "abcd");
}

TEST(EditWithButton, GrowsToItsLeastHeight) {
  TPsgEditBtn edit;
  edit.resize(100, 3);
  edit.show();
  EXPECT_EQ(edit.height(), edit.MinEditHeight());
}

// Unlike the plain button edit, a click here opens the unit menu and does not raise OnClickBtn.
TEST(UnitEdit, MenuChoosesTheUnitAndTheUnitIsDrawnBesideTheValue) {
  QWidget form;
  auto* edit = new TPsgUnitEditBtn(&form);
  edit->setGeometry(5, 5, 160, 26);
  edit->setText("12");
  edit->Units = {"a", "bbb", "c"};
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_TRUE(edit->RightAlign());
  int raised = 0;
  edit->OnClickBtn = [&](QObject*) { ++raised; };
  QStringList offered;
  // The results are checked as soon as mouseClick returns, so the menu has to be used and closed
  // while the click is still being handled. A timer queued beforehand gets its turn then.
  QTimer::singleShot(0, [&] {
    QMenu* menu = edit->UnitMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) offered << a->text();
    menu->actions().at(1)->trigger();
    menu->close();
  });
  QTest::mouseClick(edit->EditButton()->Button(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(offered, QStringList({"a", "bbb", "c"}));
  EXPECT_EQ(edit->UnitID(), "bbb");
  EXPECT_EQ(raised, 0);
  // The unit sits between the value and the button.
  const int bw = edit->EditButton()->width();
  // With a button 17 wide and a unit space of 20 the area starts at 160 - 17 - 3 - 20 = 120 and
  // covers columns 120 to 139. Four rows are cut off at the top and bottom so that the border does
  // not count as ink.
  const QRect unitArea(edit->width() - bw - 3 - edit->UnitSpace(), 4, edit->UnitSpace(), edit->height() - 8);
  EXPECT_GT(InkIn(edit, unitArea), 0);
  EXPECT_EQ(edit->JoinedText(), "12bbb");

  // No room for the unit: nothing is drawn there.
  edit->SetUnitSpace(0);
  const QRect gap(edit->width() - bw - 3 - 20, 4, 20, edit->height() - 8);
  // The value is right-aligned and would move into the gap once the unit space is 0, so it has to
  // go before the pixels are counted.
  edit->setText("");
  EXPECT_EQ(InkIn(edit, gap), 0);

  // An empty list shows an empty menu and changes nothing.
  edit->Units.clear();
  QTimer::singleShot(0, [&] {
    if (!edit->UnitMenu()) return;  // an empty menu may not open at all
    EXPECT_TRUE(edit->UnitMenu()->actions().isEmpty());
    edit->UnitMenu()->close();
  });
  // A second timer proves that events were processed even if the empty menu did not open;
  // processEvents below gives it a turn in that case.
  bool looked = false;
  QTimer::singleShot(0, [&] { looked = true; });
  QTest::mouseClick(edit->EditButton()->Button(), Qt::LeftButton, {}, QPoint(4, 4));
  QApplication::processEvents();
  EXPECT_TRUE(looked);
  // The chosen unit outlives its list: "bbb" is no longer offered but stays set.
  EXPECT_EQ(edit->UnitID(), "bbb");
}

TEST(EditWithButton, GridNumberKindsTakeOnlyNumbers) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);  // a refused character beeps
  // In the numeric case "a", the second minus and the point are refused, so "-1a2-.5" leaves
  // "-125". The float case keeps its first point and drops the second, the comma and "x", so
  // "-1.2.5,x" leaves "-1.25". The plain kind takes everything.
  struct Case {
    TEditorType kind;
    const char* typed;
    const char* shown;
  } cases[] = {{edNumericEditBtn, "-1a2-.5", "-125"}, {edFloatEditBtn, "-1.2.5,x", "-1.25"}, {edEditBtn, "-1a", "-1a"}};
  for (const Case& c : cases) {
    TProStringGrid grid;
    grid.resize(400, 200);
    grid.SetColCount(3);
    grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.DefaultEditor = c.kind;
    grid.FocusCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* edit = qobject_cast<TGridEditBtn*>(grid.ActiveControl());
    ASSERT_NE(edit, nullptr) << c.kind;
    QTest::keyClicks(edit, c.typed);
    // Comparing before Return and again in the cell shows that characters are refused while
    // typing, not filtered out on commit.
    EXPECT_EQ(edit->text(), c.shown) << c.kind;
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(grid.ReadCellText(1, 1), c.shown) << c.kind;
  }
}

namespace edit_button_test {

QWidget* ShownForm(QWidget& form) {
  form.resize(300, 120);
  form.show();
  form.activateWindow();
  // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that returns
  // void.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  return &form;
}

// Where a colour shows in a picture: the leftmost, topmost pixel of it, or (-1, -1).
QPoint FirstOf(const QImage& img, const QColor& c) {
  // Rows form the outer loop, so the topmost row wins and then the leftmost pixel in it. For a
  // solid rectangle that is its top left corner. The match is exact, so blended shades are passed
  // over.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == c) return {x, y};
  return {-1, -1};
}

}  // namespace edit_button_test

TEST(EditWithButton, GlyphFrameAndCaptionCentredInEveryLookAndPressedOnePixelOn) {
  QWidget form;
  edit_button_test::ShownForm(form);
  // Two glyph frames side by side: only the first is drawn.
  QPixmap glyph(16, 8);
  glyph.fill(Qt::blue);
  {
    // The inner scope ends the painter before the pixmap is used. Red marks the first 8 by 8 frame
    // and blue the second, so any blue on the button means that the wrong frame was drawn.
    QPainter p(&glyph);
    p.fillRect(0, 0, 8, 8, Qt::red);
  }
  struct Case {
    const char* name;
    bool flat, xp;
  };
  for (const Case& c : std::vector<Case>{{"classic", false, false}, {"flat", true, false}, {"themed", false, true}}) {
    SCOPED_TRACE(c.name);
    auto* edit = new TPsgEditBtn(&form);
    edit->setGeometry(5, 5, 150, 26);
    edit->show();
    edit->SetButtonWidth(24);
    edit->EditButton()->SetFlat(c.flat);
    edit->SetIsWinXP(c.xp);
    edit->SetGlyph(glyph);
    edit->EditButton()->SetNumGlyphs(2);
    EXPECT_EQ(edit->EditButton()->NumGlyphs(), 2);
    TProSpeedButton* button = edit->EditButton()->Button();
    EXPECT_EQ(button->size(), edit->EditButton()->size());
    const QImage up = button->grab().toImage();
    const QPoint at = edit_button_test::FirstOf(up, Qt::red);
    // For a button 24 wide the red frame has to start at column (24 - 8) / 2 = 8.
    EXPECT_EQ(at, QPoint((button->width() - 8) / 2, (button->height() - 8) / 2));
    EXPECT_EQ(edit_button_test::FirstOf(up, Qt::blue), QPoint(-1, -1));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
    // Grabbed between press and release, since the shift shows only while the button is down.
    EXPECT_EQ(edit_button_test::FirstOf(button->grab().toImage(), Qt::red), at + QPoint(1, 1));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
    // A caption instead of the glyph.
    edit->SetGlyph(QPixmap());
    edit->SetButtonCaption("...");
    EXPECT_EQ(edit->ButtonCaption(), "...");
    EXPECT_GT(InkIn(button, button->rect().adjusted(3, 3, -3, -3)), 0);
    // Each look gets a fresh edit at the same place, so the old one must not stay on the form.
    delete edit;
  }
}

TEST(EditWithButton, ClickFocusesTheFocusControlTabSelectsAllAndRightAlign) {
  QWidget form;
  edit_button_test::ShownForm(form);
  auto* edit = new TPsgEditBtn(&form);
  auto* other = new QLineEdit(&form);
  edit->setGeometry(5, 5, 150, 26);
  other->setGeometry(5, 50, 150, 26);
  edit->show();
  other->show();
  EXPECT_EQ(edit->text(), "0");
  // The button's own click hands the focus on.
  edit->EditButton()->FocusControl = other;
  QObject* sender = nullptr;
  edit->OnClickBtn = [&](QObject* s) { sender = s; };
  QTest::mouseClick(edit->EditButton()->Button(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(sender, edit->EditButton());
  EXPECT_TRUE(other->hasFocus());
  // Tab into the edit selects its text; a click into it does not.
  edit->setText("value");
  // Tab order follows creation order, so going backwards from the second control reaches the edit.
  QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), "value");
  other->setFocus();
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, 13));
  EXPECT_EQ(edit->selectedText(), "");
  // Right-aligned text ends just before the button.
  const int bw = edit->EditButton()->width();
  // A strip of 36 columns that ends shortly before the button. Left-aligned "value" does not reach
  // it, right-aligned it does.
  const QRect nearButton(edit->width() - bw - 40, 4, 36, edit->height() - 8);
  EXPECT_EQ(InkIn(edit, nearButton), 0);
  edit->SetRightAlign(true);
  EXPECT_GT(InkIn(edit, nearButton), 0);
}

TEST(UnitEdit, GridCellOpensWithValueAndUnitApartAndJoinsThemOnCommit) {
  TProStringGrid grid;
  grid.resize(400, 200);
  grid.SetColCount(3);
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  grid.WriteCellText(1, 1, "12kg");
  grid.show();
  grid.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  grid.DefaultEditor = edUnitEditBtn;
  grid.FocusCell(1, 1);
  QTest::keyClick(&grid, Qt::Key_F2);
  auto* edit = qobject_cast<TGridUnitEditBtn*>(grid.ActiveControl());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "12");
  EXPECT_EQ(edit->UnitID(), "kg");
  // The list is replaced while the editor is open; entry 2, picked below, is "t".
  edit->Units = {"g", "kg", "t"};
  QTimer::singleShot(0, [&] {
    ASSERT_NE(edit->UnitMenu(), nullptr);
    edit->UnitMenu()->actions().at(2)->trigger();
    edit->UnitMenu()->close();
  });
  QTest::keyClick(edit, Qt::Key_F4);
  EXPECT_EQ(edit->UnitID(), "t");
  edit->setFocus();
  // The caret goes behind "12", so typing 5 gives 125, and the commit joins it with the new unit
  // to "125t".
  edit->setCursorPosition(2);
  QTest::keyClicks(edit, "5");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(grid.ReadCellText(1, 1), "125t");
}
