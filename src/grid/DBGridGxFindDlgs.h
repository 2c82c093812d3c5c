#pragma once
// The grid's find dialog: searches the records of a grid for a text, cell by cell, in one
// column or in all visible columns, and moves the grid to the next matching cell.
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
  platform::ui::TComboBox* cbText;
  platform::ui::TLabel* Label2;
  platform::ui::TComboBox* cbFindIn;
  platform::ui::TLabel* cbMatchType;
  platform::ui::TComboBox* cbMatchinType;
  platform::ui::TLabel* Label3;
  platform::ui::TComboBox* cbFindDirection;
  platform::ui::TCheckBox* cbCharCase;
  platform::ui::TCheckBox* cbUseFormat;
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

  TCustomDBGridGx* grid_ = nullptr;
  bool firstTry_ = true;
  std::vector<TColumnGx*> findColumns_;
  int currentIndex_ = -1;
  bool modal_ = true;
  bool filling_ = false;
};

// The one find dialog of the process (made on first use) opened on a grid.
void ShowGridFindDialog(TCustomDBGridGx* grid, const QString& text, bool modal);
TDBGridGxFindDlg* GridFindDialog();

}  // namespace grid
