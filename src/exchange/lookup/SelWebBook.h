#pragma once
// The picker of records found on the web (Z39.50 and OPAC look-ups): one list row per record,
// caption and sub-items as TWebRecordRow holds them. Confirmed says whether a row was accepted.
#include "exchange/lookup/WebRecordRow.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace exchange::lookup {

class TfrmSelWebBook : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmSelWebBook();
  ~TfrmSelWebBook() override;
  void FormShow() override;

  void SpeedButton5Click();  // accept
  void SpeedButton1Click();  // cancel

  void AddRow(const TWebRecordRow& row);
  int RowCount() const { return ListView1->Count(); }
  TWebRecordRow Row(int index) const;
  QList<TWebRecordRow> Rows() const;
  // The selected row's index, -1 when none is selected.
  int SelectedIndex() const;

  bool Confirmed = false;
  platform::ui::TPanel* Panel1;
  platform::ui::TLabel *Label1, *Label2;
  platform::ui::TSpeedButton *SpeedButton5, *SpeedButton1;
  platform::ui::TListView* ListView1;
};

extern TfrmSelWebBook* frmSelWebBook;

}  // namespace exchange::lookup
