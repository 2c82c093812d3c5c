#pragma once
// The barcode report object: its first memo line is the data (a literal or an [expression]),
// drawn with the barcode generator at one pixel per module and scaled into the object, with a
// quiet zone on both ends of the bars.
#include <QPainter>
#include <QSize>
#include <optional>
#include <utility>

#include "report/RpView.h"
#include "report/barcode/Barcode.h"

namespace report {

// Light margin kept on both ends of the bars, in modules (the quiet zone scanners need).
inline constexpr int kBarcodeQuietModules = 10;

class TrpBarCodeView : public TrpView {
 public:
  TrpBarCodeView();
  QString ClassName() const override { return QStringLiteral("TrpBarCodeView"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpBarCodeView>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;
  void DrawToCanvas(QPainter& canvas) override;
  void PrintToStream(QIODevice& s) override;
  // The barcode editor (TrpBarCodeForm); mrOk when the object took the dialog's settings.
  int OpenEditor() override;

  // The attributes this class adds to an XML template element (each with a leading blank).
  QString XmlAttributes() const override;

  // Drawing in two steps. LayOut picks the data, resizes the object along the bars (its width,
  // or its height when turned by 90 or 270 degrees) and sets up the generator; *extent is the
  // drawing's size at one pixel per module. False when there is nothing to draw but the
  // background and frame. PaintUnscaled then paints bars and text in that extent; the caller
  // scales it into the object. Both raise BarcodeError.
  bool LayOut(QSize* extent);
  void PaintUnscaled(QPainter& p, QSize extent);
  // The number under the bars, and whether it is wider than the extent it is centred in.
  static QFont NumberFont();
  bool NumberSpills(QSize extent) const;

  bool CalcCheckSum = true;
  bool ShowText = true;
  int BarType = bcCode39;
  double Zoom = 1.0;
  double Rotation = 0;
  // Kept only so a record is written back as it was read.
  quint8 ReservedFlag = 0;
  qint32 ReservedInt = 1;

  TrpBarcode Barcode;

 protected:
  const PropDecls& Declarations() const override;

 private:
  // The pattern LayOut encoded and the generator settings it came from: painting under the same
  // settings draws it without encoding the data a second time.
  struct EncodedBars {
    int typ = 0;
    QString text;
    bool checksum = false;
    int checkSumMethod = 0;
    int modul = 0;
    double ratio = 0;
    QString pattern;
    static EncodedBars Of(const TrpBarcode& b);
    bool SameSettings(const EncodedBars& other) const;
  };
  QString EncodeOnce();
  std::optional<EncodedBars> encoded_;
  // The number's width in NumberFont(), measured once per text (checking for spill and centring
  // the number measure the same text).
  int NumberWidth(const QString& text) const;
  mutable std::optional<std::pair<QString, int>> numberWidth_;
};

// Registers the barcode object as an add-in object class (once per process).
void RegisterBarCodeView();

// The palette component of the barcode object: a form that holds one makes the barcode object
// part of the program (it registers the object class when made).
class TrpBarCodeObject {
 public:
  TrpBarCodeObject();
};

}  // namespace report
