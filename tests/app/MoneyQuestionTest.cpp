// The questions asked before money is written, met as a librarian meets them: every window is
// opened by clicking its item of the main menu, a window that asks before it writes money is
// driven to its question, and every question is answered with Enter (its default button). Enter
// must move nothing: no row of money (deposits and their ledger, fines, owed charges) is written
// after it, and a question that writes money on another answer is asked as a money question.
// The windows are found by walking the menu; what drives each to its question is listed by its
// class. Both engines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "MainMenu.h"
#include "catalogue/withdraw/Withdrawal.h"
#include "circulation/desks/BookReturnDesk.h"
#include "circulation/desks/DeskForm.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/LossFineList.h"
#include "circulation/readers/ReaderStatus.h"
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "shell/Commands.h"
#include "shell/ExitDialog.h"
#include "shell/ReturnHistoryCleanup.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/ProgramFolder.h"
#include "support/Rows.h"

using namespace platform::ui;

namespace money_questions {

const char* kSeed[] = {
    "insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍每日租金],[书籍超期罚款],[杂志借出册数],"
    "[杂志借出天数],[期刊每日租金],[期刊超期罚款],[无限制]) values ('学生',3,30,0.5,1,3,30,0.2,0.5,'否')",
    // R1 owes for a book and a periodical and has a deposit; R2 has a deposit and nothing else.
    "insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[读者状态],[无限制],[截止日期],[借阅次数],"
    "[押金金额]) values ('R1','张三','男','学生','正常','否','2026-12-31',0,100),"
    "('R2','李四','女','学生','正常','否','2026-12-31',0,10)",
    "insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[备注]) values "
    "('R1','张三','学生',100,'押金'),('R2','李四','学生',10,'押金')",
    "insert into [书籍资料] ([书籍编号],[书籍名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) values "
    "('B1','红楼梦',20,1,1,'在馆',0),('B2','边城',12,1,0,'借出',1)",
    // R1 has B2 out.
    "insert into [书籍借阅清单] ([书籍索引],[读者索引],[借阅日期],[应还日期],[操作员]) "
    "select [ID],'R1','2024-04-01','2024-05-01','admin' from [书籍资料] where [书籍编号]='B2'",
    "insert into [期刊资料] ([期刊编号],[期刊名称],[馆藏总量],[馆内剩余],[在馆状态],[借出次数]) values "
    "('Q1','读者',1,1,'在馆',0)",
    "insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
    "[罚款金额],[操作员],[归还方式]) select 'R1',[ID],'2024-03-01','2024-05-10','30',0,'3',3,'李','正常' "
    "from [书籍资料] where [书籍编号]='B1'",
    "insert into [期刊归还清单] ([读者索引],[期刊索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
    "[罚款金额],[操作员],[归还方式]) select 'R1',[ID],'2024-03-01','2024-05-10','30',0,'2',1,'李','正常' "
    "from [期刊资料] where [期刊编号]='Q1'",
    "insert into [丢失罚款] ([读者编号],[读者姓名],[读者类型],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
    "('R1','张三','学生',12,'红楼梦','2024-05-03','丢失')",
};

// What drives a window to the question it asks before it writes money; false where the window,
// as the menu opened it, has no road to it (the ledger opened to be read only).
using Drive = std::function<bool(TForm&)>;
const std::map<QString, Drive>& Drivers() {
  const auto withdraw = [](const char* number) {
    return [number](TForm& f) {
      auto& dialog = static_cast<catalogue::withdraw::TWithdrawDialog&>(f);
      test_support::Enter(dialog.Edit1, QString::fromLatin1(number));
      test_support::Click(dialog.BitBtn1);
      return true;
    };
  };
  static const std::map<QString, Drive> drivers = {
      // A withdrawal: the book and the periodical on the shelf.
      {"TfrmbookZx", withdraw("B1")},
      {"TfrmQikanZx", withdraw("Q1")},
      // The return history cleaned up (the books').
      {"TfrmClear",
       [](TForm& f) {
         auto& cleanup = static_cast<shell::TfrmClear&>(f);
         cleanup.DateTimePicker1->SetDate(QDate(2024, 1, 1));
         cleanup.DateTimePicker2->SetDate(QDate(2024, 5, 20));
         test_support::Click(cleanup.CheckBox1);
         test_support::Click(cleanup.BitBtn1);
         return true;
       }},
      // The lend desks: a reader who owes.
      {"TfrmbookLend", [](TForm& f) {
         test_support::Enter(static_cast<circulation::desks::TDeskForm&>(f).Edit1, "R1");
         return true;
       }},
      {"Tfrmqikanlend", [](TForm& f) {
         test_support::Enter(static_cast<circulation::desks::TDeskForm&>(f).Edit1, "R1");
         return true;
       }},
      // The book return desk: the reader's loans returned, paid from his deposit.
      {"Tfrmbookreturn",
       [](TForm& f) {
         auto& desk = static_cast<circulation::desks::Tfrmbookreturn&>(f);
         test_support::Enter(desk.Edit1, "R1");
         if (desk.ListView1->Count() == 0) return false;
         for (int i = 0; i < desk.ListView1->Count(); ++i) desk.ListView1->Items(i)->SetChecked(true);
         test_support::Click(desk.SpeedButton2);
         return true;
       }},
      // The deposit: a top-up, then a deduction.
      {"TfrmReaderCz",
       [](TForm& f) {
         auto& cz = static_cast<circulation::readers::TfrmReaderCz&>(f);
         for (TRadioButton* way : {cz.RadioButton1, cz.RadioButton2}) {
           test_support::Enter(cz.Edit1, "R1");
           test_support::Click(way);
           test_support::Fill(cz.Edit4, "5");
           test_support::Click(cz.BitBtn1);
         }
         return true;
       }},
      // The ledger: a movement reversed.
      {"TfrmReaderCzMan",
       [](TForm& f) {
         auto& ledger = static_cast<circulation::readers::TfrmReaderCzMan&>(f);
         if (!ledger.ToolButton3->Visible()) return false;
         test_support::Click(ledger.ToolButton1);
         test_support::Click(ledger.ToolButton3);
         return true;
       }},
      // A lost book fined from the deposit.
      {"TfrmAddFk",
       [](TForm& f) {
         auto& fk = static_cast<circulation::readers::TfrmAddFk&>(f);
         test_support::Enter(fk.Edit1, "R1");
         if (fk.ComboBox1->count() < 2) return false;
         test_support::Pick(fk.ComboBox1, fk.ComboBox1->itemText(1));
         test_support::Click(fk.Button1);
         return true;
       }},
      // The fines: one deleted.
      {"Tfrmfk",
       [](TForm& f) {
         auto& fines = static_cast<circulation::readers::Tfrmfk&>(f);
         test_support::Click(fines.ToolButton3);
         test_support::Click(fines.ToolButton2);
         return true;
       }},
      // A card returned with its deposit.
      {"TfrmReaderTk",
       [](TForm& f) {
         auto& card = static_cast<circulation::readers::TfrmReaderTk&>(f);
         test_support::Enter(card.Edit1, "R2");
         test_support::Click(card.BitBtn1);
         return true;
       }},
  };
  return drivers;
}

// Answers every question with what Enter answers and judges it by what was written after it.
class EnterAnswers : public Responder {
 public:
  explicit EnterAnswers(std::function<QString()> money) : money_(std::move(money)) { previous_ = SetResponder(this); }
  ~EnterAnswers() override { SetResponder(previous_); }

  std::function<void(TForm&)> onWindow;  // a window shown modally, before it is closed
  QStringList faults;
  std::set<QString> covered;
  int moneyAsked = 0;  // money questions met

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
    switch (r.kind) {
      case RequestKind::Message:
      case RequestKind::ErrorBox: {
        const int enter = DefaultResult(r);
        if (r.noMove) ++moneyAsked;
        if (ButtonResults(r.buttons).size() > 1) {
          open_ = r;
          moneyAtAnswer_ = money_();
        }
        return Answer::Button(enter);
      }
      case RequestKind::ShowModal: {
        if (auto* exit = qobject_cast<shell::TfrmExit*>(r.form)) {
          exit->BitBtn4->Click();  // 取消退出
          return Answer::Button(exit->ModalResult());
        }
        if (r.form && onWindow) onWindow(*r.form);
        Settle();
        Answer a = Answer::Cancel();
        a.result = mrCancel;
        return a;
      }
      case RequestKind::InputBox: {
        Answer a = Answer::Cancel();
        a.text = r.value;
        return a;
      }
      default:
        return Answer::Cancel();
    }
  }

 private:
  Responder* previous_ = nullptr;
  std::function<QString()> money_;
  std::optional<Request> open_;
  QString moneyAtAnswer_;
};

class MoneyQuestionTest : public ::testing::TestWithParam<test_support::Engine> {
 protected:
  void SetUp() override {
    Application::Reset();
    shell::SetLibrary(nullptr);
    platform::clock::SetToday(QDate(2024, 5, 20));
    USE_ENGINE(GetParam(), folder);
    app::StartApplication();
    auto* module = Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(module->DatabaseOpen());
    for (const char* sql : kSeed) module->ADOConnection1.Execute(QString::fromUtf8(sql));
    ASSERT_TRUE(look.Open(module->ADOConnection1.Settings())) << look.LastError().toStdString();
    app::RegisterCommands(&module->ADOConnection1);
    app::CreateLongLivedForms(&module->ADOConnection1);
    shell::frmlogin->Show();
    main_menu::Login();
  }
  void TearDown() override {
    look.Close();
    Application::Reset();
    shell::SetLibrary(nullptr);
    shell::ClearCommands();
    platform::clock::ResetClock();
  }
  // Every row that holds money, as another desk reads it.
  QString Money() {
    QStringList state;
    for (const char* sql : {"select [序号],[读者编号],[充押金额] from [读者充押金]", "select [读者编号],[押金金额] from [读者资料]",
                            "select * from [丢失罚款]", "select * from [书籍归还清单]", "select * from [期刊归还清单]"}) {
      QStringList rows = test_support::Rows(look, QString::fromUtf8(sql));
      rows.sort();
      state << rows.join(u'\n');
    }
    return state.join(QStringLiteral("\n--\n"));
  }

  testing_support::ProgramFolder folder;
  platform::db::Connection look;
};

TEST_P(MoneyQuestionTest, EnterAtEveryMoneyQuestionTheMenuReachesMovesNothing) {
  EnterAnswers answers([this] { return Money(); });
  std::set<QString> driven;
  const auto drive = [&](TForm& form) {
    QString name = QString::fromLatin1(form.metaObject()->className());
    name = name.mid(name.lastIndexOf(':') + 1);
    const auto it = Drivers().find(name);
    if (it == Drivers().end()) return;
    const int asked = answers.moneyAsked;
    if (!it->second(form)) return;
    driven.insert(name);
    answers.Settle();
    if (answers.moneyAsked == asked) answers.faults << name + QStringLiteral(" asked no money question");
  };
  answers.onWindow = drive;
  const QString before = Money();
  QList<TMenuItem*> items;
  const std::function<void(TMenuItem*)> leaves = [&](TMenuItem* item) {
    for (int i = 0; i < item->Count(); ++i) {
      TMenuItem* child = item->Items(i);
      if (child->IsLine()) continue;
      if (child->Count() > 0) leaves(child);
      else if (child->Enabled()) items << child;
    }
  };
  leaves(shell::frmmain->MainMenu1->Items());
  for (TMenuItem* item : items) {
    const QString caption = item->Caption();
    if (caption.contains("皮肤") || (item->Parent() && item->Parent()->Caption().contains("皮肤"))) continue;
    item->Click();
    main_menu::Settle();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TForm*>(w);
      if (!form || !form->isVisible() || form == shell::frmmain || form == shell::frmlogin) continue;
      test_support::Activate(form);
      drive(*form);
      form->Close();
    }
    main_menu::Settle();
  }
  answers.Settle();
  std::vector<QString> missing;
  for (const auto& [name, _] : Drivers())
    if (!driven.count(name)) missing.push_back(name);
  QStringList covered(answers.covered.begin(), answers.covered.end());
  std::fprintf(stderr, "money questions met: %s\n", qPrintable(covered.join(" | ")));
  EXPECT_TRUE(missing.empty()) << "windows the menu did not open: " << QStringList(missing.begin(), missing.end()).join(", ").toStdString();
  EXPECT_TRUE(answers.faults.isEmpty()) << answers.faults.join("\n").toStdString();
  EXPECT_EQ(Money(), before);
}

BOTH_ENGINES(MoneyQuestionTest);

}  // namespace money_questions
