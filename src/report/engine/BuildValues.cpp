// The values a build answers: data fields, variables, special and page values, report functions.
#include "report/engine/ReportBuild.h"

#include <algorithm>
#include <utility>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Money.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/Stream.h"
#include "report/script/Value.h"
#include "report/engine/BuildRules.h"

namespace report::engine {

using namespace build;
using script::EDSError;
using script::EParserError;
using script::TrpDataset;

// ---- values ----

TrpDataset* TrpReportBuild::FindDataset(const QString& name) const {
  return script::FindReportComponent(name, &report_);
}

// Works out which data set a plain field name refers to while a band prints. A data band with its
// own RowSource answers with that. Any other band goes through ServingDataBand to the first data
// band of its level on the active page, so a DetailFooter reads the DetailData band's rows.
// Whatever finds no RowSource on the way ends at report_.Dataset.
TrpDataset* TrpReportBuild::ActiveBandDataSet() const {
  if (!activePage_ || !activeBand_) return report_.Dataset;
  int serving = activeBand_->IsDataBand() ? activeBand_->Type : ServingDataBand(activeBand_->Type);
  if (activeBand_->IsDataBand() && activeBand_->RowSource) return activeBand_->RowSource;
  // A negative type marks a band outside every data level; it must be caught here, before it is
  // used to look up a chain.
  if (serving < 0) return report_.Dataset;
  TrpBand* data = activePage_->First(serving);
  return data && data->RowSource ? data->RowSource : report_.Dataset;
}

// Reads the current row's field into a form that expressions can use. False means there is no such
// field to read: the data set is null or not a TrpDBDataSet, or the name is unknown. A null field
// still returns true, with a substitute value.
bool TrpReportBuild::ReportFieldValue(TrpDataset* ds, const QString& fieldName, QVariant& value) const {
  auto* db = qobject_cast<script::TrpDBDataSet*>(ds);
  if (!db) return false;
  platform::db::DataSet* set = db->ResolveDataSet();
  // A closed data set is opened on first read, so a field can be named in the report before any
  // band has walked its rows.
  if (!set->Active()) set->Open();
  platform::db::Field* f = set->FindField(UnquoteText(fieldName));
  if (!f) return false;
  using platform::db::FieldType;
  FieldType t = f->DataType();
  // These fields answer with their display text, so the value is a string even when the field
  // holds a number. The return comes before the null handling below, which therefore never sees
  // them.
  if (f->OnGetText || t == FieldType::Largeint) {
    value = f->DisplayText();
    return true;
  }
  QVariant v = f->Value();
  // A null becomes the empty value of its kind: an empty string for text and memo fields, false
  // for Boolean, 0 for the rest. After this a null cannot be told from a real 0, which is why
  // IsDataFieldNull asks the field itself.
  if (!v.isValid() || v.isNull()) {
    switch (t) {
      case FieldType::String: case FieldType::WideString: case FieldType::FixedChar:
      case FieldType::Memo: case FieldType::FmtMemo: value = QString(); break;
      case FieldType::Boolean: value = false; break;
      default: value = 0; break;
    }
    return true;
  }
  if (v.metaType() == QMetaType::fromType<platform::db::Money>())
    v = v.value<platform::db::Money>().ToDouble();
  value = std::move(v);
  return true;
}

// The handler's answer is recognised only by the value being valid afterwards, so callers should
// pass in an invalid one.
bool TrpReportBuild::UserValue(const QString& name, QVariant& value) {
  if (!report_.OnGetValue) return false;
  report_.OnGetValue(name, value);
  return value.isValid();
}

// Turns a reference into a data set and a checked field name. A dotted text has both halves
// translated through the dictionary's aliases; a plain one is looked for in the active band's data
// set. The outputs are written only on success, so on false the caller's variables keep what they
// held.
bool TrpReportBuild::ResolveDataField(const QString& text, TrpDataset** ds, QString* field) {
  const TrpDataDictionary& dictionary = report_.Dictionary();
  TrpDataset* set = ActiveBandDataSet();
  QString name = text.trimmed();
  if (name.contains(u'.')) {
    QString dataSet;
    TrpDataDictionary::SplitDataField(name, &dataSet, &name);
    QString real = dictionary.AliasToDataSet(dataSet);
    // An empty translation means the first half is no alias, and it is then taken as the data
    // set's own name, here and in the lookup below.
    name = dictionary.FieldAliasToField(real.isEmpty() ? dataSet : real, UnquoteText(name));
    set = FindDataset(real.isEmpty() ? dataSet : real);
  }
  const QString checked = script::CheckFieldName(set, UnquoteText(name));
  if (checked.isEmpty()) return false;
  *ds = set;
  *field = checked;
  return true;
}

// Tries the sources in a fixed order: names already resolved, dictionary variables, plain fields
// of the active band, then dotted fields. A dictionary variable therefore hides a field of the
// same name.
bool TrpReportBuild::DataValue(const QString& name, QVariant& value) {
  // Names once found to be fields of a named data set are read from it directly.
  if (auto cached = lookupCache_.find(name); cached != lookupCache_.end())
    return ReportFieldValue(cached->second.first, cached->second.second, value);
  TrpDataset* ds = nullptr;
  QString field;
  const TrpVariables& vars = report_.Dictionary().DictionaryVariables;
  if (vars.IndexOf(name) >= 0) {
    // A script variable of the same name overrides the dictionary's definition.
    if (scope_.ScriptVariables.IndexOf(name) >= 0) {
      value = scope_.ScriptVariables.GetByName(name);
      return true;
    }
    QVariant v = vars.GetByName(name);
    QString text = v.toString();
    // A variable may stand for a field or for an expression. If its text is dotted and resolves to
    // a field, the binding is cached under the variable's name; a dotted text that is no field
    // falls through and is evaluated.
    if (text.contains(u'.') && ResolveDataField(text, &ds, &field)) {
      lookupCache_[name] = {ds, field};
      return ReportFieldValue(ds, field, value);
    }
    value = text.isEmpty() ? v : scope_.Evaluate(text);
    return true;
  }
  // A plain name is a field of the active band's data set: looked up once, where it is read.
  if (!name.contains(u'.')) return ReportFieldValue(ActiveBandDataSet(), UnquoteText(name.trimmed()), value);
  if (!ResolveDataField(name, &ds, &field)) return false;
  // Caching is sound here because the reference names its data set. A plain name must stay out of
  // the cache, since its data set changes with the active band.
  lookupCache_[name] = {ds, field};
  return ReportFieldValue(ds, field, value);
}

// Names are matched exactly, in upper case. An unknown name returns false and leaves the value
// untouched.
bool TrpReportBuild::SpecialValue(const QString& name, QVariant& value) {
  TrpBand* lineBand = activeBand_;
  // A band without a RowSource of its own answers with the line counters of the first band of its
  // type on the page.
  if (lineBand && !lineBand->RowSource && activePage_ && !activePage_->Chains[lineBand->Type].empty())
    lineBand = activePage_->Chains[lineBand->Type].front();
  // pageCounter_ counts from zero, so the first page, 0, is shown as 1.
  if (name == QLatin1String("PAGE#")) value = pageCounter_ + 1;
  else if (name == QLatin1String("LINE#")) value = lineBand ? lineBand->LineNo : 0;
  else if (name == QLatin1String("LINETHROUGH#")) value = lineBand ? lineBand->LineThrough : 0;
  else if (name == QLatin1String("COLUMN#")) value = activePage_ ? activePage_->Column : 1;
  else if (name == QLatin1String("CURRENT#")) value = activePage_ ? activePage_->Current : 0;
  else if (name == QLatin1String("TOTALPAGES")) value = totalPages_;
  else if (name == QLatin1String("REPORTCOMMENT")) value = report_.Info.Comment;
  else if (name == QLatin1String("REPORTNAME")) value = report_.Info.Name;
  else if (name == QLatin1String("REPORTAUTOR")) value = report_.Info.Author;
  else if (name == QLatin1String("VMAJOR")) value = report_.Info.VersionMajor;
  else if (name == QLatin1String("VMINOR")) value = report_.Info.VersionMinor;
  else if (name == QLatin1String("VRELEASE")) value = report_.Info.VersionRelease;
  else if (name == QLatin1String("VBUILD")) value = report_.Info.VersionBuild;
  else if (name == QLatin1String("REPORTDATE")) value = DateTimeFromDays(report_.Info.Created);
  else if (name == QLatin1String("REPORTLASTCHANGE")) value = DateTimeFromDays(report_.Info.LastChange);
  else if (name == QLatin1String("CALCWIDTH")) value = CalcWidth();
  else return false;
  return true;
}

int TrpReportBuild::CalcWidth() {
  if (!ActiveView) return 0;
  auto* memo = dynamic_cast<TrpMemoView*>(ActiveView);
  if (!memo) return ActiveView->Width;
  // The memo's own text naming CALCWIDTH would expand itself without end.
  if (calcWidthOf_ == memo) return memo->Width;
  calcWidthOf_ = memo;
  // Measuring expands the memo into its printed lines, so they are saved and put back; otherwise
  // asking for the width would change what the memo prints.
  QStringList kept = memo->PrintedLines;
  memo->ExpandMemo();
  int width = memo->CalcWidth();
  memo->PrintedLines = kept;
  calcWidthOf_ = nullptr;
  return width;
}

TrpView* TrpReportBuild::FindObject(const QString& name) const { return report_.ObjectByName(name); }

// Splits at the first dot only: "Memo1.Font.Size" gives the object Memo1 and the property
// "Font.Size". A text with no dot is a property of ActiveView, so the result can be null there as
// well as when no object matches.
TrpObject* TrpReportBuild::ResolveObjectProperty(const QString& text, QString* property) const {
  int dot = text.indexOf(u'.');
  if (dot < 0) {
    *property = text;
    return ActiveView;
  }
  QString head = text.left(dot);
  *property = text.mid(dot + 1);
  // "Page" and a number: that template page.
  if (head.size() > 4 && head.left(4).compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0 && head[4].isDigit()) {
    // "Page2" is the template page at index 1. Zero, a number past the last page or trailing
    // letters give null at once; an object whose name starts with "Page" and a digit is never
    // looked up by name.
    bool ok = false;
    int n = head.mid(4).toInt(&ok);
    return ok && n >= 1 && n <= report_.Pages().Count() ? report_.Pages().PageAt(n - 1) : nullptr;
  }
  if (TrpView* v = FindObject(head)) {
    EnsurePropList(*v);
    return v;
  }
  // "Font.Size" is a property of the active object (its "Font" has an editor, not a value).
  if (ActiveView) EnsurePropList(*ActiveView);
  if (ActiveView && (ActiveView->FindPropRec(head) || ActiveView->GetProperty(head).isValid())) {
    *property = text;
    return ActiveView;
  }
  return nullptr;
}

// The fixed names describe the active page and are matched in upper case. FREESPACE is what
// remains above PrintBottom: with PrintBottom 1000 and PrintY 850 it is 150. PAGEHEIGHT and
// PAGEWIDTH are the bottom and right limits of printing, not the paper's size. Without an active
// page these names go unanswered.
bool TrpReportBuild::PageValue(const QString& name, QVariant& value) {
  if (activePage_) {
    if (name == QLatin1String("CURY")) return value = activePage_->PrintY, true;
    if (name == QLatin1String("FREESPACE")) return value = activePage_->PrintBottom - activePage_->PrintY, true;
    if (name == QLatin1String("PAGEHEIGHT")) return value = activePage_->PrintBottom, true;
    if (name == QLatin1String("PAGEWIDTH")) return value = activePage_->Page->PrintAreaRight(), true;
  }
  if (name == QLatin1String("FINALPASS")) return value = report_.InFinalPass, true;
  if (!name.contains(u'.')) return false;
  QString property;
  if (TrpObject* o = ResolveObjectProperty(name, &property)) {
    value = o->GetProperty(property);
    return value.isValid();
  }
  return false;
}

bool TrpReportBuild::SetPageValue(const QString& name, const QVariant& value) {
  if (name.compare(QLatin1String("CURY"), Qt::CaseInsensitive) == 0 && activePage_) {
    activePage_->PrintY = value.toInt();
    // PrintBand reads this mark once the script has ended. If the script also asked for a new page
    // or column, the break moves PrintY, and the mark makes PrintBand set it back: CURY 300 with
    // NEWPAGE prints at 300 on the new page.
    if (activeBand_) activeBand_->ScriptMovedY = true;
    return true;
  }
  if (name.compare(QLatin1String("MODALRESULT"), Qt::CaseInsensitive) == 0 && dialogPage_) {
    dialogResult_ = value.toInt();
    return true;
  }
  if (name.compare(QLatin1String("PROGRESS"), Qt::CaseInsensitive) == 0) {
    // The name counts as handled even when nobody listens for progress.
    if (report_.OnProgressText) report_.OnProgressText(value.toString());
    return true;
  }
  if (!name.contains(u'.')) return false;
  QString property;
  if (TrpObject* o = ResolveObjectProperty(name, &property)) {
    o->SetProperty(property, value);
    return true;
  }
  return false;
}

// True means the name was handled here, even if there is nothing to put in the result, as with
// STOPREPORT and NEWPAGE.
bool TrpReportBuild::ReportFunction(const QString& name, const QString& p1, const QString& p2,
                                    const QString& p3, QVariant& result) {
  if (name == QLatin1String("STOPREPORT")) {
    // Nothing is interrupted here; the printing loops test this flag and stop at their next check.
    report_.TerminateRequested = true;
    return true;
  }
  if (name == QLatin1String("NEWPAGE") && activeBand_) {
    // The break is only counted. PrintBand clears both counters before it runs the band's script
    // and starts the pages and columns afterwards, so the page does not change under a running
    // script.
    ++activeBand_->NewPageCount;
    return true;
  }
  if (name == QLatin1String("NEWCOLUMN") && activeBand_) {
    ++activeBand_->NewColumnCount;
    return true;
  }
  bool array = name == QLatin1String("SETARRAY") || name == QLatin1String("GETARRAY");
  if (array && p1.contains(u'.')) {
    QString property;
    // Upper-casing makes "Memo1.Lines" ask for the property "LINES". The index is evaluated for
    // both functions, but the third parameter only for SETARRAY, as GETARRAY has no value to
    // store.
    TrpObject* o = ResolveObjectProperty(p1.trimmed().toUpper(), &property);
    if (!o) return false;
    QVariant index = scope_.Evaluate(p2);
    QVariant v = name.startsWith(u'S') ? scope_.Evaluate(p3) : QVariant();
    o->CallMethod(name == QLatin1String("SETARRAY") ? QStringLiteral("SETINDEXPROPERTY") : QStringLiteral("GETINDEXPROPERTY"),
                  property, v.toString(), index.toString(), result);
    return true;
  }
  if (name == QLatin1String("SHOWBAND")) {
    EmitNamedBand(p1);
    return true;
  }
  QString method;
  // Any other name is tried as an object's method, on ActiveView when it has no dot. Only a valid
  // answer counts as handled; otherwise the result keeps its old value.
  if (TrpObject* o = ResolveObjectProperty(name, &method)) {
    QVariant answer;
    o->CallMethod(method, p1, p2, p3, answer);
    if (answer.isValid()) {
      result = answer;
      return true;
    }
  }
  return false;
}

// Prints the first band on the active page with this name, ignoring case. True says that the band
// was found, not that it was printed: a hidden band also gives true.
bool TrpReportBuild::EmitNamedBand(const QString& name) {
  if (!activePage_) return false;
  QString band = name.trimmed();
  for (auto& chain : activePage_->Chains)
    for (TrpBand* b : chain)
      if (b->BandObject && b->BandObject->Name.compare(band, Qt::CaseInsensitive) == 0) {
        // Usually a nested call from another band's script. PrintBand limits the depth and puts
        // the outer band back as the active one when it finishes.
        PrintBand(*activePage_, *b);
        return true;
      }
  return false;
}

// Entry point for code that holds no build: it goes through the global ActiveBuild and returns
// false when that is null or another kind of build.
bool ShowBand(const QString& name) {
  auto* build = dynamic_cast<TrpReportBuild*>(ActiveBuild);
  return build && build->EmitNamedBand(name);
}

void TrpReportBuild::UserFunction(const QString& name, const QString& p1, const QString& p2,
                                  const QString& p3, QVariant& result) {
  if (report_.OnUserFunction) report_.OnUserFunction(name, p1, p2, p3, result);
}

// Asks the field directly, because ReportFieldValue has already replaced nulls with 0 or empty
// text.
bool TrpReportBuild::IsDataFieldNull(const QString& reference) {
  QString dataSet, field;
  TrpDataset* ds = ActiveBandDataSet();
  if (reference.contains(u'.')) {
    TrpDataDictionary::SplitDataField(reference, &dataSet, &field);
    ds = FindDataset(dataSet);
  } else {
    field = reference;
  }
  // A data set or a field that is not there has no value: null, as FIELDISNULL's description says.
  auto* db = qobject_cast<script::TrpDBDataSet*>(ds);
  if (!db) return true;
  platform::db::Field* f = db->ResolveDataSet()->FindField(UnquoteText(field));
  return !f || f->IsNull();
}

// A failing expression is reported against the view and prints as empty text, so one bad
// expression does not stop the band.
QString TrpReportBuild::ExpandValue(const QString& expression, TrpView& view) {
  try {
    return scope_.ExpandValue(expression, view.FormatCode, view.FormatText, view.Flags);
  } catch (const EParserError& e) {
    ComposeCalcError(e.Message(), &view);
  } catch (const EDSError& e) {
    ComposeCalcError(e.Message(), &view);
  }
  return QString();
}

// The silent counterpart of ExpandValue: the same two errors give false without a report, and the
// output is written only on success.
bool TrpReportBuild::TryExpandValue(const QString& expression, TrpView& view, QString* value) {
  try {
    *value = scope_.ExpandValue(expression, view.FormatCode, view.FormatText, view.Flags);
    return true;
  } catch (const EParserError&) {
  } catch (const EDSError&) {
  }
  return false;
}

// Searches all template pages, so it also finds bands of pages that are not printing and needs no
// active page.
bool TrpReportBuild::BandExists(const QString& name) {
  for (int i = 0; i < report_.Pages().Count(); ++i) {
    const TrpPage* page = report_.Pages().PageAt(i);
    for (int k = 0; k < page->Count(); ++k)
      if (const auto* band = dynamic_cast<const TrpBandView*>(page->At(k));
          band && band->Name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
  }
  return false;
}

void TrpReportBuild::BeforePrintView(TrpView& view) {
  // An object whose whole text names a blob field shows the field's content.
  if (WholeFieldName(view)) {
    // The field behind a view is resolved once, at its first print, and reused for every later
    // record; only the content is read again.
    auto bound = blobFields_.find(&view);
    if (bound == blobFields_.end()) {
      TrpDataset* ds = nullptr;
      QString field;
      QString text = view.Memo.join(QString());
      // For "[Photo]" the closing bracket is at index 6, so five characters from index 1 are
      // taken: "Photo".
      QString name = text.mid(1, text.lastIndexOf(u']') - 1);
      if (auto cached = lookupCache_.find(name); cached != lookupCache_.end()) {
        ds = cached->second.first;
        field = cached->second.second;
      } else {
        // A dictionary variable is replaced by its text, which is then resolved as the field
        // reference.
        QString reference = name;
        QVariant variable = report_.Dictionary().DictionaryVariables.GetByName(name);
        if (report_.Dictionary().IsDictionaryVariable(name)) reference = variable.toString();
        // A failure is stored too, as a null data set. The cast below then skips the view, and the
        // lookup is not repeated for each record.
        if (!ResolveDataField(reference, &ds, &field)) ds = nullptr;
      }
      bound = blobFields_.emplace(&view, BlobBinding{ds, field}).first;
    }
    const BlobBinding& blob = bound->second;
    if (auto* db = qobject_cast<script::TrpDBDataSet*>(blob.BlobDataSet)) {
      platform::db::Field* f = db->ResolveDataSet()->FindField(blob.BlobFieldName);
      if (f && f->IsBlob()) {
        using platform::db::FieldType;
        bool text = f->DataType() == FieldType::Memo || f->DataType() == FieldType::FmtMemo;
        // A null blob is passed on as an invalid value instead of being skipped, so the view
        // learns that this record has no content. Memo fields are passed as text, other blobs as
        // raw bytes.
        view.LoadFromBlob(f->IsNull() ? QVariant() : text ? QVariant(f->AsString()) : QVariant(f->AsBytes()));
      }
    }
  }
  // Comes last, so the handler runs after any blob has been loaded.
  if (report_.OnBeforePrint) report_.OnBeforePrint(view.PrintedLines, view);
}

// A cheap first test, not a full parse: only the opening bracket and the position of the last
// closing one are checked. "[]" fails by its length, while "[A] [B]" passes and yields the name
// "A] [B", which is left to the field lookup to turn down.
bool TrpReportBuild::WholeFieldName(const TrpView& view) const {
  if (view.ObjectType == 2 || view.ObjectType == 3) return false;
  // One line (the usual field) is looked at as it is; joining would copy it.
  const QString text = view.Memo.size() == 1 ? view.Memo.first() : view.Memo.join(QString());
  if (text.size() <= 2 || !text.startsWith(u'[') || text.lastIndexOf(u']') <= 1) return false;
  // The class is asked only when the flag is set: a cast costs more than the rest together.
  return !((view.Flags & mfTextOnly) && dynamic_cast<const TrpMemoView*>(&view));
}

// Scripts are keyed by the view's address; a view with no entry simply runs nothing.
void TrpReportBuild::RunViewScript(TrpView& view) {
  auto it = scripts_.find(&view);
  if (it != scripts_.end()) RunScript(it->second, &view);
}

// The larger of the two heights is given because NeededHeight is -1 until the band is measured:
// with Height 40 it answers 40 before, and 90 once stretching needs 90. Without an active band the
// outputs are left untouched.
bool TrpReportBuild::PrintingBand(int* top, int* height, int* bandType) const {
  if (!activeBand_) return false;
  *top = activeBand_->Top;
  *height = std::max(activeBand_->NeededHeight, activeBand_->Height);
  *bandType = activeBand_->Type;
  return true;
}

// With several columns the right limit is the end of one column rather than of the page: a print
// area starting at 40 with columns 300 wide gives 340.
int TrpReportBuild::AlignRight(int printAreaRight) const {
  if (!activePage_ || !activeBand_ || activePage_->PageColumns < 2) return printAreaRight;
  return activePage_->Page->PrintAreaLeft() + activePage_->ColumnWidth;
}

bool TrpReportBuild::HeldByBand(const TrpView& view) const {
  // Cross cells are placed by their cross band, not held by a band of the page.
  const TrpBand* band = view.OwnerBand;
  return activePage_ && band && band->OwnerPage == activePage_->Page && !Between(band->Type, CrossHeader, CrossFooter);
}

QVariant TrpReportBuild::Evaluate(const QString& expression) { return scope_.Evaluate(expression); }

// The condition holds when its value is not zero. An evaluation that throws a standard exception
// counts as not holding and is not reported, so the object prints without its highlight.
bool TrpReportBuild::HighlightHolds(TrpView& view, const QString& condition) {
  try {
    QVariant v = scope_.Evaluate(condition);
    return !script::VarEqualsZero(v);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace report::engine
