#pragma once
// The column chooser: which columns of a grid are shown, and how wide.
#include "grid/DBGridColumnsGx.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell::lists {

class Tfmselectitem : public platform::ui::TForm {
  Q_OBJECT
 public:
  Tfmselectitem();
  ~Tfmselectitem() override;

  grid::TDBGridColumnsGx* TargetColumns = nullptr;
  bool Confirmed = false;

  void FormShow() override;
  void LVDblClick();         // edit the width of the selected row
  void SpeedButton1Click();  // confirm
  void SpeedButton2Click();  // cancel
  void SpeedButton3Click();  // tick all
  void SpeedButton4Click();  // untick all

  platform::ui::TListView* LV;
  platform::ui::TPanel* Panel1;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
};

// The program's chooser, created at start.
extern Tfmselectitem* fmselectitem;

}  // namespace shell::lists
