/*
 * Runs the grid's exporters for text, CSV, XLS, HTML and RTF into memory and checks what they
 * wrote. Text exports cover the general rules: which records and columns go out, what the footers
 * add up to, and that the current record is restored. The other formats are checked for their own
 * escaping, cell types and merged titles. Files come in where a failed export must leave the
 * earlier one intact.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "../GridFixture.h"
#include "grid/output/DBGridGxImpExp.h"
#include "platform/text/Gbk.h"

namespace grid_test {
namespace {

using platform::text::FromGbk;
using platform::text::ToGbk;

// A list with the awkward values: a quote, markup, braces, an empty text, a null and big numbers.
struct OddList {
  // Declared before the source that takes its address, so it is also destroyed after it.
  MemDataSet data;
  platform::db::DataSource source{&data};
  OddList() {
    data.AddField("名称", FieldType::String, 40);
    data.AddField("数量", FieldType::Integer);
    data.AddField("编号", FieldType::Largeint);
    data.AddField("价格", FieldType::Float);
    data.Open();
    // The third value is 2 to the power of 40, too large for 32 bits, so an exporter that narrows
    // it would show a wrong number.
    data.AppendRow({"说\"明\" A&B <i>", 7, qint64(1) << 40, 2.5});
    data.AppendRow({"{x}\\y", QVariant(), 12, QVariant()});
    data.AppendRow({"", -3, -5, 0.0});
    data.First();
  }
};

// Runs the exporter class T into a memory buffer and returns the bytes. With whole false the
// export is limited to the grid's selection.
template <class T>
QByteArray Export(TCustomDBGridGx* grid, bool whole = true) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ExportGridToStream<T>(grid, buffer, whole);
  return buffer.data();
}

TEST(Export, TextIsTabSeparatedWithCrLfBetweenRows) {
  BookList books(2);
  auto grid = MakeGrid(&books.source);
  // Leaves the first record, because an export that simply ended on the first one would otherwise
  // pass the check of the record number below.
  books.data.Next();
  const QByteArray text = Export<TDBGridGxExportAsText>(grid.get());
  // Line breaks stand between rows, so the last row has none after it. The yes/no field comes out
  // as the grid's words 否 and 是.
  EXPECT_EQ(FromGbk(text), "书名\t作者\t价格\t选中\r\n书名1\t作者1\t10.5\t否\r\n书名2\t作者2\t21\t是");
  EXPECT_EQ(books.data.RecNo(), 2);  // the current record is back

  grid->SetOptions(grid->Options() & ~dgTitles);
  BookList one(1);
  grid->SetDataSource(&one.source);
  EXPECT_EQ(FromGbk(Export<TDBGridGxExportAsText>(grid.get())), "书名1\t作者1\t10.5\t否");
  // Only a selection: with none, nothing is written.
  EXPECT_TRUE(Export<TDBGridGxExportAsText>(grid.get(), false).isEmpty());
}

// The sum is 10.5 + 21 + 31.5 = 63, shown in the format of the field. The fourth column has no
// footer and still gets its tab, which keeps the footer row as wide as the others.
TEST(Export, FootersCarrySumsAndCountsOfTheExportedRecords) {
  BookList books(3);
  books.data.FieldByName("价格")->SetDisplayFormat("￥,0.00");
  auto grid = MakeGrid(&books.source);
  grid->SetFooterRowCount(1);
  grid->ColumnAt(0)->Footer()->SetValueType(fvtStaticText);
  grid->ColumnAt(0)->Footer()->SetValue("合计");
  grid->ColumnAt(1)->Footer()->SetValueType(fvtCount);
  grid->ColumnAt(2)->Footer()->SetValueType(fvtSum);
  const QString text = FromGbk(Export<TDBGridGxExportAsText>(grid.get()));
  EXPECT_TRUE(text.endsWith("\r\n合计\t3\t￥63.00\t")) << text.toStdString();

  // The grid's footer event still has the last word.
  grid->OnGetFooterParams = [](QObject*, int dataCol, int, TColumnGx*, CellFont&, QColor&, TAlignment&, int,
                               QString& value) {
    // The value arrives already computed, so 3 becomes 共3册, while the other columns pass through
    // unchanged.
    if (dataCol == 1) value = "共" + value + "册";
  };
  EXPECT_TRUE(FromGbk(Export<TDBGridGxExportAsText>(grid.get())).endsWith("合计\t共3册\t￥63.00\t"));
}

// Goes through the kinds of selection one after the other on the same grid: single records, a
// rectangle, then whole columns. Each later kind takes the place of the one before in the export.
TEST(Export, WithoutTheWholeGridFlagTheSelectionIsExported) {
  BookList books(4);
  auto grid = MakeGrid(&books.source);
  grid->SetOptions(grid->Options() & ~dgTitles);
  grid->SetFooterRowCount(1);
  grid->ColumnAt(1)->Footer()->SetValueType(fvtCount);
  auto text = [&] { return FromGbk(Export<TDBGridGxExportAsText>(grid.get(), false)); };
  // Moves the current record as a side effect, since a bookmark can be taken of the current record
  // only.
  auto bookmarkOf = [&](int recNo) {
    books.data.SetRecNo(recNo);
    return books.data.GetBookmark();
  };

  // Selected records, in record order; footers count only them.
  books.data.SetRecNo(3);
  // Record 3 is selected before record 1, so the output shows that the order of selecting does not
  // matter.
  grid->SelectedRows().SetCurrentRowSelected(true);
  books.data.SetRecNo(1);
  grid->SelectedRows().SetCurrentRowSelected(true);
  EXPECT_EQ(text(), "书名1\t作者1\t10.5\t否\r\n书名3\t作者3\t31.5\t否\r\n\t2\t\t");
  EXPECT_EQ(books.data.RecNo(), 1);

  // A rectangle: its columns (a hidden one skipped) from its upper to its bottom row.
  grid->ColumnAt(1)->SetVisible(false);
  const int from = grid->ColumnAt(0)->Index(), to = grid->ColumnAt(2)->Index();
  // The corners are given from the lower right to the upper left, so the export has to sort both
  // columns and rows itself.
  grid->Selection().Rect().SelectRectCell(to, bookmarkOf(3), false);
  grid->Selection().Rect().SelectRectCell(from, bookmarkOf(2), true);
  // The last row is a single tab: two visible columns with no footer text, as the count belongs to
  // the hidden column.
  EXPECT_EQ(text(), "书名2\t21\r\n书名3\t31.5\r\n\t");
  grid->ColumnAt(1)->SetVisible(true);

  // Whole columns: every record.
  grid->Selection().Columns().ToggleColumn(grid->ColumnAt(1));
  EXPECT_EQ(text(), "作者1\r\n作者2\r\n作者3\r\n作者4\r\n4");
}

// Values are separated by semicolons, and a quote inside a value is doubled. Numbers and empty
// texts are quoted as well. Four lines are one title row and three records, with no line break
// after the last.
TEST(Export, CsvQuotesEveryValue) {
  OddList odd;
  auto grid = MakeGrid(&odd.source);
  const QString csv = FromGbk(Export<TDBGridGxExportAsCSV>(grid.get()));
  const QStringList lines = csv.split("\r\n");
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "\"名称\";\"数量\";\"编号\";\"价格\"");
  EXPECT_TRUE(lines[1].startsWith("\"说\"\"明\"\" A&B <i>\";\"7\";")) << lines[1].toStdString();
  EXPECT_TRUE(lines[3].startsWith("\"\";\"-3\";")) << lines[3].toStdString();
}

// One record of the XLS stream: an id and its data, without the length that stands between them in
// the file.
struct XlsRecord {
  quint16 id;
  QByteArray data;
};

// Splits the stream into records, each with a two-byte id and a two-byte length, low byte first,
// before its data. A length that runs past the end pushes the position beyond the size, so the
// check after the loop catches a truncated last record as well as stray bytes.
std::vector<XlsRecord> ParseXls(const QByteArray& bytes) {
  std::vector<XlsRecord> out;
  int at = 0;
  while (at + 4 <= bytes.size()) {
    const quint16 id = qFromLittleEndian<quint16>(bytes.constData() + at);
    const quint16 len = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
    out.push_back({id, bytes.mid(at + 4, len)});
    at += 4 + len;
  }
  EXPECT_EQ(at, bytes.size());
  return out;
}

TEST(Export, XlsCellsByFieldType) {
  OddList odd;
  auto grid = MakeGrid(&odd.source);
  const auto records = ParseXls(Export<TDBGridGxExportAsXLS>(grid.get()));
  // Two records open the stream, four rows of four columns follow, and one record ends it, 19 in
  // all.
  ASSERT_EQ(records.size(), 2u + 4 * 4 + 1);
  EXPECT_EQ(records.front().id, 0x0809);
  EXPECT_EQ(records.back().id, 0x000A);
  // Finds a cell by the row and column at the start of its data. Records that open the stream are
  // skipped, as their data does not begin with a cell position. When nothing matches, the result
  // has id 0, which equals none of the expected ids.
  auto cell = [&](int row, int col) -> const XlsRecord& {
    for (const auto& r : records) {
      if ((r.id & 0xFF) > 0 && r.data.size() >= 6 && r.id != 0x0809 && r.id != 0x0042 &&
          qFromLittleEndian<quint16>(r.data.constData()) == row &&
          qFromLittleEndian<quint16>(r.data.constData() + 2) == col) {
        return r;
      }
    }
    static XlsRecord none{0, {}};
    return none;
  };
  // Titles are labels on row 0, in the system code page.
  EXPECT_EQ(cell(0, 0).id, 0x0204);
  // The text begins after four two-byte values: row, column, format and length.
  EXPECT_EQ(FromGbk(cell(0, 0).data.mid(8)), "名称");
  EXPECT_EQ(FromGbk(cell(1, 0).data.mid(8)), "说\"明\" A&B <i>");
  // A small integer is an RK value, one beyond 30 bits a NUMBER (no wrap), a null a BLANK.
  EXPECT_EQ(cell(1, 1).id, 0x027E);
  // An RK integer is shifted left by two bits and has the second lowest bit set, so 7 is stored as
  // 30.
  EXPECT_EQ(qFromLittleEndian<qint32>(cell(1, 1).data.constData() + 6), 7 * 4 + 2);
  EXPECT_EQ(cell(1, 2).id, 0x0203);
  EXPECT_EQ(qFromLittleEndian<double>(cell(1, 2).data.constData() + 6), double(qint64(1) << 40));
  // The same column holds an RK value here and a NUMBER in row 1, so the record type depends on
  // the size of the value and not on the field type alone. -5 is stored as -18.
  EXPECT_EQ(qFromLittleEndian<qint32>(cell(3, 2).data.constData() + 6), -5 * 4 + 2);
  EXPECT_EQ(cell(1, 3).id, 0x0203);
  EXPECT_EQ(qFromLittleEndian<double>(cell(1, 3).data.constData() + 6), 2.5);
  EXPECT_EQ(cell(2, 1).id, 0x0201);
  EXPECT_EQ(qFromLittleEndian<quint16>(cell(2, 1).data.constData() + 4), 23);
}

TEST(Export, YesNoCellsAreXlsNumbers) {
  BookList books(2);
  auto grid = MakeGrid(&books.source);
  const auto records = ParseXls(Export<TDBGridGxExportAsXLS>(grid.get()));
  QList<qint32> marks;  // the RK values of column 3 (选中), rows 1 and 2
  for (const auto& r : records)
    if (r.id == 0x027E && qFromLittleEndian<quint16>(r.data.constData() + 2) == 3)
      marks << qFromLittleEndian<qint32>(r.data.constData() + 6);
  // No is stored as 0 and yes as 1, which are 2 and 6 in RK form. The title of the column is a
  // label and so is not among the marks.
  EXPECT_EQ(marks, (QList<qint32>{0 * 4 + 2, 1 * 4 + 2}));
}

TEST(Export, HtmlEscapesMarkup) {
  OddList odd;
  auto grid = MakeGrid(&odd.source);
  const QString html = FromGbk(Export<TDBGridGxExportAsHTML>(grid.get()));
  EXPECT_TRUE(html.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\r\n<HTML>\r\n"));
  EXPECT_TRUE(html.contains("说&quot;明&quot; A&amp;B &lt;i&gt;</FONT>"));
  // Empty cells get a non-breaking space instead of nothing between their tags.
  EXPECT_TRUE(html.contains(">&nbsp;</FONT>"));
  EXPECT_FALSE(html.contains("<i>"));
  EXPECT_EQ(html.count("<TR>"), 4);
  EXPECT_TRUE(html.endsWith("</TABLE>\r\n</BODY>\r\n</HTML>\r\n"));
}

// Chinese characters are written as decimal UTF-16 codes, 21517 for 名, each followed by a question
// mark for readers that do not know the code.
TEST(Export, RtfEscapesBracesBackslashesAndChinese) {
  OddList odd;
  auto grid = MakeGrid(&odd.source);
  const QByteArray rtf = Export<TDBGridGxExportAsRTF>(grid.get());
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
  EXPECT_TRUE(rtf.contains(" \\{x\\}\\\\y\\cell}"));
  EXPECT_TRUE(rtf.contains("\\u21517?\\u31216?"));  // 名称
  // Plain ASCII only, and every group closed.
  int depth = 0;
  for (int i = 0; i < rtf.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(rtf[i]), 0x80);
    // Skips the character after a backslash, so that an escaped brace in the text is not counted
    // as the start or end of a group.
    if (rtf[i] == '\\') ++i;
    else if (rtf[i] == '{') ++depth;
    else if (rtf[i] == '}') { ASSERT_GE(--depth, 0); }
  }
  EXPECT_EQ(depth, 0);
  EXPECT_TRUE(rtf.contains("{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;"));
}

// The second export fails in the middle of the records. The earlier file must stay byte for byte,
// no temporary file may remain beside it, and the data set's controls must be enabled again
// despite the exception.
TEST(Export, FailedExportLeavesTheEarlierFile) {
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  QTemporaryDir dir;
  const QString file = dir.filePath("books.xls");
  ExportGridToFile<TDBGridGxExportAsXLS>(grid.get(), file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();

  int calls = 0;
  grid->ColumnAt(1)->OnGetCellParams = [&](TColumnGx*, bool, TColCellParamsGx&) {
    // Throws on the second call alone. The last export of this test goes past that count, so its
    // error comes from the missing directory and not from this handler.
    if (++calls == 2) throw std::runtime_error("field failed");
  };
  EXPECT_THROW(ExportGridToFile<TDBGridGxExportAsXLS>(grid.get(), file), std::runtime_error);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"books.xls"});
  EXPECT_FALSE(books.data.ControlsDisabled());

  EXPECT_THROW(ExportGridToFile<TDBGridGxExportAsText>(grid.get(), dir.filePath("none/books.txt")),
               std::runtime_error);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// A bar in a caption separates title levels, so 书目 becomes one cell above 书名 and 作者. HTML merges
// it by a column span, RTF by leaving out the border between two neighbouring cells.
TEST(Export, TwoLevelTitlesMergeTheGroupCellInHtmlAndRtf) {
  BookList books(2);
  auto grid = MakeGrid(&books.source);
  grid->ColumnAt(0)->Title()->SetCaption("书目|书名");
  grid->ColumnAt(1)->Title()->SetCaption("书目|作者");
  grid->SetUseMultiTitle(true);
  const QString html = FromGbk(Export<TDBGridGxExportAsHTML>(grid.get()));
  EXPECT_EQ(html.count("COLSPAN = \"2\""), 1);
  EXPECT_TRUE(html.contains(QRegularExpression("<TD ALIGN=\"CENTER\" COLSPAN = \"2\">[^\\n]*书目")));
  EXPECT_EQ(html.count("ROWSPAN = \"2\""), 2);  // 价格 and 选中 reach through both rows
  EXPECT_EQ(html.count("<TR>"), 2 + 2);        // two title rows, two records
  EXPECT_EQ(html.count("书目"), 1);

  const QByteArray rtf = Export<TDBGridGxExportAsRTF>(grid.get());
  EXPECT_EQ(rtf.count("\\trowd"), 2 + 2);
  // The group row: the left cell has no right border, the right cell no left border.
  const QByteArray group = rtf.mid(rtf.indexOf("\\trowd"), rtf.indexOf("{\\trrh0") - rtf.indexOf("\\trowd"));
  const QList<QByteArray> cells = group.split('x');  // each cell definition ends at \cellx
  ASSERT_GE(cells.size(), 3);
  EXPECT_FALSE(cells[0].contains("\\clbrdrr"));
  EXPECT_TRUE(cells[0].contains("\\clbrdrl"));
  EXPECT_FALSE(cells[1].contains("\\clbrdrl"));
  EXPECT_TRUE(cells[1].contains("\\clbrdrr"));
  // Cells are filled by their background colour (a full pattern shading shows black elsewhere).
  EXPECT_EQ(rtf.count("\\clcbpat"), rtf.count("\\cellx"));
  EXPECT_FALSE(rtf.contains("\\clshdng"));
  grid->SetUseMultiTitle(false);
  // The captions still contain the bar, but without multi-titles they take a single title row.
  EXPECT_EQ(Export<TDBGridGxExportAsRTF>(grid.get()).count("\\trowd"), 1 + 2);
}

}  // namespace
}  // namespace grid_test
