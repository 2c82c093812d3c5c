// The default editor's own settings (alignment, password character, length limit, menu) and the
// control each editor kind opens, driven by keys on a shown grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/controls/PsgSpin.h"
#include "support/Script.h"

#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;

namespace editor_options_test {

// Checks what an open cell editor shows and what its cell holds once the edit ends. A test builds
// its own grid, sets options, events and cell text on it, opens an editor of a chosen kind, drives
// it with keys or calls, and compares the control and the stored text with the expected values.
// Options are set before the editor opens, and a changed option is checked by opening again.
// Several tests keep the pointer from the first opening and read it after later ones, so they rely
// on the grid reusing one control per kind.
struct OptionsGrid : stringgrid_test::EditingGrid {
  OptionsGrid() : EditingGrid(4, 6, true) {}
};

// The columns of a widget's picture that hold dark ink.
std::pair<int, int> InkColumns(QWidget* w) {
  const QImage img = w->grab().toImage();
  // Both stay -1 when the picture has no dark pixel, so a caller must check the first value before
  // comparing positions.
  int first = -1, last = -1;
  for (int x = 0; x < img.width(); ++x) {
    for (int y = 0; y < img.height(); ++y) {
      // One dark pixel settles a column, hence the break. The first hit fixes first while each
      // later one moves last: ink in columns 3, 4 and 9 gives {3, 9}.
      if (qGray(img.pixel(x, y)) < 100) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

}  // namespace editor_options_test

using namespace editor_options_test;

TEST(DefaultEditorOptions, RightAlignedCellsEditRightAligned) {
  OptionsGrid g;
  // Wide enough that the two digits fill a small part of the editor, so their ink falls clearly in
  // one half.
  g.grid.SetColWidths(1, 200);
  g.grid.SetCellAlignment(1, 1, grid::taRightJustify);
  // Row 1 has the right alignment set above; row 2 was given none and serves as the counterpart
  // that must stay on the left.
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    g.grid.WriteCellText(1, row, "42");
    g.Open(1, row, edNormal);
    TProInplaceEdit* e = g.grid.InplaceEditor();
    ASSERT_TRUE(e && e->isVisible());
    EXPECT_EQ(e->VAlign(), row == 1);
    // A selection paints its own background, which could count as ink and spoil the measured
    // columns.
    e->deselect();
    const auto [first, last] = InkColumns(e);
    // Without this, a blank picture would pass the row 2 check below, since -1 is less than half
    // the width.
    ASSERT_GE(first, 0);
    if (row == 1) EXPECT_GT(first, e->width() / 2);
    else EXPECT_LT(last, e->width() / 2);
    g.Key(Qt::Key_Escape);
  }
}

TEST(DefaultEditorOptions, PasswordCharLengthLimitAndTheEditedCell) {
  OptionsGrid g;
  g.grid.PasswordChar = QChar('#');
  g.Open(2, 3, edPassword);
  // This pointer is used again for the two later openings, so the test also needs the grid to keep
  // the same default editor.
  TProInplaceEdit* e = g.grid.InplaceEditor();
  EXPECT_EQ(QPoint(e->ColE, e->RowE), QPoint(2, 3));
  g.Type("ab");
  // The mask is display only: the cell receives the typed "ab" below.
  EXPECT_EQ(e->displayText(), "##");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(2, 3), "ab");

  // Five characters fill the limit: more are dropped, Backspace still works, a paste that would
  // pass the limit changes nothing.
  g.grid.MaxEditLength = 5;
  g.Open(1, 2, edNormal);
  EXPECT_EQ(QPoint(e->ColE, e->RowE), QPoint(1, 2));
  EXPECT_EQ(e->LengthLimit(), 5);
  // Neither the mask nor the text of the previous password edit carries over into this empty cell.
  EXPECT_EQ(e->displayText(), "");
  g.Type("abcdefg");
  EXPECT_EQ(e->text(), "abcde");
  g.Key(Qt::Key_Backspace);
  EXPECT_EQ(e->text(), "abcd");
  QApplication::clipboard()->setText("12");
  // Four characters are left, so the two pasted ones would make six against a limit of five. The
  // paste is refused whole instead of being cut to "abcd1".
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(e->text(), "abcd");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "abcd");
  g.grid.MaxEditLength = 0;
  g.Open(1, 3, edNormal);
  // The limit is taken from the grid again at this opening; the 5 of the previous edit must not
  // linger in the reused editor.
  EXPECT_EQ(e->LengthLimit(), 0);
  g.Key(Qt::Key_Escape);
}

TEST(DefaultEditorOptions, ARightClickShowsTheEditorsMenu) {
  OptionsGrid g;
  QMenu menu;
  menu.addAction("甲");
  g.Open(1, 1, edNormal);
  TProInplaceEdit* e = g.grid.InplaceEditor();
  e->PopupMenu = &menu;
  // The event is built by hand with both the widget's and the screen's position, and sendEvent
  // delivers it before returning. The check after it is reached only if the menu is shown without
  // waiting for a choice.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), e->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(e, &click);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}

TEST(EditorKinds, EachKindOpensItsControlAndStoresWhatItShows) {
  struct Case {
    TEditorType kind;
    QString cell;
    // Recognises the control class that belongs to the kind, so that a wrong editor fails before
    // drive casts to it.
    std::function<bool(QWidget*)> isOwnControl;
    // Has to leave the edit closed, by a key or by EndEdit, because the loop checks that edit mode
    // is off right afterwards.
    std::function<void(OptionsGrid&)> drive;
    QString stored;
  };
  const std::vector<Case> cases = {
      {edTimeEdit, "10:20:30", [](QWidget* w) { return qobject_cast<TGridDatePicker*>(w) != nullptr; },
       [](OptionsGrid& g) {
         auto* p = qobject_cast<TGridDatePicker*>(g.grid.ActiveControl());
         // Up steps the current section, so the hour has to be chosen first: 10:20:30 becomes
         // 11:20:30.
         p->setCurrentSection(QDateTimeEdit::HourSection);
         QTest::keyClick(p, Qt::Key_Up);
         g.Key(Qt::Key_Return);
       },
       "11:20:30"},
      {edTimeSpinEdit, "10:20:30", [](QWidget* w) { return qobject_cast<TGridSpin*>(w) != nullptr; },
       [](OptionsGrid& g) {
         auto* s = qobject_cast<TGridSpin*>(g.grid.ActiveControl());
         EXPECT_EQ(s->SpinType(), sptTime);
         // In "10:20:30" position 4 lies between the 2 and the 0 of the minutes, so Up turns 20
         // into 21 and leaves hours and seconds alone.
         s->setCursorPosition(4);  // the minutes
         g.Key(Qt::Key_Up);
         g.Key(Qt::Key_Tab);
       },
       "10:21:30"},
      {edUnitEditBtn, "12.5 kg", [](QWidget* w) { return qobject_cast<TGridUnitEditBtn*>(w) != nullptr; },
       [](OptionsGrid& g) { g.Key(Qt::Key_Return); }, "12.5 kg"},
      {edCheckBox, "Yes", [](QWidget* w) { return qobject_cast<TGridCheckBox*>(w) != nullptr; },
       [](OptionsGrid& g) {
         auto* b = qobject_cast<TGridCheckBox*>(g.grid.ActiveControl());
         // The cell's text is the box's caption. Ticking the box changes its state but not that
         // text, which is why "Yes" is also the stored value.
         EXPECT_EQ(b->text(), "Yes");
         QTest::keyClick(b, Qt::Key_Space);
         EXPECT_TRUE(b->isChecked());
         g.grid.EndEdit();
       },
       "Yes"},
      {edButton, "Go", [](QWidget* w) { return qobject_cast<TGridButton*>(w) != nullptr; },
       [](OptionsGrid& g) {
         QWidget* b = g.grid.ActiveControl();
         // The button covers the cell grown by a pixel on each side.
         const QRect cell = g.grid.UnclippedCellRect(g.grid.Col(), g.grid.Row());
         EXPECT_EQ(b->geometry().topLeft(), cell.topLeft() - QPoint(1, 1));
         g.grid.EndEdit();
       },
       "Go"},
      {edUniMemo, "a", [](QWidget* w) { return qobject_cast<TGridUniMemo*>(w) != nullptr; },
       [](OptionsGrid& g) {
         // Puts the caret behind the "a", so the break and the "b" follow it. The break comes back
         // from the cell as a carriage return and line feed.
         g.Key(Qt::Key_End);
         g.Key(Qt::Key_Return);  // a line break, not the end of the edit
         g.Type("b");
         // Return is taken by the memo for line breaks, so Tab is the key that closes and stores
         // here.
         g.Key(Qt::Key_Tab);
       },
       "a\r\nb"},
      {edRichEdit, "", [](QWidget* w) { return qobject_cast<TProRichEdit*>(w) != nullptr; },
       [](OptionsGrid& g) { g.Key(Qt::Key_Escape); }, ""},
  };
  // One grid serves all the cases in turn, so an editor left open by one would disturb the next.
  OptionsGrid g;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    g.grid.WriteCellText(1, 1, c.cell);
    g.Open(1, 1, c.kind);
    // Fatal on purpose, like the control check below: drive uses the cast control without testing
    // it for null.
    ASSERT_TRUE(g.grid.EditMode());
    EXPECT_EQ(g.grid.CurrentEditorType(), c.kind);
    ASSERT_TRUE(c.isOwnControl(g.grid.ActiveControl()));
    EXPECT_TRUE(g.grid.ActiveControl()->isVisible());
    c.drive(g);
    EXPECT_FALSE(g.grid.EditMode());
    EXPECT_EQ(g.grid.ReadCellText(1, 1), c.stored);
    // Moves off the cell, so the next case enters it anew with its own text and kind.
    g.grid.FocusCell(2, 2);
  }
}

TEST(EditorKinds, DataCheckBoxAndNoneOpenNothing) {
  OptionsGrid g;
  for (TEditorType kind : {edDataCheckBox, edNone}) {
    SCOPED_TRACE(int(kind));
    g.grid.WriteCellText(1, 1, "x");
    g.Open(1, 1, kind);
    EXPECT_FALSE(g.grid.EditMode());
    EXPECT_EQ(g.grid.ActiveControl(), nullptr);
    // Both states are allowed: the default editor may not exist yet, or may exist but be hidden.
    EXPECT_TRUE(!g.grid.InplaceEditor() || !g.grid.InplaceEditor()->isVisible());
    g.Key(Qt::Key_Return);  // Enter does nothing else either
    EXPECT_EQ(g.Focus(), &g.grid);
    EXPECT_EQ(g.grid.ReadCellText(1, 1), "x");
  }
}

TEST(EditorKinds, WideEditKeepsLeftRightAndEndsOnUpDownAndEnter) {
  OptionsGrid g;
  QStringList shown, taken;
  // This event is recorded when the editor takes the cell's text and the other when the edit hands
  // its value back. The lists compared below therefore expect one entry from each for the whole
  // edit.
  g.grid.OnGetEditWideText = [&](TProStringGrid*, int col, int row, QString& v) {
    shown << QStringLiteral("%1,%2 %3").arg(col).arg(row).arg(v);
  };
  g.grid.OnSetEditWideText = [&](TProStringGrid*, int, int, const QString& v) { taken << v; };
  g.grid.Navigation.EditSelectAll = false;
  g.grid.WriteCellText(1, 2, "汉字");
  g.Open(1, 2, edUniEdit);
  auto* e = qobject_cast<TGridUniEdit*>(g.grid.ActiveControl());
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Text(), "汉字");
  EXPECT_EQ(e->cursorPosition(), 2);  // the caret at the end, nothing selected
  EXPECT_FALSE(e->hasSelectedText());
  // Two steps bring the caret from 2 to 0 within the text. Had Left moved the grid's cell, the
  // edit would be over and the "x" would not land in front.
  g.Key(Qt::Key_Left);
  g.Key(Qt::Key_Left);
  EXPECT_TRUE(g.grid.EditMode());
  EXPECT_EQ(e->cursorPosition(), 0);
  g.Type("x");
  g.Key(Qt::Key_Up);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "x汉字");
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(1, 1));
  EXPECT_EQ(shown, QStringList({"1,2 汉字"}));
  EXPECT_EQ(taken, QStringList({"x汉字"}));

  // Down moves down; Enter ends the edit and walks on without opening the next editor.
  g.grid.Navigation.AdvanceOnEnter = true;
  g.grid.Navigation.EditSelectAll = true;
  g.grid.WriteCellText(1, 1, "ab");
  g.Open(1, 1, edUniEdit);
  // With EditSelectAll on, the same control now opens with its whole text selected, unlike the
  // first opening.
  EXPECT_EQ(e->selectedText(), "ab");
  g.Key(Qt::Key_Down);
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(1, 2));
  g.Open(1, 2, edUniEdit);
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(2, 2));
  // Escape gives the cell's text back.
  g.Open(2, 2, edUniEdit);
  g.Type("zz");
  g.Key(Qt::Key_Escape);
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "");
}

TEST(EditorKinds, ComboAndSpinPresenceFollowTheKindAndTheEvents) {
  OptionsGrid g;
  // Gives column 2 a combo and column 3 a spin editor and leaves the kind of other columns
  // untouched, so column 1 can stand for a cell with neither.
  g.grid.OnGetEditorType = [](TProStringGrid*, int col, int, TEditorType& kind) {
    if (col == 2) kind = edComboList;
    if (col == 3) kind = edSpinEdit;
  };
  struct Case {
    bool dropDownsShown, spinsShown;
    bool combo2, spin3;
  };
  // The kinds are the same in both passes and just the visibility options change: a combo or spin
  // kind counts as present only while its option is on.
  for (const Case& c : {Case{false, false, false, false}, Case{true, true, true, true}}) {
    g.grid.ControlLook.DropDownAlwaysVisible = c.dropDownsShown;
    g.grid.ControlLook.SpinButtonsAlwaysVisible = c.spinsShown;
    EXPECT_EQ(g.grid.HasComboBox(2, 1), c.combo2);
    EXPECT_FALSE(g.grid.HasComboBox(1, 1));
    EXPECT_EQ(g.grid.HasSpinEdit(3, 1), c.spin3);
    EXPECT_FALSE(g.grid.HasSpinEdit(2, 1));
  }
  // The events decide alone when set.
  g.grid.OnHasComboBox = [](TProStringGrid*, int col, int, bool& has) { has = col == 1; };
  g.grid.OnHasSpinEdit = [](TProStringGrid*, int col, int, bool& has) { has = col == 1; };
  // The answers are the reverse of what kinds and options say: column 1 gains both controls, while
  // columns 2 and 3 lose theirs.
  EXPECT_TRUE(g.grid.HasComboBox(1, 1));
  EXPECT_FALSE(g.grid.HasComboBox(2, 1));
  EXPECT_TRUE(g.grid.HasSpinEdit(1, 1));
  EXPECT_FALSE(g.grid.HasSpinEdit(3, 1));

  // A press on the upper half of a shown spin area opens the spin one step up.
  g.grid.OnHasSpinEdit = nullptr;
  g.grid.WriteCellText(3, 2, "7");
  const QRect cell = g.grid.UnclippedCellRect(3, 2);
  // Five pixels in from the right edge and three below the top lies in the upper part of the spin
  // area. The one press both opens the editor and steps 7 to 8.
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 5, cell.top() + 3));
  auto* spin = qobject_cast<TGridSpin*>(g.grid.ActiveControl());
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->text(), "8");
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(g.grid.ReadCellText(3, 2), "8");
}

TEST(EditorKinds, ARefusedValueClearsValidationPassedUntilTheNextEditor) {
  OptionsGrid g;
  g.grid.OnCellValidate = [](TProStringGrid*, int, int, QString& v, bool& valid) { valid = v != "bad"; };
  g.grid.WriteCellText(1, 1, "5");
  g.Open(1, 1, edEditBtn);
  auto* edit = qobject_cast<TGridEditBtn*>(g.grid.ActiveControl());
  ASSERT_TRUE(edit);
  edit->setText("bad");
  // The validator refuses "bad", so Tab neither stores nor leaves: the editor stays open and the
  // cell keeps "5".
  g.Key(Qt::Key_Tab);
  EXPECT_FALSE(g.grid.ValidationPassed);
  EXPECT_TRUE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "5");
  g.Key(Qt::Key_Escape);
  g.Open(2, 1, edEditBtn);
  EXPECT_TRUE(g.grid.ValidationPassed);
  g.Key(Qt::Key_Escape);
}

TEST(ComboEditorOptions, DropWidthFollowsTheItemsAndTheDropDownCount) {
  OptionsGrid g;
  const QString longest = "an entry a good deal wider than the column it drops from";
  g.grid.ComboItems = {"甲", longest, "乙"};
  g.grid.Navigation.AutoComboDropSize = true;
  struct Case {
    int dropDownCount;
    int extra;  // beside the widest item: room for a scroll bar when the list scrolls
  };
  // The list has three entries. Eight rows hold them without scrolling, so the extra is 8; two
  // rows make the list scroll, and the extra becomes 25.
  for (const Case& c : {Case{8, 8}, Case{2, 25}}) {
    SCOPED_TRACE(c.dropDownCount);
    g.grid.DropDownCount = c.dropDownCount;
    g.Open(1, 1, edComboEdit);
    auto* combo = qobject_cast<TGridCombo*>(g.grid.ActiveControl());
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->maxVisibleItems(), c.dropDownCount);
    // Measured in the combo's own font, so the expected width holds whatever font the platform
    // supplies.
    const int w = QFontMetrics(combo->font()).horizontalAdvance(longest);
    EXPECT_EQ(combo->view()->minimumWidth(), w + c.extra);
    g.Key(Qt::Key_Escape);
  }
  // Without the option the list is as wide as the combo; the program may still fit it.
  g.grid.Navigation.AutoComboDropSize = false;
  g.Open(1, 1, edComboEdit);
  auto* combo = qobject_cast<QComboBox*>(g.grid.ActiveControl());
  // The same grid had a widened list a moment ago, so zero also shows that the earlier width does
  // not stick.
  EXPECT_EQ(combo->view()->minimumWidth(), 0);
  g.grid.FitDropWidth(combo);
  EXPECT_GT(combo->view()->minimumWidth(), combo->width());
  g.Key(Qt::Key_Escape);
}

TEST(ComboEditorOptions, TypingCompletesFromTheItemsThenTheLookupList) {
  OptionsGrid g;
  g.grid.Lookup = true;
  g.grid.ComboItems = {"Beijing", "Berlin"};
  g.grid.LookupItems = {"Bern", "Bonn"};
  QList<int> changes;
  g.grid.OnComboChange = [&](TProStringGrid*, int, int, int index, const QString&) { changes << index; };
  g.Open(1, 1, edComboEdit);
  auto* combo = qobject_cast<TGridCombo*>(g.grid.ActiveControl());
  ASSERT_TRUE(combo);
  // Opening may already have chosen an item or reported a change. The index and text are reset
  // first and the record cleared last, so that it starts with the typing.
  combo->setCurrentIndex(-1);
  combo->setEditText("");
  changes.clear();
  // "b" and "be" both complete to Beijing, reported once as index 0; "ber" then moves to Berlin,
  // index 1. The typed letters keep their case, giving "berlin", and the added "lin" is selected
  // so that further typing replaces it.
  g.Type("ber");
  EXPECT_EQ(combo->currentText(), "berlin");
  EXPECT_EQ(combo->lineEdit()->selectedText(), "lin");
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(changes, QList<int>({0, 1}));  // "b" chose Beijing on the way
  g.Key(Qt::Key_Backspace);  // takes the completion away without completing again
  EXPECT_EQ(combo->currentText(), "ber");
  combo->setEditText("");
  // "B" picks Beijing again and adds the last 0 to the record. "Bo" fits no combo item, so the
  // lookup list supplies Bonn without reporting an index.
  g.Type("Bo");
  EXPECT_EQ(combo->currentText(), "Bonn");  // from the lookup list: no item chosen for it
  EXPECT_EQ(changes, QList<int>({0, 1, 0}));
  g.Key(Qt::Key_Escape);
  // Case counts when asked; nothing completes without Lookup.
  g.grid.LookupCaseSensitive = true;
  g.Open(1, 2, edComboEdit);
  combo->setEditText("");
  g.Type("ber");
  EXPECT_EQ(combo->currentText(), "ber");
  g.Key(Qt::Key_Escape);
  g.grid.LookupCaseSensitive = false;
  g.grid.Lookup = false;
  g.Open(1, 2, edComboEdit);
  combo->setEditText("");
  // The case matches Beijing exactly here, so the missing completion can come only from Lookup
  // being off.
  g.Type("Bei");
  EXPECT_EQ(combo->currentText(), "Bei");
  g.Key(Qt::Key_Escape);
}

TEST(EditButtonOptions, KeysUpReachTheGridAndTheButtonAsksTheEllipsisEvent) {
  OptionsGrid g;
  QList<int> ups;
  g.grid.OnKeyUp = [&](TProStringGrid*, int& key, Qt::KeyboardModifiers) { ups << key; };
  g.grid.OnEllipsClick = [](TProStringGrid*, int, int, QString& v) { v = v + "…"; };
  g.grid.WriteCellText(1, 1, "ab");
  g.Open(1, 1, edEditBtn);
  auto* edit = qobject_cast<TGridEditBtn*>(g.grid.ActiveControl());
  ASSERT_TRUE(edit);
  // Places the caret behind "ab" for the letter to come; the clear after it drops this key's own
  // key-up from the record.
  g.Key(Qt::Key_End);
  ups.clear();
  g.Type("c");
  EXPECT_EQ(ups, QList<int>({Qt::Key_C}));
  // The event receives the editor's current text, "abc", not the cell's stored "ab". Its answer
  // replaces the text and is left selected.
  edit->ButtonClicked();
  EXPECT_EQ(edit->text(), "abc…");
  EXPECT_EQ(edit->selectedText(), "abc…");
  g.grid.EllipsClick();  // the grid's own entry does the same
  EXPECT_EQ(edit->text(), "abc……");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "abc……");
  // The grid itself reports its key-ups too.
  ups.clear();
  QTest::keyClick(&g.grid, Qt::Key_Down);
  EXPECT_EQ(ups, QList<int>({Qt::Key_Down}));
}

TEST(FixedCellEditorOptions, CommitValueStoresOnlyWhatValidates) {
  OptionsGrid g;
  g.grid.WriteCellText(2, 0, "head");
  g.grid.OnCellValidate = [](TProStringGrid*, int, int, QString& v, bool& valid) { valid = v != "no"; };
  g.grid.EditFixedCell(2, 0);
  auto* edit = qobject_cast<TGridTransEdit*>(g.grid.FixedCellEditor());
  ASSERT_TRUE(edit && edit->isVisible());
  EXPECT_EQ(QPoint(edit->Col, edit->Row), QPoint(2, 0));
  edit->setText("no");
  // A refused commit reports false and leaves the editor visible and focused with the cell
  // unchanged, so the next text can be tried in the same editor without opening it again.
  EXPECT_FALSE(edit->CommitValue());
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(g.grid.ReadCellText(2, 0), "head");
  edit->setText("yes");
  EXPECT_TRUE(edit->CommitValue());
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(g.grid.ReadCellText(2, 0), "yes");
}

TEST(RichEditorOptions, TheMeasuringEditorKeepsTheSizeItWasAskedFor) {
  OptionsGrid g;
  TProRichEdit* m = g.grid.RichMeasurer();
  const QSize wide = m->Measure("a few words of rich text", 400, false);
  EXPECT_EQ(QSize(m->ReqWidth(), m->ReqHeight()), wide);
  // The second measurement replaces the first in ReqWidth and ReqHeight, so wide had to be kept as
  // a copy. At 40 the text needs more height and less width than at 400.
  const QSize narrow = m->Measure("a few words of rich text", 40, true);
  EXPECT_EQ(QSize(m->ReqWidth(), m->ReqHeight()), narrow);
  EXPECT_GT(narrow.height(), wide.height());
  EXPECT_LT(narrow.width(), wide.width());
}
