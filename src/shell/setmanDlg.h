#pragma once
// Operators: add, edit and delete them and set their 25 rights.
#include <QList>

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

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
  platform::ui::TEdit* DBEdit1;        // 用户名
  platform::ui::TEdit* DBEdit2;        // 密码
  platform::ui::TGroupBox* GroupBox2;  // 权限
  QList<platform::ui::TCheckBox*> DBCheckBoxes;
  platform::ui::TButton* Button1;
  platform::ui::TButton* Button2;
  platform::ui::TButton* Button3;
  platform::ui::TButton* Button4;
  platform::ui::TButton* Button5;
  platform::ui::TButton* Button6;

 private:
  void SetEditing(bool editing);
  void ShowRecord();   // the current row into the edits and boxes
  void StoreRecord();  // the edits and boxes into the row being edited
};

extern TfrmSetMan* frmSetMan;

}  // namespace shell
