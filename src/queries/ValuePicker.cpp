/*
 * Shows a column's values in a read-only grid with their count in the footer, and records whether
 * one was chosen. The grid column gets no field name and DataSource1 no dataset here, so the code
 * that opens the picker supplies both. Choosing sets Confirmed and closes; the value itself is the
 * current row of that dataset.
 */
#include "queries/ValuePicker.h"

namespace queries {

using namespace platform::ui;

TfrmFindTySel* frmFindTySel = nullptr;

TfrmFindTySel::TfrmFindTySel() {
  SetName(QStringLiteral("frmFindTySel"));
  SetCaption(QStringLiteral("选择列值"));
  SetBorderStyle(bsDialog);
  SetClientWidth(260);
  SetClientHeight(320);
  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(34);
  Panel1->SetColor(QColor(0xC3, 0xE5, 0xFD));
  SpeedButton1 = new TSpeedButton(Panel1, QStringLiteral("选择"));
  SpeedButton1->SetName(QStringLiteral("SpeedButton1"));
  SpeedButton1->SetBounds(6, 4, 70, 26);
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton2 = new TSpeedButton(Panel1, QStringLiteral("取消"));
  SpeedButton2->SetName(QStringLiteral("SpeedButton2"));
  SpeedButton2->SetBounds(82, 4, 70, 26);
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };

  DBGridGx1 = new grid::TDBGridGx(this);
  DBGridGx1->SetName(QStringLiteral("DBGridGx1"));
  DBGridGx1->SetAlign(alClient);
  DBGridGx1->SetReadOnly(true);
  DBGridGx1->SetOptions((DBGridGx1->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection) &
                        ~grid::dgEditing);
  DBGridGx1->SetFooterRowCount(1);
  DBGridGx1->SumList()->SetActive(true);
  grid::TColumnGx* values = DBGridGx1->Columns()->Add();
  values->SetWidth(220);
  values->Footer()->SetValueType(grid::fvtCount);
  DBGridGx1->SetDataSource(&DataSource1);
  DBGridGx1->OnDblClick = [this](TObject*) { SpeedButton1Click(); };
  // The newest picker becomes the shared one.
  frmFindTySel = this;
}

TfrmFindTySel::~TfrmFindTySel() {
  // An older picker that goes away must not clear the pointer to a newer one.
  if (frmFindTySel == this) frmFindTySel = nullptr;
}

// Drops the answer of an earlier showing, so closing by the window frame counts as not chosen.
void TfrmFindTySel::FormShow() { Confirmed = false; }

void TfrmFindTySel::SpeedButton1Click() {
  Confirmed = true;
  if (Modal()) SetModalResult(mrOk);
  else Close();
}

void TfrmFindTySel::SpeedButton2Click() {
  Confirmed = false;
  Close();
}

}  // namespace queries
