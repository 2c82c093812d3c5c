/*
 * Builds a report expression in a memo by letting the user pick operators, fields, variables and
 * functions in modal dialogs. The expression form opens each picker, reads its result after an OK
 * and inserts the text at the cursor. The pickers for fields and variables and the argument form
 * write their results in FormHide, so callers read them between ShowModal and Free. A chosen
 * function with parameters goes on to the argument form, whose fields can open further expression
 * forms. The last data set and category chosen are kept in static strings shared by all pickers.
 */
#include "report/designer/ExprForms.h"

#include <QHash>

#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "report/Report.h"
#include "report/designer/DataLists.h"
#include "report/designer/DialogKit.h"
#include "report/script/FunctionLibrary.h"
#include "report/script/ReportScope.h"

namespace report::designer {

using namespace platform::ui;

// Returned by reference so that TrpVarForm reads it in FormShow and assigns to it in FormHide. It
// starts empty and lasts until the program ends.
QString& LastVarCategory() {
  static QString last;
  return last;
}

// Same arrangement for TrpFieldsForm, which remembers its data set between openings.
QString& LastFieldsDataset() {
  static QString last;
  return last;
}

// Letters A to Z in either case, digits, dots and underscores need no brackets. DATE stays as it
// is, while PAGE# becomes [PAGE#] because of the hash sign. Letters outside A to Z also force
// brackets, and empty text comes back unchanged.
QString BracketIfNeeded(const QString& text) {
  for (QChar c : text.toUpper()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!plain) return "[" + text + "]";
  }
  return text;
}

// Order matters: TrpVarForm shows the entries of SystemVariableTexts and uses the chosen row as an
// index into this list. Row 3, for example, shows the line number text and yields LINE#. Add or
// move an entry in both lists together.
const QStringList& SystemVariableNames() {
  static const QStringList names{"PAGE#", "DATE", "TIME", "LINE#", "LINETHROUGH#", "COLUMN#", "CURRENT#", "TOTALPAGES"};
  return names;
}

QStringList SystemVariableTexts() {
  static const char* fallback[] = {"页码", "日期", "时间", "行号", "总行号", "列号", "当前行", "总页数"};
  // The ids are listed one by one because they aren't consecutive: 55111 is skipped. The loop
  // bound of 8 must match the length of both arrays.
  const int ids[] = {55110, 55112, 55113, 55114, 55115, 55116, 55117, 55118};
  QStringList out;
  for (int i = 0; i < 8; ++i) out << Lang(ids[i], fallback[i]);
  return out;
}

namespace {
// Call forms of the standard functions, for libraries that describe a function without one.
QString KnownSyntax(const QString& name) {
  // These texts also steer the dialogs. A parenthesis makes InsFuncBtnClick ask for arguments, and
  // the commas tell TrpFuncArgForm how many fields to enable, so optional parts in square brackets
  // count too. Keys must be upper case, since the lookup converts the name; an unknown name gives
  // an empty string.
  static const QHash<QString, QString> forms{
      {"AVG", "AVG(<X> [,<Band> [,1]])"}, {"COUNT", "COUNT(<Band>)"}, {"MAX", "MAX(<X> [,<Band> [,1]])"},
      {"MIN", "MIN(<X> [,<Band> [,1]])"}, {"SUM", "SUM(<X> [,<Band> [,1]])"}, {"DAYOF", "DAYOF(<Date>)"},
      {"MONTHOF", "MONTHOF(<Date>)"}, {"YEAROF", "YEAROF(<Date>)"}, {"STRTODATE", "STRTODATE(<Text>)"},
      {"STRTOTIME", "STRTOTIME(<Text>)"}, {"FORMATDATETIME", "FORMATDATETIME(<Format>, <DateTime>)"},
      {"FORMATFLOAT", "FORMATFLOAT(<Format>, <Number>)"}, {"FORMATTEXT", "FORMATTEXT(<Mask>, <Text>)"},
      {"LENGTH", "LENGTH(<Text>)"}, {"LOWERCASE", "LOWERCASE(<Text>)"}, {"NAMECASE", "NAMECASE(<Text>)"},
      {"TRIM", "TRIM(<Text>)"}, {"UPPERCASE", "UPPERCASE(<Text>)"}, {"POS", "POS(<Part>, <Text>)"},
      {"COPY", "COPY(<Text>, <From>, <Count>)"}, {"STR", "STR(<Number>)"}, {"INPUT", "INPUT(<Prompt> [,<Default>])"},
      {"MESSAGEBOX", "MESSAGEBOX(<Text>, <Title>, <Buttons>)"}, {"IF", "IF(<Condition>, <Then>, <Else>)"},
      {"MAXNUM", "MAXNUM(<X>, <Y>)"}, {"MINNUM", "MINNUM(<X>, <Y>)"}, {"MOD", "MOD(<X>, <Y>)"},
      {"ROUND", "ROUND(<X>)"}, {"FRAC", "FRAC(<X>)"}, {"INT", "INT(<X>)"}, {"FIELDISNULL", "FIELDISNULL(<Field>)"},
      {"INC", "INC(<Variable>)"}, {"DEC", "DEC(<Variable>)"}, {"SHOWBAND", "SHOWBAND(<Band>)"}};
  return forms.value(name.toUpper());
}

// Matches the whole text without regard to case and takes the first hit. If there is no match it
// falls back to the first row, or to -1 when the list is empty.
void SelectText(QListWidget* list, const QString& text) {
  auto found = list->findItems(text, Qt::MatchFixedString);
  list->setCurrentRow(found.isEmpty() ? (list->count() ? 0 : -1) : list->row(found.first()));
}
}  // namespace

// ---- expression builder ----

TrpExprForm::TrpExprForm(report::TrpReport* report) : Report(report) {
  setObjectName(QStringLiteral("TrpExprForm"));
  SetCaption(Lang(53560, "表达式生成器"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetClientWidth(420);
  SetClientHeight(250);
  ExprMemo = Named<TMemo>("ExprMemo", Client(), 8, 8, 404, 120);
  const char* captions[] = {"+", "-", "*", "/", "=", "<>", ">", "<", ">=", "<=", "And", "Or", "Not"};
  // Pointers to the button members let one loop create and store them. The order must follow the
  // captions above, and the loop needs exactly 13 of each.
  TSpeedButton** operatorButtons[] = {&rpSpeedButton1, &rpSpeedButton2, &rpSpeedButton3, &rpSpeedButton4, &rpSpeedButton5,
                            &rpSpeedButton6, &rpSpeedButton7, &rpSpeedButton8, &rpSpeedButton9, &rpSpeedButton10,
                            &rpSpeedButton11, &rpSpeedButton12, &rpSpeedButton13};
  for (int i = 0; i < 13; ++i) {
    auto* b = *operatorButtons[i] = Named<TSpeedButton>(qPrintable("rpSpeedButton" + QString::number(i + 1)), Client(), 8 + i * 31, 134, 30, 24,
                                  QString::fromLatin1(captions[i]));
    QString text = b->Caption();
    // The text is captured by value, so the handler doesn't depend on the loop variable. The
    // trailing space separates the operator from what is inserted next.
    b->OnClick = [this, text](TObject*) { Insert(text + " "); };
  }
  InsDBBtn = Named<TSpeedButton>("InsDBBtn", Client(), 8, 166, 130, 26, Lang(53561, "数据库字段..."));
  InsVarBtn = Named<TSpeedButton>("InsVarBtn", Client(), 145, 166, 130, 26, Lang(53562, "变量..."));
  InsFuncBtn = Named<TSpeedButton>("InsFuncBtn", Client(), 282, 166, 130, 26, Lang(53563, "函数..."));
  InsDBBtn->OnClick = [this](TObject*) { InsDBBtnClick(); };
  InsVarBtn->OnClick = [this](TObject*) { InsVarBtnClick(); };
  InsFuncBtn->OnClick = [this](TObject*) { InsFuncBtnClick(); };
  OkCancel(*this, 420, 215, &Button1, &Button2);
}

// Inserting at the cursor replaces a selection if there is one. Focus then returns to the memo so
// that typing can go on after a button click.
void TrpExprForm::Insert(const QString& text) {
  ExprMemo->insertPlainText(text);
  ExprMemo->setFocus();
}

void TrpExprForm::FormKeyDown(int& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    // Zeroing the key marks it as handled before the dialog closes with a cancel.
    Key = 0;
    SetModalResult(mrCancel);
  }
}

void TrpExprForm::InsDBBtnClick() {
  auto* f = Application::Instance().CreateForm<TrpFieldsForm>(Report);
  // A picked field contains quotes, so it always gets brackets, as in [Orders."Amount"].
  if (f->ShowModal() == mrOk && !f->SelectedField.isEmpty()) Insert(BracketIfNeeded(f->SelectedField));
  f->Free();
}

void TrpExprForm::InsVarBtnClick() {
  auto* f = Application::Instance().CreateForm<TrpVarForm>(Report);
  if (f->ShowModal() == mrOk && !f->SelectedVariable.isEmpty()) Insert(BracketIfNeeded(f->SelectedVariable));
  f->Free();
}

void TrpExprForm::InsFuncBtnClick() {
  auto* f = Application::Instance().CreateForm<TrpFuncForm>();
  int r = f->ShowModal();
  // The texts are copied out first because the labels and the list go away with the form.
  QString name = CurrentText(f->FuncLB), syntax = f->FuncLabel->Caption(), descr = f->DescrLabel->Caption();
  f->Free();
  if (r != mrOk || name.isEmpty()) return;
  // Without a parenthesis there are no arguments to ask for, so the bare name is inserted.
  if (!syntax.contains('(')) {
    Insert(BracketIfNeeded(name));
    return;
  }
  auto* a = Application::Instance().CreateForm<TrpFuncArgForm>(Report);
  a->FuncLabel->SetCaption(syntax);
  a->DescrLabel->SetCaption(descr);
  // The argument form expects the function name here and turns it into the full call when it
  // hides. The syntax label must also be set before ShowModal, since FormShow counts its commas.
  a->ResultText = name;
  if (a->ShowModal() == mrOk) Insert(a->ResultText);
  a->Free();
}

// ---- field picker ----

TrpFieldsForm::TrpFieldsForm(report::TrpReport* report) : Report(report) {
  setObjectName(QStringLiteral("TrpFieldsForm"));
  SetCaption(Lang(53430, "插入数据库字段"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(260);
  SetClientHeight(330);
  DatasetsLB = Named<QListWidget>("DatasetsLB", Client(), 8, 8, 244, 100);
  FieldsLB = Named<QListWidget>("FieldsLB", Client(), 8, 114, 244, 176);
  OkCancel(*this, 260, 298, &Button1, &Button2);
  QObject::connect(DatasetsLB, &QListWidget::currentRowChanged, this, [this] { DatasetsLBClick(); });
  QObject::connect(FieldsLB, &QListWidget::itemDoubleClicked, this, [this] { SetModalResult(mrOk); });
}

void TrpFieldsForm::FormShow() {
  DatasetsLB->clear();
  if (Report) DatasetsLB->addItems(ListDataSets(*Report));
  SelectText(DatasetsLB, LastFieldsDataset());
  // Called directly because the row signal doesn't fire if the current row stays the same, as with
  // an empty list. A second run does no harm, since the field list is cleared first.
  DatasetsLBClick();
}

void TrpFieldsForm::DatasetsLBClick() {
  FieldsLB->clear();
  if (Report && DatasetsLB->currentItem()) FieldsLB->addItems(ListFields(*Report, CurrentText(DatasetsLB)));
}

void TrpFieldsForm::FormHide() {
  // The data set is remembered even after a cancel, but SelectedField is set only on OK with a
  // field chosen.
  LastFieldsDataset() = CurrentText(DatasetsLB);
  if (FieldsLB->currentItem() && ModalResult() == mrOk)
    SelectedField = CurrentText(DatasetsLB) + ".\"" + CurrentText(FieldsLB) + "\"";
}

// ---- variable picker ----

TrpVarForm::TrpVarForm(report::TrpReport* report) : Report(report) {
  setObjectName(QStringLiteral("TrpVarForm"));
  SetCaption(Lang(53420, "变量"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(260);
  SetClientHeight(330);
  CategoryLB = Named<QListWidget>("CategoryLB", Client(), 8, 8, 244, 100);
  VarLB = Named<QListWidget>("VarLB", Client(), 8, 114, 244, 176);
  OkCancel(*this, 260, 298, &Button1, &Button2);
  QObject::connect(CategoryLB, &QListWidget::currentRowChanged, this, [this] { CategoryLBClick(); });
  QObject::connect(VarLB, &QListWidget::itemDoubleClicked, this, [this] { SetModalResult(mrOk); });
}

void TrpVarForm::FormShow() {
  CategoryLB->clear();
  if (Report) CategoryLB->addItems(Report->Dictionary().ListCategories());
  // The system category must stay last: CategoryLBClick and FormHide recognise it by its row, not
  // by its text. It is offered even without a report.
  CategoryLB->addItem(Lang(55075, "系统变量"));
  SelectText(CategoryLB, LastVarCategory());
  CategoryLBClick();
}

void TrpVarForm::CategoryLBClick() {
  VarLB->clear();
  if (CategoryLB->currentRow() == CategoryLB->count() - 1) VarLB->addItems(SystemVariableTexts());
  else if (Report && CategoryLB->currentItem())
    VarLB->addItems(Report->Dictionary().ListCategoryVariables(CurrentText(CategoryLB)));
}

void TrpVarForm::FormHide() {
  LastVarCategory() = CurrentText(CategoryLB);
  if (ModalResult() != mrOk) return;
  bool system = CategoryLB->currentRow() == CategoryLB->count() - 1;
  // With no row chosen, currentRow is -1 and is raised to 0, so OK then yields PAGE#.
  if (system) SelectedVariable = SystemVariableNames().value(std::max(0, VarLB->currentRow()));
  else SelectedVariable = CurrentText(VarLB);
}

// ---- function picker ----

TrpFuncForm::TrpFuncForm() {
  setObjectName(QStringLiteral("TrpFuncForm"));
  SetCaption(Lang(53440, "插入函数"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(440);
  SetClientHeight(330);
  Tree1 = Named<QTreeWidget>("Tree1", Client(), 8, 8, 150, 220);
  Tree1->setHeaderHidden(true);
  FuncLB = Named<QListWidget>("FuncLB", Client(), 164, 8, 268, 220);
  FuncLabel = Named<TLabel>("FuncLabel", Client(), 8, 236, 424, 18);
  QFont bold = FuncLabel->font();
  bold.setBold(true);
  FuncLabel->setFont(bold);
  DescrLabel = Named<TLabel>("DescrLabel", Client(), 8, 256, 424, 36);
  DescrLabel->SetWordWrap(true);
  OkCancel(*this, 440, 298, &Button1, &Button2);
  script::StartScriptEngine();  // the standard functions are described once registered
  auto* root = new QTreeWidgetItem(Tree1, QStringList{Lang(55348, "所有函数")});
  for (const QString& c : script::InstalledFunctions().ListCategories()) new QTreeWidgetItem(root, QStringList{c});
  Tree1->expandAll();
  QObject::connect(Tree1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    FuncLB->clear();
    if (!item) return;
    // The root has no parent and passes an empty category, because its caption is only display
    // text.
    FuncLB->addItems(script::InstalledFunctions().ListFunctions(item->parent() ? item->text(0) : QString()));
    FuncLB->setCurrentRow(FuncLB->count() ? 0 : -1);
    // Refreshes the labels even when the list is empty and no row change is signalled.
    ShowFunction();
  });
  QObject::connect(FuncLB, &QListWidget::currentRowChanged, this, [this] { ShowFunction(); });
  QObject::connect(FuncLB, &QListWidget::itemDoubleClicked, this, [this] { SetModalResult(mrOk); });
  // Selected only after the handlers are connected, so that this call fills the function list for
  // the first time.
  Tree1->setCurrentItem(root);
}

// A description holds the call form and the explanation, split at the first slash:
// "ROUND(<X>)/Rounds X" gives "ROUND(<X>)" and "Rounds X". Later slashes stay in the explanation.
// If the call form is blank, KnownSyntax supplies one, and failing that the bare name is shown.
void TrpFuncForm::ShowFunction() {
  QString name = CurrentText(FuncLB);
  QString d = script::InstalledFunctions().DescriptionOf(name);
  int slash = d.indexOf('/');
  QString syntax = slash < 0 ? d : d.left(slash);
  if (syntax.trimmed().isEmpty()) syntax = KnownSyntax(name).isEmpty() ? name : KnownSyntax(name);
  FuncLabel->SetCaption(syntax);
  DescrLabel->SetCaption(slash < 0 ? QString() : d.mid(slash + 1).left(1000));
}

// ---- function arguments ----

TrpFuncArgForm::TrpFuncArgForm(report::TrpReport* report) : Report(report) {
  setObjectName(QStringLiteral("TrpFuncArgForm"));
  SetCaption(QStringLiteral("函数参数"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(400);
  SetClientHeight(230);
  FuncLabel = Named<TLabel>("FuncLabel", Client(), 8, 8, 384, 18);
  DescrLabel = Named<TLabel>("DescrLabel", Client(), 8, 28, 384, 40);
  DescrLabel->SetWordWrap(true);
  TEdit** edits[] = {&ArgEdit1, &ArgEdit2, &ArgEdit3};
  for (int i = 0; i < 3; ++i) {
    QString n = QString::number(i + 1);
    Labels << Named<TLabel>(qPrintable("Label" + n), Client(), 8, 80 + i * 36, 80, 18, "参数 " + n);
    auto* edit = *edits[i] = Named<TEdit>(qPrintable("ArgEdit" + n), Client(), 90, 78 + i * 36, 270, 22);
    auto* button = Named<TSpeedButton>(qPrintable("ArgButton" + n), Client(), 364, 78 + i * 36, 28, 22, QStringLiteral("..."));
    // Captures the pointer to this row's own edit, not the local array. The nested form starts
    // with the field's text, and a cancel leaves that text alone.
    button->OnClick = [this, edit](TObject*) {
      auto* e = Application::Instance().CreateForm<TrpExprForm>(Report);
      e->ExprMemo->SetText(edit->Text());
      if (e->ShowModal() == mrOk) edit->SetText(e->ExprMemo->Text());
      e->Free();
    };
    ArgButtons << button;
  }
  OkCancel(*this, 400, 196, &Button1, &Button2);
}

void TrpFuncArgForm::FormShow() {
  // One field more than there are commas, at most three: TRIM(<Text>) enables one, MOD(<X>, <Y>)
  // two and COPY(<Text>, <From>, <Count>) three.
  int enabled = 1 + std::min(2, static_cast<int>(FuncLabel->Caption().count(',')));
  for (int i = 0; i < 3; ++i) {
    Labels[i]->setEnabled(i < enabled);
    ArgEdits()[i]->setEnabled(i < enabled);
    ArgButtons[i]->setEnabled(i < enabled);
  }
  ArgEdit1->setFocus();
}

// ResultText goes in as the name and comes out as the call: COPY with Name, 1 and 3 becomes
// COPY(Name, 1, 3). The first argument is written even if empty, while an empty second or third
// leaves no comma. This also runs on a cancel, so the caller checks the modal result before using
// the text. A second run would wrap the finished call again.
void TrpFuncArgForm::FormHide() {
  QString r = ResultText + "(" + ArgEdit1->Text();
  for (TEdit* e : {ArgEdit2, ArgEdit3})
    if (!e->Text().isEmpty()) r += ", " + e->Text();
  ResultText = r + ")";
}

}  // namespace report::designer
