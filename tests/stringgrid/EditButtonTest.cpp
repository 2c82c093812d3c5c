/*
 * Exercises the edits that carry a button, alone on a form and as cell editors in a grid. Keys and
 * clicks go in through QTest, and the checks look at text, event senders, geometry and drawn
 * pixels. The unit edit opens a menu on its button, so the code that inspects the menu is queued
 * on a timer before the click. The last test types into the editor and commits to the cell with
 * Return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ASGEdit.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProGridEditors.h"
#include "support/Script.h"

using namespace stringgrid;

namespace {

// Dark pixels (text) inside a rectangle of the widget's picture.
int InkIn(QWidget* w, const QRect& r) {
  // Grabbing renders the widget as it is now. Pixels with a grey value under 100 count, so the
  // rectangle must avoid the frame and the button, which could be dark too.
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
  // F4 reports the edit as sender and the click reports the button control. The modified F4 keys
  // and the right click add nothing.
  EXPECT_EQ(senders, QList<QObject*>({edit, edit->EditButton()}));
  EXPECT_TRUE(edit->hasFocus());
  // The button fills its control inside the edit's right edge.
  EXPECT_EQ(button->geometry(), edit->EditButton()->rect());
  // In an edit 150 wide the last pixel is 149 and the button ends at 148, which leaves one pixel
  // for the frame.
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
  // Without text on the clipboard, Ctrl+V could change nothing and the check would prove nothing.
  QApplication::clipboard()->setText("pasted");
  int clicks = 0;
  edit->OnClickBtn = [&](QObject*) { ++clicks; };
  // With everything selected, any key that got through would replace or remove the whole text.
  edit->selectAll();
  QTest::keyClicks(edit, "xy");
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "abc");
  // EditorEnabled blocks changes to the text but not the button's key.
  QTest::keyClick(edit, Qt::Key_F4);
  EXPECT_EQ(clicks, 1);
  edit->EditorEnabled = true;
  // Moving the caret to the end also drops the selection, so "d" is appended instead of replacing
  // "abc".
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
  // Queued before the click because the click does not come back until the menu closes; the timer
  // fires inside the menu's own event loop. The ASSERT leaves just this lambda, not the test.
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
  // On this edit the button opens the menu and OnClickBtn stays silent.
  EXPECT_EQ(raised, 0);
  // The unit sits between the value and the button.
  const int bw = edit->EditButton()->width();
  // Counting from the right: the button, 3 pixels, then the unit's space. Taking 4 pixels off the
  // top and bottom keeps the frame out, so a height of 26 leaves 18.
  const QRect unitArea(edit->width() - bw - 3 - edit->UnitSpace(), 4, edit->UnitSpace(), edit->height() - 8);
  EXPECT_GT(InkIn(edit, unitArea), 0);
  EXPECT_EQ(edit->JoinedText(), "12bbb");

  // No room for the unit: nothing is drawn there.
  edit->SetUnitSpace(0);
  // UnitSpace is now 0, so a fixed strip of 20 pixels is examined. The value is right-aligned and
  // would reach into it, which is why the text is emptied.
  const QRect gap(edit->width() - bw - 3 - 20, 4, 20, edit->height() - 8);
  edit->setText("");
  EXPECT_EQ(InkIn(edit, gap), 0);

  // An empty list shows an empty menu and changes nothing.
  edit->Units.clear();
  QTimer::singleShot(0, [&] {
    if (!edit->UnitMenu()) return;  // an empty menu may not open at all
    EXPECT_TRUE(edit->UnitMenu()->actions().isEmpty());
    edit->UnitMenu()->close();
  });
  bool looked = false;
  QTimer::singleShot(0, [&] { looked = true; });
  QTest::mouseClick(edit->EditButton()->Button(), Qt::LeftButton, {}, QPoint(4, 4));
  // If no menu opened, no event loop has run yet, so the two timers are given their turn here.
  QApplication::processEvents();
  EXPECT_TRUE(looked);
  EXPECT_EQ(edit->UnitID(), "bbb");
}

TEST(EditWithButton, GridNumberKindsTakeOnlyNumbers) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);  // a refused character beeps
  // The numeric kind takes digits and a leading minus: in "-1a2-.5" the letter, the second minus
  // and the point are refused, leaving "-125". The float kind also takes one point, and the plain
  // kind takes everything typed here.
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
    // The cast gives null when F2 opened a different kind of editor or none.
    auto* edit = qobject_cast<TGridEditBtn*>(grid.ActiveControl());
    ASSERT_NE(edit, nullptr) << c.kind;
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(edit->text(), c.shown) << c.kind;
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(grid.ReadCellText(1, 1), c.shown) << c.kind;
  }
}
