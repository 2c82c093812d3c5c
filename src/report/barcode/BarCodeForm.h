#pragma once
// The barcode object's editor: the data (typed or built as an expression), the symbology, the
// check digit, the number under the bars, the stretch and the turn.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace report {

class TrpBarCodeView;
class TrpComboEdit;
class TrpSpeedButton;

class TrpBarCodeForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpBarCodeForm();
  void Localize();
  void FormActivate() override;
  // Fills the controls from the object; Store writes them back (after OK).
  void Load(const TrpBarCodeView& view);
  void Store(TrpBarCodeView& view) const;

  // The expression button: the designer's expression builder fills the data.
  void M1ButtonClick();
  void rpSpeedButton1Click();
  void rpSpeedButton2Click();
  // OK: the data must make a barcode of the chosen type, else a message and the dialog stays.
  void bOkClick();

  TrpComboEdit* M1;
  platform::ui::TComboBox* cbType;
  platform::ui::TCheckBox *ckCheckSum, *ckViewText;
  platform::ui::TEdit* eZoom;
  TrpSpeedButton *rpSpeedButton1, *rpSpeedButton2;
  platform::ui::TRadioButton *RB1, *RB2, *RB3, *RB4;
  platform::ui::TLabel *Label1, *Label2, *Label3;
  platform::ui::TGroupBox *GroupBox1, *GroupBox2;
  platform::ui::TButton* bOk;
  platform::ui::TBitBtn* bCancel;
};

}  // namespace report
