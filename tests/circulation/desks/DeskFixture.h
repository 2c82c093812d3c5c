#pragma once
// A program folder with a fresh library database on either engine (the test's parameter), the
// data module and the login state the desks read, reader types, readers and books, and a
// scripted responder whose unexpected requests fail the test.
#include <gtest/gtest.h>

#include <QApplication>

#include "circulation/desks/DeskForm.h"
#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookReturnDesk.h"
#include "circulation/desks/BookRenewDesk.h"
#include "platform/clock/Clock.h"
#include "platform/text/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "support/Drive.h"
#include "support/Consistency.h"
#include "support/Engines.h"
#include "support/ProgramFolder.h"

// Readable failure output of texts and lists.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

class DeskTest : public ::testing::TestWithParam<test_support::Engine> {
 protected:
  void SetUp() override {
    platform::ui::Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;
    shell::SetRemoteServer(nowhere);
    platform::clock::SetToday(QDate(2024, 5, 20));
    USE_ENGINE(GetParam(), folder);
    auto& app = platform::ui::Application::Instance();
    app.CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    app.CreateForm<shell::Tfrmlogin>();
    shell::frmlogin->OperatorName = QStringLiteral("张老师");
    shell::frmlogin->OneToOneMode = 1;
    Exec("insert into [管理员] ([用户名]) values ('张老师')");  // every right (none refused)
    Exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],"
         "[书籍续借天数],[书籍每日租金],[书籍超期罚款],[无限制]) values "
         "('学生',2,30,1,15,0.5,1,'否'),('教师',10,60,2,30,0,0,'是')");
    Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[身份证号],"
         "[读者状态],[无限制],[截止日期],[借阅次数]) values "
         "('R1','张三','男','学生','110101','正常','否','2024-12-31',0),"
         "('R2','李四','女','教师','220202','正常','是','2024-05-19',0),"
         "('R3','王五','男','学生','330303','挂失','是',null,0),"
         "('R4','赵六','女','学生','440404','注销','是',null,0),"
         "('R5','钱七','男','学生','550505','正常','否','2024-05-19',0),"
         "('R6','孙八','女','研究生','660606','正常','否','2024-05-20',0)");
    // B1..B3 in the library, B4 lent, B5 reserved; two copies of one title share 书籍编号 B6.
    Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[当前本数],[分类名称],[书籍价格],"
         "[出版社名],[标准ISBN],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) values "
         "('B1','红楼梦','上册','小说',20,'人民文学','9787020002207',1,1,'在馆',0),"
         "('B2','西游记',null,'小说',30,'人民文学','9787020008735',1,1,'在馆',0),"
         "('B3','水浒传',null,'小说',25,'人民文学','9787020015016',1,1,'在馆',0),"
         "('B4','三国演义',null,'小说',28,'人民文学','9787020008728',1,0,'借出',3),"
         "('B5','围城',null,'小说',18,'人民文学','9787020090006',1,1,'已被预定',0),"
         "('B6','呐喊',null,'小说',12,'人民文学','9787020033188',1,1,'在馆',0),"
         "('B6','呐喊',null,'小说',12,'人民文学','9787020033188',1,1,'在馆',0)");
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    const QStringList broken = consistency.Broken();
    EXPECT_TRUE(broken.isEmpty()) << "the walk left the library inconsistent:\n"
                                  << broken.join(u'\n').toStdString();
    platform::ui::Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    QApplication::processEvents();
  }

  // Rows a test lays out itself, odd ones included: the consistency check at the end looks
  // only at what the desks do after them.
  int64_t Exec(const QString& sql, const QVariantList& params = {}) {
    const int64_t changed = shell::dm->ADOConnection1.Execute(sql, params);
    if (!shell::dm->ADOConnection1.InTransaction()) consistency.Planted();
    return changed;
  }
  // What a lend or renewal desk says to R6, whose type 研究生 is not in 读者类型.
  static QString UnknownTypeRefusal() {
    return QStringLiteral("该读者的读者类型【研究生】不存在，不能借阅！\n请先在读者类型设置中添加此类型，或修改读者资料。");
  }
  // Rows of a statement, each as its columns joined by "|", as another desk sees them.
  QStringList Rows(const QString& sql, const QVariantList& params = {}) { return seen.Rows(sql, params); }
  int BookId(const QString& number) {
    return Rows("select [ID] from [书籍资料] where [书籍编号]=? order by [ID]", {number})
        .value(0)
        .toInt();
  }
  // Expects a "提示" box with this text.
  void ExpectBox(const QString& text, int answer = platform::ui::idOK) {
    boxes.Expect(platform::ui::RequestKind::Message, [text, answer](const platform::ui::Request& r) {
      EXPECT_EQ(r.text, text);
      EXPECT_EQ(r.caption, QStringLiteral("提示"));
      return platform::ui::Answer::Button(answer);
    });
  }

  // The main path of each desk as the librarian drives it: a reader scanned and Enter, the
  // items scanned and Enter, then the commit by its button for the first reader and by F5 for
  // the second; the rows and the focus are checked after each step. `items`: three numbers in
  // the library; R1 takes the first two, R2 the third.
  void DriveLend(circulation::desks::TLendDesk* desk, const circulation::desks::DeskKind& kind,
                 const QStringList& items) {
    using test_support::Focused;
    test_support::Activate(desk);
    EXPECT_EQ(Focused(), desk->Edit1) << test_support::FocusName();
    const auto lend = [&](const QString& reader, const QStringList& numbers, bool byKey) {
      test_support::Scan(reader);
      EXPECT_EQ(desk->AcceptedReader, reader);
      EXPECT_EQ(Focused(), desk->Edit7) << test_support::FocusName();
      for (const QString& n : numbers) test_support::Scan(n);
      EXPECT_EQ(desk->ListView1->Count(), numbers.size());
      // The next scan starts afresh (books clear the number, periodicals keep it selected).
      EXPECT_EQ(desk->Edit7->selectedText(), desk->Edit7->Text());
      EXPECT_EQ(Focused(), desk->Edit7) << test_support::FocusName();
      ExpectBox(kind.word + "借阅成功！");
      if (byKey) test_support::Key(Qt::Key_F5);
      else test_support::Click(desk->BitBtn1);
      EXPECT_EQ(desk->ListView1->Count(), 0);
      EXPECT_EQ(Focused(), desk->Edit1) << test_support::FocusName();
    };
    lend("R1", items.mid(0, 2), false);
    lend("R2", items.mid(2, 1), true);
    EXPECT_EQ(Rows(QString("select [读者索引],[%1] from [%2],[%3] where [%3].[ID]=[%2].[%4] "
                           "order by [%1]")
                       .arg(kind.Number(), kind.Loans(), kind.Items(), kind.Index())),
              (QStringList{"R1|" + items[0], "R1|" + items[1], "R2|" + items[2]}));
    EXPECT_EQ(Rows(QString("select [在馆状态] from [%1] where [%2] in (?,?,?)")
                       .arg(kind.Items(), kind.Number()),
                   {items[0], items[1], items[2]}),
              QStringList(3, "借出"));
  }

  // Renews every loan of R1: the reader scanned, 选中全部, then the commit button; R2's loan by F5.
  // On the lending day a renewal would not move the due dates: it comes `daysLater`, when the
  // renewal days reach past the loan days and nothing is overdue yet.
  void DriveRenew(circulation::desks::TRenewDesk* desk, const circulation::desks::DeskKind& kind, int daysLater) {
    using test_support::Focused;
    platform::clock::SetToday(platform::clock::Today().addDays(daysLater));
    test_support::Activate(desk);
    EXPECT_EQ(Focused(), desk->Edit1) << test_support::FocusName();
    test_support::Scan("R1");
    EXPECT_EQ(desk->ListView1->Count(), 2);
    test_support::Click(desk->BitBtn2);
    ExpectBox(kind.word + "续借成功！");
    test_support::Click(desk->BitBtn1);
    EXPECT_EQ(desk->ListView1->Count(), 0);
    EXPECT_EQ(Focused(), desk->Edit1) << test_support::FocusName();
    test_support::Scan("R2");
    EXPECT_EQ(desk->ListView1->Count(), 1);
    test_support::Click(desk->BitBtn2);
    ExpectBox(kind.word + "续借成功！");
    test_support::Key(Qt::Key_F5);
    EXPECT_EQ(Focused(), desk->Edit1) << test_support::FocusName();
    EXPECT_EQ(Rows(QString("select [读者索引],[已经续借] from [%1] order by [读者索引]").arg(kind.Loans())),
              (QStringList{"R1|1", "R1|1", "R2|1"}));
  }

  // Returns R1's first item by button and his second by F5, each scanned after the reader.
  void DriveReturn(circulation::desks::TReturnDesk* desk, const circulation::desks::DeskKind& kind,
                   const QStringList& items) {
    using test_support::Focused;
    test_support::Activate(desk);
    EXPECT_EQ(Focused(), desk->Edit1) << test_support::FocusName();
    const auto back = [&](const QString& item, bool byKey) {
      test_support::Scan("R1");
      EXPECT_EQ(Focused(), desk->Edit7) << test_support::FocusName();
      test_support::Scan(item);
      EXPECT_EQ(desk->ListView1->Count(), 1);
      EXPECT_EQ(Focused(), desk->Edit7) << test_support::FocusName();
      ExpectBox(kind.word + "归还成功！");
      if (byKey) test_support::Key(Qt::Key_F5);
      else test_support::Click(desk->BitBtn1);
      EXPECT_EQ(desk->ListView1->Count(), 0);
      EXPECT_EQ(Focused(), desk->Edit1) << test_support::FocusName();
    };
    back(items[0], false);
    back(items[1], true);
    EXPECT_EQ(Rows(QString("select [读者索引],[%1] from [%2],[%3] where [%3].[ID]=[%2].[%4] "
                           "order by [%1]")
                       .arg(kind.Number(), kind.Returns(), kind.Items(), kind.Index())),
              (QStringList{"R1|" + items[0], "R1|" + items[1]}));
    EXPECT_EQ(Rows(QString("select [读者索引] from [%1]").arg(kind.Loans())), QStringList{"R2"});
  }

  testing_support::ProgramFolder folder;
  platform::ui::ScriptedResponder boxes;
  test_support::SecondLook seen{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
  test_support::ConsistencyWatch consistency{
      []() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
};
