#pragma once
// Unit setmanDlg: operators: add, edit and delete them and set their 25 rights.
#include <QList>

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/db/DBControls.h"
#include "platform/ui/Form.h"

namespace grid {
class TDBGridGx;
}

namespace shell {

class TfrmSetMan : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmSetMan();
  ~TfrmSetMan() override;
  void FormShow() override;
  void Button2Click();  // 增加管理员
  void Button4Click();  // 修改管理员
  void Button5Click();  // 删除管理员
  void Button1Click();  // 保存管理员
  void Button3Click();  // 取消管理员

  // The rights columns in the order of the check boxes (DBCheckBox1 ... DBCheckBox25).
  static const QStringList& RightColumns();

  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};
  platform::ui::TGroupBox* GroupBox1;  // 管理员
  grid::TDBGridGx* DBGridGx1;           // the operators by name
  platform::ui::TDBEdit* DBEdit1;       // 用户名
  platform::ui::TDBEdit* DBEdit2;       // 密码
  platform::ui::TGroupBox* GroupBox2;  // 权限
  QList<platform::ui::TDBCheckBox*> DBCheckBoxes;
  platform::ui::TButton* Button1;
  platform::ui::TButton* Button2;
  platform::ui::TButton* Button3;
  platform::ui::TButton* Button4;
  platform::ui::TButton* Button5;
  platform::ui::TButton* Button6;

 private:
  void SetEditing(bool editing);
};

extern TfrmSetMan* frmSetMan;

}  // namespace shell
