/*
 * Deletes old return records of books, periodicals or both within a date range, for everyone or
 * for one reader. FormShow resets the inputs at each showing, CheckBox3Click ties the reader edit
 * to its box, and BitBtn1Click does the work: it checks the input, then handles books and
 * periodicals in turn, each after its own question. Records that stay because of an unpaid charge
 * are gathered over both passes and listed together at the end.
 */
#include "shell/ReturnHistoryCleanup.h"

#include "platform/clock/Clock.h"
#include "platform/db/Failure.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"

namespace shell {

using namespace platform::ui;

TfrmClear* frmClear = nullptr;

TfrmClear::TfrmClear() {
  SetName(QStringLiteral("frmClear"));
  SetCaption(QStringLiteral("旧数据清理"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(400);
  SetClientHeight(220);
  GroupBox1 = new TGroupBox(this, QStringLiteral("选择清理表"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(10, 8, 380, 164);
  auto* label = new TLabel(GroupBox1, QStringLiteral("要清理的时间段："));
  label->SetBounds(14, 30, 110, 18);
  auto* from = new TLabel(GroupBox1, QStringLiteral("从"));
  from->SetBounds(14, 60, 16, 18);
  DateTimePicker1 = new TDateTimePicker(GroupBox1);
  DateTimePicker1->SetName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->SetBounds(34, 56, 140, 24);
  auto* to = new TLabel(GroupBox1, QStringLiteral("到"));
  to->SetBounds(188, 60, 16, 18);
  DateTimePicker2 = new TDateTimePicker(GroupBox1);
  DateTimePicker2->SetName(QStringLiteral("DateTimePicker2"));
  DateTimePicker2->SetBounds(208, 56, 140, 24);
  CheckBox1 = new TCheckBox(GroupBox1, QStringLiteral("书籍归还记录"));
  CheckBox1->SetName(QStringLiteral("CheckBox1"));
  CheckBox1->SetBounds(14, 92, 150, 20);
  CheckBox2 = new TCheckBox(GroupBox1, QStringLiteral("期刊归还记录"));
  CheckBox2->SetName(QStringLiteral("CheckBox2"));
  CheckBox2->SetBounds(188, 92, 150, 20);
  CheckBox3 = new TCheckBox(GroupBox1, QStringLiteral("输入读者编号清理还书记录"));
  CheckBox3->SetName(QStringLiteral("CheckBox3"));
  CheckBox3->SetBounds(14, 126, 190, 20);
  CheckBox3->OnClick = [this](TObject*) { CheckBox3Click(); };
  Edit1 = new TEdit(GroupBox1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(208, 124, 140, 24);
  BitBtn1 = new TBitBtn(this, QStringLiteral("开始清理(&E)"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetDefault(true);
  BitBtn1->SetBounds(180, 182, 100, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("取消关闭(&C)"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetCancel(true);
  BitBtn2->SetBounds(290, 182, 100, 28);
  BitBtn2->OnClick = [this](TObject*) { Close(); };
}

// No kind is ticked at first, so pressing the default button straight away deletes nothing.
void TfrmClear::FormShow() {
  DateTimePicker1->SetDate(platform::clock::Today());
  DateTimePicker2->SetDate(platform::clock::Today());
  CheckBox1->SetChecked(false);
  CheckBox2->SetChecked(false);
  CheckBox3->SetChecked(false);
  Edit1->Clear();
  Edit1->SetEnabled(false);
}

void TfrmClear::CheckBox3Click() {
  if (CheckBox3->Checked()) {
    Edit1->SetEnabled(true);
    Edit1->SetFocus();
  } else {
    // Setting the box from FormShow need not reach this handler, which is why FormShow clears and
    // disables the edit itself.
    Edit1->Clear();
    Edit1->SetEnabled(false);
  }
}

void TfrmClear::BitBtn1Click() {
  const bool oneReader = CheckBox3->Checked();
  const QString reader = Edit1->Text().trimmed();
  // A ticked box with a blank number has to stop here: further down an empty number is what asks
  // for everyone, so going on would widen the clean-up from one reader to all.
  if (oneReader && reader.isEmpty()) {
    MessageBox(QStringLiteral("请输入要清理的读者编号！"), QStringLiteral("提示"),
               MB_ICONEXCLAMATION);
    Edit1->Clear();
    return;
  }
  // A non-empty text means the clean-up may not run on this database. It is settled before the
  // first question, and it counts only when a kind is ticked.
  if (const QString refusal = MoneyUpgradeRefusal(dm->ADOConnection1);
      !refusal.isEmpty() && (CheckBox1->Checked() || CheckBox2->Checked())) {
    Warn(refusal);
    return;
  }
  QStringList kept;
  bool failed = false;
  // Both passes share kept and failed through the captured references. A failure in the book pass
  // makes the periodical pass return before it asks its question, while an answer other than yes
  // skips just the kind asked about.
  auto clean = [&](bool checked, const QString& question, ItemKind kind) {
    if (!checked || failed) return;
    // Which rows stay is said before they go; what the others took stays in 资金汇总.
    if (AskMoneyDlg(question + QStringLiteral("\n尚未收取的欠款和从押金中缴纳的欠款，其记录将保留；"
                                             "其余记录删除，已收的租金和罚款仍按原日期计入资金汇总。"),
                   mtConfirmation, mbYes | mbNo, mrNo) != mrYes)
      return;
    // The reader number is bound: whatever is typed names one reader, never a condition.
    try {
      // Each charge returned becomes one line of the final warning. The four values go in through
      // a single arg call, which replaces the markers in one pass: a title that itself contains %4
      // stays as it is, where chained calls would put the amount into it.
      for (const KeptCharge& k : CleanReturnHistory(dm->ADOConnection1, kind, DateTimePicker1->Date(),
                                                    DateTimePicker2->Date(), oneReader ? reader : QString()))
        kept << QStringLiteral("读者%1：《%2》%3：%4")
                    .arg(k.reader, k.charge.title, k.charge.end,
                         platform::text::MoneyText(k.charge.amount.ToDouble()));
    } catch (const platform::db::DbError& e) {
      // Caught inside the pass, so control still reaches the warning below with the lines gathered
      // so far.
      failed = true;
      MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), MB_ICONERROR);
    }
  };
  clean(CheckBox1->Checked(), QStringLiteral("是否确定清理书籍归还记录？"), ItemKind::Book);
  clean(CheckBox2->Checked(), QStringLiteral("是否确定清理期刊归还记录？"), ItemKind::Periodical);
  // Comes before the test of failed: when the books went through and the periodicals did not, the
  // operator still learns which book records stayed.
  if (!kept.isEmpty())
    Warn(QStringLiteral("以下欠款尚未收取，其归还记录没有清理：\n") + kept.join('\n'));
  // After a failure the window stays open with its dates and ticks, ready for another try.
  if (failed) return;
  Inform(QStringLiteral("操作完成！"));
  Close();
}

TfrmClear::~TfrmClear() {
  if (frmClear == this) frmClear = nullptr;
}

}  // namespace shell
