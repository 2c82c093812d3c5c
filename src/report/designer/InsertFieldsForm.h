#pragma once
// Insert DB fields: a data set, some of its fields, horizontal or vertical placement, with or
// without headers and bands.
#include <QListWidget>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace report {
class TrpReport;
namespace script {
class TrpDataset;
}
}  // namespace report

namespace report::designer {

class TrpInsertFieldsForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpInsertFieldsForm(report::TrpReport* report);
  void FormShow() override;
  void DatasetCBChange();
  QStringList ChosenFields() const;

  report::TrpReport* Report;
  report::script::TrpDataset* FieldsDataSet = nullptr;

  platform::ui::TLabel* Label1;
  platform::ui::TComboBox* DatasetCB;
  QListWidget* FieldsL;
  platform::ui::TGroupBox *GroupBox1, *GroupBox2;
  platform::ui::TRadioButton *HorzRB, *VertRB;
  platform::ui::TCheckBox *HeaderCB, *BandCB;
  platform::ui::TBitBtn *Button1, *Button2;
};

}  // namespace report::designer
