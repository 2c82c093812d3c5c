#pragma once
// Page options: paper, orientation, paper source, margins, columns of the page being edited.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace report::designer {

class TrpPgoptForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpPgoptForm();
  void FormShow() override;
  void ComB1Click();
  // The orientation picture follows the orientation chosen.
  void RB1Click();
  // Lists the printer's papers and the page's own `kept` one, which is chosen.
  void ShowPapers(int kept);
  // The paper code of the chosen entry.
  int ChosenPaperCode() const;

  platform::ui::TPageControl* PageControl1;
  platform::ui::TTabSheet *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;  // paper, margins, other, source
  platform::ui::TRadioButton *RB1, *RB2;
  platform::ui::TImage *imgPortrait, *imgLandScape;
  platform::ui::TComboBox* ComB1;
  platform::ui::TLabel *Label1, *Label2;
  platform::ui::TEdit *E1, *E2;
  platform::ui::TCheckBox *CB1, *CB2, *CB5;
  platform::ui::TComboBox* BinList;
  platform::ui::TEdit *E3, *E4, *E5, *E6, *E7, *Edit1;
  platform::ui::TSpeedButton *SB1, *SB2;
  platform::ui::TBitBtn *Button1, *Button2;

 private:
  QList<int> paperCodes_;  // parallel to ComB1's items
  int keptPaper_ = 9;
};

}  // namespace report::designer
