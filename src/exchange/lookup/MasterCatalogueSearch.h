#pragma once
// The master catalogue search windows of the add-book and add-periodical windows: search
// masterdb or masterdbqk on the master connection by one condition and copy the chosen row into
// the item being catalogued.
#include "exchange/lookup/MasterCatalogue.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace grid {
class TDBGridGx;
}
namespace catalogue {
class TfrmAddBook;
}
namespace catalogue::periodicals {
class TfrmAddqikan;
}

namespace exchange::lookup {

class TFindCqbWindow : public platform::ui::TForm {
  Q_OBJECT
 public:
  ~TFindCqbWindow() override;

  void CheckBoxClick(int box);  // 1..4
  void BitBtn1Click();          // search
  void BitBtn3Click();          // copy the current row and close
  void BitBtn2Click() { Close(); }

  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5;
  platform::ui::TEdit *Edit1, *Edit2, *Edit3, *Edit4;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2, *BitBtn3;
  grid::TDBGridGx* DBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1;

 protected:
  struct Texts {
    const char *name, *caption, *group, *select, *unit;
    const char* boxes[4];
  };
  struct Column {
    const char* field;
    const char* title;  // "" = the field name
    int width;          // 0 = the grid's default
  };
  TFindCqbWindow(MasterTable table, const Texts& texts, const std::vector<Column>& columns);
  // Writes the current row into the item being catalogued; false when that item is not being
  // inserted or edited.
  virtual bool CopyCurrentRow() = 0;

 private:
  MasterTable table_;
  QString unit_;
  TMasterSearch last_;  // the last statement, run again when no box is ticked
};

class TfrmFindCqbBook : public TFindCqbWindow {
  Q_OBJECT
 public:
  explicit TfrmFindCqbBook(catalogue::TfrmAddBook& form);

 protected:
  bool CopyCurrentRow() override;

 private:
  catalogue::TfrmAddBook& form_;
};

class TfrmFindCqbQikan : public TFindCqbWindow {
  Q_OBJECT
 public:
  TfrmFindCqbQikan();

 protected:
  bool CopyCurrentRow() override;
};

// Created on first use, skinned, shown modal.
void ShowFindCqbBook(catalogue::TfrmAddBook& form);
void ShowFindCqbQikan(catalogue::periodicals::TfrmAddqikan& form);

}  // namespace exchange::lookup
