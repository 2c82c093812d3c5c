// The script editor's colours and its undo of typing.
#include "DesignerFixture.h"
#include "report/designer/ScriptHighlighter.h"
#include "report/designer/TextEditor.h"

#include <QTextBlock>
#include <QTextLayout>

using namespace report::designer;
using namespace platform::ui;

namespace {
// The format the highlighter gave the character at `pos` of the first block.
QTextCharFormat FormatAt(QTextDocument& doc, int pos) {
  // A range covers its start but not its end: start 5 and length 5 hold positions 5 to 9, and 10
  // is already outside.
  for (const QTextLayout::FormatRange& r : doc.firstBlock().layout()->formats())
    if (pos >= r.start && pos < r.start + r.length) return r.format;
  // Text without a range gets the default format, which is what the check on the plain x compares
  // with.
  return QTextCharFormat();
}
}  // namespace

TEST_F(DesignerTest, ScriptEditorColoursStringsAndTheThreeKindsOfComment) {
  auto* e = Application::Instance().CreateForm<TrpEditorForm1>();
  // Everything stands on one line because FormatAt looks only at the first block.
  const QString line = "x := 'abc'; { one } (* two *) // three";
  e->ScriptMemo->SetText(line);
  QTextDocument& doc = *e->ScriptMemo->document();
  TrpScriptHighlighter& h = *e->Highlighter;
  EXPECT_EQ(FormatAt(doc, line.indexOf("x")), QTextCharFormat());
  EXPECT_EQ(FormatAt(doc, line.indexOf("abc")).foreground(), h.StringFormat.foreground());
  EXPECT_EQ(FormatAt(doc, line.indexOf("one")).foreground(), h.CommentFormat.foreground());
  EXPECT_EQ(FormatAt(doc, line.indexOf("two")).foreground(), h.CommentFormat.foreground());
  EXPECT_EQ(FormatAt(doc, line.indexOf("three")).foreground(), h.CommentFormat.foreground());
  // The first semicolon sits between the string and the first comment, so this catches a comment
  // colour that starts too early.
  EXPECT_NE(FormatAt(doc, line.indexOf(";")).foreground(), h.CommentFormat.foreground());
  e->Free();
}

TEST_F(DesignerTest, ScriptEditorUndoRemovesAWholeTypedWord) {
  auto* e = Application::Instance().CreateForm<TrpEditorForm1>();
  e->Show();
  // The loaded text ends with a line break, so typing at the end starts on an empty second line.
  e->ScriptMemo->SetText("begin\n");
  e->ScriptMemo->moveCursor(QTextCursor::End);
  QTest::keyClicks(e->ScriptMemo, "total");
  EXPECT_EQ(e->ScriptMemo->Text(), "begin\ntotal");
  // Five key presses are taken back by one undo, and it stops at the loaded text.
  QTest::keyClick(e->ScriptMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(e->ScriptMemo->Text(), "begin\n");
  e->Free();
}
