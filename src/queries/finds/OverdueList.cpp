/*
 * Lists the loans whose due date has passed and lets the user print or export them. TOverdueForm
 * builds the tool bar, the grid and the joined query from the table and column names it is given,
 * and a derived constructor adds its own buttons and grid columns. Each show runs cq(), which
 * fills ADOQuery1; the grid, the SMS run and the loss processing work on that same query. The SMS
 * sender is held outside the windows, so it can be set before one exists.
 */
#include "queries/finds/OverdueList.h"

#include "platform/ui/Dialogs.h"
#include "queries/finds/FindSupport.h"
#include "shell/lists/ListServices.h"

namespace queries::finds {

using namespace platform::ui;
using grid::fvtCount;
using grid::fvtStaticText;
using grid::fvtSum;

TfrmShowCq* frmShowCq = nullptr;

namespace {
// The sender is created empty at the first call, so SetSmsGateway works however early it is
// called.
SmsSend& Gateway() {
  static SmsSend send;
  return send;
}
// The hex in the trailing notes runs blue, green, red, while QColor takes red, green, blue; hence
// $FDE5C3 becomes C3, E5, FD.
const QColor kTitleColor(0xC3, 0xE5, 0xFD);   // $FDE5C3
const QColor kFooterColor(0xFF, 0xFF, 0x80);  // $80FFFF

}  // namespace

void SetSmsGateway(SmsSend send) { Gateway() = std::move(send); }

// The names are kept because cq() builds its statement from them at each run. SpeedButton25 is
// left to the derived constructors, which create it after their other buttons so that it stands
// last on the bar.
TOverdueForm::TOverdueForm(platform::db::Connection* connection, const QString& itemTable,
                           const QString& eventTable, const QString& key, const QString& printTitle)
    : ADOQuery1(connection), itemTable_(itemTable), eventTable_(eventTable), key_(key), printTitle_(printTitle) {
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery1.SetReadOnly(true);
  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(44);
  Panel1->SetColor(kTitleColor);
  SpeedButton23 = AddButton("SpeedButton23", QStringLiteral("报表打印"));
  SpeedButton24 = AddButton("SpeedButton24", QStringLiteral("导出数据"));
  SpeedButton23->OnClick = [this](TObject*) { SpeedButton23Click(); };
  SpeedButton24->OnClick = [this](TObject*) { SpeedButton24Click(); };
  DBGridGx1 = MakeFindGrid(this, &DataSource1);
  DBGridGx1->SetFooterColor(kFooterColor);
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::OddRows, false);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

// Buttons stand from left to right in the order of the calls, since buttonLeft_ moves on 74 each
// time (72 wide and a gap of 2): 4, 78, 152 and so on.
TSpeedButton* TOverdueForm::AddButton(const char* name, const QString& caption) {
  auto* b = new TSpeedButton(Panel1, caption);
  b->SetName(QString::fromLatin1(name));
  b->SetBounds(buttonLeft_, 6, 72, 32);
  buttonLeft_ += 74;
  return b;
}

void TOverdueForm::FormShow() { cq(); }

// Joins each loan to its item by ID and to its reader by number. The comparison is strict: a loan
// due on the 10th is not listed on the 10th, but is from the 11th. Table and column names cannot
// be bound as parameters, so they are joined into the text; only the date is bound.
void TOverdueForm::cq() {
  OpenList(ADOQuery1,
           "select * from [" + itemTable_ + "],[读者资料],[" + eventTable_ + "] where [" + itemTable_ + "].[ID]=[" +
               eventTable_ + "].[" + key_ + "] and [读者资料].[读者编号]=[" + eventTable_ +
               "].[读者索引] and [应还日期]<? order by [读者编号]",
           {TodayText()});
}

void TOverdueForm::SpeedButton23Click() { shell::lists::PrintGrid(PrintDBGridGx1, printTitle_); }

void TOverdueForm::SpeedButton24Click() {
  // A failed export ends in a message here, so the exception does not leave the click handler.
  try {
    shell::lists::ExportGrid(DBGridGx1, shell::lists::ExportKind::Excel);
  } catch (const std::exception& e) {
    MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
  }
}

TfrmShowCq::TfrmShowCq(platform::db::Connection* connection)
    : TOverdueForm(connection, QStringLiteral("书籍资料"), QStringLiteral("书籍借阅清单"),
                   QStringLiteral("书籍索引"), QStringLiteral(" 书籍借阅超期报表")),
      ADOQuery2(connection) {
  frmShowCq = this;
  SetName(QStringLiteral("frmShowCq"));
  SetCaption(QStringLiteral("书籍未还超期查询"));
  SetFormStyle(fsStayOnTop);
  SetClientWidth(789);
  SetClientHeight(500);
  SpeedButton15 = AddButton("SpeedButton15", QStringLiteral("发送短信"));
  SpeedButton1 = AddButton("SpeedButton1", QStringLiteral("丢失处理"));
  SpeedButton15->OnClick = [this](TObject*) { SpeedButton15Click(); };
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton25 = AddButton("SpeedButton25", QStringLiteral("退出操作"));
  SpeedButton25->OnClick = [this](TObject*) { Close(); };
  AddColumns(DBGridGx1, {{"应还日期", "", 80}, {"读者编号", "", 100, fvtStaticText, "合计", true},
                         {"读者姓名", "", 80}, {"联系电话", "", 100}, {"读者类型", "", 80},
                         {"书籍编号", "", 120, fvtCount, "", true}, {"书籍名称", "", 200},
                         {"当前本数", "卷册号", 60}, {"中图分类", "", 100}, {"借阅日期", "", 80},
                         {"书籍价格", "", 80, fvtSum}, {"作者信息", "", 100}, {"分类名称", "", 80},
                         {"出版社名", "", 100}, {"出版日期", "", 100}, {"书籍页码", "", 80}, {"操作员", "", 80}});
}

TfrmShowCq::~TfrmShowCq() {
  // Cleared only when it still points here; if a second window was built since, the pointer is
  // that window's and must stay.
  if (frmShowCq == this) frmShowCq = nullptr;
}

void TfrmShowCq::FormShow() {
  // Checked at each show, so a sender set after the window was built enables the button the next
  // time it opens.
  SpeedButton15->SetEnabled(static_cast<bool>(Gateway()));
  TOverdueForm::FormShow();
}

void TfrmShowCq::SpeedButton15Click() {
  // The run works on its own copy, so setting another sender meanwhile does not change the one in
  // use.
  const SmsSend send = Gateway();
  if (!send) return;
  if (MessageBox(QStringLiteral("是否确定发送短信通知？"), QStringLiteral("提示"), MB_YESNO | MB_ICONEXCLAMATION) !=
      idYes)
    return;
  QString account, password;
  // The account is read through a second query because ADOQuery1 must keep the overdue rows for
  // the loop below.
  if (OpenList(ADOQuery2, QStringLiteral("select 短信用户名,短信密码 from [系统信息]")) && !ADOQuery2.IsEmpty()) {
    account = ColumnText(ADOQuery2, "短信用户名");
    password = ColumnText(ADOQuery2, "短信密码");
  }
  if (!ADOQuery1.Active()) return;
  int sent = 0, failed = 0;
  try {
    // Sends one message per loan, so a reader with three overdue books gets three. This moves the
    // cursor of the query the grid shows, and leaves it past the last row. Results of 1, 0 and -1
    // count as two sent and one failed.
    for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) {
      const QString text = "尊敬的用户，您所借阅的书籍《" + ColumnText(ADOQuery1, "书籍名称") + "》已经超期，请尽快归还！";
      if (send(account, password, ColumnText(ADOQuery1, "联系电话"), text) < 0) ++failed;
      else ++sent;
    }
  } catch (const std::exception& e) {
    // An exception ends the whole run: the remaining rows get no message and the totals are not
    // shown.
    ShowMessage(QString::fromUtf8(e.what()));
    return;
  }
  ShowMessage("发送成功：" + QString::number(sent) + "条，发送失败：" + QString::number(failed) + "条。");
}

void TfrmShowCq::SpeedButton1Click() {
  // The list is read again only when ProcessLoss returns true; otherwise the rows and the cursor
  // stay as they are.
  if (ProcessLoss(ADOQuery1, *ADOQuery1.GetConnection())) cq();
}

}  // namespace queries::finds
