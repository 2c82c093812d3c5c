#pragma once
// Editors of bands: the data source of a data band (none, a number of records, or one of the
// report's data sources) and the condition of a group header.
#include <QListWidget>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/DesignerSeam.h"

namespace report {
class TrpReport;
class TrpBandView;
class TrpPage;
}  // namespace report

namespace report::designer {

class TrpDesignerForm;

class TrpBandEditorForm : public platform::ui::TForm, public report::TrpObjEditorForm {
  Q_OBJECT
 public:
  explicit TrpBandEditorForm(report::TrpReport* report);
  // Shows the dialog on the band; on OK the designer records the edit and FormatText changes.
  int EditObject(report::TrpBandView& band, TrpDesignerForm* designer);
  int EditObject(report::TrpObject& object) override;  // for the open designer
  void LB1Click();

  report::TrpReport* Report;
  platform::ui::TGroupBox* GB1;
  QListWidget* LB1;
  platform::ui::TLabel* Label2;
  platform::ui::TEdit* Edit1;
  platform::ui::TBitBtn *Button1, *Button2;
};

// The data sources of a cross-tab data band: one per band of the page it crosses, kept in its
// FormatText as "Band=value;" entries.
class TrpVBandEditorForm : public platform::ui::TForm, public report::TrpObjEditorForm {
  Q_OBJECT
 public:
  explicit TrpVBandEditorForm(report::TrpReport* report);
  // Cancel without showing when the page has no band to cross.
  int EditObject(report::TrpBandView& band, const report::TrpPage& page, TrpDesignerForm* designer);
  // For the open designer, on the page it shows.
  int EditObject(report::TrpObject& object) override;
  void LB1Click();
  void StoreChoice();

  report::TrpReport* Report;
  report::TrpBandView* EditedBand = nullptr;
  QList<std::pair<QString, QString>> SourceList;  // band name, value text
  platform::ui::TGroupBox *GroupBox1, *GroupBox2;
  QListWidget* LB1;
  platform::ui::TComboBox* CB1;
  platform::ui::TLabel* Label1;
  platform::ui::TEdit* Edit1;
  platform::ui::TBitBtn *Button1, *Button2;

 private:
  void EnableCount();
  int shown_ = -1;  // the SourceList entry CB1 and Edit1 show
  bool showing_ = false;
};

class TrpGroupEditorForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpGroupEditorForm(TrpDesignerForm* designer);
  int EditCondition(report::TrpBandView& band);

  TrpDesignerForm* Designer;
  platform::ui::TGroupBox* GB1;
  platform::ui::TEdit* Edit1;
  platform::ui::TSpeedButton* Edit1Button;
  platform::ui::TBitBtn *Button1, *Button2;
};

}  // namespace report::designer
