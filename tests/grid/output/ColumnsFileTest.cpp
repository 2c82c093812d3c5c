/*
 * Pins down how grid columns are stored as a byte stream and read back, from single bytes up to
 * whole layouts. The tests build columns on a grid over BookList, save them, and mostly load the
 * result into a second grid, so that a setting still present on the first one cannot make a check
 * pass. Saving the loaded columns again must give the same bytes, which also covers properties
 * that have no check of their own. Entries equal to their default are left out of the stream, and
 * a stream that fails to load must leave the existing columns as they were.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../GridFixture.h"
#include "grid/output/ColumnsFileGx.h"

namespace grid_test {
namespace {

// Spaces are there for reading and are dropped before the digits are decoded, so "0E 01" gives two
// bytes.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
// A string with its length in one byte in front, so Short("ISBN") is 04 followed by the four
// letters. The length has to fit that byte, which limits this helper to short names.
QByteArray Short(const char* s) { return char(strlen(s)) + QByteArray(s); }

// Compares with bytes written out by hand, because a round trip alone would not notice a change
// made to writer and reader together. Entries come in alphabetical order of their names, and empty
// collections such as EditButtons and Footers are written all the same.
TEST(ColumnsFile, OneColumnMatchesStoredBytes) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TDBGridColumnsGx& columns = *grid->Columns();
  columns.Clear();
  TColumnGx* c = columns.Add();
  c->SetFieldName("ISBN");
  c->SetWidth(80);
  c->Title()->SetCaption("书名");

  // The caption has tag 12, a four-byte count of 2 characters with the low byte first, then UTF-16
  // with the low byte first: 66 4E is 书 and 0D 54 is 名. Width 80 fits one byte, 50 in hex. The
  // four closing zeros end the column, the collection, the wrapper's properties and its children,
  // in that order.
  const QByteArray expected = "TPF0" + Short("TColumnsWrapper") + Hex("00") + Short("Columns") + Hex("0E 01") +
                              Short("EditButtons") + Hex("0E 00") + Short("FieldName") + Hex("06") + Short("ISBN") +
                              Short("Footers") + Hex("0E 00") + Short("Title.Caption") +
                              Hex("12 02 00 00 00 66 4E 0D 54") + Short("Width") + Hex("02 50") + Hex("00 00 00 00");
  // Compared as spaced hex text, so that a failure prints readable bytes.
  EXPECT_EQ(SaveColumnsToBytes(columns).toHex(' ').toStdString(), expected.toHex(' ').toStdString());

  // A collection without a grid can be saved too. With no column in it, the first zero after 0E
  // closes the list at once and two more close the wrapper.
  TDBGridColumnsGx none(nullptr);
  EXPECT_EQ(SaveColumnsToBytes(none), "TPF0" + Short("TColumnsWrapper") + Hex("00") + Short("Columns") +
                                             Hex("0E 00 00 00"));
}

// Pure ASCII takes tag 6. Other text takes the smaller of UTF-16 (18) and UTF-8 (20). 序号 needs 4
// bytes against 6, so UTF-16 wins; ISBN号 needs 10 against 7, so UTF-8 wins; A序号 needs 6 against 7
// and goes back to UTF-16.
TEST(ColumnsFile, CaptionsTakeTheShortestStringForm) {
  struct Case {
    QString caption;
    quint8 tag;
  } cases[] = {{"Price", 6}, {"序号", 18}, {"ISBN号", 20}, {"A序号", 18}};
  for (const Case& k : cases) {
    TDBGridColumnsGx columns(nullptr);
    columns.Add()->Title()->SetCaption(k.caption);
    const QByteArray bytes = SaveColumnsToBytes(columns);
    // 13 is the length of "Title.Caption", so this is the position of the tag that follows the
    // name.
    const int at = bytes.indexOf("Title.Caption") + 13;
    EXPECT_EQ(quint8(bytes[at]), k.tag) << k.caption.toStdString();
  }
}

// Sets unlike properties on different columns, so that a value read into the wrong column shows up
// as well as a lost one.
TEST(ColumnsFile, RoundTripKeepsOrderWidthsVisibilityTitlesAndFonts) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TDBGridColumnsGx& columns = *grid->Columns();
  columns.Clear();
  TColumnGx* a = columns.Add();
  a->SetFieldName("作者");
  a->SetWidth(120);
  a->Title()->SetCaption("作者|姓名");
  a->Title()->SetAlignment(taCenter);
  // Family, size, weight and colour all get explicit values, because the font is stored as several
  // entries that could be lost one by one.
  CellFont bold{QFont("Noto Sans CJK SC", 12), QColor(0x80, 0, 0)};
  bold.font.setBold(true);
  a->SetFont(bold);
  TColumnGx* b = columns.Add();
  b->SetFieldName("价格");
  b->SetVisible(false);
  b->SetDisplayFormat("￥,0.00");
  b->SetAlignment(taRightJustify);
  b->Title()->SetSortMarker(smDownGx);
  b->SetPickList({"一", "two"});
  b->Increment = 0.5;
  // The data set has no such field. The column must still survive saving and loading, since a
  // layout may name a field that the current query does not return.
  TColumnGx* missing = columns.Add();
  missing->SetFieldName("不存在");

  QTemporaryDir dir;
  const QString file = dir.filePath("book.txt");
  SaveColumnsToFile(columns, file);

  auto other = MakeGrid(&books.source);
  // Loading replaces the columns the second grid came with; were they kept, the count below would
  // be more than 3.
  LoadColumnsFromFile(*other->Columns(), file);
  TDBGridColumnsGx& back = *other->Columns();
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back[0]->FieldName(), "作者");
  EXPECT_EQ(back[0]->Width(), 120);
  EXPECT_EQ(back[0]->Title()->Caption(), "作者|姓名");
  EXPECT_EQ(back[0]->Title()->Alignment(), taCenter);
  EXPECT_EQ(back[0]->Font().font.family(), bold.font.family());
  EXPECT_EQ(back[0]->Font().font.pointSize(), 12);
  EXPECT_TRUE(back[0]->Font().font.bold());
  EXPECT_EQ(back[0]->Font().color, bold.color);
  EXPECT_EQ(back[1]->FieldName(), "价格");
  EXPECT_FALSE(back[1]->Visible());
  EXPECT_EQ(back[1]->DisplayFormat(), "￥,0.00");
  EXPECT_EQ(back[1]->Alignment(), taRightJustify);
  EXPECT_EQ(back[1]->Title()->SortMarker(), smDownGx);
  EXPECT_EQ(back[1]->PickList(), QStringList({"一", "two"}));
  EXPECT_DOUBLE_EQ(back[1]->Increment, 0.5);
  EXPECT_EQ(back[2]->FieldName(), "不存在");
  // The name is kept while the column stays unbound, so a missing field does not make the load
  // fail.
  EXPECT_EQ(back[2]->BoundField(), nullptr);
  // Saving what was loaded gives the same bytes.
  EXPECT_EQ(SaveColumnsToBytes(back).toHex(' ').toStdString(), SaveColumnsToBytes(columns).toHex(' ').toStdString());
}

// Covers both ways a column can hold footers: the single footer of the price column, written as
// dotted entries, and the Footers collection of the title column, written as a list of items.
TEST(ColumnsFile, FootersAreStoredAndReadBack) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  grid->SetFooterRowCount(2);
  TDBGridColumnsGx& columns = *grid->Columns();
  columns.Clear();
  TColumnGx* price = columns.Add();
  price->SetFieldName("价格");
  // Goes through Footer() alone, so the Footers collection of this column stays empty. That is why
  // 0E 00 follows Footers in the expected bytes, and why the count is still 0 after loading.
  price->Footer()->SetValueType(fvtSum);
  price->Footer()->SetDisplayFormat("￥,0.00");
  price->Footer()->SetAlignment(taCenter);
  TColumnGx* title = columns.Add();
  title->SetFieldName("书名");
  TColumnFooterGx* first = title->Footers()->Add();
  first->SetValueType(fvtStaticText);
  first->SetValue("合计");
  CellFont red{QFont("Noto Sans CJK SC", 9), QColor(0xFF, 0, 0)};
  first->SetFont(red);
  title->Footers()->Add()->SetValueType(fvtCount);

  // The single footer's entries come between Font and Footers, under "Footer.".
  const QByteArray bytes = SaveColumnsToBytes(columns);
  // Enumerations are stored by name after tag 07. The display format takes UTF-8 with length 8, 3
  // bytes for ￥ and 5 for the rest, since UTF-16 would need 12.
  const QByteArray priceFooter = Short("Footer.Alignment") + Hex("07") + Short("taCenter") +
                                 Short("Footer.DisplayFormat") + Hex("14 08 00 00 00") + QString("￥,0.00").toUtf8() +
                                 Short("Footer.ValueType") + Hex("07") + Short("fvtSum") + Short("Footers") +
                                 Hex("0E 00");
  EXPECT_GE(bytes.indexOf(priceFooter), 0) << bytes.toHex(' ').toStdString();
  // The first item of the collection begins with its font, as that footer has a font of its own
  // and no alignment set.
  const QByteArray titleFooters = Short("Footers") + Hex("0E 01") + Short("Font.Charset");
  EXPECT_GE(bytes.indexOf(titleFooters), 0);

  auto other = MakeGrid(&books.source);
  // The second grid gets the same number of footer rows before loading; the row count is set on
  // the grid and not on its columns.
  other->SetFooterRowCount(2);
  LoadColumnsFromBytes(*other->Columns(), bytes);
  TDBGridColumnsGx& back = *other->Columns();
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back[0]->Footer()->ValueType(), fvtSum);
  EXPECT_EQ(back[0]->Footer()->DisplayFormat(), "￥,0.00");
  EXPECT_EQ(back[0]->Footer()->Alignment(), taCenter);
  EXPECT_EQ(back[0]->Footers()->Count(), 0);
  ASSERT_EQ(back[1]->Footers()->Count(), 2);
  EXPECT_EQ(back[1]->Footers()->Items(0)->ValueType(), fvtStaticText);
  EXPECT_EQ(back[1]->Footers()->Items(0)->Value(), "合计");
  EXPECT_EQ(back[1]->Footers()->Items(0)->Font().color, red.color);
  EXPECT_EQ(back[1]->Footers()->Items(1)->ValueType(), fvtCount);
  EXPECT_EQ(SaveColumnsToBytes(back).toHex(' ').toStdString(), bytes.toHex(' ').toStdString());

  // A footer entry the footer does not publish is refused like any other.
  QByteArray unknown = bytes;
  // Both names have 16 letters, so the length byte stays right and the name itself is what gets
  // refused.
  unknown.replace(Short("Footer.ValueType"), Short("Footer.ValueTipe"));
  EXPECT_THROW(LoadColumnsFromBytes(back, unknown), EReadError);
  // The failed load has not touched the footer that was read before.
  EXPECT_EQ(back[0]->Footer()->ValueType(), fvtSum);
}

// The default of ReadOnly is not a constant but the grid's own value at the time of saving. The
// same two columns therefore store different entries before and after the grid becomes read-only.
TEST(ColumnsFile, ReadOnlyIsWrittenOnlyWhereItDiffersFromTheGridsOwn) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TDBGridColumnsGx& columns = *grid->Columns();
  columns.Clear();
  columns.Add()->SetFieldName("书名");
  columns.Add()->SetFieldName("作者");
  columns[0]->SetReadOnly(true);
  // Set explicitly but equal to the grid's value, so it leaves no entry.
  columns[1]->SetReadOnly(false);
  // The length byte is part of the searched text, so a longer name that ends in ReadOnly is not
  // counted.
  const QByteArray entry = Short("ReadOnly");
  EXPECT_EQ(SaveColumnsToBytes(columns).count(entry), 1);  // only the read-only one

  grid->SetReadOnly(true);  // now true is every column's default
  const QByteArray bytes = SaveColumnsToBytes(columns);
  ASSERT_EQ(bytes.count(entry), 1);
  EXPECT_TRUE(bytes.contains(entry + Hex("08")));  // the writable one, as false

  auto other = MakeGrid(&books.source);
  other->SetReadOnly(true);
  // The grid is made read-only first, since the first column has no entry in these bytes and takes
  // its value from the grid.
  LoadColumnsFromBytes(*other->Columns(), bytes);
  EXPECT_TRUE(other->ColumnAt(0)->ReadOnly());
  EXPECT_FALSE(other->ColumnAt(1)->ReadOnly());
  other->SetReadOnly(false);
  EXPECT_FALSE(other->ColumnAt(0)->ReadOnly());  // it follows the grid again
}

// The column's recent texts, input mode and drop-down settings travel with the layout.
TEST(ColumnsFile, RecentTextsInputModeDropDownAndEditButtonsRoundTrip) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TDBGridColumnsGx& columns = *grid->Columns();
  columns.Clear();
  TColumnGx* a = columns.Add();
  a->SetFieldName("作者");
  // One column gets the recent texts and drop-down settings, the other the input mode, direction
  // and buttons. Each can then serve as the check that the other's settings did not spread.
  a->MRUList().Active = true;
  a->MRUList().SetItems({"王小波", "李白"});
  a->MRUList().SetLimit(20);
  a->MRUList().Rows = 5;
  a->SetDropDownShowTitles(true);
  a->SetDropDownSizing(true);
  a->SetAutoDropDown(true);
  a->DropDownBox().AutoFitColWidths = false;
  a->DropDownBox().UseMultiTitle = true;
  a->DropDownBox().SetOptions(dlgColLinesGx | dlgRowLinesGx);
  TColumnGx* b = columns.Add();
  b->SetFieldName("价格");
  b->SetImeMode(imDisable);
  b->SetBiDiMode(TColumnGx::bdRightToLeft);
  TEditButtonGx* plus = b->EditButtons().Add();
  plus->SetStyle(ebsPlusGx);
  plus->SetHint("加一");
  plus->SetWidth(12);
  plus->ShortCut = scCtrl | 'E';
  // Differs from a new button in its visibility alone. After loading, its shortcut must still be
  // the default kAltDown and not the one of the button before it.
  TEditButtonGx* hidden = b->EditButtons().Add();
  hidden->SetVisible(false);
  const QByteArray bytes = SaveColumnsToBytes(columns);

  auto other = MakeGrid(&books.source);
  QTemporaryDir dir;
  // Written with a plain QFile instead of SaveColumnsToFile, which shows that the file holds the
  // stream itself with nothing around it. It has to be closed before loading, so that the bytes
  // have left the buffer.
  QFile file(dir.filePath("book.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  LoadColumnsFromFile(*other->Columns(), file.fileName());
  TDBGridColumnsGx& back = *other->Columns();
  ASSERT_EQ(back.Count(), 2);
  EXPECT_TRUE(back[0]->MRUList().Active);
  EXPECT_EQ(back[0]->MRUList().Items(), (QStringList{"王小波", "李白"}));
  EXPECT_EQ(back[0]->MRUList().Limit(), 20);
  EXPECT_EQ(back[0]->MRUList().Rows, 5);
  EXPECT_TRUE(back[0]->DropDownShowTitles());
  EXPECT_TRUE(back[0]->DropDownSizing());
  EXPECT_TRUE(back[0]->AutoDropDown());
  EXPECT_FALSE(back[1]->AutoDropDown());
  EXPECT_EQ(back[1]->BiDiMode(), TColumnGx::bdRightToLeft);
  EXPECT_EQ(back[0]->BiDiMode(), TColumnGx::bdLeftToRight);
  EXPECT_FALSE(back[0]->DropDownBox().AutoFitColWidths);
  EXPECT_TRUE(back[0]->DropDownBox().UseMultiTitle);
  EXPECT_EQ(back[0]->DropDownBox().Options(), unsigned(dlgColLinesGx | dlgRowLinesGx));
  EXPECT_EQ(back[1]->ImeMode(), imDisable);
  EXPECT_EQ(back[0]->ImeMode(), imDontCare);
  EXPECT_EQ(back[0]->EditButtons().Count(), 0);
  // The count is asserted, since the lines below fetch both buttons by position.
  ASSERT_EQ(back[1]->EditButtons().Count(), 2);
  const TEditButtonGx* readPlus = back[1]->EditButtons().ButtonAt(0);
  EXPECT_EQ(readPlus->Style(), ebsPlusGx);
  EXPECT_EQ(readPlus->Hint(), "加一");
  EXPECT_EQ(readPlus->Width(), 12);
  EXPECT_EQ(readPlus->ShortCut, scCtrl | 'E');
  EXPECT_TRUE(readPlus->Visible());
  EXPECT_FALSE(back[1]->EditButtons().ButtonAt(1)->Visible());
  EXPECT_EQ(back[1]->EditButtons().ButtonAt(1)->ShortCut, kAltDown);
  EXPECT_EQ(SaveColumnsToBytes(back).toHex(' ').toStdString(), bytes.toHex(' ').toStdString());
}

// Takes one good stream and breaks it in one place per case. The exact message is checked too, as
// it tells which property of which class could not be read.
TEST(ColumnsFile, DamagedFilesAreRefusedAndKeepTheColumns) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TDBGridColumnsGx& columns = *grid->Columns();
  columns.Clear();
  columns.Add()->SetFieldName("书名");
  columns.Add()->SetFieldName("作者");
  const QByteArray good = SaveColumnsToBytes(columns);

  QByteArray unknown = good;
  // The same number of letters keeps the rest of the stream aligned, so the unknown name is the
  // first thing the reader stumbles over.
  unknown.replace(Short("FieldName"), Short("FieldNome"));
  QByteArray longLength = good;
  // Claims 3FFFFFFF characters, about a thousand million, where two follow. This must end as a
  // read error when the stream runs out.
  longLength.replace(Short("FieldName") + Hex("12 02 00 00 00"), Short("FieldName") + Hex("12 FF FF FF 3F"));
  QByteArray badEnum = good;
  // Puts in an alignment entry that is well formed, with tag 07 and a name of 6 letters, but whose
  // name is no value of the enumeration.
  badEnum.replace(Short("EditButtons"), Short("Alignment") + Hex("07 06") + "taNone" + Short("EditButtons"));

  struct Case {
    QByteArray bytes;
    const char* message;
  } cases[] = {
      {"TPF1" + good.mid(4), "Invalid stream format"},
      {unknown, "Error reading TDBGridColumnGx.FieldNome: Property FieldNome does not exist"},
      {good.left(good.size() - 9), "Error reading TColumnsWrapper.Columns: Stream read error"},
      {longLength, "Error reading TColumnsWrapper.Columns: Stream read error"},
      {badEnum, "Error reading TDBGridColumnGx.Alignment: Invalid property value"},
  };
  TDBGridColumnsGx other(grid.get());
  for (const Case& k : cases) {
    try {
      LoadColumnsFromBytes(columns, k.bytes);
      // Reached when the load did not throw, which counts as a failure of the case.
      ADD_FAILURE() << k.message;
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), k.message);
    }
    // All cases load into the same collection, so the columns must survive every refusal in turn.
    // A reader that emptied or filled them before the whole stream was accepted would fail here.
    ASSERT_EQ(columns.Count(), 2);
    EXPECT_EQ(columns[0]->FieldName(), "书名");
    EXPECT_EQ(columns[1]->FieldName(), "作者");
  }
  // Another root class name reads the same way.
  QByteArray renamed = good;
  // The new name has another length, so it is replaced together with its length byte.
  renamed.replace(Short("TColumnsWrapper"), Short("TOther"));
  LoadColumnsFromBytes(columns, renamed);
  EXPECT_EQ(columns.Count(), 2);
}

}  // namespace
}  // namespace grid_test
