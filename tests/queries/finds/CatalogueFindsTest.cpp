// The catalogue and reader finds, today's figures and the menu commands that open them.
#include <QDir>

#include "FindsFixture.h"
#include "catalogue/Book.h"
#include "platform/devices/SimulatedIcCardReader.h"
#include "queries/finds/CatalogueFinds.h"
#include "queries/finds/Finds.h"
#include "queries/finds/LoanFinds.h"
#include "queries/finds/OverdueList.h"
#include "queries/finds/TodayFigures.h"
#include "report/RpPage.h"
#include "shell/Main.h"
#include "support/Pictures.h"
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace queries::finds;

// Runs the book and reader searches, the day's figures and the menu commands that open such
// windows, over the books and readers of the fixture. A search case sets the options, fills or
// clicks a control and reads the rows back from the ADOQuery1 of the same window. The window
// functions such as BookFind() hand back a window that keeps its result after closing, so rows can
// be checked once a modal run is over. Dates matter throughout: the figures and the menu presets
// follow the program's clock, not the real day.
class CatalogueFindsTest : public test_support::OnEngines<FindsTest> {};

TEST_P(CatalogueFindsTest, BookSearchIsPartialWhenFuzzyAndExactOtherwise) {
  Tfrmbookfind* find = BookFind();
  find->Show();
  // With the fuzzy box in its opening state, "1" matches anywhere in the number, which gives B1,
  // B12 and C1. With the box cleared, "B1" must no longer bring in B12.
  test_support::Fill(find->Edit1, "1");
  test_support::Click(find->SpeedButton1);
  EXPECT_EQ(Values(find->ADOQuery1, "书籍编号"), (QStringList{"B1", "B12", "C1"}));
  find->CheckBox1->SetChecked(false);
  test_support::Fill(find->Edit1, "B1");
  test_support::Click(find->SpeedButton1);
  EXPECT_EQ(Values(find->ADOQuery1, "书籍编号"), QStringList{"B1"});
  test_support::Click(find->RadioButton3);
  // Put into the statement as it stands, this text would end the quoted value and make the
  // condition true for every row. An empty result shows that it was compared as one title.
  test_support::Fill(find->Edit1, "红楼梦' or '1'='1");
  test_support::Click(find->SpeedButton1);
  EXPECT_TRUE(find->ADOQuery1.IsEmpty());
  boxes.Expect(RequestKind::Message, "请输入查询内容！", Answer::Button(idOK));
  // A single space counts as no search text and gets the message queued above.
  test_support::Fill(find->Edit1, " ");
  test_support::Click(find->SpeedButton1);
  find->Close();
}

// A search the engine cannot run is said in the system's words, never the engine's text; what was
// typed stays for the next search.
TEST_P(CatalogueFindsTest, ASearchTheEngineRefusesIsSaidInTheSystemsWords) {
  Tfrmbookfind* find = BookFind();
  find->Show();
  // Renaming the table makes the search fail in the engine while the connection itself keeps
  // working, so the same window can search again once the name is back.
  Exec("alter table [书籍资料] rename to [书籍资料旧]");
  test_support::Click(find->RadioButton3);
  test_support::Fill(find->Edit1, "红楼梦");
  boxes.Expect(RequestKind::Message, "查询失败：数据库没有接受这次操作。", Answer::Button(idOK));
  test_support::Click(find->SpeedButton1);
  EXPECT_EQ(find->Edit1->Text(), "红楼梦");
  Exec("alter table [书籍资料旧] rename to [书籍资料]");
  // Nothing is typed again here: the search runs with the title left in the box after the failure.
  test_support::Click(find->SpeedButton1);
  EXPECT_TRUE(find->ADOQuery1.Active());
  find->Close();
}

TEST_P(CatalogueFindsTest, ClassNodeListsTheClassAndItsSubclasses) {
  Exec("insert into [图书类型] ([分类号],[分类名称],[父号]) values ('TP3','计算技术',0)");
  // The engine hands out the ID, so it is read back to link the subclass to its parent through 父号.
  const QString parent = Column("select [ID] from [图书类型] where [分类号]='TP3'").value(0);
  Exec("insert into [图书类型] ([分类号],[分类名称],[父号]) values ('TP31','软件',?)", {parent.toLongLong()});
  Tfrmbookfind* find = BookFind();
  find->Show();
  // A tree node is labelled with the class code and name joined by an asterisk, and the click
  // alone runs the search.
  test_support::ClickItem(find->TreeView1, "TP3*计算技术");
  EXPECT_EQ(Values(find->ADOQuery1, "书籍编号"), (QStringList{"B1", "B12"}));
  find->Close();
}

TEST_P(CatalogueFindsTest, ReaderFindTypesCardReadAndCardExpiry) {
  // The reader types are added before the window is shown, because its tree is expected to list
  // them.
  Exec("insert into [读者类型] ([类型名称]) values ('学生'),('教师')");
  Tfrmreaderfind* find = ReaderFind();
  find->Show();
  QStringList nodes;
  for (TTreeNode* n : find->TreeView1->AllNodes()) nodes << n->Text();
  EXPECT_EQ(nodes.value(0), "全部读者");
  const int teachers = nodes.indexOf("教师");
  // Index 0 is 全部读者 and -1 means not found, so one check rules out both before the index is used
  // in at().
  ASSERT_GT(teachers, 0);
  EXPECT_TRUE(nodes.contains("学生"));
  test_support::ClickItem(find->TreeView1, find->TreeView1->AllNodes().at(teachers));
  EXPECT_EQ(Values(find->ADOQuery1, "读者编号"), (QStringList{"R2", "R3"}));
  // The card's number goes where the options point: here the names.
  platform::devices::SimulatedIcCardReader::PresentCard("张三");
  platform::devices::IcCard().Open(1);
  // RadioButton3 makes the name the search field, so the card's content 张三 is looked up as a name
  // and finds R1.
  test_support::Click(find->RadioButton3);
  test_support::Click(find->BitBtn6);
  EXPECT_EQ(Values(find->ADOQuery1, "读者编号"), QStringList{"R1"});
  // Expired cards, never those without a limit.
  test_support::Click(find->SpeedButton2);
  EXPECT_EQ(Values(find->ADOQuery1, "读者编号"), QStringList{"R2"});
  find->Close();
}

TEST_P(CatalogueFindsTest, TodayFiguresCountTheDayAndShowZerosWhenIdle) {
  TfrmToday* today = TodayFigures();
  platform::clock::SetToday(QDate(2024, 6, 1));
  today->Show();
  // Counts as plain numbers, money to the fen.
  for (TEdit* e : {today->Edit1, today->Edit3, today->Edit5, today->Edit7}) EXPECT_EQ(e->Text(), "0");
  for (TEdit* e : {today->Edit8, today->Edit9}) EXPECT_EQ(e->Text(), "0.00");
  today->Close();

  // The clock moves while the window is closed. The next Show has to count again for the new day,
  // or the zeros from 2024-06-01 would remain.
  platform::clock::SetToday(QDate(2024, 5, 20));
  // B1 lent and returned today with a fine, C1 returned today with a fine, B12 lent today.
  Lend("B12", "R1", "2024-05-20", "2024-06-19");
  for (const auto& [book, fine] : {std::pair{"B1", 1.5}, std::pair{"C1", 2.0}})
    Exec("insert into [书籍归还清单] ([书籍索引],[读者索引],[借阅日期],[归还日期],[罚款金额]) values "
         "(?,'R1','2024-05-20','2024-05-20',?)",
         {BookId(book).toLongLong(), fine});
  // Fines for lost books are kept in a table of their own and shown apart from the return fines:
  // 12.50 in Edit9, not added to Edit8.
  Exec("insert into [丢失罚款] ([读者编号],[罚款金额],[罚款日期]) values ('R2',12.5,'2024-05-20')");
  // A copy withdrawn today while R2 had it: its fine is owed, not taken today.
  Exec("insert into [书籍归还清单] ([书籍索引],[读者索引],[借阅日期],[归还日期],[罚款金额],[归还方式]) values "
       "(?,'R2','2024-04-01','2024-05-20',10,'注销')",
       {BookId("B12").toLongLong()});
  today->Show();
  EXPECT_EQ(today->Label17->Caption(), "今天日期:2024-05-20");
  EXPECT_EQ(today->Edit1->Text(), "3");  // copies of B1 and B12
  EXPECT_EQ(today->Edit3->Text(), "1");
  EXPECT_EQ(today->Edit4->Text(), "1");
  EXPECT_EQ(today->Edit5->Text(), "3");
  // 1.50 for B1 and 2.00 for C1. The 10 on the withdrawn copy has today's return date too, but its
  // 归还方式 of 注销 keeps it out of the sum.
  EXPECT_EQ(today->Edit8->Text(), "3.50");
  EXPECT_EQ(today->Edit9->Text(), "12.50");
  // The report gets the same values and the date.
  QStringList lines;
  const report::TrpPage* page = today->rpReport1.Pages().PageAt(0);
  for (int i = 0; i < page->Count(); ++i) {
      report::TrpView* view = page->At(i);
      // A placeholder goes in for each view, and the handler must replace it with the real value.
      // An "x" left in `lines` would mean that Memo16 or Memo19 was not filled.
      QStringList text = {QStringLiteral("x")};
      today->rpReport1BeforePrint(text, *view);
      if (view->Name == "Memo16" || view->Name == "Memo19") lines << text;
    }
  EXPECT_EQ(lines, (QStringList{"3.50", "2024-05-20"}));
  today->Close();
}

TEST_P(CatalogueFindsTest, MenuCommandsOpenTheirWindowsWithTodaysPresets) {
  // The commands have to be registered before FindCommand can look them up, and the main window
  // must exist because each command is called with it.
  RegisterCommands();
  Application::Instance().CreateForm<shell::Tfrmmain>();
  Lend("B1", "R1", "2024-05-20", "2024-06-19");
  // Runs one menu command and answers the modal window it opens. The window is expected without a
  // name, so the caption is what tells whether the right one came up.
  auto run = [&](const char* item, const QString& caption) {
    boxes.ExpectModal(QString(), [&, caption, item](TForm& form) {
      EXPECT_EQ(form.Caption(), caption) << item;
      test_support::Picture(&form, QString::fromLatin1(item));
      return int(mrOk);
    });
    shell::FindCommand(item)(*shell::frmmain);
  };
  run("N128", "【2024-05-20】 借出图书");
  // Read after the modal run has ended: the preset search has already filled the query of the
  // window that the command used.
  EXPECT_EQ(Values(BookLendFind()->ADOQuery1, "书籍编号"), QStringList{"B1"});
  run("N124", "【2024-05-20】 入库书籍");
  EXPECT_EQ(Values(BookFind()->ADOQuery1, "书籍编号"), (QStringList{"B1", "B12"}));
  run("N126", "【2024-05-20】 办证读者");
  EXPECT_EQ(Values(ReaderFind()->ADOQuery1, "读者编号"), QStringList{"R1"});
  // This opens the reader find a second time, after N126. Caption and rows must be those of the
  // expiry search, with nothing left from the card-issue preset.
  run("N121", "读者借阅证到期查询");
  EXPECT_EQ(Values(ReaderFind()->ADOQuery1, "读者编号"), QStringList{"R2"});
  run("N41", "书籍借阅查询");
  run("N44", "期刊资料查询");
  run("SpeedButton23", "今日数据");
  // The books list's look-ups reach the loan finds.
  ASSERT_TRUE(catalogue::GetBookListHooks().loans);
  run("N42", "书籍归还查询");
  boxes.ExpectModal("frmbooklendFind", [](TForm&) { return int(mrOk); });
  // The hook gets a book number and opens the loan find with the loans of that book, here the one
  // that R1 took out above.
  catalogue::GetBookListHooks().loans("B1", false);
  EXPECT_EQ(Values(BookLendFind()->ADOQuery1, "读者编号"), QStringList{"R1"});
  // No modal window is expected for this command: the overdue list opens beside the main window
  // and is still visible once the command has returned.
  shell::FindCommand("N61")(*shell::frmmain);
  ASSERT_TRUE(BookOverdueList());
  EXPECT_TRUE(BookOverdueList()->isVisible());
}

BOTH_ENGINES(CatalogueFindsTest);
