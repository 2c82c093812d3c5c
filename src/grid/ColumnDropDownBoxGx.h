#pragma once
// A lookup column's drop-down box: the records its list shows (ListSource, else the field's
// lookup data set), the list's own columns and options, and how it fits them.
#include <functional>
#include <memory>

#include "grid/GridTypesGx.h"
#include "grid/LookupExtraRowGx.h"

#include "platform/db/DataSource.h"

namespace grid {

class TColumnGx;
class TDBGridColumnsGx;
class TColumnDefValuesGx;
class TPopupDataGridGx;

// The lookup list's options.
enum TDBLookupGridGxOption {
  dlgColumnResizeGx = 1 << 0,
  dlgColLinesGx = 1 << 1,
  dlgRowLinesGx = 1 << 2,
  dlgAutoSortMarkingGx = 1 << 3,
  dlgMultiSortMarkingGx = 1 << 4,
};
using TDBLookupGridGxOptions = unsigned;

// What a column offers its drop-down box.
class IColumnDropDownHost {
 public:
  virtual ~IColumnDropDownHost() = default;
  // The grid is told when the source goes away.
  virtual void ListSourceAssigned(platform::db::DataSource* source) = 0;
  // The column's lookup list, made on first use.
  virtual TPopupDataGridGx* DropDownGrid() = 0;
  virtual bool HasDropDownGrid() const = 0;
  virtual TDBLookupGridGxOptions DropDownGridOptions() = 0;
  virtual void SetDropDownGridOptions(TDBLookupGridGxOptions options) = 0;
};

class TColumnDropDownBoxGx {
 public:
  explicit TColumnDropDownBoxGx(IColumnDropDownHost* host);

  int Align = 0;
  bool AutoDrop = false;
  // The list fits its columns into its width while open.
  bool AutoFitColWidths = true;
  int Rows = 7;
  bool ShowTitles = false;
  bool Sizable = false;
  // The list's titles may have several levels.
  bool UseMultiTitle = false;
  int Width = 0;

  platform::db::DataSource* ListSource() const { return listLink_.GetDataSource(); }
  void SetListSource(platform::db::DataSource* source);
  TSpecRowGx& SpecRow() { return specRow_; }

  // The list's own columns: once asked for, they replace the lookup field's result column.
  TDBGridColumnsGx* Columns();
  bool ColumnsCustomized() const { return columnsCustomized_; }
  TColumnDefValuesGx* ColumnDefValues();
  TDBLookupGridGxOptions Options() const;
  void SetOptions(TDBLookupGridGxOptions options);

  void Assign(const TColumnDropDownBoxGx& source);

 private:
  IColumnDropDownHost* host_;
  // A destroyed source detaches the link, so the box never lists a dangling one.
  platform::db::DataLink listLink_;
  TSpecRowGx specRow_;
  bool columnsCustomized_ = false;
};

// The grid options that stand for a list option set, and back.
unsigned LookupOptionsToGridOptions(TDBLookupGridGxOptions options, unsigned gridOptions);
unsigned LookupOptionsToGridOptionsGx(TDBLookupGridGxOptions options, unsigned gridOptionsGx);
TDBLookupGridGxOptions GridOptionsToLookupOptions(unsigned gridOptions, unsigned gridOptionsGx);

}  // namespace grid
