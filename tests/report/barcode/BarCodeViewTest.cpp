#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QXmlStreamReader>
#include <iterator>
#include <limits>

#include "platform/clock/Clock.h"
#include "platform/db/MemDataSet.h"
#include "platform/ui/Application.h"
#include "report/Report.h"
#include "report/Stream.h"
#include "report/TemplateBuilder.h"
#include "report/XmlTemplate.h"
#include "report/barcode/BarCodeView.h"
#include "report/script/DataSets.h"
#include "support/Pictures.h"

using namespace report;

namespace {

// Answers [expressions] the way a build does; "bad" fails as a broken expression does.
struct FakeBuild : TrpBuildContext {
  QString ExpandValue(const QString& expression, TrpView&) override {
    return expression == "bad" ? QString() : "97871111234";
  }
  void BeforePrintView(TrpView&) override {}
  bool HasBeforePrint() const override { return false; }
  void RunViewScript(TrpView&) override {}
};

QImage Draw(TrpBarCodeView& view, QSize size = {400, 200}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter p(&image);
  EngineMode = 0;
  view.DrawToCanvas(p);
  return image;
}

int DarkColumns(const QImage& image, int row) {
  int n = 0;
  for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, row)) < 60;
  return n;
}

}  // namespace

TEST(BarCodeViewTest, RecordTailAndTemplateRoundTrip) {
  TrpBarCodeView view;
  EXPECT_EQ(view.Memo, QStringList{"12345678"});
  QBuffer head, whole;
  head.open(QIODevice::WriteOnly);
  whole.open(QIODevice::WriteOnly);
  view.TrpView::SaveToStream(head);
  view.SaveToStream(whole);
  QByteArray tail = whole.data().mid(head.data().size());
  // check sum, show text, reserved flag, type 3, reserved 1, zoom 1.0, rotation 0.0
  EXPECT_EQ(tail.toHex(), QByteArray("01010003" "01000000" "000000000000f03f" "0000000000000000"));

  RegisterBarCodeView();
  platform::clock::SetNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));  // both writes stamp the same time
  TrpReport report;
  TemplateBuilder b(report);
  TrpPage& page = b.AddPage();
  TrpBarCodeView& bar = b.Add<TrpBarCodeView>(page, {20, 30, 100, 60});
  EXPECT_EQ(bar.Name, "Bar1");
  bar.BarType = bcCodeEAN13;
  bar.Zoom = 1.5;
  bar.Rotation = 90;
  bar.ShowText = false;
  bar.ReservedInt = 7;  // written back as read
  QBuffer first;
  first.open(QIODevice::WriteOnly);
  ASSERT_TRUE(report.WriteTemplate(first));

  TrpReport again;
  QBuffer in(&first.buffer());
  in.open(QIODevice::ReadOnly);
  ASSERT_TRUE(again.ReadTemplate(in));
  auto* loaded = dynamic_cast<TrpBarCodeView*>(again.ObjectByName("Bar1"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->BarType, bcCodeEAN13);
  EXPECT_EQ(loaded->Zoom, 1.5);
  EXPECT_EQ(loaded->Rotation, 90);
  EXPECT_FALSE(loaded->ShowText);
  QBuffer second;
  second.open(QIODevice::WriteOnly);
  ASSERT_TRUE(again.WriteTemplate(second));
  EXPECT_EQ(second.data(), first.data());
  platform::clock::ResetClock();
}

TEST(BarCodeViewTest, DataChoiceAndResizing) {
  TrpBarCodeView view;
  view.SetGeometry(10, 10, 50, 60);
  view.Zoom = 2;
  QImage image = Draw(view);
  // Code 39 of *12345678 check*: 11 characters of 12 modules with 10 gaps.
  EXPECT_EQ(view.Barcode.Text(), "12345678");
  // The object also holds the quiet zone on both ends.
  EXPECT_EQ(view.Width, 2 * (142 + 2 * kBarcodeQuietModules));
  EXPECT_GT(DarkColumns(image, 20), 60);

  // Expressions show the sample in the designer; data a digits-only type cannot carry draws no
  // bars, and a printed label never shows the sample.
  view.Memo = {"[Books.\"ISBN\"]"};
  Draw(view);
  EXPECT_EQ(view.Barcode.Text(), "12345678");
  view.BarType = bcCode_2_5_interleaved;
  EXPECT_GT(DarkColumns(Draw(view), 20), 0);
  view.Memo = {"ABC"};
  EXPECT_EQ(DarkColumns(Draw(view), 20), 0);
  view.Memo = {"[Books.\"ISBN\"]"};  // a printed value that only looks like an expression
  EngineMode = 1;
  QImage printed(400, 200, QImage::Format_RGB32);
  printed.fill(Qt::gray);
  {
    QPainter p(&printed);
    view.DrawToCanvas(p);
  }
  EngineMode = 0;
  EXPECT_EQ(DarkColumns(printed, 20), 0);
  view.BarType = bcCode39;

  // EAN-13 of 12 digits shows the digits with their check digit.
  view.Memo = {"978711112345"};
  view.BarType = bcCodeEAN13;
  view.Zoom = 1;
  Draw(view);
  EXPECT_EQ(view.Barcode.Text(), "9787111123453");
  EXPECT_EQ(view.Width, 95 + 2 * kBarcodeQuietModules);

  // Turned by 90 degrees the object follows the bars in its height.
  view.Rotation = 90;
  view.SetGeometry(10, 10, 60, 20);
  image = Draw(view);
  EXPECT_EQ(view.Height, 95 + 2 * kBarcodeQuietModules);
  EXPECT_EQ(view.Width, 60);

  // A number with a point cannot be encoded: background only, no exception.
  view.Memo = {"12.5"};
  view.Rotation = 0;
  view.SetGeometry(0, 0, 100, 40);
  image = Draw(view);
  EXPECT_EQ(DarkColumns(image, 10), 0);
  EXPECT_EQ(image.pixel(50, 10), qRgb(255, 255, 255));
}

// The rows and columns holding bar-dark pixels.
QRect DarkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 60) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(BarCodeViewTest, BarsStayInsideTheObjectAtPrintResolution) {
  // Printing scales design pixels to device pixels; the bars must follow that scale alone,
  // whatever resolution the device reports, and end above the text line.
  struct Case {
    double zoom;
    int dpi;
    bool showText;
  } cases[] = {{1, 96, false}, {1, 96, true}, {3.125, 300, false}, {3.125, 300, true}, {1.5625, 150, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, text " << c.showText);
    TrpBarCodeView view;
    view.SetGeometry(10, 10, 50, 40);
    view.ShowText = c.showText;
    view.ZoomX = view.ZoomY = c.zoom;
    QImage image(QSize(700, 200), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(c.dpi / 0.0254));
    image.setDotsPerMeterY(qRound(c.dpi / 0.0254));
    image.fill(Qt::gray);
    {
      QPainter p(&image);
      EngineMode = 1;
      view.DrawToCanvas(p);
      EngineMode = 0;
    }
    const int top = qRound(10 * c.zoom), bottom = qRound(50 * c.zoom);  // object rows [top, bottom)
    const int width = qRound(142 * c.zoom);                           // Code 39 of 12345678 with check
    // The bars proper: columns where the middle of the bars is dark.
    const int barRow = top + qRound(10 * c.zoom);
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, barRow)) < 60) {
        if (left < 0) left = x;
        right = x;
      }
    // After the quiet zone from the object's left (square on the page here).
    EXPECT_EQ(left, top + qRound(kBarcodeQuietModules * c.zoom));
    EXPECT_NEAR(right + 1, left + width, 1);
    // No bar pixel above or below the object; with text the bars stop 14 design pixels early.
    const int barsEnd = top + qRound(26.0 * (bottom - top) / 40);  // first row under the bars with text
    for (int x = left; x <= right; ++x) {
      EXPECT_GT(qGray(image.pixel(x, top - 1)), 60) << x;
      EXPECT_GT(qGray(image.pixel(x, bottom)), 60) << x;
      if (c.showText) {
        EXPECT_EQ(qGray(image.pixel(x, barsEnd - 1)) < 60, qGray(image.pixel(x, barRow)) < 60) << x;
        EXPECT_GT(qGray(image.pixel(x, barsEnd)), 60) << x;
      }
    }
    EXPECT_LE(DarkBox(image).bottom(), bottom - 1);
    test_support::KeepPicture(image, QString("bar-%1-%2").arg(c.dpi).arg(c.showText));
    EXPECT_GE(DarkBox(image).top(), top);
  }
}

TEST(BarCodeViewTest, PrintsExpressionValues) {
  FakeBuild build;
  ActiveBuild = &build;
  auto printed = [](TrpBarCodeView& view) {
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    view.PrintToStream(out);
    out.seek(0);
    EXPECT_EQ(StreamReadByte(out), 10);
    EXPECT_EQ(StreamReadString(out), "TrpBarCodeView");
    TrpBarCodeView copy;
    copy.InPreparedPage = true;
    copy.LoadFromStream(out);
    return copy.Memo;
  };
  TrpBarCodeView view;
  view.Memo = {"[isbn]"};
  EXPECT_EQ(printed(view), QStringList{"97871111234"});
  EXPECT_EQ(view.Memo, QStringList{"[isbn]"});  // the template keeps its expression
  view.Memo = {"[bad]"};
  EXPECT_EQ(printed(view), QStringList{"0"});
  view.Memo = {"literal"};
  EXPECT_EQ(printed(view), QStringList{"literal"});
  ActiveBuild = nullptr;

  // Data "0" draws background and frame only.
  TrpBarCodeView zero;
  zero.Memo = {"0"};
  zero.SetGeometry(0, 0, 100, 40);
  QImage image = Draw(zero);
  EXPECT_EQ(DarkColumns(image, 10), 0);
}

TEST(BarCodeViewTest, XmlAttributes) {
  TrpBarCodeView view;
  view.Memo = {"a<b"};
  view.Zoom = 2.5;
  EXPECT_EQ(view.XmlAttributes(),
            " Text=\"a&#60;b\" BarType=\"3\" CalcCheckSum=\"1\" Rotation=\"0\" ShowText=\"1\" Zoom=\"2.5\"");
}

TEST(BarCodeViewTest, AnXmlTemplateSaysWhichWindowsDataSetAndFieldTheDataNames) {
  platform::db::MemDataSet readers;
  readers.AddField("读者编号", platform::db::FieldType::String, 20);
  readers.AddField("证.号", platform::db::FieldType::String, 20);
  readers.Open();
  auto* window = platform::ui::Application::Instance().CreateForm<platform::ui::TForm>();
  window->SetName("frmReaders");
  const auto closeWindows = qScopeGuard([] { platform::ui::Application::Reset(); });
  auto* data = new script::TrpDBDataSet;  // the window's, freed with it
  script::PlaceDataSet(*data, window, "rpDBDataSet1");
  data->SetDataSet(&readers);
  TrpReport report;
  report.Owner = window;

  struct Case {
    const char* data;
    const char* dataSet;  // empty: no DataSet or DataField attribute
    const char* dataField;
  };
  const Case cases[] = {
      {"[rpDBDataSet1.\"读者编号\"]", "frmReaders.rpDBDataSet1", "读者编号"},
      {"[frmReaders.rpDBDataSet1.读者编号]", "frmReaders.rpDBDataSet1", "读者编号"},
      {"[rpDBDataSet1.\"证.号\"]", "frmReaders.rpDBDataSet1", "证.号"},
      {"[rpDBDataSet1.书名]", "", ""},  // a field the data set lacks
      {"12345678", "", ""},
  };
  TemplateBuilder b(report);
  TrpPage& page = b.AddPage();
  for (const Case& c : cases) b.Add<TrpBarCodeView>(page, QRect(40, 40, 200, 60)).Memo = QStringList{QString::fromUtf8(c.data)};
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  ASSERT_TRUE(WriteXMLTemplate(report, out));

  // Read back as any XML reader would.
  QXmlStreamReader xml(out.data());
  int i = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("TrpBarCodeView")) continue;
    ASSERT_LT(i, int(std::size(cases)));
    const Case& c = cases[i++];
    const QXmlStreamAttributes a = xml.attributes();
    EXPECT_EQ(a.value("Text").toString(), QString::fromUtf8(c.data));
    EXPECT_EQ(a.hasAttribute("DataSet"), *c.dataSet != 0) << c.data;
    EXPECT_EQ(a.value("DataSet").toString(), QString::fromUtf8(c.dataSet)) << c.data;
    EXPECT_EQ(a.value("DataField").toString(), QString::fromUtf8(c.dataField)) << c.data;
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(i, int(std::size(cases)));
}

TEST(BarCodeViewTest, NumberWiderThanTheBarsIsCutAtTheObject) {
  // Code 128 C packs two digits into eleven modules: the number under it is wider than the bars.
  TrpBarCodeView view;
  view.BarType = bcCode128C;
  view.Memo = QStringList{QString("1234567890").repeated(6)};
  view.SetGeometry(40, 20, 100, 60);
  const QRect ink = DarkBox(Draw(view, {600, 200}));
  ASSERT_FALSE(ink.isEmpty());
  const QRect object(view.Left, view.Top, view.Width + 1, view.Height + 1);
  EXPECT_TRUE(object.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
  EXPECT_GT(ink.bottom(), view.Top + view.Height - 12);  // the number is drawn
}

namespace {

// What PaintUnscaled paints at three pixels per module.
QImage PaintAt(TrpBarCodeView& view, QSize extent) {
  QImage image(extent * 3, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter p(&image);
  p.scale(3, 3);
  // What the bars and the number change on the painter is put back.
  const QPen pen(Qt::green, 2);
  const QBrush brush(Qt::red, Qt::Dense4Pattern);
  p.setPen(pen);
  p.setBrush(brush);
  p.setRenderHint(QPainter::Antialiasing);
  view.PaintUnscaled(p, extent);
  EXPECT_EQ(p.pen(), pen);
  EXPECT_EQ(p.brush(), brush);
  EXPECT_TRUE(p.testRenderHint(QPainter::Antialiasing));
  return image;
}

// A view that never laid out, holding the generator as `laidOut` left it: it paints by
// encoding the data afresh.
QImage PaintFresh(const TrpBarCodeView& laidOut, QSize extent) {
  TrpBarCodeView fresh;
  fresh.ShowText = laidOut.ShowText;
  fresh.Rotation = laidOut.Rotation;
  fresh.Barcode = laidOut.Barcode;
  return PaintAt(fresh, extent);
}

}  // namespace

// LayOut's encoding is painted again only while the generator still holds what it encoded,
// including symbologies whose encoding rewrites the text.
TEST(BarCodeViewTest, LaidOutBarsPaintAsEncodedAfresh) {
  struct Case {
    int type;
    QString data;
    double rotation;
  };
  const Case cases[] = {
      {bcCode39, "TS000123", 0},          {bcCodeEAN13, "978711112345", 0},  // check digit added
      {bcCodeEAN13, " 9787111123453 ", 90}, {bcCodeUPC_Supp2, "7", 0},       // padded
      {bcCode128B, "ab-12", 180},          {bcCode_2_5_interleaved, "12345", 270},
      {bcCodePostNet, "12345", 0},         {bcCodeCodabar, "A123B", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("type %1 data '%2'").arg(c.type).arg(c.data).toStdString());
    TrpBarCodeView view;
    view.SetGeometry(0, 0, 200, 60);
    view.BarType = c.type;
    view.Rotation = c.rotation;
    view.Memo = {c.data};
    QSize extent;
    ASSERT_TRUE(view.LayOut(&extent));
    EXPECT_EQ(PaintAt(view, extent), PaintFresh(view, extent));
  }

  // Another text set after the layout is encoded, not the laid-out pattern painted.
  TrpBarCodeView view;
  view.SetGeometry(0, 0, 200, 60);
  view.Memo = {"AAAA"};
  QSize extent;
  ASSERT_TRUE(view.LayOut(&extent));
  const QImage before = PaintAt(view, extent);
  view.Barcode.SetText("ZZZZ");
  const QImage after = PaintAt(view, extent);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, PaintFresh(view, extent));
}

// The number spills exactly when its shaped width passes the room, whatever its characters.
TEST(BarCodeViewTest, TheNumberSpillsPastItsRoomByItsMeasuredWidth) {
  for (const QString& text : {QString("TS000123"), QString("0"), QString("AB-12 x/W"), QString("ii WW"),
                              QString::fromUtf8("书12"), QString("A\tB")}) {
    TrpBarCodeView view;
    view.Barcode.SetText(text);
    const int width = QFontMetrics(TrpBarCodeView::NumberFont()).horizontalAdvance(text);
    EXPECT_FALSE(view.NumberSpills(QSize(width, 60))) << text.toStdString();
    EXPECT_TRUE(view.NumberSpills(QSize(width - 1, 60))) << text.toStdString();
    view.Rotation = 90;
    EXPECT_TRUE(view.NumberSpills(QSize(200, width - 1))) << text.toStdString();
  }
}

TEST(BarCodeViewTest, ADamagedZoomOrTurnReadsAsTheDefaultAndDraws) {
  // Zoom and turn as a damaged record may hold them: not a number, infinite, vast, negative.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double zoom, rotation;
    double zoomRead, rotationRead;
  } cases[] = {{nan, nan, 1, 0}, {inf, -inf, 1, 0}, {1e300, 450, 100, 90}, {-2, 90, 1, 90}, {1.5, 270, 1.5, 270}};
  const int savedVersion = StreamVersion;
  StreamVersion = 25;
  for (const Case& c : cases) {
    TrpBarCodeView view;
    view.SetGeometry(10, 10, 300, 120);
    view.Zoom = c.zoom;
    view.Rotation = c.rotation;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    view.SaveToStream(out);
    TrpBarCodeView read;
    QBuffer in(&out.buffer());
    in.open(QIODevice::ReadOnly);
    read.LoadFromStream(in);
    EXPECT_EQ(read.Zoom, c.zoomRead) << c.zoom;
    EXPECT_EQ(read.Rotation, c.rotationRead) << c.rotation;
    Draw(read);
  }
  StreamVersion = savedVersion;
}
