#pragma once
// Aggregates (sum, average, count) over the records of one data set, kept current by routing
// the data set's own events through the sum list; and record numbering for the grid.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Money.h"

namespace platform::db {
class DataSet;
}

namespace grid {

using platform::db::Money;
class TDBSumCollection;
class TDBSumListProducer;

enum TGroupOperation : unsigned char { goSum = 0, goAvg = 1, goCount = 2 };

// One aggregate definition with its running state.
class TDBSum {
 public:
  explicit TDBSum(TDBSumCollection* collection) : collection_(collection) {}

  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  TGroupOperation GroupOperation() const { return operation_; }
  void SetGroupOperation(TGroupOperation operation);
  // goCount always takes part; goSum and goAvg only with a field name.
  bool TakesPart() const { return operation_ == goCount || !fieldName_.isEmpty(); }
  void Assign(const TDBSum& source);

  Money PreviousContribution;
  int NonNullCount = 0;
  Money RunningSum;
  QVariant PreviousValue;
  Money ResultValue;

 private:
  TDBSumCollection* collection_;
  QString fieldName_;
  TGroupOperation operation_ = goSum;
};

class TDBSumCollection {
 public:
  explicit TDBSumCollection(TDBSumListProducer* owner) : owner_(owner) {}
  TDBSum* Add();
  // Frees the definition.
  void Delete(TDBSum* sum);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  TDBSum* Items(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  // First definition of that operation whose field name matches ignoring case, or null.
  TDBSum* FindSum(TGroupOperation operation, const QString& fieldName) const;
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  void Assign(const TDBSumCollection& source);
  void Changed();

 private:
  TDBSumListProducer* owner_;
  std::vector<std::unique_ptr<TDBSum>> items_;
  int updateCount_ = 0;
  bool pending_ = false;
};

class TDBSumListProducer {
 public:
  using DataSet = platform::db::DataSet;
  using Notify = std::function<void(TDBSumListProducer* Sender)>;

  TDBSumListProducer();
  virtual ~TDBSumListProducer();
  TDBSumListProducer(const TDBSumListProducer&) = delete;
  TDBSumListProducer& operator=(const TDBSumListProducer&) = delete;

  bool Active() const { return active_; }
  void SetActive(bool value);
  bool ExternalRecalc() const { return externalRecalc_; }
  void SetExternalRecalc(bool value);
  bool VirtualRecords() const { return virtualRecords_; }
  void SetVirtualRecords(bool value);
  bool Recounting() const { return recounting_; }
  bool EventsHooked() const { return eventsHooked_; }
  DataSet* GetDataSet() const { return dataSet_; }
  TDBSumCollection& Sums() { return sums_; }
  const TDBSumCollection& Sums() const { return sums_; }

  void AttachDataSet(DataSet* dataSet);
  void ActivateAfterLoad();
  void RecomputeAllSums();
  void ClearSums();
  void NotifySumsChanged();
  void Assign(const TDBSumListProducer& source);
  void SumDefinitionsChanged();
  // Recounts when the data set's filter differs from the one of the last recount (the owner
  // also calls it when the data set tells it the whole set changed).
  void CheckFilterChange();

  // Record numbering (virtual records for data sets that cannot number their records).
  virtual int GetVirtualRecNo();
  virtual void SetVirtualRecNo(int n);
  virtual int VirtualRecordCount();
  virtual bool IsSequencedDataSet();
  virtual int LocateVirtualRecord(const QByteArray& bookmark);
  const std::vector<QByteArray>& VirtualRecordList() const { return virtualList_; }

  Notify OnRecalcAll;
  Notify OnAfterRecalcAll;
  Notify SumListChanged;

 protected:
  // The owner is loading: definitions and bindings are only stored.
  virtual bool OwnerLoading() const { return false; }
  // Whether the bound data set may still be touched; an owner that can tell overrides it.
  virtual bool DataSetReachable() const { return dataSet_ != nullptr; }
  virtual void HookDataSetEvents();
  virtual void RestoreDataSetEvents();

  virtual void AfterCancelHandler(DataSet& ds);
  virtual void AfterCloseHandler(DataSet& ds);
  virtual void AfterEditHandler(DataSet& ds);
  virtual void AfterInsertHandler(DataSet& ds);
  virtual void AfterOpenHandler(DataSet& ds);
  virtual void AfterPostHandler(DataSet& ds);
  virtual void AfterScrollHandler(DataSet& ds);
  virtual void BeforeDeleteHandler(DataSet& ds);
  virtual void MasterAfterScrollHandler(DataSet& ds);

 private:
  struct Hook;
  void EnableSums(bool recount);
  void DisableSums(bool clear);
  bool VirtualNumbering() const;
  void InsertVirtualBookmark(const QByteArray& bookmark);
  // Scaled field value (x 10,000) and whether the field had a value; a missing field reads as null.
  bool ReadScaled(const QString& fieldName, long double* scaled) const;

  bool virtualRecords_ = false;
  bool recounting_ = false;
  bool active_ = true;
  DataSet* dataSet_ = nullptr;
  bool eventsHooked_ = false;
  bool externalRecalc_ = false;
  QString snapshotFilter_;
  bool snapshotFiltered_ = false;
  DataSet* watchedMaster_ = nullptr;
  int lastFoundIndex_ = -1;
  TDBSumCollection sums_{this};
  bool pendingInsert_ = false;
  std::vector<QByteArray> virtualList_;
  std::vector<std::shared_ptr<Hook>> hooks_;
};

}  // namespace grid
