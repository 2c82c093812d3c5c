#pragma once
// The data dictionary editor: report variables in categories with their values, the data sets
// and fields the designer offers (with aliases), and the data sources bands may name. It works
// on copies and writes them back on OK only.
#include <QListWidget>
#include <QTreeWidget>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/Variables.h"

namespace report {
class TrpReport;
}

namespace report::designer {

class TrpDictForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpDictForm(report::TrpReport* report);
  void FormShow() override;
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  void FillVariableTree();
  void NewCategory();
  void NewVariable();
  void DeleteNode();
  void ShowVariableValue();
  void ValComboChange();
  void ValListClick();
  void StoreExpression();
  void EditList();
  // OK: the three working lists replace the dictionary's.
  void Apply();

  report::TrpReport* EditedReport;
  report::TrpVariables WorkVariables, WorkFieldAliases, WorkDataSources;

  platform::ui::TPageControl* Pages;
  QTreeWidget* VarTree;
  platform::ui::TSpeedButton *NewCategoryBtn, *NewVarBtn, *EditBtn, *DelBtn, *EditListBtn;
  platform::ui::TComboBox* ValCombo;
  QListWidget* ValList;
  platform::ui::TCheckBox* ExprCB;
  platform::ui::TEdit* ExprEdit;
  platform::ui::TSpeedButton* ExprBtn;
  // Field aliases page.
  QTreeWidget* FieldTree;
  QListWidget* AllTablesLB;
  platform::ui::TEdit* Edit1;
  platform::ui::TCheckBox* CB1;
  platform::ui::TSpeedButton *AddTableBtn, *RemoveTableBtn;
  // Band data sources page.
  QListWidget *SourcesLB, *AllBandsLB;
  platform::ui::TEdit* Edit2;
  platform::ui::TSpeedButton *AddSourceBtn, *RemoveSourceBtn;
  platform::ui::TBitBtn *Button1, *Button2;

 private:
  enum { kindRole = Qt::UserRole, nameRole };
  QTreeWidgetItem* CategoryNode(QTreeWidgetItem* item) const;
  int EntryIndex(QTreeWidgetItem* item) const;
  // A node's own name, without the alias shown after it in braces.
  static QString NodeBaseName(const QTreeWidgetItem* item);
  QString EntryName(QTreeWidgetItem* item) const;
  void NodeRenamed(QTreeWidgetItem* item);
  void FillFieldAliases();
  void FieldNodeChosen();
  void StoreFieldAlias();
  void FillDataSources();
  void StoreSourceAlias();
  bool busy_ = false;
  bool empty_ = false;
  QTreeWidgetItem* exprOwner_ = nullptr;
};

}  // namespace report::designer
