#pragma once
// The designer options dialog: grid, snapping, undo, editor, units, page position and looks.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace report::designer {

class TrpDesOptionsForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpDesOptionsForm();

  platform::ui::TCheckBox *CB1, *CB2, *CB3, *CB4, *CB5, *CB6, *CB7, *CB8, *CB9;
  platform::ui::TRadioButton *RB1, *RB2, *RB3;           // grid 4, 8, 18
  platform::ui::TRadioButton *RB6, *RB7, *RB8;           // pixels, millimetres, inches
  platform::ui::TRadioButton *RB9, *RB10, *RB11;         // centre, left, right
  platform::ui::TBitBtn *Button1, *Button2;
};

}  // namespace report::designer
