// The lost-book fines list: a fine's amount is corrected by typing into its grid; who, what and when stay.
#include "ReadersFixture.h"
#include "circulation/readers/LossFineList.h"
#include "platform/ui/Application.h"
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <functional>
#include "editors/GridCalendarGx.h"
#include "support/GridTyping.h"
#include "support/Engines.h"
#include "support/Drive.h"
#include "platform/clock/Clock.h"
#include "shell/Login.h"

using namespace circulation::readers;
using namespace test_support;
using namespace platform::ui;

class FineListTest : public test_support::OnEngines<ReadersTest> {};

// A fine is corrected by typing into its grid; a new amount is asked for and traced (who, when,
// old and new amount), a No keeps the stored amount, and the grid's own keys delete nothing.
TEST_P(FineListTest, AnAmountChangeIsAskedForAndTraced) {
  connection.Execute(
      "insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
      "('R1','张三',20,'红楼梦','2024-05-01','')");
  connection.Execute("insert into [管理员] ([用户名]) values ('小王')");
  platform::ui::Application::Instance().CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OperatorName = "小王";
  platform::clock::SetNow(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
  auto* fines = platform::ui::Application::Instance().CreateForm<Tfrmfk>(&connection);
  fines->Show();
  grid::TDBGridGx* g = fines->DBGridGx1;
  ASSERT_EQ(fines->ADOQuery1.RecordCount(), 1);
  g->SetSelectedColumnIndex(4);  // 罚款金额
  GridType(g, "25.5");           // typing replaces the value
  GridKey(g, Qt::Key_Tab);  // over the book and the day, which take no typing, to 备注
  EXPECT_EQ(g->SelectedColumnIndex(), 7);
  GridType(g, "书已赔");
  boxes.Expect(RequestKind::Message, "是否确定将读者【张三】的罚款金额由￥20.00改为￥25.50？", Answer::Button(idYes));
  GridKey(g, Qt::Key_Return);
  EXPECT_EQ(seen.Rows("select [罚款金额],[备注] from [丢失罚款]"), QStringList{"25.5|书已赔"});
  EXPECT_EQ(seen.Rows("select [读者编号],[书籍名称],[原罚款金额],[新罚款金额],[操作员],[修改时间] from [罚款修改记录]"),
            QStringList{"R1|红楼梦|20|25.5|小王|2024-05-20 09:30:00"});
  // A stray key: answered No, the stored amount stays and nothing is traced.
  g->SetSelectedColumnIndex(4);
  GridType(g, "1");
  boxes.Expect(RequestKind::Message, "是否确定将读者【张三】的罚款金额由￥25.50改为￥1.00？", Answer::Button(idNo));
  GridKey(g, Qt::Key_Return);
  EXPECT_EQ(seen.Rows("select [罚款金额] from [丢失罚款]"), QStringList{"25.5"});
  EXPECT_EQ(seen.Rows("select count(*) from [罚款修改记录]"), QStringList{"1"});
  // Esc takes a typed amount back before it is saved: no question.
  g->SetSelectedColumnIndex(4);
  GridType(g, "99");
  GridKey(g, Qt::Key_Escape);
  GridKey(g, Qt::Key_Return);
  EXPECT_EQ(seen.Rows("select [罚款金额] from [丢失罚款]"), QStringList{"25.5"});
  // The fine stays with its reader: his number takes no typing.
  g->SetSelectedColumnIndex(0);
  GridType(g, "R2");
  GridKey(g, Qt::Key_Return);
  EXPECT_EQ(seen.Rows("select [读者编号] from [丢失罚款]"), QStringList{"R1"});
  // Rows leave through 删除(F6) and its question only.
  GridKey(g, Qt::Key_Delete, Qt::ControlModifier);
  GridKey(g, Qt::Key_Insert);
  EXPECT_EQ(seen.Rows("select count(*) from [丢失罚款]"), QStringList{"1"});
  platform::clock::ResetClock();
}

// The 合计 footer follows a changed amount once it is saved: answered 是 it shows the new total;
// answered 否 or taken back with Esc it keeps the stored one.
TEST_P(FineListTest, TheTotalFollowsAChangedAmount) {
  connection.Execute(
      "insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
      "('R1','张三',0.3,'红楼梦','2024-05-02',''),('R2','李四',2,'西游记','2024-05-01','')");
  auto* fines = platform::ui::Application::Instance().CreateForm<Tfrmfk>(&connection);
  fines->Show();
  grid::TDBGridGx* g = fines->DBGridGx1;
  const int amount = 4;  // 罚款金额
  ASSERT_EQ(fines->ADOQuery1.FieldByName("读者编号")->AsString(), "R1");  // newest first
  ASSERT_EQ(g->FooterValueText(0, amount), "￥2.30");
  g->SetSelectedColumnIndex(amount);
  GridType(g, "5");
  boxes.Expect(RequestKind::Message, "是否确定将读者【张三】的罚款金额由￥0.30改为￥5.00？", Answer::Button(idYes));
  GridKey(g, Qt::Key_Return);
  EXPECT_EQ(seen.Rows("select [罚款金额] from [丢失罚款] order by [读者编号]"), (QStringList{"5", "2"}));
  EXPECT_EQ(g->FooterValueText(0, amount), "￥7.00");
  g->SetSelectedColumnIndex(amount);
  GridType(g, "1");
  boxes.Expect(RequestKind::Message, "是否确定将读者【张三】的罚款金额由￥5.00改为￥1.00？", Answer::Button(idNo));
  GridKey(g, Qt::Key_Return);
  EXPECT_EQ(g->FooterValueText(0, amount), "￥7.00");
  g->SetSelectedColumnIndex(amount);
  GridType(g, "9");
  GridKey(g, Qt::Key_Escape);
  EXPECT_EQ(g->FooterValueText(0, amount), "￥7.00");
  EXPECT_EQ(seen.Rows("select [罚款金额] from [丢失罚款] order by [读者编号]"), (QStringList{"5", "2"}));
}

// What an input method composes goes where a key would: a commit the amount refuses as keys is
// refused whole, so leaving the row asks and warns nothing; a composition withdrawn over 备注's
// selected text leaves it as it was.
TEST_P(FineListTest, AnInputMethodPutsNoWordsIntoTheAmountAndEmptiesNoRemark) {
  connection.Execute(
      "insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
      "('R1','张三',20,'红楼梦','2024-12-14','书已赔'),('R2','李四',5,'西游记','2024-12-01','')");
  auto* fines = platform::ui::Application::Instance().CreateForm<Tfrmfk>(&connection);
  fines->Show();
  grid::TDBGridGx* g = fines->DBGridGx1;
  ASSERT_EQ(fines->ADOQuery1.FieldByName("读者编号")->AsString(), "R1");
  struct Case {
    int column;
    const char* commit;
  } cases[] = {{4, "二十"}, {7, ""}};  // 罚款金额, 备注
  boxes.Allow(RequestKind::Beep);  // the refused commit beeps, as a refused key does
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    fines->ADOQuery1.First();
    g->SetSelectedColumnIndex(c.column);
    GridKey(g, Qt::Key_F2);
    QWidget* editor = GridKeyTarget(g);
    ASSERT_EQ(editor, g->InplaceEditor());
    QInputMethodEvent preedit(QStringLiteral("ershi"), {});
    QApplication::sendEvent(editor, &preedit);
    QInputMethodEvent end;
    end.setCommitString(QString::fromUtf8(c.commit));
    QApplication::sendEvent(editor, &end);
    GridKey(g, Qt::Key_Down);
    EXPECT_EQ(fines->ADOQuery1.FieldByName("读者编号")->AsString(), "R2");
  }
  EXPECT_EQ(seen.Rows("select [罚款金额],[备注] from [丢失罚款] where [读者编号]='R1'"), QStringList{"20|书已赔"});
  EXPECT_EQ(seen.Rows("select count(*) from [罚款修改记录]"), QStringList{"0"});
}

// Who was fined, for which book and on which day (the day its income counts) stay as recorded:
// typing, the date cell's calendar and a paste change none of them, and leaving the row (Down)
// posts and traces nothing.
TEST_P(FineListTest, TheFinesReaderBookAndDayTakeNoTyping) {
  editors::RegisterGridCalendar();
  connection.Execute(
      "insert into [丢失罚款] ([读者编号],[读者姓名],[读者性别],[读者类型],[罚款金额],[书籍名称],[罚款日期],[备注]) "
      "values ('R1','张三','男','学生',20,'红楼梦','2024-12-14',''),('R2','李四','女','教师',5,'西游记','2024-12-01','')");
  auto* fines = platform::ui::Application::Instance().CreateForm<Tfrmfk>(&connection);
  fines->Show();
  grid::TDBGridGx* g = fines->DBGridGx1;
  ASSERT_EQ(fines->ADOQuery1.FieldByName("读者编号")->AsString(), "R1");  // newest first
  const QString sql = "select [读者编号],[读者姓名],[读者性别],[读者类型],[罚款金额],[书籍名称],[罚款日期] from "
                      "[丢失罚款] order by [读者编号]";
  const QStringList stored = seen.Rows(sql);
  auto column = [g](const QString& field) {
    for (int i = 0; i < g->Columns()->Count(); ++i)
      if ((*g->Columns())[i]->FieldName() == field) return i;
    return -1;
  };
  const struct {
    const char* field;
    std::function<void()> edit;
  } cases[] = {
      {"读者姓名", [g] { GridType(g, "王五"); }},
      {"读者性别", [g] { GridType(g, "女"); }},
      {"读者类型", [g] { GridType(g, "教师"); }},
      {"书籍名称", [g] { GridKey(g, Qt::Key_F2); GridType(g, "西游记"); }},
      {"罚款日期", [g] { GridType(g, "2024-11-01"); }},
      {"罚款日期", [g] {  // the calendar the date cell would drop down: the day before
         GridKey(g, Qt::Key_F2);
         GridKey(g, Qt::Key_Down, Qt::AltModifier);
         GridKey(g, Qt::Key_Left);
         GridKey(g, Qt::Key_Return);
       }},
      {"书籍名称", [g] {
         QApplication::clipboard()->setText("水浒传");
         GridKey(g, Qt::Key_V, Qt::ControlModifier);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    fines->ADOQuery1.First();
    ASSERT_GE(column(c.field), 0);
    g->SetSelectedColumnIndex(column(c.field));
    c.edit();
    GridKey(g, Qt::Key_Down);  // leaves the row: a changed row is posted here
    EXPECT_EQ(seen.Rows(sql), stored);
    EXPECT_EQ(seen.Rows("select count(*) from [罚款修改记录]"), QStringList{"0"});
  }
}

// A scanner behind an input method commits the number with its Enter: the quick search 编号 looks
// up the number it typed, not the box as it stood before the commit.
TEST_P(FineListTest, ACommitEndingInEnterSearchesTheNumberItTyped) {
  connection.Execute(
      "insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
      "('R0003','张三',20,'红楼梦','2024-05-01',''),('R0004','李四',5,'西游记','2024-05-02','')");
  auto* fines = platform::ui::Application::Instance().CreateForm<Tfrmfk>(&connection);
  fines->Show();
  test_support::Activate(fines);
  fines->Edit1->SetFocus();
  ASSERT_EQ(fines->ADOQuery1.RecordCount(), 2);
  QInputMethodEvent scanned;
  scanned.setCommitString("R0003\r");
  QApplication::sendEvent(QApplication::focusWidget(), &scanned);
  EXPECT_EQ(fines->Edit1->Text(), "R0003");
  ASSERT_EQ(fines->ADOQuery1.RecordCount(), 1);
  EXPECT_EQ(fines->ADOQuery1.FieldByName("读者编号")->AsString(), "R0003");
}

BOTH_ENGINES(FineListTest);
