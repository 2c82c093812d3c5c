/*
 * Checks how the grid opens, stores, cancels and leaves cell edits, both through an edit link
 * supplied by the caller and through its own editor controls. A recording link logs the calls the
 * grid makes and forwards several of them to the real base class, so order and effect can be
 * checked together. Edits are started by F2, a typed character or the mouse. Typed characters,
 * popup closing and the per-cell notice finish through the event loop, so those tests process
 * events before they look.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/controls/PsgSpin.h"
#include "support/Script.h"

#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;

namespace {

struct LinkGrid : stringgrid_test::EditingGrid {
  LinkGrid() : EditingGrid(4, 6, true) {}
};

// Records the order in which the grid drives the protocol.
struct RecordingLink : TEditLink {
  // A repeated call is logged again but keeps the first control, so a test can hold on to `edit`
  // over several edits. The parent widget owns it.
  void BuildEditor(QWidget* parent) override {
    calls << "build";
    if (!edit) edit = new QLineEdit(parent);
  }
  QWidget* EditorControl() const override { return edit; }
  // Placing, showing and focusing are logged and then passed to the base class, so the control
  // really moves, appears and takes the focus. Look and properties are merely logged.
  void PlaceEditor(const QRect& r) override {
    calls << "place";
    TEditLink::PlaceEditor(r);
  }
  void ShowEditorControl(bool value) override {
    calls << (value ? "show" : "hide");
    TEditLink::ShowEditorControl(value);
  }
  void ApplyCellLook(TColor, const QFont&) override { calls << "look"; }
  void ApplyProperties() override { calls << "properties"; }
  void WriteEditorValue(const QString& v) override {
    calls << "write:" + v;
    edit->setText(v);
  }
  // Reads are left out of the log, so the expected lists hold just the driving calls. Before the
  // control is built the result is a null string.
  QString ReadEditorValue() override { return edit ? edit->text() : QString(); }
  void FocusEditor(bool value) override {
    calls << (value ? "focus" : "unfocus");
    TEditLink::FocusEditor(value);
  }
  // Releasing destroys nothing here, which lets tests inspect the control after the edit has
  // ended.
  void ReleaseEditor() override { calls << "release"; }
  QLineEdit* edit = nullptr;
  QStringList calls;
};

}  // namespace

TEST(EditLinkProtocol, InPlaceOpensInOrderAndTabStoresAndMovesOn) {
  LinkGrid g;
  RecordingLink link;
  g.grid.CellEditLink = &link;
  g.grid.WriteCellText(1, 2, "old");
  QStringList seen;
  // The handler writes into the link's own log, so its place among the link's calls is checked
  // too: after "properties" and before the value is written.
  g.grid.OnGetEditorProp = [&](TProStringGrid*, int col, int row, TEditLink* l) {
    EXPECT_EQ(l, &link);
    EXPECT_EQ(QPoint(col, row), QPoint(1, 2));
    link.calls << "prop";
  };
  g.grid.FocusCell(1, 2);
  g.grid.DefaultEditor = edCustom;
  QTest::keyClick(&g.grid, Qt::Key_F2);
  ASSERT_TRUE(g.grid.EditMode());
  // The control has to exist before it is placed and shown. The value arrives after the properties
  // and the handler's changes, and the focus comes last, when the control is visible.
  EXPECT_EQ(link.calls, QStringList({"build", "place", "show", "look", "properties", "prop", "write:old", "focus"}));
  EXPECT_EQ(link.Grid(), &g.grid);
  EXPECT_EQ(link.EditCell, QPoint(1, 2));
  EXPECT_EQ(link.edit->parentWidget(), g.grid.viewport());
  const QRect cell = g.grid.MergedCellRect(1, 2);
  // The control is one grid line smaller than the cell in both directions: a cell of 100 by 20
  // with lines of 1 gives 99 by 19.
  EXPECT_EQ(link.edit->geometry(), QRect(cell.topLeft(), cell.size() - QSize(g.grid.GridLineWidth(), g.grid.GridLineWidth())));
  EXPECT_TRUE(link.edit->hasFocus());

  link.edit->setText("new");
  g.Key(Qt::Key_Tab);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_FALSE(link.edit->isVisible());
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "new");
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(2, 2));
  EXPECT_TRUE(g.grid.hasFocus());
}

// The key goes to the grid, which first opens the link with "ab" and then hands the character on
// through the event loop. It is added to the old text, giving "abx", and the pending key is
// cleared so that it counts once.
TEST(EditLinkProtocol, ATypedCharacterOpensTheLinkAndReachesItsControl) {
  LinkGrid g;
  RecordingLink link;
  g.grid.CellEditLink = &link;
  g.grid.WriteCellText(1, 1, "ab");
  g.grid.DefaultEditor = edCustom;
  g.grid.FocusCell(1, 1);
  QTest::keyClicks(&g.grid, "x");
  QApplication::processEvents();
  ASSERT_TRUE(g.grid.EditMode());
  EXPECT_EQ(link.edit->text(), "abx");
  EXPECT_TRUE(g.grid.PendingKey.isNull());
}

// edCustom has nothing to open without a link. Neither the edit mode nor the pending flag may stay
// set, and the typed "q" must not end up in the cell.
TEST(EditLinkProtocol, WithoutALinkTheCellStaysSelected) {
  LinkGrid g;
  g.grid.DefaultEditor = edCustom;
  g.grid.FocusCell(2, 2);
  QTest::keyClick(&g.grid, Qt::Key_F2);
  QTest::keyClicks(&g.grid, "q");
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_FALSE(g.grid.EditPending);
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "");
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(2, 2));
}

TEST(EditLinkPopup, DeactivationCommitsReleasesAndTheFormIsKept) {
  LinkGrid g;
  // A stray window of the popup form's name is dropped when the link makes its form.
  auto* stray = new QWidget;
  stray->setObjectName("gridform");
  // A QPointer turns null when its object is destroyed, so the drop can be seen without touching
  // the dead widget. It is checked after events have run, which also covers a deferred deletion.
  QPointer<QWidget> strayWatch(stray);
  RecordingLink link;
  link.EditStyle = TEditLink::esPopup;
  link.PopupWidth = 160;
  link.PopupHeight = 40;
  g.grid.CellEditLink = &link;
  g.grid.WriteCellText(2, 1, "first");
  g.grid.DefaultEditor = edCustom;
  g.grid.FocusCell(2, 1);
  QTest::keyClick(&g.grid, Qt::Key_F2);
  ASSERT_TRUE(link.PopupForm());
  QWidget* form = link.PopupForm();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->size(), QSize(160, 40));
  EXPECT_EQ(link.edit->parentWidget(), form);
  // Inside the popup the control starts at the origin and gives up one grid line each way, so
  // lines of 1 leave 159 by 39.
  EXPECT_EQ(link.edit->geometry(), QRect(0, 0, 160 - g.grid.GridLineWidth(), 40 - g.grid.GridLineWidth()));
  QApplication::processEvents();
  EXPECT_TRUE(strayWatch.isNull());

  link.edit->setText("chosen");
  // Emptied so that a "release" found later can come only from closing the popup.
  link.calls.clear();
  form->hide();  // a click elsewhere closes the popup
  // The commit follows the hiding through the event loop, so the test waits for the edit mode to
  // end before it reads the cell.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !g.grid.EditMode(); }));
  EXPECT_EQ(g.grid.ReadCellText(2, 1), "chosen");
  EXPECT_TRUE(link.calls.contains("release"));

  g.grid.FocusCell(2, 2);
  QTest::keyClick(&g.grid, Qt::Key_F2);
  // The second edit uses the same form object again, so a pointer to it stays valid between edits.
  EXPECT_EQ(link.PopupForm(), form);
  EXPECT_TRUE(form->isVisible());
  // Enter stores without counting as a deactivation and opens the link on the next cell.
  link.calls.clear();
  link.edit->setText("keyed");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "keyed");
  EXPECT_FALSE(link.calls.contains("release"));
  EXPECT_TRUE(g.grid.EditMode());
  // Enter moved the edit from (2, 2) to (3, 2) with the popup still open. Escape below then ends
  // the edit and hides the form.
  EXPECT_EQ(link.EditCell, QPoint(3, 2));
  EXPECT_TRUE(form->isVisible());
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_FALSE(form->isVisible());
}

TEST(EditLinkProtocol, WantKeysStayAndTabAlwaysEnds) {
  LinkGrid g;
  RecordingLink link;
  // Each flag leaves its group of keys to the control, so even Return and Escape do not end the
  // edit while theirs are set.
  link.WantKeyLeftRight = link.WantKeyUpDown = link.WantKeyHomeEnd = link.WantKeyPriorNext = link.WantKeyReturn =
      link.WantKeyEscape = true;
  g.grid.CellEditLink = &link;
  g.grid.DefaultEditor = edCustom;
  g.grid.WriteCellText(1, 1, "abc");
  g.grid.FocusCell(1, 1);
  QTest::keyClick(&g.grid, Qt::Key_F2);
  link.edit->setCursorPosition(3);
  // Stops at the first key that ends the edit, since the remaining keys would then meet a grid
  // that is no longer editing.
  for (Qt::Key k : {Qt::Key_Left, Qt::Key_Up, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Return, Qt::Key_Escape}) {
    g.Key(k);
    ASSERT_TRUE(g.grid.EditMode()) << k;
  }
  // Left stayed in the control: it moved the caret.
  EXPECT_EQ(link.edit->cursorPosition(), 3);
  // No flag covers Tab: it ends the edit and moves to column 2 although all the others are set.
  g.Key(Qt::Key_Tab);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.Col(), 2);
}

TEST(EditNotice, OneNoticePerEditAfterOnEditingDoneWithTheEditedCell) {
  LinkGrid g;
  QStringList log;
  g.grid.OnEditingDone = [&](TProStringGrid*) { log << "done"; };
  g.grid.OnEditCellDone = [&](TProStringGrid*, int col, int row) { log << QString("cell %1,%2").arg(col).arg(row); };
  struct Case {
    TEditorType kind;
    const char* typed;
  };
  // One text editor and one control editor, since both have to give the same notices in the same
  // order.
  for (const Case& c : {Case{edNormal, "7"}, Case{edSpinEdit, "7"}}) {
    log.clear();
    g.grid.DefaultEditor = c.kind;
    g.grid.FocusCell(1, 1);
    QTest::keyClicks(&g.grid, c.typed);
    QApplication::processEvents();
    ASSERT_TRUE(g.grid.EditMode()) << c.kind;
    g.Key(Qt::Key_Tab);
    // Synchronous part only; the cell notice comes through the event loop.
    EXPECT_EQ(log, QStringList({"done"})) << c.kind;
    // The late notice names the edited cell (1, 1) although the grid has already moved on to
    // column 2, so the cell has to be remembered when the edit ends.
    QApplication::processEvents();
    EXPECT_EQ(log, QStringList({"done", "cell 1,1"})) << c.kind;
    EXPECT_EQ(g.grid.ReadCellText(1, 1), "7") << c.kind;
    EXPECT_EQ(g.grid.Col(), 2);
    EXPECT_FALSE(g.grid.NoticePending);
    // Emptied so that the next kind starts from a blank cell and its "7" cannot be left over from
    // this round.
    g.grid.WriteCellText(1, 1, "");
  }
}

TEST(EditNotice, DoubleClickOnlyEditsNeedADoubleClickAgain) {
  LinkGrid g;
  g.grid.SetEditOnDblClickOnly(true);
  g.grid.WriteCellText(1, 1, "a");
  const QRect r = g.grid.MergedCellRect(1, 1);
  QTest::mouseDClick(g.grid.viewport(), Qt::LeftButton, {}, r.center());
  ASSERT_TRUE(g.grid.EditMode());
  // Return ends the edit without opening the next cell, unlike an ordinary edit with advance
  // switched on.
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(g.grid.EditMode());
  QApplication::processEvents();
  // After the events have run the editing option is off, and the "z" typed next opens nothing.
  EXPECT_FALSE(g.grid.GridOptions() & grid::goEditing);
  QTest::keyClicks(&g.grid, "z");
  EXPECT_FALSE(g.grid.EditMode());
}

TEST(ControlEditorStart, TypedCharacterAndSpinButtonClick) {
  LinkGrid g;
  g.grid.DefaultEditor = edSpinEdit;
  g.grid.FocusCell(1, 1);
  QTest::keyClicks(&g.grid, "4");
  QApplication::processEvents();
  ASSERT_TRUE(g.grid.EditMode());
  EXPECT_EQ(g.grid.SpinEditor()->text(), "4");
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(g.grid.EditMode());

  // A date picker takes no typed character, and typing on it opens without a fault.
  g.grid.DefaultEditor = edDateEdit;
  g.grid.FocusCell(2, 1);
  QTest::keyClicks(&g.grid, "9");
  QApplication::processEvents();
  EXPECT_TRUE(g.grid.EditMode());
  g.Key(Qt::Key_Escape);

  // The spin buttons painted in the cell: a click on their upper half opens the editor one
  // step up, on the lower half one step down.
  g.grid.DefaultEditor = edSpinEdit;
  // No editor is open at this point, so the clicks below go to the grid's viewport, where the
  // buttons are just painted.
  g.grid.ControlLook.SpinButtonsAlwaysVisible = true;
  g.grid.WriteCellText(1, 2, "5");
  g.grid.WriteCellText(1, 3, "5");
  int ups = 0, downs = 0;
  g.grid.OnSpinClick = [&](TProStringGrid*, int, int, int, bool up) { (up ? ups : downs)++; };
  const QRect up = g.grid.MergedCellRect(1, 2);
  // Five pixels in from the right edge and three down from the top hits the upper button. The cell
  // holds 5, so the editor opens with 6.
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(up.right() - 5, up.top() + 3));
  ASSERT_TRUE(g.grid.EditMode());
  EXPECT_EQ(g.grid.SpinEditor()->text(), "6");
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "6");
  const QRect down = g.grid.MergedCellRect(1, 3);
  // Three pixels up from the bottom hits the lower button, and the same 5 becomes 4.
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(down.right() - 5, down.bottom() - 3));
  ASSERT_TRUE(g.grid.EditMode());
  EXPECT_EQ(g.grid.SpinEditor()->text(), "4");
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(downs, 1);
  // Both step requests have to be cleared once used, or a later opening could step again.
  EXPECT_FALSE(g.grid.SpinStepUp || g.grid.SpinStepDown);
}

TEST(ControlEditorKeys, EnterWithoutAdvanceEndsInPlaceAndWithAdvanceOpensTheNext) {
  LinkGrid g;
  g.grid.DefaultEditor = edSpinEdit;
  // With advance off, Enter stores "3", stays on (1, 1) and gives the focus back to the grid.
  g.grid.Navigation.AdvanceOnEnter = false;
  g.grid.FocusCell(1, 1);
  QTest::keyClicks(&g.grid, "3");
  QApplication::processEvents();
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "3");
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(1, 1));
  EXPECT_TRUE(g.grid.hasFocus());

  g.grid.Navigation.AdvanceOnEnter = true;
  // Reopens the same cell; with advance on, Enter goes to column 2 and shows the spin editor there
  // at once.
  QTest::keyClick(&g.grid, Qt::Key_F2);
  g.Key(Qt::Key_Return);
  EXPECT_TRUE(g.grid.EditMode());
  EXPECT_EQ(g.grid.Col(), 2);
  EXPECT_TRUE(g.grid.SpinEditor()->isVisible());
}

TEST(CurrentCellText, ReadsAndWritesTheBaseCellAndStoreFiresSetEditText) {
  LinkGrid g;
  g.grid.MergeCells(1, 1, 2, 1);
  g.grid.FocusCell(1, 1);
  g.grid.SetCurrentCellText("merged");
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "merged");
  EXPECT_EQ(g.grid.GetCurrentCellText(), "merged");
  QStringList set;
  // Logs column, row and value as "1,3=8". The single entry expected below means that opening,
  // typing and storing together fire the event once.
  g.grid.OnSetEditText = [&](TProStringGrid*, int col, int row, const QString& v) {
    set << QString("%1,%2=%3").arg(col).arg(row).arg(v);
  };
  g.grid.DefaultEditor = edSpinEdit;
  g.grid.FocusCell(1, 3);
  QTest::keyClicks(&g.grid, "8");
  QApplication::processEvents();
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(set, QStringList({"1,3=8"}));
}

namespace {

// Notes whether the link had marked its own focus move when the control lost the focus.
struct ForcedExitEdit : QLineEdit {
  using QLineEdit::QLineEdit;
  // The flag is read at the moment the focus leaves, because the link has lowered it again by the
  // time its call returns. The base class still gets the event, so the line edit behaves as usual.
  void focusOutEvent(QFocusEvent* e) override {
    if (link) forcedOnExit << link->ForcedExit;
    QLineEdit::focusOutEvent(e);
  }
  TEditLink* link = nullptr;
  QList<bool> forcedOnExit;
};

struct ExitLink : RecordingLink {
  // Puts the watching control into the inherited `edit` pointer, so the other recorded calls work
  // on it unchanged. No "build" is logged here.
  void BuildEditor(QWidget* parent) override {
    if (!edit) {
      auto* e = new ForcedExitEdit(parent);
      e->link = this;
      edit = e;
    }
  }
  // The cast holds because BuildEditor above is what fills `edit` for this link; before that the
  // result is null.
  ForcedExitEdit* Edit() const { return static_cast<ForcedExitEdit*>(edit); }
};

}  // namespace

TEST(EditLinkProtocol, TheLinksOwnCallsStoreCommitAndMoveOn) {
  LinkGrid g;
  ExitLink link;
  EXPECT_EQ(link.EditStyle, TEditLink::esInplace);
  EXPECT_FALSE(link.ForcedExit);
  g.grid.CellEditLink = &link;
  g.grid.DefaultEditor = edCustom;
  g.grid.WriteCellText(1, 1, "old");
  g.grid.FocusCell(1, 1);
  QTest::keyClick(&g.grid, Qt::Key_F2);
  ASSERT_TRUE(g.grid.EditMode());
  // StoreValue writes the current cell and the edit goes on.
  link.StoreValue("stored");
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "stored");
  EXPECT_TRUE(g.grid.EditMode());
  // CommitAndHide takes the control's value and ends the edit.
  link.edit->setText("committed");
  // The control's text replaces the "stored" written a moment ago, so the cell ends with
  // "committed".
  link.CommitAndHide();
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_FALSE(link.edit->isVisible());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "committed");

  // A key handed to KeyFromEditor: a wanted one stays, an ending one commits and moves on, and
  // the control lost the focus while the link marked the move as its own.
  QTest::keyClick(&g.grid, Qt::Key_F2);
  link.edit->setText("walked");
  link.WantKeyLeftRight = true;
  // Passed as a variable that the link can change: it comes back as it was when the control is to
  // keep the key, and as 0 when the link has used it.
  int key = Qt::Key_Right;
  link.KeyFromEditor(link.edit, key, Qt::NoModifier);
  EXPECT_EQ(key, Qt::Key_Right);
  EXPECT_TRUE(g.grid.EditMode());
  link.WantKeyLeftRight = false;
  // Earlier exits were recorded too, so the list is emptied to leave just the one caused by the
  // next call.
  link.Edit()->forcedOnExit.clear();
  link.KeyFromEditor(link.edit, key, Qt::NoModifier);
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "walked");
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(2, 1));
  // Exactly one focus loss, with the mark set while it happened. Afterwards the mark is down again
  // and the control is disabled.
  EXPECT_EQ(link.Edit()->forcedOnExit, QList<bool>({true}));
  EXPECT_FALSE(link.ForcedExit);
  EXPECT_FALSE(link.edit->isEnabled());

  // HideEditorControl hides the in-place control.
  QTest::keyClick(&g.grid, Qt::Key_F2);
  ASSERT_TRUE(link.edit->isVisible());
  link.HideEditorControl();
  EXPECT_FALSE(link.edit->isVisible());
  // Hiding the control acts on the widget; cancelling is what closes an edit on the grid's side.
  g.grid.CancelEdit();
}

TEST(EditLinkPopup, ADeactivationTheLinkCausedOnlyStoresTheValue) {
  LinkGrid g;
  RecordingLink link;
  link.EditStyle = TEditLink::esPopup;
  link.PopupWidth = 120;
  link.PopupHeight = 30;
  g.grid.CellEditLink = &link;
  g.grid.DefaultEditor = edCustom;
  g.grid.FocusCell(1, 3);
  QTest::keyClick(&g.grid, Qt::Key_F2);
  ASSERT_TRUE(link.PopupForm() && link.PopupForm()->isVisible());
  link.edit->setText("kept");
  // Set by hand to act as a focus move made by the link itself. Deactivation then stores "kept"
  // but leaves the edit, the popup and the control as they are.
  link.ForcedExit = true;
  link.PopupDeactivate();
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "kept");
  EXPECT_TRUE(g.grid.EditMode());
  EXPECT_TRUE(link.PopupForm()->isVisible());
  EXPECT_FALSE(link.calls.contains("release"));
  // With the mark down, the same call stores "closed", ends the edit, hides the form and releases
  // the control. The log was not emptied in between, so the release belongs to this second call.
  link.ForcedExit = false;
  link.edit->setText("closed");
  link.PopupDeactivate();
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "closed");
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_FALSE(link.PopupForm()->isVisible());
  EXPECT_TRUE(link.calls.contains("release"));
  // PopupClosed of a popup that is already closed changes nothing.
  link.PopupClosed();
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "closed");
}
