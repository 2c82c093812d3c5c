// The lost-book fines list's remark typed into through the desktop's input method (ibus with
// pinyin, keys through the X server): a commit replaces the selected remark, a withdrawn
// composition leaves it, also once the row is left and another row clicked.
#include <QApplication>
#include <QTest>

#include "ReadersFixture.h"
#include "circulation/readers/LossFineList.h"
#include "platform/ui/Application.h"
#include "support/Engines.h"
#include "support/InputMethod.h"
#include "support/XInput.h"

using circulation::readers::Tfrmfk;
namespace ime = testing_support::ime;
namespace xinput = testing_support::xinput;

class FineRemarkImeTest : public test_support::OnEngines<ReadersTest> {
 protected:
  // The list over two fines, R1's remark "书已赔" and R2's empty.
  Tfrmfk* OpenFines() {
    connection.Execute(
        "insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
        "('R1','张三',20,'红楼梦','2024-12-14','书已赔'),('R2','李四',5,'西游记','2024-12-01','')");
    auto* fines = platform::ui::Application::Instance().CreateForm<Tfrmfk>(&connection);
    fines->Show();
    return fines;
  }
};

TEST_P(FineRemarkImeTest, TheRemarkTakesWhatTheInputMethodCommitsAndNothingWithdrawn) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  constexpr int kRemark = 7;  // the 备注 column
  const struct Case {
    const char* how;
    enum { Commit, Escape, Backspaces } end;
  } cases[] = {{"withdrawn by Escape", Case::Escape},
               {"erased letter by letter", Case::Backspaces},
               {"committed over the selection", Case::Commit}};  // last: it changes the remark
  Tfrmfk* fines = OpenFines();
  grid::TDBGridGx* g = fines->DBGridGx1;
  ASSERT_TRUE(ime::Activate(fines));
  const auto clickRow = [&](int row, int column) {
    const QRect cell = g->CellRect(column + g->IndicatorOffset(), g->TopDataOffset() + row);
    xinput::Click(g->viewport()->mapToGlobal(cell.center()));
  };
  const auto reader = [&] { return fines->ADOQuery1.FieldByName("读者编号")->AsString(); };
  int away = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    fines->ADOQuery1.First();
    g->SetSelectedColumnIndex(kRemark);
    g->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->hasFocus() && reader() == "R1"; }));
    // F2 puts the caret after the remark; Shift+Home selects it. The toolkit's input method
    // plugin can hand a later key on before an earlier one whose answer is still on its way (a
    // busy machine), so the selection waits for the editor F2 opened.
    xinput::Tap("F2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->InplaceEditor() && g->InplaceEditor()->hasFocus(); }));
    xinput::Tap("Home", Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return g->InplaceEditor() && g->InplaceEditor()->hasFocus() &&
             g->InplaceEditor()->selectedText() == QString::fromUtf8("书已赔");
    }));
    ime::Watch watch;
    ASSERT_TRUE(ime::Compose(watch, "bei")) << "the input method showed no composition";
    QString committed;
    switch (c.end) {
      case Case::Commit: committed = ime::CommitFirst(watch); ASSERT_FALSE(committed.isEmpty()); break;
      case Case::Escape: ASSERT_TRUE(ime::Withdraw(watch)); break;
      case Case::Backspaces: ASSERT_TRUE(ime::EraseAll(watch, "bei")); break;
    }
    // Keys pass through the input method, a click does not: the click waits for the Down.
    xinput::Tap("Down");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader() == "R2"; }));
    // Another column each time: two quick clicks at one place would make a double click.
    clickRow(0, away++);
    // The whole click, its release too: a release handled after the next case began would act
    // on the cell that case makes current.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return reader() == "R1" && fines->ADOQuery1.State() == platform::db::DataSetState::Browse &&
             QGuiApplication::mouseButtons() == Qt::NoButton;
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.Commits().join(QString()), committed);
    EXPECT_EQ(seen.Rows("select [读者编号],[备注] from [丢失罚款] order by [读者编号]"),
              (QStringList{"R1|" + (committed.isEmpty() ? QString::fromUtf8("书已赔") : committed), "R2|"}));
  }
  fines->Close();
}

// The window just opened, its grid on a column it does not edit: a click on a closed 备注 cell and
// a word typed there compose every letter in the cell's editor, none typed past the composition.
TEST_P(FineRemarkImeTest, TheFirstCompositionOnAClickedClosedRemarkKeepsEveryLetter) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  constexpr int kRemark = 7;  // the 备注 column
  Tfrmfk* fines = OpenFines();
  grid::TDBGridGx* g = fines->DBGridGx1;
  ASSERT_TRUE(ime::Activate(fines));
  g->SetSelectedColumnIndex(0);
  g->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return g->hasFocus() && !g->CanEditShow(); }));
  const QRect cell = g->CellRect(kRemark + g->IndicatorOffset(), g->TopDataOffset());
  xinput::Click(g->viewport()->mapToGlobal(cell.center()));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return g->SelectedColumnIndex() == kRemark && QGuiApplication::mouseButtons() == Qt::NoButton;
  }));
  ime::Watch watch;
  ASSERT_TRUE(ime::Compose(watch, "zhong")) << "the input method showed no composition";
  ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible()) << "no editor opened";
  EXPECT_EQ(g->InplaceEditor()->text(), QString::fromUtf8("书已赔")) << "a letter went past the composition";
  const QString committed = ime::CommitFirst(watch);
  ASSERT_FALSE(committed.isEmpty());
  xinput::Tap("Down");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fines->ADOQuery1.State() == platform::db::DataSetState::Browse; }));
  EXPECT_EQ(seen.Rows("select [备注] from [丢失罚款] order by [读者编号]"), (QStringList{committed, ""}));
  fines->Close();
}

BOTH_ENGINES(FineRemarkImeTest);
