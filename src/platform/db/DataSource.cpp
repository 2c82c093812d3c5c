/*
 * Carries a data set's events to the links joined to a source and keeps each link's record window
 * around the cursor. Notify serves the links first and raises the source's own callbacks after
 * them. A link's DataEvent settles its active flag, editing flag or window before it calls the
 * virtual callbacks, so these see finished state. Source and link point at each other without
 * owning: SetDataSource keeps both sides in step, and either destructor undoes the tie. Loops walk
 * a copy of links_, because a callback may attach or detach links.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

#include "platform/db/DataSet.h"

namespace platform::db {

// ---------------------------------------------------------------- DataSource

DataSource::DataSource(DataSet* dataSet) { SetDataSet(dataSet); }

DataSource::~DataSource() {
  // The data set goes first, so the links turn inactive while the source is still whole; the loop
  // then clears each link's pointer to it.
  SetDataSet(nullptr);
  for (DataLink* link : std::vector<DataLink*>(links_)) link->SetDataSource(nullptr);
}

void DataSource::SetDataSet(DataSet* dataSet) {
  if (dataSet_ == dataSet) return;
  if (dataSet_) dataSet_->RemoveSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AddSource(this);
  // Links follow the new data set's state.
  for (DataLink* link : std::vector<DataLink*>(links_)) {
    // Switched off first: SetActive ignores a value it already has, so a link going from one open
    // data set to another would keep the old window and get no ActiveChanged.
    link->SetActive(false);
    link->SetActive(enabled_ && dataSet_ && dataSet_->Active());
  }
  const DataSetState now = State();
  if (now != lastState_) {
    lastState_ = now;
    if (OnStateChange) OnStateChange(*this);
  }
}

void DataSource::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the links are told, since their UpdateEditing reads State(), which depends on
  // it.
  enabled_ = enabled;
  for (DataLink* link : std::vector<DataLink*>(links_))
    link->SetActive(enabled_ && dataSet_ && dataSet_->Active());
}

DataSetState DataSource::State() const {
  return enabled_ && dataSet_ ? dataSet_->State() : DataSetState::Inactive;
}

void DataSource::Edit() {
  if (AutoEdit && dataSet_ && dataSet_->State() == DataSetState::Browse) dataSet_->Edit();
}

bool DataSource::IsLinkedTo(const DataSet* dataSet) const {
  // Climbs from this source to its data set, then to that data set's master source. The test for
  // `s` below ends the climb at a data set mastered by its own source.
  for (const DataSource* s = this; s && s->dataSet_; s = s->dataSet_->MasterSource()) {
    if (s->dataSet_ == dataSet) return true;
    if (s->dataSet_->MasterSource() == s) break;
  }
  return false;
}

void DataSource::AddLink(DataLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void DataSource::RemoveLink(DataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void DataSource::Notify(DataEventKind kind, intptr_t info, bool controlsDisabled) {
  if (!enabled_) return;
  for (DataLink* link : std::vector<DataLink*>(links_)) {
    // A link dropped by an earlier callback may be destroyed already, so the pointer is looked up
    // before it is used.
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) continue;  // removed meanwhile
    if (controlsDisabled && link->VisualControl() && kind != DataEventKind::DisabledStateChange) continue;
    link->DataEvent(kind, info);
  }
  // Leaves lastState_ untouched, so a state change met while controls are disabled is still a
  // difference at the next UpdateState after that.
  if (controlsDisabled) return;
  switch (kind) {
    case DataEventKind::UpdateState: {
      const DataSetState now = State();
      if (now != lastState_) {
        lastState_ = now;
        if (OnStateChange) OnStateChange(*this);
      }
      break;
    }
    case DataEventKind::FieldChange:
      if (OnDataChange) OnDataChange(*this, reinterpret_cast<Field*>(info));
      break;
    case DataEventKind::RecordChange: case DataEventKind::DataSetChange:
    case DataEventKind::DataSetScroll: case DataEventKind::LayoutChange:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case DataEventKind::UpdateRecord:
      if (OnUpdateData) OnUpdateData(*this);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- DataLink

DataLink::DataLink() = default;

DataLink::~DataLink() {
  // No SetActive here: in a base destructor the callbacks would reach this class's empty versions,
  // not the derived ones.
  if (source_) source_->RemoveLink(this);
}

void DataLink::SetDataSource(DataSource* source) {
  if (source_ == source) return;
  if (source_) {
    // Done while source_ still names the old source, so ActiveChanged can reach its data set.
    SetActive(false);
    source_->RemoveLink(this);
  }
  source_ = source;
  if (source_) {
    source_->AddLink(this);
    SetActive(source_->State() != DataSetState::Inactive);
  }
}

DataSet* DataLink::GetDataSet() const { return source_ ? source_->GetDataSet() : nullptr; }

void DataLink::SetReadOnly(bool readOnly) {
  if (readOnly_ == readOnly) return;
  readOnly_ = readOnly;
  UpdateEditing();
}

bool DataLink::Edit() {
  if (!readOnly_ && source_ && active_) source_->Edit();
  return editing_;
}

void DataLink::UpdateRecord() {
  // While set, DataEvent drops field and record changes, so UpdateData's own writes do not reload
  // the control. It is cleared on a throw too, or the link would stay deaf to them.
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void DataLink::SetBufferCount(int count) {
  count = std::max(1, count);
  if (bufferCount_ == count) return;
  bufferCount_ = count;
  if (active_) UpdateRange(false);
}

int DataLink::RecordCount() const {
  DataSet* ds = GetDataSet();
  if (!active_ || !ds) return 0;
  // A window of 10 over 3 records holds 3; the lower bound covers a data set that shrank below
  // first_.
  return std::max(0, std::min(bufferCount_, ds->RecordCount() - first_));
}

int DataLink::ActiveRecord() const {
  DataSet* ds = GetDataSet();
  if (!active_ || !ds || ds->active_ < 0) return 0;
  return ds->active_ - first_;
}

void DataLink::SetActiveRecord(int record) {
  DataSet* ds = GetDataSet();
  if (!active_ || !ds) return;
  const int index = first_ + record;
  if (index < 0 || index >= ds->RecordCount()) return;
  ds->active_ = index;
}

int DataLink::MoveBy(int distance) {
  DataSet* ds = GetDataSet();
  return ds ? ds->MoveBy(distance) : 0;
}

void DataLink::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  first_ = 0;
  // The window is placed before ActiveChanged, which may already ask for RecordCount or
  // ActiveRecord.
  if (active_) UpdateRange(false);
  ActiveChanged();
  UpdateEditing();
}

void DataLink::UpdateEditing() {
  const DataSetState s = source_ ? source_->State() : DataSetState::Inactive;
  const bool editing = active_ && !readOnly_ && (s == DataSetState::Edit || s == DataSetState::Insert ||
                                                 s == DataSetState::SetKey);
  if (editing_ == editing) return;
  editing_ = editing;
  EditingChanged();
}

int DataLink::UpdateRange(bool centre) {
  DataSet* ds = GetDataSet();
  const int old = first_;
  const int n = ds ? ds->RecordCount() : 0;
  const int cur = ds ? ds->current_ : -1;
  if (n == 0 || cur < 0) {
    first_ = 0;
    return first_ - old;
  }
  // With 5 rows, 20 records, first_ 3 and the cursor at 12, the window moves to 8 and the result
  // is 5; centred it starts at 10. With the cursor at 19, centring gives 17, which the end limit
  // pulls back to 15.
  int f = centre ? cur - (bufferCount_ - 1) / 2 : first_;
  f = std::max(f, cur - bufferCount_ + 1);  // window holds the cursor
  f = std::min(f, cur);
  f = std::min(f, std::max(0, n - bufferCount_));  // full at the end
  f = std::max(f, 0);
  first_ = f;
  return first_ - old;
}

void DataLink::DataEvent(DataEventKind kind, intptr_t info) {
  DataSet* ds = GetDataSet();
  // Handled ahead of the active_ test, because this event is what switches an inactive link on.
  if (kind == DataEventKind::UpdateState) {
    SetActive(source_ && source_->State() != DataSetState::Inactive);
    UpdateEditing();
    return;
  }
  if (!active_) return;
  switch (kind) {
    case DataEventKind::FieldChange: case DataEventKind::RecordChange:
      if (!updating_) RecordChanged(reinterpret_cast<Field*>(info));
      break;
    case DataEventKind::DataSetChange:
      UpdateRange(ds && ds->centreNext_);
      DataSetChanged();
      break;
    case DataEventKind::DataSetScroll:
      DataSetScrolled(UpdateRange(false));
      break;
    case DataEventKind::LayoutChange: case DataEventKind::FieldListChange:
      UpdateRange(false);
      LayoutChanged();
      break;
    case DataEventKind::UpdateRecord:
      UpdateRecord();
      break;
    case DataEventKind::CheckBrowseMode:
      CheckBrowseMode();
      break;
    case DataEventKind::FocusControl:
      FocusControl(reinterpret_cast<Field**>(info));
      break;
    default:
      break;
  }
}

}  // namespace platform::db
