// Pictures named in cell markup, the picture container and cache, the office hint's picture
// and its hint information.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "stringgrid/html/GDIPicture.h"
#include "stringgrid/html/PictureContainer.h"
#include "stringgrid/html/ProGDIP.h"
#include "stringgrid/hints/ProHintInfo.h"

using namespace stringgrid;

namespace {

// A GIF whose logical screen is one pixel, with one frame per colour index (0 red, 1 green,
// 2 blue), each a graphic control extension followed by its image descriptor.
QByteArray ThreeFrameGif() {
  QByteArray d("GIF89a");
  d.append("\x01\x00\x01\x00\x81\x00\x00", 7);
  d.append("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
  for (int idx = 0; idx < 3; ++idx) {
    d.append("\x21\xf9\x04\x00\x00\x00\x00\x00", 8);
    d.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    // Three-bit codes: clear, the pixel's index, end.
    const int codes = 4 | (idx << 3) | (5 << 6);
    d.append('\x02');
    d.append('\x02');
    d.append(char(codes & 0xFF));
    d.append(char(codes >> 8));
    d.append('\x00');
  }
  d.append('\x3b');
  return d;
}

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  image.save(&out, format);
  return bytes;
}

QImage Solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

}  // namespace

TEST(HtmlPicture, ShowsTheChosenGifFrameAndKeepsItsBytes) {
  const QByteArray gif = ThreeFrameGif();
  THTMLPicture pic;
  int frameChanges = 0, changes = 0;
  pic.OnFrameChange = [&](THTMLPicture*) { ++frameChanges; };
  pic.OnChange = [&](TGraphic*) { ++changes; };
  // On an empty picture the frame is only stored.
  pic.SetFrame(2);
  EXPECT_EQ(frameChanges, 0);
  EXPECT_TRUE(pic.Empty());
  QBuffer in;
  in.setData(gif);
  in.open(QIODevice::ReadOnly);
  pic.LoadFromStream(&in);
  EXPECT_EQ(changes, 1);
  ASSERT_FALSE(pic.Empty());
  EXPECT_TRUE(pic.IsGifData());
  EXPECT_EQ(pic.CountGifFrames(), 3);
  EXPECT_EQ(pic.Image().pixelColor(0, 0), QColor(0, 255, 0));
  pic.SetFrame(3);
  EXPECT_EQ(frameChanges, 1);
  EXPECT_EQ(pic.Image().pixelColor(0, 0), QColor(0, 0, 255));
  EXPECT_EQ(pic.FrameRect(), QRect(0, 0, 1, 1));
  EXPECT_EQ(pic.DisplayWidth(), 1);
  EXPECT_EQ(pic.DisplayHeight(), 1);
  QBuffer saved;
  saved.open(QIODevice::WriteOnly);
  pic.SaveToStream(&saved);
  EXPECT_EQ(saved.data(), gif);

  // A picture of another format has no frames and is drawn whole; stretched when asked.
  THTMLPicture png;
  png.ReadData(Encoded(Solid(4, 3, Qt::red), "PNG"));
  EXPECT_EQ(png.CountGifFrames(), -1);
  EXPECT_EQ(QSize(png.Width(), png.Height()), QSize(4, 3));
  QImage canvas = Solid(20, 20, Qt::white);
  {
    QPainter p(&canvas);
    png.Draw(p, QRect(2, 2, 10, 10));
    png.Stretch = true;
    png.Draw(p, QRect(12, 12, 8, 8));
  }
  EXPECT_EQ(canvas.pixelColor(5, 4), QColor(Qt::red));
  EXPECT_EQ(canvas.pixelColor(7, 7), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(19, 19), QColor(Qt::red));

  // Assignment copies bytes, frame and stretch.
  THTMLPicture copy;
  copy.Assign(&pic);
  EXPECT_EQ(copy.Frame(), 3);
  EXPECT_EQ(copy.Image().pixelColor(0, 0), QColor(0, 0, 255));
}

TEST(HtmlPicture, BadDataAndLocations) {
  THTMLPicture pic;
  QBuffer in;
  in.setData("not a picture at all");
  in.open(QIODevice::ReadOnly);
  EXPECT_THROW(pic.LoadFromStream(&in), EPictureError);
  pic.LoadFromStream(nullptr);
  // A file that cannot be read leaves the picture empty without an error.
  THTMLPicture file;
  EXPECT_NO_THROW(file.LoadFromFile("/nonexistent/picture.png"));
  EXPECT_TRUE(file.Empty());
  QTemporaryDir dir;
  const QString path = dir.filePath("bad.png");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("garbage");
  f.close();
  EXPECT_NO_THROW(file.LoadFromFile(path));
  EXPECT_TRUE(file.Empty());
  // Locations: a file loads, a missing resource and a web address stay empty.
  const QString good = dir.filePath("good.png");
  ASSERT_TRUE(Solid(2, 2, Qt::blue).save(good));
  THTMLPicture loc;
  loc.LoadFromLocation("file://" + good);
  EXPECT_FALSE(loc.Empty());
  EXPECT_EQ(loc.Location(), "file://" + good);
  THTMLPicture res;
  res.LoadFromLocation("RES://NOSUCHPICTURE");
  EXPECT_TRUE(res.Empty());
  THTMLPicture web;
  web.Asynch = false;
  web.LoadFromLocation("http://example.invalid/a.png");
  EXPECT_TRUE(web.Empty());
  EXPECT_EQ(web.PendingLocation(), "http://example.invalid/a.png");
  EXPECT_FALSE(web.DownloadBusy());
}

TEST(PictureContainer, FindsByNameRegardlessOfCaseAndTheCacheExactly) {
  TPictureContainer box;
  TPictureItem* item = box.Items()->Add();
  item->Name = "Logo";
  item->Picture().ReadData(Encoded(Solid(3, 3, Qt::green), "PNG"));
  EXPECT_EQ(box.Items()->Owner(), &box);
  EXPECT_EQ(box.FindPicture("LOGO"), &item->Picture());
  EXPECT_EQ(box.FindPicture("other"), nullptr);
  box.SetVersion("9");
  EXPECT_EQ(box.Version(), "1.0.0.0");
  TPictureItem other;
  other.Assign(item);
  EXPECT_EQ(other.Name, "Logo");
  EXPECT_EQ(other.Picture().WriteData(), item->Picture().WriteData());

  THTMLPictureCache cache;
  THTMLPicture* p = cache.AddPicture();
  p->Asynch = false;
  p->LoadFromLocation("http://a/b.png");
  EXPECT_EQ(cache.FindPicture("http://a/b.png"), p);
  EXPECT_EQ(cache.FindPicture("HTTP://A/B.PNG"), nullptr);
  cache.ClearPictures();
  EXPECT_EQ(cache.Count(), 0);
}

TEST(GdiPicture, ScalesOtherFormatsAndKeepsBitmapsWithTheirBackgroundClear) {
  QTemporaryDir dir;
  const QString png = dir.filePath("p.png");
  ASSERT_TRUE(Solid(5, 4, Qt::red).save(png));
  TGDIPPicture pic;
  int clears = 0, changes = 0;
  pic.OnClear = [&](TGDIPPicture*) { ++clears; };
  pic.OnChange = [&](TGraphic*) { ++changes; };
  pic.LoadFromFile(png);
  EXPECT_EQ(QSize(pic.Width(), pic.Height()), QSize(5, 4));
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(changes, 1);
  QImage canvas = Solid(30, 30, Qt::white);
  {
    QPainter p(&canvas);
    pic.Draw(p, QRect(0, 0, 20, 20));
  }
  EXPECT_EQ(canvas.pixelColor(18, 18), QColor(Qt::red));

  // A bitmap draws at its own size; its top-left colour lets the canvas show.
  QImage bmp = Solid(6, 6, Qt::green);
  bmp.setPixelColor(3, 3, Qt::blue);
  TGDIPPicture b;
  b.AssignBitmap(bmp);
  EXPECT_EQ(b.Width(), 6);
  QImage c2 = Solid(30, 30, Qt::white);
  {
    QPainter p(&c2);
    b.Draw(p, QRect(10, 10, 20, 20));
  }
  EXPECT_EQ(c2.pixelColor(13, 13), QColor(Qt::blue));
  EXPECT_EQ(c2.pixelColor(11, 11), QColor(Qt::white));
  EXPECT_EQ(c2.pixelColor(20, 20), QColor(Qt::white));

  // Nil: OnChange, then OnClear; the size stays as it was.
  pic.Assign(nullptr);
  EXPECT_TRUE(pic.Empty());
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(clears, 2);
  EXPECT_EQ(pic.Width(), 5);
  // Bytes read with no content draw nothing.
  TGDIPPicture none;
  none.ReadData(QByteArray());
  QImage c3 = Solid(4, 4, Qt::white);
  {
    QPainter p(&c3);
    none.Draw(p, QRect(0, 0, 4, 4));
  }
  EXPECT_EQ(c3.pixelColor(1, 1), QColor(Qt::white));
}

TEST(OfficeHintInfo, CopiesOnlyFromItsOwnKind) {
  TProHintInfo a;
  a.Title = "标题";
  a.Notes = QStringList{"one", "two"};
  a.ShowHelp = true;
  a.Picture().LoadFromStream(nullptr);
  QByteArray bytes = Encoded(Solid(2, 2, Qt::red), "PNG");
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  a.Picture().LoadFromStream(&in);
  TProHintInfo b;
  b.Assign(&a);
  a.Notes << "three";
  EXPECT_EQ(b.Title, "标题");
  EXPECT_EQ(b.Notes, (QStringList{"one", "two"}));
  EXPECT_TRUE(b.ShowHelp);
  EXPECT_EQ(b.Picture().WriteData(), bytes);
  TGDIPPicture stranger;
  b.Assign(&stranger);
  EXPECT_EQ(b.Title, "标题");
  EXPECT_EQ(b.Picture().WriteData(), bytes);
}

TEST(HtmlPicture, RemoteLocationsAreOfferedThenReportedAsNotFetched) {
  for (const bool cancel : {false, true}) {
    THTMLPicture web;
    QStringList seen;
    web.OnDownLoadCancel = [&](THTMLPicture*, bool& c) {
      seen << "cancel?";
      c = cancel;
    };
    web.OnDownLoadError = [&](THTMLPicture*, const QString& err) { seen << err; };
    web.OnDownLoadComplete = [&](THTMLPicture*) { seen << "complete"; };
    web.OnDownLoadProgress = [&](THTMLPicture*, unsigned, unsigned) { seen << "progress"; };
    web.LoadFromLocation("http://example.invalid/a.png");
    EXPECT_EQ(web.DownloadBusy(), !cancel);
    if (!cancel) EXPECT_TRUE(QTest::qWaitFor([&] { return !web.DownloadBusy(); }, 10000));
    const QStringList want = cancel ? QStringList{"cancel?"}
                                    : QStringList{"cancel?", "无法下载远程图片：http://example.invalid/a.png"};
    EXPECT_EQ(seen, want) << cancel;
    EXPECT_TRUE(web.Empty());
    EXPECT_EQ(web.PendingLocation(), cancel ? "" : "http://example.invalid/a.png");
  }
  // A picture dropped while its fetch is under way takes the fetch with it.
  auto gone = std::make_unique<THTMLPicture>();
  bool reported = false;
  gone->OnDownLoadError = [&](THTMLPicture*, const QString&) { reported = true; };
  gone->LoadFromLocation("http://example.invalid/b.png");
  gone.reset();
  // The picture waits for its fetch on the way out, so a stray report would already be queued.
  QCoreApplication::processEvents();
  EXPECT_FALSE(reported);
}

TEST(HtmlPicture, DecodeDataRebuildsFromTheKeptBytes) {
  THTMLPicture pic;
  pic.ReadData(ThreeFrameGif());
  EXPECT_EQ(pic.Image().pixelColor(0, 0), QColor(255, 0, 0));
  // Reading the data again at another frame picks that frame without new bytes.
  pic.SetFrame(2);
  pic.DecodeData();
  EXPECT_EQ(pic.Image().pixelColor(0, 0), QColor(0, 255, 0));
  THTMLPicture broken;
  EXPECT_THROW(broken.ReadData("GIF89a but nothing more"), EPictureError);
  EXPECT_THROW(broken.DecodeData(), EPictureError);
  EXPECT_EQ(broken.DisplayHeight(), 0);
  EXPECT_EQ(broken.DisplayWidth(), 0);
  // No program resource of that name: nothing changes.
  broken.LoadFromRCData("NOSUCHPICTURE");
  EXPECT_EQ(broken.Image().isNull(), true);

  THTMLPictureCache cache;
  THTMLPicture* first = cache.AddPicture();
  THTMLPicture* second = cache.AddPicture();
  EXPECT_EQ(cache.GetPicture(0), first);
  EXPECT_EQ(cache.GetPicture(1), second);
  EXPECT_EQ(cache.GetPicture(2), nullptr);
  EXPECT_EQ(cache.GetPicture(-1), nullptr);
}

TEST(GdiImageLayer, FormatsSizesAndStatuses) {
  struct Case {
    const char* format;
    int code;
  };
  const Case cases[] = {{"PNG", 6}, {"BMP", 2}, {"JPEG", 5}, {"GIF", 7}, {"ICO", 10}};
  for (const Case& c : cases) {
    QByteArray bytes = c.code == 7 ? ThreeFrameGif() : Encoded(Solid(7, 5, Qt::red), c.format);
    if (bytes.isEmpty()) continue;  // no writer for the format here
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TGPImage img;
    img.CreateFromStream(&in);
    EXPECT_EQ(img.ImageFormat(), c.code) << c.format;
    EXPECT_EQ(img.LastStatus(), 0) << c.format;
    EXPECT_EQ(img.PixelWidth(), c.code == 7 ? 1 : 7) << c.format;
    EXPECT_EQ(img.PixelHeight(), c.code == 7 ? 1 : 5) << c.format;
  }
  // Unreadable bytes: no size, a status kept, never thrown.
  QByteArray junk("junk");
  QBuffer in(&junk);
  in.open(QIODevice::ReadOnly);
  TGPImage bad;
  bad.CreateFromStream(&in, true);
  EXPECT_EQ(bad.ImageFormat(), 0);
  EXPECT_NE(bad.LastStatus(), 0);
  EXPECT_EQ(bad.PixelWidth(), 0);
  EXPECT_EQ(bad.PixelHeight(), 0);
  const int kept = bad.LastStatus();
  bad.RecordStatus(0);  // a success does not wipe the failure
  EXPECT_EQ(bad.LastStatus(), kept);

  // The drawing surface stretches the image into the rectangle.
  QByteArray red = Encoded(Solid(2, 2, Qt::red), "PNG");
  QBuffer rin(&red);
  rin.open(QIODevice::ReadOnly);
  TGPImage img;
  img.CreateFromStream(&rin);
  QImage canvas = Solid(20, 20, Qt::white);
  TGPGraphics g;
  {
    QPainter p(&canvas);
    g.CreateForDC(&p);
    EXPECT_EQ(g.LastStatus(), 0);
    g.DrawImageInRect(&img, 5, 5, 10, 10);
    g.DrawImageInRect(nullptr, 0, 0, 4, 4);
  }
  EXPECT_NE(g.LastStatus(), 0);
  EXPECT_EQ(canvas.pixelColor(14, 14), QColor(Qt::red));
  EXPECT_EQ(canvas.pixelColor(4, 4), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(15, 15), QColor(Qt::white));
  TGPGraphics closed;
  closed.CreateForDC(nullptr);
  EXPECT_NE(closed.LastStatus(), 0);
}

TEST(GdiPicture, MeasureImageLearnsTheSizeOfReadBytes) {
  TGDIPPicture pic;
  EXPECT_FALSE(pic.MeasureImage());
  pic.ReadData(Encoded(Solid(9, 4, Qt::blue), "PNG"));
  EXPECT_EQ(pic.Width(), 0);  // bytes read raw: no size yet
  EXPECT_TRUE(pic.MeasureImage());
  EXPECT_EQ(QSize(pic.Width(), pic.Height()), QSize(9, 4));
  TGDIPPicture none;
  none.ReadData(QByteArray());
  EXPECT_FALSE(none.MeasureImage());
}
