// Sorting, colours, layout files, the column chooser and export of a list window's grid.
#include <QDir>
#include <QFile>

#include "LibraryFixture.h"
#include "grid/GridFixture.h"
#include "grid/output/ColumnsFileGx.h"
#include "shell/lists/ListServices.h"
#include "shell/lists/SelectItem.h"

using namespace platform::ui;
using namespace shell::lists;
using grid_test::BookList;

class ListServicesTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    grid = grid_test::MakeGrid(&books.source);
    for (const char* field : {"", "书名", "作者", "价格"}) {
      grid::TColumnGx* column = grid->Columns()->Add();
      column->SetFieldName(field);
      column->Title()->SetCaption(*field ? field : "序号");
    }
  }
  QStringList Titles() {
    QStringList out;
    for (books.data.First(); !books.data.Eof(); books.data.Next())
      out << books.data.FieldByName("书名")->AsString();
    return out;
  }
  grid::TColumnGx* Column(int i) { return grid->ColumnAt(i); }
  BookList books{3};
  std::unique_ptr<grid::TDBGridGx> grid;
};

TEST_F(ListServicesTest, TitleClicksCycleTheSortAndMoveTheMarker) {
  SortByTitle(books.data, Column(1));
  EXPECT_EQ(Column(1)->Title()->SortMarker(), grid::smUpGx);
  EXPECT_EQ(Titles(), (QStringList{"书名1", "书名2", "书名3"}));
  SortByTitle(books.data, Column(1));
  EXPECT_EQ(Column(1)->Title()->SortMarker(), grid::smDownGx);
  EXPECT_EQ(Titles(), (QStringList{"书名3", "书名2", "书名1"}));
  SortByTitle(books.data, Column(1));
  EXPECT_EQ(Column(1)->Title()->SortMarker(), grid::smUpGx);
  SortByTitle(books.data, Column(1));
  SortByTitle(books.data, Column(3));  // another column starts ascending
  EXPECT_EQ(Column(3)->Title()->SortMarker(), grid::smUpGx);
  EXPECT_EQ(Column(1)->Title()->SortMarker(), grid::smNoneGx);
  // The record-number column has no field: an empty sort restores the fetched order.
  SortByTitle(books.data, Column(3));
  SortByTitle(books.data, Column(0));
  EXPECT_EQ(books.data.Sort(), "");
  EXPECT_EQ(Column(0)->Title()->SortMarker(), grid::smUpGx);
  EXPECT_EQ(Titles(), (QStringList{"书名1", "书名2", "书名3"}));
}

TEST(RowColours, KindsAndRules) {
  platform::db::MemDataSet data;
  data.AddField("在馆状态", platform::db::FieldType::String, 10);
  data.AddField("馆内剩余", platform::db::FieldType::Integer);
  data.AddField("剩余数量", platform::db::FieldType::Integer);
  data.Open();
  data.AppendRow({"在馆", 1, 0});  // record 1 (odd), no copies of an audio-visual item
  data.AppendRow({"在馆", 2, 1});  // record 2
  data.AppendRow({"借出", 1, 1});  // record 3, lent
  data.AppendRow({"在馆", 0, 1});  // record 4, no copies left
  const QColor plain = Qt::white;
  struct Case {
    RowColours kind;
    int record, column;
    QColor expected;
  } cases[] = {
      {RowColours::None, 1, 1, plain},
      {RowColours::OddRows, 1, 0, kOddRowColor},
      {RowColours::OddRows, 2, 1, plain},
      {RowColours::OddAndFirst, 2, 0, kFirstColumnColor},
      {RowColours::OddAndFirst, 3, 2, kOddRowColor},
      {RowColours::Stock, 3, 1, kUnavailableColor},
      {RowColours::Stock, 4, 1, kUnavailableColor},
      {RowColours::Stock, 4, 0, kFirstColumnColor},
      {RowColours::Stock, 1, 1, kOddRowColor},
      {RowColours::StockNoFirst, 1, 0, kUnavailableColor},
      {RowColours::StockNoFirst, 4, 1, plain},
  };
  for (const Case& c : cases) {
    data.SetRecNo(c.record);
    QColor background = plain;
    ApplyRowColours(c.kind, data, c.column, background);
    EXPECT_EQ(background, c.expected) << int(c.kind) << " row " << c.record << " col " << c.column;
  }
}

TEST_F(ListServicesTest, LayoutFileCycleSurvivesAnAbnormalEnd) {
  QDir().mkpath(folder.file("database"));
  const QString plain = LayoutFile("book", false), loaded = LayoutFile("book", true);
  EXPECT_EQ(plain, folder.file("database/book.txt"));

  // The chooser hides two columns; the layout is kept in the ls file.
  auto* chooser = Application::Instance().CreateForm<Tfmselectitem>();
  chooser->TargetColumns = grid->Columns();
  boxes.ExpectModal("Tfmselectitem", [](TForm& f) {
    auto& c = static_cast<Tfmselectitem&>(f);
    EXPECT_EQ(c.LV->Count(), 4);
    c.LV->Items(1)->SetChecked(false);
    c.LV->Items(2)->SetChecked(false);
    c.LV->Items(3)->setText(1, "120");
    c.SpeedButton1Click();
    return c.ModalResult();
  });
  chooser->ShowModal();
  ASSERT_TRUE(chooser->Confirmed);
  EXPECT_FALSE(Column(1)->Visible());
  EXPECT_FALSE(Column(2)->Visible());
  EXPECT_EQ(Column(3)->Width(), 120);
  SaveLayout(*grid->Columns(), "book");
  EXPECT_TRUE(QFile::exists(loaded));

  // The program ends without closing the login window; the next start recovers the name.
  RestoreLayoutNames();
  EXPECT_TRUE(QFile::exists(plain));
  EXPECT_FALSE(QFile::exists(loaded));

  // The next show loads it into fresh columns and renames it again.
  BookList other{2};
  auto second = grid_test::MakeGrid(&other.source);
  LoadLayout(*second->Columns(), "book");
  ASSERT_EQ(second->Columns()->Count(), 4);
  EXPECT_FALSE(second->ColumnAt(1)->Visible());
  EXPECT_EQ(second->ColumnAt(3)->Width(), 120);
  EXPECT_FALSE(QFile::exists(plain));
  EXPECT_TRUE(QFile::exists(loaded));

  // With both names present neither is touched.
  QFile::copy(loaded, plain);
  RestoreLayoutNames();
  EXPECT_TRUE(QFile::exists(plain) && QFile::exists(loaded));
}

TEST_F(ListServicesTest, DamagedLayoutFileKeepsTheColumns) {
  QDir().mkpath(folder.file("database"));
  QFile file(LayoutFile("reader", false));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a layout");
  file.close();
  boxes.Expect(RequestKind::Message, "无法读取", Answer::Button(idOK));
  LoadLayout(*grid->Columns(), "reader");
  EXPECT_EQ(grid->Columns()->Count(), 4);
  EXPECT_TRUE(QFile::exists(LayoutFile("reader", false)));
}

TEST_F(ListServicesTest, ChooserChecksEveryWidthBeforeChangingAny) {
  auto* chooser = Application::Instance().CreateForm<Tfmselectitem>();
  chooser->TargetColumns = grid->Columns();
  const int before = Column(1)->Width();
  boxes.ExpectModal("Tfmselectitem", [this](TForm& f) {
    auto& c = static_cast<Tfmselectitem&>(f);
    c.LV->Items(1)->setText(1, "77");
    c.LV->Items(2)->setText(1, "宽");
    c.LV->Items(0)->SetChecked(false);
    boxes.Expect(RequestKind::Message, "不是有效的整数", Answer::Button(idOK));
    c.SpeedButton1Click();
    EXPECT_FALSE(c.Confirmed);
    // The width is typed through the input box on a double click.
    c.LV->SetItemIndex(2);
    boxes.Expect(RequestKind::InputBox, [](const Request& r) {
      EXPECT_EQ(r.caption, "修改宽度");
      EXPECT_EQ(r.text, "输入列宽度：     ");
      Answer a = Answer::Text("66");
      a.accepted = true;
      return a;
    });
    c.LVDblClick();
    c.SpeedButton2Click();
    return c.ModalResult();
  });
  chooser->ShowModal();
  EXPECT_FALSE(chooser->Confirmed);
  EXPECT_EQ(Column(1)->Width(), before);
  EXPECT_TRUE(Column(0)->Visible());
}

TEST_F(ListServicesTest, ExportAppendsTheExtensionOnceAndAsksBeforeReplacing) {
  const QString base = folder.file("书目");
  auto chooseFile = [&](const QString& name) {
    boxes.Expect(RequestKind::SaveFile, [name](const Request& r) {
      EXPECT_EQ(r.filter, "Excel文件(*.xls)|*.xls");
      return Answer::File(name);
    });
  };
  chooseFile(base);
  boxes.Expect(RequestKind::Message, "文件导出成功！路径为【" + base + ".xls】是否现在打开此文件？",
               Answer::Button(idYes));
  boxes.Expect(RequestKind::ShellOpen, base + ".xls", Answer::Accept());
  EXPECT_TRUE(ExportGrid(grid.get(), ExportKind::Excel));
  EXPECT_GT(QFile(base + ".xls").size(), 0);

  chooseFile(base + ".xls");  // the name already has it
  boxes.Expect(RequestKind::Message, "已经存在此文件【" + base + ".xls】，是否替换？",
               Answer::Button(idNo));
  EXPECT_FALSE(ExportGrid(grid.get(), ExportKind::Excel));
  EXPECT_FALSE(QFile::exists(base + ".xls.xls"));

  boxes.Expect(RequestKind::SaveFile, Answer::Cancel());
  EXPECT_FALSE(ExportGrid(grid.get(), ExportKind::Text));

  chooseFile(base);
  boxes.Expect(RequestKind::Message, "是否替换", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "文件导出成功", Answer::Button(idNo));
  EXPECT_TRUE(ExportGrid(grid.get(), ExportKind::Excel));
  EXPECT_TRUE(boxes.Done());
}
