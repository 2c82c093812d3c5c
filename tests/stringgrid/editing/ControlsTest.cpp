/*
 * Runs the grid's cell editors and the form controls written as markup inside cells, mostly
 * through real keys and clicks. The usual path is to write a cell's text, start an edit, change
 * the editor's value, end the edit with a key, a click or a call, and read the cell back to see
 * what was stored. Handlers put on the grid record what was reported and in which order. Each test
 * makes its own widgets, so no state passes from one test to another. Where a popup is involved,
 * the test waits for it in the event loop before going on.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QTableView>
#include <QTest>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/editing/ControlEdit.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/controls/PsgSpin.h"
#include "support/Script.h"
#include "support/Pictures.h"

#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;

namespace {

// Columns 1 and 2 are widened because the editors are mostly opened there. Tests that put several
// controls into one cell widen column 2 further.
struct ControlGrid : stringgrid_test::EditingGrid {
  ControlGrid() : EditingGrid(5, 10) {
    grid.SetColWidths(1, 120);
    grid.SetColWidths(2, 150);
  }
};

}  // namespace

TEST(SpinEdit, LimitsAndSteps) {
  TPsgSpinEdit spin;
  // Equal limits mean no limit at all, so 5000 is kept although both are 0.
  spin.MinValue = spin.MaxValue = 0;
  spin.SetValue(5000);
  EXPECT_EQ(spin.text(), "5000");
  spin.MinValue = 0;
  spin.MaxValue = 100;
  spin.show();
  QLineEdit other;
  other.show();
  spin.setFocus();
  spin.clear();
  QTest::keyClicks(&spin, "250");
  // The limits aren't applied while typing: 250 stands, though it is above 100, until the focus
  // leaves.
  EXPECT_EQ(spin.text(), "250");
  other.setFocus();
  QApplication::processEvents();
  spin.activateWindow();
  // Leaving the edit clamps it.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  // The focus event is sent by hand, so the clamp from 250 to 100 doesn't depend on the platform
  // activating the windows.
  QApplication::sendEvent(&spin, &out);
  EXPECT_EQ(spin.text(), "100");

  spin.SetSpinType(sptTime);
  spin.setText("00:00:00");
  // The caret picks the part that is stepped. At 0 it is in the hours, so one step down from
  // midnight gives 23:00:00 and leaves minutes and seconds alone.
  spin.setCursorPosition(0);
  spin.StepDown(false);
  EXPECT_EQ(spin.text(), "23:00:00");
  spin.setCursorPosition(7);
  spin.setText("00:00:00");
  // QLineEdit::setText moves the caret to the end, so it is put back among the seconds. One second
  // less than 00:00:00 borrows through every part and gives 23:59:59.
  spin.setCursorPosition(7);
  spin.StepDown(false);
  EXPECT_EQ(spin.text(), "23:59:59");

  spin.DateFormat = "M/d/yyyy";
  spin.SetSpinType(sptDate);
  spin.setText("12/31/2023");
  // Position 1 is inside the month. December plus one carries into the year, and the day stays 31:
  // 1/31/2024.
  spin.setCursorPosition(1);
  spin.StepUp(false);
  EXPECT_EQ(spin.text(), "1/31/2024");
  spin.setText("12/31/2023");
  // Position 4 is inside the day, so the 31st plus one carries through month and year to 1/1/2024.
  spin.setCursorPosition(4);
  spin.StepUp(false);
  EXPECT_EQ(spin.text(), "1/1/2024");
  spin.setText("12/31/2023");
  // Position 8 is inside the year, and only the year changes.
  spin.setCursorPosition(8);
  spin.StepUp(false);
  EXPECT_EQ(spin.text(), "12/31/2024");
}

TEST(EditWithButton, F4ClicksAndUnitsRoundTrip) {
  TPsgEditBtn edit;
  int clicks = 0;
  edit.OnClickBtn = [&](QObject*) { ++clicks; };
  QTest::keyClick(&edit, Qt::Key_F4);
  EXPECT_EQ(clicks, 1);
  // F4 with Ctrl held isn't the button's key, so the count stays at 1.
  QTest::keyClick(&edit, Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(clicks, 1);

  ControlGrid g;
  g.grid.WriteCellText(1, 1, "12.5 kg");
  g.Open(1, 1, edUnitEditBtn);
  ASSERT_NE(g.grid.UnitEditor(), nullptr);
  EXPECT_EQ(g.grid.UnitEditor()->text(), "12.5");
  // The unit keeps its leading space. Number and unit can then be joined again without changing
  // the cell: "12.5" and " kg" give "12.5 kg".
  EXPECT_EQ(g.grid.UnitEditor()->UnitID(), " kg");
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "12.5 kg");
  g.Open(1, 1, edUnitEditBtn);
  // The caret goes behind the number, so the typed 0 makes "12.50". The number is stored as typed,
  // not reformatted.
  g.Key(Qt::Key_End);
  QTest::keyClicks(QApplication::focusWidget(), "0");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "12.50 kg");
}

TEST(ComboEditor, PickOnlyListKeys) {
  ControlGrid g;
  g.grid.ComboItems = {"甲", "乙", "丙"};
  g.grid.WriteCellText(1, 1, "乙");
  g.Open(1, 1, edComboList);
  ASSERT_TRUE(g.grid.EditMode());
  QComboBox* combo = g.grid.ComboEditor();
  EXPECT_EQ(combo->currentText(), "乙");
  // The text starts on the second of three items: one Down reaches the last, and two Ups then
  // reach the first.
  g.Key(Qt::Key_Down);
  EXPECT_EQ(combo->currentText(), "丙");
  g.Key(Qt::Key_Up);
  g.Key(Qt::Key_Up);
  EXPECT_EQ(combo->currentText(), "甲");
  // In this pick-only list Right serves the grid: it stores the choice, ends the edit and moves
  // the focus from (1, 1) to (2, 1).
  g.Key(Qt::Key_Right);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "甲");
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(2, 1));
}

TEST(DateEditors, NoMillisecondsAndUntouchedCells) {
  ControlGrid g;
  g.grid.WriteCellText(1, 1, "2024-05-06 08:00:00");
  g.Open(1, 1, edDateTimeEdit);
  TProDateTimePicker* picker = g.grid.DatePicker();
  // The 345 milliseconds must not reach the cell, which stores whole seconds.
  picker->SetProDateTime(QDateTime(QDate(2024, 5, 7), QTime(10, 11, 12, 345)));
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "2024-05-07 10:11:12");
  g.Open(1, 1, edDateEdit);
  // The picker fetched for the date and time edit also serves the date edit. Unchecked, it stands
  // for no date, and the cell becomes empty.
  picker->SetChecked(false);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "");

  // Text that can't be read as a date has to survive an edit in which nothing was changed, whether
  // it ends with Escape or with Enter.
  g.grid.WriteCellText(1, 2, "not a date");
  g.Open(1, 2, edDateEdit);
  g.Key(Qt::Key_Escape);
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "not a date");
  g.Open(1, 2, edDateEdit);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "not a date");

  g.grid.WriteCellText(2, 2, "250");
  g.Open(2, 2, edSpinEdit);
  ASSERT_TRUE(g.grid.EditMode());
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "250");
}

TEST(FormControls, EnterTabAndCheck) {
  ControlGrid g;
  g.grid.SetColWidths(2, 300);
  g.grid.WriteCellText(2, 1, "名 <CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"x\" WIDTH=\"60\"> "
                             "<CONTROL TYPE=\"EDIT\" ID=\"b\" VALUE=\"y\" WIDTH=\"60\">");
  g.grid.FocusCell(2, 1);
  // Enter on a cell with controls opens the first of them instead of a whole-cell editor.
  g.Key(Qt::Key_Return);
  QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "x");
  edit->setText("one");
  g.Key(Qt::Key_Tab);
  // The focus is asked for again after each Tab, because the control being edited has changed.
  edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "y");
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &g.grid);
  // The edited value is written back into the VALUE attribute of its own control, within the
  // cell's markup.
  EXPECT_TRUE(g.grid.ReadCellText(2, 1).contains("VALUE=\"one\""));

  g.grid.WriteCellText(2, 2, "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"true\" WIDTH=\"16\">");
  const QRect r = g.grid.UnclippedCellRect(2, 2);
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.bottom() - 6));
  // The comparison is case-sensitive, so the lower-case "true" written above can't satisfy it; the
  // click must have rewritten the value.
  EXPECT_TRUE(g.grid.ReadCellText(2, 2).contains("VALUE=\"TRUE\"")) << g.grid.ReadCellText(2, 2).toStdString();
}

TEST(EditorLinks, EachKeepsItsOwnPopup) {
  // BuildEditor makes the line edit only once, so opening the same link again reuses it. Both
  // links are declared before the grid and so are destroyed after it, which matters because
  // CellEditLink points at them.
  struct Link : TEditLink {
    void BuildEditor(QWidget* parent) override {
      if (!edit) edit = new QLineEdit(parent);
    }
    QWidget* EditorControl() const override { return edit; }
    QString ReadEditorValue() override { return edit->text(); }
    void WriteEditorValue(const QString& v) override { edit->setText(v); }
    QLineEdit* edit = nullptr;
  } first, second;
  first.EditStyle = second.EditStyle = TEditLink::esPopup;
  ControlGrid g;
  g.grid.WriteCellText(1, 1, "one");
  g.grid.WriteCellText(1, 2, "two");
  g.grid.CellEditLink = &first;
  g.Open(1, 1, edCustom);
  EXPECT_EQ(first.edit->text(), "one");
  first.edit->setText("uno");
  // The edit is ended before CellEditLink changes, so "uno" is read from the link that opened it.
  g.grid.EndEdit();
  g.grid.CellEditLink = &second;
  g.Open(1, 2, edCustom);
  second.edit->setText("dos");
  g.grid.EndEdit();
  ASSERT_NE(first.PopupForm(), nullptr);
  EXPECT_NE(first.PopupForm(), second.PopupForm());
  // window() climbs to the top-level widget, which shows that each edit still lives in its own
  // link's popup after both have been used.
  EXPECT_EQ(first.edit->window(), first.PopupForm());
  EXPECT_EQ(second.edit->window(), second.PopupForm());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "uno");
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "dos");
}

// The four control editors opened one after the other, side by side in one picture.
TEST(ControlsScreenshot, OpenEditors) {
  ControlGrid g;
  g.grid.ComboItems = {"中文图书", "期刊"};
  g.grid.WriteCellText(1, 1, "42");
  g.grid.WriteCellText(1, 2, "2024-05-06");
  g.grid.WriteCellText(1, 3, "期刊");
  g.grid.WriteCellText(1, 4, "12.5 kg");
  const TEditorType kinds[] = {edSpinEdit, edDateEdit, edComboList, edUnitEditBtn};
  // The sheet is four grids high, and picture i is drawn at i times the grid's height.
  QImage sheet(g.grid.width(), g.grid.height() * 4, QImage::Format_RGB32);
  QPainter p(&sheet);
  for (int i = 0; i < 4; ++i) {
    // The cell's rectangle is relative to the viewport, but grab() covers the whole grid with its
    // frame, so it is shifted by the viewport's position.
    const QRect cell = g.grid.UnclippedCellRect(1, i + 1).translated(g.grid.viewport()->pos());
    // The closed cell has to be taken before Open, as the picture the open editor is compared
    // with.
    const QImage closed = g.grid.grab().toImage().copy(cell);
    g.Open(1, i + 1, kinds[i]);
    ASSERT_TRUE(g.grid.EditMode()) << i;
    const QImage open = g.grid.grab().toImage();
    // The editor paints over its cell: its frame or button changes what the cell showed.
    EXPECT_NE(open.copy(cell), closed) << i;
    p.drawImage(0, i * g.grid.height(), open);
    // Escape drops the edit, so the next pass starts with no editor open.
    g.Key(Qt::Key_Escape);
  }
  p.end();
  test_support::KeepPicture(sheet, "stringgrid-editors");
}

TEST(FormControls, MaskControlUsesItsEditMask) {
  ControlGrid g;
  g.grid.SetColWidths(2, 300);
  g.grid.WriteCellText(2, 1, "电话 <CONTROL TYPE=\"MASK\" ID=\"m\" VALUE=\"\" WIDTH=\"90\" PROP=\"000-000;1;_\">");
  g.grid.FocusCell(2, 1);
  g.Key(Qt::Key_F2);
  QWidget* edit = QApplication::focusWidget();
  ASSERT_NE(edit, &g.grid);
  // The mask takes digits only, so the a is refused. 1, 2 and 3 fill the first group and 4, 5 and
  // 6 the second; the dash comes from the mask and is stored as well: "123-456".
  QTest::keyClicks(edit, "12a3456");
  g.Key(Qt::Key_Return);
  EXPECT_TRUE(g.grid.ReadCellText(2, 1).contains("VALUE=\"123-456\"")) << g.grid.ReadCellText(2, 1).toStdString();
}

TEST(ControlEditors, CheckBoxAndButtonShowTheTextAndKeepIt) {
  ControlGrid g;
  g.grid.WriteCellText(1, 1, "借出");
  for (TEditorType kind : {edCheckBox, edButton}) {
    g.Open(1, 1, kind);
    ASSERT_TRUE(g.grid.EditMode());
    // Both editors derive from QAbstractButton, so one cast serves the check box and the button.
    auto* button = qobject_cast<QAbstractButton*>(g.grid.ActiveControl());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "借出");
    // Right ends both (the check box's Enter walks on into the next cell's editor).
    g.Key(Qt::Key_Right);
    EXPECT_FALSE(g.grid.EditMode());
    EXPECT_EQ(g.grid.ReadCellText(1, 1), "借出");
  }
}

TEST(ComboEditor, EnterFiresTheReturnKeyEventThenEndsTheEdit) {
  ControlGrid g;
  g.grid.ComboItems = {"甲", "乙"};
  g.Open(1, 1, edComboEdit);
  ASSERT_TRUE(g.grid.EditMode());
  auto* combo = qobject_cast<TGridCombo*>(g.grid.ComboEditor());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Grid(), &g.grid);
  bool editingAtReturn = false;
  int returns = 0;
  // The handler notes whether the grid is still editing while it runs. That pins the order: the
  // event comes first, then the edit ends.
  combo->OnReturnKey = [&](TGridCombo*) {
    ++returns;
    editingAtReturn = g.grid.EditMode();
  };
  combo->setEditText("乙");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(returns, 1);
  EXPECT_TRUE(editingAtReturn);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "乙");
}

TEST(FixedCellEditor, ValidationDecidesTheCommit) {
  ControlGrid g;
  g.grid.MouseActions.FixedRowsEdit = fceDblClick;
  g.grid.WriteCellText(2, 0, "书名");
  int done = 0;
  g.grid.OnEditingDone = [&](TProStringGrid*) { ++done; };
  // The value comes by reference and may be changed as well as judged. Emptiness is tested before
  // trimming, so " Title " is valid and is stored as "Title".
  g.grid.OnCellValidate = [](TProStringGrid*, int col, int row, QString& v, bool& valid) {
    EXPECT_EQ(QPoint(col, row), QPoint(2, 0));
    valid = !v.isEmpty();
    v = v.trimmed();
  };
  QTest::mouseDClick(g.grid.viewport(), Qt::LeftButton, {}, g.grid.UnclippedCellRect(2, 0).center());
  QLineEdit* edit = g.grid.FixedCellEditor();
  ASSERT_TRUE(edit && edit->isVisible());
  edit->clear();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(edit->isVisible());  // refused: the editor stays, the cell keeps its text
  EXPECT_EQ(g.grid.ReadCellText(2, 0), "书名");
  EXPECT_EQ(done, 0);
  // The refused editor is still open and empty, so typing goes on in it without another double
  // click.
  QTest::keyClicks(edit, " Title ");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(g.grid.ReadCellText(2, 0), "Title");  // the validated value is stored
  EXPECT_EQ(done, 1);
}

// Both handlers are set in each case, so the one-entry list also proves that the other kind's
// event stayed silent.
TEST(EditBtnEditor, TheButtonAsksTheEventOfItsKind) {
  struct Case {
    TEditorType kind;
    bool wide;
  } cases[] = {{edEditBtn, false}, {edUniEditBtn, true}};
  for (const Case& c : cases) {
    ControlGrid g;
    g.grid.WriteCellText(1, 1, "12");
    QStringList calls;
    g.grid.OnEllipsClick = [&](TProStringGrid*, int col, int row, QString& v) {
      calls << QStringLiteral("plain %1,%2 %3").arg(col).arg(row).arg(v);
      // What the handler leaves in v becomes the editor's text, and the Enter below stores it in
      // the cell.
      v = "甲";
    };
    g.grid.OnWideEllipsClick = [&](TProStringGrid*, int col, int row, QString& v) {
      calls << QStringLiteral("wide %1,%2 %3").arg(col).arg(row).arg(v);
      v = "乙";
    };
    g.Open(1, 1, c.kind);
    ASSERT_TRUE(g.grid.EditMode());
    g.Key(Qt::Key_F4);
    EXPECT_EQ(calls, QStringList{QString(c.wide ? "wide 1,1 12" : "plain 1,1 12")});
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.grid.ReadCellText(1, 1), c.wide ? "乙" : "甲");
  }
}

TEST(ComboEditor, ClosingTheListEndsTheEditWithDirectComboClose) {
  for (const bool direct : {false, true}) {
    ControlGrid g;
    g.grid.ComboItems = {"甲", "乙", "丙"};
    g.grid.MouseActions.DirectComboClose = direct;
    std::vector<QPoint> closed;
    // This event passes the row before the column, so the two are swapped to make a point in the
    // usual column and row order.
    g.grid.OnComboCloseUp = [&](TProStringGrid*, int row, int col) { closed.emplace_back(col, row); };
    g.Open(1, 2, edComboList);
    QComboBox* combo = g.grid.ComboEditor();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // Index 2 is the third item, 丙, while the cell started empty.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.size() == 1; }, 2000));
    EXPECT_EQ(closed[0], QPoint(1, 2));
    // Without the option, closing the list leaves the editor open; with it, the same click also
    // stores the choice and ends the edit.
    EXPECT_EQ(g.grid.EditMode(), !direct) << direct;
    if (direct) {
      EXPECT_EQ(g.grid.ReadCellText(1, 2), "丙");
    }
  }
}

TEST(DateEditors, ClosingTheCalendarEndsTheEditWithDirectDateClose) {
  for (const bool direct : {false, true}) {
    ControlGrid g;
    g.grid.WriteCellText(1, 1, "2024-05-06");
    g.grid.MouseActions.DirectDateClose = direct;
    int closed = 0;
    g.grid.OnDatePickerCloseUp = [&](TProStringGrid*, int row, int col) {
      EXPECT_EQ(QPoint(col, row), QPoint(1, 1));
      ++closed;
    };
    std::vector<QDateTime> changes;
    g.grid.OnDateTimeChange = [&](TProStringGrid*, int, int, const QDateTime& v) { changes.push_back(v); };
    g.Open(1, 1, edDateEdit);
    auto* picker = qobject_cast<TGridDatePicker*>(g.grid.DatePicker());
    ASSERT_NE(picker, nullptr);
    // The test holds the calendar itself because the date is picked inside the dropped-down popup,
    // not in the picker's text.
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    // The drop-down arrow sits at the picker's right edge.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->DroppedDown(); }, 2000));
    // Setting the date only moves the selection; Return in the day table is what accepts it and
    // closes the calendar.
    calendar->setSelectedDate(QDate(2024, 5, 9));
    // The days are shown by a table view inside QCalendarWidget, which has no accessor for it, so
    // it is looked up among the children.
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, 2000));
    EXPECT_FALSE(picker->DroppedDown());
    ASSERT_FALSE(changes.empty());
    // More than one change may be reported on the way, so just the last one is compared.
    EXPECT_EQ(changes.back().date(), QDate(2024, 5, 9));
    EXPECT_EQ(g.grid.EditMode(), !direct) << direct;
    if (direct) {
      // Only the start of the text is compared, which leaves open whether a time follows the date.
      EXPECT_TRUE(g.grid.ReadCellText(1, 1).startsWith("2024-05-09"));
    }
  }
}

TEST(ControlEditors, ListsAndCalendarsDropAtOnceWhenAsked) {
  for (const bool direct : {false, true}) {
    ControlGrid g;
    g.grid.ComboItems = {"甲", "乙"};
    g.grid.MouseActions.DirectComboDrop = direct;
    g.grid.MouseActions.DirectDateDrop = direct;
    g.Open(1, 2, edComboList);
    ASSERT_NE(g.grid.ComboEditor(), nullptr);
    // When no drop is expected the wait has to run out, so it is kept to 100 ms; an expected drop
    // gets up to two seconds.
    EXPECT_EQ(QTest::qWaitFor([&] { return g.grid.ComboEditor()->view()->isVisible(); }, direct ? 2000 : 100), direct);
    g.grid.ComboEditor()->hidePopup();
    // The combo's edit is dropped and the grid focused again, so that the date editor opens from a
    // resting grid.
    g.grid.CancelEdit();
    g.grid.setFocus();
    g.grid.WriteCellText(1, 3, "2024-05-06");
    g.Open(1, 3, edDateEdit);
    auto* picker = qobject_cast<TGridDatePicker*>(g.grid.DatePicker());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(QTest::qWaitFor([&] { return picker->DroppedDown(); }, direct ? 2000 : 100), direct) << direct;
  }
}

TEST(FormControls, TabWithAdvanceAutoMovesToTheNextCell) {
  ControlGrid g;
  g.grid.SetColWidths(2, 300);
  g.grid.WriteCellText(2, 1, "<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"x\" WIDTH=\"60\"> "
                             "<CONTROL TYPE=\"EDIT\" ID=\"b\" VALUE=\"y\" WIDTH=\"60\">");
  g.grid.Navigation.AdvanceAuto = true;
  g.grid.FocusCell(2, 1);
  g.Key(Qt::Key_Return);
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(edit, nullptr);
  edit->setText("one");
  // Without AdvanceAuto, Tab would open the control holding "y". Here it stores "one" and leaves
  // the cell.
  g.Key(Qt::Key_Tab);
  // Not the cell's second control: the walk goes on to the next cell.
  EXPECT_EQ(QApplication::focusWidget(), &g.grid);
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(3, 1));
  EXPECT_TRUE(g.grid.ReadCellText(2, 1).contains("VALUE=\"one\""));
}

TEST(FormControls, TheProgramOpensAndEndsControlsAndPasswordsShowStars) {
  ControlGrid g;
  g.grid.SetColWidths(2, 300);
  g.grid.WriteCellText(2, 1, "<CONTROL TYPE=\"PASSWORD\" ID=\"p\" VALUE=\"\" WIDTH=\"60\"> "
                             "<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"q\" WIDTH=\"60\">");
  QStringList done;
  // Each entry reads "column,row id:type:value", so one string comparison checks every argument of
  // the event.
  g.grid.OnControlEditDone = [&](TProStringGrid*, int col, int row, const QString& id, const QString& type,
                                 const QString& v) { done << QStringLiteral("%1,%2 %3:%4:%5").arg(col).arg(row).arg(id, type, v); };
  g.grid.EditNextControl(2, 1, QString());  // the first control of the cell
  auto* edit = qobject_cast<TControlEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(edit);
  QTest::keyClicks(edit, "ab");
  // The mask affects the display only: the event and the cell's markup both get "ab".
  EXPECT_EQ(edit->displayText(), "**");
  g.grid.EndControlEdit();
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(done, QStringList({"2,1 p:PASSWORD:ab"}));
  g.grid.EditNextControl(2, 1, "p");
  // Given "p", the call opens the control after it. The same edit widget is reused, so its
  // password display must be off again for "q" to be readable.
  ASSERT_EQ(QApplication::focusWidget(), edit);
  EXPECT_EQ(edit->displayText(), "q");
  g.grid.EndControlEdit();
  g.grid.EditNextControl(2, 1, "e");  // none after the last: the grid has the focus
  EXPECT_EQ(QApplication::focusWidget(), &g.grid);
  const QString cell = g.grid.ReadCellText(2, 1);
  EXPECT_TRUE(cell.contains("ID=\"p\" VALUE=\"ab\"")) << cell.toStdString();
  EXPECT_TRUE(cell.contains("ID=\"e\" VALUE=\"q\"")) << cell.toStdString();

  // A combo opened by the program over a rectangle of its choosing.
  g.grid.WriteCellText(2, 2, "<CONTROL TYPE=\"COMBO\" ID=\"c\" VALUE=\"b\" WIDTH=\"80\">");
  // The markup names no items, so the combo's list comes from this handler, which has to be set
  // before the control is opened.
  g.grid.OnControlComboList = [](TProStringGrid*, int, int, const QString&, const QString&, const QString&,
                                 QStringList& values, bool&, int&) { values = {"a", "b"}; };
  const QRect r = g.grid.UnclippedCellRect(2, 2);
  g.grid.StartControlEdit(g.grid.ReadCellText(2, 2), "COMBO", 2, 2, QRect(r.left(), r.top(), 80, r.height()), "b", "c");
  auto* combo = g.grid.findChild<TControlCombo*>();
  ASSERT_TRUE(combo && combo->isVisible());
  // The combo sits one pixel inside the given rectangle's left edge.
  EXPECT_EQ(combo->x(), r.left() + 1);
  EXPECT_EQ(combo->currentText(), "b");
  combo->hidePopup();
  // The choice is made in code after the popup is hidden: index 0 turns "b" into "a", and ending
  // the edit reports and stores it.
  combo->setCurrentIndex(0);
  g.grid.EndControlEdit();
  EXPECT_FALSE(combo->isVisible());
  EXPECT_EQ(done.last(), "2,2 c:COMBO:a");
  EXPECT_TRUE(g.grid.ReadCellText(2, 2).contains("VALUE=\"a\""));
}
