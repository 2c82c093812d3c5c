// The plain script editor (语法高亮 off): the script uncoloured, and its undo of typing.
#include "DesignerFixture.h"
#include "platform/base/UserSettings.h"
#include "report/designer/TextEditor.h"

#include <QTextBlock>
#include <QTextLayout>

using namespace report;
using namespace report::designer;
using namespace platform::ui;

TEST_F(DesignerTest, WithSyntaxHighlightOffTheScriptShowsUncoloured) {
  Add<TrpMemoView>(40, 40, 80, 20);
  // Stored before Open(), so that the designer finds the setting when it starts.
  platform::UserSettings(DesignerSettingsKey() + "/Form/TrpDesignerForm").WriteBool("SyntaxHighlight", false);
  Open();
  Click(QPoint(50, 45));
  boxes.ExpectModal("TrpEditorForm1", [](TForm& f) {
    auto& e = static_cast<TrpEditorForm1&>(f);
    EXPECT_FALSE(e.SyntaxMemo);
    // The sample has a string and three styles of comment, so a highlighter still at work would
    // have something to colour.
    e.ScriptMemo->SetText("x := 'abc'; { one } (* two *) // three");
    // A QSyntaxHighlighter leaves the text alone and puts its colours into the layout of each
    // block, so an empty format list in every block means that nothing is coloured.
    for (QTextBlock b = e.ScriptMemo->document()->firstBlock(); b.isValid(); b = b.next())
      EXPECT_TRUE(b.layout()->formats().isEmpty()) << "coloured: " << b.text().toStdString();
    return int(mrCancel);
  });
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(50, 45));
}

TEST_F(DesignerTest, ScriptEditorUndoRemovesAWholeTypedWord) {
  auto* e = Application::Instance().CreateForm<TrpEditorForm1>();
  e->Show();
  e->ScriptMemo->SetText("begin\n");
  // The cursor goes behind the line break, so the word is typed on the second line.
  e->ScriptMemo->moveCursor(QTextCursor::End);
  QTest::keyClicks(e->ScriptMemo, "total");
  EXPECT_EQ(e->ScriptMemo->Text(), "begin\ntotal");
  // A single Ctrl+Z has to take back all five letters at once while leaving the text that SetText
  // put in.
  QTest::keyClick(e->ScriptMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(e->ScriptMemo->Text(), "begin\n");
  e->Free();
}
