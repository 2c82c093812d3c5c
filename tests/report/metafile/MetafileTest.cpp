// Metafile pictures: a Windows metafile and an enhanced metafile, each a black rectangle, drawn
// by a picture object; damaged data draws nothing and does not fail.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QtEndian>

#include "report/EngineState.h"
#include "report/PictureView.h"
#include "report/metafile/Metafile.h"

using namespace report;

namespace {

struct Bytes {
  QByteArray d;
  Bytes& w16(int v) {
    char b[2];
    qToLittleEndian<qint16>(static_cast<qint16>(v), b);
    d.append(b, 2);
    return *this;
  }
  Bytes& w32(qint64 v) {
    char b[4];
    qToLittleEndian<quint32>(static_cast<quint32>(v), b);
    d.append(b, 4);
    return *this;
  }
};

// A placeable Windows metafile 1000 x 500 units (one inch is 1000) filled by a black rectangle.
QByteArray BlackWmf() {
  Bytes records;
  records.w32(5).w16(0x020B).w16(0).w16(0);                             // window origin
  records.w32(5).w16(0x020C).w16(500).w16(1000);                        // window extent
  records.w32(7).w16(0x02FC).w16(0).w32(0).w16(0);                      // solid black brush
  records.w32(4).w16(0x012D).w16(0);                                    // select it
  records.w32(7).w16(0x041B).w16(500).w16(1000).w16(0).w16(0);          // rectangle
  records.w32(3).w16(0);                                                // end
  Bytes header;
  header.w16(1).w16(9).w16(0x0300).w32((18 + records.d.size()) / 2).w16(1).w32(7).w16(0);
  Bytes placeable;
  placeable.w32(0x9AC6CDD7).w16(0).w16(0).w16(0).w16(1000).w16(500).w16(1000).w32(0);
  quint16 sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= qFromLittleEndian<quint16>(placeable.d.constData() + 2 * i);
  placeable.w16(sum);
  return placeable.d + header.d + records.d;
}

// An enhanced metafile 100 x 50 pixels filled by a black rectangle.
QByteArray BlackEmf() {
  Bytes body;
  body.w32(39).w32(24).w32(1).w32(0).w32(0).w32(0);  // brush 1: solid black
  body.w32(37).w32(12).w32(1);                       // select it
  body.w32(43).w32(24).w32(0).w32(0).w32(100).w32(50);  // rectangle
  body.w32(14).w32(20).w32(0).w32(16).w32(20);        // end
  Bytes head;
  const int total = 88 + body.d.size();
  head.w32(1).w32(88).w32(0).w32(0).w32(99).w32(49).w32(0).w32(0).w32(2646).w32(1323);
  head.w32(0x464D4520).w32(0x10000).w32(total).w32(5).w16(2).w16(0).w32(0).w32(0).w32(0);
  head.w32(1024).w32(768).w32(320).w32(240);
  return head.d + body.d;
}

// Share of dark pixels in the middle of a picture object drawn at 1:1.
double DarkShare(const QByteArray& metafile) {
  TrpPictureView view;
  view.SetGeometry(0, 0, 200, 100);
  view.Picture = TrpGraphic{TrpGraphic::Metafile, metafile};
  EngineMode = 1;
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    view.DrawToCanvas(p);
  }
  int dark = 0, all = 0;
  for (int y = 30; y < 70; ++y)
    for (int x = 20; x < 180; ++x, ++all) dark += qGray(image.pixel(x, y)) < 80;
  return double(dark) / all;
}

}  // namespace

TEST(MetafileTest, WindowsAndEnhancedMetafilesAreDrawn) {
  InstallMetafileRenderer();
  for (const QByteArray& m : {BlackWmf(), BlackEmf()}) {
    EXPECT_TRUE(MetafileToSvg(m).contains("<svg")) << m.left(4).toHex().toStdString();
    EXPECT_GT(DarkShare(m), 0.9) << m.left(4).toHex().toStdString();
  }
  QByteArray damaged = BlackEmf().left(60);
  EXPECT_EQ(DarkShare(damaged), 0);
  EXPECT_EQ(DarkShare("not a metafile at all"), 0);
  SetMetafileRenderer(nullptr);
  EXPECT_EQ(DarkShare(BlackWmf()), 0);
}
