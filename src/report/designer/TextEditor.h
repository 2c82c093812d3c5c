#pragma once
// The text and script editor of one report object: its printed text above, its script below,
// a splitter between; OK compiles the script and closes only when it compiles.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/DesignerSeam.h"

namespace report {
class TrpView;
class TrpReportDesigner;
}

namespace report::designer {

class TSyntaxMemo;

// The plain variant: the script in a plain edit box, a compile error in a panel under it.
class TrpEditorForm1 : public platform::ui::TForm, public report::TrpObjEditorForm {
  Q_OBJECT
 public:
  TrpEditorForm1() : TrpEditorForm1(false) {}
  // Shows the editor modally for the object; 1 OK (the object changed), 2 Cancel.
  int EditObject(report::TrpView& view, report::TrpReportDesigner* designer);
  // For the open designer.
  int EditObject(report::TrpObject& object) override;
  void OkBtnClick();
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  // The toolbar: insertions into the editor last focused, its clipboard, word wrap of the
  // text, the script part shown or hidden, Cancel.
  void InsExprBtnClick();
  void InsDBBtnClick();
  void CutBtnClick();
  void CopyBtnClick();
  void PasteBtnClick();
  void WordWrapBtnClick();
  void ScriptBtnClick();
  void CancelBtnClick();
  // Focus and keys of the text and script editors: the focused one becomes ActiveEditor;
  // Escape cancels, Insert picks a database field.
  void M1Enter(QWidget* editor);
  void M1KeyDown(int& key, platform::ui::TShiftState shift);
  report::TrpView* EditedView = nullptr;  // while the edit runs
  QWidget* ActiveEditor = nullptr;  // M1 or the script editor, whichever was focused last

  // The script as stored: nothing for an untouched three-line skeleton.
  static bool IsEmptySkeleton(const QStringList& lines);

  platform::ui::TPanel *Panel1, *MemoPanel, *ScriptPanel, *ErrorPanel;
  platform::ui::TSpeedButton *InsExprBtn, *InsDBBtn, *CutBtn, *CopyBtn, *PasteBtn, *WordWrapBtn, *ScriptBtn;
  platform::ui::TSpeedButton *CancelBtn, *OkBtn;
  platform::ui::TMemo *M1, *ScriptMemo;
  bool ScriptVisible = true;
  // The highlighting variant's script editor (null in the plain one).
  TSyntaxMemo* SyntaxMemo = nullptr;

 protected:
  explicit TrpEditorForm1(bool highlighting);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool SyntaxFocused() const;
  QStringList ScriptLines();
  bool ScriptEmpty(const QStringList& lines) const;
  void Layout();
  void InsertIntoEditor(const QString& text);
  report::TrpReportDesigner* designer_ = nullptr;
  bool textShown_ = true;
};

// The highlighting variant: the script in the syntax-highlighting editor, which shows a compile
// error in its own red bar.
class TrpEditorForm : public TrpEditorForm1 {
  Q_OBJECT
 public:
  TrpEditorForm() : TrpEditorForm1(true) { setObjectName(QStringLiteral("TrpEditorForm")); }
};

}  // namespace report::designer
