#pragma once
// Unit ProGDIP: a small image and drawing-surface layer that reads any picture format the
// platform's image readers know (PNG, JPEG, GIF, TIFF, BMP, icons) and draws it into a rectangle.
#include <QImage>
#include <QString>

class QIODevice;
class QPainter;

namespace stringgrid {

// Objects of the layer keep the last failure they met instead of reporting it.
class TGdiplusBase {
 public:
  virtual ~TGdiplusBase() = default;
  int LastStatus() const { return lastStatus_; }

 protected:
  // Keeps the last status that was not 0.
  void RecordStatus(int status);
  int lastStatus_ = 0;
};

class TGPImage : public TGdiplusBase {
 public:
  // Reads the whole stream; an unreadable one leaves a null image and a non-zero status.
  void CreateFromStream(QIODevice* stream, bool useICM = false);
  int PixelWidth();
  int PixelHeight();
  // 1 memory bitmap, 2 BMP, 3 EMF, 4 WMF, 5 JPEG, 6 PNG, 7 GIF, 8 TIFF, 9 EXIF, 10 icon; 0 other.
  int ImageFormat() const { return format_; }
  const QImage& Native() const { return image_; }
  using TGdiplusBase::RecordStatus;

 private:
  QImage image_;
  int format_ = 0;
};

class TGPGraphics : public TGdiplusBase {
 public:
  void CreateForDC(QPainter* canvas);
  void DrawImageInRect(const TGPImage* image, int x, int y, int width, int height);
  using TGdiplusBase::RecordStatus;

 private:
  QPainter* canvas_ = nullptr;
};

}  // namespace stringgrid
