#pragma once
// Grid export: the grid's visible columns and its rows, as the user sees them, written as
// tab-separated text, CSV, an Excel worksheet (BIFF records), an HTML table or an RTF table.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

#include "grid/DBGridGx.h"

namespace grid {

// Footer sums and counts per (footer row, column), row-major, in units of 1/10,000, so that
// money adds exactly.
using TFooterValues = std::vector<qint64>;

class TDBGridGxExport {
 public:
  TDBGridGxExport() = default;
  virtual ~TDBGridGxExport() = default;

  TCustomDBGridGx* DBGrid = nullptr;
  // Rows of the written file (1 = its first row) where a character the format's code page cannot
  // hold was written as "?": only the Excel worksheet has such a code page.
  std::vector<int> LostRows;

  // The export walk. Without the whole-grid flag only the grid's selection is exported; with
  // no selection nothing at all is written.
  void WriteToStream(QIODevice& stream, bool wholeGrid);
  // Writes a temporary file beside the target and renames it over the target only when the
  // export succeeded, so a failure leaves no partial file and the earlier file intact.
  void WriteToFile(const QString& fileName, bool wholeGrid);

 protected:
  virtual void EmitHeader() {}
  virtual void EmitTrailer() {}
  virtual void EmitTitleRow(const std::vector<TColumnGx*>& columns) {}
  virtual void EmitRecordRow(const std::vector<TColumnGx*>& columns);
  virtual void EmitDataCell(TColumnGx* column, const TColCellParamsGx& params) {}
  virtual void EmitFooterRow(const std::vector<TColumnGx*>& columns, int footerRow);
  virtual void EmitFooterCell(int index, int footerRow, const QString& text, TAlignment alignment,
                              const QColor& background, const CellFont& font, TColumnGx* column) {}

  // Every piece of output goes through Write; the RTF exporter caches its body there.
  virtual void Write(const QByteArray& bytes) { WriteRaw(bytes); }
  void Write(const char* text) { Write(QByteArray(text)); }
  void WriteRaw(const QByteArray& bytes);
  const std::vector<TColumnGx*>& ExportedColumns() const { return columns_; }

  // The footer of exported column `index` in a footer row and, for sums and counts, its value
  // over the exported records (what the footer text of a sum or count shows).
  const TColumnFooterGx* FooterOf(int index, int footerRow) const;
  double FooterValue(int index, int footerRow) const;
  QString ExportFooterText(int index, int footerRow) const;

 private:
  void AccumulateFooterValues();
  const Field* FooterField(int index, int footerRow) const;

  QIODevice* stream_ = nullptr;
  std::vector<TColumnGx*> columns_;
  TColCellParamsGx params_;
  TFooterValues footerValues_;  // over the exported columns
};

class TDBGridGxExportAsText : public TDBGridGxExport {
 protected:
  void EmitTitleRow(const std::vector<TColumnGx*>& columns) override;
  void EmitRecordRow(const std::vector<TColumnGx*>& columns) override;
  void EmitDataCell(TColumnGx* column, const TColCellParamsGx& params) override;
  void EmitFooterRow(const std::vector<TColumnGx*>& columns, int footerRow) override;
  void EmitFooterCell(int index, int footerRow, const QString& text, TAlignment alignment,
                      const QColor& background, const CellFont& font, TColumnGx* column) override;
  void RowSeparator();
  void CellSeparator();
  virtual QByteArray Value(const QString& text);
  void EmitHeader() override { firstRow_ = true; }
  char separator_ = '\t';

 private:
  bool firstRow_ = true;
  bool firstCell_ = true;
};

class TDBGridGxExportAsCSV : public TDBGridGxExportAsText {
 public:
  TDBGridGxExportAsCSV() { separator_ = ';'; }

 protected:
  QByteArray Value(const QString& text) override;
};

class TDBGridGxExportAsXLS : public TDBGridGxExport {
 protected:
  void EmitHeader() override;
  void EmitTrailer() override;
  void EmitTitleRow(const std::vector<TColumnGx*>& columns) override;
  void EmitDataCell(TColumnGx* column, const TColCellParamsGx& params) override;
  void EmitFooterCell(int index, int footerRow, const QString& text, TAlignment alignment,
                      const QColor& background, const CellFont& font, TColumnGx* column) override;

 private:
  void Label(const QString& text);
  void Number(double value);
  void Integer(qint64 value);
  void Blank();
  void Record(quint16 id, const QByteArray& data);
  QByteArray CellHead(quint16 format = 0) const;
  void AdvanceCell();
  quint16 row_ = 0, col_ = 0;
};

class TDBGridGxExportAsHTML : public TDBGridGxExport {
 protected:
  void EmitPlainTitleRow(const std::vector<TColumnGx*>& columns);
  void EmitHeader() override;
  void EmitTrailer() override;
  void EmitTitleRow(const std::vector<TColumnGx*>& columns) override;
  void EmitRecordRow(const std::vector<TColumnGx*>& columns) override;
  void EmitDataCell(TColumnGx* column, const TColCellParamsGx& params) override;
  void EmitFooterRow(const std::vector<TColumnGx*>& columns, int footerRow) override;
  void EmitFooterCell(int index, int footerRow, const QString& text, TAlignment alignment,
                      const QColor& background, const CellFont& font, TColumnGx* column) override;
};

class TDBGridGxExportAsRTF : public TDBGridGxExport {
 protected:
  void EmitHeader() override;
  void EmitTrailer() override;
  void EmitTitleRow(const std::vector<TColumnGx*>& columns) override;
  void EmitRecordRow(const std::vector<TColumnGx*>& columns) override;
  void EmitDataCell(TColumnGx* column, const TColCellParamsGx& params) override;
  void EmitFooterRow(const std::vector<TColumnGx*>& columns, int footerRow) override;
  void EmitFooterCell(int index, int footerRow, const QString& text, TAlignment alignment,
                      const QColor& background, const CellFont& font, TColumnGx* column) override;

 protected:
  void Write(const QByteArray& bytes) override { body_ += bytes; }
  using TDBGridGxExport::Write;

 private:
  void EmitMultiTitleRows(const std::vector<TColumnGx*>& columns);
  int ColorIndex(const QColor& color);
  int FontIndex(const QString& name);
  QByteArray CellText(const QString& text, const CellFont& font, const QColor& background);
  void RowDefinition(const std::vector<QColor>& shading);
  QByteArray CellShading(const QColor& colour);
  QByteArray Space() const;
  QByteArray body_;
  QList<QColor> colors_;
  QStringList fonts_;
  std::vector<int> edges_;
};

// Creates an exporter of class T for one export of the grid into the file.
template <class T>
std::vector<int> ExportGridToFile(TCustomDBGridGx* grid, const QString& fileName, bool wholeGrid = true) {
  T exporter;
  exporter.DBGrid = grid;
  exporter.WriteToFile(fileName, wholeGrid);
  return exporter.LostRows;
}

template <class T>
void ExportGridToStream(TCustomDBGridGx* grid, QIODevice& stream, bool wholeGrid = true) {
  T exporter;
  exporter.DBGrid = grid;
  exporter.WriteToStream(stream, wholeGrid);
}

// Escapes text for RTF: backslash and braces, non-ASCII characters as \uN? control words.
QByteArray RtfEscape(const QString& text);
// Escapes text for HTML: &, <, > and double quotes; an empty text is a non-breaking space.
QByteArray HtmlEscape(const QString& text);

}  // namespace grid
