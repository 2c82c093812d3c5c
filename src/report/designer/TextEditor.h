#pragma once
// The text and script editor of one report object: its printed text above, its script below,
// a splitter between; OK compiles the script and closes only when it compiles.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace report {
class TrpView;
class TrpReportDesigner;
}

namespace report::designer {

class TrpEditorForm1 : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpEditorForm1();
  // Shows the editor modally for the object; 1 OK (the object changed), 2 Cancel.
  int EditObject(report::TrpView& view, report::TrpReportDesigner* designer);
  void OkBtnClick();
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  // The script as stored: nothing for an untouched three-line skeleton.
  static bool IsEmptySkeleton(const QStringList& lines);

  platform::ui::TPanel *Panel1, *MemoPanel, *ScriptPanel, *ErrorPanel;
  platform::ui::TSpeedButton *InsExprBtn, *InsDBBtn, *CutBtn, *CopyBtn, *PasteBtn, *WordWrapBtn, *ScriptBtn;
  platform::ui::TSpeedButton *CancelBtn, *OkBtn;
  platform::ui::TMemo *M1, *ScriptMemo;
  class TrpScriptHighlighter* Highlighter = nullptr;
  // Colours the script (the designer's "SyntaxHighlight" preference).
  void SetHighlighting(bool on);
  bool ScriptVisible = true;

 private:
  void Layout();
  platform::ui::TMemo* ActiveEditor() const;
  report::TrpReportDesigner* designer_ = nullptr;
  bool textShown_ = true;
};

}  // namespace report::designer
