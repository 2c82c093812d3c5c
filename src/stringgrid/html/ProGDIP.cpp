/*
 * Decodes a stream into a QImage with Qt's reader and draws it through a QPainter it borrows.
 * Nothing is thrown: failures are kept as status codes for the caller to ask for. CreateFromStream
 * has to run before sizes or drawing mean anything, and CreateForDC before DrawImageInRect.
 */
#include "stringgrid/html/ProGDIP.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace stringgrid {

namespace {
constexpr int kInvalidParameter = 2, kUnknownImageFormat = 13, kObjectBusy = 4;

int FormatCode(const QByteArray& format) {
  const QByteArray f = format.toLower();
  if (f == "bmp") return 2;
  if (f == "jpeg" || f == "jpg") return 5;
  if (f == "png") return 6;
  if (f == "gif") return 7;
  if (f == "tif" || f == "tiff") return 8;
  if (f == "ico" || f == "cur") return 10;
  return 0;
}
}  // namespace

void TGdiplusBase::RecordStatus(int status) {
  // A success does not erase an earlier failure, so one check after several calls is enough.
  if (status != 0) lastStatus_ = status;
}

void TGPImage::CreateFromStream(QIODevice* stream, bool) {
  image_ = QImage();
  format_ = 0;
  if (!stream) {
    RecordStatus(kInvalidParameter);
    return;
  }
  // Read into memory so that the reader works on a seekable buffer whatever the source is.
  QByteArray bytes = stream->readAll();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Asked before the pixels are read, so format_ can be known even when decoding fails.
  format_ = FormatCode(reader.format());
  if (!reader.read(&image_)) RecordStatus(kUnknownImageFormat);
}

int TGPImage::PixelWidth() {
  if (image_.isNull()) {
    RecordStatus(kInvalidParameter);
    return 0;
  }
  return image_.width();
}

int TGPImage::PixelHeight() {
  if (image_.isNull()) {
    RecordStatus(kInvalidParameter);
    return 0;
  }
  return image_.height();
}

void TGPGraphics::CreateForDC(QPainter* canvas) {
  canvas_ = canvas;
  RecordStatus(canvas && canvas->isActive() ? 0 : kObjectBusy);
}

void TGPGraphics::DrawImageInRect(const TGPImage* image, int x, int y, int width, int height) {
  if (!canvas_ || !image || image->Native().isNull()) {
    RecordStatus(kInvalidParameter);
    return;
  }
  canvas_->drawImage(QRectF(float(x), float(y), float(width), float(height)), image->Native());
}

}  // namespace stringgrid
