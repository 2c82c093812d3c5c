// A seeded random walk of money over days, on both engines: loans, renewals and returns with
// rent and fines in cash and from the deposit, withdrawn and lost items (loss fines), owed
// charges taken at the desks, top-ups and deductions, reversals, 删除(F6) and changed amounts of
// fines, 旧数据清理, a reader's form (his number, 押金金额) and new readers with a deposit, 退卡,
// books and periodicals both, amounts in fen as well as whole yuan, and amounts typed below zero
// or below the fen into every window that writes money (refused, nothing written), a copy lent at
// another desk while a withdrawal's question is open (refused); now and then on a library
// the version before wrote, read before 升级 and held to it after. A second program on its own
// connection acts from a list it read steps earlier, or while a question about the same fine or
// reader is open at the first; on the server another desk also acts at the same moment. Each
// step is driven through the real windows (keys, clicks, the boxes answered); only the other
// desk acts below the windows, through the functions the windows call. After every step,
// checked against a plain model: each balance equals its ledger and the model; every return row
// is owed or taken as the model says, by the deduction that paid it, and no charge is taken
// twice; no balance is negative; a reader who left owes nothing; every day's 资金汇总, read on its
// own, holds item by item what the model took that day and, once the day is over, what it read
// when it ended; the library's consistency check finds nothing; every question after whose
// answer money was written is a money question whose default (a stray Enter) moves nothing.
//
// LIBRARY_MONEY_WALK_SEEDS (default 2), LIBRARY_MONEY_WALK_STEPS (default 40) and
// LIBRARY_MONEY_WALK_SEED (the first seed, default 1) make it longer or replay the seed a
// failure prints with its steps; LIBRARY_MONEY_WALK_PRINT prints the steps of seeds that pass.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <iostream>
#include <random>
#include <set>

#include "MoneyModel.h"
#include "OtherDesk.h"
#include "WalkResponder.h"
#include "catalogue/withdraw/BookWithdrawDialog.h"
#include "catalogue/withdraw/PeriodicalWithdrawDialog.h"
#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookRenewDesk.h"
#include "circulation/desks/BookReturnDesk.h"
#include "circulation/periodicals/PeriodicalLendDesk.h"
#include "circulation/periodicals/PeriodicalRenewDesk.h"
#include "circulation/periodicals/PeriodicalReturnDesk.h"
#include "circulation/readers/AddReader.h"
#include "circulation/readers/Deductions.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/Deposits.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/LossFineList.h"
#include "circulation/readers/Reader.h"
#include "circulation/readers/ReaderCommands.h"
#include "circulation/readers/ReaderStatus.h"
#include "circulation/readers/ReaderType.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "queries/stats/FineIncome.h"
#include "shell/DataModule.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "shell/Login.h"
#include "shell/ReturnHistoryCleanup.h"
#include "shell/Session.h"
#include "shell/schema/Database.h"
#include "platform/base/ProgramDir.h"
#include "support/Consistency.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/GridTyping.h"
#include "support/ProgramFolder.h"
#include "support/Rows.h"

using namespace platform::ui;

// Readable failure output of texts and lists.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace money_walk {

int EnvNumber(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok && v > 0 ? v : fallback;
}

// Prices in whole yuan and in yuan and fen.
Cents BookPrice(int i) { return Cents(12 + 3 * i) * 100 + (i % 2 ? 35 : 0); }

Cents ToCents(const QString& text) { return std::llround(text.toDouble() * 100.0); }

class MoneyWalkTest : public ::testing::TestWithParam<test_support::Engine> {
 protected:
  void SetUp() override {
    Application::Reset();
    shell::SetLibrary(nullptr);
    platform::clock::SetToday(kStart);
    USE_ENGINE(GetParam(), folder);
    auto& app = Application::Instance();
    app.CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    app.CreateForm<shell::Tfrmlogin>();
    shell::frmlogin->OperatorName = QStringLiteral("张老师");
    shell::frmlogin->OneToOneMode = 1;
    shell::frmlogin->ReturnMode = 1;  // a reader scanned lists his loans
    Db().Execute("insert into [管理员] ([用户名]) values ('张老师')");  // every right
    Db().Execute(
        "insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],[书籍续借天数],"
        "[书籍每日租金],[书籍超期罚款],[杂志借出册数],[杂志借出天数],[期刊续借次数],[期刊续借天数],"
        "[期刊每日租金],[期刊超期罚款],[无限制]) values ('学生',3,5,1,7,0.5,1,3,4,1,5,0.15,0.35,'否')");
    ASSERT_TRUE(test_support::OpenSecond(look, Db())) << look.LastError().toStdString();
    ASSERT_TRUE(test_support::OpenSecond(desk2, Db())) << desk2.LastError().toStdString();
    boxes.WatchMoney([this] { return MoneyState(); });
    // Made first: the program's own windows are the ones its menus reach.
    fineList2 = app.CreateForm<circulation::readers::Tfrmfk>(&desk2);
    ledger2 = app.CreateForm<circulation::readers::TfrmReaderCzMan>(&desk2);
    ledger2->SetManagement(true);

    lend[0] = app.CreateForm<circulation::desks::TfrmbookLend>();
    lend[1] = app.CreateForm<circulation::periodicals::Tfrmqikanlend>();
    renew[0] = app.CreateForm<circulation::desks::Tfrmbookxulend>();
    renew[1] = app.CreateForm<circulation::periodicals::Tfrmqikanxulend>();
    back[0] = app.CreateForm<circulation::desks::Tfrmbookreturn>();
    back[1] = app.CreateForm<circulation::periodicals::Tfrmqikanreturn>();
    withdraw[0] = app.CreateForm<catalogue::withdraw::TfrmbookZx>(&Db());
    withdraw[1] = app.CreateForm<catalogue::withdraw::TfrmQikanZx>(&Db());
    ledger = app.CreateForm<circulation::readers::TfrmReaderCzMan>(&Db());
    ledger->SetManagement(true);
    fineList = app.CreateForm<circulation::readers::Tfrmfk>(&Db());
    figures = app.CreateForm<queries::stats::TfrmFaKuan>(&Db());
    circulation::readers::CreateLongLivedForms(&Db());
    card = app.CreateForm<circulation::readers::TfrmReaderTk>(&Db());
    cleanup = app.CreateForm<shell::TfrmClear>();
  }
  void TearDown() override {
    other.Finish();
    look.Close();
    desk2.Close();
    Application::Reset();
    shell::SetLibrary(nullptr);
    platform::clock::ResetClock();
    QApplication::processEvents();
  }
  static platform::db::Connection& Db() { return shell::dm->ADOConnection1; }
  // Every row that holds money, as another desk reads it: what a question's answer may change.
  QString MoneyState() {
    QStringList state;
    for (const char* sql : {"select [序号],[读者编号],[充押金额] from [读者充押金]", "select [读者编号],[押金金额] from [读者资料]",
                            "select * from [丢失罚款]", "select * from [书籍归还清单]", "select * from [期刊归还清单]"}) {
      QStringList rows = test_support::Rows(look, QString::fromUtf8(sql));
      rows.sort();  // tables without a key come back in any order
      state << rows.join(u'\n');
    }
    return state.join(QStringLiteral("\n--\n"));
  }
  bool OnServer() const { return GetParam() == test_support::Engine::Server; }

  // One seed's walk on a library laid out afresh; false when it failed (reported).
  bool Walk(unsigned seed, int steps);

  // ---- the library and the model laid out ----
  void LayOut();
  // A library the version before wrote, days before the walk, then 升级.
  void LayOutVersionBefore();
  // ---- the steps; each false when it does not apply now ----
  bool NextDay();
  bool Lend();
  bool Renew();
  bool Return();
  bool Withdraw();
  bool Lose();
  bool TakeOwed();
  bool Deposit(bool deduct);
  bool Reverse();
  bool DeleteFine();
  bool ChangeFine();
  bool Clean();
  bool EditReader();
  bool AddReader();
  bool ReturnCard();
  bool OpenStaleList();
  bool ActFromStaleList();
  // Money typed below zero or below the fen into a window that writes money: refused before
  // any question, nothing written.
  bool TypeBadAmount();
  // ---- what the rows tell (a step whose outcome another desk decides) ----
  void ApplyReversal(int movement);
  void ApplyFineAsStored(int fine);
  // The second program changes (`amount` > 0) or deletes a fine from its fine list, read afresh
  // or as it was read earlier; every box answered yes.
  void SecondDeskFine(const QString& number, Cents amount, bool refresh);
  // While a question about `reader` is open at the first program, the second acts on the same
  // reader: gives back a payment of owed charges, deducts or tops up. What it did, for the step.
  QString Meanwhile(int reader);
  // The reader's payments of owed charges not given back yet, all their charges still kept.
  std::vector<int> Payments(int reader) const {
    std::vector<int> out;
    for (size_t i = 0; i < model.movements.size(); ++i) {
      const Movement& m = model.movements[i];
      bool kept = !m.charges.empty();
      for (int c : m.charges) kept = kept && !model.returns[size_t(c)].cleaned;
      if (m.reader == reader && m.what == QStringLiteral("欠款") && !m.reversed && kept) out.push_back(int(i));
    }
    return out;
  }
  // The first program's question about `fine` is answered yes after the second program changed
  // or deleted it; whatever follows is answered.
  void AskWhileSecondDeskFine(const Fine& fine, const QString& number) {
    const Cents to = Chance(50) ? 0 : std::max<Cents>(1, fine.amount + (Chance(50) ? 1 : -1) * Amount(500));
    boxes.Box(QString(), [this, number, to](const Request&) {
      Note(QStringLiteral(" while the question is open the second program %1 it").arg(to ? "changes to " + Yuan(to) : "deletes"));
      SecondDeskFine(number, to, true);
      return Answer::Button(idYes);
    });
    boxes.Box(QString(), idOK, false);
    boxes.Box(QString(), idOK, false);
  }
  // ---- helpers ----
  // A fine not deleted, of an earlier day most often; -1 when there is none.
  int PickFine() {
    std::vector<int> fines, earlier;
    for (size_t i = 0; i < model.fines.size(); ++i)
      if (!model.fines[i].deleted) {
        fines.push_back(int(i));
        if (model.fines[i].day < Today()) earlier.push_back(int(i));
      }
    if (!earlier.empty() && Chance(70)) fines = earlier;
    return fines.empty() ? -1 : fines[size_t(Pick(int(fines.size())))];
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  bool Chance(int percent) { return Pick(100) < percent; }
  // An amount of up to `most`, in whole yuan or in yuan and fen, half and half; at least a fen.
  Cents Amount(Cents most) {
    if (most >= 100 && Chance(50)) return Cents(1 + Pick(int(most / 100))) * 100;
    return 1 + Pick(int(std::max<Cents>(most, 1)));
  }
  QDate Today() const { return platform::clock::Today(); }
  QString Num(int reader) const { return model.readers[size_t(reader)].number; }
  std::vector<int> Present() const {
    std::vector<int> out;
    for (size_t i = 0; i < model.readers.size(); ++i)
      if (model.readers[i].present) out.push_back(int(i));
    return out;
  }
  // The rules for the desks' offer of what the reader owes, with the model taking it as
  // answered: 0 cash, 1 from the deposit, 2 later.
  void OfferRules(int reader, int answer);
  void Step(const QString& what) { steps.push_back(QStringLiteral("%1 %2: ").arg(steps.size() + 1).arg(Today().toString("MM-dd")) + what); }
  void Note(const QString& what) { if (!steps.empty()) steps.back() += what; }
  // ---- the checks after every step ----
  QStringList Problems();
  QStringList LedgerProblems();
  QStringList ReturnRowProblems();
  QStringList FineProblems();
  QStringList IncomeProblems();
  QStringList FiguresOf(const QDate& from, const QDate& to);
  void FreezeToday();
  // Another desk's work on the server, for the step under way; "" or why it failed.
  bool OtherDeskActs(std::function<QString(platform::db::Connection&)> act) {
    return other.Start(Db().Settings(), std::move(act));
  }
  circulation::readers::DepositMovement Who(int reader) const {
    circulation::readers::DepositMovement m;
    m.readerNumber = Num(reader);
    m.readerName = model.readers[size_t(reader)].name;
    m.readerType = QStringLiteral("学生");
    m.operatorName = QStringLiteral("李老师");
    return m;
  }

  static inline const QDate kStart{2024, 5, 1};
  testing_support::ProgramFolder folder;
  WalkResponder boxes;
  OtherDesk other;
  platform::db::Connection look;  // what another desk sees
  platform::db::Connection desk2;  // the second program's connection
  circulation::desks::TLendDesk* lend[2]{};
  circulation::desks::TRenewDesk* renew[2]{};
  circulation::desks::TReturnDesk* back[2]{};
  catalogue::withdraw::TWithdrawDialog* withdraw[2]{};
  circulation::readers::TfrmReaderCzMan* ledger = nullptr;
  // The second program's windows: a list it opened steps earlier, or the one it opens while a
  // question is open at the first.
  circulation::readers::Tfrmfk* fineList2 = nullptr;
  circulation::readers::TfrmReaderCzMan* ledger2 = nullptr;
  int staleSince = -1;  // the step the second program's list was read at, or -1
  bool staleFines = false;
  circulation::readers::Tfrmfk* fineList = nullptr;
  queries::stats::TfrmFaKuan* figures = nullptr;
  circulation::readers::TfrmReaderTk* card = nullptr;
  shell::TfrmClear* cleanup = nullptr;

  std::mt19937 rng;
  Model model;
  std::vector<QString> steps;
  QStringList stepProblems;  // what a step found wrong beyond its boxes
  std::map<QDate, QStringList> frozen;  // each past day's figures as they read when it ended
  QDate firstDay = kStart;             // the first day money was taken
  qint64 lastMovement = 0;
  int renumbered = 0;
};

void MoneyWalkTest::LayOut() {
  for (const char* table : {"书籍借阅清单", "期刊借阅清单", "书籍归还清单", "期刊归还清单", "丢失罚款", "罚款修改记录",
                            "读者充押金", "读者资料", "书籍资料", "期刊资料", "书籍注销", "期刊注销", "收入更正"})
    Db().Execute(QStringLiteral("delete from [%1]").arg(QString::fromUtf8(table)));
  platform::clock::SetToday(kStart);
  model = Model();
  steps.clear();
  frozen.clear();
  renumbered = 0;
  staleSince = -1;
  const struct {
    const char *number, *name;
    Cents deposit;
  } readers[] = {{"R1", "张三", 3000}, {"R2", "李四", 5000}, {"R3", "王五", 2055}, {"R4", "赵六", 0}};
  for (const auto& r : readers) {
    Db().Execute("insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[押金金额],[读者状态],[无限制],"
                 "[截止日期],[借阅次数]) values (?,?,'男','学生',?,'正常','否','2030-12-31',0)",
                 {QString::fromUtf8(r.number), QString::fromUtf8(r.name), double(r.deposit) / 100.0});
    model.readers.push_back({QString::fromUtf8(r.number), QString::fromUtf8(r.name), 0, true});
    if (r.deposit) {
      Db().Execute("insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[充值日期],[操作员],[备注]) "
                   "values (?,?,'学生',?,?,'张老师','办证押金')",
                   {QString::fromUtf8(r.number), QString::fromUtf8(r.name), double(r.deposit) / 100.0, kStart});
      model.Move(int(model.readers.size()) - 1, r.deposit, QStringLiteral("开户"), kStart);
    }
  }
  const char* books[] = {"红楼梦", "西游记", "水浒传", "三国演义", "围城", "呐喊", "家", "春"};
  for (int i = 0; i < 8; ++i) {
    const QString number = QStringLiteral("B%1").arg(i + 1);
    Db().Execute("insert into [书籍资料] ([书籍编号],[书籍名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) "
                 "values (?,?,?,1,1,'在馆',0)",
                 {number, QString::fromUtf8(books[i]), double(BookPrice(i)) / 100.0});
    model.items.push_back({Kind::Book, number, QString::fromUtf8(books[i]), 0, BookPrice(i)});
  }
  const char* periodicals[] = {"读者", "青年文摘", "故事会", "知音", "科学", "半月谈"};
  for (int i = 0; i < 6; ++i) {
    const QString number = QStringLiteral("Q%1").arg(i + 1);
    Db().Execute("insert into [期刊资料] ([期刊编号],[期刊名称],[期刊价格],[馆藏总量],[馆内剩余],[在馆状态],[借出次数]) "
                 "values (?,?,?,1,1,'在馆',0)",
                 {number, QString::fromUtf8(periodicals[i]), 5 + i});
    model.items.push_back({Kind::Periodical, number, QString::fromUtf8(periodicals[i]), 0, Cents(5 + i) * 100});
  }
  for (Item& item : model.items) {
    const bool book = item.kind == Kind::Book;
    item.id = test_support::Rows(look, book ? "select [ID] from [书籍资料] where [书籍编号]=?"
                                            : "select [ID] from [期刊资料] where [期刊编号]=?",
                                 {item.number})
                  .value(0)
                  .toLongLong();
  }
  lastMovement = 0;
  firstDay = kStart;
}

void MoneyWalkTest::LayOutVersionBefore() {
  // Its schema: charges not kept apart from money taken, deductions not tied to what they paid,
  // no corrections of past days, no trace of changed fines.
  const auto drop = [](const char* table, const char* column) {
    Db().Execute(QStringLiteral("alter table [%1] drop column [%2]").arg(QString::fromUtf8(table), QString::fromUtf8(column)));
  };
  for (const char* returns : {"书籍归还清单", "期刊归还清单"})
    for (const char* column : {"收款日期", "收款方式", "收款操作员", "押金序号"}) drop(returns, column);
  for (const char* archive : {"书籍注销", "期刊注销"}) drop(archive, "原ID");
  drop("丢失罚款", "押金序号");
  drop("丢失罚款", "收款日期");
  drop("读者充押金", "扣款对象");
  Db().Execute("drop table [罚款修改记录]");
  Db().Execute("drop table [收入更正]");
  // Its rows over the days before the walk: returns at the desk in cash and from the deposit, a
  // withdrawal and two losses whose charges it counted on their day, loss fines in cash and from
  // the deposit, and a loan still out.
  const QDate d1 = kStart.addDays(-5), d2 = kStart.addDays(-3), d3 = kStart.addDays(-1);
  firstDay = d1;
  const struct {
    int reader, item;
    QDate returned;
    Cents rent, fine;
    const char* end;
    const char* deduction;  // the note of the deposit deduction that paid it
  } rows[] = {{0, 0, d1, 350, 105, "", nullptr},         {2, 8, d1, 60, 35, "", "期刊租金罚款"},
              {1, 13, d2, 120, 70, "注销", nullptr},     {0, 6, d3, 50, 0, "丢失", nullptr},
              {1, 7, d3, 100, 0, "丢失", nullptr}};
  const auto move = [this](int reader, Cents amount, const QDate& day, const QString& note) {
    Db().Execute("insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[充值日期],[操作员],[备注]) "
                 "values (?,?,'学生',?,?,'张老师',?)",
                 {Num(reader), model.readers[size_t(reader)].name, double(amount) / 100.0, day, note});
    Db().Execute("update [读者资料] set [押金金额]=[押金金额]+? where [读者编号]=?", {double(amount) / 100.0, Num(reader)});
  };
  for (const auto& r : rows) {
    const Item& item = model.items[size_t(r.item)];
    const bool book = item.kind == Kind::Book;
    Db().Execute(QStringLiteral("insert into [%1] ([读者索引],[%2],[借阅日期],[归还日期],[归还方式],[罚款金额],[租金金额]) "
                                "values (?,?,?,?,?,?,?)")
                     .arg(book ? "书籍归还清单" : "期刊归还清单", book ? "书籍索引" : "期刊索引"),
                 {Num(r.reader), item.id, r.returned.addDays(-5), r.returned,
                  *r.end ? QVariant(QString::fromUtf8(r.end)) : QVariant(), double(r.fine) / 100.0, double(r.rent) / 100.0});
    ReturnRow row{item.kind, r.reader, r.item, r.returned, r.rent + r.fine, r.fine, QString::fromUtf8(r.end), false,
                  r.returned, *r.end ? QStringLiteral("现金") : QString(), -1, 0, false};
    model.returns.push_back(row);
    model.Count(row, r.returned);
    if (r.deduction) {
      move(r.reader, -(r.rent + r.fine), r.returned, QString::fromUtf8(r.deduction));
      model.Move(r.reader, -(r.rent + r.fine), QStringLiteral("归还"), r.returned);
    }
  }
  // The loss fines of the two losses; the second paid from the deposit.
  for (const int lost : {3, 4}) {
    const auto& r = rows[lost];
    const Item& item = model.items[size_t(r.item)];
    int paidBy = -1;
    if (lost == 4) {
      move(r.reader, -item.price, d3, "丢失罚款,书名:" + item.title);
      paidBy = model.Move(r.reader, -item.price, QStringLiteral("丢失罚款"), d3);
    }
    Db().Execute("insert into [丢失罚款] ([读者编号],[读者姓名],[读者类型],[罚款金额],[书籍名称],[罚款日期],[备注]) "
                 "values (?,?,'学生',?,?,?,?)",
                 {Num(r.reader), model.readers[size_t(r.reader)].name, double(item.price) / 100.0, item.title, d3,
                  item.number});
    model.fines.push_back({r.reader, r.item, item.price, d3, paidBy, false});
    if (paidBy >= 0) model.movements[size_t(paidBy)].fine = int(model.fines.size()) - 1;
    model.CountLoss(item.price, d3);
  }
  // Withdrawn and lost long ago; B6 is still out with R2, overdue.
  Db().Execute("delete from [书籍资料] where [书籍编号] in ('B7','B8')");
  Db().Execute("delete from [期刊资料] where [期刊编号]='Q6'");
  for (const int gone : {6, 7, 13}) model.items[size_t(gone)].state = Item::Gone;
  Db().Execute("update [书籍资料] set [在馆状态]='借出',[馆内剩余]=0,[借出次数]=1 where [书籍编号]='B6'");
  Db().Execute("insert into [书籍借阅清单] ([书籍索引],[读者索引],[借阅日期],[应还日期],[操作员]) values (?,'R2',?,?,'张老师')",
               {model.items[5].id, kStart.addDays(-8), kStart.addDays(-3)});
  model.items[5].state = Item::Lent;
  model.loans.push_back({5, 1, kStart.addDays(-8), kStart.addDays(-3), 0});
  // Each of those days as the version before read it.
  for (QDate day = firstDay; day < kStart; day = day.addDays(1)) frozen[day] = FiguresOf(day, day);

  // Money does not move before 升级: each road says so, before it asks anything.
  const QString notYet = QStringLiteral("数据库尚未升级");
  Step(QStringLiteral("before 升级:"));
  {
    Note(" R1 tops up 5.00");
    auto* cz = circulation::readers::ReaderCzDialog();
    boxes.Modal(QStringLiteral("TfrmReaderCz"), [&](TForm&) {
      test_support::Enter(cz->Edit1, QStringLiteral("R1"));
      test_support::Click(cz->RadioButton1);
      test_support::Fill(cz->Edit4, QStringLiteral("5.00"));
      test_support::Click(cz->BitBtn1);
      if (cz->isVisible()) test_support::Click(cz->BitBtn2);
      return cz->ModalResult() ? cz->ModalResult() : int(mrCancel);
    });
    boxes.Box(notYet);
    cz->ShowModal();
  }
  {
    // Refused at the look-up, before any question; the button then finds no item.
    Note("; B6 withdrawn");
    boxes.Box(notYet);
    boxes.Box(QStringLiteral("请查找要注销的书籍"), idOK, false);
    withdraw[0]->Show();
    test_support::Activate(withdraw[0]);
    test_support::Enter(withdraw[0]->Edit1, QStringLiteral("B6"));
    test_support::Click(withdraw[0]->BitBtn1);
    withdraw[0]->Close();
  }
  Note("; F6 on R2's fine for B8");
  boxes.Box(notYet);
  fineList->Show();
  test_support::Activate(fineList);
  test_support::Click(fineList->ToolButton3);
  if (fineList->ADOQuery1.Locate(QStringLiteral("备注"), QStringLiteral("B8"))) test_support::Click(fineList->ToolButton2);
  else stepProblems << "R2's fine for B8 is not listed";
  Note("; the reversal of its deduction");
  boxes.Box(notYet);
  ledger->Show();
  test_support::Activate(ledger);
  test_support::Click(ledger->ToolButton1);
  if (ledger->ADOQuery1.Locate(QStringLiteral("备注"), "丢失罚款,书名:" + model.items[7].title))
    test_support::Click(ledger->ToolButton3);
  else stepProblems << "the deduction for B8 is not listed";

  Step(QStringLiteral("升级"));
  const shell::schema::UpgradeResult upgrade = shell::schema::UpgradeDatabase(Db(), platform::ProgramDir());
  if (!upgrade.ok) stepProblems << "升级: " + upgrade.message;
}

// ---- the steps ----

bool MoneyWalkTest::NextDay() {
  if (Today() >= kStart.addDays(40)) return false;
  FreezeToday();
  const int days = 1 + Pick(3);
  // The days passed over ended with nothing done: they read so from now on.
  for (int i = 1; i < days; ++i) frozen[Today().addDays(i)] = FiguresOf(Today().addDays(i), Today().addDays(i));
  platform::clock::SetToday(Today().addDays(days));
  Step(QStringLiteral("%1 day(s) later").arg(days));
  return true;
}

void MoneyWalkTest::OfferRules(int reader, int answer) {
  const Cents owed = model.OwedTotal(reader);
  if (owed == 0) return;
  const int button = answer == 0 ? idYes : answer == 1 ? idNo : idCancel;
  boxes.Box(QStringLiteral("尚有欠款"), button);
  Note(QStringLiteral(" [owes %1: %2]").arg(Yuan(owed), answer == 0 ? "cash" : answer == 1 ? "deposit" : "later"));
  if (answer == 0) {
    boxes.Box(QStringLiteral("已收取"));
    model.TakeOwed(reader, QStringLiteral("现金"), -1, Today());
  } else if (answer == 1) {
    if (model.readers[size_t(reader)].balance >= owed) {
      boxes.Box(QStringLiteral("已收取"));
      const int m = model.Move(reader, -owed, QStringLiteral("欠款"), Today());
      model.TakeOwed(reader, QStringLiteral("押金"), m, Today());
    } else {
      boxes.Box(QStringLiteral("扣除金额大于押金余额"));
    }
  }
}

bool MoneyWalkTest::Lend() {
  const Kind k = Chance(50) ? Kind::Book : Kind::Periodical;
  std::vector<int> shelf;
  for (size_t i = 0; i < model.items.size(); ++i)
    if (model.items[i].kind == k && model.items[i].state == Item::Shelf) shelf.push_back(int(i));
  std::vector<int> readers;
  for (int r : Present())
    if (int(model.LoansOf(r, k).size()) < RatesOf(k).most) readers.push_back(r);
  if (shelf.empty() || readers.empty()) return false;
  const int reader = readers[size_t(Pick(int(readers.size())))];
  std::shuffle(shelf.begin(), shelf.end(), rng);
  const int room = RatesOf(k).most - int(model.LoansOf(reader, k).size());
  shelf.resize(size_t(std::min<int>(int(shelf.size()), 1 + Pick(std::min(2, room)))));
  QStringList numbers;
  for (int i : shelf) numbers << model.items[size_t(i)].number;
  Step(QStringLiteral("%1 borrows %2").arg(Num(reader), numbers.join(',')));
  const int d = k == Kind::Book ? 0 : 1;
  OfferRules(reader, Pick(3));
  boxes.Box(QStringLiteral("已经借阅过了"), idYes, false);
  boxes.Box(QStringLiteral("借阅成功"));
  test_support::Activate(lend[d]);
  test_support::Enter(lend[d]->Edit1, Num(reader));
  for (const QString& n : numbers) test_support::Scan(n);
  test_support::Click(lend[d]->BitBtn1);
  for (int i : shelf) {
    model.items[size_t(i)].state = Item::Lent;
    model.loans.push_back({i, reader, Today(), Today().addDays(RatesOf(k).loanDays), 0});
  }
  return true;
}

bool MoneyWalkTest::Renew() {
  const Kind k = Chance(50) ? Kind::Book : Kind::Periodical;
  const Rates& rates = RatesOf(k);
  std::vector<int> readers;
  for (int r : Present()) {
    const std::vector<int> loans = model.LoansOf(r, k);
    bool can = !loans.empty(), any = false;
    for (int l : loans) {
      const Loan& loan = model.loans[size_t(l)];
      if (loan.due < Today()) can = false;
      if (loan.renewals < rates.renewals) {
        any = true;
        if (Today().addDays(rates.renewDays) <= loan.due) can = false;
      }
    }
    if (can && any) readers.push_back(r);
  }
  if (readers.empty()) return false;
  const int reader = readers[size_t(Pick(int(readers.size())))];
  const int d = k == Kind::Book ? 0 : 1;
  Step(QStringLiteral("%1 renews his %2").arg(Num(reader), k == Kind::Book ? "books" : "periodicals"));
  OfferRules(reader, Pick(3));
  boxes.Box(QStringLiteral("续借成功"));
  test_support::Activate(renew[d]);
  test_support::Enter(renew[d]->Edit1, Num(reader));
  test_support::Click(renew[d]->BitBtn2);
  test_support::Click(renew[d]->BitBtn1);
  for (int l : model.LoansOf(reader, k)) {
    Loan& loan = model.loans[size_t(l)];
    if (loan.renewals >= rates.renewals) continue;
    loan.due = Today().addDays(rates.renewDays);
    ++loan.renewals;
  }
  return true;
}

bool MoneyWalkTest::Return() {
  const Kind k = Chance(50) ? Kind::Book : Kind::Periodical;
  std::vector<int> readers;
  for (size_t r = 0; r < model.readers.size(); ++r)
    if (!model.LoansOf(int(r), k).empty()) readers.push_back(int(r));
  if (readers.empty()) return false;
  const int reader = readers[size_t(Pick(int(readers.size())))];
  const bool present = model.readers[size_t(reader)].present;
  if (!present) return false;
  std::vector<int> loans = model.LoansOf(reader, k);
  std::vector<int> chosen;
  for (int l : loans)
    if (Chance(60)) chosen.push_back(l);
  if (chosen.empty()) chosen.push_back(loans[size_t(Pick(int(loans.size())))]);
  const bool fromDeposit = Chance(45);
  QStringList numbers, ticked;
  for (int l : chosen) numbers << model.items[size_t(model.loans[size_t(l)].item)].number;
  Step(QStringLiteral("%1 returns %2 %3").arg(Num(reader), numbers.join(','), fromDeposit ? "from the deposit" : "in cash"));
  const int d = k == Kind::Book ? 0 : 1;
  const bool owes = model.OwedTotal(reader) > 0;
  OfferRules(reader, Pick(3));
  Cents total = 0;
  for (int l : chosen) {
    const Loan& loan = model.loans[size_t(l)];
    total += ChargeOf(k, loan.lent, loan.due, Today()).Total();
  }
  // Another desk deducts from the same deposit at the same moment (server only; not while the
  // reader owes, whose charges the desk may take from the deposit at the look-up): the return
  // either fits what is left or is refused, whichever desk reads the balance first.
  const Cents stale = model.readers[size_t(reader)].balance;
  const bool twoDesks = OnServer() && fromDeposit && !owes && stale >= 100 && Chance(35);
  if (twoDesks) {
    const Cents taken = Amount(stale);
    Note(QStringLiteral(" while another desk deducts %1").arg(Yuan(taken)));
    circulation::readers::DepositMovement m = Who(reader);
    m.amount = platform::db::Money::FromDouble(-double(taken) / 100.0);
    m.memo = QStringLiteral("另一台");
    if (!OtherDeskActs([m](platform::db::Connection& db) { return circulation::readers::BookDepositChange(db, m); })) {
      steps.back() += " -- the other desk failed: " + other.Finish();
      return true;
    }
    model.Move(reader, -taken, QStringLiteral("另一台"), Today());
  }
  const bool paid = !fromDeposit || model.readers[size_t(reader)].balance >= total;
  if (fromDeposit && paid) {
    boxes.Box(QStringLiteral("是否确定从读者押金中扣除租金罚款"), idYes);
    boxes.Box(QStringLiteral("已从押金中扣除租金罚款"));
  } else if (fromDeposit) {
    boxes.Box(QStringLiteral("是否确定从读者押金中扣除租金罚款"), idYes, false);
    boxes.Box(QStringLiteral("扣除金额大于押金余额"));
  } else {
    boxes.Box(QStringLiteral("归还成功"));
  }
  Note(QStringLiteral(" (%1)").arg(Yuan(total)));
  test_support::Activate(back[d]);
  test_support::Enter(back[d]->Edit1, Num(reader));
  for (int i = 0; i < back[d]->ListView1->Count(); ++i) {
    TListItem* row = back[d]->ListView1->Items(i);
    back[d]->ListView1->Items(i)->SetChecked(numbers.contains(row->Caption()) ||
                                             numbers.contains(row->SubItems().value(0)));
  }
  test_support::Click(fromDeposit ? static_cast<QWidget*>(back[d]->SpeedButton2) : back[d]->BitBtn1);
  if (twoDesks)
    if (const QString error = other.Finish(); !error.isEmpty()) Note(" -- the other desk: " + error);
  if (!paid) {
    test_support::Click(back[d]->BitBtn3);
    return true;
  }
  const int m = fromDeposit ? model.Move(reader, -total, QStringLiteral("归还"), Today()) : -1;
  std::sort(chosen.begin(), chosen.end(), std::greater<int>());
  for (int l : chosen) {
    const int item = model.loans[size_t(l)].item;
    const int row = model.EndLoan(l, QString(), Today());
    model.items[size_t(item)].state = Item::Shelf;
    ReturnRow& r = model.returns[size_t(row)];
    r.taken = Today();
    if (fromDeposit) {
      r.how = QStringLiteral("押金");
      r.paidBy = m;
    }
    model.Count(r, Today());
  }
  return true;
}

bool MoneyWalkTest::Withdraw() {
  std::vector<int> items;
  for (size_t i = 0; i < model.items.size(); ++i)
    if (model.items[i].state == Item::Lent || (model.items[i].state == Item::Shelf && Chance(20)))
      items.push_back(int(i));
  if (items.empty()) return false;
  const int i = items[size_t(Pick(int(items.size())))];
  Item& item = model.items[size_t(i)];
  const int d = item.kind == Kind::Book ? 0 : 1;
  Step(QStringLiteral("%1 withdrawn").arg(item.number));
  // Or another desk lends the copy on the shelf while the question is open: the withdrawal is
  // then refused, the new loan stays and owes nothing.
  std::vector<int> borrowers;
  for (int r : Present())
    if (int(model.LoansOf(r, item.kind).size()) < RatesOf(item.kind).most) borrowers.push_back(r);
  const bool lentMeanwhile = item.state == Item::Shelf && !borrowers.empty() && Chance(40);
  if (item.state == Item::Lent) boxes.Box(QStringLiteral("已经被借出"), idYes);
  if (lentMeanwhile) {
    const int reader = borrowers[size_t(Pick(int(borrowers.size())))];
    Note(QStringLiteral(" while another desk lends it to %1").arg(Num(reader)));
    // The lending desk's own boxes, scripted before the question that opens it.
    OfferRules(reader, Pick(3));
    boxes.Box(QStringLiteral("已经借阅过了"), idYes, false);
    boxes.Box(QStringLiteral("借阅成功"));
    boxes.Box(QStringLiteral("是否确定注销"), [this, reader, i, d](const Request&) {
      test_support::Activate(lend[d]);
      test_support::Enter(lend[d]->Edit1, Num(reader));
      test_support::Scan(model.items[size_t(i)].number);
      test_support::Click(lend[d]->BitBtn1);
      test_support::Activate(withdraw[d]);
      return Answer::Button(idYes);
    });
    boxes.Box(QStringLiteral("已经被借出，请重新查询"));
    withdraw[d]->Show();
    test_support::Activate(withdraw[d]);
    test_support::Enter(withdraw[d]->Edit1, item.number);
    test_support::Click(withdraw[d]->BitBtn1);
    withdraw[d]->Close();
    item.state = Item::Lent;
    model.loans.push_back({i, reader, Today(), Today().addDays(RatesOf(item.kind).loanDays), 0});
    return true;
  }
  boxes.Box(QStringLiteral("是否确定注销"), idYes);
  boxes.Box(QStringLiteral("注销成功"));
  withdraw[d]->Show();
  test_support::Activate(withdraw[d]);
  test_support::Enter(withdraw[d]->Edit1, item.number);
  test_support::Click(withdraw[d]->BitBtn1);
  withdraw[d]->Close();
  if (item.state == Item::Lent) {
    for (size_t l = 0; l < model.loans.size(); ++l)
      if (model.loans[l].item == i) {
        Note(QStringLiteral(" from %1").arg(Num(model.loans[l].reader)));
        model.EndLoan(int(l), QStringLiteral("注销"), Today());
        break;
      }
  }
  item.state = Item::Gone;
  return true;
}

bool MoneyWalkTest::Lose() {
  std::vector<int> loans;
  for (size_t l = 0; l < model.loans.size(); ++l)
    if (model.items[size_t(model.loans[l].item)].kind == Kind::Book && model.readers[size_t(model.loans[l].reader)].present)
      loans.push_back(int(l));
  if (loans.empty()) return false;
  const int l = loans[size_t(Pick(int(loans.size())))];
  const Loan loan = model.loans[size_t(l)];
  const int reader = loan.reader;
  Item& item = model.items[size_t(loan.item)];
  const bool fromDeposit = Chance(50);
  const bool paid = !fromDeposit || model.readers[size_t(reader)].balance >= item.price;
  // The 罚款日期 picked may be a past day: the fine still counts today, the day it is taken.
  const QDate picked = Chance(40) ? Today().addDays(-1 - Pick(3)) : Today();
  Step(QStringLiteral("%1 lost %2, fined %3 %4").arg(Num(reader), item.number, Yuan(item.price),
                                                      fromDeposit ? "from the deposit" : "in cash"));
  if (picked != Today()) Note(QStringLiteral(", dated %1").arg(picked.toString("MM-dd")));
  const QString entry = item.number + " " + item.title + "（应还日期" + loan.due.toString("yyyy-MM-dd") + "）";
  auto* fk = circulation::readers::AddFkDialog();
  fk->ClearEntry();
  boxes.Modal(QStringLiteral("TfrmAddFk"), [&](TForm&) {
    test_support::Enter(fk->Edit1, Num(reader));
    test_support::Pick(fk->ComboBox1, entry);
    if (picked != Today()) fk->DateTimePicker1->SetDate(picked);
    test_support::Click(fromDeposit ? static_cast<QWidget*>(fk->Button1) : fk->BitBtn1);
    if (fk->isVisible()) test_support::Click(fk->BitBtn4);
    return fk->ModalResult() ? fk->ModalResult() : int(mrCancel);
  });
  if (fromDeposit && paid) boxes.Box(QStringLiteral("是否确定从读者押金中扣除罚款"), idYes);
  boxes.Box(paid ? QStringLiteral("操作成功") : QStringLiteral("扣除金额大于押金余额"));
  fk->ShowModal();
  if (!paid) return true;
  const int m = fromDeposit ? model.Move(reader, -item.price, QStringLiteral("丢失罚款"), Today()) : -1;
  model.fines.push_back({reader, loan.item, item.price, Today(), m, false});
  if (m >= 0) model.movements[size_t(m)].fine = int(model.fines.size()) - 1;
  model.CountLoss(item.price, Today());
  model.EndLoan(l, QStringLiteral("丢失"), Today());
  item.state = Item::Gone;
  return true;
}

bool MoneyWalkTest::TakeOwed() {
  std::vector<int> readers;
  for (int r : Present())
    if (model.OwedTotal(r) > 0) readers.push_back(r);
  if (readers.empty()) return false;
  const int reader = readers[size_t(Pick(int(readers.size())))];
  const int d = Pick(2);
  const Cents owed = model.OwedTotal(reader);
  // Another desk takes the same charges at the same moment: the window's offer, read before
  // that desk committed, finds them taken when it writes.
  if (OnServer() && Chance(35)) {
    const bool otherFromDeposit = model.readers[size_t(reader)].balance >= owed && Chance(50);
    const int answer = Pick(2);
    Step(QStringLiteral("%1 pays what he owes at another desk (%2, %3) while a desk offers it (%4)")
             .arg(Num(reader), Yuan(owed), otherFromDeposit ? "deposit" : "cash", answer == 0 ? "cash" : "deposit"));
    const auto who = Who(reader);
    const QString number = Num(reader);
    if (!OtherDeskActs([who, number, otherFromDeposit](platform::db::Connection& db) {
          return circulation::readers::TakeOwedCharges(db, who, shell::OwedCharges(db, number), otherFromDeposit);
        })) {
      steps.back() += " -- the other desk failed: " + other.Finish();
      return true;
    }
    if (otherFromDeposit) {
      const int m = model.Move(reader, -owed, QStringLiteral("欠款"), Today());
      model.TakeOwed(reader, QStringLiteral("押金"), m, Today());
    } else {
      model.TakeOwed(reader, QStringLiteral("现金"), -1, Today());
    }
    boxes.Box(QStringLiteral("尚有欠款"), answer == 0 ? idYes : idNo, false);
    boxes.Box(QString(), idOK, false);
    test_support::Activate(lend[d]);
    test_support::Enter(lend[d]->Edit1, number);
    if (const QString error = other.Finish(); !error.isEmpty()) Note(" -- the other desk: " + error);
    test_support::Click(lend[d]->BitBtn3);
    return true;
  }
  Step(QStringLiteral("%1 comes to a desk owing %2").arg(Num(reader), Yuan(owed)));
  OfferRules(reader, Pick(3));
  test_support::Activate(lend[d]);
  test_support::Enter(lend[d]->Edit1, Num(reader));
  test_support::Click(lend[d]->BitBtn3);
  return true;
}

bool MoneyWalkTest::Deposit(bool deduct) {
  const std::vector<int> readers = Present();
  if (readers.empty()) return false;
  const int reader = readers[size_t(Pick(int(readers.size())))];
  const Cents stale = model.readers[size_t(reader)].balance;
  // Another desk moves the same balance at the same moment (server only).
  Cents otherMove = 0;
  if (OnServer() && Chance(30)) {
    otherMove = Chance(50) || stale < 100 ? Amount(2000) : -Amount(stale);
  }
  Cents amount = Amount(4000);
  if (deduct) {
    // Within the balance mostly, past it now and then; never where the two desks' order would
    // decide (between the balance before and after the other desk's top-up).
    amount = stale > 0 && Chance(75) ? Amount(stale) : stale + std::max<Cents>(otherMove, 0) + Amount(500);
  }
  const Cents after = stale + otherMove;
  const bool refused = deduct && amount > std::min(stale, after);
  Step(QStringLiteral("%1 %2 %3").arg(Num(reader), deduct ? "deducted" : "tops up", Yuan(amount)));
  if (otherMove) {
    Note(QStringLiteral(" while another desk moves %1").arg(Yuan(otherMove)));
    circulation::readers::DepositMovement m = Who(reader);
    m.amount = platform::db::Money::FromDouble(double(otherMove) / 100.0);
    m.memo = QStringLiteral("另一台");
    if (!OtherDeskActs([m](platform::db::Connection& db) { return circulation::readers::BookDepositChange(db, m); })) {
      steps.back() += " -- the other desk failed: " + other.Finish();
      return true;
    }
    model.Move(reader, otherMove, QStringLiteral("另一台"), Today());
  }
  auto* cz = circulation::readers::ReaderCzDialog();
  boxes.Modal(QStringLiteral("TfrmReaderCz"), [&](TForm&) {
    test_support::Enter(cz->Edit1, Num(reader));
    test_support::Click(deduct ? cz->RadioButton2 : cz->RadioButton1);
    test_support::Fill(cz->Edit4, Yuan(amount));
    test_support::Click(cz->BitBtn1);
    if (cz->isVisible()) test_support::Click(cz->BitBtn2);
    return cz->ModalResult() ? cz->ModalResult() : int(mrCancel);
  });
  // Or the second program moves the same balance while the question is open: the deduction is
  // made only if the balance it then holds bears it.
  const bool meanwhile = deduct && !refused && !otherMove && Chance(25);
  // The question names the amount it agrees to.
  const QString asked = (deduct ? QStringLiteral("是否确定扣押金？\n充扣金额：￥%1") : QStringLiteral("是否确定充押金？\n充扣金额：￥%1")).arg(Yuan(amount));
  if (refused) {
    boxes.Box(QStringLiteral("是否确定扣押金"), idYes, false);
    boxes.Box(QStringLiteral("扣除金额大于押金余额"));
  } else if (meanwhile) {
    boxes.Box(asked, [this, reader](const Request&) {
      Note(" while the question is open the second program " + Meanwhile(reader));
      return Answer::Button(idYes);
    });
    boxes.Box(QString(), idOK, false);
  } else {
    boxes.Box(asked, idYes);
    boxes.Box(QStringLiteral("操作成功"));
  }
  cz->ShowModal();
  if (otherMove)
    if (const QString error = other.Finish(); !error.isEmpty()) Note(" -- the other desk: " + error);
  if (meanwhile) {
    const Cents held = model.readers[size_t(reader)].balance;
    const bool bears = held >= amount;
    if (bears != boxes.Came(QStringLiteral("操作成功")))
      stepProblems << QStringLiteral("a deduction of %1 from a balance of %2 %3").arg(Yuan(amount), Yuan(held), bears ? "was refused" : "was made");
    if (bears) model.Move(reader, -amount, QStringLiteral("扣"), Today());
    return true;
  }
  if (!refused) model.Move(reader, deduct ? -amount : amount, deduct ? QStringLiteral("扣") : QStringLiteral("充"), Today());
  return true;
}

bool MoneyWalkTest::Reverse() {
  // Any movement, refusals included; the payments of owed charges, whose undo touches both
  // sides, more often than their share.
  // Those of earlier days most often: their day must keep what they took.
  std::vector<int> candidates, owedPayments, earlier;
  for (size_t i = 0; i < model.movements.size(); ++i) {
    candidates.push_back(int(i));
    if (model.movements[i].what == QStringLiteral("欠款") && !model.movements[i].reversed) {
      owedPayments.push_back(int(i));
      if (model.movements[i].day < Today()) earlier.push_back(int(i));
    }
  }
  if (!earlier.empty() && Chance(60)) candidates = earlier;
  else if (!owedPayments.empty() && Chance(50)) candidates = owedPayments;
  if (candidates.empty()) return false;
  const int target = candidates[size_t(Pick(int(candidates.size())))];
  Movement& m = model.movements[size_t(target)];
  const Reader& reader = model.readers[size_t(m.reader)];
  int cleaned = 0, kept = 0;
  for (int c : m.charges) ++(model.returns[size_t(c)].cleaned ? cleaned : kept);
  QString refusal;
  if (m.what == QStringLiteral("冲销")) refusal = "a reversal";
  else if (m.reversed) refusal = "reversed already";
  else if (!reader.present) refusal = "the reader left";
  else if (m.what == QStringLiteral("归还") || m.what == QStringLiteral("丢失罚款")) refusal = "paid a return or a fine";
  else if (m.what == QStringLiteral("欠款") && kept == 0) refusal = "its charges were cleaned up";
  else if (m.what == QStringLiteral("欠款") && cleaned > 0) refusal = "part of its charges were cleaned up";
  else if (m.amount > 0 && reader.balance < m.amount) refusal = "the balance cannot bear it";
  Step(QStringLiteral("reverse movement %1 (%2 %3 %4)").arg(m.serial).arg(Num(m.reader), m.what, Yuan(m.amount)));
  if (!refusal.isEmpty()) Note(" -- refused: " + refusal);
  const bool twoDesks = refusal.isEmpty() && OnServer() && Chance(35);
  if (twoDesks) {
    Note(" at two desks at once");
    const qint64 serial = m.serial;
    if (!OtherDeskActs([serial](platform::db::Connection& db) {
          return circulation::readers::ReverseDepositMovement(db, serial);
        })) {
      steps.back() += " -- the other desk failed: " + other.Finish();
      return true;
    }
  }
  // Or the second program acts on the same reader while the question is open.
  const bool meanwhile = refusal.isEmpty() && !twoDesks && Chance(25);
  const qint64 serial = m.serial;
  // The question and what follows are answered whatever they say: the rows tell what was done.
  if (meanwhile) {
    boxes.Box(QString(), [this, who = m.reader](const Request&) {
      Note(" while the question is open the second program " + Meanwhile(who));
      return Answer::Button(idYes);
    });
  } else {
    boxes.Box(QString(), idYes, !refusal.isEmpty() || twoDesks);
  }
  boxes.Box(QString(), idOK, false);
  ledger->Show();
  test_support::Activate(ledger);
  test_support::Click(ledger->ToolButton1);
  if (!ledger->ADOQuery1.Locate(QStringLiteral("序号"), serial)) {
    Note(" -- not listed");
    return true;
  }
  test_support::Click(ledger->ToolButton3);
  if (twoDesks)
    if (const QString error = other.Finish(); !error.isEmpty()) Note(" -- the other desk: " + error);
  if (meanwhile) {
    const bool reversed = !test_support::Rows(look, "select 1 from [读者充押金] where [备注]=?",
                                              {QStringLiteral("冲销第%1号记录").arg(serial)})
                               .isEmpty();
    if (reversed && !model.movements[size_t(target)].reversed) ApplyReversal(target);
    return true;
  }
  if (!refusal.isEmpty()) return true;
  ApplyReversal(target);
  return true;
}

void MoneyWalkTest::ApplyReversal(int target) {
  const Movement m = model.movements[size_t(target)];
  model.Move(m.reader, -m.amount, QStringLiteral("冲销"), Today());
  model.movements[size_t(target)].reversed = true;
  for (int c : m.charges) {
    ReturnRow& r = model.returns[size_t(c)];
    if (r.cleaned) continue;
    r.owed = true;
    r.taken = QDate();
    r.how.clear();
    r.paidBy = -1;
    model.Count(r, Today(), -1);
  }
}

void MoneyWalkTest::ApplyFineAsStored(int f) {
  Fine& fine = model.fines[size_t(f)];
  if (fine.deleted) return;
  const QStringList row = test_support::Rows(look, "select [罚款金额] from [丢失罚款] where [备注]=?",
                                             {model.items[size_t(fine.item)].number});
  if (row.isEmpty()) {
    fine.deleted = true;
    model.CountLoss(-fine.amount, Today());
    if (fine.paidBy >= 0) {
      model.movements[size_t(fine.paidBy)].reversed = true;
      model.Move(fine.reader, fine.amount, QStringLiteral("冲销"), Today());
    }
    return;
  }
  const Cents stored = ToCents(row.value(0));
  model.CountLoss(stored - fine.amount, Today());
  fine.amount = stored;
}

void MoneyWalkTest::SecondDeskFine(const QString& number, Cents amount, bool refresh) {
  WalkResponder answers;
  for (int i = 0; i < 4; ++i) answers.Box(QString(), idYes, false);
  if (refresh) {
    fineList2->Show();
    test_support::Click(fineList2->ToolButton3);
  }
  test_support::Activate(fineList2);
  if (!fineList2->ADOQuery1.Locate(QStringLiteral("备注"), number)) {
    Note(" -- not in the second program's list");
    return;
  }
  if (amount > 0) {
    fineList2->DBGridGx1->SetSelectedColumnIndex(4);  // 罚款金额
    test_support::GridType(fineList2->DBGridGx1, Yuan(amount));
    test_support::GridKey(fineList2->DBGridGx1, Qt::Key_Return);
  } else {
    test_support::Click(fineList2->ToolButton2);
  }
  for (const QString& seen : answers.Seen()) Note(" {second program: " + seen + "}");
}

QString MoneyWalkTest::Meanwhile(int reader) {
  const std::vector<int> payments = Payments(reader);
  QString refusal, what;
  desk2.BeginTrans();
  try {
    if (!payments.empty() && Chance(60)) {
      const int target = payments[size_t(Pick(int(payments.size())))];
      what = QStringLiteral("gives back payment %1").arg(model.movements[size_t(target)].serial);
      refusal = circulation::readers::ReverseDepositMovement(desk2, model.movements[size_t(target)].serial);
      if (refusal.isEmpty()) ApplyReversal(target);
    } else {
      const Cents balance = model.readers[size_t(reader)].balance;
      const Cents move = balance > 0 && Chance(50) ? -Amount(balance) : Amount(2000);
      what = QStringLiteral("moves %1").arg(Yuan(move));
      circulation::readers::DepositMovement m = Who(reader);
      m.amount = platform::db::Money::FromDouble(double(move) / 100.0);
      m.memo = QStringLiteral("另一台");
      refusal = circulation::readers::BookDepositChange(desk2, m);
      if (refusal.isEmpty()) model.Move(reader, move, QStringLiteral("另一台"), Today());
    }
    if (refusal.isEmpty()) desk2.CommitTrans();
    else desk2.RollbackTrans();
  } catch (const platform::db::DbError& e) {
    if (desk2.InTransaction()) desk2.RollbackTrans();
    refusal = QString::fromUtf8(e.what());
  }
  return refusal.isEmpty() ? what : what + " -- refused: " + refusal;
}

bool MoneyWalkTest::OpenStaleList() {
  if (staleSince >= 0) return false;
  staleFines = !model.fines.empty() && Chance(75);
  Step(staleFines ? QStringLiteral("the second program reads its loss fine list")
                  : QStringLiteral("the second program reads its deposit ledger"));
  if (staleFines) {
    fineList2->Show();
    test_support::Click(fineList2->ToolButton3);
  } else {
    ledger2->Show();
    test_support::Click(ledger2->ToolButton1);
  }
  staleSince = int(steps.size());
  return true;
}

bool MoneyWalkTest::ActFromStaleList() {
  if (staleSince < 0 || int(steps.size()) <= staleSince) return false;
  if (staleFines) {
    if (model.fines.empty()) return false;
    const int f = Pick(int(model.fines.size()));
    const Fine& fine = model.fines[size_t(f)];
    const QString number = model.items[size_t(fine.item)].number;
    const Cents amount = Chance(40) ? 0 : std::max<Cents>(1, fine.amount + (Chance(50) ? 1 : -1) * Amount(500));
    Step(QStringLiteral("the second program, from the list it read at step %1, %2 the fine for %3 (%4 now)")
             .arg(staleSince)
             .arg(amount ? "changes to " + Yuan(amount) : QStringLiteral("deletes"), number,
                  fine.deleted ? QStringLiteral("deleted") : Yuan(fine.amount)));
    SecondDeskFine(number, amount, false);
    ApplyFineAsStored(f);
  } else {
    if (model.movements.empty()) return false;
    const int target = Pick(int(model.movements.size()));
    const qint64 serial = model.movements[size_t(target)].serial;
    Step(QStringLiteral("the second program, from the ledger it read at step %1, reverses movement %2").arg(staleSince).arg(serial));
    WalkResponder answers;
    for (int i = 0; i < 4; ++i) answers.Box(QString(), idYes, false);
    test_support::Activate(ledger2);
    if (ledger2->ADOQuery1.Locate(QStringLiteral("序号"), serial)) test_support::Click(ledger2->ToolButton3);
    else Note(" -- not in its list");
    for (const QString& seen : answers.Seen()) Note(" {" + seen + "}");
    const bool reversed = !test_support::Rows(look, "select 1 from [读者充押金] where [备注]=?",
                                              {QStringLiteral("冲销第%1号记录").arg(serial)})
                               .isEmpty();
    if (reversed && !model.movements[size_t(target)].reversed) ApplyReversal(target);
  }
  staleSince = -1;
  return true;
}

bool MoneyWalkTest::DeleteFine() {
  const int f = PickFine();
  if (f < 0) return false;
  Fine& fine = model.fines[size_t(f)];
  const QString number = model.items[size_t(fine.item)].number;
  const bool refused = fine.paidBy >= 0 && !model.readers[size_t(fine.reader)].present;
  Step(QStringLiteral("F6 on %1's fine for %2 (%3%4)")
           .arg(Num(fine.reader), number, Yuan(fine.amount), fine.paidBy >= 0 ? ", from the deposit" : ""));
  if (refused) Note(" -- refused: the reader left");
  // Another desk deletes the same fine at the same moment (server only): one of them gives the
  // money back, the other says why it cannot, in whatever words.
  const bool twoDesks = !refused && OnServer() && Chance(35);
  if (twoDesks) {
    Note(" at two desks at once");
    const qint64 deduction = fine.paidBy >= 0 ? model.movements[size_t(fine.paidBy)].serial : 0;
    const auto amount = platform::db::Money::FromDouble(double(fine.amount) / 100.0);
    const QDate counted = fine.day;
    const QString reader = Num(fine.reader);
    if (!OtherDeskActs([deduction, number, amount, counted, reader](platform::db::Connection& db) {
          if (deduction)
            if (QString r = circulation::readers::ReverseDepositMovement(db, deduction, true); !r.isEmpty()) return r;
          // As F6 does: the day the fine counted keeps it, today shows it going back.
          shell::KeepIncomeOfUndo(db, shell::IncomeItem::LossFine, amount, counted, reader, QStringLiteral("删除丢失罚款"));
          db.Execute("delete from [丢失罚款] where [备注]=?", {number});
          return QString();
        })) {
      steps.back() += " -- the other desk failed: " + other.Finish();
      return true;
    }
  }
  // Or the second program changes or deletes it while the question is open: the rows tell.
  const bool meanwhile = !refused && !twoDesks && Chance(30);
  if (meanwhile) {
    AskWhileSecondDeskFine(fine, number);
  } else {
    boxes.Box(QString(), idYes);
    boxes.Box(QString(), idOK, false);
  }
  fineList->Show();
  test_support::Activate(fineList);
  test_support::Click(fineList->ToolButton3);
  if (!fineList->ADOQuery1.Locate(QStringLiteral("备注"), number)) {
    Note(" -- not listed");
    return true;
  }
  test_support::Click(fineList->ToolButton2);
  if (twoDesks)
    if (const QString error = other.Finish(); !error.isEmpty()) Note(" -- the other desk: " + error);
  if (meanwhile) ApplyFineAsStored(f);
  if (refused || meanwhile) return true;
  fine.deleted = true;
  model.CountLoss(-fine.amount, Today());
  if (fine.paidBy >= 0) {
    model.movements[size_t(fine.paidBy)].reversed = true;
    model.Move(fine.reader, fine.amount, QStringLiteral("冲销"), Today());
  }
  return true;
}

bool MoneyWalkTest::ChangeFine() {
  const int f = PickFine();
  if (f < 0) return false;
  Fine& fine = model.fines[size_t(f)];
  const QString number = model.items[size_t(fine.item)].number;
  const Cents amount = fine.amount + (Chance(50) ? 1 : -1) * Amount(500);
  if (amount <= 0) return false;
  const bool refused = fine.paidBy >= 0;
  Step(QStringLiteral("%1's fine for %2 changed from %3 to %4").arg(Num(fine.reader), number, Yuan(fine.amount), Yuan(amount)));
  if (refused) Note(" -- refused: paid from the deposit");
  const bool meanwhile = !refused && Chance(30);
  if (meanwhile) AskWhileSecondDeskFine(fine, number);
  else boxes.Box(refused ? QStringLiteral("不能修改金额") : QStringLiteral("罚款金额由"), refused ? idOK : idYes);
  fineList->Show();
  test_support::Activate(fineList);
  test_support::Click(fineList->ToolButton3);
  if (!fineList->ADOQuery1.Locate(QStringLiteral("备注"), number)) {
    Note(" -- not listed");
    return true;
  }
  fineList->DBGridGx1->SetSelectedColumnIndex(4);  // 罚款金额
  test_support::GridType(fineList->DBGridGx1, Yuan(amount));
  test_support::GridKey(fineList->DBGridGx1, Qt::Key_Return);
  if (meanwhile) ApplyFineAsStored(f);
  if (refused || meanwhile) return true;
  model.CountLoss(amount - fine.amount, Today());
  fine.amount = amount;
  return true;
}

bool MoneyWalkTest::Clean() {
  if (Today() == kStart) return false;
  const int span = int(kStart.daysTo(Today()));
  const QDate from = kStart.addDays(Pick(span));
  const QDate to = from.addDays(Pick(int(from.daysTo(Today()))));
  const int kinds = 1 + Pick(3);  // 1 books, 2 periodicals, 3 both
  const std::vector<int> readers = Present();
  const int one = Chance(30) && !readers.empty() ? readers[size_t(Pick(int(readers.size())))] : -1;
  Step(QStringLiteral("clean %1%2 returns %3..%4")
           .arg(kinds == 1 ? "book" : kinds == 2 ? "periodical" : "all", one >= 0 ? " of " + Num(one) : QString(),
                from.toString("MM-dd"), to.toString("MM-dd")));
  if (kinds & 1) boxes.Box(QStringLiteral("是否确定清理书籍归还记录"), idYes);
  if (kinds & 2) boxes.Box(QStringLiteral("是否确定清理期刊归还记录"), idYes);
  boxes.Box(QStringLiteral("尚未收取"), idOK, false);
  boxes.Box(QStringLiteral("操作完成"));
  cleanup->Show();
  test_support::Activate(cleanup);
  cleanup->DateTimePicker1->SetDate(from);
  cleanup->DateTimePicker2->SetDate(to);
  if (kinds & 1) test_support::Click(cleanup->CheckBox1);
  if (kinds & 2) test_support::Click(cleanup->CheckBox2);
  if (one >= 0) {
    test_support::Click(cleanup->CheckBox3);
    test_support::Fill(cleanup->Edit1, Num(one));
  }
  test_support::Click(cleanup->BitBtn1);
  for (ReturnRow& r : model.returns) {
    if (r.cleaned || r.owed || r.returned < from || r.returned > to) continue;
    if (!((r.kind == Kind::Book && (kinds & 1)) || (r.kind == Kind::Periodical && (kinds & 2)))) continue;
    if (one >= 0 && r.reader != one) continue;
    // Rows that carry money taken may stay; the figures keep what they took either way.
    const QString table = r.kind == Kind::Book ? QStringLiteral("书籍归还清单") : QStringLiteral("期刊归还清单");
    if (r.Income() && !test_support::Rows(look, QStringLiteral("select 1 from [%1] where [序号]=?").arg(table), {r.serial}).isEmpty())
      continue;
    r.cleaned = true;
  }
  return true;
}

// Types into one of the reader form's data edits as a librarian does.
void TypeInto(platform::ui::TDBEdit* e, const QString& text) {
  e->SetFocus();
  e->SetText(text);
  e->DataLink().Modified();
  e->CommitPending();
}

bool MoneyWalkTest::EditReader() {
  const std::vector<int> readers = Present();
  if (readers.empty()) return false;
  const int reader = readers[size_t(Pick(int(readers.size())))];
  const Cents before = model.readers[size_t(reader)].balance;
  const bool renumber = Chance(50);
  Cents deposit = before;
  if (!renumber || Chance(50)) deposit = Chance(20) ? 0 : Amount(6000);
  if (!renumber && deposit == before) deposit = before + 1;
  const QString number = renumber ? QStringLiteral("N%1").arg(++renumbered) : Num(reader);
  Step(QStringLiteral("%1's form:").arg(Num(reader)));
  if (renumber) Note(" the number " + number);
  if (deposit != before) Note(QStringLiteral(" 押金金额 %1 to %2").arg(Yuan(before), Yuan(deposit)));
  // The second program moves his balance while the form is open: the form then refuses to book
  // a change typed over a balance it no longer shows.
  const bool meanwhile = deposit != before && Chance(30);
  auto* list = circulation::readers::frmreader;
  list->Show();
  test_support::Activate(list);
  test_support::Click(list->SpeedButton20);  // 显示全部
  if (!list->ADOQuery1.Locate(QStringLiteral("读者编号"), Num(reader))) {
    Note(" -- not listed");
    return true;
  }
  bool moved = false;
  const QString refusal = QStringLiteral("此读者的押金已被其他操作改为"), saved = QStringLiteral("读者资料修改成功");
  boxes.Box(refusal, idOK, false);
  boxes.Box(saved, idOK, !meanwhile);
  boxes.Modal(QStringLiteral("TfrmAddreader"), [&](TForm&) {
    auto* f = circulation::readers::frmAddreader;
    if (renumber) TypeInto(f->DBEdit1, number);
    if (deposit != before) TypeInto(f->DBEdit6, Yuan(deposit));
    if (meanwhile) {
      Note(" while it is open the second program " + Meanwhile(reader));
      moved = model.readers[size_t(reader)].balance != before;
    }
    test_support::Click(f->BitBtn1);
    if (f->isVisible()) test_support::Click(f->BitBtn2);
    return f->ModalResult() ? f->ModalResult() : int(mrCancel);
  });
  test_support::Click(list->SpeedButton15);
  list->Hide();
  if (!boxes.Came(moved ? refusal : saved)) stepProblems << "no box containing: " + (moved ? refusal : saved);
  if (moved) return true;
  model.readers[size_t(reader)].number = number;
  if (deposit != before) model.Move(reader, deposit - before, QStringLiteral("修改"), Today());
  return true;
}

bool MoneyWalkTest::AddReader() {
  if (model.readers.size() >= 8) return false;
  const QString number = QStringLiteral("A%1").arg(model.readers.size() + 1);
  const QString name = QStringLiteral("新读者%1").arg(model.readers.size() + 1);
  const Cents deposit = Chance(25) ? 0 : Amount(5000);
  Step(QStringLiteral("%1 joins with 押金金额 %2").arg(number, Yuan(deposit)));
  auto* list = circulation::readers::frmreader;
  list->Show();
  test_support::Activate(list);
  boxes.Modal(QStringLiteral("TfrmAddreader"), [&](TForm&) {
    auto* f = circulation::readers::frmAddreader;
    TypeInto(f->DBEdit1, number);
    TypeInto(f->DBEdit2, name);
    TypeInto(f->DBEdit4, QStringLiteral("学生"));
    if (deposit) TypeInto(f->DBEdit6, Yuan(deposit));
    test_support::Click(f->BitBtn1);
    if (f->isVisible()) test_support::Click(f->BitBtn2);
    return f->ModalResult() ? f->ModalResult() : int(mrCancel);
  });
  boxes.Box(QStringLiteral("读者保存成功"), idNo);
  test_support::Click(list->SpeedButton14);
  list->Hide();
  model.readers.push_back({number, name, 0, true});
  if (deposit) model.Move(int(model.readers.size()) - 1, deposit, QStringLiteral("开户"), Today());
  return true;
}

bool MoneyWalkTest::ReturnCard() {
  const std::vector<int> readers = Present();
  if (readers.size() <= 1) return false;
  // Now and then one free to leave who paid owed charges from his deposit: the second program
  // may give that payment back while his question is open.
  std::vector<int> paid;
  for (int r : readers)
    if (model.LoanCount(r) == 0 && model.OwedTotal(r) == 0 && !Payments(r).empty()) paid.push_back(r);
  const bool payer = !paid.empty() && Chance(50);
  const int reader = payer ? paid[size_t(Pick(int(paid.size())))] : readers[size_t(Pick(int(readers.size())))];
  // A reader with items out or charges owed is refused; the others leave more rarely.
  const bool refused = model.LoanCount(reader) > 0 || model.OwedTotal(reader) > 0;
  if (!refused && !payer && !Chance(50)) return false;
  Step(QStringLiteral("%1 returns his card (balance %2)").arg(Num(reader), Yuan(model.readers[size_t(reader)].balance)));
  if (refused) Note(" -- refused: items out or charges owed");
  const bool twoDesks = !refused && OnServer() && Chance(35);
  if (twoDesks) {
    const Cents topUp = Amount(2000);
    Note(QStringLiteral(" while another desk tops up %1").arg(Yuan(topUp)));
    circulation::readers::DepositMovement m = Who(reader);
    m.amount = platform::db::Money::FromDouble(double(topUp) / 100.0);
    m.memo = QStringLiteral("另一台");
    if (!OtherDeskActs([m](platform::db::Connection& db) { return circulation::readers::BookDepositChange(db, m); })) {
      steps.back() += " -- the other desk failed: " + other.Finish();
      return true;
    }
    model.Move(reader, topUp, QStringLiteral("另一台"), Today());
  }
  // Or the second program acts on him while the question is open: the rows tell what was done.
  const bool meanwhile = !refused && !twoDesks && (payer || Chance(40));
  if (refused) {
    boxes.Box(QStringLiteral("不能退卡"));
  } else if (meanwhile) {
    boxes.Box(QStringLiteral("退卡后将删除此读者资料"), [this, reader](const Request&) {
      Note(" while the question is open the second program " + Meanwhile(reader));
      return Answer::Button(idYes);
    });
    boxes.Box(QString(), idOK, false);
  } else {
    boxes.Box(QStringLiteral("退卡后将删除此读者资料"), idYes);
    boxes.Box(QStringLiteral("读者退卡成功"));
  }
  card->Show();
  test_support::Activate(card);
  test_support::Enter(card->Edit1, Num(reader));
  test_support::Click(card->BitBtn1);
  if (twoDesks)
    if (const QString error = other.Finish(); !error.isEmpty()) Note(" -- the other desk: " + error);
  if (refused) return true;
  if (meanwhile && !test_support::Rows(look, "select 1 from [读者资料] where [读者编号]=?", {Num(reader)}).isEmpty()) {
    Note(" -- kept");
    return true;
  }
  const Cents balance = model.readers[size_t(reader)].balance;
  if (balance != 0) model.Move(reader, -balance, QStringLiteral("退卡"), Today());
  model.readers[size_t(reader)].present = false;
  return true;
}

bool MoneyWalkTest::TypeBadAmount() {
  const std::vector<int> readers = Present();
  if (readers.empty()) return false;
  const int reader = readers[size_t(Pick(int(readers.size())))];
  // Below zero, or a digit past the fen of an amount that is otherwise fine.
  const bool negative = Chance(50);
  const QString typed = negative ? "-" + Yuan(Amount(4000)) : Yuan(Amount(4000)) + QString::number(1 + Pick(9));
  std::vector<int> fines;  // fines whose amount the list lets change
  for (size_t i = 0; i < model.fines.size(); ++i)
    if (!model.fines[i].deleted && model.fines[i].paidBy < 0) fines.push_back(int(i));
  const int road = Pick(fines.empty() ? 6 : 7);
  const char* roads[] = {"F12 确定", "F12 从押金里扣", "充押金", "扣押金", "his form's 押金金额", "读者类型's 书籍超期罚款",
                         "the fine list"};
  Step(QStringLiteral("%1 typed at %2 for %3").arg(typed, QString::fromUtf8(roads[road]), Num(reader)));
  // The refusal names what was typed; any question after it is a box nobody expected.
  boxes.Box(negative ? QStringLiteral("不能小于0！") : QStringLiteral("只能精确到分"));
  switch (road) {
    case 0:
    case 1: {
      auto* fk = circulation::readers::AddFkDialog();
      fk->ClearEntry();
      boxes.Modal(QStringLiteral("TfrmAddFk"), [&](TForm&) {
        test_support::Enter(fk->Edit1, Num(reader));
        test_support::Fill(fk->Edit5, typed);
        test_support::Fill(fk->Edit6, QStringLiteral("遗失"));
        test_support::Click(road == 0 ? static_cast<QWidget*>(fk->BitBtn1) : fk->Button1);
        if (fk->isVisible()) test_support::Click(fk->BitBtn4);
        return fk->ModalResult() ? fk->ModalResult() : int(mrCancel);
      });
      fk->ShowModal();
      break;
    }
    case 2:
    case 3: {
      auto* cz = circulation::readers::ReaderCzDialog();
      boxes.Modal(QStringLiteral("TfrmReaderCz"), [&](TForm&) {
        test_support::Enter(cz->Edit1, Num(reader));
        test_support::Click(road == 3 ? cz->RadioButton2 : cz->RadioButton1);
        test_support::Fill(cz->Edit4, typed);
        test_support::Click(cz->BitBtn1);
        if (cz->isVisible()) test_support::Click(cz->BitBtn2);
        return cz->ModalResult() ? cz->ModalResult() : int(mrCancel);
      });
      cz->ShowModal();
      break;
    }
    case 4: {
      auto* list = circulation::readers::frmreader;
      list->Show();
      test_support::Activate(list);
      test_support::Click(list->SpeedButton20);  // 显示全部
      if (!list->ADOQuery1.Locate(QStringLiteral("读者编号"), Num(reader))) {
        Note(" -- not listed");
        boxes.Clear();
        return true;
      }
      boxes.Modal(QStringLiteral("TfrmAddreader"), [&](TForm&) {
        auto* f = circulation::readers::frmAddreader;
        TypeInto(f->DBEdit6, typed);
        test_support::Click(f->BitBtn1);
        if (f->isVisible()) test_support::Click(f->BitBtn2);
        return f->ModalResult() ? f->ModalResult() : int(mrCancel);
      });
      test_support::Click(list->SpeedButton15);
      list->Hide();
      break;
    }
    case 5: {
      // A rate the desks charge every overdue day: a wrong one shows at the next return.
      auto* types = circulation::readers::frmreadertype;
      types->Show();
      if (!types->ADOQuery1.Locate(QStringLiteral("类型名称"), QStringLiteral("学生"))) {
        Note(" -- no type");
        boxes.Clear();
        return true;
      }
      boxes.Modal(QStringLiteral("TfrmAddRdType"), [&](TForm&) {
        auto* d = circulation::readers::frmAddRdType;
        test_support::Fill(d->Numbers[5], typed);
        test_support::Click(d->BitBtn1);
        if (d->isVisible()) test_support::Click(d->BitBtn2);
        return d->ModalResult() ? d->ModalResult() : int(mrCancel);
      });
      test_support::Click(types->Button4);
      types->Hide();
      break;
    }
    default: {
      const QString number = model.items[size_t(model.fines[size_t(fines[size_t(Pick(int(fines.size())))])].item)].number;
      fineList->Show();
      test_support::Activate(fineList);
      test_support::Click(fineList->ToolButton3);
      if (!fineList->ADOQuery1.Locate(QStringLiteral("备注"), number)) {
        Note(" -- not listed");
        boxes.Clear();
        return true;
      }
      fineList->DBGridGx1->SetSelectedColumnIndex(4);  // 罚款金额
      test_support::GridType(fineList->DBGridGx1, typed);
      test_support::GridKey(fineList->DBGridGx1, Qt::Key_Return);
      break;
    }
  }
  return true;
}

// ---- the checks ----

QStringList MoneyWalkTest::LedgerProblems() {
  QStringList problems;
  const QStringList rows = test_support::Rows(
      look, "select [序号],[读者编号],[充押金额] from [读者充押金] where [序号]>? order by [序号]", {lastMovement});
  std::vector<int> waiting;
  for (size_t i = 0; i < model.movements.size(); ++i)
    if (model.movements[i].serial == 0) waiting.push_back(int(i));
  for (int i = 0; i < std::max<int>(int(rows.size()), int(waiting.size())); ++i) {
    const QStringList row = rows.value(i).split('|');
    if (i >= int(waiting.size())) {
      problems << "a ledger movement the model does not have: " + rows.value(i);
      continue;
    }
    Movement& m = model.movements[size_t(waiting[size_t(i)])];
    const QString expected = QStringLiteral("%1 %2 %3").arg(Num(m.reader), m.what, Yuan(m.amount));
    if (i >= int(rows.size())) {
      problems << "a movement missing from the ledger: " + expected;
      continue;
    }
    if (row.value(1) != Num(m.reader) || ToCents(row.value(2)) != m.amount) {
      problems << "ledger movement " + rows.value(i) + " where the model has " + expected;
      continue;
    }
    m.serial = row.value(0).toLongLong();
    lastMovement = std::max(lastMovement, m.serial);
  }
  std::map<QString, QString> balances;
  for (const QString& r : test_support::Rows(look, "select [读者编号],[押金金额] from [读者资料]"))
    balances[r.section('|', 0, 0)] = r.section('|', 1);
  for (const Reader& r : model.readers) {
    const auto at = balances.find(r.number);
    if (!r.present) {
      if (at != balances.end()) problems << "reader " + r.number + " should have left";
      if (const Cents owed = model.OwedTotal(int(&r - model.readers.data())); owed > 0)
        problems << QStringLiteral("reader %1 has left owing %2").arg(r.number, Yuan(owed));
      continue;
    }
    if (at == balances.end()) {
      problems << "reader " + r.number + " is gone";
      continue;
    }
    if (ToCents(at->second) != r.balance)
      problems << QStringLiteral("balance of %1: %2, the model %3").arg(r.number, at->second, Yuan(r.balance));
    balances.erase(at);
  }
  for (const auto& [number, balance] : balances) problems << "a reader the model does not have: " + number;
  return problems;
}

QStringList MoneyWalkTest::ReturnRowProblems() {
  QStringList problems;
  for (const Kind k : {Kind::Book, Kind::Periodical}) {
    const bool book = k == Kind::Book;
    const QString table = book ? QStringLiteral("书籍归还清单") : QStringLiteral("期刊归还清单");
    const QStringList rows = test_support::Rows(
        look, QStringLiteral("select [序号],[读者索引],[%1],coalesce([归还方式],''),coalesce([收款方式],''),[收款日期],"
                             "[押金序号],[罚款金额],[租金金额] from [%2] order by [序号]")
                  .arg(book ? "书籍索引" : "期刊索引", table));
    std::map<qint64, QStringList> bySerial;
    for (const QString& r : rows) bySerial[r.section('|', 0, 0).toLongLong()] = r.split('|');
    // New rows take their serials: matched by reader, item and how the loan ended.
    std::set<qint64> known;
    for (const ReturnRow& r : model.returns)
      if (r.kind == k && r.serial) known.insert(r.serial);
    for (ReturnRow& r : model.returns) {
      if (r.kind != k || r.serial || r.cleaned) continue;
      for (const auto& [serial, row] : bySerial)
        if (!known.count(serial) && row.value(1) == Num(r.reader) &&
            row.value(2).toLongLong() == model.items[size_t(r.item)].id && row.value(3) == r.end) {
          r.serial = serial;
          known.insert(serial);
          break;
        }
      if (!r.serial) problems << QStringLiteral("no return row of %1 for %2").arg(Num(r.reader), model.items[size_t(r.item)].number);
    }
    for (const ReturnRow& r : model.returns) {
      if (r.kind != k || !r.serial) continue;
      const auto at = bySerial.find(r.serial);
      if (r.cleaned) {
        if (at != bySerial.end()) problems << "return row " + table + " " + QString::number(r.serial) + " should be cleaned away";
        continue;
      }
      if (at == bySerial.end()) {
        problems << "return row " + table + " " + QString::number(r.serial) + " is gone";
        continue;
      }
      const QStringList& row = at->second;
      const QString paidBy = r.paidBy >= 0 ? QString::number(model.movements[size_t(r.paidBy)].serial) : QString();
      QString expected;
      if (r.end.isEmpty()) expected = r.how.isEmpty() ? QStringLiteral("||") : "押金|" + r.taken.toString("yyyy-MM-dd") + "|" + paidBy;
      else if (r.owed) expected = QStringLiteral("||");
      else expected = r.how + "|" + r.taken.toString("yyyy-MM-dd") + "|" + paidBy;
      const QString found = row.value(4) + "|" + row.value(5).left(10) + "|" + row.value(6);
      const Cents charged = ToCents(row.value(7)) + ToCents(row.value(8));
      if (found != expected || charged != r.amount)
        problems << QStringLiteral("%1 row %2 (%3, %4): taken %5 charged %6, the model %7 charged %8")
                        .arg(table)
                        .arg(r.serial)
                        .arg(Num(r.reader), r.end.isEmpty() ? "returned" : r.end, found, Yuan(charged), expected, Yuan(r.amount));
    }
    for (const auto& [serial, row] : bySerial)
      if (!known.count(serial)) problems << "a return row the model does not have: " + row.join('|');
  }
  return problems;
}

QStringList MoneyWalkTest::FineProblems() {
  QStringList found, expected;
  for (const QString& r : test_support::Rows(look, "select [备注],[读者编号],[罚款金额],[押金序号] from [丢失罚款] order by [备注]")) {
    const QStringList f = r.split('|');
    found << f.value(0) + "|" + f.value(1) + "|" + Yuan(ToCents(f.value(2))) + "|" + f.value(3);
  }
  std::vector<const Fine*> fines;
  for (const Fine& f : model.fines)
    if (!f.deleted) fines.push_back(&f);
  for (const Fine* f : fines)
    expected << model.items[size_t(f->item)].number + "|" + Num(f->reader) + "|" + Yuan(f->amount) + "|" +
                    (f->paidBy >= 0 ? QString::number(model.movements[size_t(f->paidBy)].serial) : QString());
  expected.sort();
  if (found == expected) return {};
  return {"loss fines: " + found.join(", ") + "; the model: " + expected.join(", ")};
}

QStringList MoneyWalkTest::FiguresOf(const QDate& from, const QDate& to) {
  if (!figures->isVisible()) figures->Show();
  figures->DateTimePicker1->SetDate(from);
  figures->DateTimePicker2->SetDate(to);
  test_support::Click(figures->Button1);
  QStringList out;
  for (TEdit* e : {figures->Edit1, figures->Edit2, figures->Edit3, figures->Edit4, figures->Edit5, figures->Edit6,
                   figures->Edit7, figures->Edit8})
    out << e->Text();
  return out;
}

QStringList MoneyWalkTest::IncomeProblems() {
  static const char* const kNames[kTakings] = {"书籍超期罚款", "期刊超期罚款", "书籍租金", "期刊租金", "丢失罚款"};
  // Where each item stands in the window's figures (Edit1..Edit8).
  static const int kAt[kTakings] = {0, 1, 3, 4, 7};
  QStringList problems;
  const auto compare = [&](const QString& what, const QStringList& shown, const Takings& took) {
    for (int t = 0; t < kTakings; ++t)
      if (ToCents(shown.value(kAt[t])) != took[size_t(t)])
        problems << QStringLiteral("资金汇总 of %1, %2: %3, the model took %4")
                        .arg(what, QString::fromUtf8(kNames[t]), shown.value(kAt[t]), Yuan(took[size_t(t)]));
  };
  // Every day on its own, item by item: a sum over days would let money move between two of
  // them, or between two items of a day. Each earlier day also reads as it did when it ended.
  Takings all{};
  for (QDate day = firstDay; day <= Today(); day = day.addDays(1)) {
    const QStringList now = FiguresOf(day, day);
    const Takings took = model.Took(day);
    for (int t = 0; t < kTakings; ++t) all[size_t(t)] += took[size_t(t)];
    compare(day.toString("MM-dd"), now, took);
    if (day < Today() && frozen[day] != now)
      problems << QStringLiteral("资金汇总 of %1 changed from %2 to %3")
                      .arg(day.toString("MM-dd"), frozen[day].join(' '), now.join(' '));
  }
  // And the whole walk read as one period.
  compare(QStringLiteral("the whole walk"), FiguresOf(firstDay, Today()), all);
  return problems;
}

void MoneyWalkTest::FreezeToday() { frozen[Today()] = FiguresOf(Today(), Today()); }

QStringList MoneyWalkTest::Problems() {
  boxes.Settle();
  QStringList problems = boxes.Problems() + stepProblems;
  stepProblems.clear();
  problems << LedgerProblems() << ReturnRowProblems() << FineProblems();
  for (const QString& p : test_support::ConsistencyProblemsOn(look)) problems << "consistency: " + p;
  problems << IncomeProblems();
  return problems;
}

bool MoneyWalkTest::Walk(unsigned seed, int count) {
  rng.seed(seed);
  boxes.Clear();
  stepProblems.clear();
  LayOut();
  if (Chance(50)) {
    LayOutVersionBefore();
    for (const QString& seen : boxes.Seen()) Note(" {" + seen + "}");
  }
  const std::vector<std::pair<int, std::function<bool()>>> kinds = {
      {5, [this] { return NextDay(); }},         {5, [this] { return Lend(); }},
      {2, [this] { return Renew(); }},           {5, [this] { return Return(); }},
      {3, [this] { return Withdraw(); }},        {3, [this] { return Lose(); }},
      {3, [this] { return TakeOwed(); }},        {2, [this] { return Deposit(false); }},
      {2, [this] { return Deposit(true); }},     {3, [this] { return Reverse(); }},
      {2, [this] { return DeleteFine(); }},      {2, [this] { return ChangeFine(); }},
      {1, [this] { return Clean(); }},           {2, [this] { return EditReader(); }},        {1, [this] { return AddReader(); }},
      {2, [this] { return ReturnCard(); }},      {1, [this] { return OpenStaleList(); }},
      {2, [this] { return ActFromStaleList(); }},     {4, [this] { return TypeBadAmount(); }},
  };
  int total = 0;
  for (const auto& k : kinds) total += k.first;
  QStringList problems = Problems();
  for (int idle = 0; int(steps.size()) < count && problems.isEmpty() && idle < 1000;) {
    boxes.Clear();
    int at = Pick(total);
    size_t i = 0;
    while (at >= kinds[i].first) at -= kinds[i++].first;
    if (!kinds[i].second()) {
      ++idle;
      continue;
    }
    idle = 0;
    if (testing::Test::HasFatalFailure()) problems << "a fatal failure in the step";
    problems << Problems();
    for (const QString& s : boxes.Seen()) Note(" {" + s + "}");
  }
  if (problems.isEmpty()) {
    if (qEnvironmentVariableIsSet("LIBRARY_MONEY_WALK_PRINT"))
      std::cout << "seed " << seed << ":\n  " << QStringList(steps.begin(), steps.end()).join("\n  ").toStdString() << "\n";
    return true;
  }
  ADD_FAILURE() << "money walk, seed " << seed << ", failed after step " << steps.size() << ":\n  "
                << problems.join("\n  ").toStdString() << "\nsteps:\n  "
                << QStringList(steps.begin(), steps.end()).join("\n  ").toStdString()
                << "\nreplay: LIBRARY_MONEY_WALK_SEED=" << seed << " LIBRARY_MONEY_WALK_SEEDS=1 LIBRARY_MONEY_WALK_STEPS="
                << steps.size();
  return false;
}

TEST_P(MoneyWalkTest, EveryPastDayAndEveryBalanceHold) {
  const int seeds = EnvNumber("LIBRARY_MONEY_WALK_SEEDS", 2);
  const int count = EnvNumber("LIBRARY_MONEY_WALK_STEPS", 40);
  const int first = EnvNumber("LIBRARY_MONEY_WALK_SEED", 1);
  for (int seed = first; seed < first + seeds; ++seed)
    if (!Walk(unsigned(seed), count)) break;
  if (qEnvironmentVariableIsSet("LIBRARY_MONEY_WALK_PRINT"))
    for (const QString& question : boxes.Covered()) std::cout << "money question: " << question.toStdString() << "\n";
}

// What a reader owes is taken in full, whatever the amounts: a charge of whole yuan owed first
// does not round a later one of part of a yuan away (the walk met ￥1.00 and ￥0.40 owed, and
// the desk took ￥1.00).
TEST_P(MoneyWalkTest, OwedChargesOfWholeAndPartYuanAreTakenInFull) {
  LayOut();
  Db().Execute("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
               "[罚款金额],[归还方式]) values ('R1',?,'2024-04-20','2024-04-30',10,1,'未超期',0,'注销'),"
               "('R1',?,'2024-04-28','2024-04-30',2,0.4,'未超期',0,'注销')",
               {model.items[0].id, model.items[1].id});
  boxes.Box(QStringLiteral("尚有欠款￥1.40未交"), idNo);  // from the deposit
  boxes.Box(QStringLiteral("欠款￥1.40已收取"));
  test_support::Activate(lend[0]);
  test_support::Enter(lend[0]->Edit1, "R1");
  EXPECT_EQ(boxes.Problems(), QStringList()) << boxes.Seen().join('\n').toStdString();
  EXPECT_EQ(test_support::Rows(look, "select [充押金额] from [读者充押金] where [读者编号]='R1' order by [序号]"),
            (QStringList{"30", "-1.4"}));
  EXPECT_EQ(test_support::Rows(look, "select [押金金额] from [读者资料] where [读者编号]='R1'"), QStringList{"28.6"});
  EXPECT_EQ(test_support::ConsistencyProblemsOn(look), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyWalkTest,
                         ::testing::Values(test_support::Engine::Embedded, test_support::Engine::Server),
                         test_support::EngineName);

}  // namespace money_walk
