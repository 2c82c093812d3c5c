// Two desks on one reader's money at once, on the server: another program acts first and holds
// what it wrote while the librarian acts through the window; then it commits, and the rows show
// that every check held against what the other desk left.
#include <QTest>

#include <functional>

#include "circulation/readers/AddReader.h"
#include "circulation/readers/Deductions.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/LossFineList.h"
#include "circulation/readers/Deposits.h"
#include "circulation/readers/Reader.h"
#include "circulation/readers/ReaderCommands.h"
#include "circulation/readers/ReaderStatus.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/LibraryRules.h"
#include "ReadersFixture.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/Rows.h"
#include "support/OtherDesk.h"

using namespace platform::ui;
using namespace circulation::readers;

// Readable failure output of texts and lists.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace {

// The sign of the amount gives the direction: -30 takes ¥30 out of the deposit, 10 pays ¥10 in.
// Name and type are fixed to those of the fixture's R2, so another reader number would get a row
// with the wrong name. The 退卡 road finds the other desk's row in the ledger by this memo.
DepositMovement Moving(const QString& reader, double amount) {
  DepositMovement m;
  m.readerNumber = reader;
  m.readerName = QStringLiteral("李四");
  m.readerType = QStringLiteral("教师");
  m.amount = platform::db::Money::FromDouble(amount);
  m.memo = QStringLiteral("另一服务台");
  m.operatorName = QStringLiteral("小李");
  return m;
}

}  // namespace

// Works on one reader, R2, who starts each road with a ¥50 deposit and one ledger row of ¥50. The
// librarian's side runs on the fixture's `connection`; the other desk opens its own from
// `settings`. The rule behind every road is that 押金金额 equals the sum of the reader's 充押金额 rows, so
// rows planted by hand must change both together.
class TwoDesksMoneyTest : public test_support::OnEngines<ReadersOnTheDay> {
 protected:
  // Answers every question Yes and every notice OK, keeping what they said.
  void AnswerAll() {
    // A standing answer, not a script of expected boxes: how many messages a road brings and in
    // what order is left open here, and their texts are checked afterwards through Said().
    boxes.Allow(RequestKind::Message, Answer::Button(idYes));
  }
  // Returns the messages of the whole test so far, oldest first, so a caller who wants one road's
  // messages must cut off the earlier ones. Requests of other kinds, such as modal forms, are left
  // out.
  QStringList Said() {
    QStringList said;
    for (const Request& r : boxes.Requests())
      if (r.kind == RequestKind::Message) said << r.text;
    return said;
  }
  // Gives the stored text. Callers compare it as a number, so that the way an engine writes 50 or
  // 50.00 doesn't matter.
  QString Balance(const QString& number) {
    return Value("select [押金金额] from [读者资料] where [读者编号]='" + number + "'");
  }
  // Top-ups are positive and deductions negative, so the plain sum is what the balance must be.
  // After 退卡 there is no balance left to compare, which is why the loop first counts the reader's
  // row.
  QString Ledger(const QString& number) {
    return Value("select sum([充押金额]) from [读者充押金] where [读者编号]='" + number + "'");
  }
  // R2's deduction of an owed charge (the rent of a lost 西游记), tied to its return row.
  qint64 OwedDeduction() {
    connection.Execute("insert into [书籍资料] ([书籍编号],[书籍名称],[藏书总量],[馆内剩余],[在馆状态]) "
                       "values ('B2','西游记',1,1,'在馆')");
    // 50 - 11.5 = 38.5, the same as the ledger will sum to once the -11.5 row below is in.
    connection.Execute("update [读者资料] set [押金金额]=38.5 where [读者编号]='R2'");
    connection.Execute("insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[充值日期],[备注],[扣款对象]) "
                       "values ('R2','李四','教师',-11.5,'2024-05-20','欠款：《西游记》丢失','欠款')");
    // The row just inserted has the highest 序号, as the other desk starts only after the road's
    // `before` has run.
    const qint64 serial = Value("select max([序号]) from [读者充押金]").toLongLong();
    // The select writes one return row for each book on file, so it counts on 西游记 being the only
    // one. 押金序号 ties the row to the deduction; a reversal has to clear that tie along with the
    // payment.
    connection.Execute("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[归还方式],[罚款金额],"
                       "[租金金额],[收款日期],[收款方式],[押金序号]) select 'R2',[ID],'2024-04-01','2024-05-20','丢失',"
                       "11.5,0,'2024-05-20','押金',? from [书籍资料]",
                       {serial});
    consistency.Planted();
    return serial;
  }
  // A loss fine of R2 paid by a ¥4 deduction.
  qint64 FinePaidFromTheDeposit() {
    // 50 - 4 = 46, matched by the -4 ledger row that follows.
    connection.Execute("update [读者资料] set [押金金额]=46 where [读者编号]='R2'");
    connection.Execute("insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[充值日期],[备注],[扣款对象]) "
                       "values ('R2','李四','教师',-4,'2024-05-20','丢失罚款,书名:红楼梦','丢失罚款')");
    const qint64 serial = Value("select max([序号]) from [读者充押金]").toLongLong();
    // 押金序号 holds the deduction's number; the other desk later deletes the fine by that same
    // number.
    connection.Execute("insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[押金序号]) "
                       "values ('R2','李四',4,'红楼梦','2024-05-20',?)",
                       {serial});
    consistency.Planted();
    return serial;
  }
  void DepositDialog(bool deduct, const QString& amount) {
    TfrmReaderCz* cz = ReaderCzDialog();
    // The script has to be in place before ShowModal, which runs it while the dialog is open. It
    // ends with mrCancel, so the dialog closes whether the amount was booked or refused.
    boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
      test_support::Enter(cz->Edit1, "R2");
      // The amount is typed without a sign in both cases; the radio button alone decides between
      // deducting and topping up.
      test_support::Click(deduct ? cz->RadioButton2 : cz->RadioButton1);
      test_support::Fill(cz->Edit4, amount);
      test_support::Click(cz->BitBtn1);
      return mrCancel;
    });
    cz->ShowModal();
  }
};

// Each road: what the other desk does first and holds, what the librarian then does through the
// window, what the window says last, and the rows both leave behind.
TEST_P(TwoDesksMoneyTest, EveryCheckHoldsAgainstWhatTheOtherDeskLeft) {
  // `before` runs first and its result is handed to the three later steps; roads that plant
  // nothing return 0. `other` returns a refusal text, empty when its work went through.
  struct Road {
    const char* name;
    std::function<qint64()> before;  // rows the road needs; a movement's 序号
    std::function<QString(platform::db::Connection&, qint64)> other;
    std::function<void(qint64)> librarian;
    QString said;  // the window's last words ("" : any)
    std::function<void(qint64)> check;
  };
  // Each road gives the librarian something that was allowed before the other desk acted. With ¥50
  // on deposit a deduction of 30 fits, but after the other desk's -30 only 20 is left and it must
  // be refused. Two top-ups must add up: 50 + 10 + 5 = 65, where a lost write would leave 55 or
  // 60.
  const Road roads[] = {
      {"reversing a deduction twice", [&] { return OwedDeduction(); },
       [](platform::db::Connection& db, qint64 serial) { return ReverseDepositMovement(db, serial); },
       [&](qint64 serial) {
         auto* list = Application::Instance().CreateForm<TfrmReaderCzMan>(&connection);
         list->SetManagement(true);
         list->Show();
         // An ASSERT inside one of these lambdas leaves only the lambda; the loop still finishes
         // the other desk and runs the road's check.
         ASSERT_TRUE(list->ADOQuery1.Locate("序号", serial));
         test_support::Click(list->ToolButton3);
       },
       "此记录已经冲销！",
       [&](qint64) {
         EXPECT_EQ(Value("select count(*) from [读者充押金] where [备注] like '冲销%'"), "1");
         // 38.5 + 11.5 = 50. A second reversal would have made it 61.5.
         EXPECT_EQ(Balance("R2").toDouble(), 50);
         // Both columns are empty, so the charge counts as owed again.
         EXPECT_EQ(seen.Rows("select [收款日期],[押金序号] from [书籍归还清单]"), QStringList{"|"});
       }},
      {"deleting a fine paid from the deposit twice (F6)", [&] { return FinePaidFromTheDeposit(); },
       [](platform::db::Connection& db, qint64 serial) {
         // The other desk does both halves of deleting a fine, giving the money back and removing
         // the fine row, and holds them together.
         const QString refusal = ReverseDepositMovement(db, serial, true);
         db.Execute("delete from [丢失罚款] where [押金序号]=?", {serial});
         return refusal;
       },
       [&](qint64) {
         auto* fines = Application::Instance().CreateForm<Tfrmfk>(&connection);
         fines->Show();
         // The window must still list the fine at this point, otherwise the click would have no
         // row to act on and the road would prove nothing.
         ASSERT_EQ(fines->ADOQuery1.RecordCount(), 1);
         test_support::Click(fines->ToolButton2);
       },
       "",
       [&](qint64) {
         EXPECT_EQ(Value("select count(*) from [读者充押金] where [备注] like '冲销%'"), "1");
         EXPECT_EQ(Value("select count(*) from [丢失罚款]"), "0");
         // 46 + 4 = 50; giving the fine back twice would show 54.
         EXPECT_EQ(Balance("R2").toDouble(), 50);
       }},
      {"a deduction over what the other desk left", [] { return 0; },
       [](platform::db::Connection& db, qint64) { return BookDepositChange(db, Moving("R2", -30)); },
       [&](qint64) { DepositDialog(true, "30"); }, "扣除金额大于押金余额，不能扣除！",
       [&](qint64) { EXPECT_EQ(Balance("R2").toDouble(), 20); }},
      {"two top-ups", [] { return 0; },
       [](platform::db::Connection& db, qint64) { return BookDepositChange(db, Moving("R2", 10)); },
       [&](qint64) { DepositDialog(false, "5"); }, "操作成功！",
       [&](qint64) { EXPECT_EQ(Balance("R2").toDouble(), 65); }},
      {"a loss fine from the deposit over what the other desk left", [] { return 0; },
       [](platform::db::Connection& db, qint64) { return BookDepositChange(db, Moving("R2", -30)); },
       [&](qint64) {
         TfrmAddFk* fk = AddFkDialog();
         fk->ClearEntry();
         boxes.ExpectModal("TfrmAddFk", [&](TForm&) {
           test_support::Enter(fk->Edit1, "R2");
           test_support::Fill(fk->Edit5, "40");
           test_support::Fill(fk->Edit6, "红楼梦");
           // Button1 pays the fine from the deposit. 40 fits the original 50 but not the 20 the
           // other desk leaves.
           test_support::Click(fk->Button1);
           return mrCancel;
         });
         fk->ShowModal();
       },
       "扣除金额大于押金余额，不能扣除！",
       [&](qint64) {
         // The refusal must cover both writes: no fine row without its deduction, and no deduction
         // without its fine.
         EXPECT_EQ(Value("select count(*) from [丢失罚款]"), "0");
         EXPECT_EQ(Balance("R2").toDouble(), 20);
       }},
      {"taking an owed charge from the deposit the other desk took in cash",
       [&] {
         const qint64 serial = OwedDeduction();
         // Owed again, as after a reversal.
         connection.Execute("update [书籍归还清单] set [收款日期]=null,[收款方式]=null,[押金序号]=null");
         // The ledger now reads 50 - 11.5 + 11.5, so the balance goes back from 38.5 to 50.
         connection.Execute("update [读者资料] set [押金金额]=50 where [读者编号]='R2'");
         connection.Execute("insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[备注]) values "
                            "('R2','李四','教师',11.5,?)",
                            {QStringLiteral("冲销第%1号记录").arg(serial)});
         consistency.Planted();
         return serial;
       },
       [](platform::db::Connection& db, qint64) {
         // Exactly one charge must be marked. Any other count becomes a text, which makes Finish()
         // non-empty and fails the road.
         return shell::MarkChargesTaken(db, shell::OwedCharges(db, "R2"), QStringLiteral("现金")) == 1
                    ? QString()
                    : QStringLiteral("nothing owed");
       },
       [&](qint64) {
         // What every desk calls once the librarian answers 否 (from the deposit) to its offer.
         const std::vector<shell::OwedCharge> owed = shell::OwedCharges(connection, "R2");
         // The list is read while the other desk still holds its payment, so it shows the charge
         // as owed. TakeOwedCharges therefore gets an outdated list and has to check the rows
         // again itself.
         ASSERT_EQ(owed.size(), 1u);
         Warn(TakeOwedCharges(connection, Moving("R2", 0), owed, true));
       },
       "欠款已经收取过了，请重新查询读者！",
       [&](qint64) {
         // Paid in cash and tied to no deposit movement: the other desk's payment stands.
         EXPECT_EQ(seen.Rows("select [收款方式],[押金序号] from [书籍归还清单]"), QStringList{"现金|"});
         EXPECT_EQ(Balance("R2").toDouble(), 50);
       }},
      {"退卡 while the other desk tops up", [] { return 0; },
       [](platform::db::Connection& db, qint64) { return BookDepositChange(db, Moving("R2", 10)); },
       [&](qint64) {
         auto* tk = Application::Instance().CreateForm<TfrmReaderTk>(&connection);
         tk->Show();
         test_support::Enter(tk->Edit1, "R2");
         test_support::Click(tk->BitBtn1);
       },
       "读者退卡成功！",
       [&](qint64) {
         EXPECT_EQ(Value("select count(*) from [读者资料] where [读者编号]='R2'"), "0");
         // The refund is 50 + 10 = 60, so the top-up made meanwhile is paid out too and the ledger
         // of the departed reader ends at zero.
         EXPECT_EQ(seen.Rows("select [充押金额],[备注] from [读者充押金] where [读者编号]='R2' order by [序号]"),
                   (QStringList{"50|办证押金", "10|另一服务台", "-60|退卡退还押金"}));
       }},
      {"a balance typed in the reader form while the other desk tops up", [] { return 0; },
       [](platform::db::Connection& db, qint64) { return BookDepositChange(db, Moving("R2", 10)); },
       [&](qint64) {
         ASSERT_TRUE(frmreader->ADOQuery1.Locate("读者编号", "R2"));
         boxes.ExpectModal("TfrmAddreader", [](TForm&) {
           TfrmAddreader* f = frmAddreader;
           f->DBEdit6->SetFocus();
           f->DBEdit6->SetText("80");
           // Setting the text from code isn't typing: the data link is told of the change, and the
           // pending text is then passed on before the button is pressed.
           f->DBEdit6->DataLink().Modified();
           f->DBEdit6->CommitPending();
           test_support::Click(f->BitBtn1);
           return mrCancel;
         });
         test_support::Click(frmreader->SpeedButton15);
       },
       "此读者的押金已被其他操作改为￥60.00，请关闭后重新打开读者资料再修改！",
       [&](qint64) { EXPECT_EQ(Balance("R2").toDouble(), 60); }},
  };
  AnswerAll();
  // These forms serve all roads; the last one starts from the list in frmreader.
  CreateLongLivedForms(&connection);
  frmreader->Show();
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const qint64 serial = road.before();
    // The lambda refers to `road` and `serial`, which are declared earlier and so outlive the
    // other desk.
    test_support::OtherDesk other(settings, [&](platform::db::Connection& db) { return road.other(db, serial); });
    ASSERT_TRUE(other.Holding()) << other.Finish();
    // Said() keeps growing over the roads, so this count marks where the current road's messages
    // begin.
    const qsizetype asked = Said().size();
    road.librarian(serial);
    EXPECT_EQ(other.Finish(), "");
    const QStringList said = Said().mid(asked);
    ASSERT_FALSE(said.isEmpty());
    // Only the last message is compared, since questions answered Yes may come before it.
    if (!road.said.isEmpty()) EXPECT_EQ(said.back(), road.said) << said.join(" / ").toStdString();
    road.check(serial);
    // Whatever both did, each balance is its ledger.
    for (const QString reader : {"R1", "R2"})
      if (Value("select count(*) from [读者资料] where [读者编号]='" + reader + "'") == "1")
        EXPECT_EQ(Balance(reader).toDouble(), Ledger(reader).toDouble()) << reader.toStdString();
    // The next road starts from the fixture's R2.
    connection.Execute("delete from [读者充押金] where [读者编号]='R2'");
    connection.Execute("delete from [丢失罚款]");
    connection.Execute("delete from [书籍归还清单]");
    connection.Execute("delete from [书籍资料]");
    // After 退卡 the row is already gone and this deletes nothing; in either case the insert below
    // meets no second R2.
    connection.Execute("delete from [读者资料] where [读者编号]='R2'");
    connection.Execute("insert into [读者资料] ([读者编号],[读者姓名],[拼音],[读者性别],[读者类型],[押金金额],"
                       "[读者状态],[无限制],[截止日期],[借阅次数]) values "
                       "('R2','李四','LS','女','教师',50,'正常','是','2020-01-01',2)");
    // The opening row of 50 matches the balance just inserted; without it the next road would
    // start with a ledger that doesn't add up.
    connection.Execute("insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[备注]) values "
                       "('R2','李四','教师',50,'办证押金')");
    // R2 was replaced behind the list's back, so the query is reopened for the next road to find
    // the new row.
    frmreader->ADOQuery1.Close();
    frmreader->ADOQuery1.Open();
    consistency.Planted();
  }
}

// Server only: the roads need a second connection that holds its writes while the first one works.
INSTANTIATE_TEST_SUITE_P(Server, TwoDesksMoneyTest, ::testing::Values(test_support::Engine::Server),
                         test_support::EngineName);
