#pragma once
// Report data cursors that data bands walk: a user data set (counted, or ended by the
// application's OnCheckEOF) and TrpDBDataSet over one of the application's data sets, whose
// current row moves with each printed record. A window places its data sets under itself, by
// name, as components: "Window.DataSet.Field" then reaches them from any report.
#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>

#include "platform/db/Types.h"

namespace report {
class TrpReport;
}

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

class TrpDataset : public QObject {
  Q_OBJECT
 public:
  ~TrpDataset() override = default;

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
  Q_OBJECT
 public:
  bool Eof() override;
};

class TrpDBDataSet : public TrpDataset {
  Q_OBJECT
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

// The data set a report names: a plain name among the report's data sets (its own data cursor
// included) and then its owner's components; "Window.DataSet" and "Window.Frame.DataSet"
// through the program's open windows, and else the report's data set of the last part's name.
// nullptr when there is none. Without a report, the active one.
TrpDataset* FindReportComponent(const QString& name, const TrpReport* report = nullptr);

// Names the data set and makes it a component of `owner`, the window it belongs to, which must
// outlive it (a member of the window, or a report the window makes and ends).
void PlaceDataSet(TrpDataset& dataSet, QObject* owner, const QString& name);

// "DataSet.Field", "Window.DataSet.Field" or "Window.Frame.DataSet.Field" (a double quote starts
// the field, which may then hold dots): the data set through the active report and the program's
// windows, and the field when that data set has it. Without a dot the text is a field of
// *dataSet as given. False (nothing changed) when no data set or no such field is found.
bool ResolveDataField(const QString& text, TrpDataset** dataSet, QString* field);

}  // namespace report::script
