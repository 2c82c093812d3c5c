// The new-book form's title typed over through the desktop's input method (ibus with pinyin, keys
// through the X server): a composition over selected text leaves that text when it is withdrawn,
// and the commit takes its place.
#include <QApplication>
#include <QTest>

#include "CatalogueFixture.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/Transaction.h"
#include "support/Engines.h"
#include "support/InputMethod.h"
#include "support/XInput.h"

using namespace catalogue;
namespace ime = testing_support::ime;
namespace xinput = testing_support::xinput;

class AddBookImeTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Exec("delete from [书籍资料]");
    CreateLongLivedForms(&db());
    frmbook->Show();
  }
  void TearDown() override {
    if (frmAddBook) frmAddBook->Close();
    CatalogueTest::TearDown();
  }
};

TEST_P(AddBookImeTest, ATitleTypedOverKeepsItsTextWhenTheCompositionIsWithdrawn) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  const struct Case {
    const char* how;
    enum { Escape, Backspaces, Commit } end;
  } cases[] = {{"withdrawn by Escape", Case::Escape},
               {"erased letter by letter", Case::Backspaces},
               {"committed over the selection", Case::Commit}};
  PrepareNewBook(*frmbook);
  frmAddBook->SetCaption("添加新书籍资料");
  frmAddBook->Show();
  ASSERT_TRUE(ime::Activate(frmAddBook));
  platform::ui::TDBEdit* title = frmAddBook->DBEdit2;  // 书籍名称
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    frmbook->ADOQuery1.FieldByName("书籍名称")->SetAsString("红楼梦");
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->text() == "红楼梦"; }));
    xinput::Click(title->mapToGlobal(title->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->hasFocus(); }));
    title->selectAll();
    ime::Watch watch;
    ASSERT_TRUE(ime::Compose(watch, "yue")) << "the input method showed no composition";
    QString committed;
    switch (c.end) {
      case Case::Escape: ASSERT_TRUE(ime::Withdraw(watch)); break;
      case Case::Backspaces: ASSERT_TRUE(ime::EraseAll(watch, "yue")); break;
      case Case::Commit: committed = ime::CommitFirst(watch); ASSERT_FALSE(committed.isEmpty()); break;
    }
    const QString expected = committed.isEmpty() ? QStringLiteral("红楼梦") : committed;
    EXPECT_TRUE(QTest::qWaitFor([&] { return title->text() == expected; })) << title->text().toStdString();
    // Leaving the box commits nothing more.
    xinput::Tap("Tab");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !title->hasFocus(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.Commits().join(QString()), committed);
    EXPECT_EQ(title->text(), expected);
  }
}

BOTH_ENGINES(AddBookImeTest);
