// Accession numbers, species numbers, price texts and publisher keys.
#include "CatalogueFixture.h"
#include "catalogue/Numbering.h"
#include "platform/db/BulkRow.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "support/Engines.h"

using catalogue::NumberKind;
using catalogue::Numbering;

// Checks how accession numbers are formatted, reserved and skipped, how species numbers count the
// kinds within a class, and how price texts and publisher codes are read. The tests store settings
// or rows first, then compare what the catalogue functions return. The running SpeciesCounter is
// measured against getSsh, which asks the database, so the two ways of counting have to agree.
class NumberingTest : public test_support::OnEngines<CatalogueTest> {};

// Zeros fill what the prefix and suffix leave of the width. Width 8 less the two bytes of TS
// leaves six digits, 000025; width 6 less TS and -B leaves two, 07.
TEST_P(NumberingTest, AccessionNumberIsPaddedToTheWidthInGbkBytes) {
  struct Case {
    int width;
    QString prefix, suffix;
    int counter;
    QString expected;
  } cases[] = {
      {8, "TS", "", 25, "TS000025"},
      {6, "TS", "-B", 7, "TS07-B"},
      {3, "TS", "-B", 12345, "TS12345-B"},  // longer than the width: never cut
      {6, "书", "", 1, "书0001"},           // a Chinese character counts two
  };
  // One object serves all the cases although the settings change under it, so getNum has to read
  // them afresh on each call.
  const Numbering books(&db(), NumberKind::Book);
  for (const Case& c : cases) {
    Exec("update [系统信息] set [编号宽度]=?,[前置字符]=?,[后置字符]=?,[编号值]=?",
         {c.width, c.prefix, c.suffix, c.counter});
    EXPECT_EQ(books.getNum(), c.expected) << c.expected.toStdString();
  }
}

TEST_P(NumberingTest, GetNumReservesNothingAndIncNumAdvancesEachKindAlone) {
  Exec("update [系统信息] set [编号宽度]=4,[前置字符]='',[后置字符]='',[编号值]=9,"
       "[读者编号宽度]=3,[读者前置字符]='R',[读者编号值]=5");
  const Numbering books(&db(), NumberKind::Book);
  const Numbering readers(&db(), NumberKind::Reader);
  EXPECT_EQ(books.getNum(), "0009");
  EXPECT_EQ(books.getNum(), "0009");
  books.incNum();
  EXPECT_EQ(books.getNum(), "0010");
  // The reader counter is still 5 after the book counter moved from 9 to 10; width 3 less R leaves
  // two digits.
  EXPECT_EQ(readers.getNum(), "R05");
}

TEST_P(NumberingTest, TakingManyNumbersAtOnceGivesWhatTakingThemOneByOneGives) {
  Exec("update [系统信息] set [编号宽度]=4,[前置字符]='B',[后置字符]='',[编号值]=98");
  const Numbering books(&db(), NumberKind::Book);
  EXPECT_EQ(books.takeNum(), "B098");
  // The single take used 98, so the block covers 99 to 101. The empty take after it must leave the
  // counter at 102.
  EXPECT_EQ(books.takeNums(3), (QStringList{"B099", "B100", "B101"}));
  EXPECT_EQ(books.takeNums(0), QStringList{});
  EXPECT_EQ(books.getNum(), "B102");
}

TEST_P(NumberingTest, ABlockOfManyNumbersSkipsEveryNumberAlreadyStored) {
  Exec("update [系统信息] set [编号宽度]=6,[前置字符]='B',[后置字符]='',[编号值]=1");
  AddBook("B00003", "红楼梦", "I242.4");
  // As text this sorts between B00003 and B00004, so a search by range finds it, yet it must not
  // cost the block a number.
  AddBook("B00003X", "水浒传", "I242.4");  // within the block's range, not one of its numbers
  AddBook("B00600", "西游记", "I242.4");   // past the block
  Exec("insert into [书籍注销] ([书籍编号],[书籍名称]) values ('B00450','三国演义')");
  const QStringList taken = Numbering(&db(), NumberKind::Book).takeNums(500);
  ASSERT_EQ(taken.size(), 500);
  EXPECT_EQ(taken.front(), "B00001");
  EXPECT_FALSE(taken.contains("B00003"));
  EXPECT_FALSE(taken.contains("B00450"));
  EXPECT_TRUE(taken.contains("B00004"));
  // Numbers 1 to 500 lose 3, which is in stock, and 450, which is in 书籍注销, so 501 and 502 fill the
  // last two places, indexes 498 and 499.
  EXPECT_EQ(taken.mid(498), (QStringList{"B00501", "B00502"}));  // two more past the block
}

// Numbers with characters beyond the basic plane find their block's range by their bytes.
TEST_P(NumberingTest, ABlockWithAPrefixBeyondTheBasicPlaneSkipsStoredNumbersToo) {
  // This character is a surrogate pair in a QString but four bytes in UTF-8, and the two encodings
  // sort it differently against characters from U+E000 up. The expected numbers come from Format,
  // so the test need not assume how many digits the width leaves.
  Exec("update [系统信息] set [编号宽度]=8,[前置字符]=?,[后置字符]='',[编号值]=1", {QStringLiteral("\U00020000")});
  const Numbering books(&db(), NumberKind::Book);
  AddBook(books.Format(3), "红楼梦", "I242.4");
  AddBook(books.Format(600), "西游记", "I242.4");
  Exec("insert into [书籍注销] ([书籍编号],[书籍名称]) values (?,'三国演义')", {books.Format(450)});
  const QStringList taken = books.takeNums(500);
  ASSERT_EQ(taken.size(), 500);
  EXPECT_EQ(taken.front(), books.Format(1));
  EXPECT_FALSE(taken.contains(books.Format(3)));
  EXPECT_FALSE(taken.contains(books.Format(450)));
  EXPECT_TRUE(taken.contains(books.Format(4)));
  EXPECT_EQ(taken.mid(498), (QStringList{books.Format(501), books.Format(502)}));
}

TEST_P(NumberingTest, NonNumericCounterIsAnErrorNotANumber) {
  Exec("update [系统信息] set [编号值]=null");
  EXPECT_THROW(Numbering(&db(), NumberKind::Book).getNum(), platform::ui::Exception);
}

TEST_P(NumberingTest, SpeciesNumberCountsKindsOfExactlyThatClass) {
  // The result is the number of kinds already in the class plus one, so an empty class gives 1.
  EXPECT_EQ(catalogue::getSsh(db(), "TP311", shell::KindFields), "1");
  for (int i = 0; i < 3; ++i) AddBook(QString("B%1").arg(i), "C语言", "TP311", "9787111000001");
  AddBook("B9", "数据库", "TP311");
  AddBook("B10", "操作系统", "TP3111");  // a longer code is another class
  // The three C语言 copies share title and ISBN and make one kind, 数据库 makes the second, so the next
  // number is 3.
  EXPECT_EQ(catalogue::getSsh(db(), "TP311", shell::KindFields), "3");
}

TEST_P(NumberingTest, SpeciesCounterFollowsTheDatabaseCountBookByBook) {
  AddBook("A1", "C语言", "TP311", "9787111000001");
  AddBook("A2", "C语言", "TP311", "9787111000002");
  AddBook("A3", "红楼梦", "I242.4");
  catalogue::SpeciesCounter counter(db(), shell::KindFields);
  counter.Load({"TP311", "I242.4", "O1"});  // "TP3111" and "" are read when first asked
  struct Step {
    QString title, code;
    QVariant isbn;  // a null variant stores NULL
  } steps[] = {
      {"C语言", "TP311", "9787111000001"},  // a kind already there
      {"C语言", "TP311", "9787111000003"},  // a new kind
      {"C语言", "TP311", "9787111000003"},  // the same new kind again
      {"C语言", "TP311", QVariant()},       // NULL and empty text are two kinds
      {"C语言", "TP311", ""},
      {"操作系统", "TP3111", ""},           // a longer code is another class
      {"数学分析", "O1", ""},
      {"无分类", "", ""},
      {"无分类二", "", ""},
  };
  // Rows go in as an import writes them, counted on the values written.
  platform::db::Query saved(&db());
  // The false condition fetches no rows but still gives the query its columns, which the appended
  // rows need.
  saved.SetSQL("select * from [书籍资料] where 1=0");
  saved.Open();
  saved.SetBulkAppend(true);
  platform::db::BulkRow row(saved);
  const int number = row.Column("书籍编号"), title = row.Column("书籍名称"), code = row.Column("中图分类"),
            isbn = row.Column("标准ISBN");
  std::vector<int> kindPlaces;
  for (const QString& name : counter.KindColumns()) kindPlaces.push_back(row.Column(name));
  std::vector<std::optional<QString>> kinds;
  int n = 0;
  for (const Step& s : steps) {
    // Every class is compared before each step, so a row counted under the wrong class shows up at
    // the next one. The null string asks for the unclassified books.
    for (const QString& code : {QStringLiteral("TP311"), QStringLiteral("TP3111"), QStringLiteral("O1"), QString()})
      ASSERT_EQ(counter.Next(code), catalogue::getSsh(db(), code, shell::KindFields))
          << "before step " << n << " class " << code.toStdString();
    row.SetText(number, QString("S%1").arg(++n));
    row.SetText(title, s.title);
    row.SetText(code, s.code);
    row.SetValue(isbn, s.isbn);
    kinds.clear();
    // The kinds are read back from the row, not from the step, so the counter sees NULL and empty
    // text as they are about to be written.
    for (const int place : kindPlaces) kinds.push_back(row.Text(place));
    counter.Add(row.Value(code), kinds);
    row.Post();
    // getSsh counts stored rows, so the appended row has to reach the table before the next
    // comparison.
    saved.FlushAppends();
  }
  // TP311 ends with five kinds, all titled C语言: the ISBNs ending in 1, 2 and 3, NULL and empty
  // text.
  EXPECT_EQ(counter.Next("TP311"), "6");
}

TEST_P(NumberingTest, KindFieldsNamingAnUnknownColumnNeverReachTheStatement) {
  // The list begins with a real column, so checking the first name alone would not refuse it.
  EXPECT_THROW(catalogue::getSsh(db(), "I", "书籍名称,1;drop table 书籍资料"), platform::ui::Exception);
  EXPECT_THROW(catalogue::SpeciesCounter(db(), "书籍名称,1;drop table 书籍资料"), platform::ui::Exception);
  EXPECT_EQ(Value("select count(*) from [书籍资料]"), "0");
}

TEST_P(NumberingTest, PriceTextGivesItsFirstNumber) {
  // A comma before three digits groups thousands, so 1,280.00 gives 1280.00, while 12,50 stops at
  // 12. A second point ends the number, and a minus sign before the digits gives no price.
  const std::pair<QString, QString> cases[] = {
      {"CNY25.00", "25.00"}, {"38.00元,2册", "38.00"}, {"", ""},          {"¥12.50", "12.50"},
      {"12,50", "12"},       {"定价:30元;赠光盘", "30"}, {"1.2.3", "1.2"},  {"CNY1,280.00", "1280.00"},
      {"n/a", ""},           {"CNY-5", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(catalogue::getJG(in), out) << in.toStdString();
}

TEST_P(NumberingTest, PublisherKeyFollowsTheCodeLengthOfItsFirstDigit) {
  // In a 13-character text the code starts at the fifth character, and its first digit sets the
  // length: 1 takes three, 5 four, 8 five, 0 two, and 4 none. Hyphens count as characters, so
  // 7-111-12345-6 yields 1-1 after the fixed 7-.
  const std::pair<QString, QString> cases[] = {
      {"9787111123453", "7-111"}, {"9787530212345", "7-5302"}, {"9787801234567", "7-80123"},
      {"9787021234567", "7-02"},  {"7021234567", "7-02"},      {"9787412345678", "7-"},
      {"7-111-12345-6", "7-1-1"}, {"12345", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(catalogue::PublisherKey(in), out) << in.toStdString();
  Exec("delete from 出版社 where ISBN='7-111'");
  Exec("insert into 出版社 (ISBN,出版社名称,出版地) values ('7-111','机械工业出版社','北京')");
  const catalogue::Publisher p = catalogue::LookUpPublisher(db(), " 9787111123453 ");
  EXPECT_TRUE(p.found);
  EXPECT_EQ(p.name, "机械工业出版社");
  EXPECT_EQ(p.place, "北京");
  // The key here is the bare 7-, which must match no publisher.
  EXPECT_FALSE(catalogue::LookUpPublisher(db(), "9787412345678").found);
}

BOTH_ENGINES(NumberingTest);
