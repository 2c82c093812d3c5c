// A 选中 box ticked or cleared in the books or periodicals list is kept whatever reopens the
// list next (a page button, the search, a tree click, 显示全部), and 删除选中 takes only the rows
// still marked.
#include <QTest>
#include <functional>

#include "CatalogueFixture.h"
#include "catalogue/Book.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "catalogue/periodicals/Periodicals.h"
#include "support/Drive.h"
#include "support/GridTyping.h"

using namespace platform::ui;
using namespace catalogue;

namespace {

// Drives the books list and the periodicals list through the same steps, with the table and column
// names supplied by a ListKind. Open seeds the rows and shows the window, ClickTick clicks in the
// grid as a user would, and Marked reads the ticks back by a query on the table. What is compared
// is therefore what was stored, not what the grid happens to show.
struct ListKind {
  const char* name;
  const char* table;
  const char* number;
  const char* title;
  const char* copies;
};
const ListKind kBooks{"books", "书籍资料", "书籍编号", "书籍名称", "藏书总量"};
const ListKind kPeriodicals{"periodicals", "期刊资料", "期刊编号", "期刊名称", "馆藏总量"};

class ListTicksTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Exec("delete from [书籍资料]");
    Exec("delete from [期刊资料]");
    // Five rows a page splits the 13 seeded rows into pages of 5, 5 and 3, so 00000002 and
    // 00000004 are on the first page and 00000007 is on the second.
    Exec("update [参数设置] set [分页记录]=5");
    CreateLongLivedForms(&db());
    periodicals::CreateLongLivedForms(&db());
  }
  // 13 rows 00000001 .. 00000013 of class TP3; those in `marked` stored ticked.
  ListWindow* Open(const ListKind& kind, const QStringList& marked = {}) {
    db().BeginTrans();
    for (int i = 1; i <= 13; ++i) {
      const QString number = QStringLiteral("%1").arg(i, 8, 10, QChar('0'));
      Exec(QStringLiteral("insert into [%1] ([%2],[%3],[中图分类],[在馆状态],[%4],[馆内剩余],[选中]) "
                          "values (?,?,'TP3','在馆',1,1,?)")
               .arg(kind.table, kind.number, kind.title, kind.copies),
           {number, QStringLiteral("题名%1").arg(i), marked.contains(number)});
    }
    db().CommitTrans();
    // This compares pointers, not text, so `kind` has to be kBooks or kPeriodicals, or a copy of
    // one of them.
    ListWindow* list = kind.table == kBooks.table ? static_cast<ListWindow*>(frmbook)
                                                  : static_cast<ListWindow*>(periodicals::frmqiKan);
    list->Show();
    QApplication::processEvents();
    return list;
  }
  // Clicks the 选中 box of the row showing `number` on the page.
  void ClickTick(ListWindow* list, const ListKind& kind, const QString& number) {
    platform::db::Query& q = list->ADOQuery1;
    int row = -1, i = 0;
    // The grid is clicked by row position, so the walk counts rows from 0 within the open page.
    for (q.First(); !q.Eof(); q.Next(), ++i)
      if (q.FieldByName(QString::fromUtf8(kind.number))->AsString() == number) row = i;
    ASSERT_GE(row, 0) << number.toStdString() << " is not on the page";
    // The walk leaves the cursor at the end; it goes back to the first row before the click.
    q.First();
    test_support::GridClickField(list->DBGridGx1, QStringLiteral("选中"), row);
  }
  QStringList Marked(const ListKind& kind) {
    // The connection supplies the literal for true, so one query text serves either engine, and
    // the ordering lets the result be compared as a list.
    return Values(QStringLiteral("select [%1] from [%2] where [选中]=%3 order by [%1]")
                      .arg(kind.number, kind.table, db().BoolLiteral(true)));
  }
};

TEST_P(ListTicksTest, ATickOrAClearedTickSurvivesEveryRoadThatReopensTheList) {
  struct Road {
    const char* name;
    std::function<void(ListWindow*)> go;
  };
  const Road roads[] = {
      {"下一页", [](ListWindow* l) { test_support::Click(l->Button4); }},
      {"上一页", [](ListWindow* l) { test_support::Click(l->Button3); }},
      {"第一页", [](ListWindow* l) { test_support::Click(l->Button2); }},
      {"最后一页", [](ListWindow* l) { test_support::Click(l->Button5); }},
      {"search", [](ListWindow* l) {
         // Neither 00000002 nor 00000004 contains this text.
         test_support::Fill(l->Edit1, QStringLiteral("0000001"));
         test_support::Click(l->SpeedButton1);
       }},
      {"tree", [](ListWindow* l) {
         // The node text begins with TP3, the class Open gives each seeded row.
         TTreeNode* node = l->TreeView1->AddChild(nullptr, QStringLiteral("TP3*计算技术"));
         test_support::ClickItem(l->TreeView1, node);
       }},
      {"显示全部", [](ListWindow* l) { test_support::Click(l->SpeedButton20); }},
  };
  for (const ListKind* kind : {&kBooks, &kPeriodicals}) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(kind->name) + " " + road.name);
      // Open inserts the same 13 numbers each time, so the rows of the previous road have to go
      // first.
      Exec(QStringLiteral("delete from [%1]").arg(kind->table));
      ListWindow* list = Open(*kind, {QStringLiteral("00000004")});
      ClickTick(list, *kind, QStringLiteral("00000002"));  // ticked
      road.go(list);
      EXPECT_EQ(Marked(*kind), (QStringList{"00000002", "00000004"}));
      // The road may have left another page or a search result open, where 00000004 has no row to
      // click; after 下一页, for example, the page starts at 00000006.
      test_support::Click(list->SpeedButton20);
      ClickTick(list, *kind, QStringLiteral("00000004"));  // cleared
      road.go(list);
      EXPECT_EQ(Marked(*kind), QStringList{"00000002"});
      list->Close();
    }
  }
}

// The walk: an untick on page 2 and a page change, then 删除选中 withdraws only what is
// still marked.
TEST_P(ListTicksTest, AClearedTickIsNotDeletedAfterAPageChange) {
  ListWindow* list = Open(kBooks, {QStringLiteral("00000002"), QStringLiteral("00000007")});
  test_support::Click(list->Button4);
  ClickTick(list, kBooks, QStringLiteral("00000007"));
  test_support::Click(list->Button3);
  // Both questions must count 1: two rows were seeded as marked, and the tick of 00000007 was
  // cleared on page 2. The answers are queued before the click that raises the boxes.
  boxes.Expect(RequestKind::Message, "您已经选中【1】记录！是否确定批量删除所选中的记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "您已经选中【1】记录！请再次确认是否批量删除所选中的记录？", Answer::Button(idYes));
  test_support::Click(list->SpeedButton17);
  EXPECT_EQ(Values("select [书籍编号] from [书籍注销]"), QStringList{"00000002"});
  EXPECT_EQ(Values("select count(*) from [书籍资料] where [书籍编号]='00000007'"), QStringList{"1"});
}

BOTH_ENGINES(ListTicksTest);

}  // namespace
