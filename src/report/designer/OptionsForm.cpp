/*
 * Builds the designer options dialog in code and keeps the editors' fonts in the user settings.
 * The constructor makes the controls, fills the font boxes from ReadEditorFonts, attaches the
 * handlers and then runs them once, so that the enabled state and the samples agree with the
 * loaded values. When the dialog hides after OK, FormHide writes the font choices under the keys
 * that ReadEditorFonts reads. Only the font choices are loaded and stored here; the grid, unit,
 * position and other boxes are just created.
 */
#include "report/designer/OptionsForm.h"

#include "platform/base/UserSettings.h"
#include "report/LangStrings.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/DesignerTexts.h"
#include "report/designer/FlatControls.h"
#include "report/controls/ControlHelpers.h"

namespace report::designer {

using namespace platform::ui;

namespace {
// Reading and writing both open the settings here, so the two sides cannot drift to different
// sections.
platform::UserSettings FontStore() { return platform::UserSettings(DesignerSettingsKey() + "/Form/TrpDesignerForm"); }
}  // namespace

// Each read passes the field's initial value as the default, so the fallbacks live in EditorFonts
// alone. Sizes stay text and are not checked here; a caller that needs a number has to convert
// them and be ready for text that is none.
EditorFonts ReadEditorFonts() {
  platform::UserSettings s = FontStore();
  EditorFonts f;
  f.TextFontName = s.ReadString("TextFontName", f.TextFontName);
  f.TextFontSize = s.ReadString("TextFontSize", f.TextFontSize);
  f.ScriptFontName = s.ReadString("ScriptFontName", f.ScriptFontName);
  f.ScriptFontSize = s.ReadString("ScriptFontSize", f.ScriptFontSize);
  // Exactly "1" means true, as FormHide writes it; any other stored text, even "True", reads as
  // false.
  f.UseDefaultFont = s.ReadString("UseDefaultFont", "1") == "1";
  return f;
}

TrpDesOptionsForm::TrpDesOptionsForm() {
  setObjectName(QStringLiteral("TrpDesOptionsForm"));
  SetCaption(QStringLiteral("设计器选项"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(530);
  auto group = [this](const QString& caption, int l, int t, int w, int h) {
    auto* g = new TGroupBox(Client(), caption);
    g->SetBounds(l, t, w, h);
    return g;
  };
  // Positions are relative to the parent group box, not to the dialog. The object name equals the
  // member's name.
  auto check = [](QWidget* parent, const char* name, const QString& caption, int l, int t) {
    auto* c = new TCheckBox(parent, caption);
    c->SetName(QString::fromLatin1(name));
    c->SetBounds(l, t, 190, 20);
    return c;
  };
  auto radio = [](QWidget* parent, const char* name, const QString& caption, int l, int t) {
    auto* r = new TRadioButton(parent, caption);
    r->SetName(QString::fromLatin1(name));
    r->SetBounds(l, t, 180, 20);
    return r;
  };
  TGroupBox* grid = group(QStringLiteral("栅格"), 8, 8, 200, 184);
  CB1 = check(grid, "CB1", QStringLiteral("显示栅格"), 10, 20);
  CB2 = check(grid, "CB2", QStringLiteral("对齐栅格"), 10, 42);
  RB1 = radio(grid, "RB1", QStringLiteral("4 象素"), 10, 64);
  RB2 = radio(grid, "RB2", QStringLiteral("8 象素"), 10, 84);
  RB3 = radio(grid, "RB3", QStringLiteral("18 象素 (5 毫米)"), 10, 104);
  // Each set of choices has a group box of its own as parent: the grid has RB1 to RB3, the units
  // RB6 to RB8 and the page position RB9 to RB11.
  TGroupBox* units = group(QStringLiteral("单位"), 212, 8, 200, 90);
  RB6 = radio(units, "RB6", LoadLangString(55330), 10, 20);
  RB7 = radio(units, "RB7", QStringLiteral("毫米"), 10, 42);
  RB8 = radio(units, "RB8", LoadLangString(55332), 10, 64);
  TGroupBox* place = group(QStringLiteral("页面位置"), 212, 102, 200, 90);
  RB10 = radio(place, "RB10", QStringLiteral("靠左"), 10, 20);
  RB11 = radio(place, "RB11", QStringLiteral("靠右"), 10, 42);
  RB9 = radio(place, "RB9", QStringLiteral("居中"), 10, 64);
  TGroupBox* other = group(QStringLiteral("其它"), 8, 198, 404, 136);
  CB3 = check(other, "CB3", QStringLiteral("彩色按钮"), 10, 20);
  CB4 = check(other, "CB4", QStringLiteral("插入后编辑"), 10, 42);
  CB5 = check(other, "CB5", QStringLiteral("显示条带标题"), 10, 64);
  CB6 = check(other, "CB6", QStringLiteral("移动时显示内容"), 10, 86);
  CB7 = check(other, "CB7", QStringLiteral("本地化属性名"), 10, 108);
  CB8 = check(other, "CB8", QStringLiteral("禁止撤消"), 210, 20);

  Button1 = new TBitBtn(Client(), LoadLangString(55000));
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetKind(bkOK);
  Button1->SetCaption(LoadLangString(55000));
  // OK spans 250 to 325 and Cancel 335 to 410, which leaves 10 pixels between them and 10 to the
  // right edge of the 420 wide client area.
  Button1->SetBounds(420 - 170, 496, 75, 25);
  Button2 = new TBitBtn(Client(), LoadLangString(55001));
  Button2->SetName(QStringLiteral("Button2"));
  Button2->SetKind(bkCancel);
  Button2->SetCaption(LoadLangString(55001));
  Button2->SetBounds(420 - 85, 496, 75, 25);

  // The lower part is stacked by hand: this group ends at 416, the script and highlighting groups
  // run from 420 to 490, and the buttons start at 496. Making one taller means moving all below it
  // and raising the client height.
  TGroupBox* editor = group(QStringLiteral("编辑器"), 8, 340, 404, 76);
  editor->SetName(QStringLiteral("GroupBox7"));
  // The script editor's own font and its highlighting.
  TGroupBox* scriptGroup = group(Lang(53310, "脚本编辑器"), 8, 420, 300, 70);
  scriptGroup->SetName(QStringLiteral("GroupBox8"));
  TGroupBox* highlight = group(Lang(55650, "语法高亮"), 312, 420, 100, 70);
  highlight->SetName(QStringLiteral("GroupBox9"));
  CB9 = check(highlight, "CB9", Lang(55651, "语法高亮"), 8, 24);
  // The helper's width of 190 would run out of this 100 wide group; 8 + 88 ends at 96.
  CB9->SetWidth(88);
  ERB1 = radio(editor, "ERB1", QStringLiteral("使用对象的字体"), 10, 20);
  ERB2 = radio(editor, "ERB2", QStringLiteral("使用固定字体"), 200, 20);
  Label2 = new TLabel(editor, QStringLiteral("文本"));
  Label2->SetBounds(10, 48, 40, 18);
  TextFontNameCB = new TrpFontComboBox(editor, false);
  TextFontNameCB->SetName(QStringLiteral("TextFontNameCB"));
  TextFontNameCB->SetBounds(50, 46, 150, 22);
  TextFontSizeCB = new TrpComboBox(editor);
  TextFontSizeCB->SetName(QStringLiteral("TextFontSizeCB"));
  TextFontSizeCB->SetItems({"8", "9", "10", "11", "12", "14"});
  TextFontSizeCB->SetBounds(206, 46, 50, 22);
  SampleTextPanel = new TPanel(editor, QStringLiteral("AaBbCcDdEe"));
  SampleTextPanel->SetName(QStringLiteral("SampleTextPanel"));
  SampleTextPanel->SetBounds(262, 42, 132, 30);
  Label3 = new TLabel(scriptGroup, QStringLiteral("脚本"));
  Label3->SetBounds(10, 30, 40, 18);
  ScriptFontNameCB = new TrpFontComboBox(scriptGroup, false);
  ScriptFontNameCB->SetName(QStringLiteral("ScriptFontNameCB"));
  ScriptFontNameCB->SetBounds(50, 28, 110, 22);
  ScriptFontSizeCB = new TrpComboBox(scriptGroup);
  ScriptFontSizeCB->SetName(QStringLiteral("ScriptFontSizeCB"));
  ScriptFontSizeCB->SetItems({"8", "9", "10", "11", "12", "14"});
  ScriptFontSizeCB->SetBounds(164, 28, 44, 22);
  SampleScriptPanel = new TPanel(scriptGroup, QStringLiteral("AaBbCcDdEe"));
  SampleScriptPanel->SetName(QStringLiteral("SampleScriptPanel"));
  SampleScriptPanel->SetBounds(212, 24, 82, 30);
  EditorFonts fonts = ReadEditorFonts();
  TextFontNameCB->SetText(fonts.TextFontName);
  TextFontSizeCB->SetText(fonts.TextFontSize);
  ScriptFontNameCB->SetText(fonts.ScriptFontName);
  ScriptFontSizeCB->SetText(fonts.ScriptFontSize);
  (fonts.UseDefaultFont ? ERB1 : ERB2)->SetChecked(true);
  // Both buttons share one handler, which reads the state of ERB2 and not the sender, so it does
  // not matter which was clicked.
  ERB1->OnClick = [this](TObject*) { ERB1Click(); };
  ERB2->OnClick = [this](TObject*) { ERB1Click(); };
  // The two boxes are of different classes, so the casts give the braced list the single element
  // type it needs. OnChange and OnSelect lead to the same handler; running it twice does no harm,
  // as it only derives the sample from the current texts.
  for (TComboBox* box : {static_cast<TComboBox*>(TextFontNameCB), static_cast<TComboBox*>(TextFontSizeCB)}) {
    box->OnChange = [this](TObject*) { TextFontNameCBChange(); };
    box->OnSelect = [this](TObject*) { TextFontNameCBChange(); };
  }
  for (TComboBox* box : {static_cast<TComboBox*>(ScriptFontNameCB), static_cast<TComboBox*>(ScriptFontSizeCB)}) {
    box->OnChange = [this](TObject*) { ScriptFontNameCBChange(); };
    box->OnSelect = [this](TObject*) { ScriptFontNameCBChange(); };
  }
  // The boxes and the radio button were set before their handlers were attached, so the dependent
  // state has to be brought up to date by hand here.
  ERB1Click();
  TextFontNameCBChange();
  ScriptFontNameCBChange();
}

// Only the text editor's boxes depend on the choice; the script font stays editable either way.
// Disabled boxes keep their text, and FormHide still stores it.
void TrpDesOptionsForm::ERB1Click() {
  bool fixed = ERB2->Checked();
  SetControlsEnabled({TextFontNameCB, TextFontSizeCB, Label2}, fixed);
}

namespace {
// The sample panel shows the font the name and size boxes give (a size that is no number keeps
// the panel's size).
void ShowSample(TPanel* panel, TComboBox* name, TComboBox* size) {
  // The font is built anew from the name, so a size shown for an earlier entry is not carried
  // over.
  QFont f(name->Text());
  bool ok = false;
  int points = size->Text().trimmed().toInt(&ok);
  // QFont accepts only point sizes above zero. "12" or " 12 " gives 12 points, while "", "abc" and
  // "0" set no size.
  if (ok && points > 0) f.setPointSize(points);
  panel->setFont(f);
}
}  // namespace

void TrpDesOptionsForm::TextFontNameCBChange() { ShowSample(SampleTextPanel, TextFontNameCB, TextFontSizeCB); }

void TrpDesOptionsForm::ScriptFontNameCBChange() { ShowSample(SampleScriptPanel, ScriptFontNameCB, ScriptFontSizeCB); }

// Any modal result other than OK leaves the stored fonts as they were. Names and sizes are written
// as they stand in the boxes, without a check. With ERB2 chosen and size 12, for instance,
// TextFontSize becomes "12" and UseDefaultFont "0".
void TrpDesOptionsForm::FormHide() {
  if (ModalResult() != mrOk) return;
  platform::UserSettings s = FontStore();
  s.WriteString("TextFontName", TextFontNameCB->Text());
  s.WriteString("TextFontSize", TextFontSizeCB->Text());
  s.WriteString("ScriptFontName", ScriptFontNameCB->Text());
  s.WriteString("ScriptFontSize", ScriptFontSizeCB->Text());
  s.WriteString("UseDefaultFont", ERB1->Checked() ? "1" : "0");
}

}  // namespace report::designer
