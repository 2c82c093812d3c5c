#pragma once
// The designer options dialog: grid, snapping, undo, editor, units, page position and looks.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/designer/FlatControls.h"

namespace report::designer {


// The editors' fonts as the options dialog stores them.
struct EditorFonts {
  QString TextFontName = QStringLiteral("Arial"), TextFontSize = QStringLiteral("10");
  QString ScriptFontName = QStringLiteral("Courier New"), ScriptFontSize = QStringLiteral("10");
  bool UseDefaultFont = true;
};
EditorFonts ReadEditorFonts();

class TrpDesOptionsForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpDesOptionsForm();
  void FormHide() override;
  void ERB1Click();
  // The sample panels of the text and of the script editor follow their boxes.
  void TextFontNameCBChange();
  void ScriptFontNameCBChange();

  platform::ui::TCheckBox *CB1, *CB2, *CB3, *CB4, *CB5, *CB6, *CB7, *CB8, *CB9;
  platform::ui::TRadioButton *RB1, *RB2, *RB3;           // grid 4, 8, 18
  platform::ui::TRadioButton *RB6, *RB7, *RB8;           // pixels, millimetres, inches
  platform::ui::TRadioButton *RB9, *RB10, *RB11;         // centre, left, right
  platform::ui::TRadioButton *ERB1, *ERB2;               // the object's font, fixed settings
  TrpFontComboBox *TextFontNameCB, *ScriptFontNameCB;
  TrpComboBox *TextFontSizeCB, *ScriptFontSizeCB;
  platform::ui::TLabel *Label2, *Label3;
  platform::ui::TPanel *SampleTextPanel, *SampleScriptPanel;
  platform::ui::TBitBtn *Button1, *Button2;
};

}  // namespace report::designer
