// One press of a desk's F-key is one attempt: a lend whose commit fails is tried once and says so
// once, however deep in the window the focused field sits; the next press tries again.
#include <QTest>

#include "DeskFixture.h"
#include "circulation/desks/BookLendDesk.h"
#include "support/Drive.h"

using namespace platform::ui;

class OneKeyOneAttempt : public DeskTest {};

TEST_P(OneKeyOneAttempt, F5WhileTheLendCannotBeWrittenTriesOnceAndSaysSoOnce) {
  if (GetParam() == test_support::Engine::Server) {
    Exec("create function refuse_loan() returns trigger language plpgsql as $$ begin "
         "raise exception '借阅记录暂停写入'; end $$");
    Exec("create trigger refuse_loan before insert on \"书籍借阅清单\" for each row execute function refuse_loan()");
  } else {
    Exec("create trigger refuse_loan before insert on [书籍借阅清单] begin select raise(abort, '借阅记录暂停写入'); end");
  }
  auto* desk = Application::Instance().CreateForm<circulation::desks::TfrmbookLend>();
  test_support::Activate(desk);
  test_support::ClickInside(desk->Edit1);
  test_support::Scan("R2");
  ASSERT_EQ(desk->AcceptedReader, "R2");
  test_support::Scan("B1");
  ASSERT_EQ(desk->ListView1->Count(), 1);
  ASSERT_EQ(test_support::FocusName(), "Edit7");

  // The responder fails the test on any box beyond this one.
  ExpectBox("本次操作没有保存：借阅记录暂停写入");
  test_support::Key(Qt::Key_F5);
  EXPECT_EQ(boxes.Pending(), 0);
  EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"0"});
  EXPECT_EQ(Rows("select [借阅次数] from [读者资料] where [读者编号]='R2'"), QStringList{"0"});
  EXPECT_EQ(desk->ListView1->Count(), 1) << "the list waits on the desk";

  Exec("drop trigger refuse_loan" + QString(GetParam() == test_support::Engine::Server ? " on \"书籍借阅清单\"" : ""));
  ExpectBox("书籍借阅成功！");
  test_support::Key(Qt::Key_F5);
  EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"1"});
  EXPECT_EQ(Rows("select [借阅次数] from [读者资料] where [读者编号]='R2'"), QStringList{"1"});
}

BOTH_ENGINES(OneKeyOneAttempt);
