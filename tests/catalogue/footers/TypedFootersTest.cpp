// The footers of the lists whose windows set their data set's events (themselves or through the
// list parts they share) follow a change typed into the list, once it is saved: whichever of the
// window and its grid hooked the data set first, neither drops the other's handlers.
#include <functional>
#include <vector>

#include "../CatalogueFixture.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/distribution/HandOutDesk.h"
#include "catalogue/precataloguing/PrecataloguedBooks.h"
#include "catalogue/precataloguing/Precataloguing.h"
#include "circulation/readers/LossFineList.h"
#include "circulation/readers/ReaderCommon.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/GridTyping.h"

using namespace platform::ui;
using namespace test_support;

namespace {

// Drives four list windows through one script and compares a column's footer before and after an
// edit. A table of cases holds what differs between the windows: the rows to insert, how to open
// the window, the keys or dialog that make the change, and the expected texts. The single test
// walks that table on one database, so a window is seeded, opened, edited and closed before the
// next begins. The fixture must create the long-lived forms first, because two of the cases show
// them instead of creating their own.
int ColumnOf(grid::TDBGridGx* grid, const QString& field) {
  for (int i = 0; i < grid->Columns()->Count(); ++i)
    if (grid->Columns()->ColumnAt(i)->FieldName() == field) return i;
  // Recording the failure does not end the function, so -1 goes back and the caller's ASSERT_GE
  // stops the test before it serves as a column index.
  ADD_FAILURE() << "no column " << field.toStdString();
  return -1;
}

struct Window {
  TForm* form;
  grid::TDBGridGx* grid;
};

struct Case {
  const char* window;
  std::vector<const char*> seed;
  std::function<Window(platform::db::Connection&)> open;
  const char* field;  // the footed column the change is typed into
  const char* before;
  const char* after;
  // Types the change into the first row and saves it, answering what the window asks.
  std::function<void(Window&, ScriptedResponder&)> change;
  const char* stored;  // read through a second connection
  QStringList storedRows;
};

const std::vector<Case>& Cases() {
  // Static, so the table outlives the fixture of the run that first built it. That is why the
  // lambdas take the connection and the responder as parameters: a captured one would dangle in
  // the next run.
  static const std::vector<Case> cases = {
      {"丢失罚款管理",
       {"insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
        "('R1','张三',0.3,'红楼梦','2024-05-02',''),('R2','李四',2,'西游记','2024-05-01','')"},
       [](platform::db::Connection& db) {
         auto* w = Application::Instance().CreateForm<circulation::readers::Tfrmfk>(&db);
         w->Show();
         return Window{w, w->DBGridGx1};
       },
       "罚款金额", "￥2.30", "￥7.00",
       [](Window& w, ScriptedResponder& boxes) {
         // The 5 replaces the 0.3, so the footer goes from 0.3 + 2 = 2.30 to 5 + 2 = 7.00.
         GridType(w.grid, "5");
         // Queued before Return, since the question comes up while that key is being handled.
         boxes.Expect(RequestKind::Message, "是否确定将读者【张三】的罚款金额由￥0.30改为￥5.00？",
                      Answer::Button(idYes));
         GridKey(w.grid, Qt::Key_Return);
       },
       "select [罚款金额] from [丢失罚款] order by [读者编号]", {"5", "2"}},
      {"书籍预编管理",
       {"insert into [书籍预编] ([标准ISBN],[书籍名称],[书籍价格],[选中]) values "
        "('9787020002207','红楼梦',20,false),('9787101003048','水浒传',15.5,false)"},
       [](platform::db::Connection&) {
         catalogue::precataloguing::frmbookYb->Show();
         return Window{catalogue::precataloguing::frmbookYb, catalogue::precataloguing::frmbookYb->DBGridGx1};
       },
       "书籍价格", "￥35.50", "￥40.50",
       [](Window& w, ScriptedResponder&) {
         GridType(w.grid, "25");
         GridKey(w.grid, Qt::Key_Down);  // leaving the row saves it
       },
       "select [书籍价格] from [书籍预编] order by [标准ISBN]", {"25", "15.5"}},
      {"书籍发放管理",
       {"insert into [书籍发放] ([书籍编号],[书籍名称],[读者编号],[读者姓名],[发放数量]) values "
        "('B1','甲','R1','王五',1),('B2','乙','R2','赵六',2)"},
       [](platform::db::Connection& db) {
         auto* w = Application::Instance().CreateForm<catalogue::distribution::TfrmBookFFman>(&db);
         w->SetManagement(true);
         w->Show();
         return Window{w, w->DBGridGx1};
       },
       "发放数量", "3", "5",
       [](Window& w, ScriptedResponder&) {
         // F2 opens the cell with its 1 still in it and Backspace removes that digit, so the 3
         // stands alone: 1 + 2 = 3 becomes 3 + 2 = 5.
         GridKey(w.grid, Qt::Key_F2);
         GridKey(w.grid, Qt::Key_Backspace);
         GridType(w.grid, "3");
         GridKey(w.grid, Qt::Key_Down);
       },
       "select [发放数量] from [书籍发放] order by [书籍编号]", {"3", "2"}},
      {"书籍管理",
       {"insert into [书籍资料] ([书籍编号],[书籍名称],[在馆状态],[藏书总量],[馆内剩余],[书籍价格]) values "
        "('A1','甲','在馆',1,1,10),('A2','乙','在馆',1,1,10)"},
       [](platform::db::Connection&) {
         catalogue::frmbook->Show();
         return Window{catalogue::frmbook, catalogue::frmbook->DBGridGx1};
       },
       "书籍价格", "￥20.00", "￥45.50",
       [](Window&, ScriptedResponder& boxes) {
         // The price is changed in a dialog here, not in the grid. Its script is queued first
         // because the click below opens it modally and returns once it has closed. The footer
         // goes from 10 + 10 = 20 to 35.5 + 10 = 45.50.
         boxes.ExpectModal("TfrmAddBook", [&boxes](TForm& f) {
           auto& d = static_cast<catalogue::TfrmAddBook&>(f);
           Fill(d.DBEdit5, "35.5");
           boxes.Expect(RequestKind::Message, "保存成功！", Answer::Button(idOK));
           Click(d.BitBtn1);
           return mrOk;
         });
         Click(catalogue::frmbook->SpeedButton15);  // 修改资料
       },
       "select [书籍价格] from [书籍资料] order by [书籍编号]", {"35.5", "10"}},
  };
  return cases;
}

class TypedFootersTest : public OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // Emptied so that a footer adds up the case's own seed rows and nothing that was in the tables
    // before.
    for (const char* table : {"书籍资料", "书籍预编", "书籍发放", "丢失罚款"})
      Exec(QStringLiteral("delete from [%1]").arg(QString::fromUtf8(table)));
    circulation::readers::SetLibrary(&db());
    Application::Instance().CreateForm<shell::Tfrmlogin>();
    shell::frmlogin->OperatorName = QStringLiteral("小王");
    catalogue::CreateLongLivedForms(&db());
    catalogue::precataloguing::CreateLongLivedForms(&db());
  }
  void TearDown() override {
    CatalogueTest::TearDown();
    circulation::readers::SetLibrary(nullptr);
  }
};

TEST_P(TypedFootersTest, EachFooterFollowsAChangeTypedIntoItsList) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.window);
    for (const char* sql : c.seed) Exec(QString::fromUtf8(sql));
    Window w = c.open(db());
    const int column = ColumnOf(w.grid, QString::fromUtf8(c.field));
    ASSERT_GE(column, 0);
    // The expected sums assume the first row is the one changed, so the cursor goes there before
    // the column is selected and the keys are sent.
    w.grid->GetDataSource()->GetDataSet()->First();
    ASSERT_EQ(w.grid->FooterValueText(0, column).toStdString(), c.before);
    w.grid->SetSelectedColumnIndex(column);
    c.change(w, boxes);
    EXPECT_EQ(seen.Rows(QString::fromUtf8(c.stored)), c.storedRows);
    EXPECT_EQ(w.grid->FooterValueText(0, column).toStdString(), c.after);
    w.form->Close();
  }
}

}  // namespace

BOTH_ENGINES(TypedFootersTest);
