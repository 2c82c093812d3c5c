// Money a librarian types is never below zero nor below the fen: each window that writes money
// refuses such an amount before it asks anything, and nothing is written.
#include <QTest>

#include "ReadersFixture.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/LossFineList.h"
#include "circulation/readers/ReaderType.h"
#include "platform/ui/Application.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/GridTyping.h"
#include "support/Rows.h"

using namespace platform::ui;
using namespace circulation::readers;

namespace {

class TypedAmountsTest : public test_support::OnEngines<ReadersOnTheDay> {
 protected:
  // The money a refusal must leave as it was: balances, the ledger, the fines, the types' rates.
  QStringList Stored() {
    return seen.Rows("select [读者编号],[押金金额] from [读者资料] order by [读者编号]") +
           seen.Rows("select [读者编号],[充押金额] from [读者充押金] order by [序号]") +
           seen.Rows("select [读者编号],[罚款金额] from [丢失罚款] order by [读者编号]") +
           seen.Rows("select [类型名称],[书籍每日租金],[书籍超期罚款],[期刊每日租金],[期刊超期罚款] from [读者类型] "
                     "order by [类型名称]");
  }
};

// A sign would turn a fine into money paid to the reader; digits past the fen would store more
// than any question or list shows.
const struct {
  const char* typed;
  const char* refusal;  // after the amount's name
} kRefused[] = {{"-3.5", "不能小于0！"},
                {"-0.01", "不能小于0！"},
                {"1.005", "只能精确到分（最多两位小数），请重新输入！"},
                {"10.125", "只能精确到分（最多两位小数），请重新输入！"},
                {"99999999999", "不能超过￥99,999.99！"},
                {"100000", "不能超过￥99,999.99！"}};

TEST_P(TypedAmountsTest, EveryWindowThatWritesMoneyRefusesItBeforeAnyQuestion) {
  connection.Execute("insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
                     "('R1','张三',20,'红楼梦','2024-05-01','')");
  const QStringList stored = Stored();
  auto& app = Application::Instance();
  TfrmAddFk* fk = AddFkDialog();
  fk->ClearEntry();
  fk->Show();
  test_support::Enter(fk->Edit1, "R1");
  TfrmReaderCz* cz = ReaderCzDialog();
  cz->Show();
  test_support::Enter(cz->Edit1, "R2");
  auto* fines = app.CreateForm<Tfrmfk>(&connection);
  fines->Show();
  auto* types = app.CreateForm<Tfrmreadertype>(&connection);
  app.CreateForm<TfrmAddRdType>(&types->DataSource1);
  types->Show();

  struct Road {
    const char* name;
    QString what;                        // the amount's name in the refusal
    // Types the amount and presses the button; `answer` scripts the boxes that follow the press.
    std::function<void(const QString& amount, const std::function<void()>& answer)> type;
  };
  const Road roads[] = {
      {"丢失罚款 确定", "罚款金额",
       [&](const QString& amount, const std::function<void()>& answer) {
         test_support::Fill(fk->Edit5, amount);
         answer();
         test_support::Click(fk->BitBtn1);
       }},
      {"丢失罚款 从押金里扣", "罚款金额",
       [&](const QString& amount, const std::function<void()>& answer) {
         test_support::Fill(fk->Edit5, amount);
         answer();
         test_support::Click(fk->Button1);
       }},
      {"充押金", "充扣金额",
       [&](const QString& amount, const std::function<void()>& answer) {
         test_support::Click(cz->RadioButton1);
         test_support::Fill(cz->Edit4, amount);
         answer();
         test_support::Click(cz->BitBtn1);
       }},
      {"扣押金", "充扣金额",
       [&](const QString& amount, const std::function<void()>& answer) {
         test_support::Click(cz->RadioButton2);
         test_support::Fill(cz->Edit4, amount);
         answer();
         test_support::Click(cz->BitBtn1);
       }},
      {"丢失罚款管理", "罚款金额",
       [&](const QString& amount, const std::function<void()>& answer) {
         test_support::Activate(fines);
         fines->DBGridGx1->SetSelectedColumnIndex(4);  // 罚款金额
         test_support::GridType(fines->DBGridGx1, amount);
         answer();
         test_support::GridKey(fines->DBGridGx1, Qt::Key_Return);
       }},
      {"读者类型 书籍每日租金", "书籍每日租金",
       [&](const QString& amount, const std::function<void()>& answer) {
         ASSERT_TRUE(types->ADOQuery1.Locate("类型名称", "学生"));
         boxes.ExpectModal("TfrmAddRdType", [&](TForm& f) {
           auto& d = static_cast<TfrmAddRdType&>(f);
           test_support::Fill(d.Numbers[4], amount);
           test_support::Click(d.BitBtn1);
           EXPECT_TRUE(d.isVisible()) << "the form stays for another amount";
           test_support::Click(d.BitBtn2);
           return d.ModalResult();
         });
         answer();
         test_support::Click(types->Button4);
       }},
      {"读者类型 期刊超期罚款", "期刊超期罚款",
       [&](const QString& amount, const std::function<void()>& answer) {
         ASSERT_TRUE(types->ADOQuery1.Locate("类型名称", "教师"));
         boxes.ExpectModal("TfrmAddRdType", [&](TForm& f) {
           auto& d = static_cast<TfrmAddRdType&>(f);
           test_support::Fill(d.Numbers[11], amount);
           test_support::Click(d.BitBtn1);
           test_support::Click(d.BitBtn2);
           return d.ModalResult();
         });
         answer();
         test_support::Click(types->Button4);
       }},
  };
  for (const Road& road : roads) {
    for (const auto& c : kRefused) {
      SCOPED_TRACE(std::string(road.name) + " " + c.typed);
      road.type(QString::fromUtf8(c.typed), [&] {
        boxes.Expect(RequestKind::Message, road.what + QString::fromUtf8(c.refusal), Answer::Button(idOK));
      });
      EXPECT_EQ(boxes.Pending(), 0);
      EXPECT_EQ(Stored(), stored);
    }
  }
  // What is refused is the amount, not the road: the same windows take it to the fen.
  roads[2].type("1.500", [&] {
    boxes.Expect(RequestKind::Message, "是否确定充押金？\n充扣金额：￥1.50", Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
  });
  EXPECT_EQ(Balance("R2"), "51.5");
  roads[4].type("10.13", [&] {
    boxes.Expect(RequestKind::Message, "是否确定将读者【张三】的罚款金额由￥20.00改为￥10.13？", Answer::Button(idYes));
  });
  EXPECT_EQ(seen.Rows("select [罚款金额] from [丢失罚款]"), QStringList{"10.13"});
}

// 取消 leaves a reader type without judging what was typed: no word about the amount, the
// dialog closes, the type keeps its rates.
TEST_P(TypedAmountsTest, CancelOfAReaderTypeClosesWithoutJudgingTheTypedAmount) {
  const QStringList stored = Stored();
  auto& app = Application::Instance();
  auto* types = app.CreateForm<Tfrmreadertype>(&connection);
  app.CreateForm<TfrmAddRdType>(&types->DataSource1);
  types->Show();
  ASSERT_TRUE(types->ADOQuery1.Locate("类型名称", "学生"));
  bool closed = false;
  boxes.ExpectModal("TfrmAddRdType", [&](TForm& f) {
    auto& d = static_cast<TfrmAddRdType&>(f);
    test_support::Fill(d.Numbers[4], "abc");
    test_support::Click(d.BitBtn2);
    closed = d.ModalResult() != mrNone;
    return d.ModalResult();
  });
  test_support::Click(types->Button4);
  EXPECT_TRUE(closed);
  EXPECT_EQ(Stored(), stored);
}

BOTH_ENGINES(TypedAmountsTest);

}  // namespace
