#pragma once
// What the record's grid display asks of an advanced string grid. The grid component
// implements it; the record keeps a non-owning pointer and forgets it when the grid's object
// is destroyed.
#include <QFlags>
#include <QString>

class QObject;

namespace exchange::marc {

class MarcGrid {
 public:
  enum GridOption {
    goFixedVertLine = 0x1,
    goFixedHorzLine = 0x2,
    goVertLine = 0x4,
    goHorzLine = 0x8,
    goRangeSelect = 0x10,
    goDrawFocusSelected = 0x20,
    goRowSizing = 0x40,
    goEditing = 0x80,
    goTabs = 0x100,
  };
  Q_DECLARE_FLAGS(GridOptions, GridOption)
  enum ScrollBars { ssNone, ssHorizontal, ssVertical, ssBoth };
  enum ScrollType { ssNormal, ssFlat };

  virtual ~MarcGrid() = default;

  // The object whose destruction detaches the grid.
  virtual QObject* GridObject() = 0;

  virtual void SetColCount(int count) = 0;
  virtual int RowCount() const = 0;
  virtual void SetRowCount(int count) = 0;
  virtual void SetFixedColAlways(bool on) = 0;
  virtual void SetFixedRowAlways(bool on) = 0;
  virtual void SetOptions(GridOptions options) = 0;
  virtual void SetWordWrap(bool on) = 0;
  virtual void SetSizeWhileTypingHeight(bool on) = 0;
  virtual void SetColumnStretch(bool on) = 0;
  virtual void SetStretchColumn(int column) = 0;
  virtual void SetDirectEdit(bool on) = 0;
  virtual void SetRowSelect(bool on) = 0;
  virtual void SetGridFont(const QString& family, int pointSize) = 0;
  virtual void SetScrollBars(ScrollBars bars) = 0;
  virtual void SetScrollType(ScrollType type) = 0;
  virtual void SetAutoSize(bool on) = 0;
  virtual void SetColWidth(int column, int width) = 0;

  virtual QString ReadCellText(int column, int row) const = 0;
  virtual void WriteCellText(int column, int row, const QString& text) = 0;
  virtual void SetCellReadOnly(int column, int row, bool readOnly) = 0;
  virtual void AutoSizeColumn(int column) = 0;
  virtual void AutoSizeRows(bool fixedRowsToo, int extraHeight) = 0;
  virtual void AutoSizeRow(int row) = 0;
  virtual void Repaint() = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MarcGrid::GridOptions)

}  // namespace exchange::marc
