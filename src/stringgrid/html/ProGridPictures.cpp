// Picture cells (image lists, icons, bitmaps, file pictures), the size and place of a cell's
// graphic, and the pictures that cell markup names.
#include "stringgrid/ProGrid.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

// When AddGraphic gives null, the cell is neither changed nor repainted; the other Add methods
// here do the same.
void TProStringGrid::AddImageIdx(int col, int row, int index, TCellHAlign hAlign, TCellVAlign vAlign) {
  if (TCellGraphic* g = AddGraphic(col, row, ctImageList)) {
    g->CellIndex = index;
    g->CellHAlign = hAlign;
    g->CellVAlign = vAlign;
    RepaintCell(col, row);
  }
}

void TProStringGrid::AddDataImage(int col, int row, int index, TCellHAlign hAlign, TCellVAlign vAlign) {
  if (TCellGraphic* g = AddGraphic(col, row, ctDataImage)) {
    g->CellIndex = index;
    g->CellHAlign = hAlign;
    g->CellVAlign = vAlign;
    RepaintCell(col, row);
  }
}

void TProStringGrid::AddMultiImage(int col, int row, bool inRow, const QList<int>& indexes, TCellHAlign hAlign,
                                   TCellVAlign vAlign) {
  // The indexes are kept as a list of strings in CellVariant, which GetCellImages turns back into
  // numbers. CellBoolean tells whether the images run across the cell or down it, and
  // GetCellGraphicSize multiplies the width or the height accordingly.
  if (TCellGraphic* g = AddGraphic(col, row, ctImages)) {
    QStringList list;
    for (int i : indexes) list << QString::number(i);
    g->CellVariant = list;
    g->CellBoolean = inRow;
    g->CellHAlign = hAlign;
    g->CellVAlign = vAlign;
    RepaintCell(col, row);
  }
}

void TProStringGrid::AddIcon(int col, int row, const QImage& icon, TCellHAlign hAlign, TCellVAlign vAlign) {
  if (TCellGraphic* g = AddGraphic(col, row, ctIcon)) {
    g->IconObject = icon;
    g->Picture = icon;
    g->CellHAlign = hAlign;
    g->CellVAlign = vAlign;
    RepaintCell(col, row);
  }
}

void TProStringGrid::AddBitmap(int col, int row, const QImage& bitmap, bool transparent, TCellHAlign hAlign,
                               TCellVAlign vAlign) {
  if (TCellGraphic* g = AddGraphic(col, row, ctBitmap)) {
    g->Picture = bitmap;
    g->CellTransparent = transparent;
    g->CellHAlign = hAlign;
    g->CellVAlign = vAlign;
    RepaintCell(col, row);
  }
}

void TProStringGrid::AddFilePicture(int col, int row, const QString& fileName, int stretchMode, int margin) {
  if (TCellGraphic* g = AddGraphic(col, row, ctFilePicture)) {
    auto pic = std::make_shared<THTMLPicture>();
    // LoadFromFile swallows its errors, so an unreadable file still gives the cell a graphic, with
    // an empty picture.
    pic->LoadFromFile(fileName);
    pic->Stretch = true;
    g->GraphicObject = pic;
    // General fields serve this type in their own way: the variant holds the file name, the angle
    // the stretch mode and the index the margin.
    g->CellVariant = fileName;
    g->CellAngle = stretchMode;
    g->CellIndex = margin;
    RepaintCell(col, row);
  }
}

bool TProStringGrid::RemoveCellGraphic(int col, int row) {
  // Asked first so that the result tells whether there was anything to remove.
  if (!GetGraphicOfCell(col, row)) return false;
  RemoveGraphic(col, row);
  return true;
}

bool TProStringGrid::RemoveCellGraphicOfType(int col, int row, TCellType type) {
  return GetCellType(col, row) == type && RemoveCellGraphic(col, row);
}

QList<int> TProStringGrid::GetCellImages(int col, int row) const {
  QList<int> out;
  const TCellGraphic* g = GetCellGraphic(col, row);
  // Checked because CellVariant holds other things for other types, such as a file name.
  if (!g || g->CellType != ctImages) return out;
  for (const QString& s : g->CellVariant.toStringList()) out << s.toInt();
  return out;
}

int TProStringGrid::GetCellGraphicValue(int col, int row) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  // A data image also keeps an index in CellIndex, but it is not reported here and gives -1.
  return g && g->CellType == ctImageList ? g->CellIndex : -1;
}

TProStringGrid::TCellGraphicSize TProStringGrid::GetCellGraphicSize(int col, int row) const {
  TCellGraphicSize s;
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return s;
  s.graphic = g;
  s.hAlign = g->CellHAlign;
  s.vAlign = g->CellVAlign;
  // Without an image list, the graphics drawn from it measure 0 by 0.
  const int iw = GridImages ? GridImages->Width() : 0, ih = GridImages ? GridImages->Height() : 0;
  switch (g->CellType) {
    case ctBitmap: s.width = g->Picture.width(); s.height = g->Picture.height(); break;
    case ctIcon: s.width = g->IconObject.width(); s.height = g->IconObject.height(); break;
    case ctImageList: s.width = iw; s.height = ih; break;
    case ctDataImage:
      s.width = iw;
      s.height = ih;
      // The cell's text takes the place of the image when there is no list to draw from.
      s.textShown = GridImages == nullptr;
      break;
    case ctCheckBox: s.width = s.height = ControlLook.CheckSize; break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      s.width = s.height = ControlLook.CheckSize;
      s.textShown = false;
      break;
    case ctRotated:
    case ctRadio:
    case ctProgress:
    case ctRangeIndicator:
    case ctXPProgress: s.textShown = false; break;
    case ctImages: {
      // Three images of 16 by 16 measure 48 by 16 in a row and 16 by 48 in a column.
      const int n = static_cast<int>(g->CellVariant.toStringList().size());
      s.width = g->CellBoolean ? n * iw : iw;
      s.height = g->CellBoolean ? ih : n * ih;
      break;
    }
    case ctPicture:
    case ctFilePicture: {
      // The picture is fitted to the merged area, not to the single cell.
      const QRect r = MergedCellRect(col, row);
      const QSize fit = g->FitPictureSize(r.width(), r.height());
      s.width = fit.width();
      s.height = fit.height();
      break;
    }
    case ctButton:
    // Both sizes share one integer, the width in the low 16 bits: a button 60 wide and 25 high is
    // stored as 25 * 65536 + 60 = 1638460.
    case ctBitButton: s.width = g->CellIndex & 0xFFFF; s.height = (g->CellIndex >> 16) & 0xFFFF; break;
    case ctProgressPie: s.width = s.height = 20; break;
    case ctInterface:
      if (g->DrawObject) {
        const QSize size = g->DrawObject->GetSize();
        s.width = size.width();
        s.height = size.height();
      }
      break;
    default: break;
  }
  if (col == 0 && IsNodeRow(row)) {
    const TCellProperties* p = CellPropertiesOrNull(0, row);
    // On a node row the indent replaces whatever width the switch found: level 2 gives 2 * 12 + 4
    // = 28, and a cell without properties gives 4.
    s.width = (p ? p->NodeLevel : 0) * 12 + 4;
  }
  return s;
}

QSize TProStringGrid::GetPrintGraphicExtent(int col, int row, double scale, int cellWidth, int cellHeight) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return {};
  const bool text = !ReadCellText(col, row).isEmpty();
  const int iw = GridImages ? GridImages->Width() : 0, ih = GridImages ? GridImages->Height() : 0;
  switch (g->CellType) {
    case ctBitmap: return g->Picture.size();
    case ctIcon: return g->IconObject.size();
    case ctImageList:
      // The width counts when the image stands beside the text or alone in the cell. In other
      // alignments it shares the room with the text, so it adds none.
      return {(g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText || !text) ? iw : 0, ih};
    case ctDataImage: return {iw, ih};
    case ctPicture:
    case ctFilePicture: {
      const QSize fit = g->FitPictureSize(cellWidth, cellHeight);
      // A scale of zero or less counts as 1, which also avoids dividing by zero. A fitted width of
      // 100 at scale 2 gives 50.
      const double k = scale > 0 ? scale : 1.0;
      return {int(std::lround(fit.width() / k)), int(std::lround(fit.height() / k))};
    }
    case ctProgress:
    case ctXPProgress: return {ColWidths(DisplColIndexOf(col)), RowHeights(row)};
    default: return GetGraphicExtent(col, row);
  }
}

QImage TProStringGrid::FindPicture(const QString& source) {
  // Upper case serves the prefix tests alone; the remainder is cut from source with its case kept.
  // The prefixes are tried in turn, and a plain name goes to the container last.
  const QString up = source.toUpper();
  if (up.startsWith(QLatin1String("IDX:"))) {
    bool ok = false;
    const int n = source.mid(4).toInt(&ok);
    // "IDX:3" asks for image 3; text that is not a number gives a null image.
    return ok && GridImages ? GridImages->Image(n) : QImage();
  }
  if (up.startsWith(QLatin1String("SSYS:")) || up.startsWith(QLatin1String("LSYS:")))
    return ShellIconImage(source.mid(5), up.startsWith('L'));
  if (source.contains(QLatin1String("://"))) {
    THTMLPicture* pic = imageCache_.FindPicture(source);
    if (!pic) {
      // The entry is added before loading, so a source that fails stays in the cache as an empty
      // picture and is not tried again at each repaint.
      pic = imageCache_.AddPicture();
      // Makes LoadFromLocation just record a location of another kind instead of starting a
      // thread.
      pic->Asynch = false;
      try {
        pic->LoadFromLocation(source);
      } catch (const EPictureError&) {
        // Not a picture: the source stays empty and is not drawn.
      }
    }
    return pic->Empty() ? QImage() : pic->Image();
  }
  if (!source.contains(':') && PictureContainer) {
    if (const THTMLPicture* pic = PictureContainer->FindPicture(source)) return pic->Empty() ? QImage() : pic->Image();
  }
  return {};
}

}  // namespace stringgrid
