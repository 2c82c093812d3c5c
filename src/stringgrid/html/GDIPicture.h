#pragma once
// Unit GDIPicture: TGDIPPicture, a picture that keeps a file's bytes and draws them in any
// format the image layer reads: BMP at its own size with its background colour transparent,
// the others stretched into the target rectangle. The office hint's picture.
#include <QImage>

#include "stringgrid/ProGraphic.h"

namespace stringgrid {

// The picture with every pixel of its top-left colour made transparent.
QImage KeyColourTransparent(const QImage& picture);

class TGDIPPicture : public TGraphic {
 public:
  // Null: the data goes and OnChange then OnClear fire. Another TGDIPPicture: its bytes.
  // Another picture: its bytes as they were loaded.
  void Assign(const TPersistent* source) override;
  // A platform bitmap: kept in its file form.
  void AssignBitmap(const QImage& bitmap);
  void Draw(QPainter& canvas, const QRect& rect) const override;
  bool Empty() const override { return empty_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void LoadFromFile(const QString& fileName) override;
  void LoadFromStream(QIODevice* stream) override;
  void SaveToStream(QIODevice* stream) const override;
  void ReadData(const QByteArray& bytes) override;
  QByteArray WriteData() const override { return data_; }
  // Learns the size from the data; false when there is nothing to measure.
  bool MeasureImage();
  std::function<void(TGDIPPicture*)> OnClear;

 private:
  QByteArray data_;
  bool empty_ = true;
  int width_ = 0, height_ = 0;
};

}  // namespace stringgrid
