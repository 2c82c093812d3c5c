#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>
#include <span>

#include "../../platform/office/TypedWorkbook.h"
#include "../../platform/office/XlsxFile.h"
#include "ImportFixture.h"
#include "circulation/desks/BookLendDesk.h"
#include "exchange/import/ExcelImport.h"
#include "platform/db/Failure.h"
#include "platform/db/PgDriver.h"
#include "platform/db/SqliteDriver.h"
#include "support/Drive.h"

using namespace exchange_import;
using platform::ui::Answer;
using platform::ui::RequestKind;
using platform::ui::idOK;

namespace {

class ExcelImportTest : public ImportTest {
 protected:
  TfrmDr* Open(const QList<QStringList>& rows, const QString& table) {
    auto* form = platform::ui::Application::Instance().CreateForm<TfrmDr>(&db());
    form->Show();
    const QString path = folder.file("data.xlsx");
    QFile::remove(path);
    EXPECT_TRUE(office_testing::WriteSimpleXlsx(path, rows));
    boxes.Expect(RequestKind::OpenFile, Answer::File(path));
    test_support::Click(form->Button1);
    test_support::Pick(form->ComboBox1, table);
    return form;
  }
  // The rows written as typed cells, as .xls or .xlsx.
  TfrmDr* OpenCells(const office_testing::CellRows& rows, const QString& table, bool xls) {
    auto* form = platform::ui::Application::Instance().CreateForm<TfrmDr>(&db());
    form->Show();
    const QString path = folder.file(xls ? "cells.xls" : "cells.xlsx");
    QFile::remove(path);
    EXPECT_TRUE(xls ? office_testing::WriteTypedXls(path, rows) : office_testing::WriteTypedXlsx(path, rows));
    boxes.Expect(RequestKind::OpenFile, Answer::File(path));
    test_support::Click(form->Button1);
    test_support::Pick(form->ComboBox1, table);
    return form;
  }
};

}  // namespace

TEST_F(ExcelImportTest, RowsGoInByColumnNameIgnoringCaseButNeverIntoID) {
  auto* form = Open({{"书籍编号", "书籍名称", "ID", "标准isbn", "备注", "无此列"},
                     {"B0001", " 红楼梦 ", "999", "9787020002207", "", "x"},
                     {"B0002", "水浒传", "998", "", "精装", "y"}},
                    QStringLiteral("书籍资料"));
  EXPECT_EQ(form->Memo1->toPlainText().split('\n').size(), 6);
  test_support::Click(form->BitBtn4);
  ASSERT_EQ(form->ListView1->Count(), 2);
  EXPECT_EQ(form->ListView1->Items(0)->text(1), "红楼梦");  // the preview trims

  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍编号],[书籍名称],[标准ISBN],[备注信息] from [书籍资料] order by [书籍编号]"),
            (QStringList{"B0001|红楼梦|9787020002207|", "B0002|水浒传||"}));
  EXPECT_EQ(Rows("select count(*) from [书籍资料] where ID in (998,999)"), QStringList{"0"});
}

// The file name box names what is previewed and imported: a typed path is opened with Enter,
// and a path typed but not opened leaves nothing of the other file to import.
TEST_F(ExcelImportTest, ATypedFileNameIsOpenedWithEnterAndNothingElseIsImported) {
  auto* form = Open({{"书籍编号", "书籍名称"}, {"B0001", "红楼梦"}}, QStringLiteral("书籍资料"));
  const QString second = folder.file("second.xlsx");
  ASSERT_TRUE(office_testing::WriteSimpleXlsx(second, {{"书籍编号", "书籍名称"}, {"B0002", "水浒传"}, {"B0003", "西游记"}}));

  test_support::Fill(form->Edit1, second);  // typed, not opened yet
  boxes.Expect(RequestKind::Message, "请先打开Excel文件！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});

  test_support::Fill(form->Edit1, second);
  test_support::Key(Qt::Key_Return);
  EXPECT_EQ(form->Memo1->toPlainText(), "书籍编号\n书籍名称");
  test_support::Click(form->BitBtn4);
  ASSERT_EQ(form->ListView1->Count(), 2);
  EXPECT_EQ(form->ListView1->Items(0)->text(1), "水浒传");
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍编号] from [书籍资料] order by [书籍编号]"), (QStringList{"B0002", "B0003"}));
}

// A cell longer than its column is named by its place and refused in Chinese, with nothing kept.
TEST_F(ExcelImportTest, AnOverLongCellIsNamedInChinese) {
  auto* form = Open({{"书籍编号", "书籍名称"}, {"B0001", "红楼梦"}, {"B0002", QString(300, QChar(u'书'))}},
                    QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, [](const platform::ui::Request& r) {
    EXPECT_TRUE(r.text.contains("出错位置：Excel表第3行第B列（书籍名称）：内容超过了数据表【书籍名称】列的长度"))
        << r.text.toStdString();
    EXPECT_FALSE(r.text.contains(QRegularExpression("Value|field|longer"))) << r.text.toStdString();
    return Answer::Button(idOK);
  });
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
}

TEST_F(ExcelImportTest, ADuplicateNumberTakesTheWholeImportBack) {
  auto* form = Open({{"读者编号", "读者姓名", "读者类型"},
                     {"R001", "张三", "普通读者"},
                     {"R002", "李四", "普通读者"},
                     {"R001", "王五", "普通读者"}},
                    QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, [](const platform::ui::Request& r) {
    EXPECT_TRUE(r.text.startsWith("数据导入错误！")) << r.text.toStdString();
    // The refusal names the sheet's row, and says why in Chinese before the engine's words.
    const QString row = QStringLiteral("出错位置：Excel表第4行：");
    const qsizetype at = r.text.indexOf(row);
    EXPECT_GE(at, 0) << r.text.toStdString();
    if (at >= 0) EXPECT_GE(r.text.at(at + row.size()).unicode(), 0x4E00) << r.text.toStdString();
    return Answer::Button(idOK);
  });
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [读者资料]"), QStringList{"0"});

  // A value of the wrong kind names its cell: row, column letter and column name.
  form->Hide();
  form = Open({{"读者编号", "读者姓名", "办证日期", "读者类型"},
               {"R001", "张三", "2024-03-01", "普通读者"},
               {"R002", "李四", "去年春天", "普通读者"}},
              QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, [](const platform::ui::Request& r) {
    EXPECT_TRUE(r.text.contains("出错位置：Excel表第3行第C列（办证日期）")) << r.text.toStdString();
    return Answer::Button(idOK);
  });
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [读者资料]"), QStringList{"0"});
}

// An accession number already stored, or a reader type that does not exist, refuses the whole
// sheet and names the row.
TEST_F(ExcelImportTest, StoredNumbersAndUnknownReaderTypesAreRefusedByRow) {
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称]) values ('B0002','已有的书')");
  auto* form = Open({{"书籍编号", "书籍名称"}, {"B0001", "红楼梦"}, {"B0002", "水浒传"}}, QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, "数据导入错误！本次没有导入任何数据。\n第3行：书籍编号【B0002】已经存在！",
               Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍名称] from [书籍资料]"), QStringList{"已有的书"});
  form->Close();

  auto* readers = Open({{"读者编号", "读者姓名", "读者类型"}, {"R001", "张三", "普通读者"}, {"R002", "李四", "教师"}},
                       QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, "数据导入错误！本次没有导入任何数据。\n第3行：读者类型【教师】不存在！",
               Answer::Button(idOK));
  test_support::Click(readers->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [读者资料]"), QStringList{"0"});
}

// Readers come in with a type the desks know, and a deposit as a movement of the ledger under
// the 充扣押金 right: a sheet without types is refused by its row; without the right, a sheet that
// brings money is refused; with it, every balance has its movement.
TEST_F(ExcelImportTest, ReadersNeedATypeAndTheirDepositsGoIntoTheLedger) {
  Exec("insert into [读者类型] ([类型名称]) values ('学生')");
  const QList<QStringList> untyped = {{"读者编号", "读者姓名", "押金金额"}, {"R001", "张三", "100"}};
  auto* form = Open(untyped, QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, "数据导入错误！本次没有导入任何数据。\n第2行：没有读者类型！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  form->Close();
  const QList<QStringList> typed = {{"读者编号", "读者姓名", "读者类型", "押金金额"},
                                    {"R001", "张三", "学生", "100"},
                                    {"R002", "李四", "学生", ""},
                                    {"R003", "王五", "学生", "0"}};
  Exec("insert into [管理员] ([用户名],[读者管理],[读者续费]) values ('小王',true,false)");
  platform::ui::Application::Instance().CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OperatorName = QStringLiteral("小王");
  form = Open(typed, QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, "数据导入错误！本次没有导入任何数据。\n出错位置：Excel表第2行第D列（押金金额）：您没有充扣押金的权限",
               Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [读者资料]"), QStringList{"0"});
  form->Close();

  Exec("update [管理员] set [读者续费]=true where [用户名]='小王'");
  form = Open(typed, QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [读者编号],[读者类型],[押金金额] from [读者资料] order by [读者编号]"),
            (QStringList{"R001|学生|100", "R002|学生|0", "R003|学生|0"}));  // no deposit: none held
  EXPECT_EQ(Rows("select [读者编号],[读者姓名],[读者类型],[充押金额],[操作员],[备注] from [读者充押金]"),
            QStringList{"R001|张三|学生|100|小王|导入押金"});
  EXPECT_EQ(test_support::ConsistencyProblems(db()), QStringList());
}

class ExcelImportOnEngines : public test_support::OnEngines<ExcelImportTest> {};

// A balance below nothing is refused as on every other road, naming its cell: no reader and no
// ledger row goes in, not even those of the rows before it.
TEST_P(ExcelImportOnEngines, ANegativeDepositIsRefusedByItsRow) {
  Exec("insert into [读者类型] ([类型名称]) values ('学生')");
  auto* form = Open({{"读者编号", "读者姓名", "读者类型", "押金金额"},
                     {"R001", "张三", "学生", "100"},
                     {"R002", "李四", "学生", "-30"}},
                    QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message,
               "数据导入错误！本次没有导入任何数据。\n出错位置：Excel表第3行第D列（押金金额）：押金金额不能小于0！",
               Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [读者资料]"), QStringList{"0"});
  EXPECT_EQ(Rows("select count(*) from [读者充押金]"), QStringList{"0"});
}

// An item's price comes in under the rule its form keeps (a loss fine is filled from it): below
// zero, below the fen or above the ceiling is refused by its cell, as is a count of copies below
// zero, and nothing is imported.
TEST_P(ExcelImportOnEngines, AnItemPriceIsHeldToTheRuleOfTypedAmounts) {
  const struct {
    const char* table;
    const char* number;
    const char* column;
    const char* value;
    const char* why;
  } cases[] = {
      {"书籍资料", "书籍编号", "书籍价格", "-1", "书籍价格不能小于0！"},
      {"书籍资料", "书籍编号", "书籍价格", "12.345", "书籍价格只能精确到分（最多两位小数），请重新输入！"},
      {"书籍资料", "书籍编号", "书籍价格", "100000", "书籍价格不能超过￥99,999.99！"},
      {"书籍资料", "书籍编号", "书籍价格", "99999999999999999999", "书籍价格不能超过￥99,999.99！"},
      {"书籍资料", "书籍编号", "书籍价格", "-99999999999999999999", "书籍价格不能小于0！"},
      {"书籍资料", "书籍编号", "书籍价格", "NaN", "书籍价格中没有数字！"},
      {"书籍资料", "书籍编号", "书籍价格", "25.12345", "书籍价格只能精确到分（最多两位小数），请重新输入！"},
      {"书籍资料", "书籍编号", "书籍价格", "1e400", "书籍价格“1e400”不是有效的金额！"},
      {"期刊资料", "期刊编号", "期刊价格", "-0.5", "期刊价格不能小于0！"},
      {"书籍资料", "书籍编号", "藏书总量", "-3", "藏书总量不能小于0！"},
      {"期刊资料", "期刊编号", "馆内剩余", "-1", "馆内剩余不能小于0！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.value);
    auto* form = Open({{c.number, c.column}, {"B001", "1"}, {"B002", c.value}}, QString::fromUtf8(c.table));
    boxes.Expect(RequestKind::Message,
                 QStringLiteral("数据导入错误！本次没有导入任何数据。\n出错位置：Excel表第3行第B列（%1）：%2").arg(c.column, c.why),
                 Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from [%1]").arg(c.table)), QStringList{"0"});
    form->Close();
  }
  auto* form = Open({{"书籍编号", "书籍价格"}, {"B001", "99999.99"}, {"B002", "0"}, {"B003", ""}}, QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍编号],[书籍价格] from [书籍资料] order by [书籍编号]"),
            (QStringList{"B001|99999.99", "B002|0", "B003|"}));
}

// A price cell (a book's, a periodical's, a pre-catalogued book's) is read as a catalogue record's
// price is: its first number, full-width figures and thousands separators read, never glued to the
// digits after it, which are named in the closing box; a cell with no number in it refuses the
// import by its cell.
TEST_P(ExcelImportOnEngines, APriceCellIsReadAsACatalogueRecordsPrice) {
  auto* form = Open({{"书籍编号", "书籍价格"},
                     {"B001", "CNY58(全2册)"},
                     {"B002", "CNY1,280.00"},
                     {"B003", "CNY３８.００"},
                     {"B004", " 128元(全2册) "},
                     {"B005", "CNY45.00 (2006年第2版)"},
                     {"B006", "25"}},
                    QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message,
               "导入数据成功！\n其中3行的价格中第一个数之后还有数字，只导入了第一个数，请核对：\n"
               "第2行：CNY58(全2册)\n第5行：128元(全2册)\n第6行：CNY45.00 (2006年第2版)",
               Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍编号],[书籍价格] from [书籍资料] order by [书籍编号]"),
            (QStringList{"B001|58", "B002|1280", "B003|38", "B004|128", "B005|45", "B006|25"}));
  form->Close();

  form = Open({{"书籍名称", "书籍价格"}, {"红楼梦", "CNY1,280.00"}, {"水浒传", "ＣＮＹ７６．００(全2册)"}},
              QStringLiteral("书籍预编"));
  boxes.Expect(RequestKind::Message,
               "导入数据成功！\n其中1行的价格中第一个数之后还有数字，只导入了第一个数，请核对：\n第3行：ＣＮＹ７６．００(全2册)",
               Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍名称],[书籍价格] from [书籍预编] order by [ID]"), (QStringList{"红楼梦|1280", "水浒传|76"}));
  form->Close();

  form = Open({{"期刊编号", "期刊价格"}, {"Q001", "8"}, {"Q002", "定价待定"}}, QStringLiteral("期刊资料"));
  boxes.Expect(RequestKind::Message,
               "数据导入错误！本次没有导入任何数据。\n出错位置：Excel表第3行第B列（期刊价格）：期刊价格中没有数字！",
               Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [期刊资料]"), QStringList{"0"});
}

// A cell that is no number of its column's kind (past its range either way, a fraction in a
// whole-number column, letters, NaN, more decimals than its places) refuses the import by its
// cell, on both engines: nothing is stored wrapped, cut or as 0.
TEST_P(ExcelImportOnEngines, ANumberTheColumnCannotHoldIsRefusedByItsCell) {
  Exec("insert into [读者类型] ([类型名称]) values ('学生')");
  const struct {
    const char* table;
    const char* column;
    const char* value;
    const char* why;
  } cases[] = {
      {"书籍资料", "藏书总量", "99999999999", "不是有效的整数"},
      {"书籍资料", "藏书总量", "-99999999999", "不是有效的整数"},
      {"书籍资料", "藏书总量", "99999999999999999999", "不是有效的整数"},
      {"书籍资料", "藏书总量", "2.5", "不是有效的整数"},
      {"书籍资料", "馆内剩余", "abc", "不是有效的整数"},
      {"书籍资料", "馆内剩余", "1e400", "不是有效的整数"},
      {"书籍资料", "藏书总量", "NaN", "不是有效的整数"},
      {"书籍资料", "藏书总量", "1e3", "不是有效的整数"},  // "13" with a slip of the finger
      {"书籍资料", "馆内剩余", "0x10", "不是有效的整数"},
      {"读者资料", "借阅次数", "1.5", "不是有效的整数"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.value);
    const bool readers = QString::fromUtf8(c.table) == QStringLiteral("读者资料");
    auto* form = Open(readers ? QList<QStringList>{{"读者编号", "读者姓名", c.column, "读者类型"},
                                                   {"R001", "张三", "2", "学生"},
                                                   {"R002", "李四", c.value, "学生"}}
                              : QList<QStringList>{{"书籍编号", "书籍名称", c.column}, {"B001", "红楼梦", "1"}, {"B002", "水浒传", c.value}},
                      QString::fromUtf8(c.table));
    boxes.Expect(RequestKind::Message, [&](const platform::ui::Request& r) {
      EXPECT_TRUE(r.text.contains(QStringLiteral("出错位置：Excel表第3行第C列（%1）：“%2”%3！").arg(c.column, c.value, c.why)))
          << r.text.toStdString();
      return Answer::Button(idOK);
    });
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from [%1]").arg(c.table)), QStringList{"0"});
    form->Close();
  }
}

// A workbook of the older format goes the same road: its number cell 25.5 under a whole-number
// column's name is refused by its cell, and nothing is imported.
TEST_P(ExcelImportOnEngines, AFractionInAnOlderWorkbookIsRefusedByItsCell) {
  QFile fixture(testing_support::FixturePath("import/books.xls"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  QByteArray bytes = fixture.readAll();
  auto utf16 = [](const char* text) {
    const QString s = QString::fromUtf8(text);
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
  };
  // The price column's name becomes 藏书总量, of the same length.
  ASSERT_EQ(bytes.count(utf16("书籍价格")), 1);
  bytes.replace(utf16("书籍价格"), utf16("藏书总量"));
  const QString path = WriteFile("books.xls", bytes);
  auto* form = platform::ui::Application::Instance().CreateForm<TfrmDr>(&db());
  form->Show();
  boxes.Expect(RequestKind::OpenFile, Answer::File(path));
  test_support::Click(form->Button1);
  test_support::Pick(form->ComboBox1, QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, [](const platform::ui::Request& r) {
    EXPECT_TRUE(r.text.contains("出错位置：Excel表第2行第C列（藏书总量）：“25.5”不是有效的整数！")) << r.text.toStdString();
    return Answer::Button(idOK);
  });
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
}

// A disk that fills during the import is said in Chinese with where the database is; no row of
// the sheet is blamed and nothing is imported.
TEST_P(ExcelImportOnEngines, AFullDiskIsSaidWithWhereTheDatabaseIs) {
  QList<QStringList> rows{{"书籍编号", "书籍名称"}};
  for (int i = 1; i <= 300; ++i) rows.append({QStringLiteral("B%1").arg(i), QString(200, QChar(u'书'))});
  auto* form = Open(rows, QStringLiteral("书籍资料"));
  FillTheDisk();
  ExpectFullDiskSaid(QStringLiteral("数据导入错误！本次没有导入任何数据。\n"));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
}

// The import's COMMIT fails after every row went in: no row of the sheet is blamed, what became of
// the import is said as the server or the disk tells it, and the next import works.
TEST_P(ExcelImportOnEngines, AFailedCommitBlamesNoRowAndTheNextImportWorks) {
  using platform::db::CommitCut;
  using platform::db::EmbeddedCommitFault;
  const QString head = QStringLiteral("数据导入错误！本次没有导入任何数据。\n");
  struct Case {
    const char* road;
    std::function<void()> arm;
    QString said;
    bool stored;
  };
  const Case embedded[] = {
      {"a full disk", [] { platform::db::FailNextEmbeddedCommit(EmbeddedCommitFault::Full); },
       head + QStringLiteral("数据库所在的磁盘已满，无法保存"), false},
      {"a deferred check", [] { platform::db::FailNextEmbeddedCommit(EmbeddedCommitFault::Deferred); },
       head + QStringLiteral("与其他记录的关联不符。"), false},
  };
  const Case onServer[] = {
      {"the COMMIT lost", [] { platform::db::CutNextCommit(CommitCut::BeforeCommit); },
       head + QStringLiteral("与数据库服务器的连接已断开。"), false},
      {"the reply lost, nobody can tell", [] { platform::db::CutNextCommit(CommitCut::AfterCommitUnanswered); },
       platform::db::OutcomeUnknownText(), true},
  };
  const bool server = GetParam() == test_support::Engine::Server;
  auto* form = Open({{"书籍编号", "书籍名称"}, {"B1", "红楼梦"}, {"B2", "水浒传"}}, QStringLiteral("书籍资料"));
  for (const Case& c : server ? std::span<const Case>(onServer) : std::span<const Case>(embedded)) {
    SCOPED_TRACE(c.road);
    Exec("delete from [书籍资料]");
    boxes.Expect(RequestKind::Message, [&](const platform::ui::Request& r) {
      EXPECT_TRUE(r.text.startsWith(c.said)) << r.text.toStdString();
      // No row blamed, no engine's words (the file's place aside).
      const QString words = QString(r.text).remove(QRegularExpression(QStringLiteral("（[^）]*）")));
      EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("第\\d+[行条]|[A-Za-z]{4,}")))) << r.text.toStdString();
      return Answer::Button(idOK);
    });
    c.arm();
    test_support::Click(form->BitBtn1);
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{c.stored ? "2" : "0"});
    Exec("delete from [书籍资料]");
    boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows("select [书籍名称] from [书籍资料] order by [书籍编号]"), (QStringList{"红楼梦", "水浒传"}));
  }
}

// A formula cell is imported as the result the workbook saved with it, in both formats and in
// every kind of column (text, whole numbers, money, dates), and goes through the checks a typed
// cell goes through.
TEST_P(ExcelImportOnEngines, AFormulaCellIsImportedAsItsSavedResult) {
  using namespace office_testing;
  const CellRows rows = {
      {"书籍编号", "书籍名称", "藏书总量", "馆内剩余", "借出次数", "书籍价格", "入库时间"},
      {"B1", Formula(Cell("红楼梦")), Formula(Number(3)), Formula(Number(3)), Formula(Number(3)),
       Formula(Number(25.5)), Formula(DateSerial(45432))},
      {Formula(Cell("B2")), "水浒传", Number(2), Formula(Number(1)), Number(0), Formula(Number(12)),
       Formula(Cell("2024-05-21"))},
  };
  for (bool xls : {false, true}) {
    SCOPED_TRACE(xls ? "xls" : "xlsx");
    auto* form = OpenCells(rows, QStringLiteral("书籍资料"), xls);
    boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows("select [书籍编号],[书籍名称],[藏书总量],[馆内剩余],[借出次数],[书籍价格],[入库时间] from [书籍资料] "
                   "order by [书籍编号]"),
              (QStringList{"B1|红楼梦|3|3|3|25.5|2024-05-20", "B2|水浒传|2|1|0|12|2024-05-21"}));
    form->Close();
    Exec("delete from [书籍资料]");
  }
}

// What a cell cannot be is refused by its cell in both formats, whether typed or a formula's
// saved result: a fraction, letters or a Boolean in a whole-number column, an error value in
// any column, a price finer than the fen, a text that is no date, a lend counter below zero;
// and a formula saved without a result (no value, an empty one written either way, a text result
// without its record) is refused as such, never taken for an empty cell and its default. Nothing
// of the sheet is stored.
TEST_P(ExcelImportOnEngines, ACellTheColumnCannotTakeIsRefusedByItsCellInBothFormats) {
  using namespace office_testing;
  Exec("insert into [读者类型] ([类型名称]) values ('学生')");
  const QString unread = platform::office::NoFormulaResultText();
  using Shape = Cell::Shape;
  const struct {
    const char* table;
    const char* column;
    Cell cell;
    QString why;
  } cases[] = {
      {"书籍资料", "藏书总量", Formula(Number(2.5)), "“2.5”不是有效的整数！"},
      {"书籍资料", "藏书总量", FormulaWithoutResult(), unread},
      {"书籍资料", "借出次数", FormulaWithoutResult(), unread},
      {"书籍资料", "书籍名称", FormulaWithoutResult(Cell::Kind::Text), unread},
      {"书籍资料", "书籍价格", FormulaWithoutResult(), unread},
      {"书籍资料", "入库时间", FormulaWithoutResult(Cell::Kind::Date), unread},
      {"书籍资料", "书籍价格", Formula(Number(12.345)), "书籍价格只能精确到分（最多两位小数），请重新输入！"},
      {"书籍资料", "入库时间", Formula(Cell("去年春天")), "“去年春天”不是有效的日期！"},
      {"书籍资料", "馆内剩余", "abcd", "“abcd”不是有效的整数！"},
      {"书籍资料", "馆内剩余", Formula(Cell("None")), "“None”不是有效的整数！"},
      {"书籍资料", "藏书总量", Bool(true), "“True”不是有效的整数！"},
      {"书籍资料", "藏书总量", Formula(Bool(true)), "“True”不是有效的整数！"},
      {"书籍资料", "借出次数", Error("#VALUE!"), platform::office::ErrorValueText("#VALUE!")},
      {"书籍资料", "书籍名称", Formula(Error("#N/A")), platform::office::ErrorValueText("#N/A")},
      {"书籍资料", "书籍编号", Formula(Error("#REF!")), platform::office::ErrorValueText("#REF!")},
      {"书籍资料", "书籍名称", FormulaWithoutResult(Cell::Kind::Number, Shape::EmptyValue), unread},
      {"书籍资料", "书籍名称", FormulaWithoutResult(Cell::Kind::Number, Shape::ClosedValue), unread},
      {"书籍资料", "书籍名称", FormulaWithoutResult(Cell::Kind::Text, Shape::EmptyValue), unread},
      {"书籍资料", "备注信息", FormulaWithoutResult(Cell::Kind::Text, Shape::ClosedValue), unread},
      {"书籍资料", "备注信息", FormulaWithoutResult(Cell::Kind::Text, Shape::NoStringRecord), unread},
      {"书籍资料", "藏书总量", FormulaWithoutResult(Cell::Kind::Number, Shape::EmptyValue), unread},
      {"书籍资料", "借出次数", Formula(Number(-3)), "借出次数不能小于0！"},
      {"期刊资料", "借出次数", Number(-3), "借出次数不能小于0！"},
      {"读者资料", "借阅次数", Number(-3), "借阅次数不能小于0！"},
      {"读者资料", "借阅次数", FormulaWithoutResult(), unread},
  };
  for (const auto& c : cases) {
    for (bool xls : {false, true}) {
      SCOPED_TRACE(std::string(c.column) + " " + c.why.toStdString() + (xls ? " xls" : " xlsx"));
      const QString table = QString::fromUtf8(c.table);
      const QString number = table == QStringLiteral("读者资料") ? QStringLiteral("读者编号")
                             : table == QStringLiteral("期刊资料") ? QStringLiteral("期刊编号")
                                                                  : QStringLiteral("书籍编号");
      const bool numberCase = QString::fromUtf8(c.column) == number;
      auto* form = OpenCells(numberCase ? CellRows{{"书籍名称", "读者类型", c.column}, {"N1", "学生", "B1"}, {"N2", "学生", c.cell}}
                                        : CellRows{{number, "读者类型", c.column}, {"N1", "学生", Cell()}, {"N2", "学生", c.cell}},
                             table, xls);
      boxes.Expect(RequestKind::Message, [&](const platform::ui::Request& r) {
        EXPECT_TRUE(r.text.contains(QStringLiteral("出错位置：Excel表第3行第C列（%1）：%2").arg(c.column, c.why)))
            << r.text.toStdString();
        return Answer::Button(idOK);
      });
      test_support::Click(form->BitBtn1);
      EXPECT_EQ(Rows(QStringLiteral("select count(*) from [%1]").arg(table)), QStringList{"0"});
      Exec(QStringLiteral("delete from [%1]").arg(table));  // each case on its own, failing or not
      form->Close();
    }
  }
}

// A column heading that is a formula saved without a result names no column, however its writer
// left it: the import is refused by that cell, never run with the column's data left out (藏书总量
// its default 1 beside 馆内剩余 2); the next workbook imports.
TEST_P(ExcelImportOnEngines, AHeadingFormulaWithoutAResultIsRefusedByItsCell) {
  using namespace office_testing;
  using Shape = Cell::Shape;
  for (const auto kind : {Cell::Kind::Text, Cell::Kind::Number})
  for (const Shape shape : {Shape::Left, Shape::EmptyValue, Shape::ClosedValue, Shape::NoStringRecord}) {
    for (bool xls : {false, true}) {
      SCOPED_TRACE(std::string(xls ? "xls " : "xlsx ") + std::to_string(int(kind)) + " " + std::to_string(int(shape)));
      auto* form = OpenCells({{"书籍编号", "馆内剩余", FormulaWithoutResult(kind, shape)}, {"B1", Number(2), Number(2)}},
                             QStringLiteral("书籍资料"), xls);
      boxes.Expect(RequestKind::Message, [&](const platform::ui::Request& r) {
        EXPECT_TRUE(r.text.contains(QStringLiteral("数据导入错误！本次没有导入任何数据。\n出错位置：Excel表第1行第C列（列名）：") +
                                    platform::office::NoFormulaResultText()))
            << r.text.toStdString();
        return Answer::Button(idOK);
      });
      test_support::Click(form->BitBtn1);
      EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
      form->Close();
    }
  }
  for (bool xls : {false, true}) {
    auto* form = OpenCells({{"书籍编号", Formula(Cell("书籍名称")), Formula(Error("#REF!"))}, {"B1", "红楼梦", "x"}},
                           QStringLiteral("书籍资料"), xls);
    boxes.Expect(RequestKind::Message, [&](const platform::ui::Request& r) {
      EXPECT_TRUE(r.text.contains(QStringLiteral("出错位置：Excel表第1行第C列（#REF!）：") +
                                  platform::office::ErrorValueText("#REF!")))
          << r.text.toStdString();
      return Answer::Button(idOK);
    });
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
    form->Close();
    form = OpenCells({{"书籍编号", Formula(Cell("书籍名称"))}, {"B1", "红楼梦"}}, QStringLiteral("书籍资料"), xls);
    boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows("select [书籍编号],[书籍名称] from [书籍资料]"), QStringList{"B1|红楼梦"});
    form->Close();
    Exec("delete from [书籍资料]");
  }
}

// An empty text a calculating spreadsheet saved as a formula's result (=IF(B2="","",B2) in an
// optional column) imports as the empty cell the workbook shows, in both formats; a text formula
// filled down its column (one shared formula) imports each row's own result, 𠮷 whole.
TEST_P(ExcelImportOnEngines, ASavedEmptyTextAndAFilledDownTextImportAsTheWorkbookShowsThem) {
  using namespace office_testing;
  const CellRows rows = {{"书籍编号", "书籍名称", "备注信息"},
                         {"B1", SharedFormula(Cell("红楼梦")), FormulaEmptyText()},
                         {"B2", SharedFormula(Cell("水浒传𠮷")), Formula(Cell("精装𠮷"))},
                         {"B3", SharedFormula(Cell("西游记")), FormulaEmptyText()}};
  for (bool xls : {false, true}) {
    SCOPED_TRACE(xls ? "xls" : "xlsx");
    auto* form = OpenCells(rows, QStringLiteral("书籍资料"), xls);
    boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows("select [书籍编号],[书籍名称],[备注信息] from [书籍资料] order by [书籍编号]"),
              (QStringList{"B1|红楼梦|", "B2|水浒传𠮷|精装𠮷", "B3|西游记|"}));
    form->Close();
    Exec("delete from [书籍资料]");
  }
}

// A writer that calculates nothing writes a stand-in 0 beside every formula and says so: such a cell
// is refused by its cell as a formula without a result in both formats and every table, never stored
// as 0; nothing is stored, and the same sheet as a calculating spreadsheet saves it, opened next in
// the same window, imports.
TEST_P(ExcelImportOnEngines, AStandInValueOfAWriterThatCalculatedNothingIsRefusedByItsCell) {
  using namespace office_testing;
  Exec("insert into [读者类型] ([类型名称]) values ('学生')");
  const struct {
    const char* table;
    const char* number;
    const char* column;
    Cell standIn;
  } cases[] = {
      {"书籍资料", "书籍编号", "藏书总量", FormulaStandIn(Number(0))},
      {"书籍资料", "书籍编号", "书籍名称", FormulaStandIn(Number(0))},
      {"期刊资料", "期刊编号", "期刊名称", FormulaStandIn(Cell("0"))},
      {"读者资料", "读者编号", "读者姓名", FormulaStandIn(Number(0))},
  };
  for (const auto& c : cases) {
    for (bool xls : {false, true}) {
      SCOPED_TRACE(std::string(c.column) + (xls ? " xls" : " xlsx"));
      auto* form = OpenCells({{c.number, "读者类型", c.column}, {"N1", "学生", c.standIn}}, QString::fromUtf8(c.table), xls);
      boxes.Expect(RequestKind::Message,
                   QStringLiteral("数据导入错误！本次没有导入任何数据。\n出错位置：Excel表第2行第C列（%1）：").arg(c.column) +
                       platform::office::NoFormulaResultText(),
                   Answer::Button(idOK));
      test_support::Click(form->BitBtn1);
      EXPECT_EQ(Rows(QStringLiteral("select count(*) from [%1]").arg(c.table)), QStringList{"0"});
      // The same sheet saved by a calculating spreadsheet, opened in the same window.
      const QString path = folder.file("calculated.xlsx");
      QFile::remove(path);
      ASSERT_TRUE(WriteTypedXlsx(path, {{c.number, "读者类型", c.column}, {"N1", "学生", Formula(Number(3))}}));
      boxes.Expect(RequestKind::OpenFile, Answer::File(path));
      test_support::Click(form->Button1);
      boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
      test_support::Click(form->BitBtn1);
      EXPECT_EQ(Rows(QStringLiteral("select [%1],[%2] from [%3]").arg(c.number, c.column, c.table)), QStringList{"N1|3"});
      Exec(QStringLiteral("delete from [%1]").arg(c.table));
      form->Close();
    }
  }
}

// A value the column's type cannot take is refused as every other refusal of the import is: the
// import took nothing, and the cell is named.
TEST_P(ExcelImportOnEngines, ATypeRefusalSaysNothingWasImported) {
  auto* form = Open({{"书籍编号", "藏书总量"}, {"B1", "3"}, {"B2", "abcd"}}, QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, "数据导入错误！本次没有导入任何数据。\n出错位置：Excel表第3行第B列（藏书总量）：“abcd”不是有效的整数！",
               Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
  form->Close();
  form = Open({{"书籍编号", "藏书总量"}, {"B1", "3"}}, QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍编号],[藏书总量] from [书籍资料]"), QStringList{"B1|3"});
}

// A heading reads as the sheet shows it: blanks around it and characters of no width, which the
// spreadsheet does not show, and a line break that wraps it in its cell never lose its column
// (藏书总量 its default 1 beside 馆内剩余 2, a price left empty), in both formats. Two headings
// that read the same are refused by the second, and nothing is imported.
TEST_P(ExcelImportOnEngines, AHeadingIsMatchedAsTheSheetShowsIt) {
  using namespace office_testing;
  for (bool xls : {false, true}) {
    SCOPED_TRACE(xls ? "xls" : "xlsx");
    auto* form = OpenCells({{" 书籍编号", "藏书总量 ", "\t馆内剩余 ", "书籍价格　", "书籍名称", "借出\r\n次数", "\u200b书籍页码\ufeff"},
                            {"B1", Number(2), Number(2), Number(25), "红楼梦", Number(3), "300"}},
                           QStringLiteral("书籍资料"), xls);
    boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows("select [书籍编号],[藏书总量],[馆内剩余],[书籍价格],[书籍名称],[借出次数],[书籍页码] from [书籍资料]"),
              QStringList{"B1|2|2|25|红楼梦|3|300"});
    Exec("delete from [书籍资料]");
    form->Close();

    form = OpenCells({{"书籍编号", "藏书总量", "馆内剩余", "藏书总量 "}, {"B1", Number(2), Number(2), Number(3)}},
                     QStringLiteral("书籍资料"), xls);
    boxes.Expect(RequestKind::Message,
                 "数据导入错误！本次没有导入任何数据。\n出错位置：Excel表第1行第D列（藏书总量 ）："
                 "与第B列的列名相同，都是【藏书总量】，无法确定导入哪一列。请删去或改名其中一列后再导入。",
                 Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
    form->Close();
  }
}

// The numbers and names a desk finds a record by come in as the add forms store them, without the
// blanks, ASCII or full-width, around them: the lend desk finds the book " GSPBH3 " brought and
// the reader of the type " 学生 "; other texts, a remark's full-width indent among them, are
// stored as the sheet holds them.
TEST_P(ExcelImportOnEngines, NumbersAndNamesWithBlanksAroundThemAreStoredAsTheFormsStoreThem) {
  Exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],[书籍续借天数],"
       "[书籍每日租金],[书籍超期罚款],[无限制]) values ('学生',2,30,1,15,0,0,'否')");
  auto* form = Open({{"读者编号", "读者姓名", "读者类型", "备注信息"}, {" R1 ", "\u3000张三 ", " 学生 ", "\u3000\u3000老读者"}},
                    QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [读者编号],[读者姓名],[读者类型],[备注信息] from [读者资料]"),
            QStringList{"R1|张三|学生|\u3000\u3000老读者"});
  form->Close();
  form = Open({{"书籍编号", "书籍名称", "作者信息", "备注信息"},
               {" GSPBH3 ", "  红楼梦  ", " 曹雪芹 ", "\u3000\u3000脂评本"},
               {"GSPBH4\t", "\u3000水浒传\u3000", "", ""}},
              QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍编号],[书籍名称],[作者信息],[备注信息] from [书籍资料] order by [书籍编号]"),
            (QStringList{"GSPBH3|红楼梦| 曹雪芹 |\u3000\u3000脂评本", "GSPBH4|水浒传||"}));
  form->Close();

  // The same numbers again, blanks elsewhere: already there.
  form = Open({{"书籍编号", "书籍名称"}, {"GSPBH3 ", "红楼梦"}}, QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, "数据导入错误！本次没有导入任何数据。\n第2行：书籍编号【GSPBH3】已经存在！",
               Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  form->Close();

  auto* desk = platform::ui::Application::Instance().CreateForm<circulation::desks::TfrmbookLend>();
  desk->Show();
  test_support::Enter(desk->Edit1, "R1");
  test_support::Enter(desk->Edit7, "GSPBH3");
  EXPECT_EQ(desk->ListView1->Count(), 1);
  boxes.Expect(RequestKind::Message, "书籍借阅成功！", Answer::Button(idOK));
  test_support::Click(desk->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"1"});
  desk->Close();
  EXPECT_EQ(test_support::ConsistencyProblems(db()), QStringList());
}

// Dates of the first days of 1900 come in as the spreadsheet shows them in both formats; the
// day 1900-02-29 that only the spreadsheet counts is refused by its cell, and nothing is imported.
TEST_P(ExcelImportOnEngines, TheFirstDaysOf1900ComeInAsTheSheetShowsThem) {
  using namespace office_testing;
  for (bool xls : {false, true}) {
    SCOPED_TRACE(xls ? "xls" : "xlsx");
    auto* form = OpenCells({{"书籍编号", "入库时间"}, {"B1", DateSerial(1)}, {"B2", DateSerial(59)},
                            {"B3", Formula(DateSerial(61))}},
                           QStringLiteral("书籍资料"), xls);
    boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows("select [书籍编号],[入库时间] from [书籍资料] order by [书籍编号]"),
              (QStringList{"B1|1900-01-01", "B2|1900-02-28", "B3|1900-03-01"}));
    Exec("delete from [书籍资料]");
    form->Close();

    // So are 0, shown as 1900-01-00, and a serial below it, which no date is (a formula's too).
    const struct {
      Cell cell;
      const char* said;
    } refused[] = {{DateSerial(60), "单元格的日期是1900-02-29"},
                   {Formula(DateSerial(0)), "单元格的日期是1900-01-00"},
                   {DateSerial(-1), "单元格的日期序号是负数（-1）"}};
    for (const auto& c : refused) {
      SCOPED_TRACE(c.said);
      form = OpenCells({{"书籍编号", "入库时间"}, {"B1", DateSerial(59)}, {"B2", c.cell}}, QStringLiteral("书籍资料"), xls);
      boxes.Expect(RequestKind::Message, [&c](const platform::ui::Request& r) {
        EXPECT_TRUE(r.text.startsWith(QStringLiteral("数据导入错误！本次没有导入任何数据。\n出错位置：Excel表第3行第B列（入库时间）：") +
                                      QString::fromUtf8(c.said)))
            << r.text.toStdString();
        return Answer::Button(idOK);
      });
      test_support::Click(form->BitBtn1);
      EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
      form->Close();
    }
  }
}

// Counts of copies that cannot both hold are refused by their cells, the empty one taken as the
// form takes it (one copy held): never more on the shelf than the library holds.
TEST_P(ExcelImportOnEngines, CopiesOnTheShelfAboveThoseHeldAreRefusedByTheirCells) {
  const struct {
    const char* table;
    QList<QStringList> rows;
    const char* said;
  } cases[] = {
      {"书籍资料", {{"书籍编号", "藏书总量", "馆内剩余"}, {"B1", "3", "3"}, {"B2", "", "2"}},
       "出错位置：Excel表第3行第B列（藏书总量）、第C列（馆内剩余）：馆内剩余（2）不能大于藏书总量（1）！"},
      {"书籍资料", {{"馆内剩余", "书籍编号", "藏书总量"}, {"5", "B1", "4"}},
       "出错位置：Excel表第2行第A列（馆内剩余）、第C列（藏书总量）：馆内剩余（5）不能大于藏书总量（4）！"},
      {"书籍资料", {{"书籍编号", "馆内剩余"}, {"B1", "2"}},
       "出错位置：Excel表第2行第B列（馆内剩余）：馆内剩余（2）不能大于藏书总量（1）！"},
      {"期刊资料", {{"期刊编号", "馆藏总量", "馆内剩余"}, {"Q1", "1", "2"}},
       "出错位置：Excel表第2行第B列（馆藏总量）、第C列（馆内剩余）：馆内剩余（2）不能大于馆藏总量（1）！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    auto* form = Open(c.rows, QString::fromUtf8(c.table));
    boxes.Expect(RequestKind::Message, QStringLiteral("数据导入错误！本次没有导入任何数据。\n") + QString::fromUtf8(c.said),
                 Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from [%1]").arg(c.table)), QStringList{"0"});
    form->Close();
  }
}

// A number cell in full-width figures (typed in an input method's full-width mode) reads as the
// MARC import reads one: as its plain figures, in counts, amounts and dates; a text column keeps
// the text as it stands.
TEST_P(ExcelImportOnEngines, FullWidthFiguresInANumberCellReadAsPlainOnes) {
  auto* form = Open({{"书籍编号", "藏书总量", "馆内剩余", "借出次数", "入库时间", "书籍名称"},
                     {"B1", "３", "２", "１２", "２０２４－０５－０１", "三国演义３"}},
                    QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍编号],[藏书总量],[馆内剩余],[借出次数],[入库时间],[书籍名称] from [书籍资料]"),
            QStringList{"B1|3|2|12|2024-05-01|三国演义３"});
  form->Close();
  Exec("insert into [读者类型] ([类型名称]) values ('学生')");
  form = Open({{"读者编号", "读者姓名", "读者类型", "押金金额"}, {"R1", "张三", "学生", "１００．５"}}, QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [读者编号],[押金金额] from [读者资料]"), QStringList{"R1|100.5"});
  EXPECT_EQ(Rows("select [充押金额] from [读者充押金]"), QStringList{"100.5"});
}

BOTH_ENGINES(ExcelImportOnEngines);

// Readers come in as the reader form adds them, in force unless the sheet says otherwise; a
// sheet none of whose columns the chosen table has says so rather than claim an import.
TEST_F(ExcelImportTest, ImportedReadersAreInForceAndASheetThatFitsNothingSaysSo) {
  Exec("insert into [读者类型] ([类型名称]) values ('学生')");
  auto* form = Open({{"读者编号", "读者姓名", "读者类型", "读者状态"}, {"R001", "张三", "学生", ""},
                     {"R002", "李四", "学生", "挂失"}},
                    QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [读者编号],[读者状态] from [读者资料] order by [读者编号]"),
            (QStringList{"R001|正常", "R002|挂失"}));
  form->Close();
  form = Open({{"读者编号", "读者姓名", "读者类型"}, {"R003", "王五", "学生"}}, QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [读者状态] from [读者资料] where [读者编号]='R003'"), QStringList{"正常"});
  form->Close();

  form = Open({{"姓名", "电话"}, {"赵六", "123"}}, QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, "Excel表中没有与【书籍资料】相同的列名，没有导入任何数据！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
}

TEST_F(ExcelImportTest, MissingFileOrTableAndHeaderOnlySheets) {
  auto* form = platform::ui::Application::Instance().CreateForm<TfrmDr>(&db());
  form->Show();
  boxes.Expect(RequestKind::Message, "请先打开Excel文件！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  boxes.Expect(RequestKind::Message, "请先打开Excel文件！", Answer::Button(idOK));
  test_support::Click(form->BitBtn4);

  const QString junk = WriteFile("junk.xlsx", "书籍编号\t书籍名称\n");
  boxes.Expect(RequestKind::OpenFile, Answer::File(junk));
  boxes.Expect(RequestKind::Message, "无法读取Excel文件！", Answer::Button(idOK));
  test_support::Click(form->Button1);
  EXPECT_EQ(form->ListView1->ColumnCount(), 0);
  form->Hide();

  form = Open({{"期刊名称", "标题"}}, QStringLiteral("期刊目录"));
  form->ComboBox1->SetItemIndex(-1);
  boxes.Expect(RequestKind::Message, "请选择要导入的数据表！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  test_support::Pick(form->ComboBox1, form->ComboBox1->Items().value(4));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [期刊目录]"), QStringList{"0"});
}

// One stray cell far down the sheet: the rows between are skipped, not imported empty.
TEST_F(ExcelImportTest, AFarCellImportsOnlyTheRowsThatHoldData) {
  const QString path = folder.file("far.xlsx");
  ASSERT_TRUE(office_testing::WriteZip(
      path,
      {{"xl/workbook.xml",
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
       {"xl/worksheets/sheet1.xml",
        "<worksheet><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>书籍编号</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>书籍名称</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>B001</t></is></c>"
        "<c r=\"B2\" t=\"inlineStr\"><is><t>红楼梦</t></is></c></row>"
        "<row r=\"1048576\"><c r=\"A1048576\" t=\"inlineStr\"><is><t>B002</t></is></c></row>"
        "</sheetData></worksheet>"}}));
  auto* form = platform::ui::Application::Instance().CreateForm<TfrmDr>(&db());
  form->Show();
  boxes.Expect(RequestKind::OpenFile, Answer::File(path));
  test_support::Click(form->Button1);
  test_support::Pick(form->ComboBox1, QStringLiteral("书籍资料"));
  test_support::Click(form->BitBtn4);
  EXPECT_EQ(form->ListView1->Count(), 2);
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍编号],[书籍名称] from [书籍资料] order by [书籍编号]"),
            (QStringList{"B001|红楼梦", "B002|"}));
}

// Books from a sheet that names only their catalogue columns are new books like those the form
// adds: on the shelf, one copy held and one in, entered today, their class named from its code;
// the lend desk lends them. A reader from a sheet is registered today, in force, without expiry.
TEST_P(ExcelImportOnEngines, ImportedRecordsTakeTheNewRecordDefaultsAndBooksCanBeLent) {
  auto& app = platform::ui::Application::Instance();
  app.CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OperatorName = QStringLiteral("张老师");
  Exec("insert into [管理员] ([用户名]) values ('张老师')");
  Exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],[书籍续借天数],"
       "[书籍每日租金],[书籍超期罚款],[无限制]) values ('学生',2,30,1,15,0,0,'否')");
  Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (0,'I24','小说')");
  auto* form = Open({{"读者编号", "读者姓名", "读者类型"}, {"R1", "张三", "学生"}}, QStringLiteral("读者资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [读者状态],[办证日期],[押金金额],[无限制] from [读者资料]"),
            QStringList{"正常|2024-05-20|0|是"});
  form->Close();

  for (int perCopy : {1, 0}) {
    SCOPED_TRACE(perCopy);
    shell::frmlogin->OneToOneMode = perCopy;
    Exec("update [参数设置] set [一对一]=?", {perCopy});
    const QString number = QStringLiteral("B%1").arg(perCopy);
    form = Open({{"书籍编号", "书籍名称", "作者信息", "书籍价格", "中图分类"}, {number, "红楼梦", "曹雪芹", "20", "I247.5"}},
                QStringLiteral("书籍资料"));
    boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Rows("select [在馆状态],[藏书总量],[馆内剩余],[入库时间],[分类名称] from [书籍资料] where [书籍编号]=?",
                   {number}),
              QStringList{"在馆|1|1|2024-05-20|小说"});
    form->Close();

    auto* desk = app.CreateForm<circulation::desks::TfrmbookLend>();
    desk->Show();
    test_support::Enter(desk->Edit1, "R1");
    test_support::Enter(desk->Edit7, number);
    EXPECT_EQ(desk->ListView1->Count(), 1);
    boxes.Expect(RequestKind::Message, "书籍借阅成功！", Answer::Button(idOK));
    test_support::Click(desk->BitBtn1);
    EXPECT_EQ(Rows("select [在馆状态],[馆内剩余] from [书籍资料] where [书籍编号]=?", {number}),
              QStringList{perCopy ? "借出|1" : "在馆|0"});
    desk->Close();
    EXPECT_EQ(test_support::ConsistencyProblems(db()), QStringList());
    Exec("delete from [书籍借阅清单]");  // the next mode counts its own loans
    Exec("delete from [书籍资料]");
  }
}

// Books from a sheet take their call numbers as the MARC import gives them with 自动获取种次号:
// the species number counted in the class (books already there and those before them in the
// sheet), then "class/species". A species number or call number the sheet brings is kept.
TEST_P(ExcelImportOnEngines, ImportedBooksTakeTheirCallNumbersFromTheirClass) {
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[种次号],[索书号]) values ('A1','红楼梦','I247','1','I247/1')");
  auto* form = Open({{"书籍编号", "书籍名称", "中图分类", "种次号", "索书号"},
                     {"B1", "西游记", "I247", "", ""},
                     {"B2", "水浒传", "I247", "", ""},
                     {"B3", "史记", "K20", "5", ""},
                     {"B4", "论语", "B22", "", "B22/论"},
                     {"B5", "无类之书", "", "", ""}},
                    QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select [书籍编号],[种次号],[索书号] from [书籍资料] where [书籍编号] like 'B%' order by [书籍编号]"),
            (QStringList{"B1|2|I247/2", "B2|3|I247/3", "B3|5|K20/5", "B4||B22/论", "B5||"}));
}

// A table whose columns cannot be read is said in the system's words, never the engine's text.
TEST_F(ExcelImportTest, ATableTheEngineCannotReadIsSaidInTheSystemsWords) {
  auto* form = Open({{"期刊名称"}}, QStringLiteral("书籍资料"));
  Exec("alter table [期刊目录] rename to [期刊目录旧]");
  boxes.Expect(RequestKind::Message, "读取“期刊目录”的字段失败：数据库没有接受这次操作。", Answer::Button(idOK));
  test_support::Pick(form->ComboBox1, QStringLiteral("期刊目录"));
  EXPECT_TRUE(form->Memo2->Text().isEmpty());
  Exec("alter table [期刊目录旧] rename to [期刊目录]");
  test_support::Pick(form->ComboBox1, QStringLiteral("书籍资料"));
  test_support::Pick(form->ComboBox1, QStringLiteral("期刊目录"));
  EXPECT_TRUE(form->Memo2->Text().contains(QStringLiteral("期刊名称")));
}

// The server is lost in the middle of an import (its session ended at the third book): no row of
// the sheet is blamed; the librarian is told the connection was lost and nothing was imported, and
// the next import works once the server is back.
class ExcelImportOnServer : public ExcelImportTest {
 protected:
  test_support::Engine engine() const override { return test_support::Engine::Server; }
};

TEST_F(ExcelImportOnServer, AConnectionLostDuringTheImportBlamesNoRow) {
  Exec("create function end_session() returns trigger language plpgsql as $$ begin "
       "if new.\"书籍编号\" = 'B3' then perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$");
  Exec("create trigger end_session before insert on \"书籍资料\" for each row execute function end_session()");
  auto* form = Open({{"书籍编号", "书籍名称"}, {"B1", "红楼梦"}, {"B2", "水浒传"}, {"B3", "西游记"}, {"B4", "三国演义"}},
                    QStringLiteral("书籍资料"));
  boxes.Expect(RequestKind::Message, "数据导入错误！本次没有导入任何数据。\n与数据库服务器的连接已断开。", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});

  Exec("drop trigger end_session on \"书籍资料\"");  // on a new session: the old one is gone
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"4"});
}
