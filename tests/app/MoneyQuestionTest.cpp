// The questions asked before money is written, met as a librarian meets them: every window is
// opened by clicking its item of the main menu, a window that asks before it writes money is
// driven along each of its roads to such a question, and every question is answered with Enter
// (its default button). Enter must move nothing: no row of money (deposits and their ledger,
// fines, owed charges, return history) is written after it, and the road goes no further (no
// question, no window: a later question's own default must not be what stops it); each road
// meets a money question, and every question with a choice met on a road to money is asked as
// one. The windows are found by walking the menu; what drives each along its roads is listed by
// its class. Both engines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "GridRows.h"
#include "MainMenu.h"
#include "catalogue/ListWindow.h"
#include "catalogue/withdraw/Withdrawal.h"
#include "circulation/desks/DeskForm.h"
#include "circulation/desks/ReturnDesk.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/LossFineList.h"
#include "circulation/readers/ReaderStatus.h"
#include "grid/DBGridGx.h"
#include "queries/finds/LoanFinds.h"
#include "queries/finds/OverdueList.h"
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "shell/Commands.h"
#include "shell/ReturnHistoryCleanup.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/GridTyping.h"
#include "support/ProgramFolder.h"
#include "support/Rows.h"

using namespace platform::ui;

namespace money_questions {

const char* kSeed[] = {
    "insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍每日租金],[书籍超期罚款],[杂志借出册数],"
    "[杂志借出天数],[期刊每日租金],[期刊超期罚款],[无限制]) values ('学生',3,30,0.5,1,3,30,0.2,0.5,'否')",
    // R1 owes for a book and a periodical, has a deposit and a book and a periodical out, overdue;
    // R2 has a deposit and nothing else.
    "insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[读者状态],[无限制],[截止日期],[借阅次数],"
    "[押金金额]) values ('R1','张三','男','学生','正常','否','2026-12-31',0,100),"
    "('R2','李四','女','学生','正常','否','2026-12-31',0,10)",
    "insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[备注]) values "
    "('R1','张三','学生',100,'押金'),('R2','李四','学生',10,'押金')",
    "insert into [书籍资料] ([书籍编号],[书籍名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) values "
    "('B1','红楼梦',20,1,1,'在馆',0),('B2','边城',12,1,0,'借出',1)",
    "insert into [书籍借阅清单] ([书籍索引],[读者索引],[借阅日期],[应还日期],[操作员]) "
    "select [ID],'R1','2024-04-01','2024-05-01','admin' from [书籍资料] where [书籍编号]='B2'",
    "insert into [期刊资料] ([期刊编号],[期刊名称],[馆藏总量],[馆内剩余],[在馆状态],[借出次数]) values "
    "('Q1','读者',1,1,'在馆',0),('Q2','知音',1,0,'借出',1)",
    "insert into [期刊借阅清单] ([期刊索引],[读者索引],[借阅日期],[应还日期],[操作员]) "
    "select [ID],'R1','2024-04-01','2024-05-01','admin' from [期刊资料] where [期刊编号]='Q2'",
    "insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
    "[罚款金额],[操作员],[归还方式]) select 'R1',[ID],'2024-03-01','2024-05-10','30',0,'3',3,'李','正常' "
    "from [书籍资料] where [书籍编号]='B1'",
    // Owed, and taken in cash: what a cleanup deletes.
    "insert into [期刊归还清单] ([读者索引],[期刊索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
    "[罚款金额],[操作员],[归还方式]) select 'R1',[ID],'2024-03-01','2024-05-10','30',0,'2',1,'李','正常' "
    "from [期刊资料] where [期刊编号]='Q1'",
    "insert into [期刊归还清单] ([读者索引],[期刊索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
    "[罚款金额],[操作员],[归还方式],[收款日期],[收款方式]) select 'R2',[ID],'2024-03-01','2024-05-12','30',0,'4',2,"
    "'李','正常','2024-05-12','现金' from [期刊资料] where [期刊编号]='Q1'",
    "insert into [丢失罚款] ([读者编号],[读者姓名],[读者类型],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
    "('R1','张三','学生',12,'红楼梦','2024-05-03','丢失')",
};

using grid_rows::ClickCell;
using grid_rows::RowShowing;

// Ticks or clears a box with a click.
void Tick(TCheckBox* box, bool on) {
  if (box->Checked() != on) test_support::Click(box);
}

// One road through a window to a question asked before money is written: what it does, and
// the drive; false where the window, as the menu opened it, has no such road (the ledger
// opened to be read only).
struct Road {
  const char* what;
  std::function<bool(TForm&)> drive;
  // A second action of the road, once what the first asked is over: Enter on a question the first
  // met does not stop it.
  std::function<bool(TForm&)> then = {};
  // Money questions the librarian agrees to before Enter answers one: a second question is reached.
  int agreed = 0;
};

const std::map<QString, std::vector<Road>>& Roads() {
  using catalogue::withdraw::TWithdrawDialog;
  // An item out on loan is asked about at the look-up, before 确定.
  const auto withdraw = [](const char* number) {
    return [number](TForm& f) {
      auto& dialog = static_cast<TWithdrawDialog&>(f);
      test_support::Enter(dialog.Edit1, QString::fromLatin1(number));
      test_support::Click(dialog.BitBtn1);
      return true;
    };
  };
  const auto owingReader = [](TForm& f) {
    test_support::Enter(static_cast<circulation::desks::TDeskForm&>(f).Edit1, "R1");
    return true;
  };
  // The owed charges asked about when the reader is entered are taken later; then the loans.
  const auto returnFromDeposit = [](TForm& f) {
    auto& desk = static_cast<circulation::desks::TReturnDesk&>(f);
    if (desk.ListView1->Count() == 0) return false;
    for (int i = 0; i < desk.ListView1->Count(); ++i) desk.ListView1->Items(i)->SetChecked(true);
    test_support::Click(desk.SpeedButton2);
    return true;
  };
  const auto deposit = [](bool topUp) {
    return [topUp](TForm& f) {
      auto& cz = static_cast<circulation::readers::TfrmReaderCz&>(f);
      test_support::Enter(cz.Edit1, "R1");
      test_support::Click(topUp ? cz.RadioButton1 : cz.RadioButton2);
      test_support::Fill(cz.Edit4, "5");
      test_support::Click(cz.BitBtn1);
      return true;
    };
  };
  const auto cleanup = [](bool books) {
    return [books](TForm& f) {
      auto& cleanup = static_cast<shell::TfrmClear&>(f);
      cleanup.DateTimePicker1->SetDate(QDate(2024, 1, 1));
      cleanup.DateTimePicker2->SetDate(QDate(2024, 5, 20));
      Tick(cleanup.CheckBox1, books);
      Tick(cleanup.CheckBox2, !books);
      test_support::Click(cleanup.BitBtn1);
      return true;
    };
  };
  // The books' and periodicals' lists: the row clicked and 删除…, or its 选中 ticked and 删除选中.
  const auto deleteOne = [](const char* field, const char* number) {
    return [field, number](TForm& f) {
      auto& list = static_cast<catalogue::ListWindow&>(f);
      if (!ClickCell(list.DBGridGx1, field, number, field)) return false;
      test_support::Click(list.SpeedButton16);
      return true;
    };
  };
  const auto deleteMarked = [](const char* field, const char* number) {
    return [field, number](TForm& f) {
      auto& list = static_cast<catalogue::ListWindow&>(f);
      if (!ClickCell(list.DBGridGx1, field, number, "选中")) return false;
      test_support::Click(list.SpeedButton17);
      return true;
    };
  };
  // The item the road before marked, deleted again: its first question agreed to, the second asked.
  const auto deleteStillMarked = [](TForm& f) {
    test_support::Click(static_cast<catalogue::ListWindow&>(f).SpeedButton17);
    return true;
  };
  static const std::map<QString, std::vector<Road>> roads = {
      {"TfrmbookZx", {{"a book on loan withdrawn", withdraw("B2")}, {"a book on the shelf withdrawn", withdraw("B1")}}},
      {"TfrmQikanZx",
       {{"a periodical on loan withdrawn", withdraw("Q2")}, {"a periodical on the shelf withdrawn", withdraw("Q1")}}},
      {"Tfrmbook",
       {{"a book on loan deleted", deleteOne("书籍编号", "B2")},
        {"a book on the shelf deleted", deleteOne("书籍编号", "B1")},
        {"a book on loan marked and 删除选中", deleteMarked("书籍编号", "B2")},
        {"删除选中 agreed to once, still marked", deleteStillMarked, {}, 1}}},
      {"TfrmqiKan",
       {{"a periodical on loan deleted", deleteOne("期刊编号", "Q2")},
        {"a periodical on the shelf deleted", deleteOne("期刊编号", "Q1")},
        {"a periodical on loan marked and 删除选中", deleteMarked("期刊编号", "Q2")},
        {"删除选中 agreed to once, still marked", deleteStillMarked, {}, 1}}},
      // A loan found in a list, processed as lost.
      {"TfrmbooklendFind",
       {{"a loan listed, processed as lost",
         [](TForm& f) {
           auto& find = static_cast<queries::finds::TLoanFindForm&>(f);
           test_support::Click(find.SpeedButton20);
           if (!ClickCell(find.DBGridGx1, "书籍编号", "B2", "书籍编号")) return false;
           test_support::Click(find.SpeedButton4);
           return true;
         }}}},
      {"TfrmShowCq",
       {{"an overdue loan processed as lost",
         [](TForm& f) {
           auto& overdue = static_cast<queries::finds::TfrmShowCq&>(f);
           if (!ClickCell(overdue.DBGridGx1, "书籍编号", "B2", "书籍编号")) return false;
           test_support::Click(overdue.SpeedButton1);
           return true;
         }}}},
      {"TfrmClear", {{"the books' return history cleaned up", cleanup(true)},
                     {"the periodicals' return history cleaned up", cleanup(false)}}},
      {"TfrmbookLend", {{"a reader who owes", owingReader}}},
      {"Tfrmqikanlend", {{"a reader who owes", owingReader}}},
      // The reader's loans returned, paid from his deposit.
      {"Tfrmbookreturn", {{"loans returned from the deposit", owingReader, returnFromDeposit}}},
      {"Tfrmqikanreturn", {{"loans returned from the deposit", owingReader, returnFromDeposit}}},
      {"TfrmReaderCz", {{"a top-up", deposit(true)}, {"a deduction", deposit(false)}}},
      {"TfrmReaderCzMan",
       {{"a movement reversed",
         [](TForm& f) {
           auto& ledger = static_cast<circulation::readers::TfrmReaderCzMan&>(f);
           if (!ledger.ToolButton3->Visible()) return false;
           test_support::Click(ledger.ToolButton1);
           test_support::Click(ledger.ToolButton3);
           return true;
         }}}},
      {"TfrmAddFk",
       {{"a lost book fined from the deposit",
         [](TForm& f) {
           auto& fk = static_cast<circulation::readers::TfrmAddFk&>(f);
           test_support::Enter(fk.Edit1, "R1");
           if (fk.ComboBox1->count() < 2) return false;
           test_support::Pick(fk.ComboBox1, fk.ComboBox1->itemText(1));
           test_support::Click(fk.Button1);
           return true;
         }},
        {"a fine for none of the reader's loans",
         [](TForm& f) {
           auto& fk = static_cast<circulation::readers::TfrmAddFk&>(f);
           test_support::Enter(fk.Edit1, "R1");
           if (fk.ComboBox1->count() < 2) return false;
           test_support::Pick(fk.ComboBox1, fk.ComboBox1->itemText(0));
           test_support::Fill(fk.Edit5, "5");
           test_support::Click(fk.BitBtn1);
           return true;
         }}}},
      {"Tfrmfk",
       {{"a 罚款金额 typed into the list",
         [](TForm& f) {
           auto& fines = static_cast<circulation::readers::Tfrmfk&>(f);
           test_support::Click(fines.ToolButton3);
           if (!ClickCell(fines.DBGridGx1, "读者编号", "R1", "罚款金额")) return false;
           test_support::GridType(fines.DBGridGx1, "15");
           test_support::GridKey(fines.DBGridGx1, Qt::Key_Return);
           main_menu::Settle();
           return true;
         }},
        {"a fine deleted",
         [](TForm& f) {
           auto& fines = static_cast<circulation::readers::Tfrmfk&>(f);
           test_support::Click(fines.ToolButton3);
           test_support::Click(fines.ToolButton2);
           return true;
         }}}},
      // A change of status is asked as money is; Enter leaves the reader as he is.
      {"TfrmReaderZx",
       {{"a reader's card cancelled",
         [](TForm& f) {
           auto& card = static_cast<circulation::readers::TfrmReaderZx&>(f);
           test_support::Enter(card.Edit1, "R2");
           test_support::Click(card.BitBtn1);
           return true;
         }}}},
      {"TfrmReaderTk",
       {{"a card returned with its deposit",
         [](TForm& f) {
           auto& card = static_cast<circulation::readers::TfrmReaderTk&>(f);
           test_support::Enter(card.Edit1, "R2");
           test_support::Click(card.BitBtn1);
           return true;
         }}}},
  };
  return roads;
}

// Answers every question with what Enter answers and judges it by what was written after it.
class EnterAnswers : public main_menu::Responder {
 public:
  explicit EnterAnswers(std::function<QString()> money) : money_(std::move(money)) {}

  QStringList faults;
  std::set<QString> covered;
  int moneyAsked = 0;     // money questions met

  // The road being driven (empty: none), and the money question Enter answered on it.
  struct Place {
    QString road, answered;
  };
  Place At() const { return {road_, answered_}; }
  void Begin(const Place& place, int agreed = 0) {
    road_ = place.road;
    answered_ = place.answered;
    agreed_ = agreed;
  }

  // Judges the open question by what was written since its answer.
  void Settle() {
    if (!open_) return;
    const Request r = *open_;
    open_.reset();
    const QString said = r.text.section(u'\n', 0, 0);
    if (money_() != moneyAtAnswer_)
      faults << QStringLiteral("money written after Enter answered: ") + said;
    if (r.noMove) {
      static const QRegularExpression names(QStringLiteral("【[^】]*】|《[^》]*》|￥[0-9,.]+|[0-9]+"));
      QString kind = said;
      kind.replace(names, QStringLiteral("…"));
      covered.insert(kind);
    }
  }

  Answer Respond(const Request& r) override {
    if (r.kind == RequestKind::Beep) return {};
    Settle();
    const bool question = (r.kind == RequestKind::Message || r.kind == RequestKind::ErrorBox) &&
                          ButtonResults(r.buttons).size() > 1;
    if (!answered_.isEmpty() && (question || r.kind == RequestKind::ShowModal))
      faults << road_ + QStringLiteral(" went on after Enter answered \"") + answered_ + QStringLiteral("\": ") +
                    (r.form ? test_support::ClassName(r.form) : r.text.section(u'\n', 0, 0));
    return main_menu::Responder::Respond(r);
  }

 protected:
  Answer Message(const Request& r) override {
    if (r.noMove) ++moneyAsked;
    if (r.noMove && agreed_ > 0 && answered_.isEmpty()) {
      --agreed_;
      return Answer::Button(idYes);
    }
    if (ButtonResults(r.buttons).size() > 1) {
      // On a road to money every choice stands before money: a plain one lets Enter agree.
      if (!road_.isEmpty() && !r.noMove)
        faults << road_ + QStringLiteral(" asked a plain question: ") + r.text.section(u'\n', 0, 0);
      open_ = r;
      moneyAtAnswer_ = money_();
      if (r.noMove && !road_.isEmpty()) answered_ = r.text.section(u'\n', 0, 0);
    }
    return Answer::Button(DefaultResult(r));
  }
  void Shown(TForm& form) override {
    main_menu::Responder::Shown(form);
    Settle();
  }

 private:
  std::function<QString()> money_;
  std::optional<Request> open_;
  QString moneyAtAnswer_;
  QString road_, answered_;
  int agreed_ = 0;
};

class MoneyQuestionTest : public main_menu::ProgramOnEngine {
 protected:
  MoneyQuestionTest() : ProgramOnEngine(kSeed) {}
  // Every row that holds money, as another desk reads it.
  QString Money() {
    QStringList state;
    for (const char* sql : {"select [序号],[读者编号],[充押金额] from [读者充押金]",
                            "select [读者编号],[押金金额],[读者状态] from [读者资料]",
                            "select * from [丢失罚款]", "select * from [书籍归还清单]", "select * from [期刊归还清单]",
                            "select * from [书籍借阅清单]", "select * from [期刊借阅清单]"}) {
      QStringList rows = test_support::Rows(look, QString::fromUtf8(sql));
      rows.sort();
      state << rows.join(u'\n');
    }
    return state.join(QStringLiteral("\n--\n"));
  }

};

TEST_P(MoneyQuestionTest, EnterAtEveryMoneyQuestionTheMenuReachesMovesNothing) {
  EnterAnswers answers([this] { return Money(); });
  std::set<QString> driven;
  const auto drive = [&](TForm& form) {
    const QString name = test_support::ClassName(&form);
    const auto it = Roads().find(name);
    if (it == Roads().end()) return;
    test_support::Activate(&form);
    const auto outer = answers.At();  // a window shown modally on another's road
    for (const Road& road : it->second) {
      const int asked = answers.moneyAsked;
      const QString what = name + " (" + QString::fromUtf8(road.what) + ")";
      answers.Begin({what, {}}, road.agreed);
      bool drove = road.drive(form);
      answers.Settle();
      if (drove && road.then) {
        answers.Begin({what, {}});
        drove = road.then(form);
        answers.Settle();
      }
      if (drove && answers.moneyAsked == asked) answers.faults << what + QStringLiteral(" asked no money question");
      if (drove) driven.insert(what);
    }
    answers.Begin(outer);
  };
  answers.onWindow = drive;
  const QString before = Money();
  main_menu::OpenEveryWindow(drive);
  answers.Settle();
  QStringList missing;
  for (const auto& [name, roads] : Roads())
    for (const Road& road : roads)
      if (const QString what = name + " (" + QString::fromUtf8(road.what) + ")"; !driven.count(what)) missing << what;
  QStringList covered(answers.covered.begin(), answers.covered.end());
  std::fprintf(stderr, "money questions met: %s\n", qPrintable(covered.join(" | ")));
  EXPECT_TRUE(missing.isEmpty()) << "roads the menu did not reach: " << missing.join(", ").toStdString();
  EXPECT_TRUE(answers.faults.isEmpty()) << answers.faults.join("\n").toStdString();
  EXPECT_EQ(Money().toStdString(), before.toStdString());
}

BOTH_ENGINES(MoneyQuestionTest);

}  // namespace money_questions
