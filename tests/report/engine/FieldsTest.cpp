// Fields during a build: blob fields filling pictures and text objects, pictures loaded from
// files by scripts, dictionary variables and aliases naming fields.
#include <QBuffer>
#include <QImage>

#include "EngineFixture.h"
#include "report/DataDictionary.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/PictureView.h"

using namespace report;

namespace {

// Encodes a 20 by 10 picture of one colour in memory, so the bytes can be bound straight to a blob
// parameter.
QByteArray ImageBytes(const char* format, QColor color) {
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(color);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return buffer.data();
}

}  // namespace

// Three records cover a PNG with a two-line text, nulls in both fields, and a JPEG with a one-line
// text. The printed objects are sorted by type into colours and texts, each list keeping record
// order.
TEST_F(EngineTest, BlobFieldsFillPicturesAndTextObjectsOfTheirRecord) {
  conn.Execute("create table [读者] (ID INTEGER, 照片 BLOB, 简介 MEMO)");
  conn.Execute("insert into [读者] values (1, ?, ?)", {ImageBytes("PNG", Qt::red), "第一行\r\n第二行"});
  conn.Execute("insert into [读者] values (2, NULL, NULL)");
  conn.Execute("insert into [读者] values (3, ?, '三')", {ImageBytes("JPEG", Qt::blue)});
  query.SetSQL("select * from [读者] order by ID");
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 100, 60, "rpDBDataSet1");
  // The picture starts empty, so a colour found on the prepared page can only have come from the
  // field.
  TrpPictureView& photo = b.AddPicture(page, QRect(40, 102, 40, 40), TrpGraphic{});
  photo.SetProperty("DataField", "[照片]");
  photo.BlobType = 1;  // told JPEG; the first record holds another format
  b.AddMemo(page, QRect(100, 102, 200, 40), {"[rpDBDataSet1.简介]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  TrpPage* p = rep.PreparedPages().ObjectsToPage(0);
  std::vector<QColor> colors;
  QStringList texts;
  for (int i = 0; i < p->Count(); ++i) {
    if (auto* picture = dynamic_cast<TrpPictureView*>(p->At(i))) {
      QImage image = picture->Picture.Image();
      // A null image has no pixel to read, so an invalid colour stands for it and keeps the list
      // aligned with the records.
      colors.push_back(image.isNull() ? QColor() : QColor(image.pixel(5, 5)));
    } else {
      texts << p->At(i)->Memo.join("|").remove(QChar(1));
    }
  }
  // The count is asserted first because the checks below index the list.
  ASSERT_EQ(colors.size(), 3u);
  EXPECT_EQ(colors[0], QColor(Qt::red));
  EXPECT_FALSE(colors[1].isValid());  // a Null photo prints an empty picture
  // JPEG is lossy, so the blue is checked by thresholds where the PNG's red can be compared
  // exactly.
  EXPECT_LT(colors[2].red(), 40);
  EXPECT_GT(colors[2].blue(), 200);
  // The CR LF in the stored text becomes a break between two memo lines, which the join above
  // shows as a bar.
  EXPECT_EQ(texts, (QStringList{"第一行|第二行", "", "三"}));
}

// A plain name in brackets is a field of the band's row however it is written: padded, quoted,
// in another case, or amid other text.
TEST_F(EngineTest, PlainFieldNamesReadTheBandsRowHoweverWritten) {
  AddBooks(2);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 80, 30, "rpDBDataSet1");
  // The column is declared as ID, so [id] checks the case, and the last memo mixes two fields with
  // fixed text.
  const QStringList memos = {"[书籍名称]", "[ 书籍名称 ]", "[\"书籍名称\"]", "[id]", "第[ID]本：[书籍名称]"};
  for (int i = 0; i < memos.size(); ++i) b.AddMemo(page, QRect(40 + 110 * i, 82, 100, 24), {memos[i]});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  // Objects print row by row, so the five results of book 1 come before those of book 2.
  EXPECT_EQ(PageTexts(0), (QStringList{"书01", "书01", "书01", "1", "第1本：书01",  //
                                       "书02", "书02", "书02", "2", "第2本：书02"}));
}

// One picture begins empty and must be filled, the other begins filled and must be emptied, so
// neither result can be mistaken for an untouched object.
TEST_F(EngineTest, ScriptsLoadPicturesFromFilesAndMissingFilesEmptyThem) {
  QString file = dir.filePath("封面.png");
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  ASSERT_TRUE(image.save(file));
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  // The page script sets F, and the title band's script reads it, so the page script has to run
  // first.
  page.Script = QStringList{QString("F := '%1'").arg(file)};
  // Picture1 and Picture2 are the pictures added below, in that order; adding another picture
  // before them would shift the names the script relies on.
  b.AddBand(page, ReportTitle, 20, 100).Script =
      QStringList{"begin", "  Picture1.LoadFromFile(F);", "  Picture2.LoadFromFile(F + '.没有');", "end"};
  b.AddPicture(page, QRect(40, 25, 40, 40), TrpGraphic{});
  QImage old(4, 4, QImage::Format_RGB32);
  old.fill(Qt::black);
  QBuffer bmp;
  bmp.open(QIODevice::WriteOnly);
  old.save(&bmp, "BMP");
  b.AddPicture(page, QRect(100, 25, 40, 40), TrpGraphic{TrpGraphic::Bitmap, bmp.data()});
  // The second load names a file that does not exist, yet the build must still succeed.
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  TrpPage* p = rep.PreparedPages().ObjectsToPage(0);
  // Both objects are pictures added in a known order, which is what the casts by index below
  // depend on.
  ASSERT_EQ(p->Count(), 2);
  EXPECT_EQ(QColor(static_cast<TrpPictureView*>(p->At(0))->Picture.Image().pixel(1, 1)), QColor(Qt::green));
  EXPECT_TRUE(static_cast<TrpPictureView*>(p->At(1))->Picture.IsEmpty());
}

// Variables map a new name to an expression, while aliases map an existing data set or field name
// to a new one. The memo uses both kinds in one text.
TEST_F(EngineTest, DictionaryVariablesAndAliasesNameFields) {
  AddBooks(2);
  rep.Dictionary().DictionaryVariables.SetByName("书名", "rpDBDataSet1.\"书籍名称\"");
  rep.Dictionary().DictionaryVariables.SetByName("加价", "[书籍价格] + 1");
  rep.Dictionary().AliasTable.SetByName("rpDBDataSet1", "书籍表");
  // The key is the field qualified by the data set's real name, but the memo reaches it with both
  // parts aliased.
  rep.Dictionary().AliasTable.SetByName("rpDBDataSet1.书籍名称", "名称");
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 100, 30, "rpDBDataSet1");
  b.AddMemo(page, QRect(40, 102, 400, 24), {"[书名]/[书籍表.名称]/[加价]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  // The raised price is worked out per row: 10.5 + 1 gives 11.5 for book 1, and 11 + 1 gives 12
  // for book 2.
  EXPECT_EQ(PageTexts(0), (QStringList{"书01/书01/11.5", "书02/书02/12"}));
}

// FIELDISNULL: true for a null value, for a field its data set lacks and for a data set that is
// not there, as its description says; false for a field with a value. The build goes on.
TEST_F(EngineTest, FieldIsNullIsTrueForNullsAndForNamesThatAreNotThere) {
  // A single row with a null price and a filled name gives one case of each kind, and one set of
  // results.
  conn.Execute("insert into [书籍] values (1, '红楼梦', null, 'A')");
  query.SetSQL("select * from [书籍] order by ID");
  const QString description = LoadLangString(55621);
  // Ties the function's description to the behaviour tested below: the text must say that a
  // missing data set or field also counts as true.
  ASSERT_TRUE(description.contains("找不到数据集或字段时也为真"));
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 100, 30, "rpDBDataSet1");
  const char* references[] = {"书籍价格", "书籍名称", "rpDBDataSet1.书籍价格", "rpDBDataSet1.无此字段", "无此字段",
                              "rpDBDataSet7.书籍名称"};
  // In step with the references above: only the filled name is False. The unknown field is tried
  // with and without its data set, and the last entry names an unknown data set.
  const QStringList expected = {"True", "False", "True", "True", "True", "True"};
  int top = 102;
  for (const char* reference : references) {
    b.AddMemo(page, QRect(40, top, 400, 24),
              {QStringLiteral("[FIELDISNULL('%1')]").arg(QString::fromUtf8(reference))});
    // The memos start at 102 to 107, inside the band that begins at 100 and is 30 high.
    top += 1;
  }
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  // Names that are not there must not raise a message either, which a successful build alone would
  // not show.
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(PageTexts(0), expected);
}
