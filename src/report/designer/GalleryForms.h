#pragma once
// The picture editor of picture objects, and the template gallery: a new report from a saved
// template with preview, and the description and picture stored with one.
#include <QListWidget>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/DesignerSeam.h"
#include "report/PictureView.h"

class QPainter;

namespace report::designer {

class TrpDesignerForm;

class TrpGEditorForm : public platform::ui::TForm, public report::TrpObjEditorForm {
  Q_OBJECT
 public:
  TrpGEditorForm();
  int EditObject(report::TrpPictureView& view, TrpDesignerForm* designer);
  int EditObject(report::TrpObject& object) override;  // for the open designer
  void LoadClick();
  void PB1Paint(QPainter& canvas);
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  report::TrpGraphic Picture;
  QWidget* PB1;
  platform::ui::TButton *Button3, *Button4;
  platform::ui::TBitBtn *Button1, *Button2;
};

class TrpTemplForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpTemplForm(const QString& folder);
  void FormShow() override;
  void ListBox1Click();  // a template chosen: its description and picture shown
  void LB1DblClick();

  QString TemplateFolder;
  QString ChosenTemplate;
  QListWidget* LB1;
  platform::ui::TMemo* Memo1;
  platform::ui::TImage* Image1;
  platform::ui::TBitBtn *Button1, *Button2;
};

class TrpTemplNewForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpTemplNewForm();
  void FormShow() override;

  platform::ui::TMemo* Memo1;
  platform::ui::TImage* Image1;
  platform::ui::TButton* Button1;
  platform::ui::TBitBtn *Button2, *Button3;
};

// The folder the gallery lists: the program's report folder.
QString GalleryFolder();

}  // namespace report::designer
