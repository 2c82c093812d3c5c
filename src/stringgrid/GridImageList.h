#pragma once
// TGridImageList: the grid's list of same-sized small images, named by index from image-list
// cells, data-image cells, multi-image cells and "IDX:n" sources in cell markup.
#include <QImage>
#include <QPainter>
#include <vector>

namespace stringgrid {

class TGridImageList {
 public:
  TGridImageList(int width = 16, int height = 16) : width_(width), height_(height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // Images of another size are scaled to the list's.
  int Add(const QImage& image) {
    images_.push_back(image.size() == QSize(width_, height_)
                          ? image
                          : image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
  }
  QImage Image(int index) const {
    return index >= 0 && index < Count() ? images_[static_cast<size_t>(index)] : QImage();
  }
  void Clear() { images_.clear(); }
  // A disabled image is drawn faded.
  void Draw(QPainter& p, int x, int y, int index, bool enabled = true) const {
    if (index < 0 || index >= Count()) return;
    const double opacity = p.opacity();
    if (!enabled) p.setOpacity(opacity * 0.4);
    p.drawImage(QPoint(x, y), images_[static_cast<size_t>(index)]);
    p.setOpacity(opacity);
  }

 private:
  int width_, height_;
  std::vector<QImage> images_;
};

}  // namespace stringgrid
