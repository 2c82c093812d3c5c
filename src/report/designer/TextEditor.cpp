/*
 * Runs the modal window in which a report object's text and script are edited, and writes both
 * back to the object only after OK. EditObject loads the editors from the object, waits in the
 * modal loop and then stores the result. OkBtnClick ends that loop only if the script is empty or
 * compiles; otherwise it puts the caret at the first error. ActiveEditor, kept current by the
 * event filter, tells the toolbar handlers which editor to act on. SyntaxMemo, when it exists,
 * stands in for ScriptMemo, so code that reads the script goes through ScriptLines.
 */
#include "report/designer/TextEditor.h"

#include "report/designer/OptionsForm.h"

#include "report/designer/SyntaxMemo.h"

#include <QTextBlock>
#include <QVBoxLayout>

#include "platform/ui/Keys.h"
#include "report/BandView.h"
#include "report/DesignerSeam.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/script/Interpreter.h"

namespace report::designer {

using namespace platform::ui;

namespace {
QString L(int id, const char* fallback) {
  QString s = LoadLangString(id);
  return s.isEmpty() ? QString::fromUtf8(fallback) : s;
}
// Put in the editor when the object has no script. ScriptEmpty recognises it again on OK, so
// merely opening and confirming does not give the object a script.
const QStringList kSkeleton = {QStringLiteral("begin"), QStringLiteral("  "), QStringLiteral("end")};
}  // namespace

TrpEditorForm1::TrpEditorForm1(bool highlighting) {
  setObjectName(QStringLiteral("TrpEditorForm1"));
  SetCaption(L(53060, "文本编辑器"));
  // FormKeyDown depends on this, because it has to get its keys ahead of the focused editor.
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  resize(432, 450);
  auto* layout = new QVBoxLayout(Client());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  Panel1 = new TPanel(Client());
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(33);
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(4, 4, 4, 4);
  auto button = [&](const char* name, const QString& caption, const QString& hint, std::function<void()> click) {
    auto* b = new TSpeedButton(Panel1, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetFlat(true);
    b->SetHint(hint);
    // The handler is captured by value because the parameter is gone once the helper returns.
    b->OnClick = [click](TObject*) { click(); };
    bar->addWidget(b);
    return b;
  };
  InsExprBtn = button("InsExprBtn", QStringLiteral("表达式"), L(53061, "插入表达式"), [this] { InsExprBtnClick(); });
  InsDBBtn = button("InsDBBtn", QStringLiteral("字段"), L(53062, "插入数据库字段"), [this] { InsDBBtnClick(); });
  CutBtn = button("CutBtn", QStringLiteral("剪切"), L(53091, "剪切"), [this] { CutBtnClick(); });
  CopyBtn = button("CopyBtn", QStringLiteral("复制"), L(53092, "复制"), [this] { CopyBtnClick(); });
  PasteBtn = button("PasteBtn", QStringLiteral("粘贴"), L(53093, "粘贴"), [this] { PasteBtnClick(); });
  WordWrapBtn = button("WordWrapBtn", QStringLiteral("换行"), L(53063, "自动换行"), [this] { WordWrapBtnClick(); });
  // Checkable, alone in its group and allowed to come up again, the button works as an on/off
  // switch. ScriptBtn is set up the same way with a group of its own.
  WordWrapBtn->setCheckable(true);
  WordWrapBtn->SetGroupIndex(1);
  WordWrapBtn->SetAllowAllUp(true);
  ScriptBtn = button("ScriptBtn", QStringLiteral("脚本"), L(53064, "显示/隐藏脚本"), [this] { ScriptBtnClick(); });
  ScriptBtn->setCheckable(true);
  ScriptBtn->SetGroupIndex(2);
  ScriptBtn->SetAllowAllUp(true);
  bar->addStretch(1);
  CancelBtn = button("CancelBtn", LoadLangString(55001), LoadLangString(55001), [this] { CancelBtnClick(); });
  OkBtn = button("OkBtn", LoadLangString(55000), LoadLangString(55000), [this] { OkBtnClick(); });
  layout->addWidget(Panel1);
  MemoPanel = new TPanel(Client());
  MemoPanel->SetName(QStringLiteral("MemoPanel"));
  auto* ml = new QVBoxLayout(MemoPanel);
  ml->setContentsMargins(0, 0, 0, 0);
  M1 = new TMemo(MemoPanel);
  M1->SetName(QStringLiteral("M1"));
  M1->SetWordWrap(false);
  ml->addWidget(M1);
  layout->addWidget(MemoPanel, 1);
  ScriptPanel = new TPanel(Client());
  ScriptPanel->SetName(QStringLiteral("ScriptPanel"));
  auto* sl = new QVBoxLayout(ScriptPanel);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(0);
  ScriptMemo = new TMemo(ScriptPanel);
  ScriptMemo->SetName(QStringLiteral("ScriptMemo"));
  ScriptMemo->SetWordWrap(false);
  ScriptMemo->SetFont(QFont(QStringLiteral("Courier New"), 10));
  sl->addWidget(ScriptMemo, 1);
  // ScriptMemo is still created in this variant but stays hidden; the code that fills and styles
  // it can then run without testing for the variant.
  if (highlighting) {
    SyntaxMemo = new TSyntaxMemo(ScriptPanel);
    SyntaxMemo->SetName(QStringLiteral("SyntaxMemo"));
    SyntaxMemo->SetSyntax(0);
    sl->insertWidget(0, SyntaxMemo, 1);
    ScriptMemo->hide();
  }
  ErrorPanel = new TPanel(ScriptPanel);
  ErrorPanel->SetName(QStringLiteral("ErrorPanel"));
  ErrorPanel->setFixedHeight(18);
  ErrorPanel->SetColor(Qt::white);
  ErrorPanel->hide();
  sl->addWidget(ErrorPanel);
  layout->addWidget(ScriptPanel, 1);
  // SyntaxMemo is not hooked here; its Escape and Insert reach M1KeyDown through FormKeyDown.
  for (TMemo* m : {M1, ScriptMemo}) m->OnKeyDown = [this](TObject*, int& key, TShiftState shift) { M1KeyDown(key, shift); };
  for (QWidget* w : std::initializer_list<QWidget*>{M1, ScriptMemo, SyntaxMemo})
    if (w) w->installEventFilter(this);
  // Must never be null, since the toolbar handlers use it without a test.
  ActiveEditor = M1;
}

bool TrpEditorForm1::eventFilter(QObject* watched, QEvent* event) {
  // The editor the user went into, by the keyboard or with the mouse.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
    M1Enter(static_cast<QWidget*>(watched));
  // The filter only takes note of the editor and lets the event go on. Losing focus changes
  // nothing, so a toolbar click still finds the editor last used.
  return TForm::eventFilter(watched, event);
}

void TrpEditorForm1::M1Enter(QWidget* editor) { ActiveEditor = editor; }

// Any key hides the old compile error. Setting the key to 0 marks it as used, which FormKeyDown
// checks after calling this. Insert counts only without modifiers, leaving combinations such as
// Shift+Insert to the editor.
void TrpEditorForm1::M1KeyDown(int& key, TShiftState shift) {
  ErrorPanel->hide();
  if (key == VK_ESCAPE) {
    key = 0;
    CancelBtnClick();
  } else if (key == VK_INSERT && !(shift & (ssShift | ssCtrl | ssAlt))) {
    key = 0;
    InsDBBtnClick();
  }
}

// The cast holds because ActiveEditor is only ever M1, ScriptMemo or SyntaxMemo. In the plain
// variant SyntaxMemo is null and the first test fails.
void TrpEditorForm1::InsertIntoEditor(const QString& text) {
  if (ActiveEditor == SyntaxMemo) SyntaxMemo->InsertText(text);
  else static_cast<TMemo*>(ActiveEditor)->insertPlainText(text);
}

void TrpEditorForm1::InsExprBtnClick() {
  // Without a designer there is nothing to pick from; that case and an empty pick both leave the
  // text alone.
  QString e = designer_ ? designer_->PickExpression() : QString();
  if (!e.isEmpty()) InsertIntoEditor(e);
}

void TrpEditorForm1::InsDBBtnClick() {
  QString f = designer_ ? designer_->PickDBField() : QString();
  if (f.isEmpty()) return;
  // A field in the printed text is written in brackets; the script names it bare.
  InsertIntoEditor(ActiveEditor == M1 ? "[" + f + "]" : f);
}

void TrpEditorForm1::CutBtnClick() {
  if (ActiveEditor == SyntaxMemo) SyntaxMemo->CutSelection();
  else static_cast<TMemo*>(ActiveEditor)->cut();
}

void TrpEditorForm1::CopyBtnClick() {
  if (ActiveEditor == SyntaxMemo) SyntaxMemo->CopySelection();
  else static_cast<TMemo*>(ActiveEditor)->copy();
}

void TrpEditorForm1::PasteBtnClick() {
  if (ActiveEditor == SyntaxMemo) SyntaxMemo->PasteText();
  else static_cast<TMemo*>(ActiveEditor)->paste();
}

void TrpEditorForm1::WordWrapBtnClick() { M1->SetWordWrap(WordWrapBtn->Down()); }

void TrpEditorForm1::ScriptBtnClick() {
  // A band's script always shows.
  if (!textShown_) {
    // The click has already let the button up, so it is pressed again to match the script that
    // stays visible.
    ScriptBtn->SetDown(true);
    return;
  }
  ScriptVisible = ScriptBtn->Down();
  Layout();
}

void TrpEditorForm1::CancelBtnClick() { SetModalResult(mrCancel); }


bool TrpEditorForm1::SyntaxFocused() const { return SyntaxMemo && SyntaxMemo->hasFocus(); }

QStringList TrpEditorForm1::ScriptLines() { return SyntaxMemo ? SyntaxMemo->GetLines() : ScriptMemo->Lines(); }

// The plain variant accepts only the exact three-line skeleton in lower case. The highlighting one
// drops every character up to code 32 and ignores case, so "Begin", "", "END" becomes "BeginEND"
// and counts as empty.
bool TrpEditorForm1::ScriptEmpty(const QStringList& lines) const {
  if (!SyntaxMemo) return IsEmptySkeleton(lines);
  // Blanks and line breaks aside, nothing or "begin end".
  QString bare;
  for (QChar c : lines.join(QLatin1Char('\n')))
    if (c.unicode() > 32) bare += c;
  return bare.isEmpty() || bare.compare(QLatin1String("beginend"), Qt::CaseInsensitive) == 0;
}

// A band forces the script panel open without touching ScriptVisible, so the user's choice is
// still there for the next object with text.
void TrpEditorForm1::Layout() {
  MemoPanel->setVisible(textShown_);
  ScriptPanel->setVisible(!textShown_ || ScriptVisible);
  ScriptBtn->SetDown(!textShown_ || ScriptVisible);
}

bool TrpEditorForm1::IsEmptySkeleton(const QStringList& lines) {
  return lines.size() == 3 && lines[0].trimmed() == QLatin1String("begin") && lines[1].trimmed().isEmpty() &&
         lines[2].trimmed() == QLatin1String("end");
}

int TrpEditorForm1::EditObject(TrpObject& object) {
  auto* view = dynamic_cast<TrpView*>(&object);
  return view ? EditObject(*view, DesignerInstance) : mrCancel;
}

// The window is reused from one object to the next, so everything the previous edit may have left
// behind is set again before it is shown.
int TrpEditorForm1::EditObject(TrpView& view, TrpReportDesigner* designer) {
  designer_ = designer;
  EditedView = &view;
  textShown_ = !dynamic_cast<TrpBandView*>(&view);
  ErrorPanel->hide();
  // The last confirmed edit switched wrapping off while the button stayed down; this brings the
  // two back in step.
  M1->SetWordWrap(WordWrapBtn->Down());
  M1->SetLines(view.Memo);
  ScriptMemo->SetLines(view.Script.isEmpty() ? kSkeleton : view.Script);
  if (SyntaxMemo) {
    SyntaxMemo->SetLines(view.Script.isEmpty() ? kSkeleton : view.Script);
    SyntaxMemo->SetErrorText(QString());
  }
  EditorFonts fonts = ReadEditorFonts();
  // A size that is not a number converts to 0, and a font needs at least 1.
  QFont textFont(fonts.TextFontName, std::max(1, fonts.TextFontSize.toInt()));
  // Only the family comes from the object's own font; the size stays that of the editor settings.
  if (auto* memo = dynamic_cast<TrpMemoView*>(&view); memo && fonts.UseDefaultFont) textFont.setFamily(memo->Font.name);
  M1->SetFont(textFont);
  ScriptMemo->SetFont(QFont(fonts.ScriptFontName, std::max(1, fonts.ScriptFontSize.toInt())));
  M1->SetReadOnly(view.Restrictions & rsNoMemoEdit);
  ScriptMemo->SetReadOnly(view.Restrictions & rsNoScriptEdit);
  if (SyntaxMemo) {
    SyntaxMemo->setFont(QFont(fonts.ScriptFontName, std::max(1, fonts.ScriptFontSize.toInt())));
    SyntaxMemo->ReadOnly = view.Restrictions & rsNoScriptEdit;
  }
  Layout();
  M1->moveCursor(QTextCursor::Start);
  // Set by hand because the previous edit may have left it on M1, which is hidden for a band.
  ActiveEditor = textShown_ ? static_cast<QWidget*>(M1) : SyntaxMemo ? static_cast<QWidget*>(SyntaxMemo) : ScriptMemo;
  if (textShown_) M1->setFocus();
  else if (SyntaxMemo) SyntaxMemo->setFocus();
  else ScriptMemo->setFocus();
  int result = ShowModal();
  // The editor outlives the edit; the object may not.
  EditedView = nullptr;
  if (result != mrOk) return mrCancel;
  // Has to come before the object is altered, so that the designer is told while the old contents
  // are still there.
  if (designer_) designer_->NotifyBeforeEdit();
  // Wrapping goes off before the lines are read, so the stored text cannot depend on the window's
  // width.
  M1->SetWordWrap(false);
  if (textShown_) view.Memo = M1->Lines();
  QStringList script = ScriptLines();
  view.Script = ScriptEmpty(script) ? QStringList() : script;
  // Not taken over for a band, whose button is always down and says nothing about the user's
  // choice.
  if (textShown_) ScriptVisible = ScriptBtn->Down();
  return mrOk;
}

// Compiles only as a check: the generated code is dropped and EditObject stores the source lines.
void TrpEditorForm1::OkBtnClick() {
  QStringList code, errors;
  script::TrpInterpretator compiler;
  QStringList lines = ScriptLines();
  if (!ScriptEmpty(lines)) compiler.CompileScript(lines, code, errors);
  if (errors.isEmpty()) {
    SetModalResult(mrOk);
    return;
  }
  // "Line <line>/<column>: <message>"
  QString first = errors.first();
  int line = 0, column = 1;
  int slash = first.indexOf('/');
  if (slash >= 0) {
    line = first.mid(5, slash - 5).trimmed().toInt();
    column = first.mid(slash + 1, first.indexOf(':', slash) - slash - 1).trimmed().toInt();
  }
  if (SyntaxMemo) {
    SyntaxMemo->setFocus();
    SyntaxMemo->MoveCaret(column, line);
    SyntaxMemo->SetErrorText(first);
    return;
  }
  ErrorPanel->SetCaption(" " + errors.join(' '));
  ErrorPanel->show();
  ScriptMemo->setFocus();
  QStringList all = ScriptMemo->Lines();
  int offset = 0;
  for (int i = 0; i < line - 1 && i < all.size(); ++i) offset += all[i].size() + 1;  // the widget counts one per break
  QTextCursor c = ScriptMemo->textCursor();
  c.setPosition(std::min(offset + std::max(0, column - 1), static_cast<int>(ScriptMemo->toPlainText().size())));
  ScriptMemo->setTextCursor(c);
  ScriptMemo->ensureCursorVisible();
}

// Insert with a modifier comes back from M1KeyDown unchanged and goes on to the editor.
void TrpEditorForm1::FormKeyDown(int& Key, TShiftState Shift) {
  // The script editor's keys the window takes first: Escape cancels, Insert picks a field.
  if (SyntaxFocused() && (Key == VK_ESCAPE || Key == VK_INSERT)) {
    M1KeyDown(Key, Shift);
    if (Key == 0) return;
  }
  if (Key == VK_RETURN && (Shift & ssCtrl)) {
    // Cleared first so that Ctrl+Enter confirms without also typing a line break.
    Key = 0;
    OkBtnClick();
  }
}

}  // namespace report::designer
