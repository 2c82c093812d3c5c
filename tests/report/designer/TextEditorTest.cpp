// The text and script editor opened from the design surface.
#include <QTextBlock>

#include "DesignerFixture.h"
#include "platform/base/UserSettings.h"
#include "report/designer/ExprForms.h"
#include "report/designer/PageForm.h"
#include "report/designer/SyntaxMemo.h"
#include "report/designer/TextEditor.h"
#include "report/script/Interpreter.h"

using namespace report;
using namespace report::designer;
using namespace platform::ui;

// Covers the round trip of an object without a script. The editor shows a begin, blank, end
// skeleton, yet OK must leave Script empty when the skeleton is untouched, while the text typed
// over the old one is stored and becomes an undoable change.
TEST_F(DesignerTest, DoubleClickEditsTheTextAndAnEmptyScriptStaysEmpty) {
  auto* memo = Add<TrpMemoView>(40, 40, 80, 20);
  memo->Memo = QStringList{"旧"};
  Open();
  // Queued before the double click, because the editor runs modally inside that event and the
  // handler has to be there to drive and close it.
  boxes.ExpectModal("TrpEditorForm", [](TForm& f) {
    auto& e = static_cast<TrpEditorForm1&>(f);
    EXPECT_TRUE(e.SyntaxMemo) << "the highlighting editor by default";
    if (e.SyntaxMemo) EXPECT_EQ(e.SyntaxMemo->LineList, (QStringList{"begin", "", "end"}));
    e.M1->selectAll();
    QTest::keyClicks(e.M1, "[Books.\"Title\"]");
    QTest::mouseClick(e.OkBtn, Qt::LeftButton);
    return e.ModalResult();
  });
  Click(QPoint(50, 45));
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(50, 45));
  EXPECT_EQ(memo->Memo, QStringList{"[Books.\"Title\"]"});
  EXPECT_TRUE(memo->Script.isEmpty());
  EXPECT_TRUE(form->Modified());
  EXPECT_TRUE(form->UndoB->isEnabled());
}

TEST_F(DesignerTest, AScriptThatDoesNotCompileKeepsTheEditorOpenAtTheError) {
  auto* memo = Add<TrpMemoView>(40, 40, 80, 20);
  const QStringList bad{"begin", "  x := 1;", "  y := (2 +;", "end"};
  QStringList code, errors;
  // Compiling the same bad script here yields the message the editor should meet, so the test does
  // not hard-code the compiler's wording or position.
  script::TrpInterpretator().CompileScript(bad, code, errors);
  ASSERT_FALSE(errors.isEmpty());
  const QString first = errors.first();
  // The message is read as five characters, the line, a slash, the column and a colon. With the
  // slash at index 6 and the colon at index 9, the line is the one character at 5 and the column
  // the two characters from 7. Text that is no number gives 0, which cannot match a position
  // counted from 1.
  const int line = first.mid(5, first.indexOf('/') - 5).toInt();
  const int column = first.mid(first.indexOf('/') + 1, first.indexOf(':') - first.indexOf('/') - 1).toInt();
  // Must be written before the editor opens: with highlighting off the plain TrpEditorForm1 window
  // appears, with its script in ScriptMemo.
  platform::UserSettings(DesignerSettingsKey() + "/Form/TrpDesignerForm").WriteBool("SyntaxHighlight", false);
  Open();
  Click(QPoint(50, 45));
  boxes.ExpectModal("TrpEditorForm1", [&](TForm& f) {
    auto& e = static_cast<TrpEditorForm1&>(f);
    e.ScriptMemo->SetLines(bad);
    QTest::mouseClick(e.OkBtn, Qt::LeftButton);
    EXPECT_EQ(e.ModalResult(), 0) << "the window stays open";
    EXPECT_FALSE(e.ErrorPanel->isHidden());
    // QTextCursor counts blocks and positions from 0, the compiler's message from 1, hence the two
    // additions below.
    QTextCursor c = e.ScriptMemo->textCursor();
    EXPECT_EQ(c.blockNumber() + 1, line);
    EXPECT_EQ(c.positionInBlock() + 1, column);
    // The failed OK left the result at 0, so the handler itself supplies the result that ends the
    // modal window.
    return int(mrCancel);
  });
  // Return on the surface opens the editor for the object selected by the click above, the
  // keyboard's counterpart of the double click.
  QTest::keyClick(surface(), Qt::Key_Return);
  EXPECT_TRUE(memo->Script.isEmpty()) << "Cancel changes nothing";
  EXPECT_FALSE(form->Modified());
}

// Same bad script as in the plain editor's test, but here the editor itself keeps the message and
// draws it, so the check goes down to the pixels.
TEST_F(DesignerTest, TheHighlightingEditorShowsACompileErrorInItsRedBar) {
  auto* memo = Add<TrpMemoView>(40, 40, 80, 20);
  const QStringList bad{"begin", "  x := 1;", "  y := (2 +;", "end"};
  QStringList code, errors;
  script::TrpInterpretator().CompileScript(bad, code, errors);
  ASSERT_FALSE(errors.isEmpty());
  const QString first = errors.first();
  const int line = first.mid(5, first.indexOf('/') - 5).toInt();
  const int column = first.mid(first.indexOf('/') + 1, first.indexOf(':') - first.indexOf('/') - 1).toInt();
  Open();
  Click(QPoint(50, 45));
  boxes.ExpectModal("TrpEditorForm", [&](TForm& f) {
    auto& e = static_cast<TrpEditorForm&>(f);
    f.Show();
    e.SyntaxMemo->setFocus();
    e.SyntaxMemo->SetLines(bad);
    QTest::mouseClick(e.OkBtn, Qt::LeftButton);
    EXPECT_EQ(e.ModalResult(), 0) << "the window stays open";
    EXPECT_EQ(e.SyntaxMemo->ErrorText, first);
    // Column and line are paired as x and y so one comparison covers both. This caret already
    // counts from 1, so nothing is added.
    EXPECT_EQ(QPoint(e.SyntaxMemo->CaretCol, e.SyntaxMemo->CaretLine), QPoint(column, line));
    const QImage shown = e.SyntaxMemo->grab().toImage();
    // Samples halfway across and two pixels above the bottom edge, where the error bar lies.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() - 2), QColor(Qt::red));
    // Typed words are coloured: "begin" is a keyword.
    EXPECT_EQ(e.SyntaxMemo->ClassAt(1, 1), 3);
    QTest::keyClick(e.SyntaxMemo, Qt::Key_Escape);
    return e.ModalResult();
  });
  QTest::keyClick(surface(), Qt::Key_Return);
  EXPECT_TRUE(memo->Script.isEmpty()) << "Escape changes nothing";
}

TEST_F(DesignerTest, ADoubleClickOnTheEmptySheetOpensThePageScriptOrThePageOptions) {
  Open();
  // A report page: its options.
  boxes.ExpectModal("TrpPgoptForm", [](TForm&) { return int(mrCancel); });
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(300, 300));
  // The handler checks nothing itself, so the emptied queue is the evidence that the options
  // window opened.
  EXPECT_EQ(boxes.Pending(), 0);

  // A dialog page: its script, in the script editor alone.
  QTest::mouseClick(form->PgB4, Qt::LeftButton);
  ASSERT_TRUE(form->DialogWindow);
  TrpPage& dialog = *rep.Pages().PageAt(1);
  // Clears the mark left by anything done so far, so that the final check on Modified speaks for
  // the script edit alone.
  form->SetModified(false);
  boxes.ExpectModal("TrpEditorForm", [](TForm& f) {
    auto& e = static_cast<TrpEditorForm&>(f);
    f.Show();
    EXPECT_TRUE(e.MemoPanel->isHidden()) << "a page has a script, no text";
    e.SyntaxMemo->SetLines({"begin", "  x := 1;", "end"});
    QTest::mouseClick(e.OkBtn, Qt::LeftButton);
    return e.ModalResult();
  });
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(dialog.Script, (QStringList{"begin", "  x := 1;", "end"}));
  EXPECT_TRUE(form->Modified());
}

TEST_F(DesignerTest, TheToolbarActsOnTheEditorFocusedLastAndInsertPicksAField) {
  auto* memo = Add<TrpMemoView>(40, 40, 80, 20);
  Open();
  // Queues one answer for the field picker. It is called right before each insert, because the
  // picker opens as a second modal window while the editor's handler is still running.
  auto pickField = [this] {
    boxes.ExpectModal("TrpFieldsForm", [](TForm& f) {
      static_cast<TrpFieldsForm&>(f).SelectedField = QStringLiteral("Books.\"Title\"");
      return int(mrOk);
    });
  };
  boxes.ExpectModal("TrpEditorForm", [&](TForm& f) {
    auto& e = static_cast<TrpEditorForm1&>(f);
    EXPECT_EQ(e.EditedView, memo);
    // The Insert key in the text picks a field, written in brackets.
    e.M1->setFocus();
    pickField();
    QTest::keyClick(e.M1, Qt::Key_Insert);
    EXPECT_EQ(e.M1->toPlainText(), "[Books.\"Title\"]");
    // The script editor focused, then a toolbar button: the field goes into the script, bare.
    QTest::mouseClick(e.SyntaxMemo, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(e.ActiveEditor, e.SyntaxMemo);
    pickField();
    // The button has to act on the editor remembered in ActiveEditor, which is the script since
    // the click above, not on the text that received the first field.
    QTest::mouseClick(e.InsDBBtn, Qt::LeftButton);
    EXPECT_TRUE(e.SyntaxMemo->GetLines().join('\n').contains("Books.\"Title\""));
    EXPECT_EQ(e.M1->toPlainText(), "[Books.\"Title\"]") << "the text is left alone";
    QTest::mouseClick(e.CancelBtn, Qt::LeftButton);
    return e.ModalResult();
  });
  Click(QPoint(50, 45));
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(50, 45));
  EXPECT_TRUE(memo->Memo.isEmpty()) << "Cancel keeps the object as it was";
}
