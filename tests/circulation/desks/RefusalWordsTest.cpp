// A write the database refuses for a reason of its own (here a key stored twice, as a unique index
// planted for the test makes it) is said in the system's words at every desk and money window:
// "本次操作没有保存：" and why, never the engine's English; and nothing of it is saved.
#include <functional>

#include "DeskFixture.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/LossFineList.h"
#include "circulation/readers/ReaderStatus.h"
#include "shell/ReturnHistoryCleanup.h"
#include "support/GridTyping.h"

namespace refusal_words {

using namespace platform::ui;

// Seeds readers, loans, returns, deposits and fines, plants unique indexes whose keys those rows
// already use, then drives one window after another into a write that hits them. Each road queues
// its expected boxes before the key or click that raises them, and afterwards the tables must read
// as they did before the first road. The roads share one database and two desk forms, and some go
// on from the state the road before left on screen, so their order matters.
class RefusalWords : public DeskTest {
 protected:
  // What every road below would change, as another desk reads it.
  QStringList Snapshot() {
    // One string per query, its rows joined with ；, so a failed comparison shows which table
    // moved. The order by clauses keep unchanged data reading the same each time; for the last two
    // tables a count is enough to show an added row.
    QStringList rows;
    for (const char* sql :
         {"select [读者编号],[押金金额] from [读者资料] order by [读者编号]",
          "select [读者索引],[书籍索引] from [书籍借阅清单] order by [序号]",
          "select [读者索引],[书籍索引],[收款日期] from [书籍归还清单] order by [序号]",
          "select [读者编号],[充押金额] from [读者充押金] order by [序号]",
          "select [读者编号],[罚款金额] from [丢失罚款] order by [读者编号]",
          "select count(*) from [罚款修改记录]", "select count(*) from [收入更正]"})
      rows << Rows(QString::fromUtf8(sql)).join(u';');
    return rows;
  }
  // A "提示" question whose text holds `part`, answered with `answer`.
  void ExpectQuestion(const QString& part, int answer = idYes) {
    // The lambda runs when the box opens, after this method has returned, so it holds its own
    // copies of part and answer.
    boxes.Expect(RequestKind::Message, [part, answer](const Request& r) {
      EXPECT_TRUE(r.text.contains(part)) << r.text.toStdString();
      return Answer::Button(answer);
    });
  }
};

TEST_P(RefusalWords, AWriteTheDatabaseRefusesIsSaidInTheSystemsWords) {
  // R1 holds ￥40 and has 三国演义 out since 05-10 (rent owed at return); R2 holds ￥50; R5 holds
  // ￥10 and owes ￥3 for a withdrawn book; R1 has a fine, its trace, and a return cleaned up
  // before.
  Exec("update [读者资料] set [押金金额]=40 where [读者编号]='R1'");
  Exec("update [读者资料] set [押金金额]=50 where [读者编号]='R2'");
  Exec("update [读者资料] set [押金金额]=10 where [读者编号]='R5'");
  // One deposit row per reader, equal to the balance just set. Repeating a reader here would make
  // the creation of probe3 fail.
  Exec("insert into [读者充押金] ([读者编号],[读者姓名],[充押金额],[备注]) values ('R1','张三',40,'办证押金'),"
       "('R2','李四',50,'办证押金'),('R5','钱七',10,'办证押金')");
  // With this row stored, lending B1 to R1 would give probe1 a second R1.
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期]) values ('R1',?,'2024-05-10','2024-06-09')",
       {BookId("B4")});
  Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[租金金额]) values "
       "('R1',?,'2024-04-20','2024-05-01',1)",
       {BookId("B2")});
  // 收款日期 is left unset, so these ￥3 are what the return desk later reports as owed by R5.
  Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[归还方式],[罚款金额]) values "
       "('R5',?,'2024-04-20','2024-05-02','注销',3)",
       {BookId("B3")});
  Exec("insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[收款日期]) values "
       "('R1','张三',6,'呐喊','2024-05-20','2024-05-20')");
  Exec("insert into [罚款修改记录] ([读者编号],[原罚款金额],[新罚款金额]) values ('R1',7,6)");
  Exec("insert into [收入更正] ([计入日期],[项目],[金额],[说明]) values ('2024-04-01','书籍租金',1,'旧数据清理')");
  // Each road's write meets a key already stored.
  for (const char* index : {"create unique index probe1 on [书籍借阅清单] ([读者索引])",
                            "create unique index probe2 on [书籍归还清单] ([读者索引])",
                            "create unique index probe3 on [读者充押金] ([读者编号])",
                            "create unique index probe4 on [罚款修改记录] ([读者编号])",
                            "create unique index probe5 on [收入更正] ([说明])"})
    Exec(QString::fromUtf8(index));
  // One sentence for every road and both engines: the refusal is always a duplicate key, whichever
  // index is hit.
  const QString said = QStringLiteral("本次操作没有保存：与已有的记录重复。");
  platform::db::Connection& db = shell::dm->ADOConnection1;
  auto& app = Application::Instance();
  auto* lend = app.CreateForm<circulation::desks::TfrmbookLend>();
  auto* back = app.CreateForm<circulation::desks::Tfrmbookreturn>();
  // The lambdas capture the locals by reference and run in the loop below, while those locals are
  // still alive.
  const struct {
    const char* road;
    std::function<void()> drive;  // up to the refusal, answered
  } roads[] = {
      {"书籍借阅 F5", [&] {
         lend->Show();
         test_support::Activate(lend);
         test_support::Scan("R1");
         test_support::Scan("B1");
         ExpectBox(said);
         test_support::Key(Qt::Key_F5);
         lend->Hide();
       }},
      {"书籍归还", [&] {
         back->Show();
         test_support::Activate(back);
         test_support::Scan("R1");
         test_support::Scan("B4");
         ExpectBox(said);
         test_support::Click(back->BitBtn1);
       }},
      {"书籍归还, 从押金里扣", [&] {
         // No scan here: the desk still shows R1 and B4, because the refused return just before
         // saved nothing. This road can't run without that one.
         ExpectQuestion("是否确定从读者押金中扣除租金罚款");
         ExpectBox(said);
         test_support::Click(back->SpeedButton2);
       }},
      {"欠款 taken from the deposit at the return desk", [&] {
         // Three boxes in turn. idNo is the answer that goes to the deposit, where ￥3 out of R5's
         // ￥10 would need a second R5 row under probe3; after the refusal the desk goes on and
         // says that R5 has no book out.
         ExpectQuestion("尚有欠款￥3.00未交", idNo);
         ExpectBox(said);
         ExpectBox("该读者还未借阅书籍！");
         test_support::Fill(back->Edit1, "R5");
         test_support::Key(Qt::Key_Return);
         back->Hide();
       }},
      {"充扣押金", [&] {
         circulation::readers::TfrmReaderCz* cz = circulation::readers::ReaderCzDialog();
         // The script is queued first because ShowModal doesn't return until the dialog ends. It
         // runs inside the dialog, queues the inner boxes itself, and its mrCancel closes the form
         // after the refusal.
         boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
           test_support::Enter(cz->Edit1, "R1");
           test_support::Click(cz->RadioButton1);
           test_support::Fill(cz->Edit4, "5");
           ExpectQuestion("是否确定充押金？\n充扣金额：￥5.00");
           ExpectBox(said);
           test_support::Click(cz->BitBtn1);
           return mrCancel;
         });
         cz->ShowModal();
       }},
      {"丢失罚款, 从押金里扣", [&] {
         circulation::readers::TfrmAddFk* fk = circulation::readers::AddFkDialog();
         fk->ClearEntry();
         boxes.ExpectModal("TfrmAddFk", [&](TForm&) {
           test_support::Enter(fk->Edit1, "R2");
           test_support::Fill(fk->Edit5, "4");
           test_support::Fill(fk->Edit6, "红楼梦");
           // ￥4 is well within R2's ￥50, so the deposit can cover it and the road gets as far as
           // the write.
           ExpectQuestion("是否确定从读者押金中扣除罚款￥4.00？");
           ExpectBox(said);
           test_support::Click(fk->Button1);
           return mrCancel;
         });
         fk->ShowModal();
       }},
      {"读者充押金管理 删除记录", [&] {
         auto* list = app.CreateForm<circulation::readers::TfrmReaderCzMan>(&db);
         list->SetManagement(true);
         list->Show();
         // Puts the query on R2's deposit, the row the button then acts on. A failed ASSERT leaves
         // only this lambda; the loop's checks still run.
         ASSERT_TRUE(list->ADOQuery1.Locate("读者编号", "R2"));
         ExpectQuestion("是否确定冲销第");
         ExpectBox(said);
         test_support::Click(list->ToolButton3);
         list->Hide();
       }},
      {"丢失罚款管理 删除(F6)", [&] {
         auto* fines = app.CreateForm<circulation::readers::Tfrmfk>(&db);
         fines->Show();
         ExpectQuestion("是否确定删除读者【张三】的罚款￥6.00？");
         ExpectBox(said);
         test_support::Click(fines->ToolButton2);
         // An amount typed over in the grid.
         fines->DBGridGx1->SetSelectedColumnIndex(4);
         test_support::GridType(fines->DBGridGx1, "5");
         // The refused delete left the fine at ￥6.00, so typing 5 asks about 6.00 to 5.00. Both
         // writes meet the trace row R1 already has under probe4.
         ExpectQuestion("是否确定将读者【张三】的罚款金额由￥6.00改为￥5.00？");
         ExpectBox(said);
         test_support::GridKey(fines->DBGridGx1, Qt::Key_Return);
         fines->Hide();
       }},
      {"读者退卡", [&] {
         auto* tk = app.CreateForm<circulation::readers::TfrmReaderTk>(&db);
         tk->Show();
         test_support::Enter(tk->Edit1, "R2");
         ExpectQuestion("是否确定当前读者退卡");
         ExpectBox(said);
         test_support::Click(tk->BitBtn1);
         tk->Hide();
       }},
      {"旧数据清理", [&] {
         auto* clear = app.CreateForm<shell::TfrmClear>();
         clear->Show();
         // A range of one day: it takes in R1's return of 2024-05-01 with its rent of 1 and leaves
         // out R5's of 2024-05-02.
         clear->DateTimePicker1->SetDate(QDate(2024, 5, 1));
         clear->DateTimePicker2->SetDate(QDate(2024, 5, 1));
         test_support::Click(clear->CheckBox1);
         ExpectQuestion("是否确定清理书籍归还记录？");
         ExpectBox(said);
         test_support::Click(clear->BitBtn1);
         clear->Hide();
       }},
  };
  // Taken once, after the seeding. No road may change anything, so the same snapshot serves them
  // all, and a road that did save something would fail the later ones too.
  const QStringList before = Snapshot();
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    r.drive();
    // A box still pending means the road never reached its refusal or skipped a question.
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(Snapshot(), before);
  }
  // The bound matches probe1 to probe5 above; another index needs a higher one.
  for (int i = 1; i <= 5; ++i) Exec(QStringLiteral("drop index probe%1").arg(i));
}

BOTH_ENGINES(RefusalWords);

}  // namespace refusal_words
