/*
 * Keeps sums, averages and counts over the records of one data set, plus a list of bookmarks that
 * numbers the records when the data set cannot do so itself. A full recount walks every record;
 * after that the edit, insert, post and delete handlers adjust the totals by the difference one
 * record makes. Edit and insert store what the record contributed before the change, and post
 * takes that off and adds the new value. Changing a definition, the filter or the master record
 * leads back to the full recount. Events must be hooked before a recount does anything, and while
 * the owner is loading, settings are stored without acting on them.
 */
#include "grid/GxSumLst.h"

#include <cmath>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"

namespace grid {

using platform::db::DataSetEvent;
using platform::db::Field;

namespace {

// One whole unit in Money's scale. Counts are held in it too, so a count of 3 is 3 * kOne and
// shares ResultValue with the sums.
constexpr int64_t kOne = Money::kScale;

// Every step rounds the new total (ties to even), never the added value by itself.
Money AddRounded(Money total, long double scaled) {
  // With a total of 10001 units, adding 0.5 gives 10001.5 and rounds to 10002; with 10000 units it
  // gives 10000.5 and stays 10000.
  return Money::FromUnits(static_cast<int64_t>(std::nearbyintl(static_cast<long double>(total.Units()) + scaled)));
}

Money RoundScaled(long double scaled) { return Money::FromUnits(static_cast<int64_t>(std::nearbyintl(scaled))); }

Money Average(Money sum, int count) {
  // With no non-null values the average is zero, which also avoids the division. Otherwise 100000
  // units over 3 values give 33333.
  if (count == 0) return Money();
  return RoundScaled(static_cast<long double>(sum.Units()) / count);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Definitions

void TDBSum::SetFieldName(const QString& name) {
  if (name == fieldName_) return;
  fieldName_ = name;
  if (collection_) collection_->Changed();
}

void TDBSum::SetGroupOperation(TGroupOperation operation) {
  if (operation == operation_) return;
  operation_ = operation;
  if (collection_) collection_->Changed();
}

// The setters come first because each may set off a recount that clears the results; the copied
// values would be lost if they were stored before.
void TDBSum::Assign(const TDBSum& source) {
  SetGroupOperation(source.operation_);
  SetFieldName(source.fieldName_);
  PreviousContribution = source.PreviousContribution;
  ResultValue = source.ResultValue;
}

// The new definition is a goSum without a field name, so it takes no part in totals until a name
// is set. The pointer survives later additions, as each definition is allocated by itself.
TDBSum* TDBSumCollection::Add() {
  items_.push_back(std::make_unique<TDBSum>(this));
  Changed();
  return items_.back().get();
}

void TDBSumCollection::Delete(TDBSum* sum) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->get() == sum) {
      items_.erase(it);
      Changed();
      return;
    }
  }
}

void TDBSumCollection::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

TDBSum* TDBSumCollection::FindSum(TGroupOperation operation, const QString& fieldName) const {
  for (const auto& s : items_) {
    if (s->GroupOperation() == operation && s->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) {
      return s.get();
    }
  }
  return nullptr;
}

void TDBSumCollection::EndUpdate() {
  // Only the outermost EndUpdate reports, and only if something changed meanwhile. A call without
  // a matching BeginUpdate does nothing.
  if (updateCount_ > 0 && --updateCount_ == 0 && pending_) {
    pending_ = false;
    Changed();
  }
}

void TDBSumCollection::Assign(const TDBSumCollection& source) {
  BeginUpdate();
  items_.clear();
  for (const auto& s : source.items_) {
    items_.push_back(std::make_unique<TDBSum>(this));
    items_.back()->Assign(*s);
  }
  // The items are replaced without going through Add or Clear, and an empty source would report
  // nothing, so the change is marked by hand. The copy then causes one recount, or waits for an
  // outer EndUpdate.
  pending_ = true;
  EndUpdate();
}

void TDBSumCollection::Changed() {
  if (updateCount_ > 0) {
    pending_ = true;
    return;
  }
  if (owner_) owner_->SumDefinitionsChanged();
}

// ---------------------------------------------------------------------------------------------
// The producer

// One data set event the sum list added its handler to, and the sum list (null once forgotten, so
// a handler left in a data set we could no longer reach does nothing).
struct TDBSumListProducer::Hook {
  TDBSumListProducer* owner = nullptr;
  DataSet* target = nullptr;
  DataSetEvent DataSet::*slot = nullptr;
  DataSetEvent::Key key = 0;
};

TDBSumListProducer::TDBSumListProducer() = default;

TDBSumListProducer::~TDBSumListProducer() {
  if (dataSet_ && eventsHooked_) RestoreDataSetEvents();
  // Disarms hooks that RestoreDataSetEvents did not release, for instance when it was skipped
  // because hooking never completed. After a normal unhooking the list is already empty.
  for (auto& h : hooks_) h->owner = nullptr;
}

void TDBSumListProducer::SetActive(bool value) {
  if (value == active_) return;
  if (value) {
    EnableSums(true);
  } else {
    DisableSums(true);
  }
}

void TDBSumListProducer::SetExternalRecalc(bool value) {
  if (value == externalRecalc_) return;
  externalRecalc_ = value;
  RecomputeAllSums();
}

void TDBSumListProducer::SetVirtualRecords(bool value) {
  if (value == virtualRecords_) return;
  virtualRecords_ = value;
  // Turning the option on needs a walk to collect the bookmarks. Turning it off needs none, as
  // VirtualNumbering then ignores the list.
  if (value) RecomputeAllSums();
}

void TDBSumListProducer::AttachDataSet(DataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (OwnerLoading()) {
    dataSet_ = dataSet;
    return;
  }
  // DisableSums resets active_, so the old state is kept here. It must also run before dataSet_
  // changes, because unhooking works on the data set still bound.
  const bool wasActive = active_;
  DisableSums(true);
  dataSet_ = dataSet;
  if (wasActive) EnableSums(true);
}

// Does the hooking and the first recount that EnableSums and AttachDataSet put off while the owner
// was loading.
void TDBSumListProducer::ActivateAfterLoad() {
  if (dataSet_ && active_) EnableSums(true);
}

void TDBSumListProducer::EnableSums(bool recount) {
  // Set before the loading check so that a value given during loading is remembered for
  // ActivateAfterLoad.
  active_ = true;
  if (OwnerLoading()) return;
  // Hooking precedes the recount, which returns at once while no events are hooked.
  HookDataSetEvents();
  if (recount) RecomputeAllSums();
}

void TDBSumListProducer::DisableSums(bool clear) {
  active_ = false;
  if (OwnerLoading()) return;
  RestoreDataSetEvents();
  if (clear) ClearSums();
}

void TDBSumListProducer::HookDataSetEvents() {
  if (!dataSet_ || eventsHooked_ || !DataSetReachable()) return;
  // The master is looked up here alone, so the same one stays watched until the events are
  // unhooked and hooked again.
  watchedMaster_ = dataSet_->MasterSource() ? dataSet_->MasterSource()->GetDataSet() : nullptr;
  // Beside the handlers the window sets, before or after them, whenever it sets them.
  auto install = [this](DataSet* target, DataSetEvent DataSet::*slot, bool assignedFirst,
                        void (TDBSumListProducer::*handler)(DataSet&)) {
    // Shared between hooks_ and the installed handler, so the handler can still check the owner
    // after hooks_ has been cleared.
    auto hook = std::make_shared<Hook>();
    hook->owner = this;
    hook->target = target;
    hook->slot = slot;
    hook->key = (target->*slot).Add(
        [hook, handler](DataSet& ds) {
          if (hook->owner) (hook->owner->*handler)(ds);
        },
        assignedFirst ? DataSetEvent::Order::AfterAssigned : DataSetEvent::Order::BeforeAssigned);
    hooks_.push_back(hook);
  };
  // True places the handler after the one the window assigns, false before it. The window's
  // AfterPost code thus finds the totals updated, while its BeforeDelete code still sees the
  // record counted.
  install(dataSet_, &DataSet::AfterCancel, true, &TDBSumListProducer::AfterCancelHandler);
  install(dataSet_, &DataSet::AfterClose, false, &TDBSumListProducer::AfterCloseHandler);
  install(dataSet_, &DataSet::AfterEdit, false, &TDBSumListProducer::AfterEditHandler);
  install(dataSet_, &DataSet::AfterInsert, false, &TDBSumListProducer::AfterInsertHandler);
  install(dataSet_, &DataSet::AfterOpen, false, &TDBSumListProducer::AfterOpenHandler);
  install(dataSet_, &DataSet::AfterPost, false, &TDBSumListProducer::AfterPostHandler);
  install(dataSet_, &DataSet::AfterScroll, true, &TDBSumListProducer::AfterScrollHandler);
  install(dataSet_, &DataSet::BeforeDelete, true, &TDBSumListProducer::BeforeDeleteHandler);
  if (watchedMaster_) {
    install(watchedMaster_, &DataSet::AfterScroll, true, &TDBSumListProducer::MasterAfterScrollHandler);
  }
  eventsHooked_ = true;
}

void TDBSumListProducer::RestoreDataSetEvents() {
  if (!dataSet_ || !eventsHooked_) return;
  const bool reachable = DataSetReachable();
  for (const auto& hook : hooks_) {
    // Disarmed in either case; an unreachable data set is not touched and keeps a handler that
    // does nothing.
    hook->owner = nullptr;
    if (reachable) (hook->target->*hook->slot).Remove(hook->key);
  }
  hooks_.clear();
  watchedMaster_ = nullptr;
  eventsHooked_ = false;
  virtualList_.clear();
}

void TDBSumListProducer::SumDefinitionsChanged() {
  if (OwnerLoading()) return;
  RecomputeAllSums();
}

// Zeroes the figures but keeps the definitions, and notifies, so listeners see zeros before a
// recount delivers its results.
void TDBSumListProducer::ClearSums() {
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum* s = sums_.Items(i);
    s->ResultValue = Money();
    s->PreviousContribution = Money();
    s->RunningSum = Money();
    s->NonNullCount = 0;
  }
  NotifySumsChanged();
}

void TDBSumListProducer::NotifySumsChanged() {
  if (SumListChanged) SumListChanged(this);
}

// Gives the value unrounded, so that rounding happens once, on the total: 12.5 becomes 125000. The
// result tells whether the record counts as having a value; when it does not, scaled stays 0 and
// may be added harmlessly.
bool TDBSumListProducer::ReadScaled(const QString& fieldName, long double* scaled) const {
  *scaled = 0;
  // A name the data set lacks (an old layout file) contributes nothing instead of failing.
  const Field* f = dataSet_->FindField(fieldName);
  if (!f || f->IsNull()) return false;
  // Text and other non-numeric fields count, but add nothing to a sum.
  if (platform::db::IsNumericType(f->DataType())) *scaled = static_cast<long double>(f->AsFloat()) * kOne;
  return true;
}

// Clears the totals, calls OnRecalcAll, walks the records, calls OnAfterRecalcAll and then
// notifies. With external recalculation on, the walk and OnAfterRecalcAll are left out, so the
// figures are those OnRecalcAll puts in.
void TDBSumListProducer::RecomputeAllSums() {
  if (OwnerLoading() || !active_ || !dataSet_ || !DataSetReachable() || !dataSet_->Active()) return;
  if (!eventsHooked_) return;
  ClearSums();
  lastFoundIndex_ = -1;
  if (OnRecalcAll) OnRecalcAll(this);
  // Runs after success and after failure in the block below. Storing the filter even then keeps
  // the next scroll from seeing a filter change and recounting again.
  auto finish = [this] {
    snapshotFiltered_ = dataSet_->Filtered();
    snapshotFilter_ = dataSet_->Filter();
    recounting_ = false;
    NotifySumsChanged();
  };
  try {
    if (!externalRecalc_) {
      // The walk is needed for the bookmarks even when no definition takes part, and for the
      // definitions even when no bookmarks are kept.
      bool walk = !dataSet_->IsSequenced() && VirtualRecords();
      for (int i = 0; i < sums_.Count(); ++i) walk = walk || sums_.Items(i)->TakesPart();
      if (walk) {
        DataSet& ds = *dataSet_;
        const bool keepBookmarks = !ds.IsSequenced() && VirtualRecords();
        ds.DisableControls();
        // Controls come back on whatever happens part-way.
        try {
          virtualList_.clear();
          // Set before the first move, because the scroll handlers return while it is on;
          // otherwise moving through the records could start another recount.
          recounting_ = true;
          ds.First();
          while (!ds.Eof()) {
            for (int i = 0; i < sums_.Count(); ++i) {
              TDBSum* s = sums_.Items(i);
              if (!s->TakesPart()) continue;
              long double scaled = 0;
              // An empty field name gets this far only for goCount, which then counts records
              // rather than non-null values.
              const bool hasValue = s->FieldName().isEmpty() ? true : ReadScaled(s->FieldName(), &scaled);
              switch (s->GroupOperation()) {
                case goSum:
                  if (hasValue) s->ResultValue = AddRounded(s->ResultValue, scaled);
                  break;
                case goCount:
                  if (hasValue) s->ResultValue += Money::FromUnits(kOne);
                  break;
                case goAvg:
                  s->RunningSum = AddRounded(s->RunningSum, scaled);
                  if (hasValue) ++s->NonNullCount;
                  break;
              }
            }
            // Stored in walking order, so the index plus one is the record number.
            if (keepBookmarks) virtualList_.push_back(ds.GetBookmark());
            ds.Next();
          }
          // The walk ends on the first record; the position held before it is not restored.
          ds.First();
          for (int i = 0; i < sums_.Count(); ++i) {
            TDBSum* s = sums_.Items(i);
            if (s->GroupOperation() == goAvg && s->TakesPart()) s->ResultValue = Average(s->RunningSum, s->NonNullCount);
          }
        } catch (...) {
          ds.EnableControls();
          throw;
        }
        ds.EnableControls();
      }
      if (OnAfterRecalcAll) OnAfterRecalcAll(this);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// ---------------------------------------------------------------------------------------------
// Incremental updates

void TDBSumListProducer::AfterEditHandler(DataSet&) {
  // The fields still hold the old values when editing starts, so this is where the record's
  // present share is noted for AfterPostHandler to take off.
  if (!active_) return;
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum* s = sums_.Items(i);
    if (!s->TakesPart()) continue;
    long double scaled = 0;
    const bool hasValue = s->FieldName().isEmpty() ? true : ReadScaled(s->FieldName(), &scaled);
    if (s->GroupOperation() == goCount) {
      s->PreviousContribution = Money::FromUnits(hasValue ? kOne : 0);
    } else {
      s->PreviousContribution = RoundScaled(scaled);
      const Field* f = dataSet_->FindField(s->FieldName());
      // The average needs to know whether the old value was null, which a contribution of 0 cannot
      // tell.
      s->PreviousValue = f ? f->Value() : QVariant();
    }
  }
}

// A new record has contributed nothing, so posting it adds its full value, and the null previous
// value makes an average count it as a new entry.
void TDBSumListProducer::AfterInsertHandler(DataSet& ds) {
  if (!active_) return;
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum* s = sums_.Items(i);
    if (!s->TakesPart()) continue;
    s->PreviousContribution = Money();
    if (s->GroupOperation() != goCount) s->PreviousValue = QVariant();
  }
  if (!ds.IsSequenced() && VirtualRecords()) {
    // A new record has no stored position yet: its bookmark goes in when it is posted.
    pendingInsert_ = true;
  }
}

// Swaps the old share for the new one: a sum of 100 whose record goes from 30 to 45 becomes 100 -
// 30 + 45 = 115.
void TDBSumListProducer::AfterPostHandler(DataSet& ds) {
  if (!active_) return;
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum* s = sums_.Items(i);
    if (!s->TakesPart()) continue;
    long double scaled = 0;
    const bool hasValue = s->FieldName().isEmpty() ? true : ReadScaled(s->FieldName(), &scaled);
    switch (s->GroupOperation()) {
      case goSum:
        s->ResultValue = hasValue ? AddRounded(s->ResultValue - s->PreviousContribution, scaled)
                                  : s->ResultValue - s->PreviousContribution;
        break;
      case goCount:
        s->ResultValue = s->ResultValue - s->PreviousContribution + Money::FromUnits(hasValue ? kOne : 0);
        break;
      case goAvg:
        s->RunningSum = hasValue ? AddRounded(s->RunningSum - s->PreviousContribution, scaled)
                                 : s->RunningSum - s->PreviousContribution;
        // The divisor changes only when the field passes between null and a value. A running sum
        // of 10 over 2 values, with a null changed to 5, becomes 15 over 3.
        if (!hasValue && !s->PreviousValue.isNull()) --s->NonNullCount;
        if (hasValue && s->PreviousValue.isNull()) ++s->NonNullCount;
        s->ResultValue = Average(s->RunningSum, s->NonNullCount);
        break;
    }
    // A later post without a new edit must not take the old value off again.
    s->PreviousContribution = Money();
    if (s->GroupOperation() != goCount) s->PreviousValue = QVariant();
  }
  if (!ds.IsSequenced() && VirtualRecords() && pendingInsert_) {
    InsertVirtualBookmark(ds.GetBookmark());
    pendingInsert_ = false;
  }
  NotifySumsChanged();
}

// Works before the delete because the record's fields and bookmark can still be read then.
void TDBSumListProducer::BeforeDeleteHandler(DataSet& ds) {
  if (!active_) return;
  for (int i = 0; i < sums_.Count(); ++i) {
    TDBSum* s = sums_.Items(i);
    if (!s->TakesPart()) continue;
    long double scaled = 0;
    const bool hasValue = s->FieldName().isEmpty() ? true : ReadScaled(s->FieldName(), &scaled);
    switch (s->GroupOperation()) {
      case goSum:
        s->ResultValue = AddRounded(s->ResultValue, -scaled);
        break;
      case goCount:
        if (hasValue) s->ResultValue -= Money::FromUnits(kOne);
        break;
      case goAvg:
        s->RunningSum = AddRounded(s->RunningSum, -scaled);
        if (hasValue) --s->NonNullCount;
        s->ResultValue = Average(s->RunningSum, s->NonNullCount);
        break;
    }
  }
  if (VirtualNumbering()) {
    const int at = LocateVirtualRecord(ds.GetBookmark());
    // lastFoundIndex_ now points at the record that followed, or past the end, which
    // LocateVirtualRecord handles by starting from 0.
    if (at >= 0) virtualList_.erase(virtualList_.begin() + at);
  }
  NotifySumsChanged();
}

void TDBSumListProducer::AfterCancelHandler(DataSet&) {
  // The totals were not touched by the edit, so dropping the notes is enough. Left set, the flag
  // would make the next posted edit insert a second bookmark.
  pendingInsert_ = false;
  for (int i = 0; i < sums_.Count(); ++i) sums_.Items(i)->PreviousContribution = Money();
}

void TDBSumListProducer::AfterOpenHandler(DataSet&) {
  if (active_) RecomputeAllSums();
}

void TDBSumListProducer::AfterCloseHandler(DataSet&) {
  virtualList_.clear();
  if (!active_) return;
  ClearSums();
  NotifySumsChanged();
  recounting_ = false;
}

void TDBSumListProducer::AfterScrollHandler(DataSet&) { CheckFilterChange(); }

void TDBSumListProducer::CheckFilterChange() {
  if (!active_ || recounting_ || !dataSet_ || !eventsHooked_ || !DataSetReachable()) return;
  const DataSet& ds = *dataSet_;
  // The filter text matters only while filtering is on: changing it with the filter off causes no
  // recount, switching the filter on does.
  if ((ds.Filtered() && ds.Filter() != snapshotFilter_) || ds.Filtered() != snapshotFiltered_) RecomputeAllSums();
}

void TDBSumListProducer::MasterAfterScrollHandler(DataSet&) {
  if (!active_ || recounting_) return;
  RecomputeAllSums();
}

// ---------------------------------------------------------------------------------------------
// Record numbering

bool TDBSumListProducer::VirtualNumbering() const {
  return dataSet_ && !dataSet_->IsSequenced() && VirtualRecords() && active_;
}

// Searches from the last hit, as neighbouring records tend to be asked for in turn, and steps
// towards the bookmark. This relies on the list being in CompareBookmarks order. From index 2, a
// bookmark stored at 4 is found after looking at 2, 3 and 4.
int TDBSumListProducer::LocateVirtualRecord(const QByteArray& bookmark) {
  if (lastFoundIndex_ == -1) lastFoundIndex_ = 0;
  const int n = static_cast<int>(virtualList_.size());
  if (n == 0) return -1;
  if (lastFoundIndex_ >= n) lastFoundIndex_ = 0;
  const int c = dataSet_->CompareBookmarks(virtualList_[static_cast<std::size_t>(lastFoundIndex_)], bookmark);
  if (c == 0) return lastFoundIndex_;
  const int step = c > 0 ? -1 : 1;
  for (lastFoundIndex_ += step; lastFoundIndex_ >= 0 && lastFoundIndex_ < n; lastFoundIndex_ += step) {
    if (dataSet_->CompareBookmarks(virtualList_[static_cast<std::size_t>(lastFoundIndex_)], bookmark) == 0) {
      return lastFoundIndex_;
    }
  }
  // A failed search leaves lastFoundIndex_ at -1 or at the list's size; the checks at the top turn
  // both into 0 next time.
  return -1;
}

// Keeps the list in order, starting near the last hit. With marks ordered 10, 20, 30 and a start
// at 0, inserting 25 passes 10 and 20 and lands at index 2.
void TDBSumListProducer::InsertVirtualBookmark(const QByteArray& bookmark) {
  const int n = static_cast<int>(virtualList_.size());
  int at = lastFoundIndex_ < 0 || lastFoundIndex_ >= n ? 0 : lastFoundIndex_;
  if (n > 0) {
    const int c = dataSet_->CompareBookmarks(virtualList_[static_cast<std::size_t>(at)], bookmark);
    if (c < 0) {
      while (at < n && dataSet_->CompareBookmarks(virtualList_[static_cast<std::size_t>(at)], bookmark) < 0) ++at;
    } else if (c > 0) {
      while (at > 0 && dataSet_->CompareBookmarks(virtualList_[static_cast<std::size_t>(at - 1)], bookmark) > 0) --at;
    }
  }
  virtualList_.insert(virtualList_.begin() + at, bookmark);
}

int TDBSumListProducer::GetVirtualRecNo() {
  if (!dataSet_) return 0;
  // A record not in the list, such as an unposted new one, gives -1 + 1 = 0.
  if (VirtualNumbering()) return LocateVirtualRecord(dataSet_->GetBookmark()) + 1;
  return dataSet_->RecNo();
}

void TDBSumListProducer::SetVirtualRecNo(int n) {
  if (!dataSet_) return;
  if (VirtualNumbering()) {
    if (n < 1 || n > static_cast<int>(virtualList_.size())) {
      // The message names the zero-based index, so asking for record 0 reports -1.
      throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(n - 1).toStdString());
    }
    dataSet_->GotoBookmark(virtualList_[static_cast<std::size_t>(n - 1)]);
    return;
  }
  dataSet_->SetRecNo(n);
}

int TDBSumListProducer::VirtualRecordCount() {
  if (!dataSet_) return 0;
  if (VirtualNumbering()) return static_cast<int>(virtualList_.size());
  return dataSet_->RecordCount();
}

bool TDBSumListProducer::IsSequencedDataSet() {
  if (!dataSet_) return false;
  if (dataSet_->IsSequenced()) return true;
  // An empty list is acceptable only when the data set is empty too, which Bof and Eof together
  // show; otherwise the bookmarks have not been collected.
  if (VirtualNumbering()) return !virtualList_.empty() || (dataSet_->Bof() && dataSet_->Eof());
  return false;
}

// Activity is set first, since AttachDataSet hooks and recounts only if this object was active.
// The callbacks come late, so recounts caused by earlier steps still call the handlers this object
// had before.
void TDBSumListProducer::Assign(const TDBSumListProducer& source) {
  SetActive(source.active_);
  AttachDataSet(source.dataSet_);
  SetExternalRecalc(source.externalRecalc_);
  sums_.Assign(source.sums_);
  SumListChanged = source.SumListChanged;
  SetVirtualRecords(source.virtualRecords_);
  OnAfterRecalcAll = source.OnAfterRecalcAll;
  OnRecalcAll = source.OnRecalcAll;
}

}  // namespace grid
