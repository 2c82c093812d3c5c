// A COMMIT that fails on a road that writes costs that action only: every window the menu reaches
// that commits is driven along its roads with its COMMIT failing (the server's session lost under
// it, or the embedded file's disk full), then along the same road again once the fault is gone.
// The failure is said in the system's words, nothing of it is stored, the connection is left in
// no transaction, and the second drive stores what the road writes. Both engines.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "GridRows.h"
#include "MainMenu.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/BookType.h"
#include "catalogue/distribution/HandOutDesk.h"
#include "catalogue/ListWindow.h"
#include "catalogue/periodicals/AddPeriodical.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "catalogue/withdraw/Withdrawal.h"
#include "circulation/desks/LendDesk.h"
#include "circulation/desks/ReturnDesk.h"
#include "circulation/readers/AddReader.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/LossFineList.h"
#include "circulation/readers/Reader.h"
#include "circulation/readers/ReaderStatus.h"
#include "circulation/readers/ReaderType.h"
#include "circulation/reservations/ReservationList.h"
#include "grid/DBGridGx.h"
#include "platform/db/PgDriver.h"
#include "platform/db/SqliteDriver.h"
#include "queries/bookstats/BookClassStats.h"
#include "queries/labels/CustomBarcodes.h"
#include "shell/ReturnHistoryCleanup.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/GridTyping.h"
#include "support/ProgramFolder.h"
#include "support/Rows.h"

using namespace platform::ui;

namespace failed_commit {

// Drives the program's windows along two tables of roads, each pairing a way to act on a window
// with a query whose rows show whether the action was stored. The first test compares those rows
// around a failed COMMIT and around a repeat; the second does so for records typed into forms, and
// also checks what the form shows and the state of its record. In both, one callback receives the
// windows the menu opens and the ones that appear on top of them, so it is entered again while a
// road is still running. The roads of a test share the rows seeded here, so a new road must not
// rely on a row that another one deletes.
const char* kSeed[] = {
    "insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍每日租金],[书籍超期罚款],[杂志借出册数],"
    "[杂志借出天数],[期刊每日租金],[期刊超期罚款],[无限制]) values ('学生',3,30,0.5,1,3,30,0.2,0.5,'否'),"
    "('教师',5,60,0,0,5,60,0,0,'否')",
    // R1 owes for a periodical; R2 is topped up, R3 returns his card, R4 borrows, R5 returns a book,
    // R6 is deleted.
    "insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[读者状态],[无限制],[截止日期],[借阅次数],"
    "[押金金额]) values ('R1','张三','男','学生','正常','否','2026-12-31',0,100),"
    "('R2','李四','女','学生','正常','否','2026-12-31',0,10),('R3','王五','男','学生','正常','否','2026-12-31',0,20),"
    "('R4','赵六','男','学生','正常','否','2026-12-31',0,0),('R5','钱七','女','学生','正常','否','2026-12-31',0,0),"
    "('R6','孙八','男','学生','正常','否','2026-12-31',0,0)",
    "insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[备注]) values "
    "('R1','张三','学生',100,'押金'),('R2','李四','学生',10,'押金'),('R3','王五','学生',20,'押金')",
    "insert into [书籍资料] ([书籍编号],[书籍名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) values "
    "('B1','红楼梦',20,1,1,'在馆',0),('B3','围城',15,1,1,'在馆',0),('B4','家',10,1,1,'在馆',0),"
    "('B5','春',10,1,1,'在馆',0),('B6','边城',12,1,0,'借出',1),('B7','秋',10,1,1,'在馆',0)",
    "update [书籍资料] set [标准ISBN]='7-02-002763-5' where [书籍编号]='B3'",
    "insert into [书籍借阅清单] ([书籍索引],[读者索引],[借阅日期],[应还日期],[操作员]) "
    "select [ID],'R5','2024-05-10','2024-06-10','admin' from [书籍资料] where [书籍编号]='B6'",
    "insert into [读者预定] ([书籍索引],[读者编号],[读者姓名],[预定日期],[终止日期]) "
    "select [ID],'R4','赵六','2024-05-19','2024-06-19' from [书籍资料] where [书籍编号]='B7'",
    "insert into [期刊资料] ([期刊编号],[期刊名称],[馆藏总量],[馆内剩余],[在馆状态],[借出次数]) values "
    "('Q1','读者',1,1,'在馆',0),('Q3','知音',1,1,'在馆',0),('Q4','故事会',1,1,'在馆',0)",
    // Owed by R1; and a book's return without money, which a cleanup deletes.
    "insert into [期刊归还清单] ([读者索引],[期刊索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
    "[罚款金额],[操作员],[归还方式]) select 'R1',[ID],'2024-03-01','2024-05-10','30',0,'2',1,'李','正常' "
    "from [期刊资料] where [期刊编号]='Q1'",
    "insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
    "[罚款金额],[操作员],[归还方式]) select 'R5',[ID],'2024-03-01','2024-03-10','9',0,'0',0,'李','正常' "
    "from [书籍资料] where [书籍编号]='B1'",
    "insert into [丢失罚款] ([读者编号],[读者姓名],[读者类型],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
    "('R1','张三','学生',12,'红楼梦','2024-05-03','丢失'),('R2','李四','学生',8,'家','2024-05-04','丢失')",
};

using grid_rows::ClickCell;
using grid_rows::RowShowing;

// Whether the row showing `value` in `field` is marked (选中).
bool Marked(grid::TCustomDBGridGx* grid, const QString& field, const QString& value) {
  // RowShowing gives a negative number when no showing row holds the value, and such a row counts
  // as not marked.
  const int row = RowShowing(grid, field, value);
  if (row < 0) return false;
  auto* link = grid->DataLink();
  // The field is read from the link's active record, so the link is pointed at the wanted row for
  // the read and then put back. Without the restore, asking about a mark would leave the grid on
  // another row than the one last clicked.
  const int saved = link->ActiveRecord();
  link->SetActiveRecord(row);
  const bool marked = grid->GetDataSource()->GetDataSet()->FieldByName(QStringLiteral("选中"))->AsBoolean();
  link->SetActiveRecord(saved);
  return marked;
}

// One road through a window that commits: the drive (false where the window has no such road as
// the menu opened it), and a look whose rows the road changes when it saves. `prepare`, before
// each drive, sets up what the road acts on while the COMMIT does not fail yet.
struct Road {
  // Joined to the window's class name, this identifies the road in the fault texts and in the set
  // of driven roads. It must be unique within its window, or one driven road would hide that its
  // namesake was not.
  const char* what;
  std::function<bool(TForm&)> drive;
  // The rows are compared as an ordered list, so a query returning several rows needs an order by.
  // A bare count(*) is enough where the road changes the number of rows.
  const char* changes;
  std::function<void(TForm&)> prepare = {};
};

// A new item typed into its add form and saved.
template <class Form>
std::function<bool(TForm&)> addItem(const char* number, const char* title) {
  // The two texts are captured as pointers, which holds for string literals because they live as
  // long as the static table of roads. A pointer into a temporary string would dangle by the time
  // the road is driven.
  return [number, title](TForm& f) {
    // The downcast is unchecked: it is right only because the road is filed under the class name
    // that the window is looked up by.
    auto& form = static_cast<Form&>(f);
    test_support::Fill(form.DBEdit1, QString::fromUtf8(number));
    test_support::Fill(form.DBEdit2, QString::fromUtf8(title));
    test_support::Click(form.BitBtn1);
    return true;
  };
}

// Builds the table once, on the first call, and keys it by window class. The helper lambdas are
// locals of that call, so a road has to take them by value, as pickClass is taken; a captured
// reference would dangle afterwards.
const std::map<QString, std::vector<Road>>& Roads() {
  using catalogue::withdraw::TWithdrawDialog;
  // Makes a road for one number instead of withdrawing anything itself. Books and periodicals
  // share the dialog class, so the same helper serves both windows.
  const auto withdraw = [](const char* number) {
    return [number](TForm& f) {
      auto& dialog = static_cast<TWithdrawDialog&>(f);
      test_support::Enter(dialog.Edit1, QString::fromLatin1(number));
      test_support::Click(dialog.BitBtn1);
      return true;
    };
  };
  const auto deleteOne = [](const char* field, const char* number) {
    return [field, number](TForm& f) {
      auto& list = static_cast<catalogue::ListWindow&>(f);
      // The field is used twice, to find the row and as the column clicked, so the click selects
      // the row without touching its 选中 mark.
      if (!ClickCell(list.DBGridGx1, field, number, field)) return false;
      test_support::Click(list.SpeedButton16);
      return true;
    };
  };
  const auto mark = [](const char* field, const char* number) {
    return [field, number](TForm& f) {
      auto& list = static_cast<catalogue::ListWindow&>(f);
      // This runs before both drives, and the failed first one may leave the row marked. The click
      // is skipped then, so that it does not fall on a mark already set.
      if (!Marked(list.DBGridGx1, field, number)) ClickCell(list.DBGridGx1, field, number, "选中");
    };
  };
  const auto deleteMarked = [](const char* field, const char* number) {
    return [field, number](TForm& f) {
      auto& list = static_cast<catalogue::ListWindow&>(f);
      // Without the mark the button would not act on the intended row, so the road declares itself
      // not there and ends up among the roads the test reports as not reached.
      if (!Marked(list.DBGridGx1, field, number)) return false;
      test_support::Click(list.SpeedButton17);
      return true;
    };
  };
  const auto choose = [](const char* command) {
    return [command](TForm& f) {
      auto& list = static_cast<catalogue::ListWindow&>(f);
      platform::ui::TMenuItem* item = test_support::FindItem(list.PopupMenu1->Items(), QString::fromUtf8(command));
      // A list whose popup lacks the command gives false rather than a null item to choose.
      if (!item) return false;
      test_support::Choose(item);
      return true;
    };
  };
  // The last top class of the tree, selected as a click does.
  const auto pickClass = [](catalogue::TClassTreeEditor& tree) -> bool {
    // An empty tree has no last item, as TopCount() - 1 would be -1, so neither class road can run
    // on it.
    if (tree.TreeView1->TopCount() == 0) return false;
    test_support::ClickItem(tree.TreeView1, tree.TreeView1->TopItem(tree.TreeView1->TopCount() - 1));
    return tree.TreeView1->Selected() != nullptr;
  };
  static const std::map<QString, std::vector<Road>> roads = {
      {"TfrmbookType",
       {{"a class renamed",
         [pickClass](TForm& f) {
           auto& tree = static_cast<catalogue::TClassTreeEditor&>(f);
           // The button pointer can be null in this editor class, so it is tested before the tree
           // is clicked.
           if (!tree.Button4 || !pickClass(tree)) return false;
           test_support::Click(tree.Button4);  // the class dialog is answered by Rename below
           return true;
         },
         "select [分类名称] from [图书类型] order by [ID]"},
        {"a class deleted",
         [pickClass](TForm& f) {
           // Picks the last top class again, after the rename above has finished with it. The
           // order in the list matters: with the deletion first, the rename would need another
           // class to be left.
           auto& tree = static_cast<catalogue::TClassTreeEditor&>(f);
           if (!tree.Button5 || !pickClass(tree)) return false;
           test_support::Click(tree.Button5);
           return true;
         },
         "select count(*) from [图书类型]"}}},
      {"TfrmBookFF",
       {{"a book handed out",
         [](TForm& f) {
           auto& desk = static_cast<catalogue::distribution::TfrmBookFF&>(f);
           test_support::Click(desk.BitBtn3);  // a list left by a failed hand-out goes first
           test_support::Enter(desk.Edit1, "R4");
           test_support::Fill(desk.Edit3, "1");
           test_support::Enter(desk.Edit7, "B7");
           // Exactly one line shows that the desk accepted B7, the book seeded as reserved by R4.
           // Because the list was cleared first, a line kept from the failed drive cannot pass for
           // the new one.
           if (desk.ListView1->Count() != 1) return false;
           test_support::Click(desk.BitBtn1);
           return true;
         },
         "select [书籍编号] from [书籍发放] order by [ID]"}}},
      {"Tfrmreadertype",
       {{"a reader type deleted",
         [](TForm& f) {
           auto& types = static_cast<circulation::readers::Tfrmreadertype&>(f);
           // The seeded readers are all 学生, so 教师 is a type that no reader has and its deletion
           // affects none of them.
           if (!ClickCell(types.DBGridGx1, "类型名称", "教师", "类型名称")) return false;
           test_support::Click(types.Button5);
           return true;
         },
         "select [类型名称] from [读者类型] order by [类型名称]"}}},
      {"TfrmbookZx", {{"a book withdrawn", withdraw("B3"), "select [书籍编号] from [书籍资料] order by [书籍编号]"}}},
      {"TfrmQikanZx", {{"a periodical withdrawn", withdraw("Q1"), "select [期刊编号] from [期刊资料] order by [期刊编号]"}}},
      {"Tfrmbook",
       {{"the titles' pinyin filled in", choose("【批量获取书籍名称拼音简码】"),
         "select [拼音] from [书籍资料] order by [书籍编号]"},
        {"the ISBNs made 13 digits", choose("【批量修改ISBN为标准13位】"),
         "select [标准ISBN] from [书籍资料] order by [书籍编号]"},
        {"a book deleted", deleteOne("书籍编号", "B4"), "select [书籍编号] from [书籍资料] order by [书籍编号]"},
        {"a book marked and 删除选中", deleteMarked("书籍编号", "B5"), "select [书籍编号] from [书籍资料] order by [书籍编号]",
         mark("书籍编号", "B5")}}},
      {"TfrmqiKan",
       {{"a periodical deleted", deleteOne("期刊编号", "Q3"), "select [期刊编号] from [期刊资料] order by [期刊编号]"},
        {"a periodical marked and 删除选中", deleteMarked("期刊编号", "Q4"), "select [期刊编号] from [期刊资料] order by [期刊编号]",
         mark("期刊编号", "Q4")}}},
      {"TfrmClear",
       {{"the books' return history cleaned up",
         [](TForm& f) {
           auto& cleanup = static_cast<shell::TfrmClear&>(f);
           // The seeded book loan runs from 2024-03-01 to its return on 2024-03-10, so both of its
           // dates fall between 2024-01-01 and 2024-05-20. With that row alone in the history, the
           // count goes from 1 to 0.
           cleanup.DateTimePicker1->SetDate(QDate(2024, 1, 1));
           cleanup.DateTimePicker2->SetDate(QDate(2024, 5, 20));
           // The boxes are clicked only where they stand wrong, because a click flips them and the
           // second drive finds them as the first left them.
           if (!cleanup.CheckBox1->Checked()) test_support::Click(cleanup.CheckBox1);
           if (cleanup.CheckBox2->Checked()) test_support::Click(cleanup.CheckBox2);
           test_support::Click(cleanup.BitBtn1);
           return true;
         },
         "select count(*) from [书籍归还清单]"}}},
      {"TfrmbookLend",
       {{"the charges a reader owes taken in cash",
         [](TForm& f) {
           // No button is pressed here: entering R1, who has a seeded periodical return with a
           // fine of 1, is what brings the charge up. The row already exists, so the look watches
           // its 收款方式 and not the number of rows.
           auto& desk = static_cast<circulation::desks::TDeskForm&>(f);
           desk.Edit1->Clear();
           test_support::Enter(desk.Edit1, "R1");
           return true;
         },
         "select [收款方式] from [期刊归还清单] order by [序号]"},
        {"a book lent",
         [](TForm& f) {
           auto& desk = static_cast<circulation::desks::TLendDesk&>(f);
           // The second drive finds the reader of the first still in the edit, so it is emptied
           // before the number is entered again.
           desk.Edit1->Clear();
           test_support::Enter(desk.Edit1, "R4");
           // Scan is given no control, unlike Enter, so it depends on the desk being the active
           // window. Starting from R5's seeded loan alone, a stored lending turns the look's rows
           // from R5 into R4, R5.
           test_support::Scan("B1");
           test_support::Click(desk.BitBtn1);
           return true;
         },
         "select [读者索引] from [书籍借阅清单] order by [读者索引]"}}},
      {"Tfrmbookreturn",
       {{"a book returned",
         [](TForm& f) {
           auto& desk = static_cast<circulation::desks::TReturnDesk&>(f);
           desk.Edit1->Clear();
           test_support::Enter(desk.Edit1, "R5");
           // R5 has the seeded loan of B6, which has to be listed again for the second drive. An
           // empty list would leave nothing to tick, and the road gives false.
           if (desk.ListView1->Count() == 0) return false;
           for (int i = 0; i < desk.ListView1->Count(); ++i) desk.ListView1->Items(i)->SetChecked(true);
           test_support::Click(desk.BitBtn1);
           return true;
         },
         "select [读者索引] from [书籍借阅清单] order by [读者索引]"}}},
      {"TfrmReaderCz",
       {{"a top-up",
         [](TForm& f) {
           auto& cz = static_cast<circulation::readers::TfrmReaderCz&>(f);
           // Starting from the seeded movements 100, 10 and 20, a stored top-up adds a row of 5 at
           // the end; R2's earlier movement of 10 stays as it was.
           test_support::Enter(cz.Edit1, "R2");
           test_support::Click(cz.RadioButton1);
           test_support::Fill(cz.Edit4, "5");
           test_support::Click(cz.BitBtn1);
           return true;
         },
         "select [充押金额] from [读者充押金] order by [序号]"}}},
      {"TfrmReaderCzMan",
       {{"a movement reversed",
         [](TForm& f) {
           auto& ledger = static_cast<circulation::readers::TfrmReaderCzMan&>(f);
           // The same window class can show without this button. The road then gives false and has
           // to be driven from another opening of the window to count as reached.
           if (!ledger.ToolButton3->Visible()) return false;
           test_support::Click(ledger.ToolButton1);
           test_support::Click(ledger.ToolButton3);
           return true;
         },
         "select [充押金额] from [读者充押金] order by [序号]"}}},
      {"TfrmAddFk",
       {{"a fine for none of the reader's loans",
         [](TForm& f) {
           auto& fk = static_cast<circulation::readers::TfrmAddFk&>(f);
           test_support::Enter(fk.Edit1, "R1");
           // The first entry is picked by position, so the combo box must hold at least one;
           // itemText(0) of an empty box would be an empty text.
           if (fk.ComboBox1->count() < 1) return false;
           test_support::Pick(fk.ComboBox1, fk.ComboBox1->itemText(0));
           test_support::Fill(fk.Edit5, "5");
           test_support::Click(fk.BitBtn1);
           return true;
         },
         "select [罚款金额] from [丢失罚款] order by [罚款金额]"}}},
      {"Tfrmfk",
       {{"a 罚款金额 typed into the list",
         [](TForm& f) {
           // The look for this road reads 罚款修改记录 and not the fine. The seed puts nothing there, so
           // a stored change appears as a new row with 15, and the drive has to type a value other
           // than the seeded 12.
           auto& fines = static_cast<circulation::readers::Tfrmfk&>(f);
           test_support::Click(fines.ToolButton3);
           if (!ClickCell(fines.DBGridGx1, "读者编号", "R1", "罚款金额")) return false;
           test_support::GridType(fines.DBGridGx1, "15");
           test_support::GridKey(fines.DBGridGx1, Qt::Key_Return);
           main_menu::Settle();
           return true;
         },
         "select [新罚款金额] from [罚款修改记录] order by [新罚款金额]"},
        {"a fine deleted",
         [](TForm& f) {
           auto& fines = static_cast<circulation::readers::Tfrmfk&>(f);
           test_support::Click(fines.ToolButton3);
           // R2's fine is the one deleted, so R1's seeded fine stays for the typing road, which
           // finds its row by the reader's number.
           if (!ClickCell(fines.DBGridGx1, "读者编号", "R2", "读者编号")) return false;
           test_support::Click(fines.ToolButton2);
           return true;
         },
         "select [读者编号] from [丢失罚款] order by [读者编号]"}}},
      {"Tfrmreader",
       {{"a reader deleted",
         [](TForm& f) {
           auto& list = static_cast<circulation::readers::Tfrmreader&>(f);
           // R6 appears nowhere else in the seed: no loan, deposit movement, fine or reservation
           // is tied to the reader this road deletes.
           if (!ClickCell(list.DBGridGx1, "读者编号", "R6", "读者编号")) return false;
           test_support::Click(list.SpeedButton16);
           return true;
         },
         "select [读者编号] from [读者资料] order by [读者编号]"}}},
      {"TfrmReaderTk",
       {{"a card returned with its deposit",
         [](TForm& f) {
           auto& card = static_cast<circulation::readers::TfrmReaderTk&>(f);
           // R3 has a balance of 20, one movement of 20 to match and no loan. When the return is
           // stored, the reader's row is gone from the look.
           test_support::Enter(card.Edit1, "R3");
           test_support::Click(card.BitBtn1);
           return true;
         },
         "select [读者编号] from [读者资料] order by [读者编号]"}}},
      {"TfrmAddBook", {{"a new book saved", addItem<catalogue::TfrmAddBook>("N1", "新书"),
                        "select [书籍编号] from [书籍资料] order by [书籍编号]"}}},
      {"TfrmAddqikan", {{"a new periodical saved", addItem<catalogue::periodicals::TfrmAddqikan>("NQ1", "新刊"),
                         "select [期刊编号] from [期刊资料] order by [期刊编号]"}}},
      {"TfrmShowYd",
       {{"a reservation deleted",
         [](TForm& f) {
           // No row is picked first, so the button acts on what the list shows by itself. The seed
           // has a single reservation, R4's for B7, which takes the count from 1 to 0.
           auto& list = static_cast<circulation::reservations::TfrmShowYd&>(f);
           test_support::Click(list.BitBtn1);
           return true;
         },
         "select count(*) from [读者预定]"}}},
      {"TfrmpSelf",
       {{"a run of barcodes made",
         [](TForm& f) {
           auto& self = static_cast<queries::labels::TfrmpSelf&>(f);
           test_support::Fill(self.Edit6, "8");
           test_support::Fill(self.Edit1, "1");
           test_support::Fill(self.Edit5, "2");
           test_support::Click(self.BitBtn1);
           return true;
         },
         "select count(*) from [barcode]"}}},
      {"TfrmBookZL",
       {{"the class statistics made",
         [](TForm& f) {
           // The look sees only the number of rows, so the statistics count as stored only if the
           // table ends with another number of rows than it had before the drive.
           test_support::Click(static_cast<queries::bookstats::TfrmBookZL&>(f).BitBtn1);
           return true;
         },
         "select count(*) from [书籍分类统计]"}}},
  };
  return roads;
}


// Fixture of both tests, run once per engine. The engine under test comes from GetParam(), which
// also decides how a COMMIT is made to fail.
class FailedCommitTest : public main_menu::ProgramOnEngine {
 protected:
  FailedCommitTest() : ProgramOnEngine(kSeed) {}
  void TearDown() override {
    // The fault is set in the driver and not in this object, so it would outlive the test. It is
    // taken off before the base class tears down, or a COMMIT made there or in the next test could
    // meet it.
    ArmCommitFault(false);
    ProgramOnEngine::TearDown();
  }
  // The next COMMIT fails: the server ends the session just before it, the embedded disk is full.
  void ArmCommitFault(bool on) {
    // Passing false is more than tidying up: if a drive made no COMMIT at all, the fault would
    // still be waiting and would hit the second drive, which has to succeed.
    if (GetParam() == test_support::Engine::Server)
      platform::db::CutNextCommit(on ? platform::db::CommitCut::BeforeCommit : platform::db::CommitCut::None);
    else
      platform::db::FailNextEmbeddedCommit(on ? platform::db::EmbeddedCommitFault::Full
                                              : platform::db::EmbeddedCommitFault::None);
  }

};

TEST_P(FailedCommitTest, EveryRoadThatCommitsSavesAgainOnceTheFaultIsGone) {
  main_menu::Agree answers;
  // Faults are collected and reported together at the end, so one failing road does not keep the
  // later ones from being driven.
  QStringList faults;
  std::set<QString> driven;
  // Counts the showings of the class dialog. The first, at 0, is not checked because nothing has
  // been typed yet; from the second on, the dialog must show 改名.
  int classAsked = 0;
  // Lower-case words: the engines' English, not a name such as ISBN in our own texts.
  static const QRegularExpression english(QStringLiteral("[a-z]{4,}"));
  // Entered again from inside itself: the rename road clicks its button, the class dialog opens,
  // and that dialog comes back here while the outer call is still in road.drive. The dialog's
  // branch therefore comes first and returns before any road is looked up.
  const auto drive = [&](TForm& form) {
    const QString name = test_support::ClassName(&form);
    if (auto* dialog = qobject_cast<catalogue::TClassDialog*>(&form); dialog && dialog->isVisible()) {
      // Asked again after the refused rename, the dialog holds the name typed.
      if (classAsked++ > 0 && dialog->Edit2->Text() != QStringLiteral("改名"))
        faults << test_support::ClassName(dialog) + ": the rename's dialog lost the name typed, shows " +
                      dialog->Edit2->Text();
      test_support::Fill(dialog->Edit2, QStringLiteral("改名"));
      test_support::Click(dialog->BitBtn1);
      return;
    }
    const auto it = Roads().find(name);
    if (it == Roads().end()) return;
    // In Qt, keyboard focus belongs to the active window, and Scan names no control to receive its
    // keys.
    test_support::Activate(&form);
    for (const Road& road : it->second) {
      const QString what = name + " (" + QString::fromUtf8(road.what) + ")";
      const QString changes = QString::fromUtf8(road.changes);
      if (road.prepare) road.prepare(form);
      // Taken after prepare, so that anything prepare writes is not blamed on the road. The fault
      // is armed last, after this query, so that it is left for the road's own COMMIT.
      const QStringList before = test_support::Rows(look, changes);
      answers.said.clear();
      ArmCommitFault(true);
      if (!road.drive(form)) continue;
      // Settling comes before the fault is taken off, so work that the click left pending still
      // meets it.
      main_menu::Settle();
      ArmCommitFault(false);
      // Copied because `said` is emptied for the second drive, while the texts of both drives are
      // searched for English further down.
      const QStringList failed = answers.said;
      if (test_support::Rows(look, changes) != before) faults << what + ": stored though its COMMIT failed: " + failed.join(" | ");
      if (shell::dm->ADOConnection1.InTransaction()) faults << what + ": left in a transaction";
      // One of the three phrases is enough, since the wording follows the fault: 磁盘已满 for the full
      // disk, 断开 for the lost session, 没有保存 for the action that was not saved.
      if (!std::any_of(failed.cbegin(), failed.cend(), [](const QString& s) { return s.contains("没有保存") || s.contains("磁盘已满") || s.contains("断开"); }))
        faults << what + ": the failed COMMIT was not said: " + failed.join(" | ");
      // The same road again, the fault gone.
      if (road.prepare) road.prepare(form);
      answers.said.clear();
      // The result is not looked at: if the road cannot run a second time, its rows stay equal to
      // `before` and the next check reports it.
      road.drive(form);
      main_menu::Settle();
      if (test_support::Rows(look, changes) == before)
        faults << what + ": not stored once the fault was gone: " + answers.said.join(" | ");
      // Four lower-case letters in a row are enough to match, so a text such as "disk full" is
      // caught by "disk", while "ISBN" and "R1" pass.
      for (const QString& s : failed + answers.said)
        if (s.contains(english)) faults << what + ": said in the engine's words: " + s;
      // Only a road whose first drive gave true gets here. A road that gave false in each window
      // it was tried in is reported at the end.
      driven.insert(what);
    }
  };
  // Set before the menu is walked, because the class dialog opens during that walk and has to find
  // the callback in place.
  answers.onWindow = drive;
  main_menu::OpenEveryWindow(drive);
  QStringList missing;
  // Puts the road's name together exactly as the drive does; if the two differed, driven roads
  // would be listed as not reached.
  for (const auto& [name, roads] : Roads())
    for (const Road& road : roads)
      if (const QString what = name + " (" + QString::fromUtf8(road.what) + ")"; !driven.count(what)) missing << what;
  EXPECT_TRUE(missing.isEmpty()) << "roads the menu did not reach: " << missing.join(", ").toStdString();
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// A record typed into a form a list opens, new or changed, its save's COMMIT refused: the form
// still shows what was typed, its record still new or still in edit, and the same save, the fault
// gone, stores that record and changes no other row.
struct RecordRoad {
  // Where `open` is empty, this is the class of the form itself, and the test then treats one
  // window as both list and form.
  const char* list;  // class of the list window the menu opens
  const char* what;
  std::function<void(TForm&)> open;  // the list's button that shows the form; none: the menu shows it
  // Types the record into the form; the row `look` then gives for it.
  std::function<QString(TForm&)> type;
  std::function<QStringList(TForm&)> shown;  // what the form shows of it
  std::function<platform::db::DataSet&(TForm&)> record;  // of the list (or the form the menu shows)
  // The state the record must still have after the refused save: Insert for a new one, Edit for a
  // changed one.
  platform::db::DataSetState state;
  std::function<void(TForm&)> save;
  // Needs no order by, as the rows are sorted before they are compared.
  const char* look;
  // Null for a new record. Otherwise the columns are joined by "|" as in `look`, for example
  // "R2|李四|10", and must match the stored row exactly to be taken out of the expected rows.
  const char* replaced = nullptr;  // the row an edit changes, as `look` gave it before
};

// The control type is deduced from the list, so controls of different types cannot be mixed in one
// call. The texts keep the order given.
template <class C>
QStringList Texts(std::initializer_list<C*> controls) {
  QStringList out;
  for (C* c : controls) out << c->Text();
  return out;
}

const std::vector<RecordRoad>& RecordRoads() {
  using catalogue::TfrmAddBook;
  using catalogue::periodicals::TfrmAddqikan;
  using circulation::readers::TfrmAddreader;
  using circulation::readers::TfrmAddRdType;
  using platform::db::DataSetState;
  // A form opened from a list edits the list's own query, so the record's state is read from the
  // list. Books and periodicals share ListWindow; the reader and reader type lists are cast to
  // their own classes.
  const auto listRecord = [](TForm& list) -> platform::db::DataSet& {
    return static_cast<catalogue::ListWindow&>(list).ADOQuery1;
  };
  const auto readers = [](TForm& list) -> platform::db::DataSet& {
    return static_cast<circulation::readers::Tfrmreader&>(list).ADOQuery1;
  };
  const auto types = [](TForm& list) -> platform::db::DataSet& {
    return static_cast<circulation::readers::Tfrmreadertype&>(list).ADOQuery1;
  };
  const auto saveBook = [](TForm& f) { test_support::Click(static_cast<TfrmAddBook&>(f).BitBtn1); };
  const auto saveReader = [](TForm& f) { test_support::Click(static_cast<TfrmAddreader&>(f).BitBtn1); };
  const auto saveType = [](TForm& f) { test_support::Click(static_cast<TfrmAddRdType&>(f).BitBtn1); };
  const auto readerShown = [](TForm& f) {
    auto& form = static_cast<TfrmAddreader&>(f);
    // The amount as typed ("50") or as the edit shows it once left ("￥50.00").
    QString amount = form.DBEdit6->Text();
    // "￥1,234.50" becomes "1234.50", and both "50" and "￥50.00" end as "50.00". A mere change of
    // format when the edit loses focus therefore does not look like a lost amount.
    amount.remove(QStringLiteral("￥")).remove(u',');
    return Texts({form.DBEdit1, form.DBEdit2, form.DBEdit4}) << QString::number(amount.toDouble(), 'f', 2);
  };
  const auto typeBook = [](TForm& f) {
    auto& form = static_cast<TfrmAddBook&>(f);
    test_support::Click(form.SpeedButton3);
    test_support::Fill(form.DBEdit2, QStringLiteral("新书"));
    // The number is made by the form and not known beforehand, so the expected row is built from
    // what the edit shows after the button was clicked.
    return form.DBEdit1->Text() + QStringLiteral("|新书");
  };
  const auto bookShown = [](TForm& f) {
    auto& form = static_cast<TfrmAddBook&>(f);
    return Texts({form.DBEdit1, form.DBEdit2});
  };
  const auto typePeriodical = [](TForm& f) {
    auto& form = static_cast<TfrmAddqikan&>(f);
    test_support::Click(form.SpeedButton5);
    test_support::Fill(form.DBEdit2, QStringLiteral("新刊"));
    return form.DBEdit1->Text() + QStringLiteral("|新刊");
  };
  const auto periodicalShown = [](TForm& f) {
    auto& form = static_cast<TfrmAddqikan&>(f);
    return Texts({form.DBEdit1, form.DBEdit2});
  };
  const auto savePeriodical = [](TForm& f) { test_support::Click(static_cast<TfrmAddqikan&>(f).BitBtn1); };
  const auto typeReader = [](TForm& f) {
    auto& form = static_cast<TfrmAddreader&>(f);
    test_support::Click(form.SpeedButton5);
    test_support::Fill(form.DBEdit2, QStringLiteral("周九"));
    test_support::Fill(form.DBEdit4, QStringLiteral("学生"));
    test_support::Fill(form.DBEdit6, QStringLiteral("50"));
    // The amount is written as the query returns it, 50, and not as the edit shows it, ￥50.00.
    return form.DBEdit1->Text() + QStringLiteral("|周九|50");
  };
  // With no list behind the form, the record comes from the form itself. The reader form is asked
  // through the data source of its first edit instead.
  const auto formRecord = [](TForm& f) -> platform::db::DataSet& { return *static_cast<catalogue::TAddForm&>(f).Record(); };
  const auto readerRecord = [](TForm& f) -> platform::db::DataSet& {
    return *static_cast<TfrmAddreader&>(f).DBEdit1->DataSource()->GetDataSet();
  };
  const char* const books = "select [书籍编号],[书籍名称] from [书籍资料]";
  const char* const periodicals = "select [期刊编号],[期刊名称] from [期刊资料]";
  const char* const readerRows = "select [读者编号],[读者姓名],[押金金额] from [读者资料]";
  static const std::vector<RecordRoad> roads = {
      {"Tfrmbook", "添加新书, its number 自动编号",
       [](TForm& list) { test_support::Click(static_cast<catalogue::Tfrmbook&>(list).SpeedButton14); }, typeBook,
       bookShown, listRecord, DataSetState::Insert, saveBook, books},
      {"TfrmAddBook", "新增书籍, its number 自动编号", {}, typeBook, bookShown, formRecord, DataSetState::Insert,
       saveBook, books},
      {"TfrmqiKan", "添加期刊, its number 自动编号",
       [](TForm& list) { test_support::Click(static_cast<catalogue::periodicals::TfrmqiKan&>(list).SpeedButton14); },
       typePeriodical, periodicalShown, listRecord, DataSetState::Insert, savePeriodical, periodicals},
      {"TfrmAddqikan", "新增期刊, its number 自动编号", {}, typePeriodical, periodicalShown, formRecord,
       DataSetState::Insert, savePeriodical, periodicals},
      {"Tfrmreader", "添加读者 with a deposit, its number 自动编号",
       [](TForm& list) { test_support::Click(static_cast<circulation::readers::Tfrmreader&>(list).SpeedButton14); },
       typeReader, readerShown, readers, DataSetState::Insert, saveReader, readerRows},
      {"TfrmAddreader", "新增读者 with a deposit, its number 自动编号", {}, typeReader, readerShown, readerRecord,
       DataSetState::Insert, saveReader, readerRows},
      {"Tfrmreader", "修改资料 of a name and a deposit",
       [](TForm& list) {
         auto& readerList = static_cast<circulation::readers::Tfrmreader&>(list);
         // If R2's row is not found, nothing is clicked and no form opens; `expected` then stays
         // empty and the road is reported as not reached.
         if (ClickCell(readerList.DBGridGx1, "读者编号", "R2", "读者编号"))
           test_support::Click(readerList.SpeedButton15);
       },
       [](TForm& f) {
         auto& form = static_cast<TfrmAddreader&>(f);
         test_support::Fill(form.DBEdit2, QStringLiteral("李四四"));
         // The balance goes from 10 to 30, so the movements of R2, a single 10 in the seed, must
         // also come to 30 for the ledger check to pass.
         test_support::Fill(form.DBEdit6, QStringLiteral("30"));
         return QStringLiteral("R2|李四四|30");
       },
       readerShown, readers, DataSetState::Edit, saveReader, readerRows, "R2|李四|10"},
      {"Tfrmreadertype", "增加读者类型",
       [](TForm& list) { test_support::Click(static_cast<circulation::readers::Tfrmreadertype&>(list).Button2); },
       [](TForm& f) {
         test_support::Fill(static_cast<TfrmAddRdType&>(f).DBEdit1, QStringLiteral("访客"));
         return QStringLiteral("访客");
       },
       [](TForm& f) { return Texts({static_cast<TfrmAddRdType&>(f).DBEdit1}); }, types, DataSetState::Insert,
       saveType, "select [类型名称] from [读者类型]"},
      {"Tfrmreadertype", "修改读者类型",
       [](TForm& list) {
         auto& typeList = static_cast<circulation::readers::Tfrmreadertype&>(list);
         // Runs in the same visit as the road above, after 访客 was stored. Starting from 学生, 教师 and
         // 访客, the rows due are 学生, 访客 and 教员.
         if (ClickCell(typeList.DBGridGx1, "类型名称", "教师", "类型名称")) test_support::Click(typeList.Button4);
       },
       [](TForm& f) {
         test_support::Fill(static_cast<TfrmAddRdType&>(f).DBEdit1, QStringLiteral("教员"));
         return QStringLiteral("教员");
       },
       [](TForm& f) { return Texts({static_cast<TfrmAddRdType&>(f).DBEdit1}); }, types, DataSetState::Edit,
       saveType, "select [类型名称] from [读者类型]", "教师"},
  };
  return roads;
}

// Says no to adding another record after a save, yes to any other question, and keeps what was said.
class AddOnce : public main_menu::Responder {
 public:
  QStringList said;

 protected:
  Answer Message(const Request& r) override {
    // The text is kept before the answer is chosen, so each message is recorded whichever button
    // it gets.
    said << r.text;
    const QList<int> buttons = ButtonResults(r.buttons);
    // Yes would go on to another record, while the test expects exactly one new row from each
    // road. The buttons are checked because a message with the same words may not offer No.
    if (r.text.contains(QStringLiteral("继续添加")) && buttons.contains(idNo)) return Answer::Button(idNo);
    return Answer::Button(buttons.contains(idYes) ? idYes : DefaultResult(r));
  }
};

// Takes its rows by value, so the caller's list keeps its order for the fault text.
QStringList Sorted(QStringList rows) {
  rows.sort();
  return rows;
}

// Control passes through two lambdas: visit recognises a window, notes the road and opens its
// form; the form comes back through visit, which hands it to inForm; inForm types, saves twice and
// leaves the expected row in `expected`; visit then compares the table with it.
TEST_P(FailedCommitTest, AFormKeepsItsRecordThroughAFailedSaveAndTheNextSaveStoresIt) {
  const bool server = GetParam() == test_support::Engine::Server;
  // On the server a check deferred to the COMMIT refuses while 拒绝 holds a row; the embedded
  // file's disk is full at the next COMMIT.
  if (server) {
    // The refusal comes from a check and not from a cut connection, so the session survives and
    // the same record can be saved again over it.
    look.Execute("create table [拒绝] ([x] integer)");
    look.Execute("create function refuse_save() returns trigger language plpgsql as $$ begin "
                 "if exists (select 1 from \"拒绝\") then raise exception 'deferred check failed'; end if; "
                 "return null; end $$");
    // These are the tables whose rows the record roads expect to change; a road that saves into
    // another table needs it added here. Being initially deferred, the trigger runs at COMMIT,
    // after the statements themselves have succeeded.
    for (const char* table : {"书籍资料", "期刊资料", "读者资料", "读者类型"})
      look.Execute(QStringLiteral("create constraint trigger refuse_save after insert or update on \"%1\" "
                                  "deferrable initially deferred for each row execute function refuse_save()")
                       .arg(QString::fromUtf8(table)));
  }
  // On the server the refusal holds for each save until the row is deleted, while the embedded
  // fault is set for the next COMMIT only. 拒绝 has no such trigger itself, so arming is not
  // refused.
  const auto arm = [&](bool on) {
    if (server) look.Execute(on ? "insert into [拒绝] values (1)" : "delete from [拒绝]");
    else
      platform::db::FailNextEmbeddedCommit(on ? platform::db::EmbeddedCommitFault::Full
                                              : platform::db::EmbeddedCommitFault::None);
  };
  // Gives the readers whose balance differs from the sum of their movements, a missing value on
  // either side counting as 0. The seed starts even: R1 has 100 and 100, R2 10 and 10, R3 20 and
  // 20, and R4 to R6 have 0 and no movement.
  const QString ledger =
      "select [读者编号] from [读者资料] r where coalesce(r.[押金金额],0) <> coalesce((select sum([充押金额]) "
      "from [读者充押金] c where c.[读者编号]=r.[读者编号]),0)";
  AddOnce answers;
  QStringList faults;
  std::set<QString> driven;
  const RecordRoad* road = nullptr;  // the road whose form is being shown
  TForm* list = nullptr;
  // Carries the row from inForm back to visit. It is emptied before each road, so that an empty
  // text afterwards means inForm did not run.
  QString expected;
  const auto inForm = [&](TForm& form) {
    if (!road || !list) return;
    const QString what = QString::fromUtf8(road->list) + " (" + QString::fromUtf8(road->what) + ")";
    test_support::Activate(&form);
    // Typed before the fault is armed, so that anything the form writes while numbering the record
    // is not refused and only the save is.
    expected = road->type(form);
    const QStringList typed = road->shown(form);
    answers.said.clear();
    arm(true);
    road->save(form);
    main_menu::Settle();
    arm(false);
    const QStringList failed = answers.said;
    // Stricter than the first test: this one sentence is required on both engines, however the
    // COMMIT was refused.
    if (!std::any_of(failed.cbegin(), failed.cend(), [](const QString& s) { return s.contains("本次操作没有保存"); }))
      faults << what + ": the failed save was not said so: " + failed.join(" | ");
    for (const QString& s : failed)
      if (s.contains(QRegularExpression("[a-z]{4,}"))) faults << what + ": said in the engine's words: " + s;
    // A record that had fallen back to browsing could not be posted again, and the next save would
    // fail with the "edit or insert" message looked for below.
    if (road->record(*list).State() != road->state) faults << what + ": the record is no longer new or in edit";
    if (road->shown(form) != typed)
      faults << what + ": shows " + road->shown(form).join(",") + " instead of " + typed.join(",");
    answers.said.clear();
    road->save(form);  // the same record, nothing typed again
    main_menu::Settle();
    for (const QString& s : answers.said)
      if (s.contains("没有保存") || s.contains("edit or insert")) faults << what + ": the next save failed: " + s;
  };
  // The lists are shown modally or not, as the menu opens them; the forms they open, modally.
  const auto visit = [&](TForm& form) {
    const QString name = test_support::ClassName(&form);
    // A road in progress means that this window was opened by it. Without this branch, TfrmAddBook
    // opened from Tfrmbook would start its own menu road inside the list's road, since its class
    // is in the table too. The list coming up again is passed over.
    if (road) {
      if (name != QString::fromUtf8(road->list)) inForm(form);
      return;
    }
    // The loop does not stop at the first match, as Tfrmreader and Tfrmreadertype have two roads
    // each. Each takes its own snapshot, which includes what the road before it stored.
    for (const RecordRoad& r : RecordRoads()) {
      if (name != QString::fromUtf8(r.list)) continue;
      const QString what = name + " (" + QString::fromUtf8(r.what) + ")";
      test_support::Activate(&form);
      const QString lookSql = QString::fromUtf8(r.look);
      const QStringList before = test_support::Rows(look, lookSql);
      // Both pointers are set before the form opens, because a modal form is handled entirely
      // within the call to open.
      road = &r;
      list = &form;
      expected.clear();
      if (r.open) r.open(form);
      else inForm(form);
      main_menu::Settle();
      road = nullptr;
      if (expected.isEmpty()) continue;  // the form never came
      driven.insert(what);
      QStringList wanted = before;
      // Only one matching row is taken out. For R2, "R2|李四|10" leaves and "R2|李四四|30" comes in; if
      // the old row was not there, nothing is removed and the comparison fails.
      if (r.replaced) wanted.removeOne(QString::fromUtf8(r.replaced));
      wanted << expected;
      const QStringList after = test_support::Rows(look, lookSql);
      // Comparing the whole table also catches a record stored twice and a change to some other
      // row.
      if (Sorted(after) != Sorted(wanted))
        faults << what + ": stored " + after.join(", ") + " where " + wanted.join(", ") + " was due";
      // Checked after each road, so a reader saved without the matching deposit movement is
      // reported under the road that did it.
      if (const QStringList off = test_support::Rows(look, ledger); !off.isEmpty())
        faults << what + ": the deposit ledger differs from the balances of " + off.join(", ");
    }
  };
  answers.onWindow = visit;
  main_menu::OpenEveryWindow(visit);
  for (const RecordRoad& r : RecordRoads())
    if (!driven.count(QString::fromUtf8(r.list) + " (" + QString::fromUtf8(r.what) + ")"))
      faults << QString::fromUtf8(r.list) + " (" + QString::fromUtf8(r.what) + "): the menu did not reach it";
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// A TEST_P body runs only for the parameters it is instantiated with; this line supplies the
// engines that GetParam() returns.
BOTH_ENGINES(FailedCommitTest);

}  // namespace failed_commit
