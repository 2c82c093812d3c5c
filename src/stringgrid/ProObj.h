#pragma once
// Small support objects of the grid: an integer list with a change notification, the sort
// index list, the list of controls placed in cells and a string list read line by line.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/ui/Controls.h"

namespace stringgrid {

class TIntList {
 public:
  using ChangeHandler = std::function<void(TIntList&, int col, int row)>;
  TIntList(int col = 0, int row = 0) : col_(col), row_(row) {}

  int Count() const { return static_cast<int>(items_.size()); }
  int Item(int index) const { return items_[static_cast<size_t>(index)]; }
  void SetItem(int index, int value);
  int Add(int value);
  void Insert(int index, int value);  // no notification
  void Delete(int index);
  void Remove(int value);
  bool Has(int value) const;
  int IndexOf(int value) const;
  void Clear();
  QString ToText() const;
  void FromText(const QString& text);
  void SetOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }
  const std::vector<int>& Values() const { return items_; }
  // Every item replaced, with no notification (as Insert): the grid re-points its lists.
  void SetValues(std::vector<int> values) { items_ = std::move(values); }

 private:
  void Changed();
  std::vector<int> items_;
  int col_, row_;
  ChangeHandler onChange_;
};

// Sort columns; bit 31 marks a descending column.
class TSortIndexList : public TIntList {
 public:
  static constexpr unsigned kDescending = 0x80000000u;
  void AddIndex(int col, bool ascending);
  int SortColumn(int index) const { return Item(index) & 0x7FFFFFFF; }
  bool SortAscending(int index) const { return (static_cast<unsigned>(Item(index)) & kDescending) == 0; }
  int FindIndex(int col) const;
  void ToggleIndex(int col);
  // The same by column and direction (0 ascending, 1 descending).
  void AddColumn(int col, int direction) { AddIndex(col, direction == 0); }
  int FindColumn(int col) const { return FindIndex(col); }
  int ColumnAt(int index) const { return SortColumn(index); }
  void ToggleDirection(int col) { ToggleIndex(col); }
};

// A control placed in a cell: the program names the cell by (column, real row); the grid keeps the
// control with that row's record and that column's id, and writes back where they stand now.
struct TControlEntry {
  int Col = 0;
  int Row = 0;
  QPointer<QWidget> Control;
  // Kept by the grid: the row's and the column's lasting names, and the cell last written back
  // (a cell the program changed since is taken as placed anew).
  quint64 rowId = 0;
  int colId = 0;
  int placedCol = -1, placedRow = -1;
};
using TControlList = std::vector<TControlEntry>;

class TFileStringList : public QStringList {
 public:
  void Reset() { pos_ = 0; }
  bool Eof() const { return pos_ >= size(); }
  QString ReadLn();

 private:
  qsizetype pos_ = 0;
};

// A picture known by its file name: loaded to learn its size and again each time it is drawn.
class TFilePicture {
 public:
  QString Filename() const { return filename_; }
  // Keeps the name; a file that cannot be loaded raises std::runtime_error and leaves the size.
  void SetFilename(const QString& name);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Assign(const TFilePicture& other);
  void Draw(class QPainter& p, const QRect& r) const;

 private:
  QString filename_;
  int width_ = 0, height_ = 0;
};

// The drag image of column and row moving: a small raised box with the header's caption (plain
// or mini-HTML) over a gradient.
class TPopupButton : public QWidget {
 public:
  explicit TPopupButton(QWidget* parent = nullptr);
  QString Caption;
  bool Flat = false;
  unsigned GradFrom = 0x1FFFFFFF, GradTo = 0x1FFFFFFF, GradMirrorFrom = 0x1FFFFFFF, GradMirrorTo = 0x1FFFFFFF;

 protected:
  void paintEvent(class QPaintEvent*) override;
};

// One of the four arrows that mark the drop place while a column or row is moved; direction
// 0 up, 1 down, 2 right, 3 left: a borderless popup panel cut to the arrow's shape.
class TArrowWindow : public platform::ui::TPanel {
 public:
  TArrowWindow(QWidget* grid, int direction);
  int Direction() const { return direction_; }
  unsigned Color = 0x00FF00;

 protected:
  void paintEvent(class QPaintEvent*) override;

 private:
  int direction_;
};

}  // namespace stringgrid
