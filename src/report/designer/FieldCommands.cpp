// The designer's data-field tools: the fields window, Insert DB fields, and the pickers the
// engine asks for.
#include <QFontMetrics>

#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "report/BandView.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "report/RpPage.h"
#include "report/Stream.h"
#include "report/script/DataSets.h"
#include "report/designer/DataLists.h"
#include "report/designer/DesignSurface.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/ExprForms.h"
#include "report/designer/FieldsWindow.h"
#include "report/designer/InsertFieldsForm.h"

namespace report::designer {

using namespace platform::ui;

// Keeps at most one fields window: an open one is expanded, otherwise a new one is built and
// placed. Its FormClose asks for caFree, so an instance is not reused after closing.
void TrpDesignerForm::ShowFieldsWindow(bool show) {
  if (!show) {
    if (FieldsWindow) FieldsWindow->Close();
    return;
  }
  if (FieldsWindow) {
    FieldsWindow->Expand();
  } else {
    FieldsWindow = Application::Instance().CreateForm<TrpInsFieldsForm>(Report());
    // The flags must be passed again, because QWidget::setParent without them would turn the
    // window into a child inside the designer.
    FieldsWindow->setParent(this, FieldsWindow->windowFlags() | Qt::Tool);
    // The window is freed when closed, so the pointer is dropped as it hides; otherwise the next
    // call would expand a dead window.
    FieldsWindow->OnHidden = [this] { FieldsWindow = nullptr; };
    FieldsWindow->move(mapToGlobal(QPoint(width() - 420, 120)));
    FieldsWindow->Show();
  }
  FieldsWindow->activateWindow();
}

void TrpDesignerForm::RefreshFieldsWindow() {
  if (FieldsWindow) FieldsWindow->UpdateLists();
}

// Lays out one text object per chosen field, as a row or a column from the top left of the print
// area, optionally with headings and bands. Cancelling, or choosing no field or no data set,
// leaves the page as it was.
void TrpDesignerForm::InsertFieldObjects() {
  if (!DesignedPage || PageKind != 0) return;
  auto* f = Application::Instance().CreateForm<TrpInsertFieldsForm>(Report());
  int result = f->ShowModal();
  // The answers are copied out before Free, since the controls go with the form.
  QStringList fields = f->ChosenFields();
  report::script::TrpDataset* ds = f->FieldsDataSet;
  QString listed = f->DatasetCB->Text();
  bool horizontal = f->HorzRB->Checked(), headers = f->HeaderCB->Checked(), bands = f->BandCB->Checked();
  f->Free();
  if (result != mrOk || !ds || fields.isEmpty()) return;
  TrpPage& page = *DesignedPage;
  const RecentValues& rv = Recent();
  TrpFont plain;
  plain.name = rv.RecentFontName;
  plain.size = rv.RecentFontSize;
  auto metrics = [&](bool bold) {
    QFont font(plain.name);
    // Points become pixels at 96 per inch: 10 points give 13.33, so 13. The floor of 1 is there
    // because Qt wants a pixel size above 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(plain.size * 96.0 / 72.0))));
    font.setBold(bold);
    return QFontMetrics(font);
  };
  int grid = GridSize;
  // Rounds down to the grid: with a step of 8, 70 becomes 64. GridSize must not be 0.
  auto toGrid = [grid](int w) { return w - w % grid; };
  int left = page.PrintAreaLeft(), top = page.PrintAreaTop(), areaWidth = page.PrintAreaRight() - left;
  int x = left, y = top;
  UnselectAll();
  ActiveReport = Report();
  QList<TrpView*> headerViews, dataViews;
  auto newMemo = [&](const QString& text, bool bold, int l, int t, int w) {
    auto memo = std::make_unique<TrpMemoView>();
    memo->MakeUniqueName();
    QSize s = DefaultTextSize();
    memo->SetGeometry(l, t, w, s.height());
    memo->Font.name = plain.name;
    memo->Font.size = plain.size;
    memo->Font.style = bold ? fsBold : 0;
    memo->Memo = QStringList{text};
    memo->DesignSelected = true;
    return static_cast<TrpView*>(page.Add(std::move(memo)));
  };
  for (const QString& field : fields) {
    int w = 0;
    QString label = field;
    if (platform::db::Field* dbField = FindListedField(*Report(), listed, field)) {
      w = dbField->DisplayWidth();
      label = dbField->DisplayName();
    }
    // The width counts characters. An unknown field, a width of 0 or one of 256 and more is set to
    // 6 characters.
    if (w == 0 || w >= 256) w = 6;
    QString reference = FieldReference(listed, field);
    int dataWidth = toGrid(w * metrics(false).horizontalAdvance(QLatin1Char('=')));
    TrpView* last;
    if (headers) {
      int hw = toGrid(metrics(true).horizontalAdvance(label + "   "));
      TrpView* h = newMemo(label, true, x, y, hw);
      headerViews << h;
      int dl = horizontal ? x : x + hw + 2 * grid, dt = horizontal ? y + 72 : y;
      last = newMemo(reference, false, dl, dt, dataWidth);
      dataViews << last;
    } else {
      last = newMemo(reference, false, x, y, dataWidth);
      dataViews << last;
    }
    if (horizontal) x = last->Left + last->Width + grid;
    else y += grid + last->Height;
  }
  if (horizontal && !dataViews.isEmpty()) {
    TrpView* lastData = dataViews.last();
    int right = lastData->Left + lastData->Width - left;
    if (right > areaWidth && areaWidth > 0) {
      // Too wide a row is squeezed into the print area. With 900 against 600 the factor is 1.5, so
      // an object at offset 300 and 150 wide moves to 200 and shrinks to 100.
      double factor = double(right) / areaWidth;
      for (int i = 0; i < dataViews.size(); ++i) {
        TrpView* d = dataViews[i];
        d->Left = left + static_cast<int>(std::lround((d->Left - left) / factor));
        d->Width = static_cast<int>(std::lround(d->Width / factor));
        if (i < headerViews.size()) {
          TrpView* h = headerViews[i];
          h->Left = left + static_cast<int>(std::lround((h->Left - left) / factor));
          h->Width = std::min(h->Width, d->Width);
        }
      }
    }
  }
  if (bands) {
    auto bottomOf = [](const QList<TrpView*>& list) {
      int b = 0;
      for (TrpView* v : list) b = std::max(b, v->Top + v->Height);
      return b;
    };
    int height = (headers ? bottomOf(headerViews) : bottomOf(dataViews)) - top;
    int dataTop = top;
    // Only headings above their values get a page header band, and only if the page has none;
    // headings in a column share the data band.
    if (headers && horizontal) {
      if (!PageHasBandType(PageHeader)) {
        auto header = NewBand(PageHeader);
        header->MakeUniqueName();
        header->SetGeometry(0, top, 0, height);
        header->DesignSelected = true;
        page.Add(std::move(header));
      }
      // Matches the 72 between heading and value above, so the data band starts where the values
      // do.
      dataTop = top + 72;
    }
    auto data = NewBand(MasterData);
    data->MakeUniqueName();
    data->SetGeometry(0, dataTop, 0, height);
    // Prefers the name of the report component that resolves to the same database set; without
    // one, the data set's own name is used.
    data->FormatText = FindDataSetComponentName(DbSetOf(ds));
    if (data->FormatText.isEmpty()) data->FormatText = ds->Name;
    data->DesignSelected = true;
    page.Add(std::move(data));
  }
  ShowSelectionAttributes();
  ReorderBands();
  Surface_->ComputeSelectionBounds();
  RecordUndoStep(uaInsert);
  ObjectsChanged();
}

// Compares resolved data sets, not names. One that fails to resolve is passed over, so a single
// error does not end the search. A null set or no match gives an empty string, which
// InsertFieldObjects replaces.
QString TrpDesignerForm::FindDataSetComponentName(platform::db::DataSet* set) const {
  if (!set) return {};
  for (const auto& [name, d] : ReportDataSets(*Report())) {
    auto* component = dynamic_cast<script::TrpDBDataSet*>(d);
    if (!component) continue;
    try {
      if (component->ResolveDataSet() == set) return name;
    } catch (...) {
    }
  }
  return {};
}

QString TrpDesignerForm::PickDBField() {
  auto* f = Application::Instance().CreateForm<TrpFieldsForm>(Report());
  QString field = f->ShowModal() == mrOk ? f->SelectedField : QString();
  f->Free();
  return field;
}

QString TrpDesignerForm::PickExpression() {
  auto* f = Application::Instance().CreateForm<TrpExprForm>(Report());
  QString expr = f->ShowModal() == mrOk ? f->ExprMemo->Text().trimmed() : QString();
  f->Free();
  // One bracketed expression stays as it is; anything else is bracketed once.
  const bool bracketed = expr.startsWith('[') && expr.endsWith(']') && expr.indexOf('[', 1) < 0;
  // "A+1" becomes "[A+1]" and "[A]" stays, but "[A]+[B]" has a second "[" and becomes "[[A]+[B]]".
  // Empty text, as after Cancel, is returned empty.
  return expr.isEmpty() || bracketed ? expr : "[" + expr + "]";
}

}  // namespace report::designer
