/*
 * Lists the conditions saved for one table list in a read-only grid, where one can be opened or
 * deleted. The caller sets TableList before showing the window, since FormShow runs the query with
 * it. Opening sets Confirmed and closes the window but leaves ADOQuery1 open on the chosen row, so
 * the condition can be read from there. Deleting works on the same current row, after a question.
 */
#include "queries/SavedConditions.h"

#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"

namespace queries {

using namespace platform::ui;

TfrmZhtj::TfrmZhtj(platform::db::Connection* connection) : ADOQuery1(connection) {
  SetUpDialog(this, "frmZhtj", QStringLiteral("综合查询条件"), 360, 300);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alRight);
  Panel1->SetWidth(90);
  Panel1->SetColor(QColor(0xC3, 0xE5, 0xFD));
  auto button = [this](const char* name, const QString& caption, int top) {
    auto* b = new TSpeedButton(Panel1, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(8, top, 74, 28);
    return b;
  };
  SpeedButton7 = button("SpeedButton7", QStringLiteral("打开"), 12);
  SpeedButton7->OnClick = [this](TObject*) { SpeedButton7Click(); };
  SpeedButton5 = button("SpeedButton5", QStringLiteral("删除"), 48);
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton4 = button("SpeedButton4", QStringLiteral("关闭"), 84);
  SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };

  DBGrid1 = new grid::TDBGridGx(this);
  DBGrid1->SetName(QStringLiteral("DBGrid1"));
  DBGrid1->SetAlign(alClient);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetOptions((DBGrid1->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection) &
                      ~grid::dgEditing);
  grid::TColumnGx* column = DBGrid1->Columns()->Add();
  column->SetFieldName(QStringLiteral("条件名称"));
  column->SetWidth(240);
  DBGrid1->SetDataSource(&DataSource1);
  DBGrid1->OnDblClick = [this](TObject*) { SpeedButton7Click(); };
}

// A window shown again starts unconfirmed and with freshly read rows. The list is compared as one
// string, so "A,B" and "B,A" have separate saved conditions.
void TfrmZhtj::FormShow() {
  Confirmed = false;
  platform::db::OpenSql(ADOQuery1, QStringLiteral("select * from [查询条件] where [表名称]=?"), {TableList});
}

// Does nothing when there is no row to open. Confirmed carries the answer for a window that is not
// modal, where no modal result is set.
void TfrmZhtj::SpeedButton7Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  Confirmed = true;
  if (Modal()) SetModalResult(mrOk);
  else Close();
}

void TfrmZhtj::SpeedButton5Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (MessageBox(QStringLiteral("是否确定删除当前查询条件？"), QStringLiteral("提示"),
                 MB_YESNO | MB_ICONEXCLAMATION) == idYes) {
    ADOQuery1.Delete();
  }
}

void TfrmZhtj::SpeedButton4Click() {
  Confirmed = false;
  Close();
}

}  // namespace queries
