/*
 * Edits one column of 系统信息 in a small dialog; the library name and the reservation days are the
 * same form with different texts and column. FormShow opens the query and fills the box, and
 * BitBtn1Click writes back through that still open query, so saving depends on the form having
 * been shown first. The column's type, not the subclass, decides whether the input must be a whole
 * number.
 */
#include "shell/LibraryNameDialog.h"

#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/ReservationDaysDialog.h"
#include "shell/WholeNumber.h"

namespace shell {

using namespace platform::ui;

TfrmName* frmName = nullptr;
TfrmyyDay* frmyyDay = nullptr;

TSysInfoFieldForm::TSysInfoFieldForm(const QString& caption, const QString& group,
                                     const QString& label, const QString& column,
                                     const QString& emptyMessage)
    : ADOQuery1(dm ? &dm->ADOConnection1 : nullptr), column_(column), emptyMessage_(emptyMessage) {
  SetCaption(caption);
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(330);
  SetClientHeight(140);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  GroupBox1 = new TGroupBox(this, group);
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(10, 8, 310, 80);
  Label1 = new TLabel(GroupBox1, label);
  Label1->SetName(QStringLiteral("Label1"));
  Label1->SetBounds(14, 36, 84, 18);
  Edit1 = new TEdit(GroupBox1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(100, 32, 194, 24);
  BitBtn1 = new TBitBtn(this, QStringLiteral("保存(&E)"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetDefault(true);
  BitBtn1->SetBounds(130, 100, 86, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("关闭(&C)"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetBounds(228, 100, 86, 28);
  BitBtn2->OnClick = [this](TObject*) { Close(); };
}

// The query is reopened at each showing, so the box starts from the stored value and not from text
// left by an earlier, unsaved edit.
void TSysInfoFieldForm::FormShow() {
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [系统信息]"));
  ADOQuery1.Open();
  Edit1->SetText(ADOQuery1.FieldByName(column_)->AsString());
}

void TSysInfoFieldForm::BitBtn1Click() {
  // Trimming serves this test alone: blanks by themselves are refused, but otherwise the text is
  // passed on as typed.
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(emptyMessage_, Edit1);
    return;
  }
  platform::db::Field* field = ADOQuery1.FieldByName(column_);
  // A number column would take a non-number as 0, a day count no negative: refuse either
  // instead of storing a wrong value.
  qint64 number = 0;
  if (platform::db::IsIntegerType(field->DataType())) {
    // number is only a required output; what counts is the refusal text, and the field later takes
    // the typed text itself.
    if (const QString refusal = ReadWholeNumber(Edit1->Text(), column_, &number); !refusal.isEmpty()) {
      Warn(refusal, Edit1);
      return;
    }
  }
  // Edit comes after all checks, so a refused input leaves the query out of edit mode; Post then
  // writes the changed row.
  ADOQuery1.Edit();
  field->SetText(Edit1->Text());
  ADOQuery1.Post();
  Inform(QStringLiteral("保存成功！"));
  Close();
}

TfrmName::TfrmName()
    : TSysInfoFieldForm(QStringLiteral("图书馆名称设置"), QStringLiteral("设置图书馆名称"),
                        QStringLiteral("图书馆名称："), QStringLiteral("图书馆名称"),
                        QStringLiteral("请输入图书馆名称！")) {
  SetName(QStringLiteral("frmName"));
}

TfrmyyDay::TfrmyyDay()
    : TSysInfoFieldForm(QStringLiteral("预约天数设置"), QStringLiteral("设置预约天数"),
                        QStringLiteral("预约天数："), QStringLiteral("预约天数"),
                        QStringLiteral("请输入预约天数！")) {
  SetName(QStringLiteral("frmyyDay"));
}

TfrmName::~TfrmName() {
  if (frmName == this) frmName = nullptr;
}

TfrmyyDay::~TfrmyyDay() {
  if (frmyyDay == this) frmyyDay = nullptr;
}

}  // namespace shell
