/*
 * Loads, converts and stores the graphics of picture objects, and declares the properties of
 * picture and line objects. A graphic stays in its original file bytes beside a kind number, and
 * is decoded anew on each request for an image. It arrives from a template record, a file, a blob
 * field or a script call; these paths empty the old picture before taking the new one, so a failed
 * load leaves no stale image. Bytes in other formats that Qt can read are converted to BMP.
 */
#include "report/PictureView.h"

#include <QBuffer>
#include <algorithm>
#include <QFile>
#include <QFileInfo>

#include "report/EngineState.h"
#include "report/Stream.h"

namespace report {

QImage TrpGraphic::Image() const {
  switch (kind) {
    case Bitmap: return QImage::fromData(data, "BMP");
    case Icon: return QImage::fromData(data, "ICO");
    case Jpeg: return QImage::fromData(data, "JPEG");
    default: return QImage();
  }
}

TrpPictureView::TrpPictureView() {
  ObjectType = 1;
  NamePrefix = QStringLiteral("Picture");
  Flags = pfStretched | pfKeepAspect;
}

const PropDecls& TrpPictureView::Declarations() const {
  // Built on the first call from a copy of the common view declarations, then shared by the
  // objects of this class.
  static const PropDecls decls = [] {
    PropDecls out = ViewDeclarations();
    PropBuilder<TrpPictureView> b{out};
    b.Add("Picture", rppkEditor, nullptr, nullptr).editor = EditorKind::Picture;
    b.Add("Stretched", rppkBoolean, nullptr, nullptr);
    b.FlagBit("Center", rppkBoolean, &TrpPictureView::Flags, pfCenter);
    b.FlagBit("KeepAspect", rppkBoolean, &TrpPictureView::Flags, pfKeepAspect);
    // The field name lives in the first Memo line. Reading an empty Memo gives an empty string;
    // writing must add a line first, because index 0 does not exist yet.
    b.Add("DataField", rppkText | rppkEditor | rppkSingleObject,
          [](const TrpPictureView& p) { return QVariant(p.Memo.value(0)); },
          [](TrpPictureView& p, const QVariant& v) {
            if (p.Memo.isEmpty()) p.Memo << QString();
            p.Memo[0] = v.toString();
          }).editor = EditorKind::DataField;
    PropDecl& blob = b.Add("BlobType", rppkEnum, [](const TrpPictureView& p) { return QVariant(p.BlobType); },
                           [](TrpPictureView& p, const QVariant& v) { p.BlobType = v.toInt(); });
    blob.enumNames = "btBMP;btJPG;btICO;btWMF";
    blob.enumValues = QVariantList{0, 1, 2, 3};
    return out;
  }();
  return decls;
}

void TrpPictureView::LoadFromStream(QIODevice& s) {
  TrpView::LoadFromStream(s);
  int kind = StreamReadByte(s);
  // Records up to version 10 have no BlobType byte, so the object keeps the value it had.
  if (RecordVersion() > 10) BlobType = StreamReadByte(s);
  // The stored end is an absolute stream position, not a length: with the position at 40 after
  // this read, an end of 140 means 100 bytes of picture data. An end before the position would
  // give a negative length, hence the check.
  qint64 end = StreamReadInt(s);
  if (end < s.pos() || end > s.size()) throw StreamError("picture end outside the record");
  Picture = TrpGraphic{};
  if (kind >= TrpGraphic::Bitmap && kind <= TrpGraphic::Jpeg)
    Picture = TrpGraphic{kind, StreamReadBytes(s, end - s.pos())};
  StreamSeek(s, end);  // a kind this reader does not know is skipped
}

void TrpPictureView::SaveToStream(QIODevice& s) {
  TrpView::SaveToStream(s);
  StreamWriteByte(s, static_cast<quint8>(Picture.IsEmpty() ? 0 : Picture.kind));
  StreamWriteByte(s, static_cast<quint8>(BlobType));
  // The end position is known only after the data is written, so a zero holds its place and is
  // overwritten afterwards. The device must be seekable, and the last seek returns to the end so
  // that the next record follows this one.
  qint64 at = s.pos();
  StreamWriteInt(s, 0);
  if (!Picture.IsEmpty()) StreamWriteBytes(s, Picture.data);
  qint64 end = s.pos();
  StreamSeek(s, at);
  StreamWriteInt(s, static_cast<qint32>(end));
  StreamSeek(s, end);
}

void TrpPictureView::LoadFromFile(const QString& fileName) {
  Picture = TrpGraphic{};
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return;
  QString ext = QFileInfo(fileName).suffix().toLower();
  int kind = ext == "bmp" ? TrpGraphic::Bitmap
             : ext == "ico" ? TrpGraphic::Icon
             : (ext == "jpg" || ext == "jpeg") ? TrpGraphic::Jpeg
             : (ext == "wmf" || ext == "emf") ? TrpGraphic::Metafile
                                              : TrpGraphic::None;
  QByteArray data = file.readAll();
  // For a known extension the bytes are kept without decoding them, so damaged content shows up
  // only when Image() returns a null image.
  if (kind != TrpGraphic::None) {
    Picture = TrpGraphic{kind, data};
    return;
  }
  // Any other image format Qt reads is kept as a bitmap.
  QImage image = QImage::fromData(data);
  if (image.isNull()) return;
  QBuffer bmp;
  bmp.open(QIODevice::WriteOnly);
  if (image.save(&bmp, "BMP")) Picture = TrpGraphic{TrpGraphic::Bitmap, bmp.data()};
}

namespace {

// The graphic of some bytes: of the kind asked for when they are that, else of the kind they
// turn out to be (a photo column often holds another format than the object was told).
TrpGraphic GraphicOfBytes(const QByteArray& data, int kind) {
  TrpGraphic wanted{kind, data};
  // Image() returns a null image for metafiles, so the decoding test cannot judge them and the
  // bytes are taken as asked.
  if (kind == TrpGraphic::Metafile || !wanted.Image().isNull()) return wanted;
  // JPEG bytes in a field declared as bitmap fail the first test and come back here as Jpeg. A
  // format outside these three, such as PNG, falls through to the BMP conversion below.
  for (int k : {TrpGraphic::Jpeg, TrpGraphic::Bitmap, TrpGraphic::Icon}) {
    TrpGraphic other{k, data};
    if (!other.Image().isNull()) return other;
  }
  QImage image = QImage::fromData(data);
  QBuffer bmp;
  bmp.open(QIODevice::WriteOnly);
  if (!image.isNull() && image.save(&bmp, "BMP")) return TrpGraphic{TrpGraphic::Bitmap, bmp.data()};
  return TrpGraphic{};
}

}  // namespace

void TrpPictureView::LoadFromBlob(const QVariant& content) {
  static const int kKinds[] = {TrpGraphic::Bitmap, TrpGraphic::Jpeg, TrpGraphic::Icon, TrpGraphic::Metafile};
  Picture = TrpGraphic{};
  if (content.isNull() || !content.isValid()) return;
  QByteArray data = content.toByteArray();
  // BlobType numbers differ from the Kind values, so the table translates them: BlobType 1 is
  // Jpeg, which is Kind 4. Out-of-range values are clamped, so 7 is treated as 3, a metafile.
  if (!data.isEmpty()) Picture = GraphicOfBytes(data, kKinds[std::clamp(BlobType, 0, 3)]);
}

void TrpPictureView::CallMethod(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                                QVariant& result) {
  if (name == QLatin1String("LOADFROMFILE")) {
    // During a build the parameter is an expression to evaluate; without one its text is the file
    // name itself. The picture is emptied before the file is looked for, so a missing file leaves
    // it blank.
    QString file = (ActiveBuild ? ActiveBuild->Evaluate(p1) : QVariant(p1)).toString();
    Picture = TrpGraphic{};
    if (!file.isEmpty() && QFileInfo(file).isFile()) LoadFromFile(file);
    result = 0;
    return;
  }
  TrpView::CallMethod(name, p1, p2, p3, result);
}

TrpLineView::TrpLineView() {
  ObjectType = 4;
  NamePrefix = QStringLiteral("Line");
  FrameTyp = rpftLeft;
  FillColor = 0xFFFFFF;
}

const PropDecls& TrpLineView::Declarations() const {
  static const PropDecls decls = [] {
    PropDecls out = ViewDeclarations();
    PropBuilder<TrpLineView> b{out};
    b.Add("Stretched", rppkBoolean, nullptr, nullptr);
    return out;
  }();
  return decls;
}

}  // namespace report
