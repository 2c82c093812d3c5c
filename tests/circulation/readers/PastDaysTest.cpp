// A day that is over reads the same in 资金汇总 whatever is undone later: a loss fine counts on
// the day its money is taken, and deleting it, changing its amount or reversing a deduction for
// owed charges on a later day shows the money going back on that later day. Driven through the
// fine dialog, 丢失罚款管理 and 读者充押金管理; the figures read through a second connection.
#include "ReadersFixture.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/Deposits.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/LossFineList.h"
#include "platform/ui/Application.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/GridTyping.h"

#include <QTest>

using namespace circulation::readers;
using namespace platform::ui;

namespace {
const QDate kTaken(2024, 5, 20), kUndone(2024, 5, 22);
}  // namespace

class PastDaysTest : public test_support::OnEngines<ReadersOnTheDay> {
 protected:
  // 资金汇总 of one day as another desk reads it: fines|rent|loss fines.
  QString Day(const QDate& day) {
    platform::db::Connection second;
    if (!test_support::OpenSecond(second, connection)) return QStringLiteral("second connection: ") + second.LastError();
    const shell::PeriodIncome i = shell::IncomeOfPeriod(second, day, day);
    return QStringLiteral("%1|%2|%3")
        .arg(QString::number(i.Fines().ToDouble()), QString::number(i.Rent().ToDouble()),
             QString::number(i.lossFine.ToDouble()));
  }
  Tfrmfk* FineList() {
    auto* fines = frmfk ? frmfk : Application::Instance().CreateForm<Tfrmfk>(&connection);
    fines->Show();
    fines->ToolButton3Click();
    return fines;
  }
  TfrmReaderCzMan* Movements() {
    if (!frmReaderCzMan) Application::Instance().CreateForm<TfrmReaderCzMan>(&connection);
    frmReaderCzMan->SetManagement(true);
    frmReaderCzMan->Show();
    frmReaderCzMan->ToolButton1Click();
    return frmReaderCzMan;
  }
  // F12 records a fine of ¥4.00 for the book `title` (none when empty), dated by the librarian
  // `dated`, in cash or from the deposit.
  void RecordFine(const QDate& dated, bool fromDeposit, const QString& title = QStringLiteral("红楼梦")) {
    TfrmAddFk* fk = AddFkDialog();
    fk->ClearEntry();
    boxes.ExpectModal("TfrmAddFk", [&](TForm&) {
      test_support::Enter(fk->Edit1, "R1");
      test_support::Fill(fk->Edit5, "4");
      test_support::Fill(fk->Edit6, title);
      fk->DateTimePicker1->SetDate(dated);
      test_support::Click(fromDeposit ? static_cast<QWidget*>(fk->Button1) : static_cast<QWidget*>(fk->BitBtn1));
      return fk->ModalResult();
    });
    if (fromDeposit)
      boxes.Expect(RequestKind::Message, "是否确定从读者押金中扣除罚款￥4.00？", Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
    fk->ShowModal();
  }
};

// Recorded on 05-20 though dated 05-01, then undone on 05-22: 05-01 never counts it, 05-20 keeps
// it, 05-22 shows it going back; every undo is asked for, said when done and traced, and the
// correction says what was undone.
TEST_P(PastDaysTest, ALossFineCountsOnItsDayAndItsUndoOnTheDayOfTheUndo) {
  const QString cashDeletion = "是否确定删除读者【张三】的罚款￥4.00？\n删除将记入罚款修改记录，这笔收入在今天的资金汇总中退回。",
                change = "是否确定将读者【张三】的罚款金额由￥4.00改为￥1.00？";
  const struct {
    const char* name;
    bool fromDeposit;
    bool change;  // typed over to ¥1.00 instead of deleted
    const char* title;
    QString question;
    const char* done;       // what a deletion says when it is done
    const char* undoneDay;  // 资金汇总 of 05-22
    const char* traced;     // 罚款修改记录: before|after
    const char* note;       // 收入更正's 说明
  } cases[] = {
      {"cash, deleted", false, false, "红楼梦", cashDeletion, "删除成功！", "0|0|-4", "4|", "删除丢失罚款《红楼梦》"},
      {"from the deposit, deleted", true, false, "红楼梦",
       "此罚款是从读者押金中扣除的，删除后扣款￥4.00将退回押金。\n是否确定删除？",
       "删除成功！扣款￥4.00已退回读者【张三】的押金。", "0|0|-4", "4|", "删除丢失罚款《红楼梦》"},
      {"cash, changed", false, true, "红楼梦", change, "", "0|0|-3", "4|1", "修改丢失罚款《红楼梦》的金额"},
      {"no book, deleted", false, false, "", cashDeletion, "删除成功！", "0|0|-4", "4|", "删除丢失罚款"},
      {"no book, changed", false, true, "", change, "", "0|0|-3", "4|1", "修改丢失罚款的金额"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::clock::SetToday(kTaken);
    RecordFine(QDate(2024, 5, 1), c.fromDeposit, QString::fromUtf8(c.title));
    EXPECT_EQ(Day(QDate(2024, 5, 1)), "0|0|0");
    EXPECT_EQ(Day(kTaken), "0|0|4");
    EXPECT_EQ(seen.Rows("select [罚款日期],[收款日期] from [丢失罚款]"), QStringList{"2024-05-01|2024-05-20"});

    platform::clock::SetToday(kUndone);
    Tfrmfk* fines = FineList();
    ASSERT_EQ(fines->ADOQuery1.RecordCount(), 1);
    if (c.change) {
      fines->DBGridGx1->SetSelectedColumnIndex(4);  // 罚款金额
      test_support::GridType(fines->DBGridGx1, "1");
      boxes.Expect(RequestKind::Message, c.question, Answer::Button(idYes));
      test_support::GridKey(fines->DBGridGx1, Qt::Key_Return);
    } else {
      boxes.Expect(RequestKind::Message, c.question, Answer::Button(idYes));
      boxes.Expect(RequestKind::Message, QString::fromUtf8(c.done), Answer::Button(idOK));
      test_support::Click(fines->ToolButton2);
    }
    EXPECT_EQ(Day(kTaken), "0|0|4");
    EXPECT_EQ(Day(kUndone), QString::fromUtf8(c.undoneDay));
    EXPECT_EQ(seen.Rows("select [原罚款金额],[新罚款金额] from [罚款修改记录]"), QStringList{QString::fromUtf8(c.traced)});
    EXPECT_EQ(seen.Rows("select distinct [说明] from [收入更正]"), QStringList{QString::fromUtf8(c.note)});
    EXPECT_EQ(Balance("R1"), "10");
    fines->Hide();
    connection.Execute("delete from [丢失罚款]");
    connection.Execute("delete from [罚款修改记录]");
    connection.Execute("delete from [收入更正]");
  }
}

// A deduction that paid owed charges, reversed two days later: the day it took them keeps them;
// the day of the reversal shows them going back, and the charges are owed again. The question
// says what the reversal books, and the end says what is owed again. Books and periodicals.
TEST_P(PastDaysTest, AReversedDeductionLeavesTheDayItTookAlone) {
  const struct {
    const char *items, *title, *returns, *index;
  } kinds[] = {{"书籍资料", "书籍名称", "书籍归还清单", "书籍索引"}, {"期刊资料", "期刊名称", "期刊归还清单", "期刊索引"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.returns);
    platform::clock::SetToday(kTaken);
    const QString returns = QString::fromUtf8(k.returns);
    connection.Execute(QStringLiteral("insert into [%1] ([%2]) values ('西游记')").arg(QString::fromUtf8(k.items), QString::fromUtf8(k.title)));
    connection.Execute(QStringLiteral("insert into [%1] ([读者索引],[%2],[借阅日期],[归还日期],[归还方式],[罚款金额],[租金金额]) "
                                      "select 'R2',max([ID]),'2024-04-01','2024-05-10','注销',3,0.4 from [%3]")
                           .arg(returns, QString::fromUtf8(k.index), QString::fromUtf8(k.items)));
    ASSERT_EQ(TakeWhatR2OwesFromTheDeposit(), "");
    EXPECT_EQ(Day(kTaken), "3|0.4|0");
    const QString serial = Value("select max([序号]) from [读者充押金]");

    platform::clock::SetToday(kUndone);
    TfrmReaderCzMan* list = Movements();
    ASSERT_TRUE(list->ADOQuery1.Locate("序号", serial.toInt()));
    boxes.Expect(RequestKind::Message,
                 "此记录不会被删除，而是以今天的日期记入一笔冲销记录：\n￥3.40退回读者【李四】的押金。\n"
                 "所缴的欠款重新成为欠款，借还台查到此读者时将再次收取。\n是否确定冲销第" + serial + "号记录？",
                 Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, "冲销成功！￥3.40已退回押金，以下欠款重新待收：\n《西游记》注销",
                 Answer::Button(idOK));
    test_support::Click(list->ToolButton3);
    EXPECT_EQ(Day(kTaken), "3|0.4|0");
    EXPECT_EQ(Day(kUndone), "-3|-0.4|0");
    EXPECT_EQ(seen.Rows(QStringLiteral("select [收款日期],[押金序号] from [%1]").arg(returns)), QStringList{"|"});
    EXPECT_EQ(Balance("R2"), "50");
    EXPECT_EQ(shell::OwedCharges(connection, "R2").size(), 1u);
    list->Hide();
    connection.Execute(QStringLiteral("delete from [%1]").arg(returns));
    connection.Execute("delete from [收入更正]");
  }
}

// Two undos on one later day, a whole-yuan loss fine deleted and a deduction for part-yuan
// charges reversed: each item of both days reads in full (the walk met the ¥0.20 of a periodical
// read as nothing beside a ¥21.00 fine).
TEST_P(PastDaysTest, UndosOfWholeAndPartYuanOnOneDayEachReadInFull) {
  platform::clock::SetToday(kTaken);
  RecordFine(kTaken, false);
  connection.Execute("insert into [书籍资料] ([书籍名称]) values ('西游记')");
  connection.Execute("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[归还方式],[罚款金额],[租金金额]) "
                     "select 'R2',max([ID]),'2024-04-01','2024-05-10','注销',3,0.4 from [书籍资料]");
  ASSERT_EQ(TakeWhatR2OwesFromTheDeposit(), "");
  const QString serial = Value("select max([序号]) from [读者充押金]");

  platform::clock::SetToday(kUndone);
  Tfrmfk* fines = FineList();
  ASSERT_EQ(fines->ADOQuery1.RecordCount(), 1);
  boxes.Expect(RequestKind::Message,
               "是否确定删除读者【张三】的罚款￥4.00？\n删除将记入罚款修改记录，这笔收入在今天的资金汇总中退回。",
               Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "删除成功！", Answer::Button(idOK));
  test_support::Click(fines->ToolButton2);
  fines->Hide();
  TfrmReaderCzMan* list = Movements();
  ASSERT_TRUE(list->ADOQuery1.Locate("序号", serial.toInt()));
  boxes.Expect(RequestKind::Message,
               "此记录不会被删除，而是以今天的日期记入一笔冲销记录：\n￥3.40退回读者【李四】的押金。\n"
               "所缴的欠款重新成为欠款，借还台查到此读者时将再次收取。\n是否确定冲销第" + serial + "号记录？",
               Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "冲销成功！￥3.40已退回押金，以下欠款重新待收：\n《西游记》注销", Answer::Button(idOK));
  test_support::Click(list->ToolButton3);
  list->Hide();
  EXPECT_EQ(Day(kTaken), "3|0.4|4");
  EXPECT_EQ(Day(kUndone), "-3|-0.4|-4");
}

// 丢失罚款管理's F6 on a fine another desk deleted since the list was read says so in words.
TEST_P(PastDaysTest, DeletingAFineAnotherDeskDeletedSaysSo) {
  connection.Execute("insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[收款日期]) values "
                     "('R2','李四',7,'西游记','2024-05-20','2024-05-20')");
  Tfrmfk* fines = FineList();
  ASSERT_EQ(fines->ADOQuery1.RecordCount(), 1);
  platform::db::Connection other;
  ASSERT_TRUE(test_support::OpenSecond(other, connection));
  other.Execute("delete from [丢失罚款]");
  boxes.Expect(RequestKind::Message,
               "是否确定删除读者【李四】的罚款￥7.00？\n删除将记入罚款修改记录，这笔收入在今天的资金汇总中退回。",
               Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "此罚款已被其他操作员删除，请刷新列表！", Answer::Button(idOK));
  test_support::Click(fines->ToolButton2);
  EXPECT_EQ(seen.Rows("select count(*) from [罚款修改记录]"), QStringList{"0"});
}

// Two programs show 丢失罚款管理; desk A changes or deletes a fine, then the librarian at desk B,
// her list not read again, changes or deletes the same fine: refused, as the fine is no longer
// what she saw, and the day it counted keeps what it read. Her list then shows what is stored.
TEST_P(PastDaysTest, AFineChangedAtAnotherDeskIsNotCorrectedFromAStaleList) {
  const QString changed = QStringLiteral("此罚款已被其他操作员修改，请刷新列表！"),
                deleted = QStringLiteral("此罚款已被其他操作员删除，请刷新列表！");
  const struct {
    const char* name;
    bool otherDeletes;  // desk A: F6, else 20 -> 18
    bool staleDeletes;  // desk B: F6, else 20 -> 15
    QString said;
    QStringList stored, traced;
    const char* undoneDay;  // 资金汇总 of 05-22
  } cases[] = {
      {"changed, then changed from the stale list", false, false, changed, {"18"}, {"20|18"}, "0|0|-2"},
      {"changed, then deleted from the stale list", false, true, changed, {"18"}, {"20|18"}, "0|0|-2"},
      {"deleted, then changed from the stale list", true, false, deleted, {}, {"20|"}, "0|0|-20"},
      {"deleted, then deleted from the stale list", true, true, deleted, {}, {"20|"}, "0|0|-20"},
  };
  platform::db::Connection other;
  ASSERT_TRUE(test_support::OpenSecond(other, connection));
  // Each answered 是, then what the window says last ("": nothing).
  const auto change = [&](Tfrmfk* fines, const char* amount, const QString& question, const QString& said) {
    fines->DBGridGx1->SetSelectedColumnIndex(4);  // 罚款金额
    test_support::GridType(fines->DBGridGx1, QString::fromUtf8(amount));
    boxes.Expect(RequestKind::Message, question, Answer::Button(idYes));
    if (!said.isEmpty()) boxes.Expect(RequestKind::Message, said, Answer::Button(idOK));
    test_support::GridKey(fines->DBGridGx1, Qt::Key_Return);
  };
  const auto remove = [&](Tfrmfk* fines, const QString& said) {
    boxes.Expect(RequestKind::Message,
                 "是否确定删除读者【张三】的罚款￥20.00？\n删除将记入罚款修改记录，这笔收入在今天的资金汇总中退回。",
                 Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, said.isEmpty() ? QStringLiteral("删除成功！") : said, Answer::Button(idOK));
    test_support::Click(fines->ToolButton2);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connection.Execute("insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[收款日期]) values "
                       "('R1','张三',20,'红楼梦','2024-05-20','2024-05-20')");
    platform::clock::SetToday(kUndone);
    auto* stale = Application::Instance().CreateForm<Tfrmfk>(&connection);
    stale->Show();
    auto* deskA = Application::Instance().CreateForm<Tfrmfk>(&other);
    deskA->Show();
    ASSERT_EQ(stale->ADOQuery1.RecordCount(), 1);
    if (c.otherDeletes) remove(deskA, {});
    else change(deskA, "18", "是否确定将读者【张三】的罚款金额由￥20.00改为￥18.00？", {});
    if (c.staleDeletes) remove(stale, c.said);
    else change(stale, "15", "是否确定将读者【张三】的罚款金额由￥20.00改为￥15.00？", c.said);
    EXPECT_EQ(seen.Rows("select [罚款金额] from [丢失罚款]"), c.stored);
    EXPECT_EQ(seen.Rows("select [原罚款金额],[新罚款金额] from [罚款修改记录]"), c.traced);
    EXPECT_EQ(Day(kTaken), "0|0|20");
    EXPECT_EQ(Day(kUndone), QString::fromUtf8(c.undoneDay));
    // Her list reads the fine again as it is stored.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stale->ADOQuery1.RecordCount() == static_cast<int>(c.stored.size()); }));
    if (!c.stored.isEmpty()) {
      QTest::qWaitFor([&] { return stale->ADOQuery1.FieldByName("罚款金额")->AsString() == c.stored.front(); });
      EXPECT_EQ(stale->ADOQuery1.FieldByName("罚款金额")->AsString(), c.stored.front());
    }
    stale->Free();
    deskA->Free();
    connection.Execute("delete from [丢失罚款]");
    connection.Execute("delete from [罚款修改记录]");
    connection.Execute("delete from [收入更正]");
  }
}

// On a database not yet upgraded every money road refuses before it writes, and says to upgrade.
TEST_P(PastDaysTest, MoneyRoadsRefuseOnADatabaseNotYetUpgraded) {
  connection.Execute("insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期]) values "
                     "('R2','李四',7,'西游记','2024-05-20')");
  connection.Execute("drop table [收入更正]");
  const QString refusal = shell::MoneyUpgradeRefusal(connection);
  ASSERT_EQ(refusal, "数据库尚未升级，不能收款、扣款或退款！\n请先运行“升级”，再进行此操作。");
  // F12 in cash and from the deposit.
  for (bool fromDeposit : {false, true}) {
    TfrmAddFk* fk = AddFkDialog();
    fk->ClearEntry();
    boxes.ExpectModal("TfrmAddFk", [&](TForm&) {
      test_support::Enter(fk->Edit1, "R1");
      test_support::Fill(fk->Edit5, "4");
      boxes.Expect(RequestKind::Message, refusal, Answer::Button(idOK));
      test_support::Click(fromDeposit ? static_cast<QWidget*>(fk->Button1) : static_cast<QWidget*>(fk->BitBtn1));
      return mrCancel;
    });
    fk->ShowModal();
  }
  // The deposit dialog's top-up, before its question.
  TfrmReaderCz* cz = ReaderCzDialog();
  boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
    test_support::Enter(cz->Edit1, "R1");
    test_support::Fill(cz->Edit4, "5");
    boxes.Expect(RequestKind::Message, refusal, Answer::Button(idOK));
    test_support::Click(cz->BitBtn1);
    return mrCancel;
  });
  cz->ShowModal();
  // F6 of a fine, and the reversal of a top-up.
  Tfrmfk* fines = FineList();
  boxes.Expect(RequestKind::Message, refusal, Answer::Button(idOK));
  test_support::Click(fines->ToolButton2);
  fines->Hide();
  TfrmReaderCzMan* list = Movements();
  ASSERT_TRUE(list->ADOQuery1.Locate("读者编号", "R2"));
  boxes.Expect(RequestKind::Message, refusal, Answer::Button(idOK));
  test_support::Click(list->ToolButton3);
  EXPECT_EQ(seen.Rows("select count(*) from [丢失罚款]"), QStringList{"1"});
  EXPECT_EQ(seen.Rows("select count(*) from [读者充押金]"), QStringList{"2"});
  EXPECT_EQ(Balance("R1"), "10");
  EXPECT_EQ(Balance("R2"), "50");
}

// A fine of the version before that the upgrade could tie to no deduction, while the reader has
// such a deduction for its title: neither the fine nor the deduction goes alone.
TEST_P(PastDaysTest, AnUntiedFineOfTheVersionBeforeAndItsDeductionStayTogether) {
  connection.Execute("update [读者资料] set [押金金额]=[押金金额]-6 where [读者编号]='R2'");
  connection.Execute("insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[充值日期],[备注]) values "
                     "('R2','李四','教师',-6,'2024-05-19','丢失罚款,书名:呐喊')");
  connection.Execute("insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期]) values "
                     "('R2','李四',6,'呐喊','2024-05-19')");
  consistency.Planted();
  Tfrmfk* fines = FineList();
  boxes.Expect(RequestKind::Message,
               "此罚款可能是旧版本从读者押金中扣除的，找不到与之对应的扣款记录，不能删除！\n"
               "请在读者充押金管理中核对该读者的“丢失罚款,书名:呐喊”扣款。",
               Answer::Button(idOK));
  test_support::Click(fines->ToolButton2);
  fines->Hide();
  TfrmReaderCzMan* list = Movements();
  ASSERT_TRUE(list->ADOQuery1.Locate("充押金额", -6.0));
  boxes.Expect(RequestKind::Message, "此记录是缴纳欠款或罚款的押金扣款，无法确定所缴的款项，不能冲销！",
               Answer::Button(idOK));
  test_support::Click(list->ToolButton3);
  EXPECT_EQ(seen.Rows("select count(*) from [丢失罚款]"), QStringList{"1"});
  EXPECT_EQ(Balance("R2"), "44");
}

BOTH_ENGINES(PastDaysTest);
