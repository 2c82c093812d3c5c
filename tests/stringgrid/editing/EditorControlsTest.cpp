/*
 * Checks the editors a grid can open in a cell: its own text editor, memo, rich text, combo, spin
 * and date controls, editors supplied through an edit link, and controls written into the cell
 * text. The grid tests open a kind with the shared fixture, drive the focused widget by keys,
 * leave by Enter, Tab or Escape, and compare the stored text with the events reported on the way.
 * The last three tests put the spin, combo and date controls on a plain form with no grid. Those
 * forms must be active before keys are sent, since the controls react to focus.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/controls/PsgCombo.h"
#include "stringgrid/controls/PsgSpin.h"
#include "stringgrid/io/RichText.h"
#include "support/Script.h"

#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;

namespace {

// Adds nothing to the shared fixture and only gives it a local name. Open takes the column, the
// row and the editor kind: what Open(1, 2, edNormal) edits is read back with ReadCellText(1, 2).
struct EditorGrid : stringgrid_test::EditingGrid {
};

}  // namespace

TEST(DefaultEditor, LookupCompletesTheTypedPrefix) {
  EditorGrid g;
  g.grid.Lookup = true;
  g.grid.LookupItems = {"Beijing", "Berlin", "上海"};
  g.Open(1, 1, edNormal);
  g.Type("Ber");
  auto* edit = g.grid.InplaceEditor();
  EXPECT_EQ(edit->text(), "Berlin");
  // The completed part is left selected, so the next typed character replaces it and one Backspace
  // removes it whole.
  EXPECT_EQ(edit->selectedText(), "lin");
  g.Key(Qt::Key_Backspace);  // removes the completion and does not complete again
  EXPECT_EQ(edit->text(), "Ber");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "Ber");

  // Case counts only when asked; typed entries join the list with LookupHistory.
  g.grid.LookupCaseSensitive = true;
  g.grid.LookupHistory = true;
  g.Open(1, 2, edNormal);
  // With case counting, "be" matches neither "Beijing" nor "Berlin" and stays as typed. Enter then
  // adds it to the list.
  g.Type("be");
  EXPECT_EQ(g.grid.InplaceEditor()->text(), "be");
  g.Key(Qt::Key_Return);
  EXPECT_TRUE(g.grid.LookupItems.contains("be"));
  g.grid.Lookup = false;
  g.Open(1, 3, edNormal);
  // "Bei" matches "Beijing" in case too, so the text staying short shows that Lookup being off is
  // what stops the completion.
  g.Type("Bei");
  EXPECT_EQ(g.grid.InplaceEditor()->text(), "Bei");
  g.Key(Qt::Key_Return);

  // A masked cell's entry is not remembered: completion would show it in the clear elsewhere.
  g.grid.Lookup = true;
  // Only row 4 is masked. Row 5 is an ordinary cell, so "sec" would become "secret" there if the
  // masked entry had joined the list.
  g.grid.OnIsPasswordCell = [](TProStringGrid*, int, int row, bool& pw) { pw = row == 4; };
  g.Open(1, 4, edNormal);
  g.Type("secret");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 4), "secret");
  g.Open(1, 5, edNormal);
  g.Type("sec");
  EXPECT_EQ(g.grid.InplaceEditor()->text(), "sec");
}

TEST(DefaultEditor, KeypadSeparatorAndChangeEvents) {
  EditorGrid g;
  QStringList changes;
  g.grid.OnEditChange = [&](TProStringGrid*, int, int, const QString& v) { changes << v; };
  // The keypad comma is no valid character for a float, so with the option off it is dropped and
  // "1", ",", "5" gives "15". With it on, the comma is turned into a point and gives "1.5". Each
  // pass uses a row of its own, so both results can be read at the end.
  for (bool excel : {false, true}) {
    g.grid.ExcelStyleDecimalSeparator = excel;
    g.Open(1, excel ? 2 : 1, edFloat);
    g.Type("1");
    QTest::keyClick(g.Focus(), Qt::Key_Comma, Qt::KeypadModifier);
    g.Type("5");
    g.Key(Qt::Key_Return);
  }
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "15");
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "1.5");
  // The change event carries the editor's text while typing goes on, so "1.5" is reported with the
  // converted point in it.
  EXPECT_TRUE(changes.contains("1.5"));
  EXPECT_FALSE(changes.isEmpty());
}

TEST(DefaultEditor, ColumnAndRowGrowWhileTyping) {
  EditorGrid g;
  // The sizes before any typing, as the measure for growth below.
  const int width = g.grid.ColWidths(1), height = g.grid.RowHeights(1);
  int rowSized = -1;
  g.grid.OnEndRowSize = [&](TProStringGrid*, int row) { rowSized = row; };
  g.Open(1, 1, edNormal);
  g.Type("a rather long text for a narrow column");
  EXPECT_EQ(g.grid.ColWidths(1), width);  // off by default
  g.Key(Qt::Key_Escape);
  g.grid.SizeWhileTyping.Width = true;
  g.Open(1, 1, edNormal);
  g.Type("a rather long text for a narrow column");
  EXPECT_GT(g.grid.ColWidths(1), width + 100);
  // The editor has to widen together with its column, or the text would still scroll in the old
  // width. Two pixels are left for the cell's borders.
  EXPECT_GE(g.grid.InplaceEditor()->width(), g.grid.ColWidths(1) - 2);
  g.Key(Qt::Key_Escape);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "");

  g.grid.SizeWhileTyping.Width = false;
  g.grid.SizeWhileTyping.Height = true;
  // Height grows only if the text wraps, so word wrap is turned on and width growth is turned off;
  // a widening column would leave nothing to wrap.
  g.grid.SetWordWrap(true);
  g.Open(2, 1, edNormal);
  g.Type("words that wrap over several lines in this column");
  EXPECT_GT(g.grid.RowHeights(1), height);
  // Growth caused by typing is reported through the same event as a finished row resize, with the
  // row's index.
  EXPECT_EQ(rowSized, 1);
}

TEST(DefaultEditor, ClipboardKeysAskTheGrid) {
  EditorGrid g;
  g.grid.WriteCellText(1, 1, "copy me");
  int copies = 0;
  // The handler both counts and refuses. One call shows that the editor's Ctrl+C asks the grid,
  // and the unchanged clipboard shows that the answer is obeyed.
  g.grid.OnClipboardCopy = [&](TProStringGrid*, bool& allow) {
    ++copies;
    allow = false;
  };
  QApplication::clipboard()->setText("before");
  g.Open(1, 1, edNormal);
  g.Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  g.Key(Qt::Key_Escape);

  g.grid.OnClipboardBeforePasteCell = [](TProStringGrid*, int, int, QString& v, bool&) { v = v.toUpper(); };
  // A copied cell often ends with a line break. It has to be removed here, and the handler's
  // upper-case text is what reaches the editor.
  QApplication::clipboard()->setText("pasted\r\n");
  g.Open(1, 2, edNormal);
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g.grid.InplaceEditor()->text(), "PASTED");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "PASTED");

  // A number kind takes a paste only as a whole number; "-5" passes where typing "-" would not.
  g.grid.OnClipboardBeforePasteCell = nullptr;
  for (const auto& [clip, expected] : {std::pair<QString, QString>{"abc", ""}, {"-5", "-5"}}) {
    QApplication::clipboard()->setText(clip);
    g.Open(1, 3, edPositiveNumeric);
    g.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.grid.InplaceEditor()->text(), expected);
    g.Key(Qt::Key_Escape);
  }
}

TEST(ControlEditors, WideMemoKeepsLinesAndAsksForItsText) {
  EditorGrid g;
  g.grid.SetRowHeights(1, 60);
  g.grid.WriteCellText(1, 1, WideToCellText("旧"));
  // Changes the text on its way into the memo only: the editor shows "旧!" while the cell still
  // holds "旧".
  g.grid.OnGetEditWideText = [](TProStringGrid*, int, int, QString& v) { v += "!"; };
  QString set;
  g.grid.OnSetEditWideText = [&](TProStringGrid*, int, int, const QString& v) { set = v; };
  g.Open(1, 1, edUniMemo);
  auto* memo = qobject_cast<QPlainTextEdit*>(g.grid.ActiveControl());
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->toPlainText(), "旧!");
  // The opening leaves the text selected, so the "a" replaces "旧!"; the stored result has no trace
  // of it.
  g.Type("a");
  g.Key(Qt::Key_Return);  // a line break, not the end of the edit
  g.Type("b");
  EXPECT_TRUE(g.grid.EditMode());
  // Enter belongs to the memo as a line break, so Tab is the key that ends the edit and stores.
  g.Key(Qt::Key_Tab);
  EXPECT_FALSE(g.grid.EditMode());
  // The memo separates lines with a bare line feed, but the cell and the set event both get
  // carriage return and line feed.
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "a\r\nb");
  EXPECT_EQ(set, "a\r\nb");

  g.Open(1, 1, edUniMemo);
  g.Type("x");
  g.Key(Qt::Key_Escape);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "a\r\nb");
}

TEST(ControlEditors, WideEditorsSitInsideTheTextInset) {
  EditorGrid g;
  g.grid.SetRowHeights(1, 60);
  g.grid.TextInset = QPoint(6, 4);
  for (TEditorType kind : {edUniMemo, edUniEdit}) {
    SCOPED_TRACE(int(kind));
    g.Open(1, 1, kind);
    QWidget* editor = g.Focus();
    ASSERT_TRUE(editor && g.grid.EditMode());
    const QRect cell = g.grid.UnclippedCellRect(1, 1);
    // The editor may sit inside other widgets, so its corner is mapped to the viewport, where the
    // cell rectangle is measured too.
    const QRect at(editor->mapTo(g.grid.viewport(), QPoint(0, 0)), editor->size());
    // The inset of 6 across and 4 down plus one pixel gives 7 and 5. The right side keeps at least
    // the same 7.
    EXPECT_EQ(at.left(), cell.left() + 7);
    EXPECT_EQ(at.top(), cell.top() + 5);
    EXPECT_LE(at.right(), cell.right() - 7);
    g.Key(Qt::Key_Escape);
  }
}

TEST(ControlEditors, RichEditKeepsFormatting) {
  EditorGrid g;
  g.grid.SetRowHeights(1, 60);
  const QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain \\b bold\\b0\\par \\u22269?}";
  g.grid.WriteCellText(1, 1, rtf);
  // With everything selected on opening, the character typed later would replace the whole text
  // instead of being added to it.
  g.grid.Navigation.EditSelectAll = false;
  g.Open(1, 1, edRichEdit);
  auto* rich = qobject_cast<QTextEdit*>(g.grid.ActiveControl());
  ASSERT_TRUE(rich);
  EXPECT_EQ(rich->toPlainText(), "plain bold\n国");
  g.Key(Qt::Key_Tab);  // untouched: the cell keeps its own text exactly
  EXPECT_EQ(g.grid.ReadCellText(1, 1), rtf);

  g.Open(1, 1, edRichEdit);
  // Moves to the end of the whole document, not just of the line, so the new character follows 国.
  g.Key(Qt::Key_End, Qt::ControlModifier);
  g.Type("书");
  g.Key(Qt::Key_Tab);
  const QString saved = g.grid.ReadCellText(1, 1);
  EXPECT_TRUE(saved.startsWith("{\\rtf1"));
  EXPECT_EQ(RichTextToPlain(saved), "plain bold\r\n国书");
  QTextDocument doc;
  LoadRichText(&doc, saved);
  QTextCursor c(&doc);
  // A cursor reports the format of the character before it. "plain " takes six positions, so
  // position 7 is just after the "b" of "bold".
  c.setPosition(7);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

TEST(ControlEditors, PickOnlyListReportsItsForcedChoice) {
  EditorGrid g;
  QList<int> changes;
  g.grid.OnComboChange = [&](TProStringGrid*, int, int, int index, const QString&) { changes << index; };
  int objectChanges = 0;
  g.grid.OnComboObjectChange = [&](TProStringGrid*, int, int, int, const QString&, QObject*) { ++objectChanges; };
  g.grid.WriteCellText(1, 1, "none of them");
  g.Open(1, 1, edComboList);  // empty list: nothing to report
  g.Key(Qt::Key_Escape);
  EXPECT_TRUE(changes.isEmpty());
  // The cell's text is not in this list, and a pick-only list cannot show a foreign text, so the
  // first entry is chosen at once. That choice is reported as index 0 before any key is pressed.
  g.grid.ComboItems = {"甲", "a much longer entry than the cell is wide, by far"};
  g.grid.Navigation.AutoComboDropSize = true;
  g.Open(1, 1, edComboList);
  EXPECT_EQ(changes, QList<int>({0}));
  EXPECT_EQ(objectChanges, 1);
  auto* combo = qobject_cast<QComboBox*>(g.grid.ActiveControl());
  ASSERT_TRUE(combo);
  // The drop-down is sized to its longest entry, so it may be wider than the cell and the combo
  // itself.
  EXPECT_GT(combo->view()->minimumWidth(), combo->width());
  g.Key(Qt::Key_Return);
  // Enter stores the forced entry although the user never picked it, which is why the change has
  // to be reported on opening.
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "甲");
}

TEST(ControlEditors, SpinAndPickerReportChanges) {
  EditorGrid g;
  QList<std::pair<int, bool>> clicks;
  g.grid.OnSpinClick = [&](TProStringGrid*, int, int, int v, bool up) { clicks.append({v, up}); };
  g.grid.WriteCellText(1, 1, "5");
  g.Open(1, 1, edSpinEdit);
  g.Key(Qt::Key_Up);
  g.Key(Qt::Key_Down);
  g.Key(Qt::Key_Down);
  g.Key(Qt::Key_Home);
  // From 5 the keys give 6, 5 and 4. Home then jumps to 100, and the flag is true because the
  // value went up.
  EXPECT_EQ(clicks, (QList<std::pair<int, bool>>{{6, true}, {5, false}, {4, false}, {100, true}}));
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "100");

  QList<double> floats;
  g.grid.OnFloatSpinClick = [&](TProStringGrid*, int, int, double v, bool) { floats << v; };
  g.grid.WriteCellText(2, 1, "1.5");
  g.Open(2, 1, edFloatSpinEdit);
  // The limits are set after Open because they belong to the control that is now active. The cast
  // is unchecked and relies on the float spin kind having opened.
  static_cast<TGridSpin*>(g.grid.ActiveControl())->IncrementFloat = 0.5;
  static_cast<TGridSpin*>(g.grid.ActiveControl())->MaxFloatValue = 10;
  g.Key(Qt::Key_Up);
  // 1.5 plus the step of 0.5 is 2.0. All three are exact in binary, so the doubles can be compared
  // directly.
  EXPECT_EQ(floats, QList<double>({2.0}));
  g.Key(Qt::Key_Escape);

  QList<QDateTime> dates;
  g.grid.OnDateTimeChange = [&](TProStringGrid*, int col, int row, const QDateTime& v) {
    EXPECT_EQ(QPoint(col, row), QPoint(1, 2));
    dates << v;
  };
  g.grid.WriteCellText(1, 2, "2024-03-10");
  g.Open(1, 2, edDateEditUpDown);
  ASSERT_TRUE(g.grid.DatePicker()->isVisible());
  g.grid.DatePicker()->setFocus();
  // The arrow keys change the current section only, so choosing the day makes Up go from the 10th
  // to the 11th.
  g.grid.DatePicker()->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(g.grid.DatePicker(), Qt::Key_Up);
  // Stops the test here if nothing was reported, because last() must not be called on an empty
  // list.
  ASSERT_FALSE(dates.isEmpty());
  EXPECT_EQ(dates.last().date(), QDate(2024, 3, 11));
}

namespace {

// An edit link around a plain line edit. The grid asks it to build the control, apply the look and
// properties, and pass the value in and out; the counters record how often some of these calls
// come.
struct LineLink : TEditLink {
  void BuildEditor(QWidget* parent) override {
    ++builds;
    // Built once and reused when the same link opens again. The parent owns the widget, so the
    // link does not delete it.
    if (!edit) edit = new QLineEdit(parent);
  }
  QWidget* EditorControl() const override { return edit; }
  QString ReadEditorValue() override { return edit->text(); }
  void WriteEditorValue(const QString& v) override { edit->setText(v); }
  void ReleaseEditor() override { ++releases; }
  int builds = 0, releases = 0;
  void ApplyCellLook(TColor, const QFont&) override { ++looks; }
  void ApplyProperties() override { ++properties; }
  // Null until BuildEditor has run. Reading or writing the value uses it without a check, so both
  // may be called only after that.
  QLineEdit* edit = nullptr;
  int looks = 0, properties = 0;
};

}  // namespace

TEST(EditLinks, WantKeysDecideWhichKeysEndTheEdit) {
  struct Case {
    Qt::Key key;
    bool want;  // the WantKey setting for that key
    bool ends;
  };
  // A wanted key stays with the editor. An unwanted Left ends the edit and stores; Home does not
  // end it even when unwanted, and Tab ends it whatever the settings say.
  const Case cases[] = {{Qt::Key_Left, false, true}, {Qt::Key_Left, true, false}, {Qt::Key_Up, true, false},
                        {Qt::Key_PageDown, true, false}, {Qt::Key_End, true, false}, {Qt::Key_Home, false, false},
                        {Qt::Key_Return, true, false},  {Qt::Key_Tab, true, true}};
  for (const Case& c : cases) {
    EditorGrid g;
    LineLink link;
    // One value goes to all the flags, so each case depends only on the key it sends.
    link.WantKeyLeftRight = link.WantKeyUpDown = link.WantKeyPriorNext = link.WantKeyHomeEnd = link.WantKeyReturn =
        link.WantKeyEscape = c.want;
    g.grid.CellEditLink = &link;
    g.Open(1, 1, edCustom);
    ASSERT_TRUE(g.grid.EditMode());
    // The look and the properties are applied once for an opening, not again for each step of it.
    EXPECT_EQ(link.looks, 1);
    EXPECT_EQ(link.properties, 1);
    link.edit->setText("v");
    g.Key(c.key);
    EXPECT_EQ(!g.grid.EditMode(), c.ends) << c.key << c.want;
    if (c.ends) {
      EXPECT_EQ(g.grid.ReadCellText(1, 1), "v");
    }
  }
}

TEST(EditLinks, EscapeRestoresAndARefusedValueKeepsTheEditor) {
  EditorGrid g;
  LineLink link;
  g.grid.CellEditLink = &link;
  g.grid.WriteCellText(1, 1, "old");
  g.Open(1, 1, edCustom);
  link.edit->setText("new");
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "old");
  // Escape ends the edit without moving the cell, unlike the arrow keys that leave an editor.
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(1, 1));

  // Refuses the single value "bad", so one open edit can be tried first with a refused and then
  // with an accepted text.
  g.grid.OnCellValidate = [](TProStringGrid*, int, int, QString& v, bool& valid) { valid = v != "bad"; };
  g.Open(1, 1, edCustom);
  link.edit->setText("bad");
  g.Key(Qt::Key_Return);
  EXPECT_TRUE(g.grid.EditMode());
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(1, 1));
  // Changed in the editor that is still open, with no second Open: a refusal must leave the link's
  // control usable.
  link.edit->setText("good");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "good");
}

TEST(EditLinks, PopupPlacementAndWidth) {
  EditorGrid g;
  LineLink link;
  link.EditStyle = TEditLink::esPopup;
  link.AutoPopupWidth = true;
  g.grid.CellEditLink = &link;
  g.Open(2, 2, edCustom);
  ASSERT_TRUE(link.PopupForm());
  // The popup is a window of its own, so the cell's corner is converted from viewport to screen
  // coordinates.
  EXPECT_EQ(link.PopupForm()->pos(), g.grid.viewport()->mapToGlobal(g.grid.MergedCellRect(2, 2).topLeft()));
  // With AutoPopupWidth the grid writes the cell's width back into the link's PopupWidth.
  EXPECT_EQ(link.PopupWidth, g.grid.MergedCellRect(2, 2).width());
  g.Key(Qt::Key_Escape);
  // Explicit positions take the place of the cell's corner and are screen coordinates already: 40
  // and 30 come back unchanged from pos().
  link.PopupLeft = 40;
  link.PopupTop = 30;
  g.Open(2, 2, edCustom);
  EXPECT_EQ(link.PopupForm()->pos(), QPoint(40, 30));
  link.edit->setText("typed");
  link.PopupForm()->hide();  // the popup closing (a click elsewhere) commits
  // The edit may end only after the hide has been processed, so the test waits for it before
  // reading the cell.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !g.grid.EditMode(); }));
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "typed");
}

TEST(FormControls, ComboControlOpensARealListAndReportsTheEdit) {
  EditorGrid g;
  // Wide enough to hold the text and both controls, 90 and 60 pixels wide.
  g.grid.SetColWidths(2, 300);
  g.grid.WriteCellText(2, 1, "城市 <CONTROL TYPE=\"COMBO\" ID=\"c\" VALUE=\"北京\" WIDTH=\"90\"> "
                             "<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"x\" WIDTH=\"60\">");
  bool editable = true;
  int dropCount = 0;
  // Works in both directions: the grid passes in the control's id, type, value and default count,
  // and the handler fills in the list, whether typing is allowed and the count to use.
  g.grid.OnControlComboList = [&](TProStringGrid*, int col, int row, const QString& id, const QString& type,
                                  const QString& value, QStringList& values, bool& edit, int& count) {
    EXPECT_EQ(QPoint(col, row), QPoint(2, 1));
    EXPECT_EQ(id, "c");
    EXPECT_EQ(type, "COMBO");
    EXPECT_EQ(value, "北京");
    // Kept before count is overwritten, so the test sees the 8 that came in as well as the 3 that
    // goes out.
    dropCount = count;
    values = {"上海", "北京", "广州"};
    edit = editable;
    count = 3;
  };
  QStringList done;
  g.grid.OnControlEditDone = [&](TProStringGrid*, int, int, const QString& id, const QString& type, const QString& v) {
    done << id + ":" + type + ":" + v;
  };
  g.grid.FocusCell(2, 1);
  // Changed before the key, since the handler reads it by reference at the moment the list opens.
  editable = false;
  g.Key(Qt::Key_Return);
  auto* combo = qobject_cast<QComboBox*>(g.grid.findChildren<QComboBox*>().value(0));
  ASSERT_TRUE(combo);
  EXPECT_TRUE(combo->isVisible());
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(dropCount, 8);
  EXPECT_EQ(combo->maxVisibleItems(), 3);
  EXPECT_EQ(combo->currentText(), "北京");
  // An open list takes the keys for itself, so it is closed first and the Down key then moves the
  // combo's own choice, from 北京 to the next entry, 广州.
  combo->hidePopup();
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(combo->currentText(), "广州");
  QTest::keyClick(combo, Qt::Key_Tab);  // on to the next control of the cell
  EXPECT_EQ(done, QStringList({"c:COMBO:广州"}));
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), "x");
  edit->setText("y");
  g.Key(Qt::Key_Return);
  // There is no control after the second one, so Enter finishes it and gives the focus back to the
  // grid.
  EXPECT_EQ(QApplication::focusWidget(), &g.grid);
  EXPECT_EQ(done.last(), "e:EDIT:y");
  // Both results are written into the VALUE attributes of the cell's markup, and the plain text
  // before the controls is kept.
  const QString cell = g.grid.ReadCellText(2, 1);
  EXPECT_TRUE(cell.contains("VALUE=\"广州\"")) << cell.toStdString();
  EXPECT_TRUE(cell.contains("VALUE=\"y\"")) << cell.toStdString();
  EXPECT_TRUE(cell.startsWith("城市 "));
}

TEST(SpinControl, DirectionButtonsLimitsAndKeys) {
  QWidget form;
  auto* spin = new TPsgSpinEdit(&form);
  // Created after the spin, so it comes next in the tab order; the ReturnIsTab check at the end
  // depends on that.
  auto* next = new QLineEdit(&form);
  spin->setGeometry(10, 10, 120, 26);
  next->setGeometry(10, 50, 120, 26);
  form.resize(200, 100);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  // Horizontal pairs put the down (left) button before the up (right) one.
  spin->SetDirection(spHorizontal);
  EXPECT_LT(spin->DownButton()->x(), spin->UpButton()->x());
  EXPECT_EQ(spin->UpButton()->y(), spin->DownButton()->y());
  spin->SetDirection(spVertical);
  EXPECT_LT(spin->UpButton()->y(), spin->DownButton()->y());

  int ups = 0, downs = 0;
  spin->OnUpClick = [&](TPsgSpinEdit*) { ++ups; };
  spin->OnDownClick = [&](TPsgSpinEdit*) { ++downs; };
  spin->SetValue(5);
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
  QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
  QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(downs, 2);
  // 5, one up and two down gives 4, so each click both reports its event and changes the value.
  EXPECT_EQ(spin->Value(), 4);

  spin->SetSpinFlat(true);
  EXPECT_TRUE(spin->UpButton()->Flat);
  spin->SetEditAlign(eaRight);
  EXPECT_TRUE(spin->alignment() & Qt::AlignRight);

  spin->SetSpinType(sptDate);
  spin->MinDateValue = QDate(2024, 1, 1);
  spin->MaxDateValue = QDate(2024, 12, 31);
  spin->SetDateValue(QDate(2024, 12, 30));
  spin->setFocus();
  spin->setCursorPosition(static_cast<int>(spin->text().size()));  // the day field
  QTest::keyClick(spin, Qt::Key_Up);
  QTest::keyClick(spin, Qt::Key_Up);
  // The first Up goes from the 30th to the 31st, and the second is held at the maximum.
  EXPECT_EQ(spin->DateValue(), QDate(2024, 12, 31));
  spin->setCursorPosition(0);  // the year field
  QTest::keyClick(spin, Qt::Key_Down);
  // One year down from 2024-12-31 would be 2023-12-31, which is below the minimum, so the value
  // becomes the minimum itself and not the same day in another year.
  EXPECT_EQ(spin->DateValue(), QDate(2024, 1, 1));

  spin->SetSpinType(sptFloat);
  spin->MaxFloatValue = 100;
  spin->ExcelStyleDecimalSeparator = true;
  spin->clear();
  // The field is cleared first so that only the typed keys count. The keypad comma becomes a
  // point, as in the grid's own float editor.
  QTest::keyClicks(spin, "2");
  QTest::keyClick(spin, Qt::Key_Comma, Qt::KeypadModifier);
  QTest::keyClicks(spin, "5");
  EXPECT_EQ(spin->text(), "2.5");

  spin->ReturnIsTab = true;
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST(FlatCombo, FrameEdgesAndFocusPaintAsSet) {
  QWidget form;
  QPalette pal = form.palette();
  // A window colour that differs from the greys and white of the edges, so a sampled pixel tells
  // which of them was painted.
  pal.setColor(QPalette::Window, QColor(200, 220, 240));
  form.setPalette(pal);
  auto* combo = new TPSGComboBox(&form);
  combo->SetStyle(csDropDownList);
  auto* other = new QLineEdit(&form);
  combo->addItems({"甲", "乙"});
  combo->setGeometry(10, 10, 150, 24);
  other->setGeometry(10, 50, 150, 24);
  form.resize(200, 100);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // Takes the focus away from the combo, so the first samples show its inactive frame.
  other->setFocus();
  EXPECT_EQ(combo->Version(), "1.2.0.1");
  combo->SetButtonWidth(40);  // outside 14..32: ignored
  combo->SetButtonWidth(20);
  EXPECT_EQ(combo->ButtonWidth(), 20);

  // The column just left of the button: 150 wide, less the 20 of the button and 2 more, is 128.
  const int edgeX = combo->width() - 20 - 2;
  // Takes a new picture on each call, so a sample always shows the state after the latest setting.
  auto pixel = [&](int x, int y) { return combo->grab().toImage().pixelColor(x, y); };
  EXPECT_EQ(pixel(0, 12), QColor(200, 220, 240));  // the thin frame takes the parent's colour
  EXPECT_EQ(pixel(edgeX, 12), QColor(255, 255, 255));  // raised edge left of the button
  combo->SetEtched(true);
  EXPECT_EQ(pixel(edgeX, 12), QColor(128, 128, 128));

  combo->SetFocusBorder(true);
  combo->setFocus();
  EXPECT_EQ(pixel(0, 12), QColor(128, 128, 128));  // sunken while active
  other->setFocus();
  EXPECT_EQ(pixel(0, 12), QColor(200, 220, 240));

  combo->AutoFocus = true;
  // Sent by hand, so the check does not depend on where the real mouse pointer is. With AutoFocus,
  // entering is enough to take the focus from the line edit.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(combo, &enter);
  EXPECT_TRUE(combo->hasFocus());
  EXPECT_TRUE(combo->MouseInside());

  combo->SetDropWidth(400);
  combo->showPopup();
  EXPECT_GE(combo->view()->minimumWidth(), 400);
  combo->hidePopup();

  // The wide-text combo shows its button edge only while active.
  auto* uni = new TPSGUniComboBox(&form);
  uni->SetStyle(csDropDownList);
  uni->setGeometry(10, 50, 150, 24);
  uni->SetButtonWidth(20);
  uni->addItems({"书", "刊"});
  // A child added to a window that is already shown stays hidden until it is shown itself.
  uni->show();
  uni->SetWideText("刊");
  EXPECT_EQ(uni->GetWideText(), "刊");
  EXPECT_EQ(uni->GetCount(), 2);
  // Puts the focus on the other combo, so the first sample is of an inactive wide-text combo. The
  // same pixel is then sampled again with the focus on it.
  combo->setFocus();
  const int uniEdge = uni->width() - 20 - 2 + 2;
  EXPECT_EQ(uni->grab().toImage().pixelColor(uniEdge, 4), uni->palette().color(QPalette::Button));
  uni->setFocus();
  EXPECT_EQ(uni->grab().toImage().pixelColor(uniEdge, 4), QColor(255, 255, 255));
}

TEST(DatePicker, KindsModesLimitsAndTypedInput) {
  QWidget form;
  auto* picker = new TProDateTimePicker(&form);
  picker->setGeometry(10, 10, 220, 26);
  form.resize(260, 60);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(picker->Version(), "1.0.0.3");

  picker->SetProKind(dkDateTime);
  picker->SetProDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 500)));
  // The half second is dropped: the picker keeps whole seconds, so 07:08:09.500 comes back as
  // 07:08:09.
  EXPECT_EQ(picker->ProDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
  // The date on the left, the time in a part of its own on the right.
  EXPECT_EQ(picker->text(), "2024-05-06");
  platform::ui::TDateTimePicker* part = picker->TimePart();
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(part->isVisible());
  EXPECT_EQ(part->text(), "07:08:09");
  EXPECT_GT(part->x(), picker->width() / 2);
  int timeChanges = 0;
  picker->OnTimePartChange = [&](TProDateTimePicker*) { ++timeChanges; };
  part->setFocus();
  part->setCurrentSection(QDateTimeEdit::HourSection);
  QTest::keyClick(part, Qt::Key_Up);
  // The key went to the time part, but the picker's own time follows it, from 7 to 8 o'clock.
  EXPECT_EQ(picker->ProTime(), QTime(8, 8, 9));
  EXPECT_EQ(timeChanges, 1);
  picker->setFocus();
  picker->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(picker, Qt::Key_Up);
  EXPECT_EQ(timeChanges, 1);  // a date change is no change of the time fields
  // The cell text joins the date on the left with the time from the part: the day went from 6 to
  // 7, the hour from 7 to 8.
  EXPECT_EQ(picker->CellText(), "2024-05-07 08:08:09");

  picker->SetTimeFormat("HH:mm");
  EXPECT_EQ(part->text(), "08:08");
  // The picker now shows the time itself, still in the format set before, so the separate part is
  // hidden.
  picker->SetProKind(dkTime);
  EXPECT_EQ(picker->text(), "08:08");
  EXPECT_FALSE(part->isVisible());

  picker->SetProKind(dkDate);
  picker->SetDateMode(dmUpDown);
  EXPECT_FALSE(picker->calendarPopup());
  picker->SetMaxDate(QDate(2024, 5, 8));
  picker->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(picker, Qt::Key_Up);
  QTest::keyClick(picker, Qt::Key_Up);
  // The first Up goes from the 7th to the 8th, and the second is held at the maximum.
  EXPECT_EQ(picker->date(), QDate(2024, 5, 8));

  picker->SetMinDate(QDate(2000, 1, 1));
  picker->ParseInput = true;
  // Gets the raw text with the value and the permission as in-out arguments. It sets them only for
  // the one text it knows and leaves everything else to what the picker passed in.
  picker->OnUserInput = [](TProDateTimePicker*, const QString& text, QDateTime& value, bool& allow) {
    if (text == "元旦") {
      value = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
      allow = true;
    }
  };
  QApplication::clipboard()->setText("元旦");
  // Pasting hands the whole text to the input handler at once, which lets a word that no date
  // section could take become a date.
  QTest::keyClick(picker, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(picker->date(), QDate(2024, 1, 1));
  QApplication::clipboard()->setText("nonsense");
  QTest::keyClick(picker, Qt::Key_V, Qt::ControlModifier);
  // Text that neither the handler nor the picker understands leaves the last date in place.
  EXPECT_EQ(picker->date(), QDate(2024, 1, 1));
}
