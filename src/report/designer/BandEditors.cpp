#include "report/designer/BandEditors.h"

#include "report/BandView.h"
#include "report/Report.h"
#include "report/designer/DataLists.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/DialogKit.h"

namespace report::designer {

using namespace platform::ui;

TrpBandEditorForm::TrpBandEditorForm(report::TrpReport* report) : Report(report) {
  setObjectName(QStringLiteral("TrpBandEditorForm"));
  SetCaption(Lang(53480, "Band 数据源"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(260);
  SetClientHeight(290);
  GB1 = Named<TGroupBox>("GB1", Client(), 8, 8, 244, 236);
  LB1 = Named<QListWidget>("LB1", GB1, 8, 20, 228, 170);
  Label2 = Named<TLabel>("Label2", GB1, 8, 202, 100, 18, Lang(53482, "记录数(&R)"));
  Edit1 = Named<TEdit>("Edit1", GB1, 110, 200, 126, 22);
  Edit1->SetText(QStringLiteral("1"));
  Label2->SetFocusControl(Edit1);
  OkCancel(*this, 260, 254, &Button1, &Button2);
  QObject::connect(LB1, &QListWidget::currentRowChanged, this, [this] { LB1Click(); });
  QObject::connect(LB1, &QListWidget::itemDoubleClicked, this, [this] { SetModalResult(mrOk); });
}

void TrpBandEditorForm::LB1Click() {
  bool count = LB1->currentRow() == 1;
  Label2->setEnabled(count);
  Edit1->setEnabled(count);
}

int TrpBandEditorForm::EditObject(report::TrpBandView& band, TrpDesignerForm* designer) {
  LB1->clear();
  LB1->addItem(Lang(55076, "[无]"));
  LB1->addItem(Lang(55333, "虚拟数据集"));
  if (Report) LB1->addItems(ListDataSources(*Report));
  QString value = band.FormatText;
  if (!value.isEmpty() && value[0] >= '1' && value[0] <= '9') {
    Edit1->SetText(value);
    LB1->setCurrentRow(1);
  } else {
    QString alias = Report ? Report->Dictionary().NameToAlias(value) : value;
    auto found = LB1->findItems(alias, Qt::MatchFixedString);
    LB1->setCurrentRow(found.isEmpty() || value.isEmpty() ? 0 : LB1->row(found.first()));
  }
  LB1Click();
  int r = ShowModal();
  if (r == mrOk) {
    if (designer) designer->NotifyBeforeEdit();
    if (LB1->currentRow() == 1) {
      band.FormatText = Edit1->Text();
    } else {
      QString text = CurrentText(LB1);
      QString source = Report ? Report->Dictionary().AliasToDataSource(text) : QString();
      band.FormatText = source.isEmpty() ? text : source;
    }
  }
  return r;
}

TrpGroupEditorForm::TrpGroupEditorForm(TrpDesignerForm* designer) : Designer(designer) {
  setObjectName(QStringLiteral("TrpGroupEditorForm"));
  SetCaption(Lang(53490, "分组"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(320);
  SetClientHeight(110);
  GB1 = Named<TGroupBox>("GB1", Client(), 8, 8, 304, 56, Lang(53491, "条件(&C)"));
  Edit1 = Named<TEdit>("Edit1", GB1, 8, 22, 260, 22);
  Edit1Button = Named<TSpeedButton>("Edit1Button", GB1, 272, 22, 24, 22, QStringLiteral("..."));
  Edit1Button->SetHint(Lang(53492, "插入数据字段"));
  Edit1Button->OnClick = [this](TObject*) {
    QString expr = Designer ? Designer->PickExpression() : QString();
    if (!expr.isEmpty()) Edit1->SetText(expr);
  };
  OkCancel(*this, 320, 76, &Button1, &Button2);
}

int TrpGroupEditorForm::EditCondition(report::TrpBandView& band) {
  Edit1->SetText(band.FormatText);
  int r = ShowModal();
  if (r == mrOk) {
    if (Designer) Designer->NotifyBeforeEdit();
    band.FormatText = Edit1->Text();
  }
  return r;
}

}  // namespace report::designer
