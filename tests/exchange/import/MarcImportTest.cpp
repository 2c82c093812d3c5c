#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "ImportFixture.h"
#include "catalogue/Numbering.h"
#include "exchange/import/MarcImport.h"
#include "exchange/import/SetAsideIndexes.h"
#include "platform/db/Failure.h"
#include "platform/db/PgDriver.h"
#include "platform/db/SqliteDriver.h"
#include "platform/text/Gbk.h"
#include "support/Drive.h"
#include "support/Rows.h"

using namespace exchange_import;
using platform::ui::Answer;
using platform::ui::RequestKind;
using platform::ui::idOK;
using platform::ui::idYes;

namespace {

QByteArray Book(const QString& title, const QString& price, const QString& cls,
                const QString& numbers = {}, const QString& date = QStringLiteral("2001")) {
  QList<FieldSpec> fields = {{"001", "012000001", {}},
                             {"010", "  ", {{'a', "978-7-02-000220-7"}, {'d', price}}},
                             {"200", "1 ", {{'a', title}, {'f', "曹雪芹"}}},
                             {"210", "  ", {{'a', "北京"}, {'c', "人民文学出版社"}, {'d', date}}},
                             {"690", "  ", {{'a', cls}}}};
  if (!numbers.isEmpty()) fields.append({"905", "  ", {{'b', numbers}}});
  return BuildRecord(fields);
}

class MarcImportTest : public ImportTest {
 protected:
  template <class Form>
  Form* Open(const QByteArray& file) {
    auto* form = platform::ui::Application::Instance().CreateForm<Form>(&db());
    form->Show();
    const QString path = WriteFile("data.mrc", file);
    // The dialog offers every usual MARC file name and all files.
    boxes.Expect(RequestKind::OpenFile, [path](const platform::ui::Request& r) {
      for (const char* pattern : {"*.iso", "*.mrc", "*.marc", "*.dat", "|*"})
        EXPECT_TRUE(r.filter.contains(pattern)) << pattern << " " << r.filter.toStdString();
      return Answer::File(path);
    });
    // A success, said with the information icon.
    boxes.Expect(RequestKind::Message, [](const platform::ui::Request& r) {
      EXPECT_TRUE(r.text.startsWith("Marc数据打开成功！")) << r.text.toStdString();
      EXPECT_EQ(r.icon, platform::ui::mtInformation);
      return Answer::Button(idOK);
    });
    test_support::Click(form->Button1);
    test_support::Click(form->Button4);
    return form;
  }
  void ExpectImport(const QString& question, const QString& outcome) {
    boxes.Expect(RequestKind::Message, question, Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, outcome, Answer::Button(idOK));
  }
  QString BookNumber() { return catalogue::Numbering(&db(), catalogue::NumberKind::Book).getNum(); }
};

}  // namespace

TEST_F(MarcImportTest, BooksGetNumbersSpeciesAndCallNumbersAndSkipUnreadableRecords) {
  Exec("update [marc] set [导入标识]=99");
  QByteArray broken = Book("坏记录", "1", "X");
  broken.replace(12, 5, "00a49");
  const QString first = BookNumber();
  auto* form = Open<TfrmDrMarc>(Book("红楼梦", "CNY25.00", "I242.4") + broken +
                                Book("水浒传", "", "I242.4"));
  EXPECT_EQ(form->ListView1->ColumnCount(), 16);
  EXPECT_EQ(Rows("select [导入标识] from [marc] where [序号] in (1,16) order by [序号]"),
            (QStringList{"0", "15"}));
  EXPECT_EQ(form->Label6->Caption(), "3");
  EXPECT_EQ(form->Label7->Caption(), "2");
  EXPECT_EQ(form->ListView1->Count(), 2);
  EXPECT_EQ(form->ListView1->model()->index(0, 2).data().toString(), "红楼梦");

  // The skipped record is counted and named; success is not claimed.
  boxes.Expect(RequestKind::Message, "是否确定导入Marc数据到数据库？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message,
               "导入完成，但有1条记录无法识别，没有导入！\n读取记录3条，导入2条，跳过1条：\n"
               "第2条：记录头标区的记录长度或数据起始地址不是数字",
               Answer::Button(idOK));
  test_support::Click(form->Button5);
  const QStringList rows = Rows(
      "select [书籍编号],[书籍名称],[书籍价格],[中图分类],[种次号],[索书号],[在馆状态],[藏书总量],"
      "[馆内剩余],[入库时间],[出版社名] from [书籍资料] order by [书籍编号]");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].startsWith(first + "|红楼梦|25|I242.4|1|I242.4/1|在馆|1|1|2024-05-20"))
      << rows[0].toStdString();
  EXPECT_TRUE(rows[1].contains("|水浒传|0|I242.4|2|I242.4/2|")) << rows[1].toStdString();
  EXPECT_NE(BookNumber(), first);
  EXPECT_EQ(Rows("select count(*) from [书籍资料] where [书籍编号]=?", {BookNumber()}), QStringList{"0"});
}

// A line break inside one record of a file of records one after another loses nothing but that
// record: every record is read, counted and imported or named.
TEST_F(MarcImportTest, ALineBreakInsideOneRecordLosesOnlyThatRecord) {
  QByteArray broken = Book("坏记录", "1", "X");
  broken.insert(broken.indexOf("978-7"), '\n');
  QByteArray file;
  for (int i = 1; i <= 5; ++i) file += i == 3 ? broken : Book(QStringLiteral("书%1").arg(i), "", "I242.4");
  auto* form = Open<TfrmDrMarc>(file);
  EXPECT_EQ(form->Label6->Caption(), "5");
  EXPECT_EQ(form->Label7->Caption(), "4");
  boxes.Expect(RequestKind::Message, "是否确定导入Marc数据到数据库？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, [](const platform::ui::Request& r) {
    EXPECT_TRUE(r.text.contains("读取记录5条，导入4条，跳过1条")) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains("第3条")) << r.text.toStdString();
    return Answer::Button(idOK);
  });
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍名称] from [书籍资料] order by [ID]"), (QStringList{"书1", "书2", "书4", "书5"}));
}

// One byte the character set cannot read hurts its field only: the record is imported with the
// damage marked, and the end message names the record by its place and title and the field.
TEST_F(MarcImportTest, ARecordWithOneBadByteIsImportedWithTheFieldMarkedAndNamed) {
  QByteArray damaged = Book("红楼梦", "CNY25.00", "I242.4");
  const qsizetype isbn = damaged.indexOf("978-7-02");
  ASSERT_GE(isbn, 0);
  damaged[isbn + 1] = char(0xFF);
  auto* form = Open<TfrmDrMarc>(damaged + Book("水浒传", "", "I242.4"));
  EXPECT_EQ(form->Label7->Caption(), "2");
  ExpectImport("是否确定导入Marc数据到数据库？",
               "导入数据成功！\n读取记录2条，导入2条。\n其中1条记录的字段中有无法识别的字节，已导入，"
               "无法识别处用�标出，请在书目中修改：\n第1条《红楼梦》：010字段");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍名称],[标准ISBN],[书籍价格] from [书籍资料] order by [ID]"),
            (QStringList{"红楼梦|9�8-7-02-000220-7|25", "水浒传|978-7-02-000220-7|0"}));
}

// Each record is stored as the text it holds. Short GBK titles whose bytes are also well-formed
// UTF-8 (未说 is CE B4 CB B5, δ˵ in UTF-8) are read as GBK when the leader does not say UTF-8.
TEST_F(MarcImportTest, EachRecordIsStoredInTheCharacterSetItIsWrittenIn) {
  const QChar sf(0x1F);
  const struct {
    const char* name;
    QString title;
    char leader9;
    bool utf8;
  } cases[] = {
      {"GBK, well-formed UTF-8 by chance", "未说", ' ', false},
      {"GBK, well-formed UTF-8 by chance", "诗品", ' ', false},
      {"GBK, well-formed UTF-8 by chance", "说苑", ' ', false},
      {"GBK, well-formed UTF-8 by chance", "太平", ' ', false},
      {"GBK, one character", "药", ' ', false},
      {"GBK", "红楼梦", ' ', false},
      {"UTF-8, leader blank", "红楼梦", ' ', true},
      {"UTF-8, leader blank", "围城", ' ', true},
      {"UTF-8, leader blank, supplementary plane", "𠮷野家", ' ', true},
      {"UTF-8, leader says so", "未说", 'a', true},
      {"ASCII", "Plain Title", ' ', false},
  };
  QByteArray file;
  QStringList titles;
  for (const auto& t : cases) {
    file += RawRecord({{"001", "012000001"},
                       {"010", QString("  ") + sf + "a978-7-02-000220-7" + sf + "dCNY25.00"},
                       {"200", QString("1 ") + sf + "a" + t.title + sf + "fCao Xueqin"},
                       {"690", QString("  ") + sf + "aI242.4"}},
                      t.leader9, t.utf8);
    titles.append(t.title);
  }
  auto* form = Open<TfrmDrMarc>(file);
  EXPECT_EQ(form->Label7->Caption(), QString::number(titles.size()));
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(form->Button5);
  const QStringList rows = Rows("select [书籍名称] from [书籍资料] order by [ID]");
  ASSERT_EQ(rows.size(), titles.size());
  for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].toStdString(), titles[i].toStdString()) << cases[i].name;
}

TEST_F(MarcImportTest, TypedNumbersMakeOneRowEachWithOneSpeciesNumberPerTitle) {
  Exec("insert into [marc] ([序号],[图书字段],[列宽],[导入标识],[marc字段],[标识],[导入数据库字段]) "
       "values (17,'条码',80,0,'905','b','书籍编号')");
  const QString counter = BookNumber();
  auto* form = Open<TfrmDrMarc>(Book("红楼梦", "25.00,30.00", "I242.4", "B0001, B0002"));
  form->CheckBox3->SetChecked(false);
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍编号],[书籍价格],[种次号],[索书号] from [书籍资料] order by ID"),
            (QStringList{"B0002|25|1|I242.4/1", "B0001|25|1|I242.4/1"}));
  EXPECT_EQ(BookNumber(), counter);
}

TEST_F(MarcImportTest, SpeciesNumbersCountKindsAlreadyThereAndThoseImportedBefore) {
  auto* first = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4"));
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(first->Button5);
  first->Close();
  // The same title again is no new kind; a title repeated in the file is counted once it is in.
  auto* second = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4") + Book("西游记", "25", "I242.4") +
                                  Book("西游记", "25", "I242.4") + Book("三国演义", "25", "K20"));
  boxes.Expect(RequestKind::Message, "是否确定导入Marc数据到数据库？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "数据库中已经有1条相同的记录（如《红楼梦》），此文件可能已经导入过。是否仍然导入？",
               Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(second->Button5);
  EXPECT_EQ(Rows("select [书籍名称],[索书号] from [书籍资料] order by ID"),
            (QStringList{"红楼梦|I242.4/1", "红楼梦|I242.4/2", "西游记|I242.4/2", "西游记|I242.4/3",
                         "三国演义|K20/1"}));
}

// A second 打开Marc数据 cancelled keeps the file already open: it previews and imports as before.
TEST_F(MarcImportTest, ACancelledSecondOpenKeepsTheFileAlreadyOpen) {
  auto* form = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4"));
  boxes.Expect(RequestKind::OpenFile, Answer::Cancel());
  test_support::Click(form->Button1);
  EXPECT_EQ(form->Label16->Caption() + "|" + form->Label6->Caption(), "打开成功|1");
  test_support::Click(form->Button4);
  EXPECT_EQ(form->Label7->Caption(), "1");
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍名称] from [书籍资料]"), QStringList{"红楼梦"});
}

// A file imported twice asks before it goes in again; imported records carry the pinyin the
// book form would give them, so pinyin search finds them.
// Titles go in as the book form stores them, without the blanks around them, ASCII or full-width.
TEST_F(MarcImportTest, ASecondImportOfAFileAsksFirstAndRecordsGetTheirPinyin) {
  auto* first = Open<TfrmDrMarc>(Book("  红楼梦  ", "25", "I242.4") + Book("\u3000西游记", "25", "I242.4"));
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(first->Button5);
  EXPECT_EQ(Rows("select [书籍名称],[拼音] from [书籍资料] order by ID"), (QStringList{"红楼梦|HLM", "西游记|XYJ"}));
  boxes.Expect(RequestKind::Message, "是否确定导入Marc数据到数据库？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "数据库中已经有2条相同的记录（如《红楼梦》），此文件可能已经导入过。是否仍然导入？",
               platform::ui::Answer::Button(platform::ui::idNo));
  test_support::Click(first->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"2"});
}

// Numbers carried by the records are stored once: a clash with a stored book takes the whole
// import back and names the record.
TEST_F(MarcImportTest, ATypedNumberAlreadyStoredTakesTheImportBack) {
  Exec("insert into [marc] ([序号],[图书字段],[列宽],[导入标识],[marc字段],[标识],[导入数据库字段]) "
       "values (17,'条码',80,0,'905','b','书籍编号')");
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称]) values ('B0002','已有的书')");
  auto* form = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4", "B0001") + Book("水浒传", "25", "I242.4", "B0002"));
  form->CheckBox3->SetChecked(false);
  ExpectImport("是否确定导入Marc数据到数据库？", "第2条记录导入失败，本次没有导入任何数据！\n书籍编号【B0002】已经存在");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍编号] from [书籍资料]"), QStringList{"B0002"});
}

// A value its column cannot take (no date, no whole number) takes the whole import back, naming
// the record and the column: never stored as 0.
TEST_F(MarcImportTest, AFailingRecordTakesTheWholeImportBack) {
  const struct {
    const char* column;
    const char* good;
    const char* bad;
    const char* why;
  } cases[] = {{"入库时间", "2001-01-01", "不是日期", "“不是日期”不是有效的日期！"},
               {"藏书总量", "3", "2.5", "“2.5”不是有效的整数！"},
               {"馆内剩余", "1", "三本", "“三本”不是有效的整数！"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    Exec("update [marc] set [导入数据库字段]=? where [marc字段]='210' and [标识]='d'", {QString::fromUtf8(c.column)});
    const QString counter = BookNumber();
    auto* form = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4", {}, c.good) + Book("水浒传", "25", "I242.4", {}, c.bad));
    boxes.Expect(RequestKind::Message, "是否确定导入Marc数据到数据库？", Answer::Button(idYes));
    boxes.Expect(RequestKind::Message,
                 QStringLiteral("第2条记录导入失败，本次没有导入任何数据！\n【%1】：%2").arg(c.column, c.why),
                 Answer::Button(idOK));
    test_support::Click(form->Button5);
    EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
    EXPECT_EQ(BookNumber(), counter);
    EXPECT_EQ(form->Label7->Caption(), "2");  // what was loaded stays for another try
    form->Close();
  }
}

// A value longer than its column takes is refused in the librarian's words, naming the record
// and the column; nothing of the import stays.
TEST_F(MarcImportTest, AnOverLongValueIsNamedByRecordAndColumn) {
  auto* form = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4") + Book(QString(256, u'长'), "25", "I242.4"));
  ExpectImport("是否确定导入Marc数据到数据库？",
               "第2条记录导入失败，本次没有导入任何数据！\n【书籍名称】的内容超过255个字符");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
}

// Rows go in by batches: a record the database refuses deep inside a batch, and past the first
// one, is named by its place in the file, not by the rows' (two copies a record here); the import
// is taken back whole. Once the database takes it, every record's copies are stored once.
TEST_F(MarcImportTest, ARecordTheDatabaseRefusesIsNamedExactly) {
  Exec("insert into [marc] ([序号],[图书字段],[列宽],[导入标识],[marc字段],[标识],[导入数据库字段]) "
       "values (17,'条码',80,0,'905','b','书籍编号')");
  Exec("create trigger [拒收] before insert on [书籍资料] when new.[书籍名称]='禁书' "
       "begin select raise(abort, '此书不收'); end");
  constexpr int kRecords = 300, kRefused = 280;
  QByteArray file;
  for (int i = 1; i <= kRecords; ++i)
    file += Book(i == kRefused ? QStringLiteral("禁书") : QStringLiteral("书%1").arg(i), "25", "I242.4",
                 QStringLiteral("A%1,B%1").arg(i));
  const QString counter = BookNumber();
  auto* form = Open<TfrmDrMarc>(file);
  form->CheckBox3->SetChecked(false);
  ExpectImport("是否确定导入Marc数据到数据库？",
               QStringLiteral("第%1条记录导入失败，本次没有导入任何数据！\n此书不收").arg(kRefused));
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
  EXPECT_EQ(BookNumber(), counter);

  Exec("drop trigger [拒收]");
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*), count(distinct [书籍编号]), min([ID]), max([ID]) from [书籍资料]"),
            QStringList{"600|600|1|600"});
  EXPECT_EQ(Rows("select [书籍编号],[书籍名称] from [书籍资料] where [ID] in (1,2,559,560) order by [ID]"),
            (QStringList{"B1|书1", "A1|书1", "B280|禁书", "A280|禁书"}));
}

TEST_F(MarcImportTest, PreCataloguingAndPeriodicals) {
  auto* books = Open<TfrmDrMarc>(Book("红楼梦", "￥25.00", "I242.4"));
  books->CheckBox1->SetChecked(false);
  ExpectImport("是否确定导入Marc数据到预编库？", "导入数据成功！");
  test_support::Click(books->Button3);
  EXPECT_EQ(Rows("select [书籍编号],[书籍名称],[书籍价格],[中图分类] from [书籍预编]"),
            QStringList{"|红楼梦|0|I242.4"});

  const QString first = catalogue::Numbering(&db(), catalogue::NumberKind::Periodical).getNum();
  auto* periodicals = Open<TfrmDrMarcQk>(BuildRecord(
      {{"011", "  ", {{'a', "1000-0000"}, {'d', "CNY12.50"}}}, {"200", "1 ", {{'a', " 读者\u3000"}}}}));
  EXPECT_EQ(periodicals->Button3, nullptr);
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(periodicals->Button5);
  EXPECT_EQ(Rows("select [期刊编号],[期刊名称],[期刊价格],[标准ISSN],[馆藏总量],[馆内剩余],[在馆状态] "
                 "from [期刊资料]"),
            QStringList{first + "|读者|12.5|1000-0000|1|1|在馆"});
}

TEST_F(MarcImportTest, RequestsOutOfOrderAndDamagedFilesWriteNothing) {
  auto* form = platform::ui::Application::Instance().CreateForm<TfrmDrMarc>(&db());
  form->Show();
  boxes.Expect(RequestKind::Message, "请先打开Marc数据！", Answer::Button(idOK));
  test_support::Click(form->Button4);
  boxes.Expect(RequestKind::Message, "请先预览Marc数据！", Answer::Button(idOK));
  test_support::Click(form->Button5);
  boxes.Expect(RequestKind::OpenFile, Answer::Cancel());
  test_support::Click(form->Button1);
  EXPECT_EQ(form->Label16->Caption(), "打开失败！");

  // No readable record: the open fails and says why.
  const QString path = WriteFile("junk.iso", "这不是MARC数据\x1d还是不是\x1d");
  boxes.Expect(RequestKind::OpenFile, Answer::File(path));
  boxes.Expect(RequestKind::Message, "文件中没有可以识别的Marc记录", Answer::Button(idOK));
  test_support::Click(form->Button1);
  EXPECT_EQ(form->Label16->Caption(), "打开失败！");
  EXPECT_EQ(form->Label6->Caption(), "0");
  boxes.Expect(RequestKind::Message, "请先打开Marc数据！", Answer::Button(idOK));
  test_support::Click(form->Button4);

  // A MARC 21 file is refused by name, never mapped into CNMARC columns.
  exchange::marc::TMarc usmarc;
  usmarc.NewRecord(exchange::marc::TMarcCategory::mcUSMarc);
  usmarc.AddField("020");
  usmarc.AddSubfield('a', "9780140449136");
  usmarc.AddField("245", '1', '0');
  usmarc.AddSubfield('a', "Crime and punishment");
  const QString us = WriteFile("us.iso", platform::text::ToGbk(usmarc.EncodeRecord()));
  boxes.Expect(RequestKind::OpenFile, Answer::File(us));
  boxes.Expect(RequestKind::Message, "该文件是USMARC（MARC 21）格式的数据", Answer::Button(idOK));
  test_support::Click(form->Button1);
  EXPECT_EQ(form->Label16->Caption(), "打开失败！");
  boxes.Expect(RequestKind::Message, "请先预览Marc数据！", Answer::Button(idOK));
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});

  form->Hide();
  form = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4"));
  form->CheckBox3->SetChecked(false);
  boxes.Expect(RequestKind::Message, "是否确定导入Marc数据到数据库？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "系统没有检测到【书籍编号】字段，请选择 书籍自动编号！", Answer::Button(idOK));
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
}

namespace {

class MarcImportIndexTest : public test_support::OnEngines<MarcImportTest> {
 protected:
  // The books table's indexes: name and definition, as the import's own connection sees them
  // (inside its transaction).
  QStringList Indexes() {
    return test_support::Rows(db(), db().IsAccess()
                    ? "select name, sql from sqlite_master where type='index' and tbl_name='书籍资料' and sql is not null "
                      "order by name"
                    : "select indexname, indexdef from pg_indexes where schemaname=current_schema() and "
                      "tablename='书籍资料' order by indexname");
  }
};

}  // namespace

// An import that fills the table sets its non-unique indexes aside and builds them again at
// the end; a failed one leaves them as they were. On both engines the indexes are there after.
TEST_P(MarcImportIndexTest, IndexesAreThereAfterAnImportAndAfterAFailedOne) {
  const QStringList indexes = Indexes();
  ASSERT_GE(indexes.size(), 3);
  auto* form = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4") + Book("水浒传", "25", "I242.4"));
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"2"});
  EXPECT_EQ(Indexes(), indexes);
  form->Close();

  Exec("update [marc] set [导入数据库字段]='入库时间' where [marc字段]='210' and [标识]='d'");
  form = Open<TfrmDrMarc>(Book("西游记", "25", "I242.4", {}, "2001-01-01") + Book("三国演义", "25", "I242.4", {}, "不是日期") +
                          Book("封神演义", "25", "I242.4", {}, "2001-01-01") + Book("聊斋志异", "25", "I242.4", {}, "2001-01-01"));
  boxes.Expect(RequestKind::Message, "是否确定导入Marc数据到数据库？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "第2条记录导入失败，本次没有导入任何数据！", Answer::Button(idOK));
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"2"});
  EXPECT_EQ(Indexes(), indexes);

  // Only non-unique indexes are set aside, only when the import is large beside the table, and
  // only in the embedded database (on the server a dropped index would lock the table).
  db().BeginTrans();
  EXPECT_TRUE(SetAsideIndexes(db(), "书籍资料", 0).Names().isEmpty());
  SetAsideIndexes aside(db(), "书籍资料", 1);
  EXPECT_EQ(aside.Names().isEmpty(), GetParam() == test_support::Engine::Server);
  EXPECT_EQ(aside.Names().size() + Indexes().size(), indexes.size());
  for (const QString& name : aside.Names()) EXPECT_TRUE(name.endsWith("_index")) << name.toStdString();
  if (!aside.Names().isEmpty()) {
    for (const QString& index : Indexes()) EXPECT_TRUE(index.contains("UNIQUE", Qt::CaseInsensitive)) << index.toStdString();
  }
  db().RollbackTrans();
  EXPECT_EQ(Indexes(), indexes);
}

BOTH_ENGINES(MarcImportIndexTest);

namespace {
class MarcImportClassNameTest : public test_support::OnEngines<MarcImportTest> {};
}  // namespace

// Imported records carry the class name the book form gives a typed class code: the library's
// class tree first, then the reference classification; a code neither holds takes the name of
// the nearest class above it (Q99.9 under the main class Q). The lists and desks show the class
// by that name.
TEST_P(MarcImportClassNameTest, ImportedRecordsAreNamedByTheClassTree) {
  Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (0,'I242.4','古典小说')");
  Exec("insert into ztfl (ztcode,ztname) values ('I242.4','章回小说')");
  Exec("insert into ztfl (ztcode,ztname) values ('K20.9','中国史料')");
  const QByteArray file = Book("红楼梦", "25", "I242.4") + Book("史记", "25", "K20.9") + Book("无类", "25", "Q99.9") +
                          Book("空类", "25", "");
  const QStringList named{"红楼梦|古典小说", "史记|中国史料", "无类|生物科学", "空类|"};
  auto* books = Open<TfrmDrMarc>(file);
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(books->Button5);
  EXPECT_EQ(Rows("select [书籍名称],[分类名称] from [书籍资料] order by [ID]"), named);
  ExpectImport("是否确定导入Marc数据到预编库？", "导入数据成功！");
  test_support::Click(books->Button3);
  EXPECT_EQ(Rows("select [书籍名称],[分类名称] from [书籍预编] order by [ID]"), named);

  // A name the tree gets between two imports is used by the next one.
  Exec("update [图书类型] set [分类名称]='明清小说' where [分类号]='I242.4'");
  auto* periodicals = Open<TfrmDrMarcQk>(BuildRecord({{"200", "1 ", {{'a', "红楼梦学刊"}}}, {"690", "  ", {{'a', "I242.4"}}}}));
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(periodicals->Button5);
  EXPECT_EQ(Rows("select [期刊名称],[中图分类],[分类名称] from [期刊资料]"), QStringList{"红楼梦学刊|I242.4|明清小说"});

  // A mapping that fills the name itself keeps the record's own.
  books->Close();
  Exec("insert into [marc] ([序号],[图书字段],[列宽],[导入标识],[marc字段],[标识],[导入数据库字段]) "
       "values (17,'类名',80,0,'690','v','分类名称')");
  auto* own = Open<TfrmDrMarc>(BuildRecord({{"200", "1 ", {{'a', "西游记"}}}, {"690", "  ", {{'a', "I242.4"}, {'v', "神魔小说"}}}}));
  boxes.Expect(RequestKind::Message, "是否确定导入Marc数据到数据库？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "导入数据成功！", Answer::Button(idOK));
  test_support::Click(own->Button5);
  EXPECT_EQ(Rows("select [分类名称] from [书籍资料] where [书籍名称]='西游记'"), QStringList{"神魔小说"});
}

BOTH_ENGINES(MarcImportClassNameTest);

// A mapping that names a default column the record leaves empty does not empty it: the book comes
// in on the shelf with its copy, as one the form adds.
TEST_F(MarcImportTest, AMappedDefaultColumnTheRecordLeavesEmptyKeepsItsDefault) {
  Exec("insert into [marc] ([序号],[图书字段],[列宽],[marc字段],[标识],[导入数据库字段]) "
       "values (99,'状态',60,'905','c','在馆状态')");
  auto* form = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4"));
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍名称],[在馆状态],[藏书总量],[馆内剩余],[入库时间] from [书籍资料]"),
            QStringList{"红楼梦|在馆|1|1|2024-05-20"});
}

namespace {
class MarcImportCopiesTest : public test_support::OnEngines<MarcImportTest> {};
}  // namespace

// Counted stock: a record the mapping gives 3 copies comes in with all 3 on the shelf, not 3 held
// and 1 on the shelf (two shown lent with no loan); one whose mapping says how many are on the
// shelf keeps that, and one the mapping leaves empty holds one copy on the shelf. Counts that
// cannot be stored refuse the import by their record.
TEST_P(MarcImportCopiesTest, CopiesOnTheShelfFollowTheCopiesTheMappingSets) {
  platform::ui::Application::Instance().CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OneToOneMode = 0;
  Exec("update [参数设置] set [一对一]=0");
  Exec("insert into [marc] ([序号],[图书字段],[列宽],[marc字段],[标识],[导入数据库字段]) "
       "values (98,'总量',60,'906','a','藏书总量')");
  Exec("insert into [marc] ([序号],[图书字段],[列宽],[marc字段],[标识],[导入数据库字段]) "
       "values (99,'剩余',60,'906','b','馆内剩余')");
  auto record = [](const QString& title, QList<QPair<QChar, QString>> copies) {
    QList<FieldSpec> fields = {{"001", "012000001", {}},
                               {"200", "1 ", {{'a', title}}},
                               {"690", "  ", {{'a', "I242.4"}}}};
    if (!copies.isEmpty()) fields.append({"906", "  ", copies});
    return BuildRecord(fields);
  };
  auto* form = Open<TfrmDrMarc>(record("三册", {{'a', "3"}}) + record("两册在馆", {{'a', "3"}, {'b', "2"}}) +
                                record("红楼梦", {}));
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍名称],[藏书总量],[馆内剩余],[在馆状态] from [书籍资料] order by [书籍编号]"),
            (QStringList{"三册|3|3|在馆", "两册在馆|3|2|在馆", "红楼梦|1|1|在馆"}));

  // Counts in full-width figures read as the Excel import reads them: as plain ones.
  Exec("delete from [书籍资料]");
  form = Open<TfrmDrMarc>(record("全角", {{'a', "１２"}, {'b', "３"}}));
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍名称],[藏书总量],[馆内剩余] from [书籍资料]"), QStringList{"全角|12|3"});

  // A count below zero, or more on the shelf than held, refuses the import by its record, as the
  // book form refuses it.
  for (const auto& [copies, said] :
       {std::pair{QList<QPair<QChar, QString>>{{'a', "3"}, {'b', "-1"}}, "馆内剩余不能小于0！"},
        std::pair{QList<QPair<QChar, QString>>{{'b', "2"}}, "馆内剩余（2）不能大于藏书总量（1）！"}}) {
    SCOPED_TRACE(said);
    Exec("delete from [书籍资料]");
    form = Open<TfrmDrMarc>(record("三册", {{'a', "3"}}) + record("不符", copies));
    ExpectImport("是否确定导入Marc数据到数据库？",
                 QStringLiteral("第2条记录导入失败，本次没有导入任何数据！\n") + QString::fromUtf8(said));
    test_support::Click(form->Button5);
    EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
  }
}

BOTH_ENGINES(MarcImportCopiesTest);

namespace {
class MarcImportOnEngines : public test_support::OnEngines<MarcImportTest> {};
}  // namespace

// A price text that gives no price (no figure, below zero, past the most a typed price may be,
// below the fen, or bytes that cannot be read among its digits) is a failed conversion: the record
// goes in with its price left empty, never 0, and is named in the closing message, on every road
// of the import (the catalogue, the pre-cataloguing list, periodicals) and on both engines. The price is its first number, read
// with its thousands separators and never glued to digits after it ("(全2册)"), which are named;
// full-width figures are read as figures.
TEST_P(MarcImportOnEngines, APriceTheColumnCannotHoldIsLeftEmptyAndNamed) {
  // A GB18030 minus sign, bytes GBK cannot read: no digit around it is taken into the price.
  QByteArray unreadable = Book("坏字节", "CNYQQQQ1", "I242.4");
  unreadable.replace("QQQQ", "\x81\x36\xD3\x31");
  const QString unreadablePrice = platform::text::FromGbk(QByteArray("CNY\x81\x36\xD3\x31" "1"));
  const QByteArray books = Book("红楼梦", "CNY25.50", "I242.4") +
                           Book("太贵", "CNY99999999999999999999.00", "I242.4") +
                           Book("太细", "CNY25.12345", "I242.4") + Book("水浒传", "38.00元,2册", "I242.4") +
                           Book("全集", "CNY12345678901.2345", "I242.4") + Book("巨价", "CNY922337203685477", "I242.4") +
                           Book("千元", "CNY1,234.50", "I242.4") + Book("两价", "CNY25.00,CNY30.00", "I242.4") +
                           Book("负价", "CNY-1", "I242.4") + unreadable + Book("两册", "CNY76.00(全2册)", "I242.4") +
                           Book("全角", "ＣＮＹ２５．５０", "I242.4") + Book("全角千元", "ＣＮＹ１，２３４．５０", "I242.4") +
                           Book("无价", "n/a", "I242.4");
  const QString named = "导入数据成功！\n读取记录14条，导入14条。"
                        "\n其中1条记录的字段中有无法识别的字节，已导入，无法识别处用�标出，请在书目中修改：\n第10条《坏字节》：010字段"
                        "\n其中7条记录的价格中没有数字，或小于0、超出范围、小数位数过多、含有无法识别的字节，无法转换，"
                        "价格留空，请在书目中补填：\n第2条《太贵》：CNY99999999999999999999.00\n第3条《太细》：CNY25.12345"
                        "\n第5条《全集》：CNY12345678901.2345\n第6条《巨价》：CNY922337203685477"
                        "\n第9条《负价》：CNY-1\n第10条《坏字节》：" + unreadablePrice + "\n第14条《无价》：n/a"
                        "\n其中3条记录的价格中第一个数之后还有数字，只导入了第一个数，请在书目中核对：\n第4条《水浒传》：38.00元,2册"
                        "\n第8条《两价》：CNY25.00,CNY30.00\n第11条《两册》：CNY76.00(全2册)";
  const QStringList prices{"红楼梦|25.5", "太贵|", "太细|",   "水浒传|38", "全集|", "巨价|",  "千元|1234.5",
                           "两价|25", "负价|", "坏字节|", "两册|76",  "全角|25.5", "全角千元|1234.5", "无价|"};
  auto* form = Open<TfrmDrMarc>(books);
  ExpectImport("是否确定导入Marc数据到数据库？", named);
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍名称],[书籍价格] from [书籍资料] order by [ID]"), prices);
  ExpectImport("是否确定导入Marc数据到预编库？", named);
  test_support::Click(form->Button3);
  EXPECT_EQ(Rows("select [书籍名称],[书籍价格] from [书籍预编] order by [ID]"), prices);

  auto periodical = [](const QString& title, const QString& price) {
    return BuildRecord({{"011", "  ", {{'a', "1000-0000"}, {'d', price}}}, {"200", "1 ", {{'a', title}}}});
  };
  auto* periodicals = Open<TfrmDrMarcQk>(periodical("读者", "CNY12.50") +
                                         periodical("太贵", "CNY1" + QString(19, u'0')));
  ExpectImport("是否确定导入Marc数据到数据库？",
               "导入数据成功！\n读取记录2条，导入2条。\n其中1条记录的价格中没有数字，或小于0、超出范围、小数位数过多、含有无法识别的字节，无法转换，"
               "价格留空，请在书目中补填：\n第2条《太贵》：CNY1" + QString(19, u'0'));
  test_support::Click(periodicals->Button5);
  EXPECT_EQ(Rows("select [期刊名称],[期刊价格] from [期刊资料] order by [ID]"), (QStringList{"读者|12.5", "太贵|"}));
}

// A record with two prices (a set's two volumes, each 010 with its $d) gathers them into one cell
// joined by a comma: the first is imported and the rest named, never read with the comma as a
// thousands separator (35 and 120 are not 35,120); a comma inside one price still groups thousands.
TEST_P(MarcImportOnEngines, TwoPricesOfARecordImportTheFirst) {
  auto book = [](const QString& title, const QString& first, const QString& second) {
    return BuildRecord({{"010", "  ", {{'a', "978-7-02-000220-7"}, {'d', first}}},
                        {"010", "  ", {{'a', "978-7-02-000221-4"}, {'d', second}}},
                        {"200", "1 ", {{'a', title}}}, {"690", "  ", {{'a', "I242.4"}}}});
  };
  const QString named = "导入数据成功！\n读取记录3条，导入3条。"
                        "\n其中2条记录的价格中第一个数之后还有数字，只导入了第一个数，请在书目中核对："
                        "\n第1条《上下册》：35,120\n第2条《千元》：CNY1,280.00,CNY35.00";
  const QStringList prices{"上下册|35", "千元|1280", "同价|12"};
  auto* form = Open<TfrmDrMarc>(book("上下册", "35", "120") + book("千元", "CNY1,280.00", "CNY35.00") +
                                book("同价", "12", "12"));
  ExpectImport("是否确定导入Marc数据到数据库？", named);
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍名称],[书籍价格] from [书籍资料] order by [ID]"), prices);
  ExpectImport("是否确定导入Marc数据到预编库？", named);
  test_support::Click(form->Button3);
  EXPECT_EQ(Rows("select [书籍名称],[书籍价格] from [书籍预编] order by [ID]"), prices);

  auto* periodicals = Open<TfrmDrMarcQk>(BuildRecord({{"011", "  ", {{'a', "1000-0000"}, {'d', "8"}}},
                                                      {"011", "  ", {{'a', "1000-0001"}, {'d', "150"}}},
                                                      {"200", "1 ", {{'a', "读者"}}}}));
  ExpectImport("是否确定导入Marc数据到数据库？",
               "导入数据成功！\n读取记录1条，导入1条。\n其中1条记录的价格中第一个数之后还有数字，只导入了第一个数，请在书目中核对："
               "\n第1条《读者》：8,150");
  test_support::Click(periodicals->Button5);
  EXPECT_EQ(Rows("select [期刊名称],[期刊价格] from [期刊资料]"), QStringList{"读者|8"});
}

// A disk that fills during the import is said in Chinese with where the database is, not as the
// fault of the record that happened to be last; nothing is imported.
TEST_P(MarcImportOnEngines, AFullDiskIsSaidWithWhereTheDatabaseIs) {
  QByteArray file;
  for (int i = 1; i <= 300; ++i) file += Book(QStringLiteral("书%1").arg(i) + QString(200, QChar(u'书')), "25", "I242.4");
  auto* form = Open<TfrmDrMarc>(file);
  FillTheDisk();
  boxes.Expect(RequestKind::Message, "是否确定导入Marc数据到数据库？", Answer::Button(idYes));
  ExpectFullDiskSaid(QStringLiteral("Marc数据导入失败，本次没有导入任何数据！\n"));
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});
}

// A NUL byte in a field is unreadable as any other bad byte: marked, named, and stored the same
// on both engines.
TEST_P(MarcImportOnEngines, ANulByteInAFieldIsMarkedAndNamed) {
  QByteArray damaged = Book("红楼梦", "CNY25.00", "I242.4");
  const qsizetype isbn = damaged.indexOf("978-7-02");
  ASSERT_GE(isbn, 0);
  damaged[isbn + 3] = '\0';
  auto* form = Open<TfrmDrMarc>(Book("水浒传", "", "I242.4") + damaged);
  ExpectImport("是否确定导入Marc数据到数据库？",
               "导入数据成功！\n读取记录2条，导入2条。\n其中1条记录的字段中有无法识别的字节，已导入，"
               "无法识别处用�标出，请在书目中修改：\n第2条《红楼梦》：010字段");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍名称],[标准ISBN] from [书籍资料] order by [ID]"),
            (QStringList{"水浒传|978-7-02-000220-7", "红楼梦|978�7-02-000220-7"}));
}

// A record that lost its terminator does not take the next record with it: the next one is read
// from its own leader, whether the terminator is gone or another byte stands in its place.
TEST_P(MarcImportOnEngines, ARecordWithoutItsTerminatorLosesNoRecordAfterIt) {
  for (const char replacement : {'\0', 'x'}) {
    SCOPED_TRACE(replacement ? "replaced" : "removed");
    Exec("delete from [书籍资料]");
    QByteArray file;
    for (int i = 1; i <= 5; ++i) {
      QByteArray record = Book(QStringLiteral("书%1").arg(i), "25", "I242.4");
      if (i == 3) {
        ASSERT_TRUE(record.endsWith('\x1d'));
        if (replacement) record.back() = replacement;
        else record.chop(1);
      }
      file += record;
    }
    auto* form = Open<TfrmDrMarc>(file);
    EXPECT_EQ(form->Label6->Caption(), "5");
    ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！\n读取记录5条，导入5条。");
    test_support::Click(form->Button5);
    EXPECT_EQ(Rows("select [书籍名称] from [书籍资料] order by [ID]"),
              (QStringList{"书1", "书2", "书3", "书4", "书5"}));
    form->Close();
  }
}

BOTH_ENGINES(MarcImportOnEngines);

// The import's COMMIT fails after every record went in: no record is blamed, what became of the
// import is said as the server or the disk tells it (saved, not saved, or not known and to be looked
// at), and the next import of the same program works once the fault is gone.
TEST_P(MarcImportOnEngines, AFailedCommitBlamesNoRecordAndTheNextImportWorks) {
  using platform::db::CommitCut;
  using platform::db::EmbeddedCommitFault;
  const bool server = GetParam() == test_support::Engine::Server;
  const QString head = QStringLiteral("Marc数据导入失败，本次没有导入任何数据！\n");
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
      {"the reply lost, the COMMIT landed", [] { platform::db::CutNextCommit(CommitCut::AfterCommit); },
       QStringLiteral("导入数据成功！"), true},
      {"the reply lost, nobody can tell", [] { platform::db::CutNextCommit(CommitCut::AfterCommitUnanswered); },
       platform::db::OutcomeUnknownText(), true},
  };
  auto* form = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4") + Book("水浒传", "30", "I242.4"));
  for (const Case& c : server ? std::span<const Case>(onServer) : std::span<const Case>(embedded)) {
    SCOPED_TRACE(c.road);
    Exec("delete from [书籍资料]");
    boxes.Expect(RequestKind::Message, "是否确定导入Marc数据到数据库？", Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, [&](const platform::ui::Request& r) {
      EXPECT_TRUE(r.text.startsWith(c.said)) << r.text.toStdString();
      // No record blamed, no engine's words (the file's place aside).
      const QString words = QString(r.text).remove(QStringLiteral("Marc")).remove(QRegularExpression(QStringLiteral("（[^）]*）")));
      EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("第\\d+[行条]|[A-Za-z]{4,}")))) << r.text.toStdString();
      return Answer::Button(idOK);
    });
    c.arm();
    test_support::Click(form->Button5);
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{c.stored ? "2" : "0"});
    // The next import works: after a check of what is there, as the message asks.
    Exec("delete from [书籍资料]");
    ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！\n读取记录2条，导入2条。");
    test_support::Click(form->Button5);
    EXPECT_EQ(Rows("select [书籍名称] from [书籍资料] order by [ID]"), (QStringList{"红楼梦", "水浒传"}));
  }
}

// A record the engine itself refuses (here a rule of a unique title the library added) is named by
// its place, and why in the system's words, never the engine's text.
TEST_F(MarcImportTest, ARecordTheEngineRefusesIsSaidInTheSystemsWords) {
  Exec("create unique index [书名唯一] on [书籍资料] ([书籍名称])");
  auto* form = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4") + Book("红楼梦", "26", "I242.4"));
  ExpectImport("是否确定导入Marc数据到数据库？", "第2条记录导入失败，本次没有导入任何数据！\n与已有的记录重复。");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});

  Exec("drop index [书名唯一]");
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select [书籍名称] from [书籍资料] order by ID"), (QStringList{"红楼梦", "红楼梦"}));
}

// A field-mapping table that cannot be read (here gone from the database) is said in the system's
// words as the import window opens, never in the engine's.
TEST_P(MarcImportOnEngines, AMappingTableThatCannotBeReadIsSaidInTheSystemsWords) {
  Exec("drop table [marc]");
  boxes.Expect(RequestKind::Message, "读取Marc字段对照表失败：数据库没有接受这次操作。", Answer::Button(idOK));
  auto* form = platform::ui::Application::Instance().CreateForm<TfrmDrMarc>(&db());
  form->Show();
  EXPECT_TRUE(boxes.Done());
}

// The server is lost in the middle of an import (its session ended under the third record): no
// record is blamed; the librarian is told the connection was lost and nothing was imported, and the
// next import works once the server is back.
class MarcImportOnServer : public MarcImportTest {
 protected:
  test_support::Engine engine() const override { return test_support::Engine::Server; }
};

TEST_F(MarcImportOnServer, AConnectionLostDuringTheImportBlamesNoRecord) {
  Exec("create function end_session() returns trigger language plpgsql as $$ begin "
       "if new.\"书籍名称\" = '西游记' then perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$");
  Exec("create trigger end_session before insert on \"书籍资料\" for each row execute function end_session()");
  auto* form = Open<TfrmDrMarc>(Book("红楼梦", "25", "I242.4") + Book("水浒传", "30", "I242.4") +
                                Book("西游记", "28", "I242.4") + Book("三国演义", "32", "I242.4"));
  ExpectImport("是否确定导入Marc数据到数据库？", "Marc数据导入失败，本次没有导入任何数据！\n与数据库服务器的连接已断开。");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"0"});

  Exec("drop trigger end_session on \"书籍资料\"");  // on a new session: the old one is gone
  ExpectImport("是否确定导入Marc数据到数据库？", "导入数据成功！\n读取记录4条，导入4条。");
  test_support::Click(form->Button5);
  EXPECT_EQ(Rows("select count(*) from [书籍资料]"), QStringList{"4"});
}
