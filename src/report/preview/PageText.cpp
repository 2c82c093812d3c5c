/*
 * Finds out what text a prepared page shows by drawing it on a paint device that produces no
 * picture. RecordPageText runs the normal page drawing through a QPainter on that device, and its
 * engine ignores shapes and images but stores each text item with its mapped rectangle. Items that
 * continue one another are merged while they arrive, so the result depends on the drawing order.
 */
#include "report/preview/PageText.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <climits>
#include <cmath>

#include "report/PreparedPages.h"

namespace report {
namespace {

// A paint engine that draws nothing and keeps the text it is given.
class TextRecordingEngine : public QPaintEngine {
 public:
  // Claiming every feature keeps QPainter from emulating operations it would think the engine
  // lacks.
  TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  Type type() const override { return QPaintEngine::User; }

  // The point p lies on the baseline, so the box starts one ascent above it: baseline 100, ascent
  // 12 and descent 3 give 88 to 103. An empty item returns early and leaves the end of the last
  // run as it was.
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QString text = item.text();
    if (text.isEmpty()) return;
    const QTransform t = painter() ? painter()->combinedTransform() : QTransform();
    const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    const QRectF bounds = t.mapRect(local);
    // The run goes on from where the last one ended, on the same baseline: one line of text.
    const QPointF start = t.map(p);
    // Both points are compared after mapping, in device pixels. If a run ended at (80, 100), one
    // starting at (80.6, 100) is joined to it, while one at (82, 100) starts a new entry.
    if (!runs.empty() && t == lastTransform_ && std::abs(start.y() - lastEnd_.y()) < 0.5 &&
        std::abs(start.x() - lastEnd_.x()) < 1.0) {
      runs.back().text += text;
      runs.back().bounds = runs.back().bounds.united(bounds);
    } else {
      runs.push_back({text, bounds});
    }
    lastTransform_ = t;
    // Kept for the next item: the point on the baseline where this one ends.
    lastEnd_ = t.map(QPointF(p.x() + item.width(), p.y()));
  }

  std::vector<TrpTextRun> runs;

 private:
  QTransform lastTransform_;
  QPointF lastEnd_;
};

class TextRecordingDevice : public QPaintDevice {
 public:
  explicit TextRecordingDevice(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  TextRecordingEngine& Engine() { return engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      // At 96 dots per inch 960 pixels are 10 inches, or 254 mm, which agrees with the resolution
      // reported below.
      case PdmWidthMM: return size_.width() * 254 / 960;
      case PdmHeightMM: return size_.height() * 254 / 960;
      case PdmNumColors: return INT_MAX;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
      default: return QPaintDevice::metric(m);
    }
  }

 private:
  QSize size_;
  // Mutable because paintEngine() is const but has to hand out a pointer the painter can change.
  mutable TextRecordingEngine engine_;
};

}  // namespace

std::vector<TrpTextRun> RecordPageText(TrpEMFPages& pages, int index, const QRect& target) {
  const PreparedPage& rec = pages.PageAt(index);
  // A page without a size still gets a device of 1 x 1 pixel.
  const QSize size(std::max(1, rec.Geometry.DesignPageWidth), std::max(1, rec.Geometry.DesignPageHeight));
  TextRecordingDevice device(size);
  {
    // The inner block ends the painter before the runs are taken and before the device goes.
    QPainter p(&device);
    // Painting the preview switches this off for pages out of view, and DrawPage would then
    // release the page's objects instead of drawing them.
    pages.PageAt(index).PageVisible = true;
    pages.DrawPage(index, p, target);
  }
  return std::move(device.Engine().runs);
}

}  // namespace report
