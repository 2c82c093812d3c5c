#include "exchange/import/MarcRecords.h"

#include "ImportFixture.h"

#include <QTemporaryDir>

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
  QByteArray broken = b;
  broken.insert(broken.indexOf("012000001") + 4, '\n');
  const QByteArray brokenBody = broken.left(broken.size() - 1);
  const struct {
    const char* name;
    QByteArray file;
    QList<QByteArray> records;
  } cases[] = {
      {"one line, each record ended", a + b + c, {bodyA, bodyB, bodyC}},
      {"one line, blanks between and a line break at the end", a + "  " + b + c + "\r\n", {bodyA, bodyB, bodyC}},
      {"one line, last record unterminated", a + b + bodyC, {bodyA, bodyB, bodyC}},
      {"a record per line", bodyA + "\r\n" + bodyB + "\n" + bodyC, {bodyA, bodyB, bodyC}},
      {"a record per line, each ended", a + "\n" + b + "\n" + c + "\n", {a, b, c}},
      // A stray line break inside a record: the terminators say where records end.
      {"one line, a break inside a record", a + broken + c, {bodyA, brokenBody, bodyC}},
      {"a record per line, a break inside one", a + "\r\n" + broken + "\r\n" + c, {bodyA, brokenBody, bodyC}},
      {"a record per line, a break inside the last", a + "\n" + b + "\n" + broken + "\n", {bodyA, bodyB, brokenBody}},
      {"empty file", "", {}},
  };
  for (const auto& t : cases) EXPECT_EQ(SplitRecords(t.file), t.records) << t.name;
}

TEST(MarcRecordsTest, PiecesOfMappedFieldsAndTheirCells) {
  const QByteArray record = Sample("红楼梦", "红楼梦");
  const auto pieces = ParseRecord(record, {"001", "200"});
  ASSERT_TRUE(pieces.has_value());
  const QList<QPair<QString, QString>> expected = {{"001@", "012000001"}, {"200@", "1 "}, {"200a", "红楼梦"},
                                                   {"200f", "曹雪芹"},    {"200@", "1 "}, {"200a", "红楼梦"}};
  EXPECT_EQ(pieces->List(), expected);  // 690 is not mapped, so not cut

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

// The preview's rows held as one text: each cell is the cell gathered from the pieces, null
// where no value filled it and empty where an empty value did, over many rows and text blocks.
TEST(MarcRecordsTest, PreviewTableHoldsTheGatheredCells) {
  const QList<QByteArray> records = {
      Sample("红楼梦", "红楼梦"), Sample("红楼梦", "石头记"),
      BuildRecord({{"200", "1 ", {{'a', ""}, {'f', "曹雪芹"}, {'f', ""}}}, {"690", "  ", {{'a', "I242.4"}}}}),
      BuildRecord({{"001", "012000009", {}}})};
  const QList<MarcMapping> mapping = {{"书名", 100, "200", "a", "书籍名称"}, {"作者", 60, "200", "f", ""},
                                      {"指示符", 40, "200", "@", ""},       {"分类", 60, "690", "a", ""},
                                      {"控制号", 60, "001", "@", ""},       {"书名（另记）", 60, "20", "0a", ""},
                                      {"无标识", 60, "200", "", ""}};
  const QSet<QString> tags = {"001", "200", "690"};
  QList<QStringList> expected;
  for (const QByteArray& record : records) {
    const auto pieces = ParseRecord(record, tags);
    ASSERT_TRUE(pieces.has_value());
    QStringList cells;
    for (const MarcMapping& m : mapping) cells << CellText(*pieces, m.Key());
    expected << cells;
  }
  EXPECT_TRUE(expected[2][0].isEmpty() && !expected[2][0].isNull());  // an empty title is there
  EXPECT_EQ(expected[2][1], "曹雪芹,");
  EXPECT_TRUE(expected[3][0].isNull());

  // Enough rows to fill more than one block of text.
  constexpr int kRows = 12000;
  PreviewTable table(int(mapping.size()));
  table.Reserve(kRows / 2);
  const PreviewRows rows(mapping);
  RecordReader reader;
  Pieces pieces;
  for (int r = 0; r < kRows; ++r) {
    ASSERT_TRUE(reader.Read(records[r % records.size()], tags, pieces));
    rows.Append(pieces, table);
  }
  ASSERT_EQ(table.size(), kRows);
  auto same = [](const QStringList& a, const QStringList& b) {
    if (a != b) return false;
    for (int c = 0; c < a.size(); ++c)
      if (a[c].isNull() != b[c].isNull()) return false;
    return true;
  };
  for (int r = 0; r < kRows; ++r) {
    const QStringList& want = expected[r % expected.size()];
    ASSERT_TRUE(same(table[r], want)) << r << ": " << table[r].join('|').toStdString();
    ASSERT_EQ(table.Cell(r, 1).isNull(), want[1].isNull()) << r;
    ASSERT_EQ(table.Bytes(r, 0), want[0].toUtf8()) << r;
  }
  EXPECT_EQ(PreviewRow(*ParseRecord(records[1], tags), mapping), expected[1]);

  table.Clear(2);
  EXPECT_TRUE(table.isEmpty());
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

namespace {

// The pieces as the record class's own fields give them: what the reader must match.
QList<QPair<QString, QString>> FieldPieces(const QByteArray& record, const QSet<QString>& tags, QString* fault) {
  exchange::marc::TMarc marc;
  marc.SetMarcBytes(record.endsWith(char(0x1D)) ? record : record + char(0x1D));  // as the reader does
  // Bytes the character set cannot decode hurt only their fields: the record is read all the same.
  for (const exchange::marc::MarcFault f : marc.Faults())
    if (f != exchange::marc::MarcFault::BadCharacter) {
      *fault = exchange::marc::MarcFaultText(f);
      break;
    }
  QList<QPair<QString, QString>> pieces;
  for (const auto& f : marc.Fields()) {
    if (!tags.contains(f.Tag())) continue;
    if (marc.IsControlField(f.Tag())) {
      pieces.append({f.Tag() + '@', f.Text()});
      continue;
    }
    pieces.append({f.Tag() + '@', QString(f.Ind1()) + f.Ind2()});
    for (const auto& sub : f.Subfields()) pieces.append({f.Tag() + sub.Code(), sub.Value()});
  }
  return pieces;
}

}  // namespace

// The reader cuts records in place of the record class's fields: every shape of field and
// every damage gives the same pieces or the same reason, one reader serving all records.
TEST(MarcRecordsTest, ReaderCutsFieldsAsTheRecordClassDoes) {
  const QChar sf(0x1F);
  const FieldList shapes = {{"001", "012000001"},
                            {"005", "20240301101010.0"},
                            {"200", QString("1 ") + sf + "a红楼梦" + sf + "f曹雪芹" + sf + sf + "g"},
                            {"210", "  "},                              // indicators only
                            {"215", QString("1") + sf + "a412页"},      // one character before the mark
                            {"225", QString("甲乙") + sf + "a丛书"},    // Chinese indicators
                            {"300", "a附注"},                           // no mark, no indicators
                            {"330", QString(sf) + "a" + sf + "b"},      // empty values
                            {"606", QString("0 ") + sf + "a建筑史" + sf + "y中国"}};
  QByteArray split = RawRecord(shapes);
  split.replace(24 + 2 * 12 + 3, 4, "0018");  // 200 now ends inside a Chinese character
  QByteArray beyond = RawRecord(shapes);
  beyond.replace(24 + 8 * 12 + 7, 5, "09999");
  QByteArray badEntry = RawRecord(shapes);
  badEntry.replace(24 + 12 + 3, 4, "00x1");
  QByteArray badByte = RawRecord(shapes);
  badByte[24 + 9 * 12 + 1 + 1] = char(0xFF);  // in 001, after the directory's terminator
  const struct {
    const char* name;
    QByteArray record;
  } cases[] = {
      {"GBK", RawRecord(shapes)},
      {"UTF-8 declared", RawRecord(shapes, 'a', true)},
      {"UTF-8 undeclared", RawRecord(shapes, ' ', true)},
      {"ASCII", RawRecord({{"001", "x1"}, {"200", QString("1 ") + sf + "aTitle"}})},
      {"subfield code of two bytes", RawRecord({{"200", QString("1 ") + sf + "a书名" + sf + "中张三"}})},
      {"no 200 field", RawRecord({{"001", "x1"}, {"300", QString("  ") + sf + "a附注"}})},
      {"length short of the record", [&] {
         QByteArray r = RawRecord(shapes);
         return r.replace(0, 5, QByteArray::number(r.size() - 7).rightJustified(5, '0'));
       }()},
      {"split character", split},
      {"field beyond the data", beyond},
      {"bad directory entry", badEntry},
      {"undecodable byte", badByte},
      {"truncated", RawRecord(shapes).chopped(40)},
      {"fixture", [] {
         QFile f(testing_support::FixturePath("marc/cnmarc-gbk.mrc"));
         return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
       }()},
  };
  const QSet<QString> tags = {"001", "005", "010", "200", "210", "215", "225", "300", "330", "606", "690", "701"};
  // A column for every key the records hold, and one for a subfield code of two bytes.
  QList<MarcMapping> mapping;
  for (const QString& tag : tags)
    for (const QString code : {"@", "a", "b", "f", "g", "y", "中"}) mapping.append({tag + code, 40, tag, code, ""});
  const PreviewRows rows(mapping);
  PreviewTable table(int(mapping.size()));
  RecordReader reader, previewReader;
  Pieces previewPieces;
  for (const auto& t : cases) {
    ASSERT_FALSE(t.record.isEmpty()) << t.name;
    QString expectedWhy;
    const auto expected = FieldPieces(t.record, tags, &expectedWhy);
    QString why;
    const auto pieces = reader.Read(t.record, tags, &why);
    // Read for the preview (at the byte level where the record allows it, the way of Read
    // otherwise): the same row, the same refusal and the same damage.
    QString previewWhy;
    const bool previewed = previewReader.ReadForPreview(t.record, tags, previewPieces, &previewWhy);
    EXPECT_EQ(previewed, pieces.has_value()) << t.name;
    EXPECT_EQ(previewWhy, why) << t.name;
    EXPECT_EQ(previewReader.Format(), reader.Format()) << t.name;
    EXPECT_EQ(previewReader.DamagedTags(), reader.DamagedTags()) << t.name;
    if (previewed && pieces) {
      rows.Append(*pieces, table);
      rows.Append(previewPieces, table);
      EXPECT_EQ(table[table.size() - 1], table[table.size() - 2]) << t.name;
      for (int c = 0; c < table.Columns(); ++c)
        EXPECT_EQ(table.Bytes(table.size() - 1, c).isNull(), table.Bytes(table.size() - 2, c).isNull()) << t.name;
    }
    if (!expectedWhy.isEmpty()) {
      EXPECT_FALSE(pieces.has_value()) << t.name;
      EXPECT_EQ(why, expectedWhy) << t.name;
      continue;
    }
    ASSERT_TRUE(pieces.has_value()) << t.name << ": " << why.toStdString();
    EXPECT_GT(pieces->items.size(), 2u) << t.name;
    EXPECT_EQ(pieces->List(), expected) << t.name;
    if (t.record == badByte) {
      EXPECT_EQ(reader.DamagedTags(), QStringList{"001"});
      EXPECT_TRUE(pieces->List().front().second.contains(QChar(0xFFFD))) << pieces->List().front().second.toStdString();
    }
  }
}

// A file is read whole as a plain read gives it: from where it stands, empty or not, and read
// again after another file.
TEST(MarcRecordsTest, FileBytesReadAsAPlainReadDoes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray records = Sample("红楼梦") + Sample("水浒传");
  const struct {
    const char* name;
    QByteArray content;
    qint64 from;
  } cases[] = {{"records", records, 0}, {"empty", QByteArray(), 0}, {"from the middle", records, 7}};
  FileBytes bytes;
  for (const auto& c : cases) {
    QFile file(dir.filePath(QString::fromLatin1(c.name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(c.from));
    bytes.Read(file);
    EXPECT_EQ(bytes.Bytes(), c.content.mid(c.from)) << c.name;
    EXPECT_TRUE(file.atEnd()) << c.name;
  }
}
