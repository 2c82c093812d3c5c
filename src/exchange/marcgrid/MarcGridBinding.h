#pragma once
// Lets a MARC record show itself in a string grid: the record's grid contract answered by a
// TProStringGrid. The binding lives as the grid's child, so destroying the grid ends it and
// the record forgets the grid. It lives on the MARC side, so the grid component knows nothing
// of MARC.
#include <QObject>

#include "exchange/marc/MarcGrid.h"
#include "stringgrid/ProGrid.h"

namespace exchange::marc {

class TProGridMarcBinding : public QObject, public MarcGrid {
  Q_OBJECT
 public:
  explicit TProGridMarcBinding(stringgrid::TProStringGrid* grid);
  stringgrid::TProStringGrid* Grid() const { return grid_; }

  QObject* GridObject() override { return grid_; }
  void SetColCount(int count) override;
  int RowCount() const override;
  void SetRowCount(int count) override;
  void SetFixedColAlways(bool on) override;
  void SetFixedRowAlways(bool on) override;
  void SetOptions(GridOptions options) override;
  void SetWordWrap(bool on) override;
  void SetSizeWhileTypingHeight(bool on) override;
  void SetColumnStretch(bool on) override;
  void SetStretchColumn(int column) override;
  void SetDirectEdit(bool on) override;
  void SetRowSelect(bool on) override;
  void SetGridFont(const QString& family, int pointSize) override;
  void SetScrollBars(ScrollBars bars) override;
  void SetScrollType(ScrollType type) override;
  void SetAutoSize(bool on) override;
  void SetColWidth(int column, int width) override;
  QString ReadCellText(int column, int row) const override;
  void WriteCellText(int column, int row, const QString& text) override;
  void SetCellReadOnly(int column, int row, bool readOnly) override;
  void AutoSizeColumn(int column) override;
  void AutoSizeRows(bool fixedRowsToo, int extraHeight) override;
  void AutoSizeRow(int row) override;
  void Repaint() override;

 private:
  stringgrid::TProStringGrid* grid_;
};

}  // namespace exchange::marc
