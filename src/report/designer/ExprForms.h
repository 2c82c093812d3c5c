#pragma once
// The expression builder and its pickers: data fields, variables (the dictionary's and the
// system's), functions and a function's arguments.
#include <QListWidget>
#include <QTreeWidget>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace report {
class TrpReport;
}

namespace report::designer {

// The text unchanged when it is a plain name (A-Z, digits, "." and "_"), else in square brackets.
QString BracketIfNeeded(const QString& text);

// System variables the variable picker offers: the inserted name of each row.
const QStringList& SystemVariableNames();
QStringList SystemVariableTexts();

class TrpExprForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpExprForm(report::TrpReport* report);
  void Insert(const QString& text);
  void InsDBBtnClick();
  void InsVarBtnClick();
  void InsFuncBtnClick();
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  report::TrpReport* Report;
  platform::ui::TMemo* ExprMemo;
  // The operator buttons "+" ... "Not".
  platform::ui::TSpeedButton *rpSpeedButton1, *rpSpeedButton2, *rpSpeedButton3, *rpSpeedButton4, *rpSpeedButton5,
      *rpSpeedButton6, *rpSpeedButton7, *rpSpeedButton8, *rpSpeedButton9, *rpSpeedButton10, *rpSpeedButton11,
      *rpSpeedButton12, *rpSpeedButton13;
  platform::ui::TSpeedButton *InsDBBtn, *InsVarBtn, *InsFuncBtn;
  platform::ui::TBitBtn *Button1, *Button2;
};

class TrpFieldsForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpFieldsForm(report::TrpReport* report);
  void FormShow() override;
  void FormHide() override;
  void DatasetsLBClick();

  report::TrpReport* Report;
  QString SelectedField;
  QListWidget *DatasetsLB, *FieldsLB;
  platform::ui::TBitBtn *Button1, *Button2;
};

class TrpVarForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpVarForm(report::TrpReport* report);
  void FormShow() override;
  void FormHide() override;
  void CategoryLBClick();

  report::TrpReport* Report;
  QString SelectedVariable;
  QListWidget *CategoryLB, *VarLB;
  platform::ui::TBitBtn *Button1, *Button2;
};

class TrpFuncForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpFuncForm();
  void ShowFunction();

  QTreeWidget* Tree1;
  QListWidget* FuncLB;
  platform::ui::TLabel *FuncLabel, *DescrLabel;
  platform::ui::TBitBtn *Button1, *Button2;
};

class TrpFuncArgForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpFuncArgForm(report::TrpReport* report);
  void FormShow() override;
  void FormHide() override;

  report::TrpReport* Report;
  QString ResultText;
  platform::ui::TLabel *FuncLabel, *DescrLabel;
  QList<platform::ui::TLabel*> Labels;
  platform::ui::TEdit *ArgEdit1, *ArgEdit2, *ArgEdit3;
  QList<platform::ui::TEdit*> ArgEdits() const { return {ArgEdit1, ArgEdit2, ArgEdit3}; }
  QList<platform::ui::TSpeedButton*> ArgButtons;
  platform::ui::TBitBtn *Button1, *Button2;
};

// The category and data set the pickers reopen on (per run).
QString& LastVarCategory();
QString& LastFieldsDataset();

}  // namespace report::designer
