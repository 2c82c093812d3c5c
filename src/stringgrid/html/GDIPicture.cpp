/*
 * Keeps a picture as its encoded bytes and decodes them anew through TGPImage whenever it is
 * measured or drawn. Loading or assigning replaces data_, settles empty_ and then has MeasureImage
 * cache the width and height; ReadData stores the bytes without measuring. Draw needs just data_
 * and empty_, so it does not depend on a measured size.
 */
#include "stringgrid/html/GDIPicture.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include "stringgrid/html/ProGDIP.h"

namespace stringgrid {

namespace {
// The data opened for the image layer.
void OpenData(const QByteArray& data, TGPImage& image) {
  // QBuffer wants a pointer to a non-const array, so it gets a copy; the bytes stay shared because
  // nothing writes to them.
  QByteArray copy = data;
  QBuffer stream(&copy);
  stream.open(QIODevice::ReadOnly);
  image.CreateFromStream(&stream, false);
}
}  // namespace

QImage KeyColourTransparent(const QImage& picture) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  if (out.isNull()) return out;
  // Taken before the loop, since the pixel at 0,0 is the first one cleared. The comparison
  // includes alpha.
  const QRgb key = out.pixel(0, 0);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if (line[x] == key) line[x] = 0;
  }
  return out;
}

void TGDIPPicture::Assign(const TPersistent* source) {
  empty_ = true;
  if (!source) {
    data_.clear();
    Changed();
    if (OnClear) OnClear(this);
    return;
  }
  if (const auto* o = dynamic_cast<const TGDIPPicture*>(source)) {
    data_ = o->data_;
    // Copying a picture that holds no bytes leaves this one empty too.
    empty_ = data_.isEmpty();
    Changed();
  } else if (const auto* g = dynamic_cast<const TGraphic*>(source)) {
    data_ = g->WriteData();
    empty_ = data_.isEmpty();
    Changed();
  } else {
    return;
  }
  MeasureImage();
}

void TGDIPPicture::AssignBitmap(const QImage& bitmap) {
  empty_ = true;
  data_.clear();
  QBuffer out(&data_);
  out.open(QIODevice::WriteOnly);
  // A null bitmap, or one the BMP writer refuses, leaves the picture empty.
  if (!bitmap.isNull() && bitmap.save(&out, "BMP")) empty_ = false;
  Changed();
  MeasureImage();
}

void TGDIPPicture::LoadFromFile(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) {
    empty_ = true;
    return;
  }
  data_ = f.readAll();
  empty_ = false;
  if (OnClear) OnClear(this);
  MeasureImage();
  Changed();
}

void TGDIPPicture::LoadFromStream(QIODevice* stream) {
  if (!stream) return;
  data_ = stream->readAll();
  empty_ = false;
  MeasureImage();
  Changed();
}

void TGDIPPicture::SaveToStream(QIODevice* stream) const {
  if (stream) stream->write(data_);
}

void TGDIPPicture::ReadData(const QByteArray& bytes) {
  data_ = bytes;
  empty_ = false;
}

bool TGDIPPicture::MeasureImage() {
  // Returning false keeps the width and height measured last. Bytes that cannot be decoded measure
  // as 0 by 0.
  if (empty_ || data_.isEmpty()) return false;
  TGPImage image;
  OpenData(data_, image);
  width_ = image.PixelWidth();
  height_ = image.PixelHeight();
  return true;
}

void TGDIPPicture::Draw(QPainter& canvas, const QRect& rect) const {
  if (empty_ || data_.isEmpty()) return;
  TGPImage image;
  OpenData(data_, image);
  if (image.Native().isNull()) return;
  if (image.ImageFormat() == 2) {
    // A bitmap keeps its size; the colour of its top-left pixel shows through.
    canvas.drawImage(rect.topLeft(), KeyColourTransparent(image.Native()));
    return;
  }
  TGPGraphics graphics;
  graphics.CreateForDC(&canvas);
  graphics.DrawImageInRect(&image, rect.left(), rect.top(), rect.width(), rect.height());
}

}  // namespace stringgrid
