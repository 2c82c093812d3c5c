/*
 * Lets the user pick a data set, mark some of its fields and set how they are to be placed. It
 * inserts nothing itself: after OK the caller reads FieldsDataSet, ChosenFields and the option
 * buttons. FormShow lists the data sets and selects the first, and DatasetCBChange keeps the field
 * list and FieldsDataSet in step with the combo.
 */
#include "report/designer/InsertFieldsForm.h"

#include "report/designer/DataLists.h"
#include "report/designer/DialogKit.h"

namespace report::designer {

using namespace platform::ui;

TrpInsertFieldsForm::TrpInsertFieldsForm(report::TrpReport* report) : Report(report) {
  setObjectName(QStringLiteral("TrpInsertFieldsForm"));
  SetCaption(Lang(53630, "插入字段"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(330);
  SetClientHeight(280);
  Label1 = Named<TLabel>("Label1", Client(), 8, 8, 150, 16, Lang(53631, "可用表(&A)"));
  DatasetCB = Named<TComboBox>("DatasetCB", Client(), 8, 26, 150, 22);
  DatasetCB->SetStyle(csDropDownList);
  Label1->SetFocusControl(DatasetCB);
  FieldsL = Named<QListWidget>("FieldsL", Client(), 8, 54, 150, 180);
  FieldsL->setSelectionMode(QAbstractItemView::MultiSelection);
  GroupBox1 = Named<TGroupBox>("GroupBox1", Client(), 170, 20, 150, 70, Lang(53632, "放置"));
  HorzRB = Named<TRadioButton>("HorzRB", GroupBox1, 10, 20, 130, 20, Lang(53633, "水平(&H)"));
  VertRB = Named<TRadioButton>("VertRB", GroupBox1, 10, 42, 130, 20, Lang(53634, "垂向(&V)"));
  HorzRB->SetChecked(true);
  GroupBox2 = Named<TGroupBox>("GroupBox2", Client(), 170, 100, 150, 70);
  HeaderCB = Named<TCheckBox>("HeaderCB", GroupBox2, 10, 20, 130, 20, Lang(53635, "包含头(&I)"));
  BandCB = Named<TCheckBox>("BandCB", GroupBox2, 10, 42, 130, 20, Lang(53636, "包含(&bands)"));
  HeaderCB->SetChecked(true);
  BandCB->SetChecked(true);
  OkCancel(*this, 330, 245, &Button1, &Button2);
  // Both events lead to the same handler; running it twice just refills the list.
  DatasetCB->OnChange = [this](TObject*) { DatasetCBChange(); };
  DatasetCB->OnSelect = [this](TObject*) { DatasetCBChange(); };
}

void TrpInsertFieldsForm::FormShow() {
  FieldsDataSet = nullptr;
  DatasetCB->SetItems(Report ? ListDataSets(*Report) : QStringList());
  // Without a report or data sets FieldsDataSet stays null.
  if (DatasetCB->Items().isEmpty()) return;
  DatasetCB->SetItemIndex(0);
  // Called outright, so the fields are listed whether or not SetItemIndex raises an event.
  DatasetCBChange();
}

void TrpInsertFieldsForm::DatasetCBChange() {
  // List and pointer are cleared together first, so an early return leaves no fields of the
  // previous data set.
  FieldsL->clear();
  FieldsDataSet = nullptr;
  if (!Report || DatasetCB->ItemIndex() < 0) return;
  FieldsDataSet = FindReportDataset(*Report, DatasetCB->Text());
  FieldsL->addItems(ListFields(*Report, DatasetCB->Text()));
}

// Fields come in list order, not in the order they were marked.
QStringList TrpInsertFieldsForm::ChosenFields() const {
  QStringList out;
  for (int i = 0; i < FieldsL->count(); ++i)
    if (FieldsL->item(i)->isSelected()) out << FieldsL->item(i)->text();
  return out;
}

}  // namespace report::designer
