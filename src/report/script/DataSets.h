#pragma once
// Report data cursors that data bands walk: a user data set (counted, or ended by the
// application's OnCheckEOF) and TrpDBDataSet over one of the application's data sets, whose
// current row moves with each printed record.
#include <QString>
#include <functional>
#include <stdexcept>

#include "platform/db/Types.h"

namespace platform::db {
class DataSet;
class DataSource;
class Field;
}  // namespace platform::db

namespace report::script {

enum TRangeBegin { rbFirst, rbCurrent };
enum TRangeEnd { reLast, reCurrent, reCount };

class EDSError : public std::runtime_error {
 public:
  explicit EDSError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

class TrpDataset {
 public:
  virtual ~TrpDataset() = default;

  virtual void BeginScan() {}
  virtual void EndScan() {}
  virtual void First();
  virtual void Next();
  virtual void Prior();
  virtual bool Eof();
  // Next calls since First.
  int RecordNo() const { return recNo_; }

  QString Name;
  TRangeBegin RangeBegin = rbFirst;
  TRangeEnd RangeEnd = reLast;
  int RangeEndCount = 0;
  std::function<void(TrpDataset&)> OnFirst, OnNext, OnPrior;
  std::function<void(TrpDataset&, bool& eof)> OnCheckEOF;

 protected:
  int recNo_ = 0;
};

// Ends by its count or by OnCheckEOF; one with neither has no rows (it would never end).
class TrpUserDataset : public TrpDataset {
 public:
  bool Eof() override;
};

class TrpDBDataSet : public TrpDataset {
 public:
  ~TrpDBDataSet() override;

  platform::db::DataSet* DataSet() const { return dataSet_; }
  platform::db::DataSource* DataSource() const { return dataSource_; }
  // Setting one clears the other (a null data source clears nothing).
  void SetDataSet(platform::db::DataSet* dataSet);
  void SetDataSource(platform::db::DataSource* dataSource);
  // The referenced component is going away.
  void ComponentRemoved(const void* component);
  // The data source's data set when both exist, else DataSet; EDSError when neither is set.
  platform::db::DataSet* ResolveDataSet() const;

  void BeginScan() override;
  void EndScan() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;

  bool OpenDataSource = true;
  bool CloseDataSource = false;
  std::function<void(TrpDataset&)> OnOpen, OnClose;

 private:
  platform::db::DataSet* dataSet_ = nullptr;
  platform::db::DataSource* dataSource_ = nullptr;
  platform::db::Bookmark kept_;
  bool hasKept_ = false;
  bool ended_ = false;
};

// The field's name when the data set (opened if closed) has such a field; empty text otherwise.
QString CheckFieldName(TrpDataset* dataset, const QString& name);

}  // namespace report::script
