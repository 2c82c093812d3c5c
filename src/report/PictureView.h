#pragma once
// Picture and line objects.
#include <QByteArray>
#include <QImage>
#include <functional>

#include "report/RpView.h"

namespace report {

// A graphic kept in its own file form, so a template writes it back byte for byte.
struct TrpGraphic {
  enum Kind : int { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, Jpeg = 4 };
  int kind = None;
  QByteArray data;
  bool IsEmpty() const { return kind == None; }
  QImage Image() const;  // a null image for metafiles and damaged data
  bool operator==(const TrpGraphic&) const = default;
};

// Picture flag bits.
enum : int { pfStretched = 1, pfCenter = 2, pfKeepAspect = 4 };

class TrpPictureView : public TrpView {
 public:
  TrpPictureView();
  QString ClassName() const override { return QStringLiteral("TrpPictureView"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpPictureView>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;
  void DrawToCanvas(QPainter& canvas) override;

  // Loads a picture file (kind by extension); a missing or unreadable file empties the picture.
  void LoadFromFile(const QString& fileName);
  // The graphic a blob field holds, of the kind BlobType names; a Null field empties it.
  void LoadFromBlob(const QVariant& content) override;
  // LOADFROMFILE (its parameter evaluated) besides the inherited methods.
  void CallMethod(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                  QVariant& result) override;

  TrpGraphic Picture;
  int BlobType = 0;  // 0 btBMP, 1 btJPG, 2 btICO, 3 btWMF

 protected:
  const PropDecls& Declarations() const override;
};

// Metafiles (WMF, EMF) are drawn by the renderer the metafile module installs: it gives the
// picture's own size and, with a painter, draws it stretched into target. False for data it
// cannot read; without a renderer a metafile draws nothing.
using MetafileRenderer =
    std::function<bool(const QByteArray& data, QSizeF* size, QPainter* painter, const QRectF& target)>;
void SetMetafileRenderer(MetafileRenderer renderer);
const MetafileRenderer& CurrentMetafileRenderer();

class TrpLineView : public TrpStretcheable {
 public:
  TrpLineView();
  QString ClassName() const override { return QStringLiteral("TrpLineView"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpLineView>(); }
  void DrawToCanvas(QPainter& canvas) override;

 protected:
  const PropDecls& Declarations() const override;
};

}  // namespace report
