// The wide lists' locale order and 8-bit view, wide buffers, and the grid's small support
// objects: the file picture, the drag image and the drop arrows.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/text/Gbk.h"
#include "stringgrid/ProObj.h"
#include "stringgrid/controls/PsgUni.h"

using namespace stringgrid;

TEST(SupportObjects, WideListLocaleOrderAndAnsiView) {
  // 刘 sorts after 曹 by pinyin (liu, cao), although its code point is the lower one, so a plain
  // comparison of code points would fail here.
  EXPECT_GT(CompareWideText("刘", "曹", 0x0804), 0);
  EXPECT_LT(CompareWideText("埃", "曹", 0x0804), 0);
  EXPECT_EQ(CompareWideText("Book", "bOOK", 0x0409), 0);
  struct Case {
    LCID locale;
    int codePage;
  } cases[] = {{0x0804, 936}, {0x0404, 950}, {0x0409, 1252}};
  for (const Case& c : cases) EXPECT_EQ(CodePageFromLocale(c.locale), c.codePage) << c.locale;

  TWideStrings w;
  w.SetLocale(0x0804);
  w.Add("图书Alpha");
  w.Add("读者");
  // The lookup ignores case, as the comparison above does.
  EXPECT_EQ(w.IndexOf("图书ALPHA"), 0);
  EXPECT_EQ(w.AnsiStrings().Get(1), platform::text::ToGbk("读者"));
  // This replaces both earlier lines, so the count stays at 2 instead of growing to 4.
  w.SetAnsiStrings({platform::text::ToGbk("流通"), QByteArray("abc")});
  EXPECT_EQ(w.Count(), 2);
  EXPECT_EQ(w.Get(0), "流通");
  w.AnsiStrings().Insert(1, platform::text::ToGbk("期刊"));
  EXPECT_EQ(w.Get(1), "期刊");

  char16_t* text = w.GetTextBuffer();
  // Each line in the buffer ends with CR LF, the last one included: 4 + 4 + 5 makes 13 characters.
  // Reading it back must not turn the final break into an extra empty line.
  EXPECT_EQ(StrLenW(text), static_cast<size_t>(QString("流通\r\n期刊\r\nabc\r\n").size()));
  char16_t* copy = StrNewW(text);
  TWideStrings back;
  back.SetTextBuffer(copy);
  EXPECT_TRUE(back.Equals(w));
  // Both buffers belong to the caller, who releases each of them separately.
  StrDisposeW(text);
  StrDisposeW(copy);
  EXPECT_EQ(StrNewW(nullptr), nullptr);
}

TEST(SupportObjects, FilePicture) {
  QTemporaryDir dir;
  const QString good = dir.filePath("p.png"), bad = dir.filePath("broken.png");
  QImage img(8, 6, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(good));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  f.close();

  TFilePicture pic;
  pic.SetFilename(good);
  EXPECT_EQ(QSize(pic.Width(), pic.Height()), QSize(8, 6));
  // A failed load still takes over the new file name but keeps the picture loaded before, so name
  // and picture can disagree after the exception.
  EXPECT_THROW(pic.SetFilename(bad), std::runtime_error);
  EXPECT_EQ(pic.Filename(), bad);
  EXPECT_EQ(QSize(pic.Width(), pic.Height()), QSize(8, 6));
  pic.SetFilename(good);
  QImage canvas(40, 40, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the canvas before the pixels
    // are read.
    QPainter p(&canvas);
    pic.Draw(p, QRect(10, 10, 20, 20));
    TFilePicture empty;
    empty.Draw(p, QRect(0, 0, 5, 5));
  }
  // Pixel 29 is the last one inside the target rectangle. Drawn at its own 8 by 6 size the picture
  // would end at 17, 15, so red here proves that it is stretched.
  EXPECT_EQ(canvas.pixelColor(29, 29), QColor(Qt::red));
  EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::white));
}

TEST(SupportObjects, DragImageAndArrows) {
  QWidget host;
  host.resize(200, 100);
  TPopupButton button(&host);
  button.GradFrom = 0x0000FF;  // red
  button.Flat = true;
  button.Caption = "题名";
  button.resize(80, 24);
  const QImage shot = button.grab().toImage();
  EXPECT_EQ(shot.pixelColor(3, 20), QColor(255, 0, 0));

  // Each direction has one point on the arrow and one beside it, which tells the shaped mask from
  // a full rectangle.
  struct Case {
    int direction;
    QPoint inside, outside;
  } cases[] = {{0, {5, 3}, {0, 0}}, {1, {5, 6}, {0, 8}}, {2, {6, 5}, {0, 0}}, {3, {2, 5}, {0, 0}}};
  for (const Case& c : cases) {
    TArrowWindow arrow(&host, c.direction);
    EXPECT_TRUE(arrow.mask().contains(c.inside)) << c.direction;
    EXPECT_FALSE(arrow.mask().contains(c.outside)) << c.direction;
    EXPECT_FALSE(arrow.isVisible());
  }
}

TEST(SupportObjects, FileStringListReadsLineByLine) {
  TFileStringList empty;
  EXPECT_TRUE(empty.Eof());
  EXPECT_EQ(empty.ReadLn(), QString());
  TFileStringList lines;
  lines << "第一行" << "" << "third";
  QStringList read;
  while (!lines.Eof()) read << lines.ReadLn();
  // A blank line reads the same as the end of the list, so a loop has to ask Eof and not stop at
  // the first empty result.
  EXPECT_EQ(read, QStringList({"第一行", "", "third"}));
  EXPECT_EQ(lines.ReadLn(), QString());  // past the end stays empty
  lines.Reset();
  EXPECT_EQ(lines.ReadLn(), "第一行");
}
