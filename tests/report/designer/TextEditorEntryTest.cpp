// The object's text editor as a librarian types into it on a fresh desktop: nothing on the
// clipboard, Chinese committed by an input method, a character beyond the basic plane.
#include <QClipboard>
#include <QInputMethodEvent>

#include "DesignerFixture.h"
#include "platform/base/UserSettings.h"
#include "report/designer/TextEditor.h"

using namespace report;
using namespace report::designer;
using namespace platform::ui;

TEST_F(DesignerTest, TheTextEditorPastesNothingFromAnEmptyClipboardAndKeepsWhatIsComposed) {
  platform::UserSettings(DesignerSettingsKey() + "/Form/TrpDesignerForm").WriteBool("SyntaxHighlight", false);
  auto* memo = Add<TrpMemoView>(40, 40, 80, 20);
  memo->Memo = QStringList{"[上方标题]"};
  QApplication::clipboard()->clear();  // under X nobody owns it now
  const QString ji = QString::fromUtf8("\xF0\xA0\xAE\xB7");  // 𠮷
  Open();
  boxes.ExpectModal("TrpEditorForm1", [&](TForm& f) {
    auto& e = static_cast<TrpEditorForm1&>(f);
    f.Show();
    test_support::Activate(&f);
    e.M1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), e.M1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(e.PasteBtn, Qt::LeftButton);
    EXPECT_EQ(e.M1->toPlainText(), "[上方标题]");
    QInputMethodEvent preedit(QStringLiteral("mingcheng"), {});
    QApplication::sendEvent(QApplication::focusWidget(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("名称"));
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    QKeyEvent rare(QEvent::KeyPress, 0, Qt::NoModifier, ji);
    QApplication::sendEvent(QApplication::focusWidget(), &rare);
    QTest::mouseClick(e.OkBtn, Qt::LeftButton);
    return e.ModalResult();
  });
  Click(QPoint(50, 45));
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(50, 45));
  EXPECT_EQ(memo->Memo, QStringList{"[上方标题]名称" + ji});
}
