// A window showing a 1,000-row query of books, as a list window shows it (a picture is kept with
// LIBRARY_SCREENSHOTS=<folder>; run under Xvfb with QT_QPA_PLATFORM=xcb to see the real window).
#include <QApplication>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "support/Pictures.h"

using namespace grid_test;

namespace {

// Parallel to kAuthors: the same index gives a book and its author, so both lists need the same
// length, which FillBooks takes as 16.
const char* const kTitles[] = {"红楼梦", "西游记", "三国演义", "水浒传", "围城", "平凡的世界", "骆驼祥子",
                               "朝花夕拾", "边城", "呐喊", "家", "茶馆", "雷雨", "活着", "白鹿原", "倾城之恋"};
const char* const kAuthors[] = {"曹雪芹", "吴承恩", "罗贯中", "施耐庵", "钱钟书", "路遥", "老舍", "鲁迅",
                                "沈从文", "鲁迅", "巴金", "老舍", "曹禺", "余华", "陈忠实", "张爱玲"};

void FillBooks(platform::db::Connection& conn, int count) {
  conn.Execute(
      "create table [书籍资料] (ID integer primary key autoincrement, 书籍编号 varchar(20), 书籍名称 varchar(40), "
      "作者 varchar(16), 中图分类 varchar(12), 书籍价格 MONEY, 藏书总量 INTEGER, 选中 BOOLEAN default 0)");
  // One transaction around all the inserts spares a commit for each row.
  conn.BeginTrans();
  for (int i = 0; i < count; ++i) {
    const int k = i % 16;
    // Row i = 16 starts the second round: number A000017, title 红楼梦（第2版）, price 34.5, stock 2, not
    // ticked. From there on the edition suffix keeps repeated titles apart.
    conn.Execute(
        "insert into [书籍资料] (书籍编号,书籍名称,作者,中图分类,书籍价格,藏书总量,选中) values (?,?,?,?,?,?,?)",
        {QString("A%1").arg(i + 1, 6, 10, QChar('0')),
         QString::fromUtf8(kTitles[k]) + (i >= 16 ? QString("（第%1版）").arg(i / 16 + 1) : QString()),
         QString::fromUtf8(kAuthors[k]), QString("I24%1.4").arg(k % 8), 18.5 + (i % 40), 1 + i % 5, i % 7 == 0});
  }
  conn.CommitTrans();
}

}  // namespace

TEST(GridDemo, ThousandBookQueryLooksLikeAList) {
  QTemporaryDir dir;
  platform::db::ConnectionSettings settings;
  settings.file = dir.filePath("database.db");
  platform::db::Connection conn;
  ASSERT_TRUE(conn.Open(settings));
  FillBooks(conn, 1000);

  platform::db::Query query(&conn);
  // The book numbers are padded with zeros to six digits, so sorting them as text gives the
  // numeric order.
  query.SetSQL("select top 1000 * from [书籍资料] order by [书籍编号]");
  query.Open();
  ASSERT_EQ(query.RecordCount(), 1000);
  query.FieldByName("ID")->SetVisible(false);
  platform::db::DataSource source(&query);

  // Declared after the query and the source, so the window and the grid it owns are destroyed
  // first, while both still exist.
  QWidget window;
  window.setWindowTitle("书籍资料");
  window.resize(760, 460);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* grid = new TDBGridGx(&window);
  layout->addWidget(grid);
  grid->SetOptions(grid->Options() | dgRowSelect | dgAlwaysShowSelection);
  // Shades rows with an even record number. It captures the query by reference, so the query must
  // outlive the grid's painting.
  grid->OnGetCellParams = [&](QObject*, TColumnGx*, CellFont&, QColor& background, TGridDrawState) {
    if (query.RecNo() % 2 == 0) background = QColor(0xF2, 0xF6, 0xFC);
  };
  grid->SetDataSource(&source);
  grid->ColumnAt(0)->Title()->SetSortMarker(smDownGx);
  window.show();
  QApplication::processEvents();

  // The table has eight columns and ID is hidden.
  EXPECT_EQ(grid->Columns()->Count(), 7);
  EXPECT_EQ(grid->ColumnAt(1)->Title()->Caption(), "书籍名称");
  // Enough records must be buffered to fill a window of this height, not just the current one.
  EXPECT_GT(grid->DataLink()->RecordCount(), 10);
  query.SetRecNo(500);
  QApplication::processEvents();
  EXPECT_EQ(grid->verticalScrollBar()->value(), 500);  // record numbers

  // The shot covers the whole window, so the cell's viewport coordinates are mapped to the window
  // before use.
  const QImage shot = window.grab().toImage();
  // The title row is the fixed colour; lines and text put ink into the data area.
  const QRect cell = grid->CellRect(2, 3).translated(grid->viewport()->mapTo(&window, QPoint(0, 0)));
  // The background is sampled inside the cell near its right edge, since shading or selection may
  // have changed it from the grid's plain colour.
  EXPECT_GT(InkIn(shot, cell.adjusted(2, 2, -2, -2), shot.pixelColor(cell.right() - 2, cell.center().y())), 10);
  // Back to the first record, so that the kept picture shows the top of the list.
  query.First();
  QApplication::processEvents();
  test_support::Picture(&window, "grid-demo");
}
