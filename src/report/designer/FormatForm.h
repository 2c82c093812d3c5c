#pragma once
// The display-format dialog of text objects: a category, one of its formats or a custom one,
// and for numbers the decimals and the decimal separator, folded into the object's format code.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace report::designer {

class TrpFmtForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpFmtForm();
  void FormShow() override;
  // Reads the controls back into FormatCode and FormatText (what OK does).
  void Commit();
  // A category chosen: its formats listed; a format chosen: the fields it uses enabled.
  void CatLBClick();
  void TypeLBClick();
  void UpdateControls();
  void SelectCategory(int index);

  quint32 FormatCode = 0;
  QString FormatText;

  platform::ui::TListView *CatLB, *TypeLB;
  platform::ui::TEdit *DecEdit, *SplEdit, *FormatEdit;
  platform::ui::TLabel *Label1, *Label2, *Label3;
  platform::ui::TBitBtn *Button1, *Button2;

 private:
  bool filling_ = false;
};

}  // namespace report::designer
