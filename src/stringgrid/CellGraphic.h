#pragma once
// The graphic a cell can carry: check box, radio group, picture, button, node, progress bar,
// comment and the other kinds; one object in the cell's properties.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "stringgrid/ProColors.h"
#include "stringgrid/ProGraphic.h"

namespace stringgrid {

enum TCellType : unsigned char {
  ctBitmap, ctIcon, ctNone, ctImageList, ctCheckBox, ctDataCheckBox, ctRotated, ctDataImage,
  ctNode, ctRadio, ctEmpty, ctImages, ctPicture, ctFilePicture, ctValue, ctProgress, ctComment,
  ctButton, ctBitButton, ctVirtCheckBox, ctRowCheckBox, ctProgressPie, ctSummary,
  ctRangeIndicator, ctXPProgress, ctInterface
};
enum TCellVAlign { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };
enum TCellHAlign { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };

class TProStringGrid;

// The cell-drawing interface of an interface cell's object: the room it takes in the cell,
// whether it is drawn under the text, and its drawing.
class TCellDrawInterface {
 public:
  virtual ~TCellDrawInterface() = default;
  virtual QSize GetSize() const = 0;
  virtual bool DrawBeforeText() const { return false; }
  virtual void Draw(QPainter& canvas, const QRect& rect, TProStringGrid* grid, bool selected, int row, int col) = 0;
};

class TCellGraphic : public TPersistent {
 public:
  // Copies everything but the kind's objects and the variant.
  void Assign(const TCellGraphic& other);
  void Assign(const TPersistent* source) override {
    if (const auto* g = dynamic_cast<const TCellGraphic*>(source)) Assign(*g);
  }
  // Drawn size of a picture in the room given, by the stretch mode in CellAngle.
  QSize FitPictureSize(int availWidth, int availHeight) const;

  TCellType CellType = ctNone;
  // The kind's objects: a picture (bitmaps, pictures, image lists) and radio items; colours of
  // the progress kinds live in the two colour slots.
  QImage Picture;
  QStringList RadioItems;
  // The icon of an icon cell.
  QImage IconObject;
  // A picture that draws itself: the file picture of a file-picture cell.
  std::shared_ptr<TGraphic> GraphicObject;
  // The object of an interface cell, which draws itself.
  std::shared_ptr<TCellDrawInterface> DrawObject;
  TColor GraphicColor = clNone;
  TColor IconColor = clNone;
  TCellVAlign CellVAlign = vaTop;
  TCellHAlign CellHAlign = haLeft;
  int CellIndex = 0;
  bool CellTransparent = false;
  bool CellCreated = false;
  bool CellBoolean = false;
  int CellAngle = 0;
  double CellValue = 0;
  int CellErrFrom = 0;
  int CellErrLen = 0;
  QString CellText;
  QVariant CellVariant;
};

}  // namespace stringgrid
