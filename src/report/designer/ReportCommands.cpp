// The designer's report-wide dialogs: data dictionary, report options, page options.
#include "platform/ui/Application.h"
#include "report/Report.h"
#include "report/designer/DesignerComponent.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/DictionaryForm.h"
#include "report/designer/ExprForms.h"
#include "report/designer/GalleryForms.h"
#include "report/LangStrings.h"
#include "report/PictureView.h"
#include "report/designer/ObjectDialogs.h"
#include "report/designer/PageOptionsForm.h"
#include "report/MemoView.h"
#include "report/Printer.h"
#include "report/RpPage.h"
#include "report/Stream.h"

namespace report::designer {

using namespace platform::ui;

// The dialog's changes reach the report only through Apply, after OK. The fields window is
// refreshed then because it may list what the dictionary has just changed.
void TrpDesignerForm::N42Click() {
  if (!EditsTemplate || !Report()) return;
  auto* f = Application::Instance().CreateForm<TrpDictForm>(Report());
  if (f->ShowModal() == mrOk) {
    f->Apply();
    RefreshFieldsWindow();
    SetModified(true);
  }
  f->Free();
}

namespace {
// The password asked twice; empty when cancelled or the two differ.
QString AskNewPassword() {
  auto* f = Application::Instance().CreateForm<TrpPasswForm>();
  QString first;
  if (f->ShowModal() == mrOk) {
    first = f->Edit1->Text();
    // The same form asks again, now with its second label's caption as the prompt. The first entry
    // has to be read before the box is cleared. An empty password cannot be told from a cancelled
    // dialog, so the caller treats both as no password.
    f->Label1->SetCaption(f->Label2->Caption());
    f->Edit1->Clear();
    if (f->ShowModal() != mrOk || f->Edit1->Text() != first) first.clear();
  }
  f->Free();
  return first;
}
}  // namespace

void TrpDesignerForm::N8Click() {
  TrpReport* report = Report();
  if (!EditsTemplate || !report) return;
  auto* f = Application::Instance().CreateForm<TrpDocOptForm>();
  // A reference, so the assignments after OK change the report's own data.
  TemplateInfo& info = report->Info;
  // The box has the opposite sense of the field, here and when it is read back.
  f->CB1->SetChecked(!report->UseDefaultPrinter);
  f->CB2->SetChecked(report->TwoPassBuild);
  f->CB3->SetChecked(info.PasswordProtected);
  f->M1->SetText(info.Comment);
  f->E1->SetText(info.Name);
  f->E2->SetText(info.Author);
  f->E3->SetText(info.VersionMajor);
  f->E4->SetText(info.VersionMinor);
  f->E5->SetText(info.VersionRelease);
  f->E6->SetText(info.VersionBuild);
  // The two dates are shown only; they are not read back after OK.
  f->LM1->SetCaption(DateTimeFromDays(info.Created).toString("yyyy-MM-dd hh:mm:ss"));
  f->LM2->SetCaption(DateTimeFromDays(info.LastChange).toString("yyyy-MM-dd hh:mm:ss"));
  if (f->ShowModal() == mrOk) {
    report->UseDefaultPrinter = !f->CB1->Checked();
    report->TwoPassBuild = f->CB2->Checked();
    // The pages are laid out on the chosen printer at once.
    if (f->LB1->currentItem() && f->LB1->currentRow() != EnginePrinter().SelectedIndex)
      report->ChangePrinter(EnginePrinter().SelectedIndex, f->LB1->currentRow());
    SetModified(true);
    info.Comment = f->M1->Text();
    info.Name = f->E1->Text();
    info.Author = f->E2->Text();
    info.VersionMajor = f->E3->Text();
    info.VersionMinor = f->E4->Text();
    info.VersionRelease = f->E5->Text();
    info.VersionBuild = f->E6->Text();
    bool protect = f->CB3->Checked();
    // A password is asked for only when protection is being switched on; a report already
    // protected keeps the one it has. Cancelling or mistyping the repeat turns protection off
    // again, while the other options stay applied.
    if (protect && !info.PasswordProtected) {
      QString password = AskNewPassword();
      if (password.isEmpty()) protect = false;
      else info.Password = password;
    }
    info.PasswordProtected = protect;
    if (!protect) info.Password.clear();
  }
  f->Free();
  // Runs after Cancel as well as after OK.
  SetCurrentPage(PageIndex);
}

namespace {
// Four significant digits: 210 stays "210", and 6.94444 becomes "6.944".
QString Mm(double v) { return QString::number(v, 'g', 4); }
bool ReadNumber(const QString& text, double* v) { return StrToFloatAnySep(text, v); }
}  // namespace

// Fills the dialog from the designed page and writes it back only after OK. The result, also left
// in CommandDone, is true only when the user confirmed.
bool TrpDesignerForm::PgB3Click() {
  CommandDone = false;
  TrpPage* page = DesignedPage;
  if (!page) return false;
  TrpPrinter& printer = EnginePrinter();
  auto* f = Application::Instance().CreateForm<TrpPgoptForm>();
  f->CB1->SetChecked(page->PrintToPrevPage);
  f->CB5->SetChecked(!page->KeepMargins);
  f->CB2->SetChecked(UnlimitedHeight);
  (page->PaperOrientation == 1 ? f->RB2 : f->RB1)->SetChecked(true);
  f->ShowPapers(page->PaperSize);
  // Only paper code 256 has a typed size. The page stores it in tenths of the displayed unit, so
  // 2100 is shown as 210 and multiplied by 10 again on reading.
  if (page->PaperSize == 256) {
    f->E1->SetText(Mm(page->PaperWidth / 10.0));
    f->E2->SetText(Mm(page->PaperHeight / 10.0));
  }
  f->BinList->SetItems(printer.BinTitles);
  f->BinList->SetItemIndex(printer.BinIndex(page->PaperBin));
  TEdit* margins[] = {f->E3, f->E4, f->E5, f->E6};
  // Margins are stored in pixels, 18 to 5 mm, so 36 is shown as 10.
  for (int i = 0; i < 4; ++i) margins[i]->SetText(Mm(page->Margins[i] * 5.0 / 18.0));
  f->E7->SetText(Mm(page->PageColumnGap * 5.0 / 18.0));
  f->Edit1->SetText(QString::number(page->PageColumns));
  if (f->ShowModal() == mrOk) {
    SetModified(true);
    CommandDone = true;
    page->PrintToPrevPage = f->CB1->Checked();
    page->KeepMargins = !f->CB5->Checked();
    UnlimitedHeight = f->CB2->Checked();
    int orientation = f->RB1->Checked() ? 0 : 1;
    // Width and height start as the page's present ones, and only a typed size replaces them. If
    // either box does not read as a number, the paper code falls back to 9.
    int size = f->ChosenPaperCode(), width = page->PaperWidth, height = page->PaperHeight;
    if (size == 256) {
      double w = 0, h = 0;
      if (ReadNumber(f->E1->Text(), &w) && ReadNumber(f->E2->Text(), &h)) {
        width = static_cast<int>(std::lround(w * 10));
        height = static_cast<int>(std::lround(h * 10));
      } else {
        size = 9;
      }
    }
    double m[5];
    bool all = true;
    TEdit* boxes[] = {f->E3, f->E4, f->E5, f->E6, f->E7};
    // ReadNumber stands before the && so that it runs for every box, even after one has failed. A
    // single unreadable box sets all four margins and the column gap to 0.
    for (int i = 0; i < 5; ++i) all = ReadNumber(boxes[i]->Text(), &m[i]) && all;
    // Rounds to whole pixels: 10 mm gives 36, while 7 mm gives 25.2, is stored as 25 and next
    // shows as 6.944.
    for (int i = 0; i < 4; ++i) page->Margins[i] = all ? static_cast<int>(std::lround(m[i] * 18 / 5)) : 0;
    page->PageColumnGap = all ? static_cast<int>(std::lround(m[4] * 18 / 5)) : 0;
    bool ok = false;
    // Text that is not a whole number leaves the column count as it was.
    int columns = f->Edit1->Text().trimmed().toInt(&ok);
    if (ok) page->PageColumns = columns;
    // With no valid bin chosen the page keeps its present one.
    int bin = printer.BinCodes.value(f->BinList->ItemIndex(), page->PaperBin);
    page->ApplyPaper(size, width, height, bin, orientation);
    SetCurrentPage(PageIndex);
  }
  f->Free();
  return CommandDone;
}

// A null view means the current object. The undo step is recorded before the first object is
// changed, so that it holds the old state.
void TrpDesignerForm::EditRestrictionsOf(TrpView* view) {
  if (!view) view = CurrentObject();
  if (!view) return;
  auto* f = Application::Instance().CreateForm<TrpRestrictionsForm>();
  f->SetRestrictions(view->Restrictions);
  if (f->ShowModal() == mrOk) {
    RecordUndoStep(uaChange);
    // Every selected object takes all seven bits.
    for (TrpView* v : Selected()) v->Restrictions = f->Restrictions();
    // Set separately because the view passed in need not be among the selected objects.
    view->Restrictions = f->Restrictions();
    ObjectsChanged();
  }
  f->Free();
}

// The dialog starts from the current memo, but OK applies its settings to every selected memo;
// other kinds of object are skipped.
void TrpDesignerForm::HlB1Click() {
  auto* memo = dynamic_cast<TrpMemoView*>(CurrentObject());
  if (!memo) return;
  auto* f = Application::Instance().CreateForm<TrpHilightForm>();
  f->FontColor = memo->HighlightFontColor;
  f->FillColor = memo->HighlightFillColor;
  f->CB1->SetChecked(memo->HighlightStyle & 2);
  f->CB2->SetChecked(memo->HighlightStyle & 1);
  f->CB3->SetChecked(memo->HighlightStyle & 4);
  f->Edit1->SetText(memo->HighlightCondition);
  // Cancelling the expression dialog gives back the text it was opened with. The result is copied
  // out before the form is freed.
  f->BuildExpression = [this](const QString& text) {
    auto* e = Application::Instance().CreateForm<TrpExprForm>(Report());
    e->ExprMemo->SetText(text);
    QString out = e->ShowModal() == mrOk ? e->ExprMemo->Text() : text;
    e->Free();
    return out;
  };
  if (f->ShowModal() == mrOk) {
    RecordUndoStep(uaChange);
    for (TrpView* v : Selected()) {
      auto* m = dynamic_cast<TrpMemoView*>(v);
      if (!m) continue;
      m->HighlightCondition = f->Edit1->Text();
      m->HighlightFontColor = f->FontColor;
      m->HighlightFillColor = f->FillColor;
      // Clears the four low bits and keeps any higher ones, then sets those of the checked boxes:
      // a style of 17 with CB1 and CB3 checked becomes 16 + 2 + 4 = 22.
      int style = m->HighlightStyle & ~(1 | 2 | 4 | 8);
      if (f->CB1->Checked()) style |= 2;
      if (f->CB2->Checked()) style |= 1;
      if (f->CB3->Checked()) style |= 4;
      m->HighlightStyle = style;
    }
    ObjectsChanged();
  }
  f->Free();
}

// The restriction is tested before the user is asked for a field, and an empty choice changes
// nothing. The field is stored in brackets, so Total becomes [Total].
void TrpDesignerForm::PickDataFieldFor(TrpView* view) {
  if (!view || (view->Restrictions & rsNoContentsEdit)) return;
  QString field = PickDBField();
  if (field.isEmpty()) return;
  NotifyBeforeEdit();
  view->SetProperty(QStringLiteral("DataField"), "[" + field + "]");
  ObjectsChanged();
}

void TrpDesignerForm::N23Click() {
  if (!EditsTemplate || !Report()) return;
  TrpDesigner* component = DesignerComponent();
  auto* f = Application::Instance().CreateForm<TrpTemplForm>(
      component && !component->TemplateDir.isEmpty() ? component->TemplateDir : GalleryFolder());
  if (f->ShowModal() == mrOk && !f->ChosenTemplate.isEmpty()) {
    // Undo, redo and the selection belong to the document about to be replaced, so they go before
    // the load, and stay gone even if it fails.
    ClearUndo();
    ClearRedo();
    UnselectAll();
    TrpReport* report = Report();
    bool loaded = report->LoadGalleryTemplate(f->ChosenTemplate, nullptr, true, nullptr);
    ActiveReport = report;  // the load leaves the engine pointing at its scratch report
    // After a failed load the document name and the current page are left alone.
    if (loaded) {
      SetDocumentName(LoadLangString(55209));
      SetCurrentPage(0);
    }
  }
  f->Free();
}

void TrpDesignerForm::AboutClick() {
  auto* f = Application::Instance().CreateForm<TrpAboutForm>();
  f->ShowModal();
  f->Free();
}

}  // namespace report::designer
