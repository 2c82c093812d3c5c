#include "queries/finds/FindSupport.h"

#include "circulation/readers/LossFineDialog.h"
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/devices/IcCardReader.h"
#include "platform/ui/Dialogs.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "shell/Session.h"
#include "shell/SkinEngine.h"
#include "shell/PickerFrame.h"
#include "shell/lists/ListServices.h"

namespace queries::finds {

using namespace platform::ui;
using platform::db::DbError;

QString ColumnText(const platform::db::DataSet& row, const char* column) {
  const platform::db::Field* f = row.FindField(QString::fromUtf8(column));
  return f && !f->IsNull() ? f->AsString() : QString();
}

QColor FindPanelColour() { return QColor(0xC3, 0xE5, 0xFD); }  // $FDE5C3

FindToolRow::FindToolRow(TForm* form, const QString& caption) {
  form->SetCaption(caption);
  form->SetClientWidth(1000);
  form->SetClientHeight(640);
  form->SetWindowState(wsMaximized);
  row_ = std::make_unique<shell::ToolRow>(form, "Panel6", 1000, shell::ToolRow::Size::Find);
  row_->Panel()->SetColor(FindPanelColour());
}

FindToolRow::~FindToolRow() = default;

TSpeedButton* FindToolRow::Button(const char* name, const QString& caption, std::function<void()> click) {
  TSpeedButton* b = row_->Button(name, caption);
  b->OnClick = [click = std::move(click)](TObject*) { click(); };
  return b;
}

void ExportFindGrid(grid::TDBGridGx* grid) {
  try {
    shell::lists::ExportGrid(grid, shell::lists::ExportKind::Excel);
  } catch (const std::exception& e) {
    MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
  }
}

grid::TDBGridGx* MakeFindGrid(QWidget* parent, platform::db::DataSource* source) {
  auto* g = new grid::TDBGridGx(parent);
  g->SetName(QStringLiteral("DBGridGx1"));
  g->SetUseMultiTitle(true);
  g->SetFooterRowCount(1);
  g->SumList()->SetActive(true);
  g->SetFixedColor(FindPanelColour());
  g->SetReadOnly(true);
  g->SetDataSource(source);
  g->SetAlign(alClient);
  return g;
}

void AddColumns(grid::TDBGridGx* grid, std::initializer_list<GridColumn> columns) {
  for (const GridColumn& column : columns) {
    grid::TColumnGx* c = grid->Columns()->Add();
    c->SetFieldName(QString::fromUtf8(column.field));
    c->Title()->SetCaption(QString::fromUtf8(*column.title ? column.title : column.field));
    c->SetWidth(column.width);
    if (column.footer != grid::fvtNon) {
      c->Footer()->SetValueType(column.footer);
      if (*column.footerText) c->Footer()->SetValue(QString::fromUtf8(column.footerText));
    }
    if (column.red) shell::MarkColumn(c);
  }
}

bool OpenList(platform::db::Query& query, const QString& sql, const QVariantList& params) {
  query.Close();
  query.SetSQL(sql);
  query.SetParams(params);
  try {
    query.Open();
    return true;
  } catch (const DbError& e) {
    query.Close();
    MessageDlg(platform::db::FailureText(QStringLiteral("查询失败"), e), mtError, mbOK);
    return false;
  }
}


bool ReadCardNumber(QString* number) {
  if (platform::devices::ReadReaderNumber(platform::devices::IcCard(), number)) return true;
  MessageDlg(QStringLiteral("初始化失败！"), mtError, mbOK);
  return false;
}

bool ProcessLoss(platform::db::DataSet& row, platform::db::Connection& db) {
  if (!row.Active() || row.IsEmpty()) return false;
  const QString title = ColumnText(row, "书籍名称");
  // The first ID of the joined row is the book's (书籍资料 comes first).
  const QString id = ColumnText(row, "ID");
  const QString reader = ColumnText(row, "读者编号");
  // The right F12 needs, asked before the question, on this road too.
  if (!shell::OperatorMayFineLosses(db)) {
    Warn(shell::LossFineRightRefusal());
    return false;
  }
  if (const QString refusal = shell::MoneyUpgradeRefusal(db); !refusal.isEmpty()) {
    Warn(refusal);
    return false;
  }
  if (AskMoney("是否确定处理当前图书【" + title + "】进行丢失罚款？", QStringLiteral("提示"),
               MB_YESNO | MB_ICONEXCLAMATION, idNo) != idYes)
    return false;
  auto* dialog = circulation::readers::AddFkDialog();
  shell::SkinForm(dialog);
  // The loan's reader is looked up as if typed, so the fine goes to the reader the dialog shows.
  dialog->Edit1->SetText(reader);
  dialog->SpeedButton1Click();
  const QString price = ColumnText(row, "书籍价格");
  // The fine and the end of the loan stand or fall together (the dialog closes the loan it is
  // for as lost). Exactly the loan the list showed ends: another desk may have returned it and
  // lent the copy again since, and in count mode the reader may hold other copies of the record.
  const platform::db::Field* serial = row.FindField(QStringLiteral("序号"));
  const platform::db::Field* lentField = row.FindField(QStringLiteral("借阅日期"));
  dialog->ChooseLoan({{serial && !serial->IsNull() ? serial->AsLargeInt() : -1, reader, id.toLongLong(),
                       lentField && !lentField->IsNull() ? QVariant(lentField->AsDate()) : QVariant()},
                      ColumnText(row, "书籍编号"), title, price});
  dialog->Edit5->SetText(price.isEmpty() ? QStringLiteral("0") : price);
  dialog->Edit6->SetText(title);
  dialog->Memo1->SetText(ColumnText(row, "书籍编号"));
  dialog->DateTimePicker1->SetDate(platform::clock::Today());
  // One "操作成功！", from this list, with what the dialog had to add.
  dialog->CallerReports = true;
  dialog->ShowModal();
  if (dialog->LoanGone) return true;  // the list is read again without the closed loan
  if (!dialog->Confirmed) return false;
  Inform(QStringLiteral("操作成功！") + dialog->SavedNote);
  return true;
}

}  // namespace queries::finds
