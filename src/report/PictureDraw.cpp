// Drawing of picture and line objects.
#include <QPainter>
#include <cmath>

#include "report/PictureView.h"

namespace report {
namespace {

// The function-local static is constructed on the first call, so a renderer may be installed even
// while other files' statics are still being set up.
MetafileRenderer& Renderer() {
  static MetafileRenderer renderer;
  return renderer;
}

}  // namespace

void SetMetafileRenderer(MetafileRenderer renderer) { Renderer() = std::move(renderer); }
const MetafileRenderer& CurrentMetafileRenderer() { return Renderer(); }

void TrpPictureView::DrawToCanvas(QPainter& canvas) {
  PrepareDraw(&canvas);
  BeginScaling();
  DrawBackground();
  QImage image = Picture.Image();
  QSizeF metafileSize;
  // An empty std::function throws when called, so it is tested first. This call passes no painter
  // and only asks for the picture's size; the drawing call comes later.
  const bool metafile = Picture.kind == TrpGraphic::Metafile && CurrentMetafileRenderer() &&
                        CurrentMetafileRenderer()(Picture.data, &metafileSize, nullptr, {});
  if (metafile ? !metafileSize.isEmpty() : !image.isNull() && image.width() > 0 && image.height() > 0) {
    double pw = metafile ? metafileSize.width() : image.width(), ph = metafile ? metafileSize.height() : image.height();
    QRect r = DrawRect;
    if (Flags & pfStretched) {
      if (Flags & pfKeepAspect) {
        // The smaller factor wins. With Width 200, Height 100 and a 100x100 picture, kx is 2 and
        // ky is 1, so the full height stays and the width becomes 100.
        double kx = Width / pw, ky = Height / ph;
        if (kx >= ky) r = QRect(DrawRect.left(), DrawRect.top(), Round(pw * ky), DrawRect.height());
        else r = QRect(DrawRect.left(), DrawRect.top(), DrawRect.width(), Round(ph * kx));
        if (Flags & pfCenter)
          r.translate((DrawRect.width() - r.width()) / 2, (DrawRect.height() - r.height()) / 2);
      }
    } else {
      // Unstretched pictures follow the zoom alone, so one larger than the object gets a negative
      // centring offset.
      int w = Round(pw * ZoomX), h = Round(ph * ZoomY);
      if (Flags & pfCenter) r.translate((DrawRect.width() - w) / 2, (DrawRect.height() - h) / 2);
      r.setSize(QSize(w, h));
    }
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    if (metafile) CurrentMetafileRenderer()(Picture.data, nullptr, &canvas, QRectF(r));
    else canvas.drawImage(r, image);
    canvas.restore();
  }
  DrawFrame();
  EndScaling();
}

void TrpLineView::DrawToCanvas(QPainter& canvas) {
  PrepareDraw(&canvas);
  // The longer side decides the direction, and equal sides give a vertical line. The object itself
  // is changed, before scaling starts.
  if (Height < Width) {
    Height = 0;
    FrameTyp = rpftTop;
  } else {
    Width = 0;
    FrameTyp = rpftLeft;
  }
  BeginScaling();
  DrawFrame();
  EndScaling();
}

}  // namespace report
