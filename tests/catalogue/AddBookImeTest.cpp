// The new-book form's title and remark typed over through the desktop's input method (ibus with
// pinyin, keys through the X server): a composition over selected text leaves that text when it is
// withdrawn, and the commit takes its place.
#include <functional>

#include <QApplication>
#include <QTest>

#include "AddBookFixture.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/Transaction.h"
#include "support/Engines.h"
#include "support/InputMethod.h"
#include "support/XInput.h"

using namespace catalogue;
namespace ime = testing_support::ime;
namespace xinput = testing_support::xinput;

class AddBookImeTest : public AddBookFixture {};

TEST_P(AddBookImeTest, ABoxTypedOverKeepsItsTextWhenTheCompositionIsWithdrawn) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  enum class End { Escape, Backspaces, Commit };
  ASSERT_TRUE(ime::Activate(ShowNew()));
  struct Box {
    const char* field;
    QWidget* widget;
    std::function<QString()> text;
    std::function<void()> selectAll;
  } boxes[] = {
      {"书籍名称", frmAddBook->DBEdit2, [&] { return frmAddBook->DBEdit2->text(); },
       [&] { frmAddBook->DBEdit2->selectAll(); }},
      {"备注信息", frmAddBook->DBMemo1, [&] { return frmAddBook->DBMemo1->toPlainText(); },
       [&] { frmAddBook->DBMemo1->selectAll(); }},
  };
  // Last: the commit changes the text.
  const std::pair<const char*, End> ends[] = {
      {"withdrawn by Escape", End::Escape}, {"erased letter by letter", End::Backspaces}, {"committed", End::Commit}};
  for (const Box& box : boxes)
    for (const auto& [how, end] : ends) {
      SCOPED_TRACE(std::string(box.field) + ", " + how);
      frmbook->ADOQuery1.FieldByName(box.field)->SetAsString("红楼梦");
      ASSERT_TRUE(QTest::qWaitFor([&] { return box.text() == "红楼梦"; }));
      xinput::Click(box.widget->mapToGlobal(box.widget->rect().center()));
      // The whole click first: a memo moves its caret at the release of a press inside its
      // selection, which would take a selection made before it away.
      ASSERT_TRUE(QTest::qWaitFor([&] { return box.widget->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton; }));
      box.selectAll();
      ime::Watch watch;
      ASSERT_TRUE(ime::Compose(watch, "yue")) << "the input method showed no composition";
      QString committed;
      switch (end) {
        case End::Escape: ASSERT_TRUE(ime::Withdraw(watch)); break;
        case End::Backspaces: ASSERT_TRUE(ime::EraseAll(watch, "yue")); break;
        case End::Commit: committed = ime::CommitFirst(watch); ASSERT_FALSE(committed.isEmpty()); break;
      }
      const QString expected = committed.isEmpty() ? QStringLiteral("红楼梦") : committed;
      EXPECT_TRUE(QTest::qWaitFor([&] { return box.text() == expected; })) << box.text().toStdString();
      // Leaving the box commits nothing more.
      xinput::Click(frmAddBook->DBEdit3->mapToGlobal(frmAddBook->DBEdit3->rect().center()));
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return frmAddBook->DBEdit3->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton; }));
      QCoreApplication::processEvents();
      EXPECT_EQ(watch.Commits().join(QString()), committed);
      EXPECT_EQ(box.text(), expected);
    }
}

BOTH_ENGINES(AddBookImeTest);
