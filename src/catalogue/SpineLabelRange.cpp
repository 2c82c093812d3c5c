/*
 * Asks, before a label print, which rows of frmbook's list are wanted. The first choice keeps that
 * list as it stands, the second reopens frmbook's ADOQuery1 on a range of numbers. The dialog
 * prints nothing itself: its answer is left in Confirmed for the code that showed it.
 */
#include "catalogue/SpineLabelRange.h"

#include "catalogue/Book.h"
#include "platform/ui/Dialogs.h"

namespace catalogue {

using namespace platform::ui;

TfrmSelShubiao* frmSelShubiao = nullptr;

TfrmSelShubiao::TfrmSelShubiao() {
  frmSelShubiao = this;
  SetName(QStringLiteral("frmSelShubiao"));
  SetCaption(QStringLiteral("打印书标条码"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(330);
  SetClientHeight(170);
  GroupBox1 = new TGroupBox(this, QStringLiteral("选择打印方式"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(10, 6, 310, 116);
  RadioButton1 = new TRadioButton(GroupBox1, QStringLiteral("直接打印"));
  RadioButton1->SetName(QStringLiteral("RadioButton1"));
  RadioButton1->SetBounds(14, 22, 120, 20);
  RadioButton1->SetChecked(true);
  RadioButton2 = new TRadioButton(GroupBox1, QStringLiteral("输入编号范围打印"));
  RadioButton2->SetName(QStringLiteral("RadioButton2"));
  RadioButton2->SetBounds(140, 22, 150, 20);
  auto box = [this](const char* name, int top) {
    auto* l = new TLabel(GroupBox1, QStringLiteral("编号从："));
    l->SetBounds(14, top + 4, 60, 18);
    auto* e = new TEdit(GroupBox1);
    e->SetName(QString::fromLatin1(name));
    e->SetBounds(76, top, 214, 24);
    return e;
  };
  Edit1 = box("Edit1", 50);
  Edit2 = box("Edit2", 82);
  Button1 = new TButton(this, QStringLiteral("开始打印"));
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetBounds(136, 132, 86, 28);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = new TButton(this, QStringLiteral("取消打印"));
  Button2->SetName(QStringLiteral("Button2"));
  Button2->SetBounds(234, 132, 86, 28);
  Button2->OnClick = [this](TObject*) { Button2Click(); };
}

TfrmSelShubiao::~TfrmSelShubiao() {
  if (frmSelShubiao == this) frmSelShubiao = nullptr;
}

// Clears the answer of an earlier showing, so closing the window without either button counts as a
// refusal.
void TfrmSelShubiao::FormShow() { Confirmed = false; }

void TfrmSelShubiao::Button1Click() {
  if (RadioButton2->Checked()) {
    // Blanks around a number are dropped, so a box of spaces counts as empty and gets the focus.
    const QString from = Edit1->Text().trimmed(), to = Edit2->Text().trimmed();
    if (from.isEmpty() || to.isEmpty()) {
      Warn(QStringLiteral("请输入编号范围！"));
      (from.isEmpty() ? Edit1 : Edit2)->SetFocus();
      return;
    }
    if (frmbook) {
      platform::db::Query& q = frmbook->ADOQuery1;
      q.Close();
      // Both ends belong to the range: 100 to 102 takes 100, 101 and 102.
      q.SetSQL("select " + frmbook->ListColumns +
               " from [书籍资料] where [书籍编号] between ? and ? order by [书籍编号]");
      q.SetParams({from, to});
      q.Open();
    }
  }
  // Not reached when Open throws: the answer then stays false and the window open.
  Confirmed = true;
  Close();
}

void TfrmSelShubiao::Button2Click() {
  Confirmed = false;
  Close();
}

}  // namespace catalogue
