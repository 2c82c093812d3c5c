#pragma once
// The barcode report object: its first memo line is the data (a literal or an [expression]),
// drawn with the barcode generator at one pixel per module and stretched into the object.
#include <QPicture>

#include "report/RpView.h"
#include "report/barcode/Barcode.h"

namespace report {

class TrpBarCodeView : public TrpView {
 public:
  TrpBarCodeView();
  QString ClassName() const override { return QStringLiteral("TrpBarCodeView"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpBarCodeView>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;
  void DrawToCanvas(QPainter& canvas) override;
  void PrintToStream(QIODevice& s) override;

  // The attributes this class adds to an XML template element (each with a leading blank).
  QString XmlAttributes() const;

  // Steps of drawing before the picture is stretched: picks the data, resizes the object
  // along the bars (its width, or its height when turned by 90 or 270 degrees) and records
  // bars and text at one pixel per module into *picture, whose size goes to *extent. False
  // when there is nothing to draw but the background and frame. Raises BarcodeError.
  bool RenderPicture(QPicture* picture, QSize* extent);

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
};

// Registers the barcode object as an add-in object class (once per process).
void RegisterBarCodeView();

}  // namespace report
