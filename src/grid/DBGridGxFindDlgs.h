#pragma once
// The grid's find dialog: searches the records of a grid for a text, cell by cell, in one
// column or in all visible columns, and moves the grid to the next matching cell. Its combo
// boxes and check boxes are the data-aware ones, used unbound.
#include "grid/DBCheckBoxGx.h"
#include "grid/DBComboBoxGx.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace grid {

class TCustomDBGridGx;
class TColumnGx;

class TDBGridGxFindDlg : public platform::ui::TForm {
  Q_OBJECT
 public:
  TDBGridGxFindDlg();

  platform::ui::TLabel* Label1;
  TDBComboBoxGx* cbText;
  platform::ui::TLabel* Label2;
  TDBComboBoxGx* cbFindIn;
  platform::ui::TLabel* cbMatchType;
  TDBComboBoxGx* cbMatchinType;
  platform::ui::TLabel* Label3;
  TDBComboBoxGx* cbFindDirection;
  TDBCheckBoxGx* cbCharCase;
  TDBCheckBoxGx* cbUseFormat;
  platform::ui::TButton* bFind;
  platform::ui::TButton* bCancel;

  void OpenForGrid(TCustomDBGridGx* grid, const QString& text, bool modal);
  void FillFindInList();
  void BuildFindColumns();
  void cbTextChange();
  void bFindClick();
  QString CellTextForSearch(TColumnGx* column) const;
  TCustomDBGridGx* Grid() const { return grid_; }

 protected:
  void FormKeyDown(int& key, platform::ui::TShiftState shift) override;

 private:
  bool Matches(const QString& cell, const QString& text) const;
  // The item of the search column the dialog opens on.
  int StartColumnItem() const;
  // Moves the dialog off the grid's rows, or off the half holding the current row.
  void PlaceBesideGrid();
  // Steps to the next searched cell; false at the end of the data set.
  bool StepCell(bool forward);
  // The column of cbFindIn's item (null for "<All>" and out of range).
  TColumnGx* FindInColumn(int item) const;

  TCustomDBGridGx* grid_ = nullptr;
  bool firstTry_ = true;
  std::vector<TColumnGx*> findColumns_;
  // The columns of cbFindIn's items, at the same positions.
  std::vector<TColumnGx*> findInColumns_;
  int currentIndex_ = -1;
  bool modal_ = true;
  bool filling_ = false;
};

// The one find dialog of the process (made on first use) opened on a grid.
void ShowGridFindDialog(TCustomDBGridGx* grid, const QString& text, bool modal);
TDBGridGxFindDlg* GridFindDialog();

}  // namespace grid
