// Editing prepared pages from the preview: a page opened in the designer (and rewritten from
// what was changed there, when the user says so), an empty page inserted, a page deleted.
#include "platform/ui/Dialogs.h"
#include "report/DesignerSeam.h"
#include "report/EngineState.h"
#include "report/LangStrings.h"
#include "report/RpPage.h"
#include "report/preview/Preview.h"

namespace report {

bool EditPreparedPage(TrpReport& report, int index) {
  TrpEMFPages& prepared = report.PreparedPages();
  if (!DesignerRegistered() || index < 0 || index >= prepared.Count()) return false;
  if (!prepared.ObjectsToPage(index)) return false;
  PreparedPage& record = prepared.PageAt(index);
  TrpReportDesigner* kept = DesignerInstance;
  if (kept) kept->DesignedPage = nullptr;
  // The template pages wait aside while the prepared page is the report's only page.
  TrpPages templatePages(&report);
  report.Pages().Swap(templatePages);
  report.Pages().Adopt(std::move(record.PageObject));
  ActiveReport = &report;
  EngineMode = 0;
  TrpReportDesigner* designer = nullptr;
  bool modified = false;
  auto restore = [&] {
    if (report.Pages().Count() > 0) record.PageObject = report.Pages().Release(0);
    report.Pages().Clear();
    report.Pages().Swap(templatePages);
    if (designer) designer->FreeDesigner();
    DesignerInstance = kept;
    if (kept) kept->DesignedPage = report.Pages().Count() > 0 ? report.Pages().PageAt(0) : nullptr;
    EngineMode = 1;
  };
  try {
    designer = CreateDesigner(false);
    DesignerInstance = designer;
    designer->ShowDesigner();
    modified = designer->Modified();
    if (modified)
      modified = platform::ui::MessageBox(LoadLangString(55306) + "?", LoadLangString(55006),
                                          platform::ui::MB_ICONQUESTION | platform::ui::MB_YESNO) == platform::ui::idYes;
  } catch (...) {
    restore();
    throw;
  }
  restore();
  // The page object is back with its record: its stream is written from it.
  if (modified) prepared.PageToObjects(index);
  return modified;
}

bool TrpPreview::PageEditingAllowed() const { return report_ && report_->ModifyPrepared && DesignerRegistered(); }

void TrpPreview::EditPage() {
  if (!PageEditingAllowed() || PageNo < 1 || PageNo > PageCount()) return;
  EditPreparedPage(*report_, PageNo - 1);
  ResetView(false);
}

void TrpPreview::NewPage() {
  if (!PageEditingAllowed() || PageNo < 1 || report_->Pages().Count() == 0) return;
  Pages()->InsertPage(PageNo - 1, *report_->Pages().PageAt(0));
  ResetView(false);
}

void TrpPreview::DeletePage() {
  if (!PageEditingAllowed() || PageCount() < 2) return;
  if (platform::ui::MessageBox(LoadLangString(55005), LoadLangString(55006),
                               platform::ui::MB_ICONQUESTION | platform::ui::MB_YESNO) != platform::ui::idYes)
    return;
  Pages()->Delete(PageNo - 1);
  matchPage_ = -1;
  ResetView(true);
}

}  // namespace report
