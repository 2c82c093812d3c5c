#include "circulation/readers/LossFineDialog.h"

#include "circulation/readers/ReaderCommon.h"
#include "circulation/readers/DepositDialog.h"
#include "platform/clock/Clock.h"
#include "platform/db/Types.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/SkinEngine.h"

namespace circulation::readers {

using namespace platform::ui;

TfrmAddFk* frmAddFk = nullptr;

TfrmAddFk* AddFkDialog() {
  return Kept(frmAddFk, &Library());
}

TfrmAddFk::TfrmAddFk(platform::db::Connection* connection) : TReaderMoneyForm(connection, 352) {
  frmAddFk = this;
  SetName(QStringLiteral("frmAddFk"));
  SetCaption(QStringLiteral("丢失罚款"));

  TGroupBox* box = BuildReaderGroup(180);
  Edit2 = MakeShownField(box, "Edit2", QStringLiteral("读者姓名："), 12, 58, 110);
  Edit3 = MakeShownField(box, "Edit3", QStringLiteral("读者性别："), 206, 58, 110);
  Edit4 = MakeShownField(box, "Edit4", QStringLiteral("读者类型："), 12, 90, 110);
  Edit11 = MakeShownField(box, "Edit11", QStringLiteral("身份证号："), 12, 122, 304);

  BuildPhoto(174);

  MakeLabel(this, QStringLiteral("罚款金额："), 16, 200);
  Edit5 = Make<TEdit>(this, "Edit5", 88, 196, 110, 22);
  Edit5->OnKeyPress = RunOnEnter([this] { BitBtn1->SetFocus(); });
  MakeLabel(this, QStringLiteral("罚款日期："), 214, 200);
  DateTimePicker1 = Make<TDateTimePicker>(this, "DateTimePicker1", 286, 196, 110, 22);
  MakeLabel(this, QStringLiteral("书籍名称："), 16, 230);
  Edit6 = Make<TEdit>(this, "Edit6", 88, 226, 308, 22);
  GroupBox2 = Make<TGroupBox>(this, "GroupBox2", 8, 254, 400, 90, QStringLiteral("备注信息"));
  Memo1 = Make<TMemo>(GroupBox2, "Memo1", 8, 20, 384, 62);

  Button1 = Make<TButton>(this, "Button1", 416, 206, 136, 30, QStringLiteral("从押金里扣"));
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 416, 262, 136, 30, QStringLiteral("确定"));
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn4 = Make<TBitBtn>(this, "BitBtn4", 416, 306, 136, 30, QStringLiteral("关闭ESC"));
  BitBtn4->SetCancel(true);
  BitBtn4->OnClick = [this](TObject*) { BitBtn4Click(); };
}

TfrmAddFk::~TfrmAddFk() {
  if (frmAddFk == this) frmAddFk = nullptr;
}

void TfrmAddFk::FormShow() { Confirmed = false; }

void TfrmAddFk::ClearEntry() {
  Image1->Clear();
  for (TEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit11}) e->Clear();
  shownReader_.clear();
  Memo1->Clear();
  Edit5->SetText(QStringLiteral("0"));
  DateTimePicker1->SetDate(platform::clock::Today());
}

void TfrmAddFk::SpeedButton1Click() {
  shownReader_.clear();
  const QString number = Edit1->Text().trimmed();
  if (number.isEmpty()) {
    Warn(QStringLiteral("请输入读者编号！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  if (!OpenReader(ADOQuery1, number)) {
    Warn(QStringLiteral("没有找到该读者编号！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  for (TEdit* e : {Edit2, Edit11, Edit3, Edit4}) e->Clear();
  shownReader_ = ADOQuery1.FieldByName(QStringLiteral("读者编号"))->AsString();
  Edit2->SetText(ADOQuery1.FieldByName(QStringLiteral("读者姓名"))->AsString());
  Edit3->SetText(ADOQuery1.FieldByName(QStringLiteral("读者性别"))->AsString());
  Edit4->SetText(ADOQuery1.FieldByName(QStringLiteral("读者类型"))->AsString());
  Edit11->SetText(ADOQuery1.FieldByName(QStringLiteral("身份证号"))->AsString());
  Image1->SetPicture(DecodePhoto(ADOQuery1.FieldByName(QStringLiteral("Image"))));
  Edit5->SetFocus();
}

bool TfrmAddFk::CheckEntry() {
  if (Edit1->Text().trimmed().isEmpty() || Edit2->Text().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return false;
  }
  if (!StillShown(Edit1, shownReader_)) return false;
  if (Edit5->Text().isEmpty() || Edit5->Text() == QStringLiteral("0")) {
    Warn(QStringLiteral("请输入罚款金额！"));
    Edit5->SetFocus();
    return false;
  }
  double fine = 0;
  if (!ParseAmount(Edit5->Text().trimmed(), &fine)) {
    Warn(QStringLiteral("罚款金额输入错误！"));
    Edit5->SetFocus();
    return false;
  }
  return true;
}

void TfrmAddFk::BitBtn1Click() {
  if (!CheckEntry()) return;
  double fine = 0;
  ParseAmount(Edit5->Text().trimmed(), &fine);
  platform::db::Query q(connection_);
  connection_->BeginTrans();
  try {
    q.SetSQL(QStringLiteral("select * from [丢失罚款] where [读者编号]='0'"));
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("读者编号"))->SetAsString(shownReader_);
    q.FieldByName(QStringLiteral("读者姓名"))->SetAsString(Edit2->Text());
    q.FieldByName(QStringLiteral("读者性别"))->SetAsString(Edit3->Text());
    q.FieldByName(QStringLiteral("读者类型"))->SetAsString(Edit4->Text());
    q.FieldByName(QStringLiteral("罚款金额"))->SetAsFloat(fine);
    q.FieldByName(QStringLiteral("书籍名称"))->SetAsString(Edit6->Text());
    q.FieldByName(QStringLiteral("罚款日期"))
        ->SetAsString(DateTimePicker1->Date().toString(QStringLiteral("yyyy-MM-dd")));
    q.FieldByName(QStringLiteral("备注"))->SetAsString(Memo1->Text());
    q.Post();
    if (WithFine && !WithFine(*connection_)) {
      connection_->RollbackTrans();
      Confirmed = false;
      Close();
      return;
    }
    connection_->CommitTrans();
  } catch (const platform::db::DbError& e) {
    if (connection_->InTransaction()) connection_->RollbackTrans();
    MessageBox(e.Message(), QStringLiteral("提示"), MB_ICONERROR);
    return;
  }
  Warn(QStringLiteral("操作成功！"));
  Confirmed = true;
  Close();
}

void TfrmAddFk::Button1Click() {
  if (!CheckEntry()) return;
  TfrmReaderCz* cz = ReaderCzDialog();
  cz->Edit1->SetText(shownReader_);
  cz->SpeedButton1Click();
  cz->RadioButton2->SetChecked(true);
  cz->Edit4->SetText(Edit5->Text());
  cz->memo1->SetText(QStringLiteral("丢失罚款,书名:") + Edit6->Text());
  shell::SkinForm(cz);
  cz->ShowModal();
}

void TfrmAddFk::BitBtn4Click() {
  Confirmed = false;
  Close();
}

}  // namespace circulation::readers
