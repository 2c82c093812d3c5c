// Cells in and out: the binary cell stream, clipboard copy, cut and paste with smart fill,
// delimited text files, workbooks and drops.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "platform/office/Workbook.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Dialogs.h"
#include "stringgrid/CellStream.h"
#include "stringgrid/GridUnit.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

namespace cs = cellstream;

namespace {

// Each of these tables is indexed by the enum's numeric value when a stream is written and
// searched by name when it is read. The order of the names must therefore follow the enum's order,
// and a changed spelling makes streams already written fall back to a default.
const char* const kAlign[] = {"taLeftJustify", "taRightJustify", "taCenter"};
const char* const kVAlign[] = {"vtaTop", "vtaCenter", "vtaBottom"};
const char* const kCellTypes[] = {
    "ctBitmap", "ctIcon", "ctNone", "ctImageList", "ctCheckBox", "ctDataCheckBox", "ctRotated",
    "ctDataImage", "ctNode", "ctRadio", "ctEmpty", "ctImages", "ctPicture", "ctFilePicture", "ctValue",
    "ctProgress", "ctComment", "ctButton", "ctBitButton", "ctVirtCheckBox", "ctRowCheckBox",
    "ctProgressPie", "ctSummary", "ctRangeIndicator", "ctXPProgress", "ctInterface"};
const char* const kCellVAlign[] = {"vaTop", "vaBottom", "vaCenter", "vaUnderText", "vaAboveText", "vaFull"};
const char* const kCellHAlign[] = {"haLeft", "haRight", "haCenter", "haBeforeText", "haAfterText", "haFull"};
const char* const kEditors[] = {
    "edNormal", "edSpinEdit", "edComboEdit", "edComboList", "edEditBtn", "edCheckBox", "edDateEdit",
    "edDateEditUpDown", "edTimeEdit", "edButton", "edDataCheckBox", "edNumeric", "edPositiveNumeric",
    "edFloat", "edCapital", "edMixedCase", "edPassword", "edUnitEditBtn", "edLowerCase", "edUpperCase",
    "edFloatSpinEdit", "edTimeSpinEdit", "edDateSpinEdit", "edNumericEditBtn", "edFloatEditBtn",
    "edCustom", "edRichEdit", "edNone", "edUniEdit", "edUniComboEdit", "edUniComboList", "edUniEditBtn",
    "edUniMemo", "edValidChars", "edDateTimeEdit"};
// The low byte is red, so clRed is 0x0000FF and clBlue is 0xFF0000. The last rows give system
// colours, which are stored by name and take the reading program's value of the constant.
const std::pair<const char*, TColor> kColorNames[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clNone", clNone}, {"clWindow", clWindow}, {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
    {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText}, {"clInfoBk", clInfoBk}};

// The match is exact, including case. A property that is absent from the stream arrives as an
// invalid value, turns into an empty string, matches nothing and so gives the fallback.
template <size_t N>
int IndexOfName(const char* const (&names)[N], const QVariant& v, int fallback) {
  const QString s = v.toString();
  for (size_t i = 0; i < N; ++i) {
    if (s == QLatin1String(names[i])) return static_cast<int>(i);
  }
  return fallback;
}

// A colour found in the table is written as an identifier, any other as a signed 32-bit number:
// 0x0000FF becomes clRed, while 0x010203 becomes 66051.
void WriteColor(cs::Writer& w, const char* name, TColor c) {
  for (const auto& [n, value] : kColorNames) {
    if (value == c) {
      w.Ident(name, n);
      return;
    }
  }
  w.Int(name, static_cast<qint32>(c));
}

// Takes both forms that WriteColor produces. A missing value or an unknown name gives the
// fallback, which lets a caller pass the cell's present colour to keep it. Numbers go through
// qint32 so that one stored as negative gets its original bits back.
TColor ReadColor(const QVariant& v, TColor fallback) {
  if (!v.isValid()) return fallback;
  if (v.typeId() == QMetaType::QString) {
    for (const auto& [n, value] : kColorNames) {
      if (v.toString() == QLatin1String(n)) return value;
    }
    return fallback;
  }
  return static_cast<TColor>(static_cast<qint32>(v.toLongLong()));
}

// A null image cannot be saved and gives an empty array, which ReadCellStream takes to mean that
// there is no picture to load.
QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Names the types whose graphic record is followed by one more record with their data. The stream
// has no flag for that record, so writer and reader both rely on this list. A type added here also
// needs a branch in WriteCellStream, or the reader would take the next cell's record for its data.
bool OwnsObject(TCellType t) {
  return t == ctBitmap || t == ctIcon || t == ctRadio || t == ctImages || t == ctPicture || t == ctFilePicture ||
         t == ctBitButton;
}

// The parts stay strings and are converted where they are used. Empty parts are dropped, so
// "20,,30" gives two entries and an empty list gives none.
QStringList ToInts(const QString& list) { return list.split(',', Qt::SkipEmptyParts); }

// A text file in UTF-8, or in GBK when it is not valid UTF-8.
QString DecodeText(const QByteArray& bytes) {
  // The error state is known only after the whole text has been decoded, so the bytes are tried as
  // UTF-8 first. Plain ASCII text passes that test and does not reach the GBK branch.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return platform::text::FromGbk(bytes);
}

}  // namespace

TCellGraphic* TProStringGrid::CreateCellGraphic(int col, int row) {
  // The grid takes ownership of the new graphic. The pointer returned below is fetched from the
  // grid again and is only borrowed by the caller, who fills it in.
  SetCellGraphic(col, row, std::make_unique<TCellGraphic>());
  if (HiddenColCount() > 0) RepaintCell(DisplColIndexOf(col), row);
  return GetGraphicOfCell(col, row);
}

// The stream is a flat run of records: one header, then for each cell, row by row, a text record,
// followed if present by its properties, its graphic and the graphic's data. HasProp, HasGraphic
// and the cell type tell the reader which records follow, so a flag must agree with what is really
// written.
QByteArray TProStringGrid::WriteCellStream(const QRect& cells) const {
  const QRect r = cells.normalized();
  EditStoredFirst stored(*this, r);
  cs::Writer w;
  QStringList widths, heights;
  for (int c = r.left(); c <= r.right(); ++c) widths << QString::number(ColWidths(c));
  for (int row = r.top(); row <= r.bottom(); ++row) heights << QString::number(RowHeights(row));
  // A block counts as the full grid by its size alone. With 10 columns, 20 rows and one fixed row
  // and column, that is 10 by 20 when fixed cells are saved and 9 by 19 when they are not. The
  // flag makes the reader resize its grid instead of pasting into it.
  const bool full = SaveFixedCells ? (r.width() == ColCount() && r.height() == RowCount())
                                   : (r.width() == ColCount() - FixedCols() && r.height() == RowCount() - FixedRows());
  w.Begin("TGridPropIO");
  w.Int("ColCount", r.width());
  w.Int("RowCount", r.height());
  w.Str("ColWidths", widths.join(','));
  w.Str("RowHeights", heights.join(','));
  w.Bool("FullGrid", full);
  // The mask keeps 31 bits of the grid's address, so the number fits a qint32 without going
  // negative. ReadCellStream makes no use of it.
  w.Int("ID", static_cast<qint32>(reinterpret_cast<quintptr>(this) & 0x7FFFFFFF));
  w.End();
  // Writing leaves this method const, but the progress hook and the event need a non-const grid.
  // The hook is told 0 at the start, 1 with each row and 2 at the end; -1 stands in where there is
  // no row.
  auto* self = const_cast<TProStringGrid*>(this);
  self->SaveProgressHook(0, -1);
  int lastPercent = -1;
  for (int row = r.top(); row <= r.bottom(); ++row) {
    self->SaveProgressHook(1, row);
    if (OnFileProgress) {
      // For rows 5 to 9, row 7 gives 100 * 2 / 4 = 50. The divisor is at least 1, so a single row
      // reports 0 instead of dividing by zero, and a percentage equal to the last one is not
      // reported again.
      const int percent = static_cast<int>(std::nearbyint(100.0 * (row - r.top()) / std::max(1, r.bottom() - r.top())));
      if (percent != lastPercent) OnFileProgress(self, percent);
      lastPercent = percent;
    }
    for (int c = r.left(); c <= r.right(); ++c) {
      // A cell without properties is stored as its text record alone, with HasProp false.
      const TCellProperties* p = CellPropertiesOrNull(c, row);
      // Rows are written in full 32 bits, so rows past 65535 come back where they were.
      w.Begin("TGridCellIO");
      w.Int("Col", c);
      w.Int("Row", row);
      w.Str("Cell", ReadCellText(c, row));
      w.Bool("HasProp", p != nullptr);
      w.End();
      if (!p) continue;
      const TCellGraphic* g = p->Graphic();
      // A type that owns an object counts as a graphic only once the object has been created.
      // Otherwise the graphic is left out altogether, because its record would promise the reader
      // a data record.
      const bool hasGraphic = g && (OwnsObject(g->CellType) ? g->CellCreated : true);
      w.Begin("TGridCellPropIO");
      w.Bool("CellProperties.IsBaseCell", p->IsBaseCell);
      w.Int("CellProperties.CellSpanX", p->CellSpanX);
      w.Int("CellProperties.CellSpanY", p->CellSpanY);
      // The alignment is clamped to the three names of the table, so a value of 5 is written as
      // taCenter.
      w.Ident("CellProperties.Alignment", kAlign[std::clamp(p->Alignment, 0, 2)]);
      WriteColor(w, "CellProperties.BorderColor", p->BorderColor);
      w.Int("CellProperties.BorderWidth", p->BorderWidth);
      WriteColor(w, "CellProperties.BrushColor", p->BrushColor);
      WriteColor(w, "CellProperties.BrushColorTo", p->BrushColorTo);
      // A constant, which ReadCellStream does not read back.
      w.Ident("CellProperties.BrushStyle", "bsSolid");
      WriteColor(w, "CellProperties.FontColor", p->FontColor);
      w.Str("CellProperties.FontName", p->FontName);
      w.Int("CellProperties.FontSize", p->FontSize);
      QStringList style;
      if (p->FontStyle & fsBold) style << "fsBold";
      if (p->FontStyle & fsItalic) style << "fsItalic";
      if (p->FontStyle & fsUnderline) style << "fsUnderline";
      if (p->FontStyle & fsStrikeOut) style << "fsStrikeOut";
      w.Set("CellProperties.FontStyle", style);
      w.Ident("CellProperties.Editor", kEditors[p->Editor]);
      w.Ident("CellProperties.GradientDirection",
              p->GradientDirection == GradientHorizontal ? "GradientHorizontal" : "GradientVertical");
      w.Bool("CellProperties.ReadOnly", p->ReadOnly);
      w.Ident("CellProperties.VAlignment", kVAlign[p->VAlignment]);
      w.Bool("CellProperties.WordWrap", p->WordWrap);
      w.Int("CellProperties.NodeLevel", p->NodeLevel);
      // This writes the computed flag and not merely whether a graphic exists, so it agrees with
      // the test two lines below that decides whether a graphic record follows.
      w.Bool("HasGraphic", hasGraphic);
      w.End();
      if (!hasGraphic) continue;
      w.Begin("TGridGraphicIO");
      w.Ident("CellGraphic.CellType", kCellTypes[g->CellType]);
      w.Ident("CellGraphic.CellVAlign", kCellVAlign[g->CellVAlign]);
      w.Ident("CellGraphic.CellHAlign", kCellHAlign[g->CellHAlign]);
      w.Int("CellGraphic.CellIndex", g->CellIndex);
      w.Bool("CellGraphic.CellTransparent", g->CellTransparent);
      w.Bool("CellGraphic.CellCreated", g->CellCreated);
      w.Bool("CellGraphic.CellBoolean", g->CellBoolean);
      w.Int("CellGraphic.CellAngle", g->CellAngle);
      w.Extended("CellGraphic.CellValue", g->CellValue);
      w.Int("CellGraphic.CellErrFrom", g->CellErrFrom);
      w.Int("CellGraphic.CellErrLen", g->CellErrLen);
      w.Str("CellGraphic.CellText", g->CellText);
      w.End();
      if (g->CellType == ctRadio) {
        w.Begin("TGridSLIO");
        w.List("Strings.Strings", g->RadioItems);
        w.End();
      } else if (g->CellType == ctBitmap || g->CellType == ctBitButton || g->CellType == ctPicture) {
        // Record and property names depend on the type, but the bytes are PNG in each case, also
        // in the record named for bitmaps. The reader picks the property name by cell type, so the
        // names here and there must stay the same.
        w.Begin(g->CellType == ctPicture ? "TGridPicIO" : "TGridBMPIO");
        w.Binary(g->CellType == ctPicture ? "Picture.Data" : "Bitmap.Data", PngBytes(g->Picture));
        w.End();
      } else if (g->CellType == ctIcon) {
        w.Begin("TGridIconIO");
        // If no icon object is set, the cell's ordinary picture is stored in its place.
        w.Binary("Icon.Data", PngBytes(g->IconObject.isNull() ? g->Picture : g->IconObject));
        w.End();
      } else if (g->CellType == ctFilePicture) {
        // A file picture carries only its file name; the reader loads the file again.
        w.Begin("TGridFilePicIO");
        w.Str("Picture.Filename", g->CellVariant.toString());
        w.End();
      } else if (g->CellType == ctImages) {
        // Image lists share the record form of radio items; the cell type read before it tells the
        // reader where the strings belong.
        w.Begin("TGridSLIO");
        w.List("Strings.Strings", g->CellVariant.toStringList());
        w.End();
      }
    }
  }
  self->SaveProgressHook(2, -1);
  return w.Bytes();
}

// Works in passes: parse the records, check the header, group the records by cell, resize the grid
// if the stream holds a full one, map the block's rows to grid rows, then write the cells and name
// the merges. The format errors thrown here all come before the first change to the grid.
void TProStringGrid::ReadCellStream(const QPoint& Origin, const QByteArray& stream) {
  // Everything is read and checked first: a damaged stream leaves the grid as it was.
  std::vector<cs::Object> objects;
  // Whatever standard exception the parser throws is turned into EProGridReadError, so callers
  // have one type to catch for a damaged stream.
  try {
    objects = cs::ReadAll(stream);
  } catch (const std::exception& e) {
    throw EProGridReadError(std::string("Damaged cell stream: ") + e.what());
  }
  if (objects.empty() || !objects[0].props.contains("ColCount") || !objects[0].props.contains("RowCount")) {
    throw EProGridReadError("Damaged cell stream: no header");
  }
  const cs::Object& header = objects[0];
  const int cols = static_cast<int>(header.props.value("ColCount").toLongLong());
  const int rows = static_cast<int>(header.props.value("RowCount").toLongLong());
  // A header without this property reads as false, and the stream is then pasted as a block.
  const bool full = header.props.value("FullGrid").toBool();
  const QStringList widths = ToInts(header.props.value("ColWidths").toString());
  const QStringList heights = ToInts(header.props.value("RowHeights").toString());
  // Sizes are applied only for a full grid, so only then must the lists be long enough. The
  // indexing of widths and heights further down relies on this check; surplus entries do no harm.
  if (cols < 0 || rows < 0 || (full && (widths.size() < cols || heights.size() < rows))) {
    throw EProGridReadError("Damaged cell stream: header does not match its sizes");
  }
  // The sums are made in 64 bits, since in int they could overflow before being compared. A
  // negative origin counts as 0, as it does when the grid is resized.
  if (full && (std::max(0, Origin.x()) + qint64(cols) > INT_MAX || std::max(0, Origin.y()) + qint64(rows) > INT_MAX)) {
    throw EProGridReadError("Damaged cell stream: the grid would be too large at this origin");
  }
  // The pointers refer to elements of objects, which must stay alive and must not grow while these
  // records are in use. A null pointer means that the cell has no such record.
  struct CellRec {
    QPoint at;
    QString text;
    const cs::Object* props = nullptr;
    const cs::Object* graphic = nullptr;
    const cs::Object* payload = nullptr;
  };
  std::vector<CellRec> cells;
  // Each turn uses one to four records: a text-only cell takes one, while a radio cell with its
  // items takes text, properties, graphic and data. The index is checked before each further
  // record is taken, so a stream cut short ends in an error.
  for (size_t i = 1; i < objects.size();) {
    const cs::Object& c = objects[i++];
    if (!c.props.contains("Col") || !c.props.contains("Row")) throw EProGridReadError("Damaged cell stream: cell record");
    CellRec rec;
    rec.at = QPoint(static_cast<int>(c.props.value("Col").toLongLong()), static_cast<int>(c.props.value("Row").toLongLong()));
    rec.text = c.props.value("Cell").toString();
    if (c.props.value("HasProp").toBool()) {
      if (i >= objects.size()) throw EProGridReadError("Damaged cell stream: properties missing");
      rec.props = &objects[i++];
      if (rec.props->props.value("HasGraphic").toBool()) {
        if (i >= objects.size()) throw EProGridReadError("Damaged cell stream: graphic missing");
        rec.graphic = &objects[i++];
        // An unknown type name becomes ctNone, for which no data record is expected. The same
        // lookup sets the type when the cell is written, so type and data agree.
        const int type = IndexOfName(kCellTypes, rec.graphic->props.value("CellGraphic.CellType"), ctNone);
        if (OwnsObject(static_cast<TCellType>(type))) {
          if (i >= objects.size()) throw EProGridReadError("Damaged cell stream: graphic data missing");
          rec.payload = &objects[i++];
        }
      }
    }
    cells.push_back(std::move(rec));
  }
  if (full) {
    // The grid takes the stream's size counted from the origin, so that every cell placed
    // there fits; the sizes go with their columns and rows.
    const int left = std::max(0, Origin.x()), top = std::max(0, Origin.y());
    // The counts are set before the sizes because widths and heights are given by index to columns
    // and rows that must exist. With the origin at (2, 1), a stream of 9 columns and 19 rows gives
    // a grid of 11 by 20.
    ClearAll();
    SetRowCount(top + rows);
    SetColCount(left + cols);
    for (int c = 0; c < cols; ++c) SetColWidths(left + c, widths[c].toInt());
    for (int r = 0; r < rows; ++r) SetRowHeights(top + r, heights[r].toInt());
  }
  // A full grid is placed from (0, 0) of the stream, other blocks from their first cell; both
  // land at the origin.
  const QPoint base = full || cells.empty() ? QPoint(0, 0) : cells.front().at;
  // A block whose first cell was at (3, 5), pasted at (1, 2), is moved by (-2, -3).
  const QPoint shift = Origin - base;
  // A block's rows go to the books' rows of a grouped grid, passing over its groups' header and
  // summary rows as pasted text does.
  std::vector<int> rowOf;
  // Entry n of rowOf is the grid row for the block's nth row, counted from 0. If pasting starts at
  // row 4 and row 6 is a group header, offsets 0, 1 and 2 go to rows 4, 5 and 7. The list grows as
  // far as the largest offset needs and stays empty for a full grid.
  for (const CellRec& rec : cells) {
    const int offset = rec.at.y() - base.y();
    if (full || offset < 0) continue;
    for (int next = rowOf.empty() ? Origin.y() : rowOf.back() + 1; static_cast<int>(rowOf.size()) <= offset; ++next)
      rowOf.push_back(next = BookRowFrom(next));
  }
  QRect mergesRead;
  for (const CellRec& rec : cells) {
    QPoint t = rec.at + shift;
    // A cell above the block's first cell has no entry in rowOf and keeps the plain shift.
    if (!full && rec.at.y() >= base.y()) t.setY(rowOf[static_cast<size_t>(rec.at.y() - base.y())]);
    // Cells that land outside the grid are dropped: a block pasted near the edge is cut off and
    // does not enlarge the grid.
    if (!InGrid(t.x(), t.y())) continue;
    WriteRawCellText(t.x(), t.y(), rec.text);
    if (!rec.props) continue;
    // An edit stored by that write fires the program's events, which may have taken the cell away.
    TCellProperties* p = GetCellProperties(t.x(), t.y());
    if (!p) continue;
    const auto& pp = rec.props->props;
    // A property absent from the stream comes back invalid. The isValid tests and the fallbacks
    // below then keep what the target cell already has.
    auto get = [&](const char* name) { return pp.value(QLatin1String("CellProperties.") + QLatin1String(name)); };
    if (get("IsBaseCell").isValid()) p->IsBaseCell = get("IsBaseCell").toBool();
    if (get("CellSpanX").isValid()) p->CellSpanX = static_cast<int>(get("CellSpanX").toLongLong());
    if (get("CellSpanY").isValid()) p->CellSpanY = static_cast<int>(get("CellSpanY").toLongLong());
    // Merges read in are named once every cell is placed; what the cell was merged in before is over.
    p->MergeArea = 0;
    // This grows into the bounding rectangle of the cells read with no negative span, here as
    // target positions: cells (2, 3) and (4, 6) give columns 2 to 4 and rows 3 to 6. It stays
    // empty if there are none, and no merges are named then.
    if (p->CellSpanX >= 0 && p->CellSpanY >= 0) mergesRead = mergesRead.united(QRect(t, QSize(1, 1)));
    p->Alignment = IndexOfName(kAlign, get("Alignment"), p->Alignment);
    p->BorderColor = ReadColor(get("BorderColor"), p->BorderColor);
    if (get("BorderWidth").isValid()) p->BorderWidth = static_cast<int>(get("BorderWidth").toLongLong());
    p->BrushColor = ReadColor(get("BrushColor"), p->BrushColor);
    p->BrushColorTo = ReadColor(get("BrushColorTo"), p->BrushColorTo);
    p->FontColor = ReadColor(get("FontColor"), p->FontColor);
    if (get("FontName").isValid()) p->FontName = get("FontName").toString();
    if (get("FontSize").isValid()) p->FontSize = static_cast<int>(get("FontSize").toLongLong());
    // The set replaces the cell's style as a whole: a style not listed is switched off, and an
    // empty set gives plain text.
    if (get("FontStyle").isValid()) {
      const QStringList s = get("FontStyle").toStringList();
      p->FontStyle = static_cast<TFontStyles>((s.contains("fsBold") ? fsBold : 0) | (s.contains("fsItalic") ? fsItalic : 0) |
                                              (s.contains("fsUnderline") ? fsUnderline : 0) |
                                              (s.contains("fsStrikeOut") ? fsStrikeOut : 0));
    }
    p->Editor = static_cast<TEditorType>(IndexOfName(kEditors, get("Editor"), p->Editor));
    if (get("GradientDirection").isValid()) {
      p->GradientDirection = get("GradientDirection").toString() == "GradientHorizontal" ? GradientHorizontal : GradientVertical;
    }
    if (get("ReadOnly").isValid()) p->ReadOnly = get("ReadOnly").toBool();
    p->VAlignment = static_cast<TVAlignment>(IndexOfName(kVAlign, get("VAlignment"), p->VAlignment));
    if (get("WordWrap").isValid()) p->WordWrap = get("WordWrap").toBool();
    if (get("NodeLevel").isValid()) p->NodeLevel = static_cast<int>(get("NodeLevel").toLongLong());
    // The owner is the cell's new position, not the one in the stream, which may be elsewhere or
    // in another grid.
    p->OwnerCol = t.x();
    p->OwnerRow = t.y();
    if (!rec.graphic) continue;
    const auto& gp = rec.graphic->props;
    auto gget = [&](const char* name) { return gp.value(QLatin1String("CellGraphic.") + QLatin1String(name)); };
    // The cell gets a fresh graphic, so the properties below need no old value to fall back on: a
    // missing number reads as 0, a missing flag as false.
    TCellGraphic* g = CreateCellGraphic(t.x(), t.y());
    g->CellType = static_cast<TCellType>(IndexOfName(kCellTypes, gget("CellType"), ctNone));
    g->CellVAlign = static_cast<TCellVAlign>(IndexOfName(kCellVAlign, gget("CellVAlign"), vaTop));
    g->CellHAlign = static_cast<TCellHAlign>(IndexOfName(kCellHAlign, gget("CellHAlign"), haLeft));
    g->CellIndex = static_cast<int>(gget("CellIndex").toLongLong());
    g->CellTransparent = gget("CellTransparent").toBool();
    g->CellCreated = gget("CellCreated").toBool();
    g->CellBoolean = gget("CellBoolean").toBool();
    g->CellAngle = static_cast<int>(gget("CellAngle").toLongLong());
    g->CellValue = gget("CellValue").toDouble();
    g->CellErrFrom = static_cast<int>(gget("CellErrFrom").toLongLong());
    g->CellErrLen = static_cast<int>(gget("CellErrLen").toLongLong());
    g->CellText = gget("CellText").toString();
    if (rec.payload) {
      // A data record is written only for an object that was created, so its presence overrides
      // the flag read above.
      g->CellCreated = true;
      const auto& pay = rec.payload->props;
      if (g->CellType == ctRadio) g->RadioItems = pay.value("Strings.Strings").toStringList();
      if (g->CellType == ctImages) g->CellVariant = pay.value("Strings.Strings").toStringList();
      if (g->CellType == ctFilePicture) {
        // The name is kept because WriteCellStream stores it again from here. The picture itself
        // comes from the file at that path, once as the plain picture and once as the stretched
        // object in GraphicObject.
        g->CellVariant = pay.value("Picture.Filename").toString();
        g->Picture.load(g->CellVariant.toString());
        auto pic = std::make_shared<THTMLPicture>();
        pic->LoadFromFile(g->CellVariant.toString());
        pic->Stretch = true;
        g->GraphicObject = pic;
      }
      // Types without picture bytes, such as radio items, end up at the last name, find nothing
      // under it and skip the loading.
      const char* dataName = g->CellType == ctPicture ? "Picture.Data" : g->CellType == ctIcon ? "Icon.Data" : "Bitmap.Data";
      const QByteArray data = pay.value(dataName).toByteArray();
      if (!data.isEmpty()) g->Picture.loadFromData(data);
      if (g->CellType == ctIcon) g->IconObject = g->Picture;
    }
  }
  if (!mergesRead.isEmpty()) NameMergedAreas(mergesRead);
  CellsChanged(QRect(0, 0, ColCount(), RowCount()));
  viewport()->update();
}

// ---- delimited text and workbooks ----

QChar TProStringGrid::DetectDelimiter(const QString& line1, const QString& line2) {
  // Three passes, each tried only if the one before found nothing: equal numbers of separate
  // delimiters in both lines, equal plain counts, then the highest count in either line.
  // Comparisons are strict, so on a tie the earlier candidate wins: for "a,b;c" and "1,2;3" it is
  // the comma. The result is a null character if no candidate occurs.
  static const QString kCandidates = QStringLiteral(",;#\t|@*-+&");
  // Counts runs of the character, not single ones. A run counts if its length is odd or if it ends
  // the line: "a,b,c" gives 2, "a,,b" gives 0 and "a,," gives 1. The loop goes one step past the
  // last character to close a run that ends the line.
  auto runs = [](const QString& line, QChar ch) {
    int count = 0, run = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
      if (i < line.size() && line[i] == ch) {
        ++run;
        continue;
      }
      if (run > 0 && (run % 2 == 1 || i == line.size())) ++count;
      run = 0;
    }
    return count;
  };
  QChar best;
  int bestCount = 0;
  for (QChar c : kCandidates) {
    const int a = runs(line1, c), b = runs(line2, c);
    if (a == b && a > bestCount) {
      best = c;
      bestCount = a;
    }
  }
  // Here doubled characters count too, so "a,,b" and "1,,2" settle on the comma with 2 each.
  if (best.isNull()) {
    for (QChar c : kCandidates) {
      const int a = static_cast<int>(line1.count(c)), b = static_cast<int>(line2.count(c));
      if (a == b && a > bestCount) {
        best = c;
        bestCount = a;
      }
    }
  }
  // This pass decides when the lines disagree, as "a,b,c" and "1,2" do, and for a file of one
  // line, whose second line is passed as empty.
  if (best.isNull()) {
    for (QChar c : kCandidates) {
      const int a = static_cast<int>(line1.count(c)), b = static_cast<int>(line2.count(c));
      if (a > bestCount || b > bestCount) {
        best = c;
        bestCount = std::max(a, b);
      }
    }
  }
  return best;
}

namespace {

// Splits one delimited line; a quoted field may hold the delimiter and doubled quotes. Line
// breaks inside a field are vertical tabs, or tildes (with "^" for an empty field).
QStringList SplitDelimited(QString rest, QChar delim, bool tildes) {
  // The line is consumed from the front, one field a turn. An empty line gives no fields, while a
  // delimiter at the end gives an empty last field: "a,b," has three.
  QStringList fields;
  auto clean = [tildes](QString f) {
    f = UnquoteText('"', f);
    if (tildes) TildesToLineBreaks(f);
    else VerticalTabsToLineBreaks(f);
    return f;
  };
  while (!rest.isEmpty()) {
    if (rest.startsWith('"')) {
      rest.remove(0, 1);
      // The result is used as the position of the closing quote counted from 1, with 0 or less for
      // none. For "a,b",c the rest after the opening quote is a,b",c and the position is 4: three
      // characters form the field and four are removed, leaving ,c for the next step.
      const int end = FindQuoteTerminator('"', rest);
      if (end > 0) {
        fields << clean(rest.left(end - 1));
        rest.remove(0, end);
        // Anything between the closing quote and the next delimiter is passed over.
        const qsizetype d = rest.indexOf(delim);
        if (d < 0) return fields;
        rest.remove(0, d + 1);
        // The loop stops on an empty rest, so the empty field after a final delimiter has to be
        // added here.
        if (rest.isEmpty()) fields << QString();
        continue;
      }
      // No closing quote: the text is kept as it stands.
      const qsizetype d = rest.indexOf(delim);
      fields << clean(d < 0 ? rest : rest.left(d));
      if (d < 0) return fields;
      rest.remove(0, d + 1);
      if (rest.isEmpty()) fields << QString();
      continue;
    }
    // Without a delimiter, as when detection found none, the whole line becomes one field.
    const qsizetype d = delim.isNull() ? -1 : rest.indexOf(delim);
    if (d < 0) {
      fields << clean(rest);
      return fields;
    }
    fields << clean(rest.left(d));
    rest.remove(0, d + 1);
    if (rest.isEmpty()) fields << QString();
  }
  return fields;
}

}  // namespace

// The common way in for text files and workbooks: OnLoadCell sees each text with its final grid
// position and may change it before it is stored.
void TProStringGrid::CellTextForLoading(int col, int row, const QString& text) {
  QString value = text;
  if (const TCellSaveLoadEvent& load = OnLoadCell) load(this, col, row, value);
  WriteRawCellText(col, row, value);
}

// Wide text is recognised by the two characters, bar and backslash, at the start of the stored
// text.
bool TProStringGrid::IsWideCellText(int col, int row) const {
  return ReadCellText(col, row).startsWith(QLatin1String("|\\"));
}

QString TProStringGrid::WideCellText(int col, int row) const { return CellTextToWide(ReadCellText(col, row)); }

void TProStringGrid::SetWideCellText(int col, int row, const QString& text) {
  WriteRawCellText(col, row, WideToCellText(text));
  RepaintCell(col, row);
}

void TProStringGrid::LoadFromCSV(const QString& fileName, int maxRows) { LoadDelimitedText(fileName, false, maxRows); }

// The file is read, decoded and split in full before the grid is touched, so a file that cannot be
// opened changes nothing. After that the order matters: ungroup, clear or save the footer, set the
// counts, write the cells, and put the footer back.
void TProStringGrid::LoadDelimitedText(const QString& fileName, bool append, int maxRows) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) throw EProGridReadError("Cannot open file " + fileName.toStdString());
  const QByteArray bytes = f.readAll();
  // The OEM code page of the systems this grid serves is GBK.
  QString text = OemConvert ? platform::text::FromGbk(bytes) : DecodeText(bytes);
  // The pair must be replaced first; otherwise its carriage return would become a line break of
  // its own and add an empty line after each row.
  text.replace(QLatin1String("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
  QStringList lines = text.split('\n');
  // A line break at the end of the file leaves one empty piece after it, which is not a row. Just
  // one is removed, so further empty lines at the end stay as rows.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  // Detection runs before the first line is dropped, so a heading line still helps to find the
  // delimiter. Missing lines are passed as empty strings.
  const QChar delim = CsvDelimiter.isNull() ? DetectDelimiter(lines.value(0), lines.value(1)) : CsvDelimiter;
  if (!CsvReadsFirstLine && !lines.isEmpty()) lines.removeFirst();
  // The limit counts the lines left after the heading was dropped; 0 or less means no limit.
  if (maxRows > 0 && lines.size() > maxRows) lines = lines.mid(0, maxRows);
  std::vector<QStringList> rows;
  int width = 0;
  for (const QString& line : lines) {
    rows.push_back(SplitDelimited(line, delim, CsvTildeLineBreaks));
    width = std::max(width, static_cast<int>(rows.back().size()));
  }
  const int c0 = SaveFixedCells ? 0 : FixedCols();
  int r0 = SaveFixedCells ? 0 : FixedRows();
  // Hidden columns are stored too: counted, the file's columns map onto them.
  const int hidden = IoIncludesHiddenColumns ? HiddenColCount() : 0;
  QStringList footerTexts;
  // A file's rows are laid out in the grid's own columns: a grouped grid is ungrouped first.
  UnGroup();
  if (append) {
    r0 = RowCount();
    // A visible floating footer occupies the last row. Its texts are set aside and the new rows
    // start in its place, so the data stays in one piece above the footer.
    if (FloatingFooter.Visible && RowCount() > FixedRows()) {
      for (int c = 0; c < ColCount(); ++c) footerTexts << ReadCellText(c, RowCount() - 1);
      r0 = RowCount() - 1;
    }
  } else {
    // A new file replaces the old one wholly: no columns or rows of the last file stay.
    ClearAll();
  }
  // With one fixed column, ten in the file and two hidden ones counted, this gives 1 + 10 - 2 = 9.
  // Appending never makes the grid narrower, and a new file leaves at least one column beside the
  // fixed ones.
  const int needCols = std::max(c0 + width - hidden, append ? ColCount() : FixedCols() + 1);
  if (needCols != ColCount()) SetColCount(needCols);
  // The footer row goes back below the appended rows (counted once: a footer shown through its
  // setter is among the fixed footers already).
  const int footerRow = footerTexts.isEmpty() || FixedFooters() > 0 ? 0 : 1;
  // Appending 3 rows to a grid of 10 with a floating footer starts at row 9. Without fixed footers
  // the count is 9 + 3 + 1 = 13; with one fixed footer it is 9 + 3 + 0 + 1, again 13.
  SetRowCount(std::max(r0 + static_cast<int>(rows.size()) + footerRow + FixedFooters(), FixedRows() + 1));
  int lastPercent = -1;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) CellTextForLoading(c0 + c, r0 + static_cast<int>(r), rows[r][c]);
    if (const TGridProgressEvent& progress = OnFileProgress) {
      // The row just written is counted in, so four rows report 25, 50, 75 and 100.
      const int percent = static_cast<int>(std::lround(100.0 * static_cast<double>(r + 1) / static_cast<double>(rows.size())));
      if (percent != lastPercent) progress(this, percent);
      lastPercent = percent;
    }
  }
  if (!footerTexts.isEmpty()) {
    // The footer goes back as raw text, without OnLoadCell, since it comes from the grid and not
    // from the file.
    for (int c = 0; c < footerTexts.size() && c < ColCount(); ++c) WriteRawCellText(c, RowCount() - 1, footerTexts[c]);
  }
  CellsChanged(QRect(0, 0, ColCount(), RowCount()));
  viewport()->update();
}

void TProStringGrid::SaveToCSV(const QString& fileName) const {
  EditStoredFirst stored(*this);
  QFile f(fileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw EProGridReadError("Cannot write file " + fileName.toStdString());
  // With no delimiter set, saving uses a comma, whereas loading detects one from the file.
  const QChar delim = CsvDelimiter.isNull() ? QChar(',') : CsvDelimiter;
  const int c0 = SaveFixedCells ? 0 : FixedCols(), r0 = SaveFixedCells ? 0 : FixedRows();
  QString out;
  for (int r = r0; r < RowCount(); ++r) {
    QStringList cells;
    for (int c = c0; c < ColCount(); ++c) {
      QString t = CellTextForSaving(c, r);
      // A line break inside a cell would split the row in the file. It is stored as a vertical
      // tab, which SplitDelimited turns back into a line break unless tildes are in use.
      t.replace(QLatin1String("\r\n"), QString(QChar(11)));
      // Only a text holding the delimiter or a quote is quoted, and its quotes are doubled: a"b is
      // written as "a""b".
      if (t.contains(delim) || t.contains('"')) t = '"' + t.replace('"', QLatin1String("\"\"")) + '"';
      cells << t;
    }
    out += cells.join(delim) + QLatin1String("\r\n");
  }
  f.write(out.toUtf8());
}

void TProStringGrid::LoadFromXLS(const QString& fileName) { ImportWorkbook(fileName, QString()); }

// An empty sheet name selects the first sheet. The sheet is read completely before the grid is
// cleared, so a failed read leaves the old cells in place.
void TProStringGrid::ImportWorkbook(const QString& fileName, const QString& sheetName) {
  platform::office::Sheet sheet;
  QString error;
  const bool read = sheetName.isEmpty() ? platform::office::ReadFirstSheet(fileName, sheet, &error)
                                         : platform::office::ReadNamedSheet(fileName, sheetName, sheet, &error);
  if (!read) throw EProGridReadError(error.toStdString());
  const int c0 = SaveFixedCells ? 0 : FixedCols(), r0 = SaveFixedCells ? 0 : FixedRows();
  ClearAll();
  // An empty sheet still leaves one column and one row beside the fixed ones.
  SetColCount(std::max(c0 + sheet.ColumnCount(), FixedCols() + 1));
  SetRowCount(std::max(r0 + sheet.RowCount(), FixedRows() + 1));
  for (int r = 1; r <= sheet.RowCount(); ++r) {
    // The sheet counts its cells from 1 and the grid from 0, so sheet cell (1, 1) goes to column
    // c0 and row r0.
    for (int c = 1; c <= sheet.ColumnCount(); ++c) CellTextForLoading(c0 + c - 1, r0 + r - 1, sheet.Cell(r, c));
  }
  CellsChanged(QRect(0, 0, ColCount(), RowCount()));
  viewport()->update();
}

// ---- cell-copy text ----

QByteArray TProStringGrid::WriteCellCopyText() const {
  EditStoredFirst stored(*this);
  const int c0 = SaveFixedCells ? 0 : FixedCols(), r0 = SaveFixedCells ? 0 : FixedRows();
  // The first line holds the counts without the fixed cells unless those are saved: a grid of 5
  // columns and 4 rows with one fixed of each starts with "4,3". Width lines marked "cw" follow,
  // then one line for each cell that has text.
  QString out = QStringLiteral("%1,%2\r\n").arg(ColCount() - c0).arg(RowCount() - r0);
  // Widths are listed for all columns under their real index, fixed ones included, whereas cell
  // positions below are counted from c0 and r0. The reader adds its offsets to the cells alone for
  // that reason.
  for (int c = 0; c < ColCount(); ++c) out += QStringLiteral("cw %1,%2\r\n").arg(c).arg(ColWidths(c));
  auto* self = const_cast<TProStringGrid*>(this);
  self->SaveProgressHook(0, -1);
  for (int r = r0; r < RowCount(); ++r) {
    self->SaveProgressHook(1, r);
    for (int c = c0; c < ColCount(); ++c) {
      const QString t = CellTextForSaving(c, r);
      if (t.isEmpty()) continue;
      // Line breaks in the text are encoded because CRLF separates the entries. The text comes
      // last, so commas in it need no quoting.
      out += QStringLiteral("%1,%2,").arg(c - c0).arg(r - r0) + EncodeLineBreaks(t) + QLatin1String("\r\n");
    }
  }
  self->SaveProgressHook(2, -1);
  return out.toUtf8();
}

void TProStringGrid::ReadCellCopyText(const QByteArray& bytes) {
  const QStringList lines = QString::fromUtf8(bytes).split(QLatin1String("\r\n"));
  if (lines.isEmpty() || lines[0].isEmpty()) return;
  // The offsets come from this grid's own fixed cells and setting, which may differ from those of
  // the grid that wrote the text.
  const int c0 = SaveFixedCells ? 0 : FixedCols(), r0 = SaveFixedCells ? 0 : FixedRows();
  // Everything is parsed before the grid changes.
  bool ok1 = false, ok2 = false;
  const int cols = lines[0].section(',', 0, 0).toInt(&ok1), rows = lines[0].section(',', 1, 1).toInt(&ok2);
  if (!ok1 || !ok2 || cols < 0 || rows < 0) throw EProGridReadError("Damaged cell-copy text");
  std::vector<std::pair<int, int>> widths;
  std::vector<std::tuple<int, int, QString>> cells;
  for (int i = 1; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.isEmpty()) continue;
    bool a = false, b = false;
    // Width lines are tested first because they hold a single comma and would otherwise look like
    // the end of the cells. Skipping three characters passes over "cw" and the space.
    if (line.startsWith(QLatin1String("cw"))) {
      const QString rest = line.mid(3);
      widths.emplace_back(rest.section(',', 0, 0).toInt(&a), rest.section(',', 1, 1).toInt(&b));
      if (!a || !b) throw EProGridReadError("Damaged cell-copy text");
      continue;
    }
    // Only the first two commas divide the line, so "2,0,a,b" is column 2, row 0 with the text
    // "a,b".
    const qsizetype p1 = line.indexOf(','), p2 = p1 < 0 ? -1 : line.indexOf(',', p1 + 1);
    // A line with fewer than two commas ends the reading; the cells collected so far are still
    // placed.
    if (p2 < 0) break;
    const int c = line.left(p1).toInt(&a), r = line.mid(p1 + 1, p2 - p1 - 1).toInt(&b);
    if (!a || !b) throw EProGridReadError("Damaged cell-copy text");
    cells.emplace_back(c, r, DecodeLineBreaks(line.mid(p2 + 1), Multilinecells));
  }
  // Every cell is written anew: an open edit is done with first, not stored over the new cells.
  StoreOpenEdit();
  // The counts come first so that the columns and cells addressed below exist.
  SetColCount(cols + c0);
  SetRowCount(rows + r0);
  for (const auto& [c, w] : widths) SetColWidths(c, w);
  for (const auto& [c, r, t] : cells) WriteRawCellText(c + c0, r + r0, t);
  CellsChanged(QRect(0, 0, ColCount(), RowCount()));
}

// The copy passes through the cell-copy text, so it carries the counts, column widths and texts,
// but no row heights, cell properties or graphics. Whether fixed cells are included is decided by
// each grid's own setting, the source's for writing and this one's for reading.
void TProStringGrid::AssignCells(const TProStringGrid& source) { ReadCellCopyText(source.WriteCellCopyText()); }

}  // namespace stringgrid
