#pragma once
// The grid's clipboard: a copy puts the selection on the clipboard as tab-separated text, CSV,
// RTF and the grid's own record format (typed values); a paste prefers the record format and
// falls back to plain text, read into the data set by the importers below.
#include <QIODevice>
#include <QVariant>
#include <vector>

#include "grid/output/DBGridGxImpExp.h"

namespace grid {

// The record format: "VCLDBIF", version 1, the column count, a flag and an empty name per
// column, then one tagged value per cell and a 0 byte at the end.
class TDBGridGxExportAsVCLDBIF : public TDBGridGxExport {
 protected:
  void EmitHeader() override;
  void EmitTrailer() override;
  void EmitDataCell(TColumnGx* column, const TColCellParamsGx& params) override;
  void EmitFooterRow(const std::vector<TColumnGx*>&, int) override {}

 private:
  // One cell: a tag byte, then the value in the tag's form (none, integer, double or bytes).
  void WriteValueTag(const Field* field);
};

class TDBGridGxImport {
 public:
  virtual ~TDBGridGxImport() = default;
  TCustomDBGridGx* DBGrid = nullptr;
  // Reads rows into the grid's data set by its selection; with loadToAll from the first
  // record and the first visible column.
  virtual void ReadFromStream(QIODevice& stream, bool loadToAll);
  void ReadFromFile(const QString& fileName, bool loadToAll);

 protected:
  virtual void ReadPrefix() {}
  virtual void ParseTrailer() {}
  virtual void ParseRecordRow(const std::vector<TColumnGx*>& columns) = 0;
  // The field a value of the column goes into, in edit state; null when it may not be written.
  Field* TargetField(TColumnGx* column);
  // Stores a value; a refused value asks whether to go on (No ends the import).
  void StoreValue(const std::function<void()>& store);
  QIODevice* stream_ = nullptr;
  bool eos_ = false;
  bool ignoreAll_ = false;

 private:
  void InsertRows(const std::vector<TColumnGx*>& columns, bool append);
};

class TDBGridGxImportAsText : public TDBGridGxImport {
 public:
  void ReadFromStream(QIODevice& stream, bool loadToAll) override;

 protected:
  void ReadPrefix() override { CheckState(); }
  void ParseRecordRow(const std::vector<TColumnGx*>& columns) override;
  void ParseDataCell(TColumnGx* column, const QString& text);

 private:
  int CheckState();
  QString ReadValue();
  QByteArray buffer_;
  int pos_ = 0;
  QChar lastChar_;
  QString lastText_;
  int lastState_ = 0;  // 0 data character, 1 TAB, 2 CR LF, 3 end
};

class TDBGridGxImportAsVCLDBIF : public TDBGridGxImport {
 public:
  void ReadFromStream(QIODevice& stream, bool loadToAll) override;

 protected:
  void ReadPrefix() override;
  void ParseRecordRow(const std::vector<TColumnGx*>& columns) override;

 private:
  [[noreturn]] static void Invalid();
  void ReadValue();
  QByteArray Take(int count);
  int columnCount_ = 0;
  QVariant lastValue_;
  bool unassigned_ = true;
};

template <class T>
void ImportGridFromStream(TCustomDBGridGx* grid, QIODevice& stream, bool loadToAll) {
  T importer;
  importer.DBGrid = grid;
  importer.ReadFromStream(stream, loadToAll);
}

void CopyGridToClipboard(TCustomDBGridGx* grid, bool wholeGrid);
void CutGridToClipboard(TCustomDBGridGx* grid, bool wholeGrid);
void PasteGridFromClipboard(TCustomDBGridGx* grid, bool loadToAll);
void DeleteGridSelection(TCustomDBGridGx* grid, bool wholeGrid);

// Lets the grid's keys run these commands (its EditActions decide which).
void InstallGridClipboard();

}  // namespace grid
