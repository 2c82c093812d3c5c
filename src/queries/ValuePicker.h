#pragma once
// The value picker of the query builder: the distinct values of one column in a grid.
#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries {

class TfrmFindTySel : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmFindTySel();
  ~TfrmFindTySel() override;

  bool Confirmed = false;

  void FormShow() override;
  void SpeedButton1Click();  // choose (also a double click on the grid)
  void SpeedButton2Click();  // cancel

  platform::ui::TPanel* Panel1;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2;
  grid::TDBGridGx* DBGridGx1;
  platform::db::DataSource DataSource1;
};

// The program's value picker, created at start.
extern TfrmFindTySel* frmFindTySel;

}  // namespace queries
