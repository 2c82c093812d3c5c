#pragma once
// Reader types: the list Tfrmreadertype (also the type picker of the reader form) and the edit
// dialog TfrmAddRdType over the list query's current row.
#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/db/DBControls.h"

namespace circulation::readers {

class Tfrmreadertype : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit Tfrmreadertype(platform::db::Connection* connection);
  ~Tfrmreadertype() override;

  bool Confirmed = false;

  void FormShow() override;
  void Button2Click();  // 增加读者类型
  void Button4Click();  // 修改读者类型
  void Button5Click();  // 删除读者类型
  void Button1Click();  // 选中读者类型
  void Button6Click();  // 退出类型操作

  grid::TDBGridGx* DBGridGx1;
  platform::ui::TPanel* Panel1;
  platform::ui::TButton *Button2, *Button4, *Button5, *Button1, *Button6;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};

 private:
  void FitToColumns();
};

class TfrmAddRdType : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmAddRdType(platform::db::DataSource* source);
  ~TfrmAddRdType() override;

  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  void BitBtn1Click();  // 保存
  void BitBtn2Click();  // 取消

  platform::ui::TDBEdit* DBEdit1;  // 类型名称
  QList<platform::ui::TDBEdit*> Numbers;  // the twelve limits, in table order
  platform::ui::TDBComboBox* DBComboBox1;  // 无限制
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;

 private:
  platform::db::DataSource* source_;
};

extern Tfrmreadertype* frmreadertype;
extern TfrmAddRdType* frmAddRdType;

}  // namespace circulation::readers
