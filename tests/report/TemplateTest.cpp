/*
 * Checks that a template survives being written and read, and that bad input is refused without
 * harm. One sample label, built in memory, is turned into bytes, read into a second report and
 * compared field by field; other tests cut, patch or extend those bytes first. The same label also
 * passes through files, password prompts, form data and gallery files. Several tests search the
 * bytes for object names or count six objects, so a change to the sample label affects them too.
 * Error texts are collected by the fixture, and tests that load repeatedly clear them between
 * attempts.
 */
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "ReportFixture.h"
#include "platform/clock/Clock.h"
#include "platform/text/Gbk.h"
#include "report/OpaqueView.h"
#include "report/Stream.h"
#include "report/TemplateBuilder.h"

using namespace report;

namespace {

// Encodes the picture in memory, so the tests need no image file. The graphic holds the encoded
// BMP bytes, not the pixels.
TrpGraphic SmallBitmap() {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  image.save(&b, "BMP");
  return TrpGraphic{TrpGraphic::Bitmap, b.data()};
}

// A label template: title and master data band, text, picture and line objects, a dictionary.
void BuildLabel(TrpReport& r) {
  // The order of the calls decides the generated names: the tests below look for Band1, Memo1 and
  // Line1. The page ends up with six objects: two bands, a memo, a line and two pictures.
  TemplateBuilder b(r);
  TrpPage& page = b.AddPage();
  page.Margins[0] = 30;
  page.Script = {"begin", "end"};
  b.AddBand(page, ReportTitle, 20, 40);
  TrpBandView& data = b.AddBand(page, MasterData, 80, 60, "rpDBDataSet1");
  data.Columns = 3;
  // The label has just two bands, so this name refers to nothing; it has to come back as plain
  // text all the same.
  data.ChildBand = "Band3";
  data.Master = "x";
  // The empty middle line matters: a reader that dropped empty lines would return two lines
  // instead of three.
  TrpMemoView& memo = b.AddMemo(page, {20, 85, 200, 24}, {"[rpDBDataSet1.\"书名\"]", "", "第二行"});
  memo.Font = TrpFont{"宋体", 12, fsBold | fsUnderline, 0x0000FF, 134};
  memo.Alignment = rptaCenter | rptaMiddle;
  // A fractional width here and a width above 10 on the line below both need the scaled form of
  // the frame width, 500 and 12000.
  memo.FrameWidth = 0.5;
  memo.FrameTyp = rpftTop | rpftBottom;
  memo.HighlightCondition = "[x] > 1";
  memo.Script = {"if x then", "  Memo1.Visible := false;"};
  memo.Tag = "[DATE]";
  memo.Restrictions = rsNoMove;
  memo.BandAlign = 4;
  memo.LineSpacing = 5;
  TrpPictureView& picture = b.AddPicture(page, {230, 85, 60, 50}, SmallBitmap());
  picture.BlobType = 1;
  picture.Memo = {"rpDBDataSet1.\"照片\""};
  TrpLineView& line = b.AddLine(page, {20, 139, 300, 0});
  line.FrameWidth = 12;
  line.FrameStyle = 5;
  // Covers a picture record that carries no image data.
  b.AddPicture(page, {300, 85, 40, 40});  // empty picture
  // The leading space and the empty value both have to survive the round trip.
  r.Dictionary().DictionaryVariables.SetByName(" 图书", "");
  r.Dictionary().DictionaryVariables.SetByName("书名", "rpDBDataSet1.\"书名\"");
  r.Dictionary().AliasTable.SetByName("rpDBDataSet1", "图书");
  r.TwoPassBuild = true;
  r.Info.Name = "书标";
  r.Info.Author = "馆员";
  r.Info.VersionMajor = "1";
}

// Uses EXPECT because the ASSERT macros return without a value, which a function returning bytes
// cannot do. After a failed write the caller still gets whatever bytes were produced.
QByteArray Written(TrpReport& r) {
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  EXPECT_TRUE(r.WriteTemplate(b));
  return b.data();
}

// Takes the bytes by value because the buffer works on a pointer to them: the copy lives until the
// read is done, and the caller's array stays as it was.
bool Read(TrpReport& r, QByteArray bytes) {
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  return r.ReadTemplate(b);
}

// A new stored field should be added here. The byte comparison cannot notice a field that is
// neither written nor read, since both outputs then lack it alike.
void ExpectSameViews(TrpView& a, TrpView& b) {
  SCOPED_TRACE(a.Name.toStdString());
  EXPECT_EQ(a.ClassName(), b.ClassName());
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.Bounds(), b.Bounds());
  EXPECT_EQ(a.Flags, b.Flags);
  EXPECT_EQ(a.FrameTyp, b.FrameTyp);
  EXPECT_DOUBLE_EQ(a.FrameWidth, b.FrameWidth);
  EXPECT_EQ(a.FrameColor, b.FrameColor);
  EXPECT_EQ(a.FrameStyle, b.FrameStyle);
  EXPECT_EQ(a.FillColor, b.FillColor);
  EXPECT_EQ(a.FormatCode, b.FormatCode);
  EXPECT_EQ(a.FormatText, b.FormatText);
  EXPECT_EQ(a.Visible, b.Visible);
  EXPECT_EQ(a.GapX, b.GapX);
  EXPECT_EQ(a.GapY, b.GapY);
  EXPECT_EQ(a.Restrictions, b.Restrictions);
  EXPECT_EQ(a.Tag, b.Tag);
  EXPECT_EQ(a.Memo, b.Memo);
  EXPECT_EQ(a.Script, b.Script);
  EXPECT_EQ(a.BandAlign, b.BandAlign);
  if (auto* m = dynamic_cast<TrpMemoView*>(&a)) {
    // A reference cast throws when the other view is of a different class, so a mismatch ends the
    // test here instead of passing unnoticed.
    auto& n = dynamic_cast<TrpMemoView&>(b);
    EXPECT_EQ(m->Font, n.Font);
    EXPECT_EQ(m->Alignment, n.Alignment);
    EXPECT_EQ(m->HighlightStyle, n.HighlightStyle);
    EXPECT_EQ(m->HighlightFontColor, n.HighlightFontColor);
    EXPECT_EQ(m->HighlightFillColor, n.HighlightFillColor);
    EXPECT_EQ(m->HighlightCondition, n.HighlightCondition);
    EXPECT_EQ(m->LineSpacing, n.LineSpacing);
    EXPECT_EQ(m->CharSpacing, n.CharSpacing);
  }
  if (auto* band = dynamic_cast<TrpBandView*>(&a)) {
    auto& other = dynamic_cast<TrpBandView&>(b);
    EXPECT_EQ(band->ChildBand, other.ChildBand);
    EXPECT_EQ(band->Master, other.Master);
    EXPECT_EQ(band->Columns, other.Columns);
    EXPECT_EQ(band->ColumnWidth, other.ColumnWidth);
    EXPECT_EQ(band->ColumnGap, other.ColumnGap);
    EXPECT_EQ(band->NewColumnAfter, other.NewColumnAfter);
  }
  if (auto* p = dynamic_cast<TrpPictureView*>(&a)) {
    auto& q = dynamic_cast<TrpPictureView&>(b);
    EXPECT_EQ(p->Picture, q.Picture);
    EXPECT_EQ(p->BlobType, q.BlobType);
  }
}

void ExpectSameReports(TrpReport& a, TrpReport& b) {
  // The counts are asserted before anything is indexed. A failed ASSERT leaves this function but
  // not the test that called it.
  ASSERT_EQ(a.Pages().Count(), b.Pages().Count());
  for (int p = 0; p < a.Pages().Count(); ++p) {
    TrpPage& x = *a.Pages().PageAt(p);
    TrpPage& y = *b.Pages().PageAt(p);
    EXPECT_EQ(x.Name, y.Name);
    EXPECT_EQ(x.PaperSize, y.PaperSize);
    EXPECT_EQ(x.PaperWidth, y.PaperWidth);
    EXPECT_EQ(x.PaperHeight, y.PaperHeight);
    EXPECT_EQ(x.PaperBin, y.PaperBin);
    // Copied into vectors so that the four values are compared, not the addresses of the arrays.
    EXPECT_EQ(std::vector<int>(x.Margins, x.Margins + 4), std::vector<int>(y.Margins, y.Margins + 4));
    EXPECT_EQ(x.Script, y.Script);
    EXPECT_EQ(x.Geometry, y.Geometry);
    ASSERT_EQ(x.Count(), y.Count());
    for (int i = 0; i < x.Count(); ++i) ExpectSameViews(*x.At(i), *y.At(i));
  }
  EXPECT_TRUE(a.Dictionary() == b.Dictionary());
  EXPECT_EQ(a.TwoPassBuild, b.TwoPassBuild);
  EXPECT_EQ(a.Info.Name, b.Info.Name);
  EXPECT_EQ(a.Info.Author, b.Info.Author);
  EXPECT_EQ(a.Info.VersionMajor, b.Info.VersionMajor);
  EXPECT_EQ(a.Info.Created, b.Info.Created);
}

}  // namespace

TEST_F(ReportTest, TemplateRoundTripsFieldByFieldAndByteByByte) {
  TrpReport built;
  BuildLabel(built);
  QByteArray first = Written(built);
  EXPECT_EQ(first.at(0), 25);
  EXPECT_EQ(built.Info.Generator, 88);

  TrpReport read;
  ASSERT_TRUE(Read(read, first));
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
  ExpectSameReports(built, read);
  auto* memo = dynamic_cast<TrpMemoView*>(read.ObjectByName("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_DOUBLE_EQ(memo->FrameWidth, 0.5);
  EXPECT_DOUBLE_EQ(read.ObjectByName("Line1")->FrameWidth, 12);

  // Writing stamps the last-change date from this clock, so a fixed moment makes the date
  // predictable. The clock is reset right after the write to keep later tests on real time.
  platform::clock::SetNow(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
  QByteArray second = Written(read);
  platform::clock::ResetClock();
  // Only the last-change date, the trailer's final 8 bytes, differs.
  EXPECT_EQ(first.chopped(8), second.chopped(8));
  QBuffer tail(&second);
  tail.open(QIODevice::ReadOnly);
  tail.seek(second.size() - 8);
  EXPECT_EQ(DateTimeFromDays(StreamReadDouble(tail)), QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
}

TEST_F(ReportTest, FilesOpenAndSaveAndFailuresKeepTheReport) {
  QTemporaryDir dir;
  TrpReport built;
  BuildLabel(built);
  QString good = dir.filePath("bookCode.rpf");
  ASSERT_TRUE(built.SaveTemplateFile(good));

  TrpReport r;
  EXPECT_EQ(r.FileName, "Untitled");
  // A missing file fails without an error box: the list checked further down holds a single
  // message, the one for the newer version.
  EXPECT_FALSE(r.OpenTemplateFile(dir.filePath("missing.rpf")));
  ASSERT_TRUE(r.OpenTemplateFile(good));
  EXPECT_EQ(r.FileName, good);

  // A newer version is refused before anything changes, dictionary included.
  QFile file(good);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  // The first byte is the format version; 26 is one above the 25 that this engine writes.
  bytes[0] = 26;
  QString newer = dir.filePath("newer.rpf");
  QFile out(newer);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  out.close();
  EXPECT_FALSE(r.OpenTemplateFile(newer));
  EXPECT_EQ(errors, QStringList{"不支持的RPF格式"});
  EXPECT_EQ(captions, QStringList{"错误"});
  EXPECT_EQ(r.FileName, good);
  EXPECT_EQ(r.Dictionary().DictionaryVariables.Count(), 2);
  ExpectSameReports(built, r);
}

TEST_F(ReportTest, EveryTruncatedPrefixFailsCleanly) {
  TrpReport built;
  BuildLabel(built);
  QByteArray bytes = Written(built);
  // The end record sits right before the trailer: 7 strings, the password and 18 bytes.
  qsizetype trailer = 7 * 2 + 2 + 1 + 1 + 8 + 8;
  // The fixed part comes to 34 bytes. Chinese characters take two bytes each in GBK, so the name
  // adds 4, the author 4 and the version 1.
  for (const QString* t : {&built.Info.Comment, &built.Info.Name, &built.Info.Author, &built.Info.VersionMajor})
    trailer += platform::text::GbkLength(*t);
  qsizetype endRecord = bytes.size() - trailer;
  // Confirms the trailer arithmetic before the loop relies on it: the byte just ahead of the
  // trailer must be the end record.
  ASSERT_EQ(static_cast<quint8>(bytes.at(endRecord - 1)), 252);

  TrpReport r;
  BuildLabel(r);
  // The same report is used for all lengths, so a failed read that damaged it would show. The full
  // length is left out because it loads.
  for (qsizetype n = 1; n < bytes.size(); ++n) {
    errors.clear();
    bool ok = Read(r, bytes.left(n));
    // Cut right after the end record: a template without trailer information loads.
    EXPECT_EQ(ok, n == endRecord) << n;
    if (!ok) {
      EXPECT_EQ(errors, QStringList{"不支持的RPF格式"}) << n;
      // Holds on both sides of the one successful read, since the template loaded there has six
      // objects as well.
      ASSERT_EQ(r.Pages().PageAt(0)->Count(), 6) << n;
    }
  }
}

TEST_F(ReportTest, DamageInsideTheStreamIsRefused) {
  TrpReport built;
  BuildLabel(built);
  QByteArray good = Written(built);
  // The first object's head (type, page byte, end offset) precedes its name "Band1".
  qsizetype head = good.indexOf(QByteArray("\x05\x00" "Band1", 7)) - 6;
  // A name that is not found gives -1 - 6 = -7, which stops the test before it patches bytes at a
  // wrong place.
  ASSERT_GT(head, 0);
  ASSERT_EQ(good.at(head), 2);
  // The password text ends 18 bytes before the end of the trailer.
  auto password = [](QByteArray& b, const QByteArray& hex) {
    // The position is taken before the insertion changes the size. The stored password is empty,
    // so its text would start right here, with its two-byte length just before it.
    qsizetype at = b.size() - 18;
    b.insert(at, hex);
    qToLittleEndian<quint16>(static_cast<quint16>(hex.size()), b.data() + at - 2);
  };
  struct Case { const char* what; std::function<void(QByteArray&)> damage; };
  std::vector<Case> cases = {
      {"end offset backwards", [&](QByteArray& b) { qToLittleEndian<qint32>(3, b.data() + head + 2); }},
      {"end offset past the end", [&](QByteArray& b) { qToLittleEndian<qint32>(1 << 30, b.data() + head + 2); }},
      {"object on a missing page", [&](QByteArray& b) { b[head + 1] = 9; }},
      {"unknown record byte", [&](QByteArray& b) { b[head] = static_cast<char>(200); }},
      {"odd password length", [&](QByteArray& b) { password(b, "616"); }},
      {"password not hexadecimal", [&](QByteArray& b) { password(b, "6Z"); }},
  };
  for (auto& c : cases) {
    // Damage is done to a fresh copy, so the cases do not add up.
    QByteArray bytes = good;
    c.damage(bytes);
    TrpReport r;
    errors.clear();
    EXPECT_FALSE(Read(r, bytes)) << c.what;
    EXPECT_EQ(errors, QStringList{"不支持的RPF格式"}) << c.what;
    // The password cases fail only in the trailer, after the pages have gone by in the stream, and
    // still no page may remain.
    EXPECT_EQ(r.Pages().Count(), 0) << c.what;
  }
}

TEST_F(ReportTest, UnknownObjectClassesAreKeptAndWrittenBack) {
  TrpReport built;
  BuildLabel(built);
  TrpPage& page = *built.Pages().PageAt(0);
  // An add-in record written by a program that has the class.
  QByteArray record;
  {
    QBuffer b(&record);
    b.open(QIODevice::WriteOnly);
    TrpView chart;
    chart.Name = "Chart1";
    chart.SetGeometry(5, 6, 70, 80);
    chart.SaveToStream(b);
    StreamWriteInt(b, 0x12345678);  // the class's own tail
  }
  // The opaque view carries the type, the class name and the record bytes as they stand, so the
  // report can hold an object whose class it cannot create.
  page.Add(std::make_unique<TrpOpaqueView>(10, "TrpChartView", record));
  QByteArray bytes = Written(built);

  TrpReport r;
  ASSERT_TRUE(Read(r, bytes));
  // Loading succeeds, yet the user is told once which class is unknown.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("TrpChartView\r"));
  TrpView* chart = r.ObjectByName("Chart1");
  ASSERT_NE(chart, nullptr);
  // The position is known because the record begins with the fields common to all views; the four
  // bytes after them stay uninterpreted.
  EXPECT_EQ(chart->Bounds(), QRect(5, 6, 70, 80));
  EXPECT_EQ(Written(r).chopped(8), bytes.chopped(8));
}

TEST_F(ReportTest, ObjectsBeyondPage256AreRefusedAtSave) {
  QTemporaryDir dir;
  TrpReport r;
  TemplateBuilder b(r);
  // An object's head has one byte for its page, enough for indexes 0 to 255. The 257th page has
  // index 256, which would wrap round to 0.
  for (int i = 0; i < 257; ++i) b.AddPage();
  QString file = dir.filePath("big.rpf");
  ASSERT_TRUE(r.SaveTemplateFile(file));  // empty pages are fine
  b.AddMemo(*r.Pages().PageAt(256), {0, 0, 10, 10}, {"x"});
  // Adding one memo to that last page is enough to make the save fail.
  EXPECT_FALSE(r.SaveTemplateFile(file));
  EXPECT_EQ(errors.size(), 1);
  TrpReport back;
  ASSERT_TRUE(back.OpenTemplateFile(file));  // the earlier file is untouched
  EXPECT_EQ(back.Pages().Count(), 257);
}

TEST_F(ReportTest, PasswordProtectedFilesAskForThePassword) {
  QTemporaryDir dir;
  TrpReport built;
  BuildLabel(built);
  built.Info.Password = "abc";
  built.Info.PasswordProtected = true;
  QString file = dir.filePath("secret.rpf");
  ASSERT_TRUE(built.SaveTemplateFile(file));

  QString answer;
  // The hook reads the variable at the moment of asking, so assigning a new answer changes what
  // the next prompt returns.
  SetPasswordPromptHook([&](QString* p) { *p = answer; return true; });
  TrpReport r;
  answer = "ABC";
  // The password is compared with regard to case, and a wrong one leaves the report empty and
  // unnamed.
  EXPECT_FALSE(r.OpenTemplateFile(file));
  EXPECT_EQ(r.Pages().Count(), 0);
  EXPECT_EQ(r.FileName, "Untitled");
  answer = "abc";
  EXPECT_TRUE(r.OpenTemplateFile(file));
  EXPECT_EQ(r.Info.Password, "abc");
  // A template in memory is not asked for.
  SetPasswordPromptHook(nullptr);
  TrpReport m;
  EXPECT_TRUE(Read(m, Written(built)));
}

TEST_F(ReportTest, FormDataAndGalleryTemplates) {
  TrpReport built;
  BuildLabel(built);
  built.StoreInDFM = true;
  // The form keeps the template as its "ReportForm" property.
  TrpFormData form;
  // The same call serves both directions: it stores the template while the form is writing and
  // takes it back when Writing is false.
  ASSERT_TRUE(built.DeclareFormData(form));
  ASSERT_TRUE(form.Binary.contains("ReportForm"));
  form.Writing = false;
  TrpReport stored;
  stored.StoreInDFM = true;
  ASSERT_TRUE(stored.DeclareFormData(form));
  EXPECT_EQ(stored.Pages().Count(), 0);  // read when the form has finished loading
  ASSERT_TRUE(stored.FinishFormLoad());
  ExpectSameReports(built, stored);

  // Four bytes are too few for a template; both steps succeed and the report simply stays without
  // pages.
  QByteArray four("\x19\0\0\0", 4);
  QBuffer small(&four);
  small.open(QIODevice::ReadOnly);
  TrpReport plain;
  ASSERT_TRUE(plain.ReadReportForm(small));
  EXPECT_TRUE(plain.FinishFormLoad());
  EXPECT_EQ(plain.Pages().Count(), 0);

  QTemporaryDir dir;
  QString file = dir.filePath("label.rpg");
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(built.SaveGalleryTemplate(file, {"书标", "每页三列"}, picture));
  QStringList description;
  QImage shown;
  TrpReport gallery;
  // With the third argument false, the description and picture are read but the report gets no
  // pages, which suits a preview.
  ASSERT_TRUE(gallery.LoadGalleryTemplate(file, &description, false, &shown));
  EXPECT_EQ(description, (QStringList{"书标", "每页三列"}));
  EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::blue));
  EXPECT_EQ(gallery.Pages().Count(), 0);
  // Null pointers are accepted for the parts the caller does not want.
  ASSERT_TRUE(gallery.LoadGalleryTemplate(file, nullptr, true, nullptr));
  ASSERT_EQ(gallery.Pages().Count(), 1);
  EXPECT_EQ(gallery.Pages().PageAt(0)->Count(), 6);
}
