#pragma once
// The band-type chooser of a band insertion: one radio button per band type; types the page
// may hold once are disabled when it has one, and a subreport's page offers no page-level bands.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace report {
class TrpPage;
}

namespace report::designer {

class TrpBandTypesForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpBandTypesForm();
  void FormShow() override;

  report::TrpPage* Page = nullptr;
  bool ForSubreport = false;  // the page is a subreport's
  // The width of a column of types: the widest type name + 20.
  int BandTypeColumnWidth() const;
  int ChosenType = 0;

  platform::ui::TGroupBox* GB1;
  QList<platform::ui::TRadioButton*> Types;
  platform::ui::TBitBtn *Button1, *Button2;
};

}  // namespace report::designer
