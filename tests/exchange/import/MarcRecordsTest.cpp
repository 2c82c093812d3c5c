#include "exchange/import/MarcRecords.h"

#include "ImportFixture.h"

using namespace exchange_import;

namespace {

QByteArray Sample(const QString& title, const QString& title2 = {}) {
  QList<FieldSpec> fields = {{"001", "012000001", {}},
                             {"200", "1 ", {{'a', title}, {'f', "曹雪芹"}}}};
  if (!title2.isEmpty()) fields.append({"200", "1 ", {{'a', title2}}});
  fields.append({"690", "  ", {{'a', "I242.4"}}});
  return BuildRecord(fields);
}

}  // namespace

TEST(MarcRecordsTest, FilesAreCutIntoRecordsByLinesOrTerminators) {
  const QByteArray a = Sample("红楼梦"), b = Sample("水浒传"), c = Sample("西游记");
  const QByteArray bodyA = a.left(a.size() - 1), bodyB = b.left(b.size() - 1), bodyC = c.left(c.size() - 1);
  const struct {
    const char* name;
    QByteArray file;
    QList<QByteArray> records;
  } cases[] = {
      {"one line, each record ended", a + b + c, {bodyA, bodyB, bodyC}},
      {"one line, blanks between and a line break at the end", a + "  " + b + c + "\r\n", {bodyA, bodyB, bodyC}},
      {"one line, last record unterminated", a + b + bodyC, {bodyA, bodyB, bodyC}},
      {"a record per line", bodyA + "\r\n" + bodyB + "\n" + bodyC, {bodyA, bodyB, bodyC}},
      {"empty file", "", {}},
  };
  for (const auto& t : cases) EXPECT_EQ(SplitRecords(t.file), t.records) << t.name;
}

TEST(MarcRecordsTest, PiecesOfMappedFieldsAndTheirCells) {
  const QByteArray record = Sample("红楼梦", "红楼梦");
  const auto pieces = ParseRecord(record, {"001", "200"});
  ASSERT_TRUE(pieces.has_value());
  const Pieces expected = {{"001@", "012000001"}, {"200@", "1 "},      {"200a", "红楼梦"},
                           {"200f", "曹雪芹"},    {"200@", "1 "},      {"200a", "红楼梦"}};
  EXPECT_EQ(*pieces, expected);  // 690 is not mapped, so not cut

  const auto two = ParseRecord(Sample("红楼梦", "石头记"), {"200", "690"});
  ASSERT_TRUE(two.has_value());
  const QList<MarcMapping> mapping = {{"书名", 100, "200", "a", "书籍名称"},
                                      {"指示符", 40, "200", "@", ""},
                                      {"分类", 60, "690", "a", "中图分类"},
                                      {"控制号", 60, "001", "@", ""},
                                      {"无标识", 60, "200", "", ""}};
  EXPECT_EQ(PreviewRow(*two, mapping), (QStringList{"红楼梦,石头记", "1 ", "I242.4", "", ""}));
  EXPECT_EQ(CellText(*pieces, "200a"), "红楼梦");  // the same title twice is given once
  EXPECT_EQ(CellText(*ParseRecord(record, {"001"}), "001@"), "012000001");
}

TEST(MarcRecordsTest, UnreadableRecordsGiveNothing) {
  const QByteArray good = Sample("红楼梦").chopped(1);
  auto with = [&](int at, const QByteArray& bytes) {
    QByteArray r = good;
    r.replace(at, bytes.size(), bytes);
    return r;
  };
  const struct {
    const char* name;
    QByteArray record;
  } cases[] = {
      {"base address not a number", with(12, "00a49")},
      {"record length zero", with(0, "00000")},
      {"directory length not a number", with(27, "0x1")},
      {"field beyond the record", good.left(good.size() - 10)},
      {"shorter than a leader", good.left(20)},
  };
  for (const auto& t : cases) EXPECT_FALSE(ParseRecord(t.record, {"001", "200", "690"}).has_value()) << t.name;
  EXPECT_TRUE(ParseRecord(good, {"001", "200"}).has_value());
}
