#include "platform/print/PdfTextWriter.h"

#include <QPaintEngine>

#include "platform/print/PdfTextLayer.h"

namespace platform::print {
namespace {

// The painter hands its state to the engine it paints with; the writer's own engine reads the
// painter's settings through that state while it draws for the tee.
struct EngineState : QPaintEngine {
  static void Share(QPaintEngine* engine, QPaintEngineState* s) { engine->*(&EngineState::state) = s; }
};

QPaintEngine::PaintEngineFeatures FeaturesOf(const QPaintEngine& engine) {
  QPaintEngine::PaintEngineFeatures features;
  for (int bit = 0; bit < 32; ++bit) {
    const auto feature = static_cast<QPaintEngine::PaintEngineFeature>(1u << bit);
    if (engine.hasFeature(feature)) features |= feature;
  }
  return features;
}

// Passes every call on to the writer's engine unchanged, so the paper is what the writer alone
// would print, and notes the text of each run on the way.
class TextTee : public QPaintEngine {
 public:
  TextTee(QPaintEngine* target, QList<QStringList>* pages)
      : QPaintEngine(FeaturesOf(*target)), target_(target), pages_(pages) {}

  bool begin(QPaintDevice* device) override {
    Share();
    return target_->begin(device);
  }
  bool end() override {
    Share();
    return target_->end();
  }
  void updateState(const QPaintEngineState& s) override {
    Share();
    target_->updateState(s);
  }
  void drawRects(const QRect* r, int n) override {
    Share();
    target_->drawRects(r, n);
  }
  void drawRects(const QRectF* r, int n) override {
    Share();
    target_->drawRects(r, n);
  }
  void drawLines(const QLine* l, int n) override {
    Share();
    target_->drawLines(l, n);
  }
  void drawLines(const QLineF* l, int n) override {
    Share();
    target_->drawLines(l, n);
  }
  void drawEllipse(const QRectF& r) override {
    Share();
    target_->drawEllipse(r);
  }
  void drawEllipse(const QRect& r) override {
    Share();
    target_->drawEllipse(r);
  }
  void drawPath(const QPainterPath& path) override {
    Share();
    target_->drawPath(path);
  }
  void drawPoints(const QPointF* p, int n) override {
    Share();
    target_->drawPoints(p, n);
  }
  void drawPoints(const QPoint* p, int n) override {
    Share();
    target_->drawPoints(p, n);
  }
  void drawPolygon(const QPointF* p, int n, PolygonDrawMode m) override {
    Share();
    target_->drawPolygon(p, n, m);
  }
  void drawPolygon(const QPoint* p, int n, PolygonDrawMode m) override {
    Share();
    target_->drawPolygon(p, n, m);
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    Share();
    target_->drawPixmap(r, pm, sr);
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& at) override {
    Share();
    target_->drawTiledPixmap(r, pm, at);
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags f) override {
    Share();
    target_->drawImage(r, image, sr, f);
  }
  void drawTextItem(const QPointF& p, const QTextItem& ti) override {
    pages_->last() << ti.text();
    Share();
    target_->drawTextItem(p, ti);
  }
  QPoint coordinateOffset() const override { return target_->coordinateOffset(); }
  Type type() const override { return target_->type(); }

 private:
  // The painter gives each saved level a state of its own: the target reads the current one.
  void Share() { EngineState::Share(target_, state); }

  QPaintEngine* target_;
  QList<QStringList>* pages_;
};

}  // namespace

qint64 detail::KeptWrites::writeData(const char* data, qint64 size) {
  bytes_.append(data, size);
  return to_.write(data, size);
}

detail::PdfFile::PdfFile(const QString& fileName) : file(fileName) {
  // A file that may be written in a folder that may not: written in place, as before.
  file.setDirectWriteFallback(true);
  file.open(QIODevice::WriteOnly);
  out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

PdfTextWriter::PdfTextWriter(const QString& fileName) : detail::PdfFile(fileName), QPdfWriter(&out) {}

bool PdfTextWriter::Commit() {
  if (!file.isOpen()) return false;
  // What the text layer lacks follows the pages as an update of the font maps: the pages' bytes
  // are written once. A text layer left as the toolkit wrote it still prints.
  if (const QByteArray update = TextLayerUpdate(out.Bytes(), pages_); !update.isEmpty()) file.write(update);
  // The last pages wait in the file's buffer: the commit alone does not see them fail.
  if (!file.flush()) file.cancelWriting();
  return file.commit();
}

PdfTextWriter::~PdfTextWriter() = default;

QPaintEngine* PdfTextWriter::paintEngine() const {
  if (!tee_) tee_ = std::make_unique<TextTee>(QPdfWriter::paintEngine(), const_cast<QList<QStringList>*>(&pages_));
  return tee_.get();
}

bool PdfTextWriter::newPage() {
  if (!QPdfWriter::newPage()) return false;
  pages_.append(QStringList());
  return true;
}


}  // namespace platform::print
