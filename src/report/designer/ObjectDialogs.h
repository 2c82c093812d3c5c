#pragma once
// Small dialogs of objects and of the report: tag, highlight, restrictions, report options,
// password and the about box.
#include <QListWidget>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace report {
class TrpView;
}

namespace report::designer {

class TrpAttrEditorForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpAttrEditorForm();
  platform::ui::TGroupBox* GB1;
  platform::ui::TEdit* Edit1;
  platform::ui::TSpeedButton* Edit1Button;
  platform::ui::TBitBtn *Button1, *Button2;
  std::function<QString()> PickExpression;
  // Shows the object's Tag; on OK the open designer records the edit and the Tag changes.
  int EditTag(report::TrpView& view);
};

class TrpHilightForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpHilightForm();
  void FormShow() override;
  void RadioRule();
  quint32 FontColor = 0, FillColor = 0x1FFFFFFF;
  platform::ui::TGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
  platform::ui::TEdit* Edit1;
  platform::ui::TSpeedButton* Edit1Button;
  platform::ui::TCheckBox *CB1, *CB2, *CB3;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2;
  platform::ui::TRadioButton *RB1, *RB2;
  platform::ui::TBitBtn *Button3, *Button4;
  // The colour dialog of the two colour buttons: true with the chosen colour.
  std::function<bool(QColor& color)> ColorDialog1;
  std::function<QString(const QString&)> BuildExpression;
};

class TrpRestrictionsForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpRestrictionsForm();
  void SetRestrictions(int bits);
  int Restrictions() const;
  QList<platform::ui::TCheckBox*> Boxes;  // CB1..CB7: bits 1, 2, 4 ... 64
  platform::ui::TBitBtn *Button1, *Button2;
};

class TrpPasswForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpPasswForm();
  platform::ui::TLabel *Label1, *Label2;
  platform::ui::TEdit* Edit1;
  platform::ui::TBitBtn *Button1, *Button2;
};

class TrpDocOptForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpDocOptForm();
  void FormShow() override;
  platform::ui::TPageControl* Prop;
  platform::ui::TTabSheet *General, *Documents;
  QListWidget* LB1;
  platform::ui::TCheckBox *CB1, *CB2, *CB3;
  platform::ui::TEdit *E1, *E2, *E3, *E4, *E5, *E6;
  platform::ui::TMemo* M1;
  platform::ui::TLabel *LM1, *LM2;
  platform::ui::TBitBtn *Button1, *Button2;
};

// The about box: the program's lines and its contact links (Tag 1 a mail address, Tag 2 an
// address opened as it stands, Tag 3 the picture); the window drags by any point.
class TrpAboutForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpAboutForm();
  // What a click on a link control opens: "mailto:" + text, the text, or the program's page.
  static QString LinkTarget(int tag, const QString& text);
  platform::ui::TPanel* Panel1;
  platform::ui::TImage* Image1;
  platform::ui::TLabel *lbUrl, *lbUrl2, *lbEMail, *lbEMail2;
  platform::ui::TBitBtn* Button1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint dragFrom_;
  bool dragging_ = false;
};

}  // namespace report::designer
