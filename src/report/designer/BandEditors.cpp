/*
 * Three modal dialogs that edit a band's FormatText: one value for a data band, a list of
 * "Band=value;" entries for a cross band, and a condition for a group header. The two source
 * dialogs share the helpers below, which turn a stored value into a row of the choice list and a
 * chosen row back into a stored value. Both depend on the fixed row order of SourceEntries, with
 * none at 0, the record count at 1 and the data sources from 2 on. In each dialog OK first
 * notifies the designer and then changes FormatText, while a cancelled dialog leaves the band as
 * it was.
 */
#include "report/designer/BandEditors.h"

#include "report/BandView.h"
#include "report/Report.h"
#include "report/RpPage.h"
#include "report/designer/DataLists.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/DialogKit.h"
#include "report/controls/ControlHelpers.h"

namespace report::designer {

using namespace platform::ui;

TrpBandEditorForm::TrpBandEditorForm(report::TrpReport* report) : Report(report) {
  setObjectName(QStringLiteral("TrpBandEditorForm"));
  SetCaption(Lang(53480, "Band 数据源"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(260);
  SetClientHeight(290);
  GB1 = Named<TGroupBox>("GB1", Client(), 8, 8, 244, 236);
  LB1 = Named<QListWidget>("LB1", GB1, 8, 20, 228, 170);
  Label2 = Named<TLabel>("Label2", GB1, 8, 202, 100, 18, Lang(53482, "记录数(&R)"));
  Edit1 = Named<TEdit>("Edit1", GB1, 110, 200, 126, 22);
  Edit1->SetText(QStringLiteral("1"));
  Label2->SetFocusControl(Edit1);
  OkCancel(*this, 260, 254, &Button1, &Button2);
  QObject::connect(LB1, &QListWidget::currentRowChanged, this, [this] { LB1Click(); });
  QObject::connect(LB1, &QListWidget::itemDoubleClicked, this, [this] { SetModalResult(mrOk); });
}

namespace {

// None, the virtual data set, then the report's data sources.
QStringList SourceEntries(const report::TrpReport* report) {
  // These two entries must stay at rows 0 and 1: the dialogs test for row 1 to find the record
  // count, and SourceRow searches from row 2.
  QStringList list{Lang(55076, "[无]"), Lang(55333, "虚拟数据集")};
  if (report) list << ListDataSources(*report);
  return list;
}

// Looks at the first character alone, so "10" is a count, while "0" and an empty text are not and
// go on to SourceRow.
bool IsRecordCount(const QString& value) { return !value.isEmpty() && value[0] >= '1' && value[0] <= '9'; }

// The entry showing a value that is not a record count: its alias, or none.
int SourceRow(const report::TrpReport* report, const QStringList& entries, const QString& value) {
  if (value.isEmpty()) return 0;
  // The list shows aliases but FormatText holds names, so the name is translated before the rows
  // are compared.
  QString alias = report ? report->Dictionary().NameToAlias(value) : value;
  for (int i = 2; i < entries.size(); ++i)
    if (entries[i].compare(alias, Qt::CaseInsensitive) == 0) return i;
  // A value that matches no listed source is shown as the none entry.
  return 0;
}

// The way back from SourceRow: an alias becomes the data source's name, and an entry the
// dictionary has no source for is returned as it stands.
QString SourceOf(const report::TrpReport* report, const QString& entry) {
  QString source = report ? report->Dictionary().AliasToDataSource(entry) : QString();
  return source.isEmpty() ? entry : source;
}

// The value a cross band's FormatText gives that band: its "Name=" entry, "0" when the text is a
// list without one, else the whole text (a single source set before the page had other bands).
QString CrossValue(const QString& formatText, const QString& bandName) {
  // With "Data1=Q1;Data2=3;" and the band Data2, the key "DATA2=" is found at 9, right after a
  // ";". The value then runs from 15 up to the ";" at 16, which gives "3".
  bool list = formatText.contains(';');
  QString key = bandName.toUpper() + '=';
  // The search runs on an upper-cased copy to ignore case, while the value is cut from the
  // original text and so keeps its own case.
  QString upper = formatText.toUpper();
  // Entries start the text or follow a ";", so "Data1=" is never found inside "MasterData1=".
  for (int at = upper.indexOf(key); at >= 0; at = upper.indexOf(key, at + 1)) {
    if (at > 0 && upper[at - 1] != ';') continue;
    int from = at + key.size();
    int end = formatText.indexOf(';', from);
    // A last entry without a closing ";" runs to the end of the text.
    return formatText.mid(from, end < 0 ? -1 : end - from);
  }
  return list ? QStringLiteral("0") : formatText;
}

}  // namespace

void TrpBandEditorForm::LB1Click() {
  bool count = LB1->currentRow() == 1;
  SetControlsEnabled({Label2, Edit1}, count);
}

// When the open designer is not a TrpDesignerForm the cast gives null, and the other overload then
// edits the band without notifying anyone.
int TrpBandEditorForm::EditObject(report::TrpObject& object) {
  auto* band = dynamic_cast<report::TrpBandView*>(&object);
  return band ? EditObject(*band, dynamic_cast<TrpDesignerForm*>(report::DesignerInstance)) : mrCancel;
}

int TrpBandEditorForm::EditObject(report::TrpBandView& band, TrpDesignerForm* designer) {
  QStringList entries = SourceEntries(Report);
  LB1->clear();
  LB1->addItems(entries);
  QString value = band.FormatText;
  if (IsRecordCount(value)) {
    Edit1->SetText(value);
    LB1->setCurrentRow(1);
  } else {
    LB1->setCurrentRow(SourceRow(Report, entries, value));
  }
  // Called directly so that the count field is right even if setting the row raised no change
  // signal.
  LB1Click();
  int r = ShowModal();
  if (r == mrOk) {
    // Must come before FormatText changes, so that the designer is told while the band still has
    // its old value.
    if (designer) designer->NotifyBeforeEdit();
    if (LB1->currentRow() == 1) {
      band.FormatText = Edit1->Text();
    } else {
      band.FormatText = SourceOf(Report, CurrentText(LB1));
    }
  }
  return r;
}

TrpVBandEditorForm::TrpVBandEditorForm(report::TrpReport* report) : Report(report) {
  setObjectName(QStringLiteral("TrpVBandEditorForm"));
  SetCaption(Lang(53485, "Band 数据源"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(250);
  GroupBox1 = Named<TGroupBox>("GroupBox1", Client(), 8, 8, 200, 200, Lang(53486, "Bands"));
  LB1 = Named<QListWidget>("LB1", GroupBox1, 8, 20, 184, 172);
  GroupBox2 = Named<TGroupBox>("GroupBox2", Client(), 216, 8, 196, 200, Lang(53487, "数据源"));
  CB1 = Named<TComboBox>("CB1", GroupBox2, 8, 22, 180, 22);
  CB1->SetStyle(csDropDownList);
  Label1 = Named<TLabel>("Label1", GroupBox2, 8, 58, 100, 18, Lang(53488, "记录数(&R)"));
  Edit1 = Named<TEdit>("Edit1", GroupBox2, 8, 78, 180, 22);
  Edit1->SetText(QStringLiteral("1"));
  Label1->SetFocusControl(Edit1);
  OkCancel(*this, 420, 216, &Button1, &Button2);
  QObject::connect(LB1, &QListWidget::currentRowChanged, this, [this] { LB1Click(); });
  // A choice in the combo box is stored at once, so moving to another band in LB1 loses nothing.
  CB1->OnSelect = [this](TObject*) {
    EnableCount();
    StoreChoice();
  };
  Edit1->OnChange = [this](TObject*) { StoreChoice(); };
}

void TrpVBandEditorForm::EnableCount() {
  bool count = CB1->ItemIndex() == 1;
  SetControlsEnabled({Label1, Edit1}, count);
}

void TrpVBandEditorForm::LB1Click() {
  int row = LB1->currentRow();
  // Clearing LB1 can report row -1, and a row without an entry behind it has nothing to show.
  if (row < 0 || row >= SourceList.size()) return;
  shown_ = row;
  showing_ = true;  // filling the controls is no choice of the user's
  QString value = SourceList[row].second;
  if (IsRecordCount(value)) {
    Edit1->SetText(value);
    CB1->SetItemIndex(1);
  } else {
    // Edit1 keeps its former text here, so switching this band to the record count starts from the
    // number last shown.
    CB1->SetItemIndex(SourceRow(Report, CB1->Items(), value));
  }
  EnableCount();
  showing_ = false;
}

void TrpVBandEditorForm::StoreChoice() {
  // Ignores the changes LB1Click makes while it fills the controls, and those that arrive when no
  // entry is shown.
  if (showing_ || shown_ < 0 || shown_ >= SourceList.size()) return;
  SourceList[shown_].second = CB1->ItemIndex() == 1 ? Edit1->Text() : SourceOf(Report, CB1->Text());
}

int TrpVBandEditorForm::EditObject(report::TrpObject& object) {
  auto* band = dynamic_cast<report::TrpBandView*>(&object);
  report::TrpReportDesigner* designer = report::DesignerInstance;
  // The bands to list come from the designed page, so without a designer showing one there is
  // nothing to edit.
  if (!band || !designer || !designer->DesignedPage) return mrCancel;
  return EditObject(*band, *designer->DesignedPage, dynamic_cast<TrpDesignerForm*>(designer));
}

int TrpVBandEditorForm::EditObject(report::TrpBandView& band, const report::TrpPage& page, TrpDesignerForm* designer) {
  EditedBand = &band;
  SourceList.clear();
  // With no entry shown, signals raised while the lists are refilled cannot write into SourceList.
  shown_ = -1;
  LB1->clear();
  for (int i = 0; i < page.Count(); ++i) {
    auto* b = dynamic_cast<report::TrpBandView*>(page.At(i));
    if (!b) continue;
    int type = b->BandType();
    // Cross bands are left out along with the types up to PageFooter and Overlay, so a cross band
    // is not offered as a band that it crosses itself.
    if (type <= PageFooter || type == Overlay || (type >= CrossHeader && type <= CrossFooter)) continue;
    // LB1 and SourceList grow together: row i of the one must stay entry i of the other, since
    // LB1Click uses the row as the index.
    LB1->addItem(b->Name + ": " + b->TypeName());
    SourceList.append({b->Name, CrossValue(band.FormatText, b->Name)});
  }
  if (SourceList.isEmpty()) return mrCancel;
  CB1->SetItems(SourceEntries(Report));
  LB1->setCurrentRow(0);
  // Loads entry 0 into the controls even if row 0 was already current and no signal came. CB1 must
  // have its items by now, as SourceRow looks the value up in them.
  LB1Click();
  int r = ShowModal();
  if (r == mrOk) {
    StoreChoice();
    if (designer) designer->NotifyBeforeEdit();
    QString text;
    // Entries Data1 with 3 and Data2 with Q1 give "Data1=3;Data2=Q1;". The closing ";" matters
    // even for a single entry, because CrossValue takes a text without one as the value for each
    // band.
    for (const auto& [name, value] : SourceList) text += name + '=' + value + ';';
    band.FormatText = text;
  }
  // With the list empty, LB1Click and StoreChoice return early for signals that arrive after the
  // dialog has closed.
  SourceList.clear();
  return r;
}

TrpGroupEditorForm::TrpGroupEditorForm(TrpDesignerForm* designer) : Designer(designer) {
  setObjectName(QStringLiteral("TrpGroupEditorForm"));
  SetCaption(Lang(53490, "分组"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(320);
  SetClientHeight(110);
  GB1 = Named<TGroupBox>("GB1", Client(), 8, 8, 304, 56, Lang(53491, "条件(&C)"));
  Edit1 = Named<TEdit>("Edit1", GB1, 8, 22, 260, 22);
  Edit1Button = Named<TSpeedButton>("Edit1Button", GB1, 272, 22, 24, 22, QStringLiteral("..."));
  Edit1Button->SetHint(Lang(53492, "插入数据字段"));
  Edit1Button->OnClick = [this](TObject*) {
    QString expr = Designer ? Designer->PickExpression() : QString();
    // The picked expression replaces the whole condition; an empty result leaves the typed text
    // alone.
    if (!expr.isEmpty()) Edit1->SetText(expr);
  };
  OkCancel(*this, 320, 76, &Button1, &Button2);
}

// The condition is copied to and from FormatText as plain text, with no check of its syntax here.
int TrpGroupEditorForm::EditCondition(report::TrpBandView& band) {
  Edit1->SetText(band.FormatText);
  int r = ShowModal();
  if (r == mrOk) {
    if (Designer) Designer->NotifyBeforeEdit();
    band.FormatText = Edit1->Text();
  }
  return r;
}

}  // namespace report::designer
