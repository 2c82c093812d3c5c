#pragma once
// DataSource joins one data set to many data links (grids, edits, sum lists). Each link keeps
// its own record window: at most BufferCount consecutive records that contain the current one.
#include <functional>
#include <vector>

#include "platform/db/Types.h"

namespace platform::db {

class DataSet;
class DataLink;
class Field;

class DataSource {
 public:
  explicit DataSource(DataSet* dataSet = nullptr);
  ~DataSource();  // detaches every link (their source becomes none)
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  DataSet* GetDataSet() const { return dataSet_; }
  void SetDataSet(DataSet* dataSet);
  // A disabled source tells its links the data set is inactive.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool AutoEdit = true;
  DataSetState State() const;
  // Puts the data set into Edit when AutoEdit allows and it is browsing.
  void Edit();
  // True when this source's data set is `dataSet` or is mastered through it.
  bool IsLinkedTo(const DataSet* dataSet) const;

  // Row change (scroll, record change; field for a single field change), silent while
  // controls are disabled, once after EnableControls.
  std::function<void(DataSource&, Field*)> OnDataChange;
  std::function<void(DataSource&)> OnStateChange;
  std::function<void(DataSource&)> OnUpdateData;

  const std::vector<DataLink*>& Links() const { return links_; }

 private:
  friend class DataSet;
  friend class DataLink;
  void AddLink(DataLink* link);
  void RemoveLink(DataLink* link);
  void Notify(DataEventKind kind, intptr_t info, bool controlsDisabled);

  DataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  DataSetState lastState_ = DataSetState::Inactive;
  std::vector<DataLink*> links_;
};

class DataLink {
 public:
  DataLink();
  virtual ~DataLink();
  DataLink(const DataLink&) = delete;
  DataLink& operator=(const DataLink&) = delete;

  DataSource* GetDataSource() const { return source_; }
  void SetDataSource(DataSource* source);
  DataSet* GetDataSet() const;
  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // Puts the data set into Edit (when allowed); answers whether the link is now editing.
  bool Edit();
  // Save the control's pending value now (calls UpdateData).
  void UpdateRecord();

  // Record window. Setting ActiveRecord = k makes field reads, RecNo and the bookmark refer to
  // window record k without moving the cursor; the caller sets it back.
  int BufferCount() const { return bufferCount_; }
  void SetBufferCount(int count);
  int RecordCount() const;  // records in the window
  int ActiveRecord() const;
  void SetActiveRecord(int record);
  virtual int MoveBy(int distance);

  // A visual link gets nothing while the data set's controls are disabled. On by default.
  bool VisualControl() const { return visualControl_; }
  void SetVisualControl(bool visual) { visualControl_ = visual; }

  virtual bool DataSourceFixed() const { return false; }
  virtual bool ExecuteAction() { return false; }
  virtual bool UpdateAction() { return false; }

 protected:
  // Every event passes here first; the default keeps the window and calls the callbacks below.
  virtual void DataEvent(DataEventKind kind, intptr_t info);

  virtual void ActiveChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int distance) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(Field* field) {}
  virtual void EditingChanged() {}
  virtual void UpdateData() {}
  virtual void FocusControl(Field** field) {}
  virtual void CheckBrowseMode() {}

 private:
  friend class DataSource;
  friend class DataSet;
  void SetActive(bool active);
  void UpdateEditing();
  // Keeps the window around the cursor: returns how far the window's first record moved.
  int UpdateRange(bool centre);

  DataSource* source_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool visualControl_ = true;
  bool updating_ = false;
  int bufferCount_ = 1;
  int first_ = 0;  // data set index of the window's first record
};

}  // namespace platform::db
