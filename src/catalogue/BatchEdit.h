#pragma once
// "批量修改资料": renames a shelf location or a collection site in every book that carries it.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace catalogue {

class TfrmEditPiliang : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmEditPiliang(platform::db::Connection* connection);
  void FormShow() override;
  void BitBtn1Click();
  void BitBtn2Click();

  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TCheckBox *CheckBox1, *CheckBox2;
  platform::ui::TComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
  platform::db::Query ADOQuery1;
};

}  // namespace catalogue
