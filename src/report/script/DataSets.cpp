/*
 * Gives the report engine one way to walk records, whether they come from event handlers or from a
 * database, and finds data sets and fields by name. A database scan runs from BeginScan through
 * First, Next and Eof to EndScan, with a bookmark holding the record where a range starts or ends
 * at the current one. Name lookup searches the report's own data sets before the components of its
 * owner. Field lookup builds on it and confirms that the field exists.
 */
#include "report/script/DataSets.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "report/ComponentLookup.h"
#include "report/EngineState.h"
#include "report/Report.h"
#include "report/Stream.h"

namespace report::script {

void TrpDataset::First() {
  recNo_ = 0;
  if (OnFirst) OnFirst(*this);
}

void TrpDataset::Next() {
  ++recNo_;
  // With a count of 3, the third call brings recNo_ to 3 and OnNext is not raised, as Eof now
  // reports the end.
  if (!(RangeEnd == reCount && recNo_ >= RangeEndCount) && OnNext) OnNext(*this);
}

void TrpDataset::Prior() {
  --recNo_;
  if (OnPrior) OnPrior(*this);
}

bool TrpDataset::Eof() {
  bool eof = RangeEnd == reCount && recNo_ >= RangeEndCount;
  // The handler is given the counted result and has the last word on it.
  if (OnCheckEOF) OnCheckEOF(*this, eof);
  return eof;
}

bool TrpUserDataset::Eof() {
  // Without a count or a handler nothing could ever end the scan, so such a data set counts as
  // empty.
  if (RangeEnd != reCount && !OnCheckEOF) return true;
  return TrpDataset::Eof();
}

TrpDBDataSet::~TrpDBDataSet() = default;

void TrpDBDataSet::SetDataSet(platform::db::DataSet* dataSet) {
  dataSet_ = dataSet;
  dataSource_ = nullptr;
}

void TrpDBDataSet::SetDataSource(platform::db::DataSource* dataSource) {
  dataSource_ = dataSource;
  // Clearing the source with null leaves a directly set data set in place, whereas SetDataSet
  // drops the source in either case.
  if (dataSource) dataSet_ = nullptr;
}

// Compares addresses only and never follows the pointer.
void TrpDBDataSet::ComponentRemoved(const void* component) {
  if (component == dataSet_) dataSet_ = nullptr;
  if (component == dataSource_) dataSource_ = nullptr;
}

// A source that has a data set wins over a directly set one. Callers get a usable pointer or an
// EDSError, never null.
platform::db::DataSet* TrpDBDataSet::ResolveDataSet() const {
  if (dataSource_ && dataSource_->GetDataSet()) return dataSource_->GetDataSet();
  if (dataSet_) return dataSet_;
  throw EDSError(QStringLiteral("Unable to open dataset ") + Name);
}

void TrpDBDataSet::BeginScan() {
  platform::db::DataSet* ds = ResolveDataSet();
  if (OpenDataSource && !ds->Active()) ds->Open();
  // Runs after opening and before the bookmark is taken, so a record the handler moves to becomes
  // the kept one.
  if (OnOpen) OnOpen(*this);
  hasKept_ = false;
  if (RangeBegin == rbCurrent || RangeEnd == reCurrent) {
    kept_ = ds->GetBookmark();
    hasKept_ = true;
  }
  ended_ = false;
}

void TrpDBDataSet::EndScan() {
  platform::db::DataSet* ds = ResolveDataSet();
  if (hasKept_) {
    // The data set may have been closed or changed during the scan, so the bookmark is checked
    // before the jump. This has to happen before the closing below.
    if (ds->Active() && ds->BookmarkValid(kept_)) ds->GotoBookmark(kept_);
    hasKept_ = false;
    kept_.clear();
  }
  if (OnClose) OnClose(*this);
  if (CloseDataSource) ds->Close();
}

void TrpDBDataSet::First() {
  platform::db::DataSet* ds = ResolveDataSet();
  if (RangeBegin == rbCurrent && hasKept_ && ds->BookmarkValid(kept_)) ds->GotoBookmark(kept_);
  else ds->First();
  ended_ = false;
  TrpDataset::First();
}

void TrpDBDataSet::Next() {
  platform::db::DataSet* ds = ResolveDataSet();
  ended_ = false;
  // Checked before moving: when the current record is the kept one, it was the last of the range.
  // The cursor stays on it, and ended_ tells Eof to stop.
  if (RangeEnd == reCurrent && hasKept_ && ds->BookmarkValid(kept_) &&
      ds->CompareBookmarks(ds->GetBookmark(), kept_) == 0) {
    ended_ = true;
    return;
  }
  ds->Next();
  TrpDataset::Next();
}

void TrpDBDataSet::Prior() {
  ResolveDataSet()->Prior();
  TrpDataset::Prior();
}

bool TrpDBDataSet::Eof() {
  // One sign of the end is enough, so an OnCheckEOF handler can end the scan early but cannot
  // stretch it past the last record.
  return TrpDataset::Eof() || ResolveDataSet()->Eof() || ended_;
}

// Opens a closed data set as a side effect, because the field is looked up in it. Data sets of
// other kinds, null and empty names give an empty string.
QString CheckFieldName(TrpDataset* dataset, const QString& name) {
  auto* db = qobject_cast<TrpDBDataSet*>(dataset);
  platform::db::DataSet* data = db ? db->ResolveDataSet() : nullptr;
  if (!data || name.isEmpty()) return {};
  if (!data->Active()) data->Open();
  return data->FindField(name) ? name : QString();
}

namespace {

// The component a name reaches from the report's owner, when it is a report data set; a window
// that is not open reaches none.
TrpDataset* DataSetComponent(QObject* owner, const QString& name) {
  try {
    return qobject_cast<TrpDataset*>(FindComponentByPath(owner, name));
  } catch (const EClassNotFound&) {
    return nullptr;
  }
}

}  // namespace

// Without a report the active one is searched. Names compare without regard to case, and the
// report's own data sets win over components of the owner.
TrpDataset* FindReportComponent(const QString& name, const TrpReport* report) {
  if (!report) report = ActiveReport;
  if (!report) return nullptr;
  const QString whole = name.trimmed();
  for (TrpDataset* ds : report->DataSets)
    if (ds && ds->Name.compare(whole, Qt::CaseInsensitive) == 0) return ds;
  if (report->Dataset && report->Dataset->Name.compare(whole, Qt::CaseInsensitive) == 0) return report->Dataset;
  if (!whole.contains(u'.')) return report->Owner ? DataSetComponent(report->Owner, whole) : nullptr;
  if (TrpDataset* ds = DataSetComponent(report->Owner, whole)) return ds;
  // A template made beside another window names that window's data set; the report's own of
  // that name serves it here.
  const QString plain = whole.section(u'.', -1).trimmed();
  for (TrpDataset* ds : report->DataSets)
    if (ds && ds->Name.compare(plain, Qt::CaseInsensitive) == 0) return ds;
  if (report->Dataset && report->Dataset->Name.compare(plain, Qt::CaseInsensitive) == 0) return report->Dataset;
  return nullptr;
}

void PlaceDataSet(TrpDataset& dataSet, QObject* owner, const QString& name) {
  dataSet.Name = name;
  dataSet.setObjectName(name);
  // The owner becomes the Qt parent and deletes the data set with itself, so it must not be
  // deleted elsewhere without leaving the parent first.
  dataSet.setParent(owner);
}

// On entry dataSet holds the default for a bare field name; both results are written only on
// success.
bool ResolveDataField(const QString& text, TrpDataset** dataSet, QString* field) {
  // A double quote starts the field, which runs to the end of the text.
  const qsizetype quote = text.indexOf(u'"');
  QStringList parts;
  if (quote >= 0) {
    QString head = text.left(quote);
    // For DS."Unit.Price" the head "DS." loses its dot, giving the parts DS and "Unit.Price"; the
    // dot inside the quotes does not split the name.
    if (head.endsWith(u'.')) head.chop(1);
    if (!head.isEmpty()) parts = head.split(u'.');
    parts << text.mid(quote);
  } else {
    parts = text.split(u'.');
  }
  TrpDataset* found = *dataSet;
  if (parts.size() > 4) return false;
  // All parts but the last name the data set: A.B.C looks up A.B in the active report and then the
  // field C.
  if (parts.size() > 1) found = FindReportComponent(parts.mid(0, parts.size() - 1).join(u'.'));
  const QString checked = CheckFieldName(found, UnquoteText(parts.last().trimmed()));
  if (checked.isEmpty()) return false;
  *dataSet = found;
  *field = checked;
  return true;
}

}  // namespace report::script
