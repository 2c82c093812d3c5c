/*
 * Walks a grid's output range once and writes it as tab-separated text, CSV, an Excel worksheet,
 * HTML or RTF. WriteToStream fixes the order (header, titles, records, footer rows, trailer), and
 * the format classes supply the Emit steps. The shared EmitRecordRow and EmitFooterRow settle each
 * cell's text, font and colours, let the grid's handlers change them, and pass the result to
 * EmitDataCell or EmitFooterCell. The column list and the footer totals belong to one run: totals
 * grow while records pass, so footers must come after them. RTF holds its rows back until the
 * trailer, because its colour and font tables fill up as cells are made.
 */
#include "grid/output/DBGridGxImpExp.h"

#include "grid/output/BooleanText.h"

#include <climits>

#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <stdexcept>

#include "grid/output/OutputRangeGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/text/Gbk.h"
#include "platform/text/NumberFormat.h"

namespace grid {
namespace {

using platform::db::DataSet;
using platform::db::FieldType;

// Exported files carry text in the system's code page.
QByteArray Local(const QString& text) { return platform::text::ToGbk(text); }
// Plain text is GB18030: the code page's own bytes for what it holds, and bytes for every other
// character too (a rare character in a name), where GBK would write "?".
QByteArray PlainText(const QString& text) { return platform::text::ToGb18030(text); }

QByteArray Num(qint64 v) { return QByteArray::number(v); }

// Null when the grid, its data source or the source's dataset is absent, so callers test the
// result before use.
DataSet* GridDataSet(const TCustomDBGridGx* grid) {
  DataSource* source = grid ? grid->GetDataSource() : nullptr;
  return source ? source->GetDataSet() : nullptr;
}

bool IsWholeType(FieldType t) {
  return t == FieldType::Smallint || t == FieldType::Integer || t == FieldType::Word || t == FieldType::AutoInc;
}
bool IsRealType(FieldType t) {
  return t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD || t == FieldType::FMTBcd;
}

}  // namespace

// ---- The export walk ----

void TDBGridGxExport::WriteRaw(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  // A short write counts as a failure too, so a partly written block cannot pass unnoticed.
  if (stream_->write(bytes) != bytes.size()) {
    throw std::runtime_error(QString("Stream write error: %1").arg(stream_->errorString()).toStdString());
  }
}

// The stream must already be open for writing and stay alive for the whole call. The dataset's
// controls are disabled during the walk, and the current record is remembered so that the user's
// position survives the export.
void TDBGridGxExport::WriteToStream(QIODevice& stream, bool wholeGrid) {
  stream_ = &stream;
  const TOutputRangeGx range(*DBGrid, wholeGrid);
  // An export of the selection with nothing selected writes nothing at all.
  if (range.Empty()) return;
  DataSet* ds = GridDataSet(DBGrid);
  columns_ = range.Columns();
  if (ds) ds->DisableControls();
  const platform::db::Bookmark mark = ds && ds->Active() ? ds->GetBookmark() : platform::db::Bookmark();
  // Runs once on either way out, after success or an exception. The position is restored only if
  // the dataset is still active and the bookmark still valid, but EnableControls is called
  // regardless, to balance DisableControls.
  auto restore = [&] {
    if (!ds) return;
    if (ds->Active() && !mark.isEmpty() && ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
    ds->EnableControls();
  };
  // One total per footer row and exported column, stored row by row and zeroed for each run. With
  // 2 footer rows and 3 columns there are 6 slots, and row 1, column 2 is slot 1 * 3 + 2 = 5. The
  // max keeps a negative row count from turning into a huge unsigned size.
  footerValues_.assign(static_cast<std::size_t>(std::max(0, DBGrid->FooterRowCount())) * columns_.size(), 0);
  try {
    EmitHeader();
    if (DBGrid->Options() & dgTitles) EmitTitleRow(columns_);
    // Footer totals are gathered in the same pass that writes the records, so they cover exactly
    // the exported rows and need no second walk.
    range.ForEachRecord([&] {
      EmitRecordRow(columns_);
      AccumulateFooterValues();
    });
    for (int r = 0; r < DBGrid->FooterRowCount(); ++r) EmitFooterRow(columns_, r);
    EmitTrailer();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// The target is replaced only by commit, so a failed export leaves an existing file as it was.
// When the selection is empty nothing is written, yet commit still runs and the result is an empty
// file.
void TDBGridGxExport::WriteToFile(const QString& fileName, bool wholeGrid) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    throw std::runtime_error(QString("Cannot create file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
  }
  WriteToStream(file, wholeGrid);  // an exception drops the temporary file
  if (!file.commit()) {
    throw std::runtime_error(QString("Cannot write file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
  }
}

void TDBGridGxExport::EmitRecordRow(const std::vector<TColumnGx*>& columns) {
  for (TColumnGx* column : columns) {
    // A copy, so that handlers can restyle this one cell without changing the column's own font.
    CellFont font = column->Font();
    column->FillCellParams(params_);
    // Points at the loop's local font and is therefore valid only until this cell has been
    // emitted; EmitDataCell must not keep the pointer.
    params_.Font = &font;
    QColor background = params_.Background;
    // The grid's handler runs before the column's own. The background it leaves is saved, because
    // it is put back after the column's handler has run.
    if (DBGrid->OnGetCellParams) DBGrid->OnGetCellParams(DBGrid, column, font, background, 0);
    params_.Background = background;
    column->RaiseGetCellParams(false, params_);
    params_.Background = background;  // a column's own background is not exported
    // The boolean wording is swapped in only while the text is still the field's own display text,
    // so text set by a handler is kept.
    if (const Field* f = column->BoundField(); IsBooleanField(f) && params_.Text == f->DisplayText())
      params_.Text = ExportedBoolean(*f);
    EmitDataCell(column, params_);
  }
}

// index is a position among the exported columns, not the column's Index() in the grid; the two
// differ when only some columns are exported.
const TColumnFooterGx* TDBGridGxExport::FooterOf(int index, int footerRow) const {
  return columns_[static_cast<std::size_t>(index)]->FooterForRow(footerRow);
}

// A footer may name its own field; with a blank name it falls back to the column's field. The
// result is null without a dataset or when both names are blank.
const Field* TDBGridGxExport::FooterField(int index, int footerRow) const {
  const DataSet* ds = GridDataSet(DBGrid);
  if (!ds) return nullptr;
  const TColumnFooterGx* footer = FooterOf(index, footerRow);
  const QString name = footer->FieldName().isEmpty() ? columns_[static_cast<std::size_t>(index)]->FieldName()
                                                     : footer->FieldName();
  return name.isEmpty() ? nullptr : ds->FindField(name);
}

// Totals are kept as whole ten-thousandths, so repeated additions of decimal amounts do not drift
// as plain doubles would. A value of 12.34567 adds 123457, which reads back as 12.3457.
void TDBGridGxExport::AccumulateFooterValues() {
  const int n = static_cast<int>(columns_.size());
  for (int row = 0; row < DBGrid->FooterRowCount(); ++row) {
    for (int i = 0; i < n; ++i) {
      const TFooterValueType type = FooterOf(i, row)->ValueType();
      if (type != fvtSum && type != fvtCount) continue;
      const Field* f = FooterField(i, row);
      if (!f) continue;
      qint64& acc = footerValues_[static_cast<std::size_t>(row * n + i)];
      // One record counts as 10000, that is 1.0 in the stored scale. A null field is still counted
      // here, while a sum passes over it.
      if (type == fvtCount) acc += 10000;
      else if (!f->IsNull()) acc = std::llround(f->AsFloat() * 10000.0 + double(acc));
    }
  }
}

// Scales the stored total back to a normal number. An index outside the table gives 0 instead of
// reading past its end.
double TDBGridGxExport::FooterValue(int index, int footerRow) const {
  const std::size_t at = static_cast<std::size_t>(footerRow) * columns_.size() + static_cast<std::size_t>(index);
  return at < footerValues_.size() ? footerValues_[at] / 10000.0 : 0.0;
}

QString TDBGridGxExport::ExportFooterText(int index, int footerRow) const {
  return OutputFooterText(*FooterOf(index, footerRow), FooterField(index, footerRow), FooterValue(index, footerRow), false);
}

void TDBGridGxExport::EmitFooterRow(const std::vector<TColumnGx*>& columns, int footerRow) {
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    TColumnGx* column = columns[static_cast<std::size_t>(i)];
    const TColumnFooterGx* footer = column->FooterForRow(footerRow);
    CellFont font = footer->Font();
    QColor background = footer->Color();
    TAlignment alignment = footer->Alignment();
    // Sums and counts use the totals gathered by this export, which may cover just a selection.
    // Other footer kinds ask the grid for its text, and that call takes the grid's column index,
    // not the position i.
    const bool counted = footer->ValueType() == fvtSum || footer->ValueType() == fvtCount;
    QString text = counted ? ExportFooterText(i, footerRow) : DBGrid->FooterValueText(footerRow, column->Index());
    // The handler comes last, after the text and style are settled, so what it changes is what
    // EmitFooterCell receives.
    if (DBGrid->OnGetFooterParams) {
      DBGrid->OnGetFooterParams(DBGrid, column->Index(), footerRow, column, font, background, alignment, 0, text);
    }
    EmitFooterCell(i, footerRow, text, alignment, background, font, column);
  }
}

// ---- Tab-separated text and CSV ----

void TDBGridGxExportAsText::RowSeparator() {
  // The line break goes before every row except the first, so the output does not end with an
  // empty line.
  if (firstRow_) firstRow_ = false;
  else Write("\r\n");
}

void TDBGridGxExportAsText::CellSeparator() {
  // Works like RowSeparator but within a row: each row method must set firstCell_ to true first,
  // or the row would begin with a separator.
  if (firstCell_) firstCell_ = false;
  else Write(QByteArray(1, separator_));
}

QByteArray TDBGridGxExportAsText::Value(const QString& text) { return PlainText(text); }

void TDBGridGxExportAsText::EmitTitleRow(const std::vector<TColumnGx*>& columns) {
  RowSeparator();
  firstCell_ = true;
  for (TColumnGx* c : columns) {
    CellSeparator();
    Write(Value(c->Title()->Caption()));
  }
}

void TDBGridGxExportAsText::EmitRecordRow(const std::vector<TColumnGx*>& columns) {
  RowSeparator();
  firstCell_ = true;
  TDBGridGxExport::EmitRecordRow(columns);
}

void TDBGridGxExportAsText::EmitDataCell(TColumnGx*, const TColCellParamsGx& params) {
  CellSeparator();
  Write(Value(params.Text));
}

void TDBGridGxExportAsText::EmitFooterRow(const std::vector<TColumnGx*>& columns, int footerRow) {
  RowSeparator();
  firstCell_ = true;
  TDBGridGxExport::EmitFooterRow(columns, footerRow);
}

void TDBGridGxExportAsText::EmitFooterCell(int, int, const QString& text, TAlignment, const QColor&, const CellFont&,
                                           TColumnGx*) {
  CellSeparator();
  Write(Value(text));
}

// Every value is quoted, whether it needs it or not, so separators and line breaks inside the text
// stay within one cell. Inner quotes are doubled: a"b becomes "a""b".
QByteArray TDBGridGxExportAsCSV::Value(const QString& text) {
  QString quoted = text;
  quoted.replace('"', "\"\"");
  return '"' + PlainText(quoted) + '"';
}

// ---- Excel worksheet ----

void TDBGridGxExportAsXLS::Record(quint16 id, const QByteArray& data) {
  // A record is a 2-byte id, a 2-byte data length and the data, with both numbers in little-endian
  // order. The length field limits the data to 65535 bytes, and callers have to stay within that.
  QByteArray r(4, '\0');
  qToLittleEndian<quint16>(id, r.data());
  qToLittleEndian<quint16>(static_cast<quint16>(data.size()), r.data() + 2);
  Write(r + data);
}

// The six bytes that open each cell record: row, column and format, 16 bits each. It reads the
// current position, so it must be called before AdvanceCell.
QByteArray TDBGridGxExportAsXLS::CellHead(quint16 format) const {
  QByteArray d(6, '\0');
  qToLittleEndian<quint16>(row_, d.data());
  qToLittleEndian<quint16>(col_, d.data() + 2);
  qToLittleEndian<quint16>(format, d.data() + 4);
  return d;
}

// Cells carry explicit positions, and this is what moves them on. Each cell writer must call it
// exactly once, for blanks as well, or all later cells would shift. With 3 exported columns, the
// cell after column 2 is column 0 of the next row.
void TDBGridGxExportAsXLS::AdvanceCell() {
  if (++col_ >= ExportedColumns().size()) {
    col_ = 0;
    ++row_;
  }
}

void TDBGridGxExportAsXLS::EmitHeader() {
  // The position starts over at the top left, so a second run does not continue below the first.
  row_ = col_ = 0;
  Record(0x0809, QByteArray::fromHex("0000100000000000"));
  // The code page record makes readers decode the labels' GBK bytes as Chinese.
  Record(0x0042, QByteArray::fromHex("a803"));
}

void TDBGridGxExportAsXLS::EmitTrailer() { Record(0x000A, {}); }

void TDBGridGxExportAsXLS::Label(const QString& text) {
  bool whole = true;
  // 65527 bytes of text plus the 6-byte cell head and the 2-byte text length make 65535, the most
  // a record's length field can state.
  QByteArray bytes = platform::text::ToGbk(text, &whole).left(65527);
  // Notes the 1-based number of each row that held a character GBK cannot encode. Rows are written
  // in ascending order, so comparing with the last entry is enough to list a row once, even if
  // several of its cells lost characters.
  if (!whole && (LostRows.empty() || LostRows.back() != row_ + 1)) LostRows.push_back(row_ + 1);
  QByteArray d = CellHead();
  QByteArray len(2, '\0');
  qToLittleEndian<quint16>(static_cast<quint16>(bytes.size()), len.data());
  Record(0x0204, d + len + bytes);
  AdvanceCell();
}

void TDBGridGxExportAsXLS::Number(double value) {
  QByteArray d = CellHead();
  QByteArray v(8, '\0');
  qToLittleEndian<double>(value, v.data());
  Record(0x0203, d + v);
  AdvanceCell();
}

void TDBGridGxExportAsXLS::Integer(qint64 value) {
  // An RK integer holds 30 bits; anything wider is a NUMBER rather than a wrapped value.
  if (value < -(1 << 29) || value >= (1 << 29)) return Number(static_cast<double>(value));
  QByteArray d = CellHead();
  QByteArray v(4, '\0');
  // The number sits above two flag bits, and setting the second marks it as an integer: 5 is
  // stored as 22 and -1 as -2. The range check above guarantees that the product fits in 32 bits.
  qToLittleEndian<qint32>(static_cast<qint32>(value * 4 + 2), v.data());
  Record(0x027E, d + v);
  AdvanceCell();
}

// An empty cell still gets a record and uses up its position, which keeps the following values in
// their own columns.
void TDBGridGxExportAsXLS::Blank() {
  Record(0x0201, CellHead(0x17));
  AdvanceCell();
}

void TDBGridGxExportAsXLS::EmitTitleRow(const std::vector<TColumnGx*>& columns) {
  for (TColumnGx* c : columns) Label(c->Title()->Caption());
}

void TDBGridGxExportAsXLS::EmitDataCell(TColumnGx* column, const TColCellParamsGx& params) {
  const Field* f = column->BoundField();
  // A column without a field exports the text its handlers give it (a row number, say).
  if (!f) return params.Text.isEmpty() ? Blank() : Label(params.Text);
  // A column that maps keys to a pick list exports the text the user sees, not the stored key.
  // This comes before the null test, so a null key can still show its text.
  if (!column->KeyList().isEmpty() && !column->PickList().isEmpty()) return Label(params.Text);
  // Must precede the typed reads below, so that a missing value becomes an empty cell and not a
  // zero or false.
  if (f->IsNull()) return Blank();
  if (IsBooleanField(f)) return Integer(f->AsBoolean() ? 1 : 0);
  if (IsWholeType(f->DataType())) return Integer(f->AsLargeInt());
  if (f->DataType() == FieldType::Largeint) return Integer(f->AsLargeInt());
  // Numeric cells are written from the field, not from params.Text, so the worksheet gets values
  // it can calculate with, and display formatting is left out.
  if (IsRealType(f->DataType())) return Number(f->AsFloat());
  Label(params.Text);
}

void TDBGridGxExportAsXLS::EmitFooterCell(int index, int footerRow, const QString& text, TAlignment, const QColor&,
                                          const CellFont&, TColumnGx*) {
  // Sums and counts go out as real numbers taken from the totals, so the prepared text is used
  // just for the other footer kinds.
  const TFooterValueType type = FooterOf(index, footerRow)->ValueType();
  if (type == fvtSum || type == fvtCount) return Number(FooterValue(index, footerRow));
  Label(text);
}

// ---- HTML ----

QByteArray HtmlEscape(const QString& text) {
  // A non-breaking space keeps an empty cell from collapsing, since browsers may drop the borders
  // of a cell without content.
  if (text.isEmpty()) return "&nbsp;";
  // &, <, > and " as entities; a character the declared code page cannot hold as a reference.
  const QString escaped = text.toHtmlEscaped();
  // The whole text is tried first, and the slower character loop runs only if something did not
  // fit. Markup is escaped before either path, so the ampersands of the numeric references added
  // below are not escaped again.
  bool whole = false;
  QByteArray out = platform::text::ToGbk(escaped, &whole);
  if (whole) return out;
  out.clear();
  QString run;
  for (qsizetype i = 0; i < escaped.size(); ++i) {
    const QChar c = escaped.at(i);
    // A character outside the 16-bit range arrives as two surrogates and must become a single
    // reference: U+1F600 gives &#128512;.
    const bool pair = c.isHighSurrogate() && i + 1 < escaped.size() && escaped.at(i + 1).isLowSurrogate();
    if (!pair && platform::text::IsGbkEncodable(c)) {
      run += c;
      continue;
    }
    // Encodable characters pile up in run and are flushed before each reference, which keeps the
    // output in the order of the text.
    out += Local(run);
    run.clear();
    const char32_t code = pair ? QChar::surrogateToUcs4(c, escaped.at(i + 1)) : c.unicode();
    out += "&#" + Num(code) + ";";
    if (pair) ++i;
  }
  return out + Local(run);
}

namespace {

QByteArray HtmlColor(const QColor& c) {
  // An unset colour is written as black.
  if (!c.isValid()) return "000000";
  // The extra bit above the 24 colour bits forces seven hex digits, and dropping the first leaves
  // six with leading zeros intact: blue 0x0000FF becomes 10000ff, then 0000FF.
  return QByteArray::number((c.rgb() & 0xFFFFFF) | 0x1000000, 16).mid(1).toUpper();
}

QByteArray AlignWord(TAlignment a) {
  switch (a) {
    case taRightJustify: return "RIGHT";
    case taCenter: return "CENTER";
    default: return "LEFT";
  }
}

int PointSize(const QFont& f) {
  // A font sized in pixels reports no positive point size, so its pixels are converted at 96 per
  // inch: 16 pixels give 12 points. The result is at least 1.
  return f.pointSize() > 0 ? f.pointSize() : std::max(1, static_cast<int>(std::lround(f.pixelSize() * 72.0 / 96.0)));
}

QByteArray HtmlCellText(const QString& text, const CellFont& font) {
  // Quotes are removed from the family name because one would end the STYLE attribute early.
  QByteArray out = "<FONT STYLE=\"font-family: " + Local(font.font.family()).replace('"', "") +
                   "; font-size: " + Num(PointSize(font.font)) + "pt; color: #" + HtmlColor(font.color) + "\">";
  if (font.font.bold()) out += "<B>";
  if (font.font.italic()) out += "<I>";
  if (font.font.underline()) out += "<U>";
  if (font.font.strikeOut()) out += "<STRIKE>";
  out += HtmlEscape(text);
  if (font.font.bold()) out += "</B>";
  if (font.font.italic()) out += "</I>";
  if (font.font.underline()) out += "</U>";
  if (font.font.strikeOut()) out += "</STRIKE>";
  return out + "</FONT>";
}

}  // namespace

void TDBGridGxExportAsHTML::EmitHeader() {
  Write("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\r\n<HTML>\r\n<HEAD>\r\n");
  // The text is in the system's code page; say so, or readers guess another one.
  Write("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GBK\">\r\n");
  Write("<TITLE>\r\n" + HtmlEscape(DBGrid->objectName()) + "\r\n</TITLE>\r\n</HEAD>\r\n<BODY>\r\n");
  QByteArray border;
  const TDBGridOptions o = DBGrid->Options();
  // Either kind of grid line turns on the border for the whole table, as the attribute cannot draw
  // only rows or only columns.
  if (!(o & (dgColLines | dgRowLines))) border = "BORDER=0 CELLSPACING=0 CELLPADDING=";
  else border = "BORDER=1 CELLSPACING=0 CELLPADDING=";
  Write("<TABLE " + border + (DBGrid->Flat() ? "1" : "2") + " BGCOLOR=#" + HtmlColor(DBGrid->FixedColor()) +
        ">\r\n\r\n");
}

void TDBGridGxExportAsHTML::EmitTrailer() { Write("</TABLE>\r\n</BODY>\r\n</HTML>\r\n"); }


namespace {

// The title tree as rows of cells: level 0 holds each exported column's leaf, each level above
// the groups reached by climbing from the shortest columns; null entries are merged away.
using TitleLevels = std::vector<std::vector<THeadTreeNode*>>;

// Builds the levels from the leaves up. A column that does not climb in a pass repeats its entry
// on the new level, and that repetition is what later becomes a row span. With A ungrouped and B
// and C under G, level 0 is A, B, C and level 1 is A, G, G.
TitleLevels BuildTitleLevels(TCustomDBGridGx* grid, const std::vector<TColumnGx*>& columns) {
  THeadTreeNode* root = &grid->HeadTree();
  const auto& leaves = grid->LeafColumns();
  std::vector<THeadTreeNode*> current;
  std::vector<int> heights;
  for (TColumnGx* c : columns) {
    // Leaves are found by the column's index in the grid, since the exported columns may be a
    // subset. An index past the leaf list gives a null entry, which is skipped when cells are
    // written.
    THeadTreeNode* leaf = c->Index() < static_cast<int>(leaves.size()) ? leaves[static_cast<std::size_t>(c->Index())] : nullptr;
    current.push_back(leaf);
    heights.push_back(1);
  }
  TitleLevels levels{current};
  for (;;) {
    int smallest = INT_MAX;
    for (int h : heights) smallest = std::min(smallest, h);
    bool moved = false;
    for (std::size_t i = 0; i < current.size(); ++i) {
      THeadTreeNode* n = current[i];
      // The root only holds the tree together and has no title of its own, so climbing stops just
      // below it.
      if (heights[i] == smallest && n && n->Parent && n->Parent != root) {
        current[i] = n->Parent;
        heights[i] += 1;
        moved = true;
      }
    }
    if (!moved) break;
    levels.push_back(current);
  }
  return levels;
}

// The rows and columns the entry (level, column) covers; the covered entries are cleared.
std::pair<int, int> MergeTitleSpan(TitleLevels& levels, int level, int col) {
  // Counts equal entries downwards for rows and to the right for columns. With levels A, G, G
  // above A, B, C, the top A gives 2 rows and 1 column, and G gives 1 row and 2 columns. Callers
  // must go from the top level down and from left to right, so that a cell is first met at its
  // upper left corner.
  THeadTreeNode* n = levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(col)];
  if (!n) return {1, 1};
  int rows = 1;
  while (level - rows >= 0 && levels[static_cast<std::size_t>(level - rows)][static_cast<std::size_t>(col)] == n) ++rows;
  auto& row = levels[static_cast<std::size_t>(level)];
  int cols = 1;
  while (col + cols < static_cast<int>(row.size()) && row[static_cast<std::size_t>(col + cols)] == n) ++cols;
  // Only the corner entry survives. Clearing the rest is how the callers' loops know not to write
  // a covered cell again.
  for (int l = level; l > level - rows; --l) {
    for (int c = col; c < col + cols; ++c) {
      if (l != level || c != col) levels[static_cast<std::size_t>(l)][static_cast<std::size_t>(c)] = nullptr;
    }
  }
  return {rows, cols};
}

}  // namespace

void TDBGridGxExportAsHTML::EmitTitleRow(const std::vector<TColumnGx*>& columns) {
  if (!DBGrid->UseMultiTitle()) {
    EmitPlainTitleRow(columns);
    return;
  }
  TitleLevels levels = BuildTitleLevels(DBGrid, columns);
  // HTML rows run from top to bottom, while level 0 is the bottom row of titles, so the levels are
  // written in reverse.
  for (int level = static_cast<int>(levels.size()) - 1; level >= 0; --level) {
    Write("<TR>\r\n");
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      THeadTreeNode* n = levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(c)];
      if (!n) continue;
      // This also clears entries that the loops have yet to reach, on this level and on lower
      // ones; the null test above then passes over them.
      const auto [rows, cols] = MergeTitleSpan(levels, level, c);
      TColumnGx* column = columns[static_cast<std::size_t>(c)];
      QByteArray cell = level == 0 ? "  <TD WIDTH=" + Num(column->Width()) + " ALIGN=\"CENTER\"" : "  <TD ALIGN=\"CENTER\"";
      if (cols > 1) cell += " COLSPAN = \"" + Num(cols) + "\"";
      if (rows > 1) cell += " ROWSPAN = \"" + Num(rows) + "\"";
      const CellFont font = level == 0 ? column->Title()->Font() : DBGrid->TitleFont();
      Write(cell + ">" + HtmlCellText(n->CaptionText, font) + "</TD>\r\n");
    }
    Write("</TR>\r\n");
  }
}

void TDBGridGxExportAsHTML::EmitPlainTitleRow(const std::vector<TColumnGx*>& columns) {
  Write("<TR>\r\n");
  for (TColumnGx* c : columns) {
    Write("  <TD WIDTH=" + Num(c->Width()) + " ALIGN=\"" + AlignWord(c->Title()->Alignment()) + "\">" +
          HtmlCellText(c->Title()->Caption(), c->Title()->Font()) + "</TD>\r\n");
  }
  Write("</TR>\r\n");
}

void TDBGridGxExportAsHTML::EmitRecordRow(const std::vector<TColumnGx*>& columns) {
  Write("<TR>\r\n");
  TDBGridGxExport::EmitRecordRow(columns);
  Write("</TR>\r\n");
}

void TDBGridGxExportAsHTML::EmitDataCell(TColumnGx* column, const TColCellParamsGx& p) {
  Write("  <TD WIDTH=" + Num(column->Width()) + " ALIGN=\"" + AlignWord(p.Alignment) + "\" BGCOLOR=#" +
        HtmlColor(p.Background) + ">" + HtmlCellText(p.Text, *p.Font) + "</TD>\r\n");
}

void TDBGridGxExportAsHTML::EmitFooterRow(const std::vector<TColumnGx*>& columns, int footerRow) {
  Write("<TR>\r\n");
  TDBGridGxExport::EmitFooterRow(columns, footerRow);
  Write("</TR>\r\n");
}

void TDBGridGxExportAsHTML::EmitFooterCell(int, int, const QString& text, TAlignment alignment,
                                           const QColor& background, const CellFont& font, TColumnGx* column) {
  Write("  <TD WIDTH=" + Num(column->Width()) + " ALIGN=\"" + AlignWord(alignment) + "\" BGCOLOR=#" +
        HtmlColor(background) + ">" + HtmlCellText(text, font) + "</TD>\r\n");
}

// ---- RTF ----

QByteArray RtfEscape(const QString& text) {
  QByteArray out;
  for (QChar ch : text) {
    const ushort u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == '\n') {
      out += "\\line ";
    } else if (u == '\r') {
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      // \u takes a signed 16-bit number, followed by the fallback character.
      out += "\\u" + Num(static_cast<qint16>(u)) + '?';
    }
  }
  return out;
}

// Returns the colour's place in the table, adding it on first use. Cells already made refer to
// these numbers and the trailer writes the table in the same order, so entries must not be moved
// or removed during a run.
int TDBGridGxExportAsRTF::ColorIndex(const QColor& color) {
  // Rebuilding the colour from its RGB value drops transparency and other colour models, so that
  // equal colours compare as equal and share one entry.
  const QColor c = color.isValid() ? QColor(color.rgb()) : QColor(Qt::black);
  int i = static_cast<int>(colors_.indexOf(c));
  if (i < 0) {
    colors_.append(c);
    i = static_cast<int>(colors_.size()) - 1;
  }
  return i;
}

// Font names are numbered the same way as colours, with the same need to keep the list's order.
int TDBGridGxExportAsRTF::FontIndex(const QString& name) {
  int i = static_cast<int>(fonts_.indexOf(name));
  if (i < 0) {
    fonts_.append(name);
    i = static_cast<int>(fonts_.size()) - 1;
  }
  return i;
}

QByteArray TDBGridGxExportAsRTF::CellText(const QString& text, const CellFont& font, const QColor& background) {
  // RTF font sizes are in half points, so 12 points are written as \fs24.
  QByteArray out = "\\fs" + Num(2 * PointSize(font.font));
  if (font.font.bold()) out += "\\b";
  if (font.font.italic()) out += "\\i";
  if (font.font.strikeOut()) out += "\\strike";
  if (font.font.underline()) out += "\\ul";
  // The space ends the last control word and is not shown; without it, text starting with a digit
  // would be read as part of the colour number.
  out += "\\f" + Num(FontIndex(font.font.family())) + "\\cf" + Num(ColorIndex(font.color)) + "\\cb" +
         Num(ColorIndex(background)) + " " + RtfEscape(text);
  return out;
}

// Spacing above and below the cell text, in twips (1440 to the inch).
QByteArray TDBGridGxExportAsRTF::Space() const { return DBGrid->Flat() ? "12" : "24"; }

// The cell's fill as its background colour: a full shading in a pattern colour reads as a black
// cell in some word processors.
QByteArray TDBGridGxExportAsRTF::CellShading(const QColor& colour) { return "\\clcbpat" + Num(ColorIndex(colour)); }

// Must precede the row's cells, with one colour per exported column, because each is paired with
// the right edge at the same index. It leaves a group open, which the caller closes with the brace
// after \row.
void TDBGridGxExportAsRTF::RowDefinition(const std::vector<QColor>& shading) {
  Write("\\trowd\\trgaph40\r\n");
  for (std::size_t i = 0; i < shading.size(); ++i) {
    for (const char* side : {"\\clbrdrl", "\\clbrdrt", "\\clbrdrb", "\\clbrdrr"}) {
      Write(QByteArray(side) + "\\brdrs\\brdrcf0\r\n");
    }
    Write(CellShading(shading[i]) + "\\cellx" + Num(edges_[i]) + "\r\n");
  }
  Write("{\\trrh0\r\n");
}

void TDBGridGxExportAsRTF::EmitHeader() {
  // Writes no output yet: it clears what an earlier run left behind. The first three colours have
  // fixed places, and the cell borders rely on black being number 0.
  body_.clear();
  colors_ = {QColor(0, 0, 0), QColor(255, 255, 255), QColor(0xF0, 0xF0, 0xF0)};
  fonts_.clear();
  edges_.clear();
  const int dpi = std::max(1, DBGrid->logicalDpiX());
  double right = 0;
  for (TColumnGx* c : ExportedColumns()) {
    // Cell edges are running positions in twips, not widths. Rounding the sum and not each width
    // keeps errors from adding up. At 96 dpi, widths of 100 and 50 pixels give edges at 1500 and
    // 2250.
    right += c->Width() * 1440.0 / dpi;
    edges_.push_back(static_cast<int>(std::lround(right)));
  }
}

void TDBGridGxExportAsRTF::EmitTrailer() {
  // Ends the group that the head below opens with {\rtf1.
  Write("}");
  // The head can be made only now, when every cell has registered its colours and fonts, yet it
  // has to come first in the stream, so it is written ahead of the collected body.
  QByteArray head = "{\\rtf1\\ansi\\ansicpg936\r\n{\\colortbl";
  for (const QColor& c : colors_) {
    head += "\\red" + Num(c.red()) + "\\green" + Num(c.green()) + "\\blue" + Num(c.blue()) + ";";
  }
  head += "}\r\n{\\fonttbl";
  for (int i = 0; i < fonts_.size(); ++i) head += "\\f" + Num(i) + "\\fnil " + RtfEscape(fonts_[i]) + ";";
  head += "}\r\n";
  WriteRaw(head + body_);
}

void TDBGridGxExportAsRTF::EmitTitleRow(const std::vector<TColumnGx*>& columns) {
  if (DBGrid->UseMultiTitle()) {
    EmitMultiTitleRows(columns);
    return;
  }
  std::vector<QColor> shading;
  for (TColumnGx* c : columns) shading.push_back(c->Title()->Color());
  RowDefinition(shading);
  for (TColumnGx* c : columns) {
    QByteArray align = c->Title()->Alignment() == taRightJustify ? "\\qr"
                       : c->Title()->Alignment() == taCenter     ? "\\qc"
                                                                 : "\\ql";
    Write("\\pard\\intbl{" + align + "\\sb" + Space() + "\\sa" + Space() +
          CellText(c->Title()->Caption(), c->Title()->Font(), c->Title()->Color()) + "\\cell}\r\n");
  }
  Write("\\pard\\intbl\\row}\r\n");
}

void TDBGridGxExportAsRTF::EmitMultiTitleRows(const std::vector<TColumnGx*>& columns) {
  TitleLevels levels = BuildTitleLevels(DBGrid, columns);
  const int n = static_cast<int>(columns.size());
  const int top = static_cast<int>(levels.size()) - 1;
  // The rectangle each cell belongs to, found from the top level down before any is written.
  struct Area {
    int left = 0, right = 0, upper = 0, lower = 0;
  };
  std::vector<std::vector<Area>> area(levels.size(), std::vector<Area>(static_cast<std::size_t>(n)));
  // The merging works on a copy. Afterwards a non-null entry marks the corner of a title cell and
  // a null one a covered place, and the second pass below uses this to decide where text goes.
  TitleLevels entries = levels;
  for (int level = top; level >= 0; --level) {
    for (int c = 0; c < n; ++c) {
      if (!entries[static_cast<std::size_t>(level)][static_cast<std::size_t>(c)]) continue;
      const auto [rows, cols] = MergeTitleSpan(entries, level, c);
      for (int l = level; l > level - rows; --l) {
        for (int k = c; k < c + cols; ++k) area[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)] = {c, c + cols - 1, level, level - rows + 1};
      }
    }
  }
  const int dpi = std::max(1, DBGrid->logicalDpiX());
  // Half the grid's title margin goes above the text and half below, converted from pixels to
  // twips and reduced by 20. A margin of 10 at 96 dpi gives 75 - 20 = 55.
  const QByteArray space = Num(static_cast<int>(std::lround(DBGrid->VTitleMargin() / 2.0 / dpi * 1440 - 20)));
  for (int level = top; level >= 0; --level) {
    Write("\\trowd\\trgaph40\r\n");
    for (int c = 0; c < n; ++c) {
      // Borders are drawn only where this position lies on the outer edge of its title's
      // rectangle, so several table cells look like one merged cell. Level numbers grow upwards,
      // so upper is the larger of the two.
      const Area& a = area[static_cast<std::size_t>(level)][static_cast<std::size_t>(c)];
      if (c == a.left) Write("\\clbrdrl\\brdrs\\brdrcf0\r\n");
      if (level == a.upper) Write("\\clbrdrt\\brdrs\\brdrcf0\r\n");
      if (level == a.lower) Write("\\clbrdrb\\brdrs\\brdrcf0\r\n");
      if (c == a.right) Write("\\clbrdrr\\brdrs\\brdrcf0\r\n");
      const QColor shade = level == 0 ? columns[static_cast<std::size_t>(c)]->Title()->Color() : DBGrid->FixedColor();
      Write(CellShading(shade) + "\\cellx" + Num(edges_[static_cast<std::size_t>(c)]) + "\r\n");
    }
    Write("{\\trrh0\r\n");
    for (int c = 0; c < n; ++c) {
      TColumnGx* column = columns[static_cast<std::size_t>(c)];
      const QColor shade = level == 0 ? column->Title()->Color() : DBGrid->FixedColor();
      const CellFont font = level == 0 ? column->Title()->Font() : DBGrid->TitleFont();
      // A covered position still gets an empty cell, because a row needs as many \cell marks as it
      // has \cellx edges.
      THeadTreeNode* node = entries[static_cast<std::size_t>(level)][static_cast<std::size_t>(c)];
      if (node) {
        Write("\\pard\\intbl{\\qc\\sb" + space + "\\sa" + space + CellText(node->CaptionText, font, shade) +
              "\\cell}\r\n");
      } else {
        Write("\\pard\\intbl{\\qc" + CellText(QString(), font, shade) + "\\cell}\r\n");
      }
    }
    Write("\\pard\\intbl\\row}\r\n");
  }
}

namespace {
QByteArray RtfAlign(TAlignment a) { return a == taRightJustify ? "\\qr" : a == taCenter ? "\\qc" : "\\ql"; }
}  // namespace

void TDBGridGxExportAsRTF::EmitRecordRow(const std::vector<TColumnGx*>& columns) {
  std::vector<QColor> shading;
  for (TColumnGx* c : columns) {
    CellFont font = c->Font();
    QColor background = c->Color();
    // RTF wants the cell fills before the cell contents, so the handler is asked here for the
    // background and again by the shared row code for the text. It therefore runs twice per cell
    // and should give the same answer both times; the font it sets here is discarded.
    if (DBGrid->OnGetCellParams) DBGrid->OnGetCellParams(DBGrid, c, font, background, 0);
    shading.push_back(background);
  }
  RowDefinition(shading);
  TDBGridGxExport::EmitRecordRow(columns);
  Write("\\pard\\intbl\\row}\r\n");
}

void TDBGridGxExportAsRTF::EmitDataCell(TColumnGx*, const TColCellParamsGx& p) {
  Write("\\pard\\intbl{" + RtfAlign(p.Alignment) + "\\sb" + Space() + "\\sa" + Space() +
        CellText(p.Text, *p.Font, p.Background) + "\\cell}\r\n");
}

void TDBGridGxExportAsRTF::EmitFooterRow(const std::vector<TColumnGx*>& columns, int footerRow) {
  // The cells of a footer row are filled with the grid's footer colour, while the background
  // settled for each footer cell is applied behind its text.
  std::vector<QColor> shading(columns.size(), DBGrid->FooterColor());
  RowDefinition(shading);
  TDBGridGxExport::EmitFooterRow(columns, footerRow);
  Write("\\pard\\intbl\\row}\r\n");
}

void TDBGridGxExportAsRTF::EmitFooterCell(int, int, const QString& text, TAlignment alignment,
                                          const QColor& background, const CellFont& font, TColumnGx*) {
  Write("\\pard\\intbl{" + RtfAlign(alignment) + "\\sb" + Space() + "\\sa" + Space() +
        CellText(text, font, background) + "\\cell}\r\n");
}

}  // namespace grid
