// Every road that takes an item out of the collection (F10 and F11, the books list's 删除书籍 and
// 删除选中, the periodicals list's 删除 and 删除选中) ends only the loans its questions covered, and
// leaves an item alone on a library whose money rows are older than this version.
#include "CatalogueFixture.h"
#include "catalogue/Book.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "catalogue/periodicals/Periodicals.h"
#include "catalogue/withdraw/BookWithdrawDialog.h"
#include "catalogue/withdraw/PeriodicalWithdrawDialog.h"
#include "platform/base/ProgramDir.h"
#include "shell/Login.h"
#include "shell/SelBook.h"
#include "shell/schema/Database.h"
#include "support/Drive.h"
#include "support/Engines.h"

using namespace platform::ui;
using namespace catalogue;
using catalogue::periodicals::frmqiKan;
using shell::ItemKind;

class WithdrawalRoadsTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Exec("delete from [书籍资料]");
    Exec("delete from [期刊资料]");
    Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态]) values ('R1','张三','普通读者','正常')");
    CreateLongLivedForms(&db());
    periodicals::CreateLongLivedForms(&db());
    Application::Instance().CreateForm<withdraw::TfrmbookZx>(&db());
    Application::Instance().CreateForm<withdraw::TfrmQikanZx>(&db());
  }
  // A marked item `A1` of the kind on the shelf, alone in its table.
  void ShelveA1(ItemKind kind) {
    const shell::ItemTables& t = shell::TablesOf(kind);
    Exec(QStringLiteral("delete from [%1]").arg(t.loans));
    Exec(QStringLiteral("delete from [%1]").arg(t.items));
    Exec(QStringLiteral("insert into [%1] ([%2],[%3],[在馆状态],[%4],[馆内剩余],[选中]) values ('A1','甲','在馆',1,1,?)")
             .arg(t.items, t.number, t.title, kind == ItemKind::Book ? "藏书总量" : "馆藏总量"),
         {true});
  }
  // Another desk lends A1 to R1: on the server holding its row until this desk waits on it, on the
  // embedded engine (whose writers take turns) at once.
  void LendA1Elsewhere(ItemKind kind, std::unique_ptr<test_support::OtherDesk>& other) {
    if (GetParam() == test_support::Engine::Server) {
      other = LendAtAnotherDesk(QStringLiteral("A1"), kind);
      return;
    }
    const shell::ItemTables& t = shell::TablesOf(kind);
    platform::db::Connection desk;
    ASSERT_TRUE(test_support::OpenSecond(desk, db())) << desk.LastError().toStdString();
    desk.BeginTrans();
    desk.Execute(QStringLiteral("insert into [%1] ([读者索引],[%2],[借阅日期],[应还日期]) "
                                "select 'R1',[ID],'2024-05-20','2024-06-19' from [%3] where [%4]='A1'")
                     .arg(t.loans, t.index, t.items, t.number));
    desk.Execute(QStringLiteral("update [%1] set [在馆状态]='借出' where [%2]='A1'").arg(t.items, t.number));
    desk.CommitTrans();
  }
};

// Desk A takes A1 out while its last question is open; desk B lends A1 meanwhile. Desk A's 是
// then refuses: the new loan stays, no charge is owed, the item is not archived.
TEST_P(WithdrawalRoadsTest, ALoanMadeWhileTheQuestionIsOpenIsNeverEndedUnasked) {
  const struct Road {
    const char* name;
    ItemKind kind;
    QStringList earlier;  // questions answered 是 before the last one
    const char* last;     // the question open while desk B lends
    std::function<void()> go;
  } roads[] = {
      {"F10 书籍注销", ItemKind::Book, {}, "是否确定注销当前书籍？",
       [] {
         withdraw::frmbookZx->Show();
         test_support::Enter(withdraw::frmbookZx->Edit1, "A1");
         test_support::Click(withdraw::frmbookZx->BitBtn1);
       }},
      {"F11 期刊注销", ItemKind::Periodical, {}, "是否确定注销当前期刊？",
       [] {
         withdraw::frmQikanZx->Show();
         test_support::Enter(withdraw::frmQikanZx->Edit1, "A1");
         test_support::Click(withdraw::frmQikanZx->BitBtn1);
       }},
      {"删除书籍", ItemKind::Book, {}, "是否确定继续删除图书：《甲》？",
       [] {
         frmbook->Show();
         test_support::Click(frmbook->SpeedButton20);
         test_support::Click(frmbook->SpeedButton16);
       }},
      {"删除选中 of books", ItemKind::Book, {"是否确定批量删除所选中的记录？"}, "请再次确认是否批量删除所选中的记录？",
       [] {
         frmbook->Show();
         test_support::Click(frmbook->SpeedButton20);
         test_support::Click(frmbook->SpeedButton17);
       }},
      {"期刊 删除", ItemKind::Periodical, {}, "是否确定删除期刊：《甲》？",
       [] {
         frmqiKan->Show();
         test_support::Click(frmqiKan->SpeedButton20);
         test_support::Click(frmqiKan->SpeedButton16);
       }},
      {"期刊 删除选中", ItemKind::Periodical, {"是否确定批量删除所选中的记录？"}, "请再次确认是否批量删除所选中的记录？",
       [] {
         frmqiKan->Show();
         test_support::Click(frmqiKan->SpeedButton20);
         test_support::Click(frmqiKan->SpeedButton17);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const shell::ItemTables& t = shell::TablesOf(road.kind);
    ShelveA1(road.kind);
    for (const QString& question : road.earlier) boxes.Expect(RequestKind::Message, question, Answer::Button(idYes));
    std::unique_ptr<test_support::OtherDesk> other;
    boxes.Expect(RequestKind::Message, [&](const Request& r) {
      EXPECT_TRUE(r.text.contains(QString::fromUtf8(road.last))) << r.text.toStdString();
      LendA1Elsewhere(road.kind, other);
      return Answer::Button(idYes);
    });
    boxes.Expect(RequestKind::Message, "本次操作没有保存：" + shell::NewLoanRefusal(road.kind), Answer::Button(idOK));
    road.go();
    if (other) EXPECT_EQ(other->Finish(), "");
    EXPECT_EQ(seen.Rows(QStringLiteral("select [%1],[在馆状态] from [%2]").arg(t.number, t.items)), QStringList{"A1|借出"});
    EXPECT_EQ(seen.Rows(QStringLiteral("select [读者索引] from [%1]").arg(t.loans)), QStringList{"R1"});
    EXPECT_EQ(seen.Rows(QStringLiteral("select count(*) from [%1]").arg(t.returns)), QStringList{"0"});
    for (const char* archive : {"书籍注销", "期刊注销"})
      EXPECT_EQ(seen.Rows(QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(archive))), QStringList{"0"});
    EXPECT_TRUE(boxes.Done());
  }
}

// A library whose return histories alone are older than this version (no 收款日期 nor 收款方式 in
// one of them) has charges 升级 will count as taken: a lent book waits for 升级, refused before
// the question, whichever history is older.
TEST_P(WithdrawalRoadsTest, AnOlderReturnHistoryAloneKeepsALentBookUntilTheUpgrade) {
  frmbook->Show();
  for (const char* returns : {"书籍归还清单", "期刊归还清单"}) {
    SCOPED_TRACE(returns);
    ShelveA1(ItemKind::Book);
    Exec("update [书籍资料] set [在馆状态]='借出'");
    Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期]) "
         "select 'R1',[ID],'2024-04-01','2024-05-01' from [书籍资料]");
    EXPECT_EQ(consistency.Broken(), QStringList());
    for (const char* column : {"收款日期", "收款方式"})
      db().Execute(QStringLiteral("alter table [%1] drop column [%2]").arg(QString::fromUtf8(returns), QString::fromUtf8(column)));
    test_support::Click(frmbook->SpeedButton20);
    boxes.Expect(RequestKind::Message, "数据库尚未升级", Answer::Button(idOK));
    test_support::Click(frmbook->SpeedButton16);
    EXPECT_TRUE(boxes.Done());
    EXPECT_EQ(seen.Rows("select [书籍编号] from [书籍资料]"), QStringList{"A1"});
    EXPECT_EQ(seen.Rows("select [读者索引] from [书籍借阅清单]"), QStringList{"R1"});
    EXPECT_EQ(seen.Rows("select count(*) from [书籍注销]"), QStringList{"0"});
    ASSERT_TRUE(shell::schema::UpgradeDatabase(db(), platform::ProgramDir()).ok);
  }
}

// F10 and F11, per copy and by count: the loan question answered at the look-up covers the loans
// there then. Another desk returns R1's copy and lends it to R2 before 确定: the question comes
// again; 否 leaves R2's loan and the item, 是 withdraws with R2's loan closed, its rent named in
// the last question and owed.
TEST_P(WithdrawalRoadsTest, ALoanMadeAfterTheLoanQuestionIsAskedAboutAgainAtConfirm) {
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态]) values ('R2','李四','普通读者','正常')");
  Exec("update [读者类型] set [书籍每日租金]=0.3,[期刊每日租金]=0.3 where [类型名称]='普通读者'");
  Application::Instance().CreateForm<shell::Tfrmlogin>();
  for (const int oneToOne : {1, 0}) {
    shell::frmlogin->OneToOneMode = oneToOne;
    for (const ItemKind kind : {ItemKind::Book, ItemKind::Periodical}) {
      for (const bool again : {false, true}) {
        SCOPED_TRACE(testing::Message() << (kind == ItemKind::Book ? "F10" : "F11") << (oneToOne ? " per copy" : " by count")
                                        << (again ? ", 是 again" : ", 否 again"));
        const shell::ItemTables& t = shell::TablesOf(kind);
        withdraw::TWithdrawDialog* dialog =
            kind == ItemKind::Book ? static_cast<withdraw::TWithdrawDialog*>(withdraw::frmbookZx) : withdraw::frmQikanZx;
        const QString noun = kind == ItemKind::Book ? QStringLiteral("书") : QStringLiteral("期刊");
        const QString lent = "此" + noun + "已经被借出！是否继续注销？";
        ShelveA1(kind);
        auto lendTo = [&](platform::db::Connection& desk, const char* reader) {
          desk.Execute(QStringLiteral("insert into [%1] ([读者索引],[%2],[借阅日期],[应还日期]) "
                                      "select ?,[ID],'2024-05-20','2024-06-19' from [%3] where [%4]='A1'")
                           .arg(t.loans, t.index, t.items, t.number),
                       {QString::fromUtf8(reader)});
        };
        lendTo(db(), "R1");
        Exec(QStringLiteral("update [%1] set [在馆状态]='借出',[馆内剩余]=0").arg(t.items));
        dialog->Show();
        boxes.Expect(RequestKind::Message, lent, Answer::Button(idYes));
        test_support::Enter(dialog->Edit1, "A1");
        ASSERT_TRUE(boxes.Done());
        {
          // The other desk: R1 brings the copy back, R2 takes it.
          platform::db::Connection desk;
          ASSERT_TRUE(test_support::OpenSecond(desk, db())) << desk.LastError().toStdString();
          desk.BeginTrans();
          desk.Execute(QStringLiteral("delete from [%1]").arg(t.loans));
          lendTo(desk, "R2");
          desk.CommitTrans();
        }
        boxes.Expect(RequestKind::Message, lent, Answer::Button(again ? idYes : idNo));
        if (again) {
          const QString whole = noun == QStringLiteral("书") ? QStringLiteral("书籍") : QStringLiteral("期刊");
          boxes.Expect(RequestKind::Message, "是否确定注销当前" + whole + "？\n读者【R2】应交￥0.30，将记为读者欠款。",
                       Answer::Button(idYes));
          boxes.Expect(RequestKind::Message, whole + "注销成功！\n读者【R2】应交￥0.30，已记为读者欠款", Answer::Button(idOK));
        }
        test_support::Click(dialog->BitBtn1);
        EXPECT_TRUE(boxes.Done());
        EXPECT_EQ(seen.Rows(QStringLiteral("select [读者索引] from [%1]").arg(t.loans)),
                  again ? QStringList() : QStringList{"R2"});
        EXPECT_EQ(seen.Rows(QStringLiteral("select [读者索引] from [%1]").arg(t.returns)),
                  again ? QStringList{"R2"} : QStringList());
        EXPECT_EQ(seen.Rows(QStringLiteral("select count(*) from [%1]").arg(t.items)), QStringList{again ? "0" : "1"});
        dialog->Close();
        Exec(QStringLiteral("delete from [%1]").arg(t.returns));
      }
    }
  }
}

// F10 on a number two books share: while the librarian picks one, another desk lends it to R2.
// The picked row shows it on the shelf, so no loan question comes at the look-up; at 确定 the
// loan is asked about, and 否 leaves R2's loan and the book.
TEST_P(WithdrawalRoadsTest, ALoanMadeWhileTheBookPickerIsOpenIsAskedAboutAtConfirm) {
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态]) values ('R2','李四','普通读者','正常')");
  Application::Instance().CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OneToOneMode = 1;
  ShelveA1(ItemKind::Book);
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[在馆状态],[藏书总量],[馆内剩余]) values ('A1','乙','在馆',1,1)");
  withdraw::frmbookZx->Show();
  boxes.ExpectModal("TfrmSelBook", [&](TForm& f) {
    auto& picker = static_cast<shell::TfrmSelBook&>(f);
    picker.DataSource1.GetDataSet()->Last();
    platform::db::Connection desk;
    EXPECT_TRUE(test_support::OpenSecond(desk, db())) << desk.LastError().toStdString();
    desk.BeginTrans();
    desk.Execute("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期]) "
                 "select 'R2',[ID],'2024-05-20','2024-06-19' from [书籍资料] where [书籍名称]='乙'");
    desk.Execute("update [书籍资料] set [在馆状态]='借出',[馆内剩余]=0 where [书籍名称]='乙'");
    desk.CommitTrans();
    test_support::Click(picker.SpeedButton1);
    return mrOk;
  });
  test_support::Enter(withdraw::frmbookZx->Edit1, "A1");
  ASSERT_TRUE(boxes.Done());
  ASSERT_EQ(withdraw::frmbookZx->Fields[0]->Text(), "乙");
  boxes.Expect(RequestKind::Message, "此书已经被借出！是否继续注销？", Answer::Button(idNo));
  test_support::Click(withdraw::frmbookZx->BitBtn1);
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(seen.Rows("select [读者索引] from [书籍借阅清单]"), QStringList{"R2"});
  EXPECT_EQ(seen.Rows("select count(*) from [书籍资料]"), QStringList{"2"});
  EXPECT_EQ(seen.Rows("select count(*) from [书籍注销]"), QStringList{"0"});
}

// 删除选中 of books and of periodicals names the loans it ends and what they leave owed in its
// first question, before anything is booked, as F10 does. Its default answer (a stray Enter)
// books nothing; 是 to both questions books what the first one named.
TEST_P(WithdrawalRoadsTest, DeleteMarkedNamesWhatItsLoansLeaveOwedBeforeBooking) {
  Exec("update [读者类型] set [书籍每日租金]=0.3,[期刊每日租金]=0.3 where [类型名称]='普通读者'");
  const struct Road {
    const char* name;
    ItemKind kind;
    std::function<void()> go;
  } roads[] = {
      {"books", ItemKind::Book,
       [] {
         frmbook->Show();
         test_support::Click(frmbook->SpeedButton20);
         test_support::Click(frmbook->SpeedButton17);
       }},
      {"periodicals", ItemKind::Periodical,
       [] {
         frmqiKan->Show();
         test_support::Click(frmqiKan->SpeedButton20);
         test_support::Click(frmqiKan->SpeedButton17);
       }},
  };
  const QString owing = QStringLiteral("\n读者【R1】应交￥0.30，将记为读者欠款。");
  for (const Road& road : roads) {
    for (const bool agree : {false, true}) {
      SCOPED_TRACE(testing::Message() << road.name << (agree ? ", 是" : ", Enter"));
      const shell::ItemTables& t = shell::TablesOf(road.kind);
      ShelveA1(road.kind);
      Exec(QStringLiteral("insert into [%1] ([读者索引],[%2],[借阅日期],[应还日期]) "
                          "select 'R1',[ID],'2024-05-20','2024-06-19' from [%3]")
               .arg(t.loans, t.index, t.items));
      Exec(QStringLiteral("update [%1] set [在馆状态]='借出',[馆内剩余]=0").arg(t.items));
      boxes.Expect(RequestKind::Message, [&](const Request& r) {
        EXPECT_TRUE(r.text.endsWith("是否确定批量删除所选中的记录？" + owing)) << r.text.toStdString();
        return Answer::Button(agree ? idYes : DefaultResult(r));
      });
      if (agree) {
        boxes.Expect(RequestKind::Message, [](const Request& r) {
          EXPECT_TRUE(r.text.contains("请再次确认是否批量删除所选中的记录？")) << r.text.toStdString();
          EXPECT_EQ(DefaultResult(r), idNo);
          return Answer::Button(idYes);
        });
        boxes.Expect(RequestKind::Message, "读者【R1】应交￥0.30，已记为读者欠款", Answer::Button(idOK));
      }
      road.go();
      EXPECT_TRUE(boxes.Done());
      EXPECT_EQ(seen.Rows(QStringLiteral("select [读者索引] from [%1]").arg(t.loans)),
                agree ? QStringList() : QStringList{"R1"});
      EXPECT_EQ(seen.Rows(QStringLiteral("select [读者索引],[租金金额] from [%1]").arg(t.returns)),
                agree ? QStringList{"R1|0.3"} : QStringList());
      EXPECT_EQ(seen.Rows(QStringLiteral("select count(*) from [%1]").arg(t.items)), QStringList{agree ? "0" : "1"});
      Exec(QStringLiteral("delete from [%1]").arg(t.returns));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, WithdrawalRoadsTest,
                         ::testing::Values(test_support::Engine::Embedded, test_support::Engine::Server),
                         test_support::EngineName);
