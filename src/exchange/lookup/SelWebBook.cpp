/*
 * Lists records found on the web and lets the user accept one of them. The caller fills the list
 * through AddRow before showing the form, because FormShow resets Confirmed and takes the
 * displayed count at that moment. Accepting needs a selected row, by button or double-click;
 * cancelling does not. Afterwards SelectedIndex and Row give the choice back as a TWebRecordRow,
 * rebuilt from the list item, so the list is the only store of the rows.
 */
#include "exchange/lookup/SelWebBook.h"

#include <QStyle>

#include "platform/ui/Dialogs.h"
#include "shell/PickerFrame.h"

namespace exchange::lookup {

using namespace platform::ui;

TfrmSelWebBook* frmSelWebBook = nullptr;

TfrmSelWebBook::TfrmSelWebBook() {
  frmSelWebBook = this;
  Panel1 = shell::MakePickerFrame(this, QStringLiteral("frmSelWebBook"), QStringLiteral("选择搜索到的信息"),
                                  poDesktopCenter);
  Label1 = new TLabel(Panel1, QStringLiteral("共搜索到本数："));
  Label1->SetName(QStringLiteral("Label1"));
  Label1->SetBounds(8, 9, 96, 18);
  Label2 = new TLabel(Panel1, QStringLiteral("0"));
  Label2->SetName(QStringLiteral("Label2"));
  Label2->SetBounds(104, 9, 40, 18);
  QFont bold = Label2->Font();
  bold.setBold(true);
  Label2->SetFont(bold);
  QPalette red = Label2->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  Label2->setPalette(red);
  SpeedButton5 = shell::MakeGlyphButton(Panel1, "SpeedButton5", QStringLiteral("确定"), QStyle::SP_DialogApplyButton, 160);
  SpeedButton1 = shell::MakeGlyphButton(Panel1, "SpeedButton1", QStringLiteral("取消"), QStyle::SP_DialogCancelButton, 240);
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };

  ListView1 = new TListView(this);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetAlign(alClient);
  // The first title heads the caption and the rest head the sub-items, so this order must match
  // the one in which MakeWebRecordRow fills a row.
  const QStringList titles = WebRecordTitles();
  for (const QString& title : titles)
    ListView1->AddColumn(title, title == QStringLiteral("附件") ? 50 : 100);
  ListView1->OnDblClick = [this](TObject*) { SpeedButton5Click(); };
}

TfrmSelWebBook::~TfrmSelWebBook() {
  if (frmSelWebBook == this) frmSelWebBook = nullptr;
}

void TfrmSelWebBook::FormShow() {
  Confirmed = false;
  // Rows added while the form is open do not change this number.
  Label2->SetCaption(QString::number(RowCount()));
}

void TfrmSelWebBook::SpeedButton5Click() {
  // A double-click also lands here, so the check covers both ways; the form stays open after the
  // warning.
  if (SelectedIndex() < 0) {
    Warn(QStringLiteral("请选中一条记录！"));
    return;
  }
  Confirmed = true;
  Close();
}

void TfrmSelWebBook::SpeedButton1Click() {
  Confirmed = false;
  Close();
}

void TfrmSelWebBook::AddRow(const TWebRecordRow& row) {
  // The prices as the record gives them have no column of their own, so they travel as item data:
  // book price at 0, periodical price at 1. Row reads them back in that order.
  ListView1->AddItem(row.caption, row.subItems)->SetData(QStringList{row.bookPrice, row.issnPrice});
}

TWebRecordRow TfrmSelWebBook::Row(int index) const {
  TWebRecordRow row;
  // When there is no item the result is an empty row, not an error, so callers that must tell the
  // difference check the index first.
  if (TListItem* item = ListView1->Items(index)) {
    row.caption = item->Caption();
    row.subItems = item->SubItems();
    const QStringList prices = item->Data().toStringList();
    row.bookPrice = prices.value(0);
    row.issnPrice = prices.value(1);
  }
  return row;
}

QList<TWebRecordRow> TfrmSelWebBook::Rows() const {
  QList<TWebRecordRow> rows;
  for (int i = 0; i < RowCount(); ++i) rows << Row(i);
  return rows;
}

int TfrmSelWebBook::SelectedIndex() const {
  TListItem* item = ListView1->Selected();
  // Converts "nothing selected" to -1, which the accept check relies on.
  return item ? item->Index() : -1;
}

}  // namespace exchange::lookup
